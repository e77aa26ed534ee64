#pragma once
// How a tylo-plan command fails: the exit codes and the errors that carry
// the one line it ends with (RunProgram, plan/Commands.h).

#include <string>

// Exit codes: 0 done, 1 a data file (model, solutions) cannot be read or an
// output cannot be written, 2 bad arguments or a bad CSV row, 3 no solution.
constexpr int kExitDataError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoSolution = 3;

// Raised for anything the user must fix on the command line or in the CSV.
struct UsageError
{
    std::string message;
};

// Raised when a data file cannot be read or an output file not written.
struct DataError
{
    std::string message;
};

// Fails with a UsageError of the message.
[[noreturn]] inline void Fail(const std::string& message)
{
    throw UsageError{message};
}
