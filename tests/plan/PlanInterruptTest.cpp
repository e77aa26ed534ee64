// tylo-plan plan on long work: Ctrl-C ends it at once, by the interrupt, with
// nothing written; a terminal sees how far it has come, and only a terminal.
#include "PlanRun.h"
#include "core/common/NumberText.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <random>
#include <thread>

using namespace plantest;

namespace {

using Clock = std::chrono::steady_clock;

// tylo-plan plan --csv started on standard input `input`, its output to
// `outputPath`, its standard error to a terminal of its own or to a file.
struct Started
{
    pid_t pid = -1;
    int terminal = -1; // the terminal's other end, when it has one
    std::string errPath;
};

Started Start(int input, const std::string& outputPath, bool terminal, const std::string& errPath)
{
    const std::string exe = std::string(TYLO_BIN_DIR) + "/tylo-plan";
    const char* argv[] = {exe.c_str(), "plan", "--csv", "--sensor", "Generic", "--year", "2026.5", "--model",
                          kModel.c_str(), nullptr};
    Started s;
    s.errPath = errPath;
    s.pid = terminal ? forkpty(&s.terminal, nullptr, nullptr, nullptr) : fork();
    if (s.pid == 0) {
        dup2(input, 0);
        dup2(open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        if (!terminal)
            dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        execv(exe.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    return s;
}

// Everything the terminal shows until `until` has passed.
std::string Watch(int terminal, Clock::time_point until)
{
    std::string shown;
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
        pollfd p{terminal, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        if (poll(&p, 1, static_cast<int>(std::max<long long>(1, left))) > 0) {
            char buffer[4096];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break;
            shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return shown;
}

// How the program ended, and how long after `since`.
struct Ended
{
    int status = 0;
    double seconds = 0;
};

// One that ignored Ctrl-C is ended after two seconds, so that it fails the
// test rather than hanging it.
Ended WaitFor(pid_t pid, Clock::time_point since)
{
    Ended e;
    while (waitpid(pid, &e.status, WNOHANG) == 0) {
        if (Clock::now() - since > std::chrono::seconds(2)) {
            kill(pid, SIGKILL);
            waitpid(pid, &e.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    e.seconds = std::chrono::duration<double>(Clock::now() - since).count();
    return e;
}

// A CSV row, in the C locale whatever the test's.
std::string Row(double lon0, double lat0, double lon1, double lat1)
{
    return FormatC("%.6f,%.6f,%.6f,%.6f\n", lon0, lat0, lon1, lat1);
}

} // namespace

// Lines arriving through a pipe bit by bit, as from a program that makes
// them, to one tylo-plan whose standard error is a terminal and to one whose
// is a file: after a second the terminal shows how many were read, the file
// nothing; Ctrl-C while they wait for more ends each at once, by the
// interrupt (the shell's 130), its output empty and the progress line taken
// away.
TEST(PlanInterrupt, CtrlCWhileLinesArriveEndsAtOnceAndATerminalSawThemCounted)
{
    char dir[] = "/tmp/tylo-plan-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out[2] = {std::string(dir) + "/out0", std::string(dir) + "/out1"};
    const std::string err = std::string(dir) + "/err";
    std::signal(SIGPIPE, SIG_IGN); // a program that ended early fails the test, not the test program
    int pipes[2][2];
    Started runs[2];
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(pipe(pipes[k]), 0);
        runs[k] = Start(pipes[k][0], out[k], k == 0, err);
        ASSERT_GT(runs[k].pid, 0);
        close(pipes[k][0]);
    }
    const auto send = [&](const std::string& text) {
        for (auto& p : pipes)
            ASSERT_EQ(write(p[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    send("start_lon,start_lat,end_lon,end_lat\n");
    std::string shown;
    for (int i = 0; i < 15; ++i) { // 1.5 seconds, 2,000 lines every 100 ms
        std::string rows;
        for (int k = 0; k < 2000; ++k)
            rows += Row(11 + k * 1e-4, 48 + i * 0.01, 11 + k * 1e-4, 48.1 + i * 0.01);
        send(rows);
        shown += Watch(runs[0].terminal, Clock::now() + std::chrono::milliseconds(100));
    }
    const Clock::time_point pressed = Clock::now();
    for (const Started& run : runs)
        kill(run.pid, SIGINT);
    shown += Watch(runs[0].terminal, Clock::now() + std::chrono::milliseconds(200));
    for (int k = 0; k < 2; ++k) {
        const Ended ended = WaitFor(runs[k].pid, pressed);
        close(pipes[k][1]);
        EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGINT) << ended.status;
        EXPECT_LT(ended.seconds, 0.5);
        EXPECT_EQ(ReadText(out[k]), "");
        unlink(out[k].c_str());
    }
    close(runs[0].terminal);
    EXPECT_NE(shown.find("\rtylo-plan: "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" lines read\033[K"), std::string::npos) << shown;
    // Nothing after the line but its erasure.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << shown;
    EXPECT_EQ(ReadText(err), "");
    unlink(err.c_str());
    rmdir(dir);
}

// A plan that takes a while to search: Ctrl-C ends it at once with nothing
// written.
TEST(PlanInterrupt, CtrlCWhileAtWorkEndsAtOnceWithNothingWritten)
{
    char dir[] = "/tmp/tylo-plan-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out", err = std::string(dir) + "/err";
    // Lines at random places and headings: a search of more than a second.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::string csv = "start_lon,start_lat,end_lon,end_lat\n";
    for (int i = 0; i < 10000; ++i) {
        const double lon = 360 * unit(random) - 180, lat = std::asin(1.9 * unit(random) - 0.95) * 180 / M_PI;
        const double heading = 2 * M_PI * unit(random);
        csv += Row(lon, lat, lon + 0.02 * std::sin(heading) / std::cos(lat * M_PI / 180), lat + 0.02 * std::cos(heading));
    }
    WriteText(in, csv);
    const int input = open(in.c_str(), O_RDONLY);
    const Started run = Start(input, out, false, err);
    ASSERT_GT(run.pid, 0);
    close(input);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point pressed = Clock::now();
    kill(run.pid, SIGINT);
    const Ended ended = WaitFor(run.pid, pressed);
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGINT) << ended.status;
    EXPECT_LT(ended.seconds, 0.5);
    EXPECT_EQ(ReadText(out), "");
    EXPECT_EQ(ReadText(err), "");
    for (const std::string& f : {in, out, err})
        unlink(f.c_str());
    rmdir(dir);
}
