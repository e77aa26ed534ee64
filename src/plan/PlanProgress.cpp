#include "plan/PlanProgress.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
// An EndOnInterrupt lives, and the progress line is on the terminal.
volatile std::sig_atomic_t g_endSoon = 0;
volatile std::sig_atomic_t g_lineShown = 0;

constexpr unsigned kGraceSeconds = 1;

extern "C" void OnInterrupt(int)
{
    g_interrupted = 1;
    if (g_endSoon)
        alarm(kGraceSeconds);
}

// Only what is safe in a signal handler: the line taken away, the program
// ended as Ctrl-C ends it.
extern "C" void OnGraceOver(int)
{
    if (!g_endSoon)
        return;
    if (g_lineShown) {
        const char erase[] = "\r\033[K";
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, erase, sizeof erase - 1);
    }
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
    _exit(128 + SIGINT);
}

// Progress waits this long before it shows, so that quick work shows none,
// and is rewritten no more often than every kRefresh.
constexpr std::chrono::milliseconds kDelay{1000};
constexpr std::chrono::milliseconds kRefresh{200};

} // namespace

void NoteInterrupts()
{
    struct sigaction old = {};
    if (sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a read or write waiting on a terminal or a pipe returns
    sigaction(SIGINT, &action, nullptr);
}

void CheckInterrupt()
{
    if (g_interrupted)
        throw Interrupted{};
}

bool InterruptPressed()
{
    return g_interrupted != 0;
}

EndOnInterrupt::EndOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = OnGraceOver;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    g_endSoon = 1;
    if (g_interrupted) // pressed before: the grace runs from now
        alarm(kGraceSeconds);
}

EndOnInterrupt::~EndOnInterrupt()
{
    g_endSoon = 0;
    alarm(0);
}

void EndByInterrupt()
{
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    _exit(128 + SIGINT); // only where the signal is held back
}

Progress::Progress()
    : m_terminal(isatty(STDERR_FILENO) == 1), m_start(std::chrono::steady_clock::now()), m_next(m_start + kDelay)
{
}

Progress::~Progress()
{
    Clear();
}

void Progress::LinesRead(long lines)
{
    m_lines = lines;
    Show(false);
}

void Progress::Searched(double share)
{
    m_share = share;
    Show(true);
}

void Progress::Show(bool searching)
{
    if (!m_terminal)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_next)
        return;
    m_next = now + kRefresh;
    // Back to the line's start, the text, the rest of the line erased.
    if (searching)
        std::fprintf(stderr, "\rtylo-plan: %ld line%s read, %d%% searched\033[K", m_lines, m_lines == 1 ? "" : "s",
                     static_cast<int>(m_share * 100));
    else
        std::fprintf(stderr, "\rtylo-plan: %ld line%s read\033[K", m_lines, m_lines == 1 ? "" : "s");
    m_shown = true;
    g_lineShown = 1;
}

void Progress::Clear()
{
    if (m_shown)
        std::fputs("\r\033[K", stderr);
    m_shown = false;
    g_lineShown = 0;
}
