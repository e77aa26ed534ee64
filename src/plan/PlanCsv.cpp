#include "plan/PlanCsv.h"

#include <cstring>

std::vector<std::string> SplitCsv(const std::string& line, bool& ok)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    ok = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted)
        ok = false;
    return fields;
}

std::string HeaderName(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

bool LineReader::Next(std::string& line)
{
    line.clear();
    for (;;) {
        if (m_pos == m_len) {
            m_len = std::fread(m_buffer, 1, sizeof m_buffer, m_file);
            m_pos = 0;
            if (m_len == 0)
                return !line.empty();
        }
        const char* start = m_buffer + m_pos;
        const void* nl = std::memchr(start, '\n', m_len - m_pos);
        if (nl) {
            const std::size_t n = static_cast<const char*>(nl) - start;
            line.append(start, n);
            m_pos += n + 1;
            break;
        }
        line.append(start, m_len - m_pos);
        m_pos = m_len;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
