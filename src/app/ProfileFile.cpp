#include "app/ProfileFile.h"

// Placeholder until the profile file lands.
ProfileFile ProfileFile::Load(const std::string&) { return {}; }
ProfileFile ProfileFile::Parse(const std::string&) { return {}; }
std::optional<std::string> ProfileFile::Get(const std::string&, const std::string&) const { return std::nullopt; }
void ProfileFile::Set(const std::string&, const std::string&, const std::string&) {}
std::string ProfileFile::Text() const { return {}; }
bool ProfileFile::Save(const std::string&) const { return false; }
std::string GetProfileString(const std::string&, const std::string&, const std::string&, const std::string& d) { return d; }
int GetProfileInt(const std::string&, const std::string&, const std::string&, int d) { return d; }
