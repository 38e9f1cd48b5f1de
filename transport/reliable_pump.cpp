// The pump and the message operations of connected conns.
#include <cstring>
#include <new>

#include "transport/channel.h"
#include "transport/clock_and_locks.h"
#include "transport/conn.h"
#include "transport/reliable_internal.h"
#include "transport/reliable_wire.h"

namespace {
// Delivers messages in order over a channel that may lose, repeat or reorder datagrams. Sent
// messages wait in a ring until acknowledged and are resent by the clock; received ones wait in a
// second ring until their turn comes. There is no background work: resends, acks and arrivals
// happen only when a message operation calls the pump, so a program must keep calling one. The
// receive buffer is shared by the conns of a thread, so payloads are copied out before the next
// datagram is read.
thread_local uint8_t pump_buffer[PUMP_BUFFER_SIZE];
constexpr int CLOSING_NOTICE_SENDS = 3;

Wrapper_data* data_of(Conn* conn)
{
    return conn != nullptr ? static_cast<Wrapper_data*>(conn->data) : nullptr;
}

// Unsigned subtraction keeps the elapsed time right across a wrap of the clock: from INT32_MAX -
// 100 to INT32_MIN + 99 is 200 ms.
bool overdue(int32_t now, int32_t since, int32_t rate)
{
    return static_cast<uint32_t>(now) - static_cast<uint32_t>(since) > static_cast<uint32_t>(rate);
}

void resend_overdue(Wrapper_data* data, int32_t now, int32_t rate)
{
    for (int32_t i = 0; i < data->outqueue_size; ++i) {
        Outgoing_entry& entry = data->outgoing[i];
        if (entry.packet == nullptr || entry.acknowledged)
            continue;
        // A packet never sent goes out now, whatever the clock says.
        if (entry.sent && !overdue(now, entry.last_send_time, rate))
            continue;
        // The result is not checked: a send that failed is simply repeated once the rate has
        // passed. Slots are walked in ring order, so packets may leave out of sequence, which the
        // receiving side sorts out.
        channel_send(data->channel, entry.packet, DATA_HEADER_SIZE + entry.length);
        entry.sent = true;
        entry.last_send_time = now;
    }
}

// Valid because the size is a power of two: with 16 entries the mask is 15, and sequence 18 lands
// in slot 2.
uint32_t outqueue_mask(const Wrapper_data* data)
{
    return static_cast<uint32_t>(data->outqueue_size) - 1;
}

// Frees from the oldest entry up to the first gap: with 5 and 6 acknowledged but not 7,
// oldest_unacked moves to 7. A released slot keeps its acknowledged flag, so the packet test is
// what ends the run there.
void release_acknowledged_run(Wrapper_data* data)
{
    for (int32_t step = 0; step < data->outqueue_size; ++step) {
        Outgoing_entry& entry = data->outgoing[data->oldest_unacked & outqueue_mask(data)];
        if (!entry.acknowledged || entry.packet == nullptr)
            break;
        delete[] entry.packet;
        entry.packet = nullptr;
        ++data->oldest_unacked;
    }
}

// Only a sequence number in flight (sent, not yet released) is marked;
// anything else, stale or forged, changes nothing.
void take_ack(Wrapper_data* data, uint32_t sequence)
{
    const uint32_t in_flight = data->next_sequence - data->oldest_unacked;
    // One unsigned comparison covers both ends. With oldest 10 and next 13, ack 12 gives 2 and
    // passes, while ack 9 wraps to a huge number and is dropped.
    if (sequence - data->oldest_unacked >= in_flight)
        return;
    Outgoing_entry& entry = data->outgoing[sequence & outqueue_mask(data)];
    if (entry.packet == nullptr || entry.sequence != sequence)
        return;
    entry.acknowledged = true;
    if (sequence == data->oldest_unacked)
        release_acknowledged_run(data);
}

void take_data(Wrapper_data* data, const uint8_t* datagram, int length)
{
    const uint32_t sequence = get_u32_le(datagram);
    const uint32_t ahead = sequence - data->next_deliver;
    const uint32_t behind = data->next_deliver - sequence;
    // With next_deliver 100 and 16 slots, 100 to 115 are stored. 99 is a repeat whose ack may have
    // been lost, so it is acknowledged again without storing. 116 lies beyond the window and gets
    // no ack.
    if (ahead < static_cast<uint32_t>(data->inqueue_size)) {
        Incoming_entry& entry =
            data->incoming[sequence & (static_cast<uint32_t>(data->inqueue_size) - 1)];
        // A filled slot can only hold this same sequence number, since the window is no wider than
        // the ring. The first copy is kept and the repeat merely acknowledged.
        if (entry.data == nullptr) {
            const int32_t payload = length - DATA_HEADER_SIZE;
            entry.data = new (std::nothrow) uint8_t[static_cast<size_t>(payload)];
            if (entry.data == nullptr)
                return;  // no ack: the peer sends it again
            std::memcpy(entry.data, datagram + DATA_HEADER_SIZE, static_cast<size_t>(payload));
            entry.length = payload;
        }
    } else if (behind == 0 || behind > 0x80000000u) {
        return;  // beyond the window: the peer sends it again
    }
    uint8_t ack[ACK_PACKET_SIZE];
    build_ack(ack, datagram);
    channel_send(data->channel, ack, ACK_PACKET_SIZE);
}

void take_in(Wrapper_data* data)
{
    for (int i = 0; i < PUMP_DATAGRAMS; ++i) {
        char sender[ADDRESS_SIZE] = "";
        const int length = channel_receive(data->channel, pump_buffer, PUMP_BUFFER_SIZE, sender);
        // These two answers end the round; other negative lengths only skip one datagram, so those
        // behind it are still read.
        if (length == 0 || length == -1)
            break;
        if (length < 0 || length > PUMP_BUFFER_SIZE)
            continue;
        // Only the peer may ack or send data on this conn.
        if (data->expected_sender[0] == '\0' || std::strcmp(sender, data->expected_sender) != 0)
            continue;
        switch (classify_datagram(pump_buffer, length)) {
        case Datagram_kind::ack: take_ack(data, get_u32_le(pump_buffer + 4)); break;
        case Datagram_kind::data: take_data(data, pump_buffer, length); break;
        case Datagram_kind::closing: data->peer_closed = true; break;
        case Datagram_kind::ignored: break;
        }
    }
}

// An empty slot here means the next message in order has not arrived, even if later ones are
// already stored.
Incoming_entry& next_incoming(Wrapper_data* data)
{
    return data->incoming[data->next_deliver & (static_cast<uint32_t>(data->inqueue_size) - 1)];
}

void drop_delivered(Wrapper_data* data, Incoming_entry& entry)
{
    delete[] entry.data;
    entry.data = nullptr;
    entry.length = 0;
    // Moves the window on by one: once 100 is delivered from a ring of 16, its slot is free for
    // 116.
    ++data->next_deliver;
}
}  // namespace

void wrapper_pump(Wrapper_data* data, const Driver* driver)
{
    const int32_t now = transport_clock();
    resend_overdue(data, now, resend_interval(driver));
    take_in(data);
}

// Answers 0 when the message is queued, which does not mean it has arrived, and -1 when it is
// refused. A full queue is not waited for, but the pump still runs, so acks taken in now can make
// room for another try.
int wrapper_send_message(Conn* conn, const void* bytes, int32_t length)
{
    Wrapper_data* data = data_of(conn);
    if (data == nullptr)
        return -1;
    const uint32_t unacknowledged = data->next_sequence - data->oldest_unacked;
    // A message longer than the pump takes in could never be acknowledged
    // and would hold back every later one.
    const bool fits = length > 0 && length <= MAX_MESSAGE_LENGTH && bytes != nullptr;
    int answer = -1;
    // One slot stays free, so 16 entries carry at most 15 unacknowledged messages.
    if (fits && unacknowledged < static_cast<uint32_t>(data->outqueue_size) - 1) {
        uint8_t* packet = new_data_packet(data->next_sequence, bytes, length);
        if (packet == nullptr)
            return -1;
        Outgoing_entry& entry = data->outgoing[data->next_sequence & outqueue_mask(data)];
        // Queued as not yet sent, which makes the pump below send it at once; the send time of 0
        // is not looked at until then.
        entry = Outgoing_entry{data->next_sequence, false, false, 0, length, packet};
        ++data->next_sequence;
        answer = 0;
    }
    wrapper_pump(data, conn->driver);
    return answer;
}

int wrapper_receive_message(Conn* conn, void* buffer, int32_t capacity)
{
    Wrapper_data* data = data_of(conn);
    if (data == nullptr)
        return -1;
    wrapper_pump(data, conn->driver);
    Incoming_entry& entry = next_incoming(data);
    if (entry.data == nullptr)
        return 0;
    // The message stays queued after its first `capacity` bytes are copied. The caller can come
    // back with a larger buffer or drop it with wrapper_ignore_message; until then it blocks those
    // behind it.
    if (entry.length > capacity) {
        if (capacity > 0 && buffer != nullptr)
            std::memcpy(buffer, entry.data, static_cast<size_t>(capacity));
        return -1;
    }
    // Saved first, because drop_delivered sets the entry's length to 0.
    const int32_t length = entry.length;
    if (buffer == nullptr)
        return -1;
    std::memcpy(buffer, entry.data, static_cast<size_t>(length));
    drop_delivered(data, entry);
    return length;
}

// Gives the length of the next message without removing it, so a caller can size its buffer; 0
// means none is ready.
int wrapper_query_message(Conn* conn)
{
    Wrapper_data* data = data_of(conn);
    if (data == nullptr)
        return 0;
    wrapper_pump(data, conn->driver);
    const Incoming_entry& entry = next_incoming(data);
    return entry.data != nullptr ? entry.length : 0;
}

int wrapper_ignore_message(Conn* conn)
{
    Wrapper_data* data = data_of(conn);
    if (data == nullptr)
        return 0;
    wrapper_pump(data, conn->driver);
    Incoming_entry& entry = next_incoming(data);
    if (entry.data == nullptr)
        return 0;
    drop_delivered(data, entry);
    return 1;
}

// `incoming` also counts messages held behind a gap, which cannot be received yet. `outgoing`
// spans from the oldest unacknowledged one: with oldest 5 and next 9 it is 4, even if 6 is already
// acknowledged. Either pointer may be null.
int wrapper_queue_stats(Conn* conn, int32_t* incoming, int32_t* outgoing)
{
    Wrapper_data* data = data_of(conn);
    int32_t waiting = 0;
    int32_t unacknowledged = 0;
    if (data != nullptr) {
        wrapper_pump(data, conn->driver);
        for (int32_t i = 0; i < data->inqueue_size; ++i)
            waiting += data->incoming[i].data != nullptr ? 1 : 0;
        unacknowledged = static_cast<int32_t>(data->next_sequence - data->oldest_unacked);
    }
    if (incoming != nullptr)
        *incoming = waiting;
    if (outgoing != nullptr)
        *outgoing = unacknowledged;
    return 0;
}

// Sent a few times, as nothing will resend it.
int wrapper_say_closing(Conn* conn)
{
    Wrapper_data* data = data_of(conn);
    if (data == nullptr)
        return -1;
    uint8_t notice[CLOSING_NOTICE_SIZE];
    build_closing_notice(notice);
    for (int i = 0; i < CLOSING_NOTICE_SENDS; ++i)
        channel_send(data->channel, notice, CLOSING_NOTICE_SIZE);
    return 0;
}

// Pumps first so that a notice already waiting can be seen. Messages stored before the notice can
// still be received afterwards.
bool wrapper_peer_closed(Conn* conn)
{
    Wrapper_data* data = data_of(conn);
    if (data == nullptr)
        return false;
    wrapper_pump(data, conn->driver);
    return data->peer_closed;
}
