#include "flow/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "presentation/timing/tick_wait.h"

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Set on whichever thread the signal lands on, read by the main thread.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "must be safe in a signal handler");
bool ignored_at_start[NSIG] = {};

// Only notes the signal and wakes the waiting loop: the main thread acts on
// it there.  A second signal finds the default action back and ends the
// process at once.
extern "C" void on_stop_signal(int number)
{
    received = number;
    signal_tick();
}

}  // namespace

void note_ignored_stop_signals()
{
    for (int number : STOP_SIGNALS) {
        struct sigaction now {};
        sigaction(number, nullptr, &now);
        ignored_at_start[number] = now.sa_handler == SIG_IGN;
    }
}

void catch_stop_signals()
{
    for (int number : STOP_SIGNALS) {
        struct sigaction action {};
        action.sa_handler = ignored_at_start[number] ? SIG_IGN : on_stop_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(number, &action, nullptr);
    }
}

void stop_if_signalled()
{
    if (const int number = received.load())
        throw Stop_signal{number};
}

int stop_signal_received() { return received.load(); }

void end_by_signal(int number)
{
    std::fflush(nullptr);
    signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    _Exit(128 + number);  // not reached
}
