#pragma once
// The operating system's services that the core needs, in one place, so that
// another platform's build changes only this folder. The Qt layer's services
// (clipboard, printing, opening the manual) are in PlatformQt.h.

#include <string>

// Full path of the running program's executable file.
std::string ExecutablePath();

// The folder shared by all users of the machine for program state: /var/lib,
// or the folder named by the environment variable TYLO_SHARED_DATA_DIR.
std::string SharedDataFolder();

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
std::string UserConfigFolder();

// The path separator of file names on this platform.
constexpr char kPathSeparator = '/';
