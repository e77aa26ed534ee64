#include "core/app/ProfileFile.h"

#include "core/platform/Platform.h"

#include <cstdint>

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// Windows also counts Ctrl-Z, the old end-of-file mark, as a blank. Bytes of
// 0x80 and above are never blanks, whatever the locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

bool IsBlankLine(const std::string& line)
{
    for (char c : line) {
        if (!IsBlank(c))
            return false;
    }
    return true;
}

// The section a line opens, if it opens one.
bool SectionName(const std::string& line, std::string& name)
{
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    if (start >= line.size() || line[start] != '[')
        return false;
    const std::size_t close = line.rfind(']');
    if (close == std::string::npos || close < start)
        return false;
    name = Trim(line.substr(start + 1, close - start - 1));
    return true;
}

// A key line's key, and where its value begins (after '=' and the blanks
// that follow it).
bool KeyLine(const std::string& line, std::string& key, std::size_t& valueStart)
{
    std::string section;
    if (SectionName(line, section))
        return false;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    key = Trim(line.substr(0, equals));
    valueStart = equals + 1;
    while (valueStart < line.size() && IsBlank(line[valueStart]))
        ++valueStart;
    return true;
}

std::string StripQuotes(const std::string& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

bool ProfileFile::Load(const std::string& path, ProfileFile& profile)
{
    std::string bytes;
    switch (ReadFileBytes(path, bytes, kMaxBytes)) {
    case FileRead::Read:
        profile = Parse(bytes);
        return true;
    case FileRead::Missing:
        profile = ProfileFile();
        return true;
    case FileRead::Failed:
        break;
    }
    profile = ProfileFile();
    return false;
}

ProfileFile ProfileFile::Parse(const std::string& text)
{
    ProfileFile profile;
    std::size_t pos = 0;
    if (text.compare(0, 3, kByteOrderMark) == 0) {
        profile.m_byteOrderMark = true;
        pos = 3;
    }
    while (pos < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", pos);
        if (stop == std::string::npos) {
            profile.m_lines.push_back({text.substr(pos), std::string()});
            break;
        }
        const std::size_t endLength = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        profile.m_lines.push_back({text.substr(pos, stop - pos), text.substr(stop, endLength)});
        pos = stop + endLength;
    }
    return profile;
}

std::size_t ProfileFile::FindSection(const std::string& section) const
{
    const std::string wanted = Trim(section);
    std::string name;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (SectionName(m_lines[i].text, name) && SameName(name, wanted))
            return i;
    }
    return std::string::npos;
}

std::size_t ProfileFile::FindKey(std::size_t header, const std::string& key) const
{
    const std::string wanted = Trim(key);
    std::string name;
    std::size_t valueStart = 0;
    for (std::size_t i = header + 1; i < m_lines.size(); ++i) {
        const std::string& line = m_lines[i].text;
        if (SectionName(line, name))
            break;
        if (KeyLine(line, name, valueStart) && SameName(name, wanted))
            return i;
    }
    return std::string::npos;
}

std::string ProfileFile::NewLine() const
{
    for (const Line& line : m_lines) {
        if (!line.end.empty())
            return line.end;
    }
    return "\n";
}

std::optional<std::string> ProfileFile::Get(const std::string& section, const std::string& key) const
{
    const std::size_t header = FindSection(section);
    if (header == std::string::npos)
        return std::nullopt;
    const std::size_t at = FindKey(header, key);
    if (at == std::string::npos)
        return std::nullopt;
    std::string name;
    std::size_t valueStart = 0;
    KeyLine(m_lines[at].text, name, valueStart);
    return StripQuotes(Trim(m_lines[at].text.substr(valueStart)));
}

std::string ProfileFile::GetString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const
{
    return Get(section, key).value_or(defaultValue);
}

int ProfileFile::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    const std::optional<std::string> value = Get(section, key);
    if (!value || value->empty())
        return defaultValue;
    const std::string& text = *value;
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0') {
        const char prefix = text[i + 1];
        base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
        if (base != 10)
            i += 2;
    }
    // Unsigned arithmetic: overlong numbers wrap around as they do on Windows.
    std::uint32_t total = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 99;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'z')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'Z')
            digit = static_cast<unsigned>(c - 'A' + 10);
        if (digit >= base)
            break;
        total = total * base + digit;
    }
    if (negative)
        total = 0u - total;
    return static_cast<std::int32_t>(total);
}

void ProfileFile::Set(const std::string& section, const std::string& key, const std::string& value)
{
    std::string clean;
    for (char c : value) {
        if (c != '\r' && c != '\n')
            clean += c;
    }
    const std::string newline = NewLine();

    const std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        if (!m_lines.empty() && m_lines.back().end.empty())
            m_lines.back().end = newline;
        m_lines.push_back({"[" + section + "]", newline});
        m_lines.push_back({key + "=" + clean, newline});
        return;
    }

    const std::size_t at = FindKey(header, key);
    if (at != std::string::npos) {
        std::string name;
        std::size_t valueStart = 0;
        KeyLine(m_lines[at].text, name, valueStart);
        m_lines[at].text = m_lines[at].text.substr(0, valueStart) + clean;
        return;
    }

    // After the section's last line that is not blank, so that blank lines
    // separating it from the next section stay where they are.
    std::size_t last = header;
    std::string name;
    for (std::size_t i = header + 1; i < m_lines.size(); ++i) {
        if (SectionName(m_lines[i].text, name))
            break;
        if (!IsBlankLine(m_lines[i].text))
            last = i;
    }
    if (m_lines[last].end.empty())
        m_lines[last].end = newline;
    // A lone CR before a blank line that ends in a line feed would read back
    // as one CRLF, and the blank line would be gone.
    std::string end = newline;
    if (end == "\r" && last + 1 < m_lines.size() && m_lines[last + 1].text.empty() &&
        !m_lines[last + 1].end.empty() &&
        m_lines[last + 1].end.front() == '\n')
        end = "\r\n";
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(last + 1), Line{key + "=" + clean, end});
}

std::string ProfileFile::Text() const
{
    std::string text = m_byteOrderMark ? kByteOrderMark : "";
    for (const Line& line : m_lines)
        text += line.text + line.end;
    return text;
}

bool ProfileFile::Save(const std::string& path) const
{
    return ReplaceFile(path, Text());
}
