#include "transport/activity.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "transport/channel.h"
#include "transport/conn.h"

namespace {
// Channels of several drivers cannot be waited on at once: the drivers
// take turns, each for this long at most: a datagram for one may wait a
// turn of the other, and shorter turns would wake the copy more often.
constexpr int32_t TURN_MS = 10;
// A driver that cannot wait is looked at again this soon.
constexpr int32_t UNWAITABLE_MS = 1;
// A datagram already waiting when a rest begins is one the caller left
// there: on a conn it does not poll in this wait, or more than one poll
// takes in.  It does not end the rest (the caller would only come back at
// once, and spin), but the rest is this short, so what was left is taken
// soon.
constexpr int32_t LEFT_WAITING_MS = 10;

struct Group {
    Driver* driver;
    std::vector<Channel*> channels;
};

struct Open_channels {
    std::vector<Group> quiet;  // by driver, those with nothing waiting
    bool left_waiting = false;
};

void sort_channel(Channel* channel, void* context)
{
    auto& open = *static_cast<Open_channels*>(context);
    if (channel_query(channel) != 0) {
        open.left_waiting = true;
        return;
    }
    auto& groups = open.quiet;
    const auto same = std::find_if(groups.begin(), groups.end(),
                                   [&](const Group& g) { return g.driver == channel->driver; });
    if (same != groups.end())
        same->channels.push_back(channel);
    else
        groups.push_back({channel->driver, {channel}});
}

// A sleep that a signal handler cuts short, as the drivers' waits are.
void sleep_ms(int32_t ms) { poll(nullptr, 0, ms); }

int rest_on(const Group& group, int32_t ms)
{
    if (group.driver->wait_datagrams == nullptr) {
        sleep_ms(std::min(ms, UNWAITABLE_MS));
        return 0;
    }
    return group.driver->wait_datagrams(group.channels.data(),
                                        static_cast<int32_t>(group.channels.size()), ms);
}

// Timed by the steady clock, not the transport's: a clock moved by hand
// would never let the turns end.
int take_turns(const std::vector<Group>& groups, int32_t limit_ms)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(limit_ms);
    for (;;) {
        for (const Group& group : groups) {
            const auto left = end - steady_clock::now();
            if (left <= steady_clock::duration::zero())
                return 0;
            // Rounded up: the last part of a millisecond is a rest too.
            const auto turn = std::min<long long>(ceil<milliseconds>(left).count(), TURN_MS);
            if (rest_on(group, static_cast<int32_t>(turn)) != 0)
                return 1;
        }
    }
}
}  // namespace

int transport_wait_activity(int32_t limit_ms)
{
    int32_t limit = std::min(limit_ms, conns_ms_to_next_due());
    if (limit <= 0)
        return 0;
    Open_channels open;
    channels_for_each(sort_channel, &open);
    if (open.left_waiting)
        limit = std::min(limit, LEFT_WAITING_MS);
    const std::vector<Group>& groups = open.quiet;
    int arrived = 0;
    if (groups.empty())
        sleep_ms(limit);
    else if (groups.size() == 1)
        arrived = rest_on(groups.front(), limit);
    else
        arrived = take_turns(groups, limit);
    return arrived != 0 || open.left_waiting ? 1 : 0;
}
