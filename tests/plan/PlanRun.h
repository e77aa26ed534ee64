#pragma once
// tylo-plan run as a crew runs it: a separate process, arguments, standard
// input and output, exit code.

#include "TestFiles.h"
#include "core/common/NumberText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace plantest {

const std::string kData = TYLO_TEST_DATA;
const std::string kModel = kData + "/wmm/WMM.COF";

struct PlanRun
{
    int exitCode = -1;
    std::string out, err;
};

// Where standard input comes from and standard output goes when not from and
// to the test: a path (a folder, /dev/full), or closed.
struct PlanStreams
{
    std::string inputPath;  // instead of the input text
    std::string outputPath; // instead of the captured output
    bool closeOutput = false;
    long fileSizeLimit = 0; // bytes a file may grow to (RLIMIT_FSIZE); 0: none
};

inline PlanRun RunPlan(const std::vector<std::string>& args, const std::string& input = {},
                       const PlanStreams& streams = {})
{
    char dir[] = "/tmp/tylo-plan-test-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    const std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out",
                      err = std::string(dir) + "/err";
    WriteText(in, input);
    const std::string inPath = streams.inputPath.empty() ? in : streams.inputPath;
    const std::string outPath = streams.outputPath.empty() ? out : streams.outputPath;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fi = open(inPath.c_str(), O_RDONLY), fo = open(outPath.c_str(), O_WRONLY | O_CREAT, 0600),
                  fe = open(err.c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        if (streams.closeOutput)
            close(1);
        if (streams.fileSizeLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(streams.fileSizeLimit),
                               static_cast<rlim_t>(streams.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string exe = std::string(TYLO_BIN_DIR) + "/tylo-plan";
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    PlanRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    for (const std::string& f : {in, out, err})
        unlink(f.c_str());
    rmdir(dir);
    return run;
}

// The output as JSON, keys in their order; a parse failure fails the test.
inline nlohmann::ordered_json ParseJson(const PlanRun& run)
{
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(run.out);
    } catch (const nlohmann::json::exception& e) {
        ADD_FAILURE() << "not JSON: " << e.what() << "\n" << run.out;
    }
    return json;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

// Fields of a CSV line that holds no quotes.
inline std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ',');)
        fields.push_back(f);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

inline std::string Joined(const std::vector<std::string>& args)
{
    std::string all;
    for (const std::string& a : args)
        all += a + " ";
    return all;
}

// A number of tylo-plan's output, read as the program writes it (C locale);
// NaN, and a failed expectation, for anything else.
inline double Number(const std::string& text)
{
    double value = NAN;
    EXPECT_TRUE(ScanDouble(text, value)) << text;
    return value;
}

} // namespace plantest
