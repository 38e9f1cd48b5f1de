// Opening, closing, listening and connecting of reliable conns.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "transport/address.h"
#include "transport/channel.h"
#include "transport/clock_and_locks.h"
#include "transport/conn.h"
#include "transport/reliable_internal.h"
#include "transport/reliable_wire.h"

// Sets up and tears down reliable conns over channels. A client sends a request carrying an id and
// polls, resending it until a reply names the channel that will serve it. The listener gives each
// new peer a fresh channel and queues, and records the peer's address and id so that a repeated
// request gets the same reply. Listener and accepted conns point at each other through those
// records, so whichever closes first must cut the link. A conn must be initialised before it
// listens or connects.
int32_t connect_counter = 0;

namespace {
// Id of the list head that wrapper_listen makes. Searches start at the record after it, so a
// request with this same id cannot match the head.
constexpr uint32_t sentinel_id = 0xFFFFFFFFu;

Wrapper_data* data_of(const Conn* conn) { return static_cast<Wrapper_data*>(conn->data); }

// Id and address must both match, since two clients may arrive at the same id. The listener must
// already have its list head.
Pending_request* find_pending(const Wrapper_data* listener, const char* sender, uint32_t id)
{
    for (Pending_request* record = listener->pending->next; record != nullptr;
         record = record->next) {
        if (record->request_id == id && std::strcmp(record->address, sender) == 0)
            return record;
    }
    return nullptr;
}

// The record's channel stays open: it belongs to the accepted conn, which closes it in
// wrapper_destroy_conn.
void free_record(Pending_request* record)
{
    delete[] record->address;
    delete record;
}

// Accepted conn and record hold the same channel pointer, which identifies the record. After an
// unlink `before` stays put, so the record that moved up is examined too. The head itself is kept,
// and the listener goes on listening.
void remove_pending_of(Wrapper_data* listener, const Channel* channel)
{
    Pending_request* before = listener->pending;
    while (before->next != nullptr) {
        Pending_request* record = before->next;
        if (record->channel == channel) {
            before->next = record->next;
            free_record(record);
        } else {
            before = record;
        }
    }
}

// A listener that closes tells the conns it accepted that it is gone.
void free_pending_list(Wrapper_data* listener)
{
    Pending_request* record = listener->pending;
    while (record != nullptr) {
        Pending_request* next = record->next;
        // Without this, an accepted conn destroyed later would reach into the freed listener. The
        // head has no conn_data and is just freed.
        if (record->conn_data != nullptr)
            record->conn_data->listener = nullptr;
        free_record(record);
        record = next;
    }
    listener->pending = nullptr;
}

char* copy_text(const char* text)
{
    const size_t length = std::strlen(text);
    auto* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// A new peer: its record, appended to the listener's list, with a fresh
// channel for it.  None (and nothing left behind) when any part fails.
Pending_request* add_pending(Conn* listening, const char* sender, uint32_t id,
                             Wrapper_data* conn_data)
{
    auto* record =
        new (std::nothrow) Pending_request{nullptr, nullptr, copy_text(sender), id, conn_data};
    if (record == nullptr)
        return nullptr;
    // A failed address copy leaves the channel null as well, so the one check below covers both
    // failures.
    if (record->address != nullptr)
        record->channel = channel_open(listening->driver_number, nullptr);
    if (record->channel == nullptr) {
        free_record(record);
        return nullptr;
    }
    Pending_request* last = data_of(listening)->pending;
    while (last->next != nullptr)
        last = last->next;
    last->next = record;
    return record;
}

// The reply leaves through the listening channel, the one the client addressed, but carries the
// local address of the peer's own channel, where the client must send from then on.
void send_reply(Channel* listening_channel, Channel* peer_channel, const char* sender)
{
    channel_set_target(peer_channel, sender);
    channel_set_target(listening_channel, sender);
    uint8_t reply[CONNECT_REPLY_SIZE];
    build_connect_reply(reply, peer_channel->local_address);
    channel_send(listening_channel, reply, CONNECT_REPLY_SIZE);
}

// Answers one connect request; true when it made a new conn in `accepted`.
bool answer_request(Conn* listening, Conn* accepted, const char* sender, uint32_t id)
{
    Wrapper_data* listener = data_of(listening);
    // Looked up before the refusal check, so a peer already accepted still gets its reply again
    // after newcomers are refused.
    if (Pending_request* repeated = find_pending(listener, sender, id)) {
        // The peer did not get our reply: the same reply again, no new conn.
        send_reply(listener->channel, repeated->channel, sender);
        return false;
    }
    if (listener->refusing_newcomers)
        return false;
    int failure = 0;
    Wrapper_data* fresh = wrapper_data_create(listening->driver, &failure);
    if (fresh == nullptr)
        return false;
    Pending_request* record = add_pending(listening, sender, id, fresh);
    if (record == nullptr) {
        wrapper_data_free(fresh);
        return false;
    }
    // The last step that can fail is behind us: the conn takes over the record's channel, and
    // `accepted` is filled in only now, so a failed request leaves it untouched.
    fresh->channel = record->channel;
    fresh->listener = listener;
    std::strcpy(fresh->expected_sender, sender);
    send_reply(listener->channel, record->channel, sender);
    std::strcpy(accepted->peer_address, sender);
    accepted->data = fresh;
    return true;
}

// Where the server's data will come from: the host of the reply's sender
// and the port of the channel the reply names.
bool expected_sender_of(const char* reply_sender, const char* reply_text, char* result)
{
    // A sender with a colon keeps its host and takes the reply's port. One without is taken to be
    // a bare port, so only the part after the last colon of the reply text is kept: "host:2000"
    // gives "2000".
    if (std::strchr(reply_sender, ':') != nullptr)
        return address_with_port(reply_sender, reply_text, result) == 0;
    const char* colon = std::strrchr(reply_text, ':');
    const char* port = colon != nullptr ? colon + 1 : reply_text;
    if (std::strlen(port) >= ADDRESS_SIZE)
        return false;
    std::strcpy(result, port);
    return true;
}

// Accepts a reply only from an address that matches the requested target. Both new addresses are
// worked out before the channel is retargeted, and the conn's own fields change last, so a
// rejected reply leaves the conn still connecting.
bool take_reply(Conn* conn, const uint8_t* datagram, int length, const char* sender)
{
    Wrapper_data* data = data_of(conn);
    const char* text = connect_reply_address(datagram, length);
    if (text == nullptr || !address_matches_target(data->channel->target_address, sender))
        return false;
    char target[ADDRESS_SIZE];
    char expected[ADDRESS_SIZE];
    if (address_with_port(data->channel->target_address, text, target) != 0 ||
        !expected_sender_of(sender, text, expected))
        return false;
    // After a broadcast request, talk to the one that answered only: every
    // later packet broadcast would reach other clients on the same port.
    const char* next_target =
        address_is_broadcast(data->channel->target_address) ? expected : target;
    if (channel_set_target(data->channel, next_target) != 0)
        return false;
    std::strcpy(conn->peer_address, next_target);
    std::strcpy(data->expected_sender, expected);
    return true;
}
}  // namespace

// Answers 0, or 1 or 2 when memory for the record or the queues runs out, or 3 when the channel
// does not open. The conn receives its data only on success.
int wrapper_init_conn(Conn* conn, const char* local_address)
{
    conn->peer_address[0] = '\0';
    int failure = 0;
    Wrapper_data* data = wrapper_data_create(conn->driver, &failure);
    if (data == nullptr)
        return failure;
    data->channel = channel_open(conn->driver_number, local_address);
    if (data->channel == nullptr) {
        wrapper_data_free(data);
        return 3;
    }
    conn->data = data;
    return 0;
}

int wrapper_destroy_conn(Conn* conn)
{
    Wrapper_data* data = data_of(conn);
    if (data == nullptr)
        return 0;
    // Must come before the channel is closed and the data freed, because the listener's record
    // points at both. A listener already gone has cleared this pointer.
    if (data->listener != nullptr && data->listener->pending != nullptr)
        remove_pending_of(data->listener, data->channel);
    channel_close(data->channel);
    if (data->pending != nullptr)
        free_pending_list(data);
    wrapper_data_free(data);
    conn->data = nullptr;
    return 0;
}

// A non-null `pending` is what marks a conn as listening, so a second call changes nothing. The
// head record spares the list code a special case for an empty list.
int wrapper_listen(Conn* conn)
{
    Wrapper_data* data = data_of(conn);
    if (data->pending != nullptr)
        return 0;
    data->pending =
        new (std::nothrow) Pending_request{nullptr, nullptr, nullptr, sentinel_id, nullptr};
    return data->pending != nullptr ? 0 : 1;
}

// Takes at most 32 datagrams a call and stops at the first new peer, leaving further requests for
// the next poll. Answers 1 when `accepted` was filled, else 0. Stray datagrams and repeated
// requests use up the allowance too.
int wrapper_poll_listen(Conn* listening, Conn* accepted)
{
    Wrapper_data* listener = data_of(listening);
    if (listener == nullptr || listener->pending == nullptr)
        return 0;
    for (int i = 0; i < LISTEN_DATAGRAMS && channel_query(listener->channel) != 0; ++i) {
        uint8_t request[CONNECT_REQUEST_SIZE];
        char sender[ADDRESS_SIZE] = "";
        const int length =
            channel_receive(listener->channel, request, CONNECT_REQUEST_SIZE, sender);
        if (!is_connect_request(request, length))
            continue;
        sender[ADDRESS_SIZE - 1] = '\0';
        if (answer_request(listening, accepted, sender, connect_request_id(request)))
            return 1;
    }
    return 0;
}

// Requests from unknown peers are then dropped without a reply, so those clients keep asking.
// Answers -1 when the conn is not listening.
int wrapper_refuse_newcomers(Conn* listening)
{
    Wrapper_data* listener = data_of(listening);
    if (listener == nullptr || listener->pending == nullptr)
        return -1;
    listener->refusing_newcomers = true;
    return 0;
}

int wrapper_connect(Conn* conn, const char* target)
{
    Wrapper_data* data = data_of(conn);
    // The counter fills the upper 16 bits and the time the lower: counter 3 and a remainder of 500
    // give 3 * 65536 + 500 = 197108. Connects within one second therefore still get different ids.
    const uint32_t id = (static_cast<uint32_t>(connect_counter) << 16) +
                        static_cast<uint32_t>(std::time(nullptr) % 65536);
    connect_counter = static_cast<int32_t>(static_cast<uint32_t>(connect_counter) + 1);
    // Kept in the conn so that every resend carries the same id, by which the listener knows it
    // for a repeat.
    build_connect_request(data->request, id);
    // While this is empty the pump discards all it receives, so a reused conn cannot take data
    // from its former peer.
    data->expected_sender[0] = '\0';
    if (channel_set_target(data->channel, target) != 0) {
        errno = 0;  // a target not found is no failure of the system's
        return 1;
    }
    if (channel_send(data->channel, data->request, CONNECT_REQUEST_SIZE) != 0)
        return 2;
    data->last_request_time = transport_clock();
    return 0;
}

// Reads one datagram a call and answers 1 once a valid reply is taken, else 0. There is no limit
// on attempts here; giving up is left to the caller.
int wrapper_poll_connect(Conn* conn)
{
    Wrapper_data* data = data_of(conn);
    uint8_t reply[CONNECT_REPLY_SIZE];
    char sender[ADDRESS_SIZE] = "";
    const int length = channel_receive(data->channel, reply, CONNECT_REPLY_SIZE, sender);
    sender[ADDRESS_SIZE - 1] = '\0';
    if (take_reply(conn, reply, length, sender))
        return 1;
    const int32_t now = transport_clock();
    // The unsigned difference stays right when the clock wraps. At a rate of 500 the request goes
    // out again after 501 ms, not 500.
    if (static_cast<uint32_t>(now) - static_cast<uint32_t>(data->last_request_time) >
        static_cast<uint32_t>(resend_interval(conn->driver))) {
        channel_send(data->channel, data->request, CONNECT_REQUEST_SIZE);
        data->last_request_time = now;
    }
    return 0;
}
