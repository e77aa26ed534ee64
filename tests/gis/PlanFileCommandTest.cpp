// tylo-plan plan --lines against files that would block it, reach out or be
// broken by it: Ctrl-C ends every read, and a write leaves what was there;
// what is no local file is refused in one line; the file reported written
// is the one on the disk.
#include "GisFixture.h"
#include "core/common/NumberText.h"
#include "plan/PlanRun.h"

#include <chrono>
#include <csignal>
#include <thread>

using namespace gistest;
using namespace plantest;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Args(const std::string& lines, std::vector<std::string> more = {})
{
    std::vector<std::string> args = {"plan", "--lines", lines, "--sensor", "Generic", "--year", "2026.5", "--model",
                                     kModel};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// tylo-plan started with args, its output discarded and its standard error
// in errPath; as the user nobody when asked (and the tests run as root).
pid_t Start(const std::vector<std::string>& args, const std::string& errPath, bool asNobody = false)
{
    const std::string exe = std::string(TYLO_BIN_DIR) + "/tylo-plan";
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : all)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        dup2(open("/dev/null", O_RDWR), 0);
        dup2(open("/dev/null", O_WRONLY), 1);
        dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
        if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        execv(exe.c_str(), argv.data());
        _exit(126);
    }
    return pid;
}

// How it ended; one that has not within `seconds` is killed, so that it
// fails the test rather than hanging it.
int WaitFor(pid_t pid, double seconds)
{
    int status = 0;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

bool EndedByCtrlC(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
}

} // namespace

// Ctrl-C while the file is being written: the run ends by the interrupt,
// the earlier file as it was and nothing beside it. The warning that the
// input's field "heading" is replaced comes just before the writing.
TEST(PlanFileCommand, CtrlCWhileTheOutputIsWrittenLeavesTheEarlierFile)
{
    TempFolder folder, logs;
    Layer layer{"survey", "EPSG:4326", wkbLineString, {"heading"}, {}, {}};
    for (int i = 0; i < 20000; ++i)
        layer.features.push_back(
            {FormatC("LINESTRING (%.6f 60, %.6f 60.01)", 24 + i * 1e-4, 24 + i * 1e-4), {{"heading", "north"}}});
    WriteFixture("GPKG", folder / "survey.gpkg", {layer});
    WriteFixture("GPKG", folder / "out.gpkg", {Layer{"earlier", "EPSG:4326", wkbLineString, {}, {}, {}}});
    const std::string earlier = ReadText(folder / "out.gpkg");
    const std::string err = logs / "err";
    const pid_t pid = Start(Args(folder / "survey.gpkg", {"--out", folder / "out.gpkg"}), err);
    ASSERT_GT(pid, 0);
    const Clock::time_point started = Clock::now();
    while (ReadText(err).find("replaced by Tylo's") == std::string::npos &&
           Clock::now() - started < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(pid, SIGINT);
    const int status = WaitFor(pid, 10);
    EXPECT_TRUE(EndedByCtrlC(status)) << status << "\n" << ReadText(err);
    EXPECT_TRUE(ReadText(folder / "out.gpkg") == earlier);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.gpkg", "survey.gpkg"}));
}

// Reads that never end on their own: a GeoPackage view whose query never
// gives a row (SQLite is stopped), and a virtual layer whose source is a
// FIFO (GDAL waits in the system for a writer, beyond every check: the
// program ends by itself a second after Ctrl-C). Either ends by the
// interrupt.
TEST(PlanFileCommand, CtrlCEndsAReadThatWouldNeverEnd)
{
    TempFolder folder, logs;
    WriteFixture("GPKG", folder / "plan.gpkg",
                 {{"lines", "EPSG:4326", wkbLineString, {}, {{"LINESTRING (24 60, 24.01 60.01)", {}}}, {}}});
    {
        GDALDatasetUniquePtr dataset(
            GDALDataset::Open((folder / "plan.gpkg").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(dataset);
        for (const char* sql :
             {"CREATE VIEW silence AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
              "SELECT n.i AS fid, l.geom AS geom FROM n, lines l WHERE n.i < 0",
              "INSERT INTO gpkg_contents (table_name, data_type, identifier, srs_id) "
              "VALUES ('silence', 'features', 'silence', 4326)",
              "INSERT INTO gpkg_geometry_columns VALUES ('silence', 'geom', 'LINESTRING', 4326, 0, 0)"})
            dataset->ExecuteSQL(sql, nullptr, nullptr);
    }
    ASSERT_EQ(mkfifo((folder / "source.fifo").c_str(), 0600), 0);
    WriteText(folder / "fifo.vrt", "<OGRVRTDataSource><OGRVRTLayer name=\"lines\"><SrcDataSource>" +
                                       folder / "source.fifo" + "</SrcDataSource></OGRVRTLayer></OGRVRTDataSource>");
    for (const std::vector<std::string>& args :
         {Args(folder / "plan.gpkg", {"--layer", "silence"}), Args(folder / "fifo.vrt")}) {
        SCOPED_TRACE(Joined(args));
        const pid_t pid = Start(args, logs / "err");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "ended before Ctrl-C: " << ReadText(logs / "err");
        kill(pid, SIGINT);
        const int status = WaitFor(pid, 5);
        EXPECT_TRUE(EndedByCtrlC(status)) << status << "\n" << ReadText(logs / "err");
    }
}

// What is no local file gets one line and exit 2, GDAL never asked: a
// folder, a device, a URL, a file this user may not read.
TEST(PlanFileCommand, WhatIsNoLocalFileGetsOneLine)
{
    TempFolder folder, logs;
    const SilentServer server;
    ASSERT_EQ(mkdir((folder / "plans").c_str(), 0755), 0);
    struct Case
    {
        std::string path;
        std::string line;
    };
    const std::vector<Case> cases = {
        {folder / "plans", "a folder, not a file"},
        {"/dev/zero", "a device, not a file"},
        {server.Url("plan.gpkg"), "a network address: Tylo reads plans from local files only"},
    };
    for (const Case& c : cases) {
        const PlanRun run = RunPlan(Args(c.path));
        EXPECT_EQ(run.exitCode, 2) << c.path;
        EXPECT_EQ(run.err, "tylo-plan: " + c.path + ": " + c.line + "\n");
    }
    EXPECT_FALSE(server.Reached());

    // A plan this user may not read, with a model it may.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    WriteText(folder / "WMM.COF", ReadText(kModel));
    WriteFixture("GPKG", folder / "secret.gpkg",
                 {{"lines", "EPSG:4326", wkbLineString, {}, {{"LINESTRING (24 60, 24.01 60.01)", {}}}, {}}});
    ASSERT_EQ(chmod((folder / "secret.gpkg").c_str(), 0), 0);
    ASSERT_EQ(chmod((folder / "WMM.COF").c_str(), 0644), 0);
    std::vector<std::string> args = Args(folder / "secret.gpkg");
    args[std::find(args.begin(), args.end(), kModel) - args.begin()] = folder / "WMM.COF";
    const int status = WaitFor(Start(args, logs / "err", true), 30);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 126)
        GTEST_SKIP() << "tylo-plan cannot be run as another user here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(ReadText(logs / "err"), "tylo-plan: " + folder / "secret.gpkg" + ": Permission denied\n");
}

// --out Y.SHP writes Y.SHP, and says so.
TEST(PlanFileCommand, TheFileReportedWrittenIsTheOneOnTheDisk)
{
    TempFolder folder;
    WriteFixture("GPKG", folder / "survey.gpkg",
                 {{"lines", "EPSG:4326", wkbLineString, {}, {{"LINESTRING (24 60, 24.01 60.01)", {}}}, {}}});
    for (const auto& [out, written] : {std::make_pair("Y.SHP", "Y.SHP"), std::make_pair("Z.Shp", "Z.shp")}) {
        const PlanRun run = RunPlan(Args(folder / "survey.gpkg", {"--out", folder / out}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Lines(run.out).back(), "written       " + folder / written);
        EXPECT_EQ(access((folder / written).c_str(), F_OK), 0) << written;
    }
}
