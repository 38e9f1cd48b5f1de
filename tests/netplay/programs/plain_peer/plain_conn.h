#pragma once
// The reliable conns in their plainest form, over a driver's channels: what
// a copy built by others from the same wire rules would do, and nothing
// more (no check of who sent a datagram, no end to a wait, no closing
// handshake).  Test peers use it to meet the game as such a copy would.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Channel;

class Plain_conn {
public:
    // A client conn on any free endpoint, or a server's conn on the channel
    // opened for one peer (owned from then on).
    static std::unique_ptr<Plain_conn> on_free_endpoint(int32_t driver);
    explicit Plain_conn(Channel* own);
    ~Plain_conn();
    Plain_conn(const Plain_conn&) = delete;
    Plain_conn& operator=(const Plain_conn&) = delete;

    // The request goes out now and again each resend period until answered.
    bool connect(const std::string& target);
    bool poll_connect();

    // Queues a message (false when the window is full).
    bool send(const std::vector<uint8_t>& message);
    // Length of the next message in order, 0 when none.
    int query();
    std::optional<std::vector<uint8_t>> receive();

    // For losing one chosen datagram: the acknowledgement this conn would
    // send for the given payload is lost when it answers true.
    std::function<bool(const std::vector<uint8_t>&)> lose_ack_of_received;

private:
    struct Outgoing {
        bool acknowledged = false;
        int32_t last_send_time = 0;
        std::vector<uint8_t> packet;  // empty when free
    };

    void pump();
    void resend_overdue(int32_t now);
    void take_ack(const uint8_t* datagram, int length);
    void take_data(const uint8_t* datagram, int length);

    Channel* channel;
    uint8_t request[12] = {};
    int32_t last_request_time = 0;
    std::vector<Outgoing> outgoing;
    uint32_t oldest_unacked = 1;
    uint32_t next_sequence = 1;
    std::vector<std::optional<std::vector<uint8_t>>> incoming;
    uint32_t next_deliver = 1;
};

// A listening conn: answers connect requests, a repeated one with the reply
// it had, a new one with a conn on a channel of its own.
class Plain_listener {
public:
    Plain_listener(int32_t driver, const char* local_address);
    ~Plain_listener();
    Plain_listener(const Plain_listener&) = delete;
    Plain_listener& operator=(const Plain_listener&) = delete;
    bool open() const { return channel != nullptr; }
    std::unique_ptr<Plain_conn> poll(std::string* peer);

private:
    struct Pending {
        std::string address;
        uint32_t request_id;
        Channel* channel;
    };
    void reply(const std::string& sender, Channel* peer_channel);

    int32_t driver;
    Channel* channel;
    std::vector<Pending> pending;
};

// The clock of these conns, in milliseconds.
int32_t plain_clock();
