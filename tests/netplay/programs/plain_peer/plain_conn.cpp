/*
 * Turns a channel of datagrams into an ordered, acknowledged message stream. send, query and
 * receive each run pump, which resends what is overdue and then sorts arrivals by their first four
 * bytes: 0 marks an acknowledgement, any other value is a data sequence number. Nothing runs in
 * the background, so a conn makes progress only while its owner keeps calling. The listener
 * answers a connect request with the local address of a fresh channel, and the client retargets
 * its own channel from that reply before messages flow.
 */
#include "plain_conn.h"

#include <chrono>
#include <cstring>
#include <ctime>

#include "transport/address.h"
#include "transport/channel.h"

namespace {

// Slots in each ring; a sequence number modulo 16 picks the slot, so 1 and 17 share one and must
// not be in use together.
constexpr int QUEUE_SIZE = 16;
constexpr uint32_t RESEND_MS = 500;
constexpr int PUMP_DATAGRAMS = 10;
constexpr int BUFFER_SIZE = 16384;
constexpr int REQUEST_SIZE = 12;
constexpr int REPLY_SIZE = 136;

int32_t connect_counter = 0;

uint32_t get_le(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put_le(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_be(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool overdue(int32_t now, int32_t since)
{
    // Unsigned subtraction keeps this defined when the clock wraps: a now below since gives a huge
    // difference and counts as overdue, costing only an early resend. A difference of exactly 500
    // is not yet overdue.
    return static_cast<uint32_t>(now) - static_cast<uint32_t>(since) > RESEND_MS;
}

}  // namespace

// Far above the resend period, so a packet never sent (time 0) is overdue.
int32_t plain_clock()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The mask and offset keep the value within 0x40000000 to 0x7fffffff, so it stays positive in
    // an int32_t; it wraps about every 12 days.
    return static_cast<int32_t>((ms & 0x3fffffff) + 0x40000000);
}

std::unique_ptr<Plain_conn> Plain_conn::on_free_endpoint(int32_t driver)
{
    Channel* channel = channel_open(driver, nullptr);
    return channel ? std::make_unique<Plain_conn>(channel) : nullptr;
}

Plain_conn::Plain_conn(Channel* own) : channel(own), outgoing(QUEUE_SIZE), incoming(QUEUE_SIZE) {}

Plain_conn::~Plain_conn() { channel_close(channel); }

bool Plain_conn::connect(const std::string& target)
{
    // The counter in the high half separates connects made within the same second. Resends reuse
    // these bytes, which lets the listener tell a repeat from a new request.
    const uint32_t id = (static_cast<uint32_t>(connect_counter) << 16) +
                        static_cast<uint32_t>(std::time(nullptr) % 65536);
    ++connect_counter;
    std::memcpy(request, "connect", 8);
    for (int i = 0; i < 4; ++i)
        request[8 + i] = static_cast<uint8_t>(id >> (24 - 8 * i));
    if (channel_set_target(channel, target.c_str()) != 0)
        return false;
    if (channel_send(channel, request, REQUEST_SIZE) < 0)
        return false;
    last_request_time = plain_clock();
    return true;
}

bool Plain_conn::poll_connect()
{
    uint8_t reply[REPLY_SIZE];
    const int got = channel_receive(channel, reply, REPLY_SIZE, nullptr);
    if (got == REPLY_SIZE && std::memcmp(reply, "\0\0\0\0\0\0\0\0", 8) == 0) {
        // One byte more than the address field, so the text is terminated even if the reply fills
        // all 128 bytes.
        char text[REPLY_SIZE - 8 + 1] = {};
        std::memcpy(text, reply + 8, REPLY_SIZE - 8);
        char target[128];
        if (address_with_port(channel->target_address, text, target) != 0)
            return false;
        channel_set_target(channel, target);
        return true;
    }
    const int32_t now = plain_clock();
    if (overdue(now, last_request_time)) {
        channel_send(channel, request, REQUEST_SIZE);
        last_request_time = now;
    }
    return false;
}

bool Plain_conn::send(const std::vector<uint8_t>& message)
{
    // At most 15 messages are outstanding: with oldest_unacked 1, sequence 15 is accepted and 16
    // refused. Empty messages are refused because take_data drops a bare header without
    // acknowledging it. Pumping even on refusal lets acknowledgements reopen the window.
    if (message.empty() || next_sequence >= oldest_unacked + QUEUE_SIZE - 1) {
        pump();
        return false;
    }
    Outgoing& entry = outgoing[next_sequence % QUEUE_SIZE];
    entry.packet.assign(4, 0);
    put_le(entry.packet.data(), next_sequence);
    entry.packet.insert(entry.packet.end(), message.begin(), message.end());
    entry.acknowledged = false;
    entry.last_send_time = 0;
    ++next_sequence;
    pump();
    return true;
}

int Plain_conn::query()
{
    pump();
    const auto& entry = incoming[next_deliver % QUEUE_SIZE];
    return entry ? static_cast<int>(entry->size()) : 0;
}

std::optional<std::vector<uint8_t>> Plain_conn::receive()
{
    pump();
    auto& entry = incoming[next_deliver % QUEUE_SIZE];
    if (!entry)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> message = std::move(entry);
    // Moving out of an optional leaves it engaged, so without the reset the slot would still look
    // full.
    entry.reset();
    ++next_deliver;
    return message;
}

void Plain_conn::pump()
{
    resend_overdue(plain_clock());
    // One buffer serves all conns, so they must be pumped from a single thread.
    static uint8_t datagram[BUFFER_SIZE];
    for (int i = 0; i < PUMP_DATAGRAMS; ++i) {
        const int length = channel_receive(channel, datagram, BUFFER_SIZE, nullptr);
        if (length <= 0)
            break;
        if (length < 4)
            continue;
        if (get_le(datagram) == 0)
            take_ack(datagram, length);
        else
            take_data(datagram, length);
    }
}

void Plain_conn::resend_overdue(int32_t now)
{
    for (Outgoing& entry : outgoing) {
        if (entry.packet.empty() || entry.acknowledged || !overdue(now, entry.last_send_time))
            continue;
        channel_send(channel, entry.packet.data(), static_cast<int32_t>(entry.packet.size()));
        entry.last_send_time = now;
    }
}

void Plain_conn::take_ack(const uint8_t* datagram, int length)
{
    if (length != 8)
        return;
    const uint32_t a = get_le(datagram + 4);
    if (a < oldest_unacked)
        return;
    outgoing[a % QUEUE_SIZE].acknowledged = true;
    if (a != oldest_unacked)
        return;
    // Acknowledgements may come out of order. With 3 the oldest, those for 4 and 5 only set flags;
    // the one for 3 then frees all three and moves oldest_unacked to 6. A freed slot keeps its
    // flag, so the empty packet is what stops the slide at unused slots.
    for (int step = 0; step < QUEUE_SIZE; ++step) {
        Outgoing& entry = outgoing[oldest_unacked % QUEUE_SIZE];
        if (!entry.acknowledged || entry.packet.empty())
            break;
        entry.packet.clear();
        ++oldest_unacked;
    }
}

void Plain_conn::take_data(const uint8_t* datagram, int length)
{
    if (length == 4)
        return;
    const uint32_t s = get_le(datagram);
    // Beyond the window there is no slot, so the datagram goes unacknowledged and the sender must
    // repeat it. With next_deliver 5, sequence 20 is kept and 21 dropped.
    if (s >= next_deliver + QUEUE_SIZE)
        return;
    const std::vector<uint8_t> payload(datagram + 4, datagram + length);
    auto& entry = incoming[s % QUEUE_SIZE];
    // A duplicate is not stored again but is still acknowledged below, since its first
    // acknowledgement may have been lost.
    if (s >= next_deliver && !entry)
        entry = payload;
    if (lose_ack_of_received && lose_ack_of_received(payload))
        return;
    uint8_t ack[8] = {};
    std::memcpy(ack + 4, datagram, 4);
    channel_send(channel, ack, 8);
}

Plain_listener::Plain_listener(int32_t driver, const char* local_address)
    : driver(driver), channel(channel_open(driver, local_address))
{}

// The channels of the pending records belong to their conns.
Plain_listener::~Plain_listener()
{
    if (channel)
        channel_close(channel);
}

std::unique_ptr<Plain_conn> Plain_listener::poll(std::string* peer)
{
    for (int i = 0; i < 32 && channel_query(channel) > 0; ++i) {
        uint8_t request[REQUEST_SIZE];
        char sender[128] = {};
        if (channel_receive(channel, request, REQUEST_SIZE, sender) != REQUEST_SIZE ||
            std::memcmp(request, "connect", 8) != 0)
            continue;
        const uint32_t id = get_be(request + 8);
        Pending* known = nullptr;
        for (Pending& p : pending)
            if (p.request_id == id && p.address == sender)
                known = &p;
        if (known) {
            reply(sender, known->channel);
            continue;
        }
        Channel* fresh = channel_open(driver, nullptr);
        if (!fresh)
            continue;
        // Only the pointer is kept, and a repeated request is answered through it, so the returned
        // conn must outlive the last poll.
        pending.push_back({sender, id, fresh});
        reply(sender, fresh);
        *peer = sender;
        return std::make_unique<Plain_conn>(fresh);
    }
    return nullptr;
}

void Plain_listener::reply(const std::string& sender, Channel* peer_channel)
{
    channel_set_target(peer_channel, sender.c_str());
    // The reply leaves from the listening channel, the one the client is still addressing;
    // peer_channel is aimed at the client for the messages that follow.
    channel_set_target(channel, sender.c_str());
    uint8_t reply[REPLY_SIZE] = {};
    const char* local = channel_local_address(peer_channel);
    std::strncpy(reinterpret_cast<char*>(reply + 8), local ? local : "", REPLY_SIZE - 9);
    channel_send(channel, reply, REPLY_SIZE);
}
