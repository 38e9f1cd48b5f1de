#include "flow/timer_slack.h"

#include <sys/prctl.h>

namespace {
// Window events, and with them the keys, are then taken within about 10 ms.
constexpr unsigned long LIBRARY_EVENT_SLACK_NS = 5'000'000;
}  // namespace

Relaxed_timer_slack::Relaxed_timer_slack() : saved(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0))
{
    prctl(PR_SET_TIMERSLACK, LIBRARY_EVENT_SLACK_NS, 0, 0, 0);
}

Relaxed_timer_slack::~Relaxed_timer_slack()
{
    if (saved > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(saved), 0, 0, 0);
}
