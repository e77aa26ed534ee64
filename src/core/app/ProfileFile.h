#pragma once
// An initialisation ("profile") file kept the way Windows keeps one: sections
// and keys matched without regard to case; unknown keys, comments, order and
// line ends kept; a missing key added at the end of its section and a missing
// section appended at the end of the file. Only the lines written change.
//
// How lines are read, as Windows reads them:
// - "\r\n", "\n" and a lone "\r" end a line; each line keeps its own ending.
// - A line whose first non-blank character is '[' and that holds a ']' opens
//   a section, named by the text up to the last ']', blanks around trimmed.
// - Any other line holding '=' is a key line: the key is the text before the
//   first '=', the value the text after it, blanks around each trimmed. A
//   value enclosed in a pair of the same quotes (' or ") loses them.
// - Everything else (comments, blank lines, text without '=') is kept as it
//   stands and never matches a key.
// - When a section name occurs more than once, only its first occurrence is
//   looked at and written to.
// A UTF-8 byte order mark at the start is skipped and kept.

#include <optional>
#include <string>
#include <vector>

class ProfileFile
{
public:
    // Files larger than this are not read as settings (and so never rewritten).
    static constexpr std::size_t kMaxBytes = 1 << 20;

    // Reads the file at path into profile. A missing file gives an empty
    // profile and true; false when something is there that cannot be read
    // whole (profile then empty), so that it is not overwritten.
    static bool Load(const std::string& path, ProfileFile& profile);
    static ProfileFile Parse(const std::string& text);

    // The value of key in section, without surrounding blanks or quotes;
    // nullopt when the section or key is absent.
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;

    // As the framework's profile reads: the value, or defaultValue when the
    // key is absent.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;

    // An integer read as Windows reads one: defaultValue when the key is
    // absent or its value empty; otherwise an optional sign, a "0x", "0o" or
    // "0b" prefix for base 16, 8 or 2, and the digits up to the first other
    // character (none gives 0), taken modulo 2^32.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;

    // Writes value (line breaks dropped) into the key's line, keeping
    // everything before the value; adds the key at the end of its section,
    // or the section and key at the end of the file.
    void Set(const std::string& section, const std::string& key, const std::string& value);

    // The whole file as it would be written.
    std::string Text() const;

    // Writes Text() to path as ReplaceFile does (a temporary file beside it
    // renamed into place); false, with the previous file intact, when that
    // fails or path is a symbolic link.
    bool Save(const std::string& path) const;

private:
    struct Line
    {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n", "\r", or empty for a last line without one
    };

    // Index of the first line opening the section, or npos.
    std::size_t FindSection(const std::string& section) const;
    // Index of the key's line in the section opened at line `header`, or npos.
    std::size_t FindKey(std::size_t header, const std::string& key) const;
    // The line end that lines added to this file get.
    std::string NewLine() const;

    std::vector<Line> m_lines;
    bool m_byteOrderMark = false;
};
