#include "presentation/timing/tick_wait.h"

#include <semaphore.h>
#include <time.h>

#include <cerrno>

namespace {
// A counting semaphore: a tick that comes between a loop's last look and
// its wait is not lost.  Never destroyed: the timer thread may outlive main.
struct Tick_semaphore {
    sem_t sem;
    Tick_semaphore() { sem_init(&sem, 0, 0); }
};
Tick_semaphore ticks;

timespec deadline_after(std::chrono::milliseconds limit)
{
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    const long long ns = until.tv_nsec + static_cast<long long>(limit.count() % 1000) * 1000000;
    until.tv_sec += static_cast<time_t>(limit.count() / 1000 + ns / 1000000000);
    until.tv_nsec = static_cast<long>(ns % 1000000000);
    return until;
}

// One wake-up answers every signal so far: the waiter catches up with all
// the ticks at once.
void drain()
{
    while (sem_trywait(&ticks.sem) == 0) {}
}

// Two ticks are 110 ms: a timer that has stopped costs a look five times a
// second rather than a hang.
constexpr std::chrono::milliseconds TIMER_GONE_LIMIT{200};
}  // namespace

void (*wait_for_tick)() = no_tick_wait;

void signal_tick()
{
    const int saved_errno = errno;  // a signal handler must leave it as it was
    sem_post(&ticks.sem);
    errno = saved_errno;
}

bool wait_for_tick_signal(std::chrono::milliseconds limit)
{
    const timespec until = deadline_after(limit);
    // A signal cuts the wait short: the caller looks at once at what it says.
    if (sem_clockwait(&ticks.sem, CLOCK_MONOTONIC, &until) != 0)
        return false;
    drain();
    return true;
}

void block_until_next_tick() { wait_for_tick_signal(TIMER_GONE_LIMIT); }

void no_tick_wait() {}
