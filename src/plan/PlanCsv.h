#pragma once
// CSV in and out for tylo-plan's batch modes.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Splits one CSV record: quoted fields may hold commas and doubled quotes.
// ok is false when a quoted field is not closed.
std::vector<std::string> SplitCsv(const std::string& line, bool& ok);

// Lower case, blanks around it removed: how header names are compared.
std::string HeaderName(std::string text);

// Reads a file line by line in large blocks; LF and CRLF end lines.
class LineReader
{
public:
    explicit LineReader(std::FILE* file) : m_file(file) {}
    bool Next(std::string& line);

private:
    std::FILE* m_file;
    char m_buffer[1 << 16];
    std::size_t m_pos = 0, m_len = 0;
};
