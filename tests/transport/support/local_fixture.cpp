/*
 * Builds the reliable layer's packets byte by byte and sets up connected conns for tests.
 * Raw_client plays the client by hand on a channel, while Local_pair joins two conns and moves the
 * test clock until both are ready. Both need a transport that is already running, which
 * Transport_test provides.
 */
#include "transport/support/local_fixture.h"

#include "transport/support/test_clock.h"

void Transport_test::SetUp()
{
    // The clock goes in first, so that any time read during transport_init() already comes from
    // it.
    test_clock::install();
    ASSERT_EQ(transport_init(), 0);
    ASSERT_TRUE(driver_init(DRIVER_LOCAL_HOST));
}

void Transport_test::TearDown() { transport_shutdown(); }

Bytes connect_request(uint32_t id)
{
    // The id follows the word and its zero byte, high byte first: 0x01020304 adds 1, 2, 3, 4.
    Bytes bytes = {'c', 'o', 'n', 'n', 'e', 'c', 't', 0};
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(id >> shift));
    return bytes;
}

Bytes data_packet(uint32_t sequence, const std::string& message)
{
    // The sequence goes low byte first, unlike the id of a connect request: 1 becomes 1, 0, 0, 0,
    // and the text follows directly.
    Bytes bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(sequence >> shift));
    bytes.insert(bytes.end(), message.begin(), message.end());
    return bytes;
}

Bytes ack_packet(uint32_t sequence)
{
    // Four zero bytes fill the place of a data packet's own sequence; the acknowledged number
    // follows, eight bytes in all.
    Bytes bytes(4, 0);
    Bytes tail = data_packet(sequence, "");
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

Bytes connect_reply(const std::string& address)
{
    // The text starts at byte 8 and is cut to fit. Only a shorter text leaves a zero byte at its
    // end.
    Bytes bytes(CONNECT_REPLY_SIZE, 0);
    for (size_t i = 0; i < address.size() && 8 + i < bytes.size(); ++i)
        bytes[8 + i] = static_cast<uint8_t>(address[i]);
    return bytes;
}

std::vector<Bytes> drain(Channel* channel, std::vector<std::string>* senders)
{
    std::vector<Bytes> datagrams;
    while (channel_query(channel)) {
        Bytes buffer(PUMP_BUFFER_SIZE);
        char sender[ADDRESS_SIZE] = "";
        const int length = channel_receive(channel, buffer.data(), PUMP_BUFFER_SIZE, sender);
        // Without this a receive that keeps failing while the query still answers yes would loop
        // forever.
        if (length < 0)
            break;
        buffer.resize(static_cast<size_t>(length));
        datagrams.push_back(buffer);
        if (senders != nullptr)
            senders->push_back(sender);
    }
    return datagrams;
}

void Raw_client::open(uint32_t request_id)
{
    listener = conn_open(DRIVER_LOCAL_HOST, "");
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    channel = channel_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel_set_target(channel, ":0"), 0);
    const Bytes request = connect_request(request_id);
    ASSERT_EQ(channel_send(channel, request.data(), static_cast<int32_t>(request.size())), 0);
    accepted = conn_poll_listen(listener);
    ASSERT_NE(accepted, nullptr);
    const std::vector<Bytes> replies = drain(channel);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0].size(), size_t{CONNECT_REPLY_SIZE});
    // The reply names the accepted conn's port as text, read up to its first zero byte. Sends
    // after the retargeting reach that conn and no longer the listener.
    const std::string port(reinterpret_cast<const char*>(replies[0].data() + 8));
    ASSERT_EQ(channel_set_target(channel, port.c_str()), 0);
}

void Local_pair::open(int32_t driver_number, const char* listen_address, const char* target)
{
    listener = conn_open(driver_number, listen_address);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    client = conn_open(driver_number, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(conn_connect(client, target), 0);
    // Loss may need resends: move the clock past the resend rate each round.
    // The listener is polled until the client is connected, since a lost
    // reply is only repaired by answering the repeated request.
    bool connected = false;
    for (int round = 0; round < 1000 && !(connected && server != nullptr); ++round) {
        if (Conn* accepted = conn_poll_listen(listener)) {
            if (server != nullptr)
                ADD_FAILURE() << "a repeated request made a second conn";
            server = accepted;
        }
        connected = conn_poll_connect(client) == 1;
        test_clock::advance(100);
    }
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(conn_poll_connect(client), 1);
}

std::string receive_text(Conn* conn, int32_t capacity)
{
    std::string buffer(static_cast<size_t>(capacity), '\0');
    const int length = conn_receive(conn, buffer.data(), capacity);
    // An error and an empty message also come back as "", so a caller cannot tell them from no
    // message.
    if (length <= 0)
        return "";
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}
