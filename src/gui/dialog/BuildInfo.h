#pragma once
// What the build knows about itself (BuildInfo.cpp is written by CMake).

extern const char kTyloVersion[]; // the project's version, "1.0"
extern const char kBuildDate[];   // the day the build was configured, "YYYY-MM-DD"
extern const char kDesktopFileName[]; // the desktop entry's name, without ".desktop"
