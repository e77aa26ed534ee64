#pragma once
// CSV in and out for tylo-plan's batch modes. The fields are split by libcsv;
// the lines are found here, because an error must name the line a row begins
// on and the output repeats each row as it was written, which libcsv does
// not tell.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct csv_parser;

// One record of a CSV input.
struct CsvRecord
{
    std::vector<std::string> fields;
    std::string text; // as written, quotes and inner line breaks kept, without its line end
    long line = 0;    // the line it begins on, from 1
};

// Reads CSV as RFC 4180 and spreadsheets write it: LF, CRLF or a lone CR end
// a line; quoted fields may hold commas, doubled quotes and line breaks; a
// UTF-8 byte-order mark before the first record is skipped, and so are
// blank lines. Fields are separated by commas, or by semicolons when the
// first record holds a semicolon and no comma: spreadsheets write that form
// where the comma is the decimal point (German, French and other locales).
// Raises DataError when the input cannot be read, UsageError for a quoted
// field that is never closed or a record beyond kMaxRecordBytes.
class CsvReader
{
public:
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;

    explicit CsvReader(std::FILE* file);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // The next record; false at the end of the input.
    bool Next(CsvRecord& record);
    // ',' or ';', known once the first record has been read.
    char Separator() const { return m_separator; }

private:
    bool ReadLine();
    bool Fill();

    std::FILE* m_file;
    std::unique_ptr<csv_parser> m_parser;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0, m_len = 0;
    std::size_t m_nextLf = 0; // where the next LF is in the buffer, m_len if none
    std::string m_line;       // the line ReadLine found, without its end
    std::string m_lineEnd;    // "\n", "\r", "\r\n", or "" at the end of the input
    long m_lineNumber = 0;
    char m_separator = 0; // 0 until the first record's line is seen
};

// A CSV input whose header names the columns a command reads, in any order
// and letter case; other columns are carried along. The output keeps the
// input's form: its separator, and in a file separated by semicolons a
// decimal comma.
class CsvTable
{
public:
    // Reads the header. Fails unless it names every column of required;
    // known are the other columns the command reads.
    CsvTable(std::FILE* file, const std::vector<std::string>& required, const std::vector<std::string>& known);

    // Where the header names a column; -1 when it does not.
    int Column(const std::string& name) const;
    // The header as written.
    const std::string& HeaderText() const { return m_header.text; }
    // The header as written with the names of the columns a command
    // appends, in the input's form.
    std::string HeaderWith(const std::vector<std::string>& names) const;

    // Reads the next row; false at the end. A row with another number of
    // fields than the header fails.
    bool Next();
    // The row as written.
    const std::string& RowText() const { return m_row.text; }
    // "line N: ", for the messages about the row.
    std::string Where() const;
    // The line the row begins on.
    long Line() const { return m_row.line; }
    // The separator of the input, for the fields the output appends.
    char Separator() const { return m_reader.Separator(); }
    // A number as a field of the output, formatted with a printf format for
    // one double, with a decimal comma where the separator is ';'.
    std::string NumberField(const char* format, double value) const;
    // As above, for a number already written in the C locale.
    std::string NumberField(std::string text) const;
    // The number in a column of the row; nullopt when the column is absent
    // or the cell blank. A cell that is not a number fails. Where the
    // separator is ';' a comma between two digits is the decimal point.
    std::optional<double> Number(int column, const char* name) const;
    // The text in a column of the row, blanks around it removed; "" when
    // the column is absent.
    std::string Text(int column) const;
    // As Number; a blank cell fails.
    double Required(int column, const char* name) const;

private:
    CsvReader m_reader;
    CsvRecord m_header, m_row;
    std::vector<std::string> m_names; // of the header, as HeaderName gives them
};

// Lower case, blanks around it removed: how header names are compared.
std::string HeaderName(std::string text);

// A text as one CSV field: quoted when it holds the separator, a quote or a
// line break.
std::string CsvField(const std::string& text, char separator = ',');
