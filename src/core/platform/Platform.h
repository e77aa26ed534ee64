#pragma once
// The operating system's services that the core needs, in one place, so that
// another platform's build changes only this folder. The Qt layer's services
// (clipboard, printing, opening the manual) are in PlatformQt.h.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Full path of the running program's executable file; empty when the system
// does not say.
std::string ExecutablePath();

// The folder a path names a file in: the path cut at its last separator, no
// separator at its end; the whole path when it holds none; "." for an empty
// path.
std::string FolderOfPath(const std::string& path);

// The folder of the running program's executable, where the programs find
// the data they ship with: FolderOfPath(ExecutablePath()).
std::string ProgramFolder();

// The file a data file's name on the command line means: the name itself
// when it holds a path separator or something of that name is in the
// current folder; else the file of that name in the program folder when
// there is one there (the data the program ships, as WMMHR.COF); else the
// name itself, so that a reader's refusal names what was given.
std::string DataFileNamed(const std::string& name);

// The folder shared by all users of the machine for program state: /var/lib,
// or the folder named by the environment variable TYLO_SHARED_DATA_DIR.
std::string SharedDataFolder();

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config (the home
// folder from the password database when HOME is unset). Empty when neither
// is known.
std::string UserConfigFolder();

// The system's text for an error number (errno), always in English,
// whatever the user's locale: it goes into the program's English messages,
// which the window shows as single-byte text.
std::string ErrorText(int error);

// The path separator of file names on this platform.
constexpr char kPathSeparator = '/';

// Makes the folder path unless it exists (its parent must exist). New folders
// are writable by their owner only (userOnly: readable by the owner only too),
// never by everyone. True when path is a folder afterwards.
bool MakeFolder(const std::string& path, bool userOnly = false);

// True when ReplaceFile(path, ...) may succeed: the folder holding path is
// writable, and path is either absent or a regular file (not a symbolic link)
// that this process may write. why, when given, receives the reason it may
// not, as FileReplacement gives it.
bool CanReplaceFile(const std::string& path, std::string* why = nullptr);

// Whether path names a regular file (a link is followed) that this process
// may open for reading, found without opening anything that could block:
// a FIFO, a device, a socket or a folder is refused by its kind. why, when
// given, receives on failure a short reason that reads well after the file's
// name: "a FIFO, not a file", "a folder, not a file", or the system's text
// for the error ("No such file or directory", "Permission denied").
bool CanReadFile(const std::string& path, std::string* why = nullptr);

enum class FileRead
{
    Read,    // bytes hold the whole file
    Missing, // there is no file at path
    Failed,  // something is there but could not be read whole: no permission,
             // not a regular file (a folder, a FIFO, a device), or over maxBytes
};

// What tells one state of a file from another without reading it: the file
// (device and inode), its size, and the times of its last change of content
// and of anything about it, to the nanosecond. A file changed, replaced,
// renamed over or touched has another identity.
struct FileIdentity
{
    unsigned long long device = 0, inode = 0;
    long long size = -1;
    long long modified = 0, modifiedNanoseconds = 0; // seconds since 1970, and the fraction
    long long changed = 0, changedNanoseconds = 0;

    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the file at path as it is now (a link is followed, as a
// reader follows it); false when nothing is there.
bool IdentifyFile(const std::string& path, FileIdentity& identity);

// Reads a regular file whole. Never blocks on a FIFO or device at path.
// why, when given, receives on failure a short reason that reads well after
// the file's name: "no such file", "not a regular file", "larger than 64 MiB",
// or the system's text for the error. identity, when given, receives the
// identity of the file the bytes are; when the file changed while it was
// read (the bytes may mix two states), it receives an identity no file has.
FileRead ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes,
                       std::string* why = nullptr, FileIdentity* identity = nullptr);

// Output files are written whole or not at all. A FileReplacement writes a
// new file beside the target (in the same folder, so that the last step is
// one rename) and renames it over the target only when every byte, the flush
// to the disk and the close succeeded. Until then, and whenever a step
// fails (disk full, file-size limit, no permission), the previous file stays
// as it was and the new one is removed. It refuses to start when the path
// names anything but a regular file or a new name: a folder, a device, a
// FIFO, a socket, or a symbolic link to anything, which is neither written
// through nor replaced. An existing file's permission bits are kept; a new
// file gets 0666 less the umask. In a folder shared by its group
// (set-group-ID and group-writable) the file is always 0664, in the folder's
// group, so that every member can save it again.
//
// Every step's failure keeps its reason, a short phrase that reads well after
// the file's name: "not a regular file", "a symbolic link, not a regular
// file", or the system's text for the error ("File too large", "No space
// left on device", "Permission denied").
class FileReplacement
{
public:
    FileReplacement() = default;
    // Removes the new file unless Commit succeeded.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts replacing path: checks what stands there and creates the empty
    // new file. False, with the reason in why, when it cannot.
    bool Begin(const std::string& path, std::string* why = nullptr);

    // The new file, for a writer that opens it by name (a print engine);
    // whatever it writes there is flushed and checked by Commit.
    const std::string& TemporaryPath() const { return m_temporary; }

    // Appends bytes to the new file. False on a failed or short write; the
    // failure is kept and Commit then fails with it.
    bool Write(const char* data, std::size_t size);

    // Flushes the new file to the disk and closes it, leaving it beside the
    // path: the first half of Commit, for files that are replaced together
    // (ReplaceFiles). False, with the reason in why, when this or any
    // earlier step failed; the new file is then removed.
    bool Finish(std::string* why = nullptr);

    // Finishes the new file unless that was done, and renames it over the
    // path. False, with the reason in why, when this or any earlier step
    // failed; the new file is then removed and the path left as it was.
    bool Commit(std::string* why = nullptr);

private:
    bool Fail(std::string* why, const std::string& reason);

    std::string m_path, m_temporary;
    int m_fd = -1;
    int m_error = 0;         // errno of the first failed write
    bool m_finished = false; // flushed and closed, waiting for the rename
};

// The whole of bytes written to path through a FileReplacement.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* why = nullptr);

// One file of a set that ReplaceFiles writes together.
struct FileContent
{
    std::string path;
    const char* data = nullptr;
    std::size_t size = 0;
};

// Files that make one whole (the members of a shapefile), each written
// through its own FileReplacement: every new file is written, flushed and
// closed before the first is renamed into place, so a failure on any of
// them (a member that is a folder or a link, a full disk) leaves every
// target as it was and nothing behind. Only a rename failing after another
// succeeded, in the same folders a moment later, could leave them mixed.
// False with the failing file's path in failed and the reason in why.
// stopped, when given, is asked after each new file is written and once
// more before the first is put in place: true stops the replacement there,
// every target as it was and nothing behind (false, why "interrupted").
bool ReplaceFiles(const std::vector<FileContent>& files, std::string* failed = nullptr, std::string* why = nullptr,
                  const std::function<bool()>& stopped = {});

// A write past the file-size limit (RLIMIT_FSIZE) fails with EFBIG instead of
// ending the process with SIGXFSZ, so a save can report the failure and
// clean up after itself. Called once at program start.
void IgnoreFileSizeLimitSignal();

// Today's date in the local time zone; false when the system cannot tell.
bool LocalYearMonth(int& year, int& month);
