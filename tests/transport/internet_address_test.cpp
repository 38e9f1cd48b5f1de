#include "transport/drivers/internet/inet_address.h"
#include "transport/drivers/internet/inet_lookup.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A name server of the test's own: knows one name and counts every question.
int questions = 0;
int fake_lookup(const char* name, uint32_t* address)
{
    ++questions;
    if (std::string(name) != "tower.example")
        return -1;
    *address = htonl(0x0A000005);
    return 0;
}

class Inet_address : public testing::Test {
protected:
    void SetUp() override
    {
        old = inet_set_lookup(fake_lookup);
        questions = 0;
    }
    void TearDown() override { inet_set_lookup(old); }
    Inet_lookup old = nullptr;
};

std::string dotted(uint32_t network_order)
{
    in_addr a{network_order};
    return inet_ntoa(a);
}

struct Split_case {
    const char* text;
    int result;        // 0 taken, -1 refused
    const char* host;  // dotted result when taken
    int port;
    int looked_up;  // questions asked to the name server
};

TEST_F(Inet_address, SplitsTheTextsOfTheDriver)
{
    const std::string long_name(INET_TEXT_MAX + 1, 'a');
    const std::string longest_name(INET_TEXT_MAX, 'a');
    const Split_case cases[] = {
        {"", 0, "0.0.0.0", 0, 0},
        {":5000", 0, "0.0.0.0", 5000, 0},
        {"*", 0, "255.255.255.255", 0, 0},
        {"*:3000", 0, "255.255.255.255", 3000, 0},
        {"10.1.2.3", 0, "10.1.2.3", 0, 0},
        {"10.1.2.3:0", 0, "10.1.2.3", 0, 0},
        {"10.1.2.3:65535", 0, "10.1.2.3", 65535, 0},
        {"1..2.3", 0, "1.0.2.3", 0, 0},
        {"tower.example:4001", 0, "10.0.0.5", 4001, 1},
        {"1.2.3", -1, "", 0, 0},  // too few dots: never a name
        {"12", -1, "", 0, 0},
        {"1.2.3.4.5", -1, "", 0, 1},  // too many dots: a name
        {"1.2.3.x", -1, "", 0, 1},
        {"nowhere.example", -1, "", 0, 1},
        {"256.1.1.1", -1, "", 0, 0},  // parts above 255 are refused
        {"1.2.3.99999999999999999999", -1, "", 0, 0},
        {"1.2.3.4:65536", -1, "", 0, 0},  // ports beyond 16 bits are refused
        {"1.2.3.4:4294967297", -1, "", 0, 0},
        {"1.2.3.4:99999999999999999999999", -1, "", 0, 0},
        {"1.2.3.4:-1", -1, "", 0, 0},
        {longest_name.c_str(), -1, "", 0, 1},  // the longest text is still read
        {long_name.c_str(), -1, "", 0, 0},     // one more is refused unread
    };
    for (const Split_case& c : cases) {
        SCOPED_TRACE(c.text);
        questions = 0;
        uint32_t address = 12345;
        int port = -7;
        EXPECT_EQ(inet_split_address(c.text, &address, &port), c.result);
        EXPECT_EQ(questions, c.looked_up);
        if (c.result == 0) {
            EXPECT_EQ(dotted(address), c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

TEST_F(Inet_address, FormatsAsDottedTextOrABareColonForAnyAddress)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(24785);
    char text[INET_TEXT_MAX + 1];
    inet_format_address(text, a);
    EXPECT_STREQ(text, ":24785");
    a.sin_addr.s_addr = htonl(0xC0A80102);
    a.sin_port = htons(7);
    inet_format_address(text, a);
    EXPECT_STREQ(text, "192.168.1.2:7");
    a.sin_addr.s_addr = INET_BROADCAST;
    a.sin_port = htons(65535);
    inet_format_address(text, a);
    EXPECT_STREQ(text, "255.255.255.255:65535");
}

TEST(Inet_system_lookup, FindsTheLocalHostAndFailsOnAnUnknownName)
{
    uint32_t address = 0;
    ASSERT_EQ(inet_system_lookup("localhost", &address), 0);
    EXPECT_EQ(dotted(address), "127.0.0.1");
    EXPECT_EQ(inet_system_lookup("no-such-host.invalid", &address), -1);
}

// A name server that does not answer until the test lets it.
std::mutex server_mutex;
std::condition_variable server_released;
bool server_may_answer = false;
// Atomic because the test polls it without holding the mutex.
std::atomic<bool> server_answered{false};

int silent_lookup(const char*, uint32_t* address)
{
    std::unique_lock<std::mutex> lock(server_mutex);
    server_released.wait_for(lock, std::chrono::seconds(60), [] { return server_may_answer; });
    *address = htonl(0x0A000001);
    server_answered = true;
    return 0;
}

TEST(Inet_lookup_bounded, GivesUpOnANameServerThatDoesNotAnswer)
{
    server_may_answer = false;
    server_answered = false;
    uint32_t address = 0;
    EXPECT_EQ(inet_lookup_bounded(silent_lookup, "tower.example", &address, 50), -1);
    EXPECT_FALSE(server_answered) << "the call returned while the look-up still waited";
    EXPECT_EQ(address, 0u);
    {
        std::lock_guard<std::mutex> lock(server_mutex);
        server_may_answer = true;
    }
    server_released.notify_all();
    // The abandoned look-up ends on its own thread, touching nothing of ours.
    for (int i = 0; i < 6000 && !server_answered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(server_answered);
    EXPECT_EQ(address, 0u);
}

TEST(Inet_lookup_bounded, PassesOnAnAnswerInTime)
{
    uint32_t address = 0;
    ASSERT_EQ(inet_lookup_bounded(fake_lookup, "tower.example", &address, 60000), 0);
    EXPECT_EQ(dotted(address), "10.0.0.5");
    EXPECT_EQ(inet_lookup_bounded(fake_lookup, "nowhere.example", &address, 60000), -1);
}

}  // namespace
