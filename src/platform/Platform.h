#pragma once
// The operating system's services that the core needs, in one place, so that
// another platform's build changes only this folder. The Qt layer's services
// (clipboard, printing, opening the manual) are in PlatformQt.h.

#include <cstddef>
#include <string>

// Full path of the running program's executable file.
std::string ExecutablePath();

// The folder shared by all users of the machine for program state: /var/lib,
// or the folder named by the environment variable TYLO_SHARED_DATA_DIR.
std::string SharedDataFolder();

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config (the home
// folder from the password database when HOME is unset). Empty when neither
// is known.
std::string UserConfigFolder();

// The path separator of file names on this platform.
constexpr char kPathSeparator = '/';

// Makes the folder path unless it exists (its parent must exist). New folders
// are writable by their owner only (userOnly: readable by the owner only too),
// never by everyone. True when path is a folder afterwards.
bool MakeFolder(const std::string& path, bool userOnly = false);

// True when this process may create and remove files in the folder.
bool FolderWritable(const std::string& path);

// True when ReplaceFile(path, ...) may succeed: the folder holding path is
// writable, and path is either absent or a regular file (not a symbolic link)
// that this process may write.
bool CanReplaceFile(const std::string& path);

enum class FileRead
{
    Read,    // bytes hold the whole file
    Missing, // there is no file at path
    Failed,  // something is there but could not be read whole: no permission,
             // not a regular file (a folder, a FIFO, a device), or over maxBytes
};

// Reads a regular file whole. Never blocks on a FIFO or device at path.
// why, when given, receives on failure a short reason that reads well after
// the file's name: "no such file", "not a regular file", "larger than 64 MiB",
// or the system's text for the error.
FileRead ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes,
                       std::string* why = nullptr);

// Replaces the file's contents as one step: the bytes go to a new file in the
// same folder, are flushed to the disk, and that file is renamed over path.
// A failure at any point (disk full, file size limit, no permission) leaves
// the previous file as it was and returns false. Refuses (false) when path
// is a symbolic link or anything else but a regular file, and when an
// existing file may not be written by this process. An existing file's
// permission bits are kept; a new file gets 0666 less the umask. In a folder
// shared by its group (set-group-ID and group-writable) the file is always
// 0664, in the folder's group, so that every member can save it again.
bool ReplaceFile(const std::string& path, const std::string& bytes);

// A write past the file-size limit (RLIMIT_FSIZE) fails with EFBIG instead of
// ending the process with SIGXFSZ, so a save can report the failure and
// clean up after itself. Called once at program start.
void IgnoreFileSizeLimitSignal();

// Today's date in the local time zone; false when the system cannot tell.
bool LocalYearMonth(int& year, int& month);
