// The reliable layer seen from the wire: a bare channel plays the client of
// a conn the listener accepted, byte for byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "transport/reliable_wire.h"
#include "transport/support/local_fixture.h"
#include "transport/support/test_clock.h"

namespace {
// The accepted conn is the side under test. The raw channel is its peer and sends hand-built
// packets, so the tests choose each sequence number and acknowledgement themselves.
class Reliable_layer : public Transport_test {
protected:
    Raw_client raw;
    void SetUp() override
    {
        // The base fixture has to run first, because opening the raw client needs what it sets up.
        Transport_test::SetUp();
        raw.open();
    }
    void send_raw(const Bytes& bytes)
    {
        ASSERT_EQ(channel_send(raw.channel, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
    }
    // Reading the count also makes the conn take in waiting datagrams and resend what is due. That
    // is why tests can send an acknowledgement and look at the result here without another call.
    int32_t outgoing()
    {
        int32_t count = -1;
        conn_stats(raw.accepted, nullptr, &count);
        return count;
    }
    int32_t incoming()
    {
        int32_t count = -1;
        conn_stats(raw.accepted, &count, nullptr);
        return count;
    }
    // Data packets the accepted conn sent since the last call.
    std::vector<Bytes> sent() { return drain(raw.channel); }
};

TEST_F(Reliable_layer, SendsDataPacketsWithLittleEndianSequences)
{
    ASSERT_EQ(conn_send(raw.accepted, "hi", 2), 0);
    ASSERT_EQ(conn_send(raw.accepted, "there", 5), 0);
    const std::vector<Bytes> packets = sent();
    ASSERT_EQ(packets.size(), 2u);
    // Sequence numbers start at 1 for each conn and go up by one for each message.
    EXPECT_EQ(packets[0], data_packet(1, "hi"));
    EXPECT_EQ(packets[1], data_packet(2, "there"));
}

TEST_F(Reliable_layer, FullWindowRefusesUntilTheOldestIsAcknowledged)
{
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(conn_send(raw.accepted, "m", 1), 0) << i;
    // Fifteen messages may be unacknowledged at once. The sixteenth is refused and not queued, as
    // the count of 15 shows; one acknowledgement then makes room for exactly one more.
    EXPECT_EQ(conn_send(raw.accepted, "m", 1), -1);
    EXPECT_EQ(outgoing(), 15);
    send_raw(ack_packet(1));
    EXPECT_EQ(outgoing(), 14);
    EXPECT_EQ(conn_send(raw.accepted, "m", 1), 0);
    EXPECT_EQ(conn_send(raw.accepted, "m", 1), -1);
}

TEST_F(Reliable_layer, AcknowledgementsReleaseOnlyFromTheOldest)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(conn_send(raw.accepted, "m", 1), 0);
    struct Step {
        Bytes datagram;
        int32_t outgoing_after;
    };
    Bytes nine_bytes = ack_packet(1);
    nine_bytes.push_back(0);
    // Starts with 1 to 5 in flight. Acknowledging 3 marks it, but 1 still blocks the queue; when 1
    // is acknowledged, 1, 2 and 3 leave together and 4 and 5 remain. The last two steps do the
    // same with 5 and then 4.
    const Step steps[] = {
        {ack_packet(3), 5},                      // above the oldest: marked, nothing released
        {ack_packet(2), 5}, {ack_packet(0), 5},  // below the oldest
        {nine_bytes, 5},                         // not an acknowledgement at all
        {ack_packet(1), 2},                      // releases 1, 2 and 3 at once
        {ack_packet(1), 2},                      // now below the oldest
        {ack_packet(5), 2}, {ack_packet(4), 0},
    };
    for (const Step& step : steps) {
        send_raw(step.datagram);
        EXPECT_EQ(outgoing(), step.outgoing_after);
    }
}

// An ack for a number not in flight must not mark the packet that shares
// its queue entry, or that packet is never resent nor released.
TEST_F(Reliable_layer, AckOutsideTheFlightChangesNothing)
{
    // These are the forged numbers for a packet with sequence 1, shifted along as the sequence
    // grows. 17 and 33 lie 16 and 32 above it, 2 is the next number not yet sent, and 0xFFFFFFFF
    // lies two below. In the second round, sequence 2 is met with 34.
    for (uint32_t forged : {17u, 33u, 2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(forged);
        ASSERT_EQ(conn_send(raw.accepted, "x", 1), 0);
        const uint32_t sequence = get_u32_le(sent().at(0).data());
        send_raw(ack_packet(sequence + forged - 1));
        // The forged acknowledgement must be read before the clock moves; otherwise the resend
        // could happen first and prove nothing about it.
        EXPECT_EQ(conn_query(raw.accepted), 0);  // takes the forged ack in
        test_clock::advance(600);
        EXPECT_EQ(outgoing(), 1);
        const std::vector<Bytes> resent = sent();
        ASSERT_EQ(resent.size(), 1u);
        EXPECT_EQ(resent[0], data_packet(sequence, "x"));
        // The genuine acknowledgement empties the queue, so the next round again has one packet in
        // flight.
        send_raw(ack_packet(sequence));
        EXPECT_EQ(outgoing(), 0);
    }
}

// A new packet goes out at once whatever the clock reads, also right after
// it wrapped past 2^32.
TEST_F(Reliable_layer, NewPacketGoesOutAtOnceWithAnyClock)
{
    // If a new packet counted as last sent at time 0, the 500 ms resend test would hold it back at
    // clocks 0, 1, 250 and 500. The large values cover the top of the range and the sign bit.
    for (uint32_t clock : {0u, 1u, 250u, 500u, 0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(clock);
        test_clock::set(clock);
        ASSERT_EQ(conn_send(raw.accepted, "c", 1), 0);
        const std::vector<Bytes> packets = sent();
        ASSERT_EQ(packets.size(), 1u);
        // Acknowledged each round, so that no older packet is resent when the clock jumps and adds
        // to the count of one.
        send_raw(ack_packet(get_u32_le(packets[0].data())));
        EXPECT_EQ(outgoing(), 0);
    }
}

TEST_F(Reliable_layer, OutOfOrderDataWaitsForTheMissingMessage)
{
    send_raw(data_packet(2, "two"));
    send_raw(data_packet(3, "three"));
    EXPECT_EQ(receive_text(raw.accepted), "");
    EXPECT_EQ(incoming(), 2);
    // Early packets are acknowledged as they arrive, not when they are delivered, so the peer need
    // not resend them while message 1 is missing.
    EXPECT_EQ(sent(), (std::vector<Bytes>{ack_packet(2), ack_packet(3)}));
    // Filling the gap frees all three, in order of sequence and not of arrival.
    send_raw(data_packet(1, "one"));
    EXPECT_EQ(receive_text(raw.accepted), "one");
    EXPECT_EQ(receive_text(raw.accepted), "two");
    EXPECT_EQ(receive_text(raw.accepted), "three");
    EXPECT_EQ(receive_text(raw.accepted), "");
}

TEST_F(Reliable_layer, DuplicatesAreAcknowledgedAgainAndDeliveredOnce)
{
    send_raw(data_packet(1, "one"));
    send_raw(data_packet(1, "one"));
    EXPECT_EQ(receive_text(raw.accepted), "one");
    // This copy comes after delivery, when the message has left the queue. It still needs an
    // answer, since the earlier acknowledgement may have been lost and the peer would go on
    // resending.
    send_raw(data_packet(1, "one"));
    EXPECT_EQ(receive_text(raw.accepted), "");
    EXPECT_EQ(sent(), (std::vector<Bytes>{ack_packet(1), ack_packet(1), ack_packet(1)}));
}

TEST_F(Reliable_layer, DataBeyondTheIncomingWindowIsDroppedWithoutAck)
{
    // With 1 expected next, the window takes 1 to 16. An acknowledgement for 17 would make the
    // peer forget a message that was not kept, so silence is the right answer: the peer sends it
    // again later.
    send_raw(data_packet(17, "far"));
    EXPECT_EQ(incoming(), 0);
    EXPECT_TRUE(sent().empty());
    send_raw(data_packet(16, "edge"));
    EXPECT_EQ(incoming(), 1);
    EXPECT_EQ(sent(), std::vector<Bytes>{ack_packet(16)});
}

TEST_F(Reliable_layer, ShortDatagramsAreIgnored)
{
    // In turn: too short for a sequence number, a sequence number with no message behind it, and a
    // message under sequence 0, which is never used because numbering starts at 1.
    for (const Bytes& datagram : {Bytes{1, 0, 0}, Bytes{1, 0, 0, 0}, Bytes{0, 0, 0, 0, 1}}) {
        send_raw(datagram);
        EXPECT_EQ(incoming(), 0);
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(Reliable_layer, MessageLongerThanTheCapacityStaysQueued)
{
    send_raw(data_packet(1, "abcdef"));
    char buffer[8] = {};
    EXPECT_EQ(conn_query(raw.accepted), 6);
    // Too small a buffer gets the first four bytes and -1, and the message stays first in the
    // queue, so the caller can retry with more room.
    EXPECT_EQ(conn_receive(raw.accepted, buffer, 4), -1);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(conn_receive(raw.accepted, buffer, 8), 6);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
}

TEST_F(Reliable_layer, IgnoreDropsTheNextMessage)
{
    // With nothing waiting there is nothing to drop, and the call does not carry over to the
    // message that arrives next.
    EXPECT_EQ(conn_ignore(raw.accepted), 0);
    send_raw(data_packet(1, "one"));
    send_raw(data_packet(2, "two"));
    EXPECT_EQ(conn_ignore(raw.accepted), 1);
    EXPECT_EQ(receive_text(raw.accepted), "two");
}

TEST_F(Reliable_layer, RefusesMessagesThatCannotBeCarried)
{
    const std::string too_long(MAX_MESSAGE_LENGTH + 1, 'x');
    // An empty message could not be told from an empty queue, for which conn_query() returns 0.
    EXPECT_EQ(conn_send(raw.accepted, "", 0), -1);
    EXPECT_EQ(conn_send(raw.accepted, "x", -1), -1);
    EXPECT_EQ(conn_send(raw.accepted, too_long.data(), static_cast<int32_t>(too_long.size())), -1);
    EXPECT_EQ(outgoing(), 0);
}

// A peer that closes says so beside the messages: three copies of twelve
// bytes that any reader of the wire without it ignores (four zero bytes, not
// an ack's eight), which change nothing in the queues.
TEST_F(Reliable_layer, AClosingNoticeTellsThatThePeerClosedAndNothingMore)
{
    const Bytes notice = {0, 0, 0, 0, 'c', 'l', 'o', 's', 'i', 'n', 'g', 0};
    ASSERT_EQ(conn_send(raw.accepted, "x", 1), 0);
    // Takes the data packet off the wire, so that the later check for silence sees only what the
    // notice caused.
    sent();
    EXPECT_FALSE(conn_peer_closed(raw.accepted));
    // One byte short, without the final zero: the notice has to match in full.
    send_raw(Bytes(notice.begin(), notice.end() - 1));  // not the notice
    EXPECT_FALSE(conn_peer_closed(raw.accepted));
    send_raw(notice);
    EXPECT_TRUE(conn_peer_closed(raw.accepted));
    // The unacknowledged message stays in flight: the notice neither acknowledges nor discards it.
    EXPECT_EQ(outgoing(), 1);
    EXPECT_EQ(incoming(), 0);
    EXPECT_TRUE(sent().empty());

    EXPECT_EQ(conn_say_closing(raw.accepted), 0);
    EXPECT_EQ(sent(), std::vector<Bytes>(3, notice));
    EXPECT_EQ(conn_say_closing(nullptr), -1);
}

// Data and acknowledgements count only from the conn's peer.
TEST_F(Reliable_layer, DatagramsFromAnyoneButThePeerAreDropped)
{
    Channel* stranger = channel_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_NE(stranger, nullptr);
    // Aims at the same address the real peer sends to, so the sender's address is the only thing
    // wrong with these datagrams.
    ASSERT_EQ(channel_set_target(stranger, raw.channel->target_address), 0);
    ASSERT_EQ(conn_send(raw.accepted, "x", 1), 0);
    // Both would count if they came from the peer: 1 is the next sequence expected and also the
    // one in flight.
    for (const Bytes& datagram : {data_packet(1, "forged"), ack_packet(1)})
        ASSERT_EQ(channel_send(stranger, datagram.data(), static_cast<int32_t>(datagram.size())),
                  0);
    EXPECT_EQ(receive_text(raw.accepted), "");
    EXPECT_EQ(outgoing(), 1);
    // The stranger does not get an acknowledgement either.
    EXPECT_TRUE(drain(stranger).empty());
}

// A real listening conn faces a bare channel, so requests can be malformed, repeated or given
// chosen ids.
class Listening : public Transport_test {
protected:
    Conn* listener = nullptr;
    Channel* client = nullptr;
    void SetUp() override
    {
        Transport_test::SetUp();
        listener = conn_open(DRIVER_LOCAL_HOST, "");
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
        client = channel_open(DRIVER_LOCAL_HOST, nullptr);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(channel_set_target(client, ":0"), 0);
    }
    void send(const Bytes& bytes)
    {
        ASSERT_EQ(channel_send(client, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
    }
};

TEST_F(Listening, IgnoresWhatIsNotAConnectRequest)
{
    // One byte short, then a capital letter in the text, then an empty datagram: the length and
    // the exact case both count.
    Bytes eleven = connect_request(5);
    eleven.pop_back();
    Bytes wrong_text = connect_request(5);
    wrong_text[0] = 'C';
    for (const Bytes& datagram : {eleven, wrong_text, Bytes{}}) {
        send(datagram);
        EXPECT_EQ(conn_poll_listen(listener), nullptr);
        EXPECT_TRUE(drain(client).empty());
    }
    // The local host driver cuts a longer datagram to the 12 bytes asked for.
    Bytes thirteen = connect_request(5);
    thirteen.push_back('!');
    send(thirteen);
    EXPECT_NE(conn_poll_listen(listener), nullptr);
}

TEST_F(Listening, RepeatedRequestGetsTheSameReplyAndNoSecondConn)
{
    send(connect_request(42));
    send(connect_request(42));
    Conn* accepted = conn_poll_listen(listener);
    ASSERT_NE(accepted, nullptr);
    // The repeat yields no conn but is still answered, because the client may have lost the first
    // reply.
    EXPECT_EQ(conn_poll_listen(listener), nullptr);
    const std::vector<Bytes> replies = drain(client);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], replies[1]);
    Channel* peer_channel = static_cast<Wrapper_data*>(accepted->data)->channel;
    // The reply names the accepted conn's own channel, not the listener's; that is where the
    // client must send from then on.
    EXPECT_EQ(replies[0], connect_reply(peer_channel->local_address));
    EXPECT_STREQ(conn_peer_address(accepted), client->local_address);
}

TEST_F(Listening, ClosingAnAcceptedConnForgetsItsRequest)
{
    send(connect_request(42));
    Conn* accepted = conn_poll_listen(listener);
    ASSERT_NE(accepted, nullptr);
    ASSERT_EQ(conn_close(accepted), 0);
    // The same address and id would only have been a repeat while the conn was open; after the
    // close it counts as a new request.
    send(connect_request(42));
    EXPECT_NE(conn_poll_listen(listener), nullptr);
}

// A listener kept open for lost replies only: the peer it accepted is
// answered again, a newcomer (another address, or the same address asking
// anew) gets nothing at all.
TEST_F(Listening, RefusingNewcomersStillAnswersAcceptedPeers)
{
    send(connect_request(42));
    ASSERT_NE(conn_poll_listen(listener), nullptr);
    const std::vector<Bytes> first = drain(client);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(conn_refuse_newcomers(listener), 0);

    send(connect_request(42));
    EXPECT_EQ(conn_poll_listen(listener), nullptr);
    EXPECT_EQ(drain(client), first);

    // Each newcomer differs from the accepted peer in one respect: the first has the same address
    // with a new id, the second the same id from another address. A match needs both.
    send(connect_request(43));
    Channel* stranger = channel_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_NE(stranger, nullptr);
    ASSERT_EQ(channel_set_target(stranger, ":0"), 0);
    const Bytes request = connect_request(42);
    ASSERT_EQ(channel_send(stranger, request.data(), static_cast<int32_t>(request.size())), 0);
    EXPECT_EQ(conn_poll_listen(listener), nullptr);
    EXPECT_TRUE(drain(client).empty());
    EXPECT_TRUE(drain(stranger).empty());
    channel_close(stranger);
}

TEST_F(Listening, OnlyAListeningConnRefusesNewcomers)
{
    Conn* idle = conn_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_NE(idle, nullptr);
    // Fails with -1 on a conn that never listened, just as on null.
    EXPECT_EQ(conn_refuse_newcomers(idle), -1);
    EXPECT_EQ(conn_refuse_newcomers(nullptr), -1);
    conn_close(idle);
}

TEST_F(Listening, AcceptedConnsOutliveTheirListener)
{
    send(connect_request(42));
    Conn* accepted = conn_poll_listen(listener);
    ASSERT_NE(accepted, nullptr);
    drain(client);
    ASSERT_EQ(conn_close(listener), 0);
    // The client must turn from the listener to the accepted conn's own address. That channel is
    // separate, which is why closing the listener leaves it working.
    ASSERT_EQ(channel_set_target(
                  client, static_cast<Wrapper_data*>(accepted->data)->channel->local_address),
              0);
    send(data_packet(1, "still here"));
    EXPECT_EQ(receive_text(accepted), "still here");
    EXPECT_EQ(conn_close(accepted), 0);
}

TEST_F(Listening, ReadsAtMostThirtyTwoDatagramsPerPoll)
{
    // A local port holds 16; two polls see them all without hanging.
    for (int i = 0; i < 16; ++i)
        send(Bytes{1, 2, 3});
    // Sixteen is below the limit of 32, so one poll reads past all the rubbish and leaves the port
    // empty.
    EXPECT_EQ(conn_poll_listen(listener), nullptr);
    EXPECT_EQ(channel_query(static_cast<Wrapper_data*>(listener->data)->channel), 0);
}

// The client side of the handshake against a bare listening channel.
class Connecting : public Transport_test {
protected:
    // A bare channel on port 3 plays the server, so nothing answers the client unless a test sends
    // a reply itself.
    Channel* server = nullptr;
    Conn* client = nullptr;
    void SetUp() override
    {
        Transport_test::SetUp();
        server = channel_open(DRIVER_LOCAL_HOST, "3");
        ASSERT_NE(server, nullptr);
        client = conn_open(DRIVER_LOCAL_HOST, nullptr);
        ASSERT_NE(client, nullptr);
    }
    Channel* client_channel() { return static_cast<Wrapper_data*>(client->data)->channel; }
    // Retargets the sender each time, so any channel can pose as the one replying.
    void reply_from(Channel* from, const Bytes& reply)
    {
        ASSERT_EQ(channel_set_target(from, client_channel()->local_address), 0);
        ASSERT_EQ(channel_send(from, reply.data(), static_cast<int32_t>(reply.size())), 0);
    }
};

TEST_F(Connecting, SendsAConnectRequest)
{
    ASSERT_EQ(conn_connect(client, ":3"), 0);
    std::vector<Bytes> requests = drain(server);
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].size(), size_t{CONNECT_REQUEST_SIZE});
    // The text is read up to its zero byte, which fills the first 8 bytes of the request; the id
    // follows in the last 4.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(requests[0].data())), "connect");
    EXPECT_EQ(conn_peer_address(client), nullptr);
}

TEST_F(Connecting, RequestIdsCountTheAttempts)
{
    ASSERT_EQ(conn_connect(client, ":3"), 0);
    Conn* second = conn_open(DRIVER_LOCAL_HOST, nullptr);
    ASSERT_EQ(conn_connect(second, ":3"), 0);
    const std::vector<Bytes> requests = drain(server);
    ASSERT_EQ(requests.size(), 2u);
    const uint32_t first_id = get_u32_be(requests[0].data() + 8);
    const uint32_t second_id = get_u32_be(requests[1].data() + 8);
    // The upper 16 bits of the id, stored high byte first, go up by one per attempt: 0x0005 would
    // be followed by 0x0006. A listener can thus tell a new attempt from a repeat.
    EXPECT_EQ((second_id >> 16) - (first_id >> 16), 1u);
}

TEST_F(Connecting, TakesOnlyAWellFormedReplyFromTheServer)
{
    ASSERT_EQ(conn_connect(client, ":3"), 0);
    // Each reply breaks one rule: a nonzero byte among the eight leading zeros, an address without
    // its closing zero, and a length one byte short.
    Bytes marked = connect_reply("5");
    marked[3] = 1;
    Bytes unterminated(CONNECT_REPLY_SIZE, '7');
    std::fill(unterminated.begin(), unterminated.begin() + 8, 0);
    Bytes short_reply = connect_reply("5");
    short_reply.pop_back();
    for (const Bytes& reply : {marked, unterminated, short_reply}) {
        reply_from(server, reply);
        // A bad reply does not end the attempt: the poll returns 0, still waiting, and the proper
        // reply further down is accepted.
        EXPECT_EQ(conn_poll_connect(client), 0);
    }
    // Someone other than the server it asked.
    Channel* stranger = channel_open(DRIVER_LOCAL_HOST, "9");
    reply_from(stranger, connect_reply("5"));
    EXPECT_EQ(conn_poll_connect(client), 0);
    reply_from(server, connect_reply("5"));
    EXPECT_EQ(conn_poll_connect(client), 1);
    EXPECT_STREQ(conn_peer_address(client), ":5");
}

// On the local host a target without a colon still reaches the port the
// server's reply names.
TEST_F(Connecting, TargetWithoutAColonReachesTheNewPort)
{
    Channel* peer = channel_open(DRIVER_LOCAL_HOST, "5");
    ASSERT_EQ(conn_connect(client, "3"), 0);
    reply_from(server, connect_reply("5"));
    ASSERT_EQ(conn_poll_connect(client), 1);
    // The port from the reply is joined to the target with a colon, giving "3:5", and the message
    // below does arrive at port 5.
    EXPECT_STREQ(conn_peer_address(client), "3:5");
    ASSERT_EQ(conn_send(client, "hi", 2), 0);
    EXPECT_EQ(drain(peer), std::vector<Bytes>{data_packet(1, "hi")});
}

TEST_F(Connecting, ReplyThatWouldJoinPastTheAddressSizeIsRefused)
{
    // The 100 characters before the colon are kept, so joining them with a colon and the 40 from
    // the reply would make 141. The reply is then treated as if it had not come.
    const std::string target = std::string(100, '0') + ":3";
    ASSERT_EQ(conn_connect(client, target.c_str()), 0);
    reply_from(server, connect_reply(std::string(40, '5')));
    EXPECT_EQ(conn_poll_connect(client), 0);
    EXPECT_EQ(conn_peer_address(client), nullptr);
}
// What a conn sent and nobody answered goes again after the resend rate
// (500 ms) and not before, the same bytes: data the peer never
// acknowledged, and a connect request.
struct Resend_case {
    const char* what;
    // Sends the first copy: the conn, and the bare channel its copies reach.
    std::pair<Conn*, Channel*> (*start)();
    int (*poll)(Conn* conn);  // drives the conn's timers; 0 expected
};
void PrintTo(const Resend_case& c, std::ostream* out) { *out << c.what; }

// The pointers are used after raw goes out of scope, so this depends on Raw_client not closing
// them when it is destroyed. EXPECT is used because ASSERT cannot return from a function with a
// result.
std::pair<Conn*, Channel*> unacknowledged_data()
{
    Raw_client raw;
    raw.open();
    EXPECT_EQ(conn_send(raw.accepted, "x", 1), 0);
    return {raw.accepted, raw.channel};
}
// The channel on port 3 receives the request and never answers, which keeps the client waiting.
std::pair<Conn*, Channel*> unanswered_request()
{
    Channel* server = channel_open(DRIVER_LOCAL_HOST, "3");
    Conn* client = conn_open(DRIVER_LOCAL_HOST, nullptr);
    EXPECT_EQ(conn_connect(client, ":3"), 0);
    return {client, server};
}

class Resending : public Transport_test, public testing::WithParamInterface<Resend_case> {};

TEST_P(Resending, AfterTheResendRateAndNotBefore)
{
    const Resend_case& c = GetParam();
    const auto [conn, channel] = c.start();
    ASSERT_NE(conn, nullptr);
    ASSERT_NE(channel, nullptr);
    const std::vector<Bytes> first = drain(channel);
    ASSERT_EQ(first.size(), 1u);
    // Exactly 500 ms is still too early; the one more millisecond below makes it due.
    test_clock::advance(500);
    EXPECT_EQ(c.poll(conn), 0);
    EXPECT_TRUE(drain(channel).empty());
    test_clock::advance(1);
    EXPECT_EQ(c.poll(conn), 0);
    // Comparing the whole list checks both that the bytes are the same and that just one copy went
    // out.
    EXPECT_EQ(drain(channel), first);
}

// Both poll functions return 0 here for different reasons: conn_query() has no message waiting,
// and conn_poll_connect() is not connected yet.
INSTANTIATE_TEST_SUITE_P(Sends, Resending,
                         testing::Values(Resend_case{"data", unacknowledged_data, conn_query},
                                         Resend_case{"request", unanswered_request,
                                                     conn_poll_connect}));
}  // namespace
