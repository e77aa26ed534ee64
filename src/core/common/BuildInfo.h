#pragma once
// What the build knows about the program (BuildInfo.cpp is written by CMake):
// the release's version and date from CHANGELOG.md, never the build's clock.

#include <string>

extern const char kTyloVersion[];     // the project's version, "1.0"
extern const char kReleaseDate[];     // the release's date, "YYYY-MM-DD"
extern const char kDesktopFileName[]; // the desktop entry's name, without ".desktop"

// What --version prints: "tylo-plan 1.0 (2026-12-13)" and a line ending.
std::string VersionText(const char* program);
