// tylo-plan field --csv streams its rows: a crew's batch may be any length,
// or fed by another program as it goes. Whether output comes before the
// input ends is seen on a pipe held open; whether memory stays flat, in the
// operating system's figure for the process's largest resident size. Neither
// is a matter of time.
#include "PlanRun.h"
#include "core/common/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace plantest;

namespace {

// tylo-plan field --csv with standard input and output on pipes.
struct Batch
{
    pid_t pid = -1;
    int input = -1;  // the child's standard input, for writing
    int output = -1; // its standard output, for reading
};

Batch StartBatch()
{
    int in[2], out[2];
    Batch b;
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return b;
    b.pid = fork();
    if (b.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(open("/dev/null", O_WRONLY), 2);
        const std::string exe = std::string(TYLO_BIN_DIR) + "/tylo-plan";
        execl(exe.c_str(), exe.c_str(), "field", "--csv", "--model", kModel.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    b.input = in[1];
    b.output = out[0];
    return b;
}

// Rows of sites all over the world in 2026.5, each line a different site.
std::string Rows(int first, int count)
{
    std::string rows;
    for (long long i = first; i < first + count; ++i)
        rows += FormatC("2026.5,%.3f,%.3f\n", -60 + static_cast<double>(i * 7919 % 120000) / 1000.0,
                        -180 + static_cast<double>(i * 104729 % 360000) / 1000.0);
    return rows;
}

bool WriteAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(PlanBatch, OutputBeginsBeforeTheInputEnds)
{
    std::signal(SIGPIPE, SIG_IGN);
    Batch batch = StartBatch();
    ASSERT_GT(batch.pid, 0);

    // All output, read as it comes; the lines seen so far.
    std::mutex mutex;
    std::condition_variable arrived;
    std::string out;
    std::thread reader([&] {
        char buffer[1 << 16];
        for (ssize_t n; (n = read(batch.output, buffer, sizeof buffer)) > 0;) {
            const std::lock_guard<std::mutex> lock(mutex);
            out.append(buffer, static_cast<std::size_t>(n));
            arrived.notify_all();
        }
    });

    // Several of the program's 64 KB pieces of rows, and the input kept
    // open: the header and rows come out. (The wait only keeps a program that
    // holds its output back from hanging the test.)
    const int rows = 20000;
    EXPECT_TRUE(WriteAll(batch.input, "year,latitude,longitude\n" + Rows(0, rows)));
    bool streamed = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        streamed = arrived.wait_for(lock, std::chrono::seconds(60), [&] { return CountLines(out) >= 2; });
    }

    // Then the input ends and every row comes out.
    close(batch.input);
    reader.join();
    close(batch.output);
    int status = 0;
    waitpid(batch.pid, &status, 0);
    EXPECT_TRUE(streamed) << "no output while the input was open";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(CountLines(out), static_cast<std::size_t>(rows) + 1);
    EXPECT_EQ(out.rfind("year,latitude,longitude,declination,", 0), 0u) << out.substr(0, 200);
}

TEST(PlanBatch, MemoryStaysFlatForAMillionRows)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory back, so the resident size says nothing here";
#endif
    char dir[] = "/tmp/tylo-batch-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/sites.csv";
    // The largest resident size, in kB, of a batch of `rows` rows.
    const auto peak = [&](int rows) {
        {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fputs("year,latitude,longitude\n", f);
            for (int first = 0; first < rows; first += 10000) {
                const std::string chunk = Rows(first, std::min(10000, rows - first));
                std::fwrite(chunk.data(), 1, chunk.size(), f);
            }
            std::fclose(f);
        }
        const pid_t pid = fork();
        if (pid == 0) {
            const int in = open(path.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY),
                      err = open("/dev/null", O_WRONLY);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            const std::string exe = std::string(TYLO_BIN_DIR) + "/tylo-plan";
            execl(exe.c_str(), exe.c_str(), "field", "--csv", "--model", kModel.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rows << " rows: " << status;
        return usage.ru_maxrss;
    };
    const long small = peak(10000);
    const long large = peak(1000000); // 25 MB of input, 130 MB of output
    unlink(path.c_str());
    rmdir(dir);
    std::printf("[ measured ] largest resident size: %ld kB for 10,000 rows, %ld kB for 1,000,000\n", small, large);
    EXPECT_LT(large - small, 8 * 1024) << "kB more for a million rows than for ten thousand";
}
