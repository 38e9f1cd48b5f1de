/*
 * Wraps a registered driver in a second Driver table that spoils datagrams on their way out.
 * lossy_send() decides by chance whether to drop, double or reorder a datagram, then passes it on
 * or parks it in `held`. release() forwards what has come due; with no thread or timer behind it,
 * it runs whenever the transport sends, receives, queries or waits. Receiving itself is left to
 * the inner driver unchanged.
 */
#include "transport/support/lossy_driver.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "transport/transport.h"

namespace {
struct Held {
    Channel* channel;
    std::string target;  // where it was sent, whatever the channel targets later
    std::vector<uint8_t> bytes;
    uint32_t due;
    bool reordered;
    uint64_t sequence;  // in the order the transport sent them
};

Driver lossy_table;
const Driver* inner_driver = nullptr;
Network_conditions conditions;
std::mt19937 chance;
std::list<Held> held;
uint64_t next_sequence = 0;
// Per channel, the latest datagram (by sequence) that has gone on.
std::map<const Channel*, uint64_t> latest_gone;
uint32_t losing_until = 0;
bool losing = false;

// A percentage of 0 returns before drawing a number, so a condition that is off uses up none of
// the seeded sequence.
bool happens(int percent) { return percent > 0 && static_cast<int>(chance() % 100) < percent; }

uint32_t now() { return static_cast<uint32_t>(transport_clock()); }

// Sends to the given target, then points the channel back where it was.
void send_to(Channel* channel, const std::string& target, const std::vector<uint8_t>& bytes)
{
    // This must be a copy, since the strcpy below overwrites the channel's own text.
    const std::string current = channel->target_address;
    const bool moved = current != target;
    if (moved) {
        std::strcpy(channel->target_address, target.c_str());
        inner_driver->update_target(channel);
    }
    inner_driver->send_datagram(channel, bytes.data(), static_cast<int32_t>(bytes.size()));
    if (moved) {
        std::strcpy(channel->target_address, current.c_str());
        inner_driver->update_target(channel);
    }
}

void pass_on(const Held& h)
{
    send_to(h.channel, h.target, h.bytes);
    // A new channel starts at 0, below the first sequence, which is 1. The comparison keeps the
    // mark from falling when an older, reordered datagram goes out late.
    uint64_t& latest = latest_gone[h.channel];
    if (h.sequence > latest)
        latest = h.sequence;
}

// The signed difference stays right when the clock wraps: with due at 5 and now at 0xFFFFFFFE it
// is -7, so not yet due.
bool is_due(const Held& h) { return static_cast<int32_t>(now() - h.due) >= 0; }

// Releases what is due: first the datagrams that keep their order, then
// each reordered one whose channel has sent a later datagram meanwhile.
void release()
{
    for (auto it = held.begin(); it != held.end();) {
        if (!it->reordered && is_due(*it)) {
            pass_on(*it);
            it = held.erase(it);
        } else {
            ++it;
        }
    }
    // This pass comes second so that a datagram forwarded above can free a reordered one in the
    // same call: with 4 held and 5 just gone, 5 > 4 lets 4 go. Without later traffic on its
    // channel a reordered datagram stays held, however long it has been due.
    for (auto it = held.begin(); it != held.end();) {
        const auto latest = latest_gone.find(it->channel);
        if (it->reordered && is_due(*it) && latest != latest_gone.end() &&
            latest->second > it->sequence) {
            pass_on(*it);
            it = held.erase(it);
        } else {
            ++it;
        }
    }
}

void hold(Channel* channel, const void* bytes, int32_t length, bool reordered, uint64_t sequence)
{
    const auto* begin = static_cast<const uint8_t*>(bytes);
    held.push_back({channel, channel->target_address, std::vector<uint8_t>(begin, begin + length),
                    now() + conditions.delay_ms, reordered, sequence});
}

bool lost_on_purpose()
{
    // The flag is cleared for good once the time is over, so a wrapping clock cannot bring the
    // same period back.
    losing = losing && static_cast<int32_t>(now() - losing_until) < 0;
    return losing;
}

int lossy_send(Channel* channel, const void* bytes, int32_t length)
{
    release();
    // Answers success, as a real network would: the sender does not learn of the loss.
    if (lost_on_purpose())
        return 0;
    // Lengths outside 0 to 16384 go straight to the inner driver, so the caller gets its answer. A
    // negative one would also give the copies below an invalid range.
    if (length < 0 || length > 16384)
        return inner_driver->send_datagram(channel, bytes, length);
    const int copies = happens(conditions.loss_percent)        ? 0
                       : happens(conditions.duplicate_percent) ? 2
                                                               : 1;
    for (int i = 0; i < copies; ++i) {
        // Each copy gets its own sequence and its own chance of reordering. If copy 7 is held
        // without delay and copy 8 goes at once, the closing release() sends 7 after 8.
        const uint64_t sequence = ++next_sequence;
        const bool reordered = happens(conditions.reorder_percent);
        if (reordered || conditions.delay_ms > 0) {
            hold(channel, bytes, length, reordered, sequence);
        } else {
            const auto* begin = static_cast<const uint8_t*>(bytes);
            pass_on({channel, channel->target_address, std::vector<uint8_t>(begin, begin + length),
                     0, false, sequence});
        }
    }
    release();
    return 0;
}

int lossy_receive(Channel* channel, void* buffer, int32_t capacity, char* sender)
{
    release();
    return inner_driver->receive_datagram(channel, buffer, capacity, sender);
}

int lossy_query(Channel* channel)
{
    release();
    return inner_driver->query_datagram(channel);
}

// Held datagrams go on only when the driver is called: a rest ends when the
// first of them falls due, so a delay stays as long as it was asked.
int lossy_wait(Channel* const* channels, int32_t count, int32_t limit_ms)
{
    release();
    int32_t limit = limit_ms;
    // Reordered datagrams wait for a later send and not for the time alone, so they do not shorten
    // the rest. With a limit of 50 and one delayed datagram due in 20, the wait is 20.
    for (const Held& h : held)
        if (!h.reordered)
            limit = std::min(limit, std::max<int32_t>(0, static_cast<int32_t>(h.due - now())));
    const int waiting =
        inner_driver->wait_datagrams ? inner_driver->wait_datagrams(channels, count, limit) : 0;
    // The wait may have lasted until a delayed datagram fell due, so that one goes on now.
    release();
    return waiting;
}

int lossy_destroy(Channel* channel)
{
    // Held entries keep a bare channel pointer and must go before the channel does. Erasing the
    // mark as well keeps a new channel at the same address from inheriting it.
    held.remove_if([channel](const Held& h) { return h.channel == channel; });
    latest_gone.erase(channel);
    return inner_driver->destroy_channel(channel);
}

int lossy_init_channel(Channel* channel, const char* address)
{
    return inner_driver->init_channel(channel, address);
}

int lossy_update_target(Channel* channel) { return inner_driver->update_target(channel); }

int always_there() { return 2; }

int nothing_to_do() { return 0; }
}  // namespace

namespace lossy_driver {
int32_t install(int32_t inner, const Network_conditions& wanted, uint32_t seed, int32_t number)
{
    inner_driver = driver_find(inner);
    if (inner_driver == nullptr)
        return 0;
    conditions = wanted;
    // Seed, queue and counters all start afresh, so the same seed and the same calls give the same
    // losses.
    chance.seed(seed);
    held.clear();
    latest_gone.clear();
    next_sequence = 0;
    losing = false;
    lossy_table = Driver{};
    lossy_table.name = "Lossy test network";
    lossy_table.description = "Test driver";
    lossy_table.driver_class = inner_driver->driver_class;
    lossy_table.detect = always_there;
    lossy_table.init = nothing_to_do;
    lossy_table.exit = nothing_to_do;
    lossy_table.init_channel = lossy_init_channel;
    lossy_table.destroy_channel = lossy_destroy;
    lossy_table.update_target = lossy_update_target;
    lossy_table.send_datagram = lossy_send;
    lossy_table.receive_datagram = lossy_receive;
    lossy_table.query_datagram = lossy_query;
    lossy_table.wait_datagrams = lossy_wait;
    return driver_register(number, &lossy_table);
}

int held_count() { return static_cast<int>(held.size()); }

void lose_sends_for(uint32_t ms)
{
    losing = true;
    losing_until = now() + ms;
}
}  // namespace lossy_driver
