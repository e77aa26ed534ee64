#include "core/app/Settings.h"
#include "core/platform/Platform.h"

#include "GermanLocale.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char kExampleFile[] = "[SURVEY PARAMETERS]\nHEADING=45.00\nLONGITUDE=122.40W\nLATITUDE=37.80N\n"
                            "[SENSOR PARAMETERS]\nTYPE=0\nROTATION=30.00\nTILT=45.00\n"
                            "[OPENGL]\nDRAW TYPE=0\n";

SurveySettings ExampleSettings()
{
    SurveySettings s;
    s.heading = 45;
    s.longitude = 122.4;
    s.west = 1;
    s.latitude = 37.8;
    s.south = 0;
    s.sensorType = 0;
    s.rotation = 30;
    s.tilt = 45;
    s.drawType = 0;
    return s;
}

// Names of the files in the folder: a failed save must leave no temporary
// file behind.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Settings, FirstRunGivesTheDefaultsAndWritesThem)
{
    TestFolder folder;
    const std::string path = folder / "tylo.ini";
    SurveySettings s;
    LoadSettings(path, s);
    EXPECT_EQ(s.heading, 0.0);
    EXPECT_EQ(s.longitude, 0.0);
    EXPECT_EQ(s.west, 0);
    EXPECT_EQ(s.latitude, 0.0);
    EXPECT_EQ(s.south, 0);
    EXPECT_EQ(s.sensorType, 0);
    EXPECT_EQ(s.rotation, 0.0);
    EXPECT_EQ(s.tilt, 90.0);
    EXPECT_EQ(s.drawType, 0);

    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(ReadBytes(path), "[SURVEY PARAMETERS]\nHEADING=0.00\nLONGITUDE=0.00E\nLATITUDE=0.00N\n"
                               "[SENSOR PARAMETERS]\nTYPE=0\nROTATION=0.00\nTILT=90.00\n"
                               "[OPENGL]\nDRAW TYPE=0\n");
}

TEST(Settings, WritesTheExampleFileByteForByteUnderAGermanLocale)
{
    GermanLocale german;
    ASSERT_TRUE(german.Took()) << GermanLocale::kMissing;
    TestFolder folder;
    const std::string path = folder / "tylo.ini";
    ASSERT_TRUE(SaveSettings(path, ExampleSettings()));
    EXPECT_EQ(ReadBytes(path), kExampleFile);

    SurveySettings back;
    LoadSettings(path, back);
    EXPECT_EQ(back.heading, 45.0);
    EXPECT_EQ(back.longitude, 122.4);
    EXPECT_EQ(back.SignedLongitude(), -122.4);
    EXPECT_EQ(back.latitude, 37.8);
    EXPECT_EQ(back.rotation, 30.0);
    EXPECT_EQ(back.tilt, 45.0);
}

TEST(Settings, ReadsValuesAsTheyStandInTheFile)
{
    // Start from values no key gives, to tell "left as it was" from "default".
    struct Case { std::string file; double heading, longitude; int west; double latitude; int south; double tilt; int type; };
    const Case cases[] = {
        {"", 0, 0, 0, 0, 0, 90, 0},
        {"[SURVEY PARAMETERS]\nLONGITUDE=12.5W\n", 0, 12.5, 1, 0, 0, 90, 0},
        {"[SURVEY PARAMETERS]\nLATITUDE=-10S\n", 0, 0, 0, -10, 1, 90, 0},
        {"[SURVEY PARAMETERS]\nLONGITUDE=W\nLATITUDE=S\n", 0, 8, 1, 9, 1, 90, 0},
        {"[SURVEY PARAMETERS]\nHEADING=abc\n", 7, 0, 0, 0, 0, 90, 0},
        {"[SURVEY PARAMETERS]\nHEADING=45,5\n", 45, 0, 0, 0, 0, 90, 0},
        {"[survey parameters]\r\n heading = 12.5 \r\nlongitude=3w\r\n", 12.5, 3, 0, 0, 0, 90, 0},
        {"[SURVEY PARAMETERS]\nHEADING=nan\nLONGITUDE=inf\nLATITUDE=1e999\n", 7, 8, 0, 9, 0, 90, 0},
        {"[SENSOR PARAMETERS]\nTYPE=1x\nTILT=abc\n", 0, 0, 0, 0, 0, 2, 1},
        {"[SENSOR PARAMETERS]\nTYPE=\nTILT=-5\n", 0, 0, 0, 0, 0, -5, 0},
        // An angle beyond a whole turn is no angle; the turn itself is.
        {"[SURVEY PARAMETERS]\nHEADING=1e300\n[SENSOR PARAMETERS]\nTILT=-360.5\n", 7, 0, 0, 0, 0, 2, 0},
        {"[SURVEY PARAMETERS]\nHEADING=-360\n[SENSOR PARAMETERS]\nTILT=360\n", -360, 0, 0, 0, 0, 360, 0},
    };
    TestFolder folder;
    const std::string path = folder / "tylo.ini";
    for (const Case& c : cases) {
        WriteBytes(path, c.file);
        SurveySettings s;
        s.heading = 7;
        s.longitude = 8;
        s.latitude = 9;
        s.tilt = 2;
        s.sensorType = 3;
        LoadSettings(path, s);
        EXPECT_EQ(s.heading, c.heading) << c.file;
        EXPECT_EQ(s.longitude, c.longitude) << c.file;
        EXPECT_EQ(s.west, c.west) << c.file;
        EXPECT_EQ(s.latitude, c.latitude) << c.file;
        EXPECT_EQ(s.south, c.south) << c.file;
        EXPECT_EQ(s.tilt, c.tilt) << c.file;
        EXPECT_EQ(s.sensorType, c.type) << c.file;
    }
}

TEST(Settings, SavedValuesComeBackWithTwoDecimals)
{
    TestFolder folder;
    const std::string path = folder / "tylo.ini";
    WriteBytes(path, "[SURVEY PARAMETERS]\nLONGITUDE=12.5W\nLATITUDE=-10S\n");
    SurveySettings s;
    LoadSettings(path, s);
    EXPECT_EQ(s.SignedLatitude(), 10.0);
    s.heading = 12.3456;
    ASSERT_TRUE(SaveSettings(path, s));
    const std::string text = ReadBytes(path);
    EXPECT_NE(text.find("HEADING=12.35\n"), std::string::npos) << text;
    EXPECT_NE(text.find("LONGITUDE=12.50W\n"), std::string::npos) << text;
    EXPECT_NE(text.find("LATITUDE=-10.00S\n"), std::string::npos) << text;

    SurveySettings back;
    LoadSettings(path, back);
    EXPECT_EQ(back.heading, 12.35);
    EXPECT_EQ(back.longitude, 12.5);
    EXPECT_EQ(back.west, 1);
}

TEST(Settings, SavingKeepsEverythingElseInTheFile)
{
    TestFolder folder;
    const std::string path = folder / "tylo.ini";
    WriteBytes(path, "; written by hand\r\n[survey parameters]\r\nheading = 1\r\nUNKNOWN=1\r\n\r\n"
                     "[OpenGL]\r\ndraw type=1\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SaveSettings(path, ExampleSettings()));
    EXPECT_EQ(ReadBytes(path), "; written by hand\r\n[survey parameters]\r\nheading = 45.00\r\nUNKNOWN=1\r\n"
                               "LONGITUDE=122.40W\r\nLATITUDE=37.80N\r\n\r\n"
                               "[OpenGL]\r\ndraw type=0\r\n"
                               "[SENSOR PARAMETERS]\r\nTYPE=0\r\nROTATION=30.00\r\nTILT=45.00\r\n");
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(Settings, AFailedWriteLeavesThePreviousFileWhole)
{
    TestFolder folder;
    const std::string path = folder / "tylo.ini";
    WriteBytes(path, kExampleFile);
    const std::vector<std::string> before = Entries(folder.Path());

    // A file size limit below the file's size, in a child so the limit and
    // the ignored signal do not reach the other tests. The program ignores
    // the signal at start, as here: without that, the write past the limit
    // would end it with SIGXFSZ and leave its temporary file behind.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        IgnoreFileSizeLimitSignal();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 40;
        setrlimit(RLIMIT_FSIZE, &limit);
        SurveySettings s = ExampleSettings();
        s.heading = 99;
        _exit(SaveSettings(path, s) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was reported as done";
    EXPECT_EQ(ReadBytes(path), kExampleFile);
    EXPECT_EQ(Entries(folder.Path()), before);
}

TEST(Settings, NeverWritesThroughWhatIsNotARegularFile)
{
    TestFolder folder;
    const std::string target = folder / "target.txt";
    WriteBytes(target, "someone else's file\n");
    const std::string link = folder / "link.ini";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::string fifo = folder / "fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string dir = folder / "dir.ini";
    ASSERT_TRUE(fs::create_directory(dir));

    alarm(10); // a read that waits on the FIFO ends the test instead of hanging it
    for (const std::string& path : {link, fifo, dir, folder / "missing/tylo.ini"}) {
        SurveySettings s;
        s.heading = 3;
        LoadSettings(path, s); // must not wait on the FIFO
        EXPECT_EQ(s.heading, 0.0) << path;
        EXPECT_FALSE(SaveSettings(path, ExampleSettings())) << path;
    }
    alarm(0);
    EXPECT_EQ(ReadBytes(target), "someone else's file\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(SettingsPath, CreatesItsFoldersInTheSharedFolder)
{
    TestFolder folder;
    ScopedEnv shared("TYLO_SHARED_DATA_DIR", folder.Path().c_str());
    for (int run = 0; run < 2; ++run) { // the second run finds the folders there
        std::string path;
        ASSERT_EQ(BuildSettingsPath(path, "tylo", "tylo.ini"), 0);
        EXPECT_EQ(path, folder.Path() + "/Brontel/tylo/tylo.ini");
    }
    for (const char* made : {"/Brontel", "/Brontel/tylo"}) {
        struct stat info{};
        ASSERT_EQ(stat((folder.Path() + made).c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0022, 0u) << made << " is writable by others";
    }
}

TEST(SettingsPath, FailsWhenTheFoldersCannotBeMade)
{
    TestFolder folder;
    WriteBytes(folder / "plain-file", "");
    for (const std::string& shared : {folder / "missing", folder / "plain-file"}) {
        ScopedEnv env("TYLO_SHARED_DATA_DIR", shared.c_str());
        std::string path = "untouched";
        EXPECT_EQ(BuildSettingsPath(path, "tylo", "tylo.ini"), -1) << shared;
        EXPECT_EQ(path, "untouched");
    }
}

TEST(SettingsPath, PassesOverASharedFileThatCouldNeverBeSaved)
{
    TestFolder folder;
    ScopedEnv env("TYLO_SHARED_DATA_DIR", folder.Path().c_str());
    const std::string tylo = folder / "Brontel/tylo";
    ASSERT_TRUE(fs::create_directories(tylo));
    ASSERT_EQ(symlink((folder / "elsewhere").c_str(), (tylo + "/tylo.ini").c_str()), 0);
    std::string path;
    EXPECT_EQ(BuildSettingsPath(path, "tylo", "tylo.ini"), -1);
    ASSERT_EQ(unlink((tylo + "/tylo.ini").c_str()), 0);
    EXPECT_EQ(BuildSettingsPath(path, "tylo", "tylo.ini"), 0);
}

TEST(SettingsPath, PassesOverASharedFolderTheUserCannotWrite)
{
    // The folders exist, made by root for instance, and the user may only
    // read them.
    TestFolder folder;
    ScopedEnv env("TYLO_SHARED_DATA_DIR", folder.Path().c_str());
    const std::string tylo = folder / "Brontel/tylo";
    ASSERT_TRUE(fs::create_directories(tylo));
    for (const std::string& f : {folder.Path(), folder / "Brontel", tylo})
        ASSERT_EQ(chmod(f.c_str(), 0755), 0);
    std::string path;
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(tylo.c_str(), 0555), 0);
        EXPECT_EQ(BuildSettingsPath(path, "tylo", "tylo.ini"), -1);
        chmod(tylo.c_str(), 0755);
        return;
    }
    // Permission bits do not stop root: ask as an ordinary user instead.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        std::string childPath;
        _exit(BuildSettingsPath(childPath, "tylo", "tylo.ini") == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SettingsPath, DefaultIsInTheUsersConfigurationFolder)
{
    TestFolder folder;
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", (folder / "cfg").c_str());
        EXPECT_EQ(DefaultSettingsPath(), folder / "cfg/tylo.ini");
        struct stat info{};
        ASSERT_EQ(stat((folder / "cfg").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", folder.Path().c_str());
    const std::string path = DefaultSettingsPath();
    EXPECT_EQ(path, folder / ".config/tylo.ini");
    EXPECT_TRUE(SaveSettings(path, SurveySettings()));
}

// The shared folder as the package makes it (root:tylo, 2775), used by two
// members of the group and one user outside it. Each user is a child process
// that takes real credentials (user and group ids, supplementary groups), so
// the kernel's permission checks decide, as they do between real accounts.
TEST(SettingsPath, MembersOfTheGroupShareTheFileAndOthersKeepTheirOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    constexpr gid_t kGroup = 64010;
    constexpr uid_t kMemberA = 64001, kMemberB = 64002, kOutsider = 64003;

    TestFolder folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    ScopedEnv env("TYLO_SHARED_DATA_DIR", folder.Path().c_str());
    const std::string tylo = folder / "Brontel/tylo";
    ASSERT_TRUE(fs::create_directories(tylo));
    ASSERT_EQ(chmod((folder / "Brontel").c_str(), 0755), 0);
    ASSERT_EQ(chown(tylo.c_str(), 0, kGroup), 0);
    ASSERT_EQ(chmod(tylo.c_str(), 02775), 0);
    const std::string shared = tylo + "/tylo.ini";
    // The outsider's own configuration folder.
    const std::string home = folder / "outsider";
    ASSERT_TRUE(fs::create_directories(home));
    ASSERT_EQ(chown(home.c_str(), kOutsider, kOutsider), 0);

    // Runs one session of a user: find the settings file, check that it holds
    // the heading the last saver left (expect), save another (save). The exit
    // status names the step that failed.
    const auto session = [&](uid_t uid, bool member, double expect, double save,
                             const std::string& expectPath) {
        const pid_t child = fork();
        if (child == 0) {
            const gid_t groups[] = {kGroup};
            if (setgroups(member ? 1 : 0, groups) != 0 || setgid(uid) != 0 || setuid(uid) != 0)
                _exit(10);
            umask(022); // a common umask, which must not take the group's write
            setenv("XDG_CONFIG_HOME", home.c_str(), 1);
            std::string path;
            if (BuildSettingsPath(path, "tylo", "tylo.ini") != 0)
                path = DefaultSettingsPath();
            if (path != expectPath)
                _exit(11);
            SurveySettings settings;
            LoadSettings(path, settings);
            if (settings.heading != expect)
                _exit(12);
            settings.heading = save;
            _exit(SaveSettings(path, settings) ? 0 : 13);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const auto modeAndGroup = [&] {
        struct stat info{};
        EXPECT_EQ(stat(shared.c_str(), &info), 0);
        return std::make_pair(info.st_mode & 07777, info.st_gid);
    };
    const auto expectedModeAndGroup = std::make_pair(mode_t{0664}, kGroup);

    EXPECT_EQ(session(kMemberA, true, 0.0, 11.0, shared), 0) << "first member, first save";
    EXPECT_EQ(modeAndGroup(), expectedModeAndGroup);
    EXPECT_EQ(session(kMemberB, true, 11.0, 22.0, shared), 0) << "second member";
    EXPECT_EQ(modeAndGroup(), expectedModeAndGroup);
    EXPECT_EQ(session(kOutsider, false, 0.0, 33.0, home + "/tylo.ini"), 0) << "outsider";
    EXPECT_EQ(session(kMemberA, true, 22.0, 44.0, shared), 0) << "first member again";
    EXPECT_EQ(modeAndGroup(), expectedModeAndGroup);
    EXPECT_EQ(Entries(tylo), std::vector<std::string>{"tylo.ini"});
}
