#include "core/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file beside the target with a name nobody can have prepared for us:
// O_EXCL with O_NOFOLLOW refuses anything already there, link or not.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath)
{
    std::random_device random;
    const std::string stem = FolderOf(path) + "/." + NameOf(path) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        tempPath = stem + suffix;
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// "64 MiB", "512 KiB" or "1000 bytes".
std::string SizeText(std::size_t bytes)
{
    char text[40];
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        std::snprintf(text, sizeof text, "%zu MiB", bytes >> 20);
    else if (bytes >= 1024 && bytes % 1024 == 0)
        std::snprintf(text, sizeof text, "%zu KiB", bytes >> 10);
    else
        std::snprintf(text, sizeof text, "%zu bytes", bytes);
    return text;
}

// Why path may not be replaced, or empty when it may: what stands there
// must be a regular file this process may write, or nothing.
std::string RefusalOf(const std::string& path)
{
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::string() : ErrorText(errno);
    // A link is neither followed (its target may be a device, or a file
    // elsewhere) nor replaced by a plain file without a word.
    if (S_ISLNK(info.st_mode))
        return "a symbolic link, not a regular file";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (access(path.c_str(), W_OK) != 0)
        return ErrorText(errno);
    return {};
}

FileIdentity IdentityOf(const struct stat& info)
{
    FileIdentity id;
    id.device = static_cast<unsigned long long>(info.st_dev);
    id.inode = static_cast<unsigned long long>(info.st_ino);
    id.size = static_cast<long long>(info.st_size);
    id.modified = static_cast<long long>(info.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<long long>(info.st_mtim.tv_nsec);
    id.changed = static_cast<long long>(info.st_ctim.tv_sec);
    id.changedNanoseconds = static_cast<long long>(info.st_ctim.tv_nsec);
    return id;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

std::string ErrorText(int error)
{
    // A program with a user interface takes the user's locale at start, and
    // strerror would answer in its language and encoding.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c ? strerror_l(error, c) : std::strerror(error);
}

std::string ExecutablePath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string FolderOfPath(const std::string& path)
{
    if (path.empty())
        return ".";
    const std::size_t cut = path.rfind(kPathSeparator);
    return cut == std::string::npos ? path : path.substr(0, cut);
}

std::string ProgramFolder()
{
    return FolderOfPath(ExecutablePath());
}

std::string DataFileNamed(const std::string& name)
{
    struct stat info{};
    if (name.empty() || name.find(kPathSeparator) != std::string::npos || lstat(name.c_str(), &info) == 0)
        return name;
    const std::string beside = ProgramFolder() + kPathSeparator + name;
    return stat(beside.c_str(), &info) == 0 ? beside : name;
}

std::string SharedDataFolder()
{
    const char* dir = std::getenv("TYLO_SHARED_DATA_DIR");
    if (dir && *dir)
        return dir;
    return "/var/lib";
}

std::string UserConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        return xdg;
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
            && found->pw_dir && *found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty())
        return {};
    return home + "/.config";
}

bool MakeFolder(const std::string& path, bool userOnly)
{
    if (path.empty())
        return false;
    if (mkdir(path.c_str(), userOnly ? 0700 : 0755) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CanReplaceFile(const std::string& path, std::string* why)
{
    std::string refusal;
    if (path.empty() || path.find('\0') != std::string::npos)
        refusal = "not a file name";
    else
        refusal = RefusalOf(path);
    if (refusal.empty() && access(FolderOf(path).c_str(), W_OK | X_OK) != 0)
        refusal = ErrorText(errno);
    if (why)
        *why = refusal;
    return refusal.empty();
}

bool CanReadFile(const std::string& path, std::string* why)
{
    const auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.empty() || path.find('\0') != std::string::npos)
        return fail("not a file name");
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return fail(ErrorText(errno));
    // Opening a FIFO waits for a writer, a terminal or a tape may wait for
    // input, and a reader given a folder searches all of it.
    if (S_ISDIR(info.st_mode))
        return fail("a folder, not a file");
    if (S_ISFIFO(info.st_mode))
        return fail("a FIFO, not a file");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return fail("a device, not a file");
    if (S_ISSOCK(info.st_mode))
        return fail("a socket, not a file");
    if (!S_ISREG(info.st_mode))
        return fail("not a regular file");
    // Whether it opens: the permission bits alone do not say (root, access
    // control lists, a file system mounted read-protected).
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(ErrorText(errno));
    close(fd);
    return true;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified
           && modifiedNanoseconds == other.modifiedNanoseconds && changed == other.changed
           && changedNanoseconds == other.changedNanoseconds;
}

bool IdentifyFile(const std::string& path, FileIdentity& identity)
{
    struct stat info{};
    if (path.empty() || path.find('\0') != std::string::npos || stat(path.c_str(), &info) != 0)
        return false;
    identity = IdentityOf(info);
    return true;
}

FileRead ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes,
                       std::string* why, FileIdentity* identity)
{
    const auto fail = [why](FileRead result, const std::string& reason) {
        if (why)
            *why = reason;
        return result;
    };
    // The system would read the name only up to the NUL: another file.
    if (path.empty() || path.find('\0') != std::string::npos)
        return fail(FileRead::Failed, "not a file name");
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return error == ENOENT ? fail(FileRead::Missing, "no such file")
                               : fail(FileRead::Failed, ErrorText(error));
    }
    const auto failAndClose = [&](const std::string& reason) {
        close(fd);
        return fail(FileRead::Failed, reason);
    };
    struct stat info{};
    if (fstat(fd, &info) != 0)
        return failAndClose(ErrorText(errno));
    if (!S_ISREG(info.st_mode))
        return failAndClose("not a regular file");
    const std::string tooLarge = "larger than " + SizeText(maxBytes);
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return failAndClose(tooLarge);

    // Read straight into the result; one byte more than the size the file
    // had lets the first short read tell the end, and a file that grows
    // meanwhile is still read up to the cap.
    const std::size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    std::string out(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == out.size()) {
            if (out.size() > maxBytes)
                return failAndClose(tooLarge);
            out.resize(std::min(out.size() * 2, limit));
        }
        const ssize_t n = read(fd, &out[length], out.size() - length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failAndClose(ErrorText(errno));
        }
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
    }
    struct stat after{};
    const bool unchanged = fstat(fd, &after) == 0 && IdentityOf(after) == IdentityOf(info);
    close(fd);
    if (length > maxBytes)
        return fail(FileRead::Failed, tooLarge);
    out.resize(length);
    bytes.swap(out);
    if (identity)
        *identity = unchanged ? IdentityOf(info) : FileIdentity();
    return FileRead::Read;
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_temporary.empty())
        unlink(m_temporary.c_str());
}

bool FileReplacement::Fail(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_finished = false;
    if (!m_temporary.empty())
        unlink(m_temporary.c_str());
    m_temporary.clear();
    return false;
}

bool FileReplacement::Begin(const std::string& path, std::string* why)
{
    Fail(nullptr, {}); // whatever an earlier Begin left
    m_error = 0;
    m_path = path;
    if (path.empty() || path.find('\0') != std::string::npos)
        return Fail(why, "not a file name");
    if (const std::string refusal = RefusalOf(path); !refusal.empty())
        return Fail(why, refusal);
    struct stat previous{};
    const bool existed = lstat(path.c_str(), &previous) == 0;

    m_fd = CreateTemporaryBeside(path, m_temporary);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return Fail(why, ErrorText(error));
    }
    // A folder that its group shares (set-group-ID, so new files take its
    // group, and group-writable, as the package makes the settings folder):
    // the file stays writable by the group, whoever saves it last and
    // whatever their umask. Best effort: some file systems have no modes.
    struct stat folder{};
    if (stat(FolderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISGID)
        && (folder.st_mode & S_IWGRP))
        fchmod(m_fd, 0664);
    else if (existed)
        fchmod(m_fd, previous.st_mode & 0777);
    return true;
}

bool FileReplacement::Write(const char* data, std::size_t size)
{
    if (m_fd < 0 || m_error != 0)
        return false;
    while (size > 0) {
        const ssize_t n = write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileReplacement::Finish(std::string* why)
{
    if (m_finished)
        return true;
    if (m_fd < 0)
        return Fail(why, "not opened for writing");
    if (m_error != 0)
        return Fail(why, ErrorText(m_error));
    // The disk may refuse the data only when it is flushed (a full disk on
    // a network file system, delayed allocation): the close and the flush
    // are checked as every write is.
    if (fsync(m_fd) != 0)
        return Fail(why, ErrorText(errno));
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0)
        return Fail(why, ErrorText(errno));
    m_finished = true;
    return true;
}

bool FileReplacement::Commit(std::string* why)
{
    if (!Finish(why))
        return false;
    m_finished = false;
    // Something may have taken the path's place meanwhile.
    if (const std::string refusal = RefusalOf(m_path); !refusal.empty())
        return Fail(why, refusal);
    // rename() replaces whatever is at path and never writes through it.
    if (rename(m_temporary.c_str(), m_path.c_str()) != 0)
        return Fail(why, ErrorText(errno));
    m_temporary.clear();
    SyncFolder(FolderOf(m_path));
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* why)
{
    FileReplacement file;
    if (!file.Begin(path, why))
        return false;
    file.Write(bytes.data(), bytes.size());
    return file.Commit(why);
}

bool ReplaceFiles(const std::vector<FileContent>& files, std::string* failed, std::string* why,
                  const std::function<bool()>& stopped)
{
    std::vector<std::unique_ptr<FileReplacement>> replacements;
    const auto fail = [&](const std::string& path) {
        if (failed)
            *failed = path;
        return false; // the replacements' destructors remove every new file
    };
    const auto stop = [&] {
        if (!stopped || !stopped())
            return false;
        if (why)
            *why = "interrupted";
        return true;
    };
    for (const FileContent& file : files) {
        replacements.push_back(std::make_unique<FileReplacement>());
        FileReplacement& replacement = *replacements.back();
        if (!replacement.Begin(file.path, why))
            return fail(file.path);
        replacement.Write(file.data, file.size);
        if (stop())
            return fail(file.path);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!replacements[i]->Finish(why))
            return fail(files[i].path);
    // The last moment a stop leaves everything as it was.
    if (!files.empty() && stop())
        return fail(files.front().path);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!replacements[i]->Commit(why))
            return fail(files[i].path);
    return true;
}

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool LocalYearMonth(int& year, int& month)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return false;
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    return true;
}
