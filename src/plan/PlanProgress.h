#pragma once
// Long work in tylo-plan: Ctrl-C honoured at once, and progress shown on a
// terminal.

#include <chrono>
#include <string>

// Raised where Ctrl-C has been pressed: the work stops, whatever was being
// written is dropped (an output file is never put in place), and the
// program ends by the interrupt, exit status 130 (plan/PlanProgram.cpp).
struct Interrupted
{
};

// From now on Ctrl-C (SIGINT) is noted rather than ending the program at
// once, so that CheckInterrupt can stop the work cleanly; blocked reads and
// writes return. Not when the program was started with SIGINT ignored (a
// job run in the background by a script), which stays so.
void NoteInterrupts();

// Raises Interrupted when Ctrl-C has been pressed since NoteInterrupts.
void CheckInterrupt();

// Whether Ctrl-C has been pressed since NoteInterrupts, for work that
// cannot raise (a check asked from inside a library).
bool InterruptPressed();

// While one lives, Ctrl-C ends the program within a second even where the
// work never gets to check for it (a driver deep in a file, waiting on a
// FIFO a file names): for work that makes nothing that must be taken away,
// such as reading. Work that checks in time ends as it would anyway.
class EndOnInterrupt
{
public:
    EndOnInterrupt();
    ~EndOnInterrupt();
    EndOnInterrupt(const EndOnInterrupt&) = delete;
    EndOnInterrupt& operator=(const EndOnInterrupt&) = delete;
};

// Ends the program as Ctrl-C ends it: no buffered output written, exit
// status 130 as the shell reports it. A shell loop that ran tylo-plan
// stops too.
[[noreturn]] void EndByInterrupt();

// One line of progress on standard error, rewritten in place, when standard
// error is a terminal and the work has lasted a second: "tylo-plan: 12000
// lines read, 40% searched". Elsewhere (a file, a pipe, a log) nothing.
class Progress
{
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Lines read so far.
    void LinesRead(long lines);
    // Share of the search done, 0 to 1.
    void Searched(double share);
    // Takes the line away, before anything else is written to standard
    // error or the output begins.
    void Clear();

private:
    void Show(bool searching);

    bool m_terminal;
    std::chrono::steady_clock::time_point m_start, m_next;
    long m_lines = 0;
    double m_share = 0;
    bool m_shown = false;
};
