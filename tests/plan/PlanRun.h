#pragma once
// Runs tylo-plan as a crew runs it: a separate process with arguments,
// standard input, output and error, and its exit code.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct PlanRun
{
    int exitCode = -1;
    std::string out, err;
};

inline PlanRun RunPlan(const std::vector<std::string>& args, const std::string& input = {})
{
    char dir[] = "/tmp/tylo-plan-test-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    const std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out",
                      err = std::string(dir) + "/err";
    std::ofstream(in, std::ios::binary) << input;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fi = open(in.c_str(), O_RDONLY), fo = open(out.c_str(), O_WRONLY | O_CREAT, 0600),
                  fe = open(err.c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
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
