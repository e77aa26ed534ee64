#pragma once
// An initialisation ("profile") file kept the way Windows keeps one: sections
// and keys matched without regard to case; unknown keys, comments, order and
// line ends kept; a missing key added at the end of its section and a missing
// section appended at the end of the file. Only the lines written change.

#include <optional>
#include <string>
#include <vector>

class ProfileFile
{
public:
    // Reads the file; a missing or unreadable file gives an empty profile.
    static ProfileFile Load(const std::string& path);
    static ProfileFile Parse(const std::string& text);

    // The value of key in section, without surrounding blanks; nullopt when
    // the section or key is absent.
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);

    // The whole file as it would be written.
    std::string Text() const;

    // Writes the file through a temporary file in the same folder renamed
    // into place, so a failed write leaves the previous file whole. Refuses
    // (false) to write when path is a symbolic link.
    bool Save(const std::string& path) const;

private:
    std::vector<std::string> m_lines; // without their line ends
    std::string m_newline = "\n";     // the line end the file uses
    bool m_finalNewline = true;
};

// The framework's profile calls, each reading the file afresh.
std::string GetProfileString(const std::string& path, const std::string& section,
                             const std::string& key, const std::string& defaultValue);
int GetProfileInt(const std::string& path, const std::string& section, const std::string& key,
                  int defaultValue);
