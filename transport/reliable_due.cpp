// When a conn of the reliable layer next has to send by the clock: what a
// program resting between polls must wake for, so resends go out on time.
#include <algorithm>
#include <climits>

#include "transport/clock_and_locks.h"
#include "transport/conn.h"
#include "transport/reliable_internal.h"

namespace {
// The pump resends once more than `rate` has passed (see overdue).
int32_t until_overdue(int32_t now, int32_t since, int32_t rate)
{
    const uint32_t passed = static_cast<uint32_t>(now) - static_cast<uint32_t>(since);
    if (passed > static_cast<uint32_t>(rate))
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(rate) - passed + 1);
}
}  // namespace

int32_t wrapper_ms_to_due(const Conn* conn)
{
    const auto* data = static_cast<const Wrapper_data*>(conn->data);
    if (data == nullptr)
        return INT32_MAX;
    const int32_t now = transport_clock();
    const int32_t rate = resend_interval(conn->driver);
    int32_t soonest = INT32_MAX;
    if (conn->state == CONN_CONNECTING)
        soonest = until_overdue(now, data->last_request_time, rate);
    const uint32_t mask = static_cast<uint32_t>(data->outqueue_size) - 1;
    for (uint32_t s = data->oldest_unacked; s != data->next_sequence; ++s) {
        const Outgoing_entry& entry = data->outgoing[s & mask];
        if (entry.packet == nullptr || entry.acknowledged)
            continue;
        if (!entry.sent)
            return 0;
        soonest = std::min(soonest, until_overdue(now, entry.last_send_time, rate));
    }
    return soonest;
}
