// The bytes on the wire, seen by a plain UDP socket playing the other side.
#include "internet_fixture.h"

#include <string>

namespace {

using namespace std::string_literals;

// The s suffix keeps the zero byte: the word is 8 bytes long, 7 letters and the zero. With the 4
// bytes of the id, a request is 12 bytes.
const std::string connect_word = "connect\0"s;
const std::string request_id = "\x12\x34\x56\x78"s;

Channel* channel_of(Conn* conn) { return static_cast<Wrapper_data*>(conn->data)->channel; }

int port_in(const std::string& text)
{
    const size_t colon = text.rfind(':');
    return colon == std::string::npos ? -1 : std::stoi(text.substr(colon + 1));
}

class Internet_wire : public Internet_driver_test {
protected:
    void SetUp() override
    {
        Internet_driver_test::SetUp();
        ASSERT_EQ(load_config("[internet]\nconn_resend_rate=" + std::to_string(resend_ms) + "\n"),
                  0);
        listener = conn_open(DRIVER_WINSOCK_WIN, "");
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
    }

    // Polls the listener until it accepts someone (or gives up after a while).
    Conn* accept_one()
    {
        for (int i = 0; i < 2000; ++i) {
            if (Conn* accepted = conn_poll_listen(listener))
                return accepted;
            usleep(5000);
        }
        return nullptr;
    }

    // Waits for what was sent to the listener to be there to read.
    void wait_for_listener()
    {
        for (int i = 0; i < 2000 && !channel_query(channel_of(listener)); ++i)
            usleep(5000);
    }

    // Runs the conn's pump until the peer sees a datagram (or a while passed).
    std::string pump_until_datagram(Conn* conn, int wait_ms)
    {
        for (int waited = 0; waited < wait_ms; waited += 5) {
            conn_query(conn);
            std::string got = peer.take(5);
            if (!got.empty())
                return got;
        }
        return "";
    }

    static constexpr int resend_ms = 100;
    Conn* listener = nullptr;
    Raw_peer peer;
};

TEST_F(Internet_wire, OnlyAWellFormedRequestIsAnswered)
{
    const int listening_port = inet_default_port;
    peer.send_to(listening_port, connect_word.substr(0, 8) + "\x12\x34\x56"s);  // 11 bytes
    peer.send_to(listening_port, connect_word + request_id + "!");              // 13 bytes
    peer.send_to(listening_port, "connact\0"s + request_id);                    // wrong word
    wait_for_listener();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(conn_poll_listen(listener), nullptr);
    EXPECT_EQ(peer.take(50), "");

    peer.send_to(listening_port, connect_word + request_id);
    Conn* accepted = accept_one();
    ASSERT_NE(accepted, nullptr);
    int from = 0;
    const std::string reply = peer.take(5000, &from);
    ASSERT_EQ(reply.size(), 136u);
    EXPECT_EQ(from, listening_port);
    EXPECT_EQ(reply.substr(0, 8), std::string(8, '\0'));
    const std::string text = reply.substr(8, reply.find('\0', 8) - 8);
    EXPECT_EQ(text, channel_local_address(channel_of(accepted)));
    EXPECT_EQ(text[0], ':');
    EXPECT_NE(port_in(text), listening_port);
    EXPECT_EQ(reply.substr(8 + text.size()), std::string(128 - text.size(), '\0'));
    EXPECT_EQ(std::string(conn_peer_address(accepted)), "127.0.0.1:" + std::to_string(peer.port));
    EXPECT_EQ(peer.take(50), "") << "one reply for one request";
}

TEST_F(Internet_wire, DataIsSentAgainUntilAcknowledged)
{
    peer.send_to(inet_default_port, connect_word + request_id);
    Conn* accepted = accept_one();
    ASSERT_NE(accepted, nullptr);
    ASSERT_EQ(peer.take(5000).size(), 136u);
    const int conn_port = port_in(channel_local_address(channel_of(accepted)));

    ASSERT_EQ(conn_send(accepted, "hi", 2), 0);
    const std::string packet = "\x01\0\0\0hi"s;
    EXPECT_EQ(peer.take(5000), packet) << "a new packet goes out at once";
    EXPECT_EQ(pump_until_datagram(accepted, 10000), packet) << "and again when not acknowledged";

    peer.send_to(conn_port, "\0\0\0\0\x01\0\0\0"s);
    int32_t outgoing = -1;
    for (int i = 0; i < 2000 && outgoing != 0; ++i) {
        conn_stats(accepted, nullptr, &outgoing);
        if (outgoing)
            usleep(5000);
    }
    EXPECT_EQ(outgoing, 0);
    // Whatever copies were already on the way, nothing follows the ack.
    while (!peer.take(0).empty()) {}
    EXPECT_EQ(pump_until_datagram(accepted, 4 * resend_ms), "");
}

TEST_F(Internet_wire, ReceivedDataIsAcknowledgedAndDelivered)
{
    peer.send_to(inet_default_port, connect_word + request_id);
    Conn* accepted = accept_one();
    ASSERT_NE(accepted, nullptr);
    ASSERT_EQ(peer.take(5000).size(), 136u);
    const int conn_port = port_in(channel_local_address(channel_of(accepted)));

    peer.send_to(conn_port, "\x01\0\0\0yo"s);
    char buffer[16];
    int got = 0;
    for (int i = 0; i < 2000 && got == 0; ++i) {
        got = conn_receive(accepted, buffer, sizeof buffer);
        if (!got)
            usleep(5000);
    }
    ASSERT_EQ(got, 2);
    EXPECT_EQ(std::string(buffer, 2), "yo");
    EXPECT_EQ(peer.take(5000), "\0\0\0\0\x01\0\0\0"s);
}

TEST_F(Internet_wire, AClientAsksAndTakesThePortOfTheReply)
{
    Conn* client = conn_open(DRIVER_WINSOCK_WIN, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(conn_connect(client, ("127.0.0.1:" + std::to_string(peer.port)).c_str()), 0);
    int client_port = 0;
    const std::string request = peer.take(5000, &client_port);
    ASSERT_EQ(request.size(), 12u);
    EXPECT_EQ(request.substr(0, 8), connect_word);

    Raw_peer server_side;
    std::string reply(136, '\0');
    const std::string text = ":" + std::to_string(server_side.port);
    reply.replace(8, text.size(), text);
    peer.send_to(client_port, reply);
    int connected = 0;
    for (int i = 0; i < 2000 && connected == 0; ++i) {
        connected = conn_poll_connect(client);
        if (!connected)
            usleep(5000);
    }
    ASSERT_EQ(connected, 1);
    EXPECT_EQ(std::string(conn_peer_address(client)), "127.0.0.1" + text);
    ASSERT_EQ(conn_send(client, "ok", 2), 0);
    EXPECT_EQ(server_side.take(5000), "\x01\0\0\0ok"s);
}

}  // namespace
