/*
 * Checks the two address helpers on text alone, through tables of rows, with no driver or channel
 * opened. The joining tests take the host from one address and the port from another, up to the
 * longest text the result can hold. The matching test asks whether a sender's address may answer
 * for a target that can be exact, partial, a name or a broadcast.
 */
#include <gtest/gtest.h>

#include <string>

#include "transport/address.h"
#include "transport/driver.h"

namespace {
TEST(Address_joining, KeepsTheHostAndTakesThePort)
{
    struct Row {
        const char* first;
        const char* second;
        const char* joined;
    };
    // The split is at the last colon: "a:b:c" with "x:y:z" gives "a:b:z". Text without a colon is
    // all host when it comes first and all port when it comes second, so "0" and "5" give "0:5".
    const Row rows[] = {
        {"10.0.0.5:24785", "4001", "10.0.0.5:4001"},
        {"10.0.0.5:24785", "192.168.1.1:4001", "10.0.0.5:4001"},
        {"10.0.0.5", ":4001", "10.0.0.5:4001"},
        {":0", "5", ":5"},
        {"0", "5", "0:5"},
        {"a:b:c", "x:y:z", "a:b:z"},
        {"", "", ":"},
    };
    for (const Row& row : rows) {
        // Filled beforehand, so a call that returned 0 without writing would fail the comparison.
        char result[ADDRESS_SIZE] = "untouched";
        EXPECT_EQ(address_with_port(row.first, row.second, result), 0) << row.first;
        EXPECT_STREQ(result, row.joined);
    }
}

// The joined text must fit the 128-byte result; a longer one is refused.
TEST(Address_joining, RefusesWhatWouldNotFit)
{
    char result[ADDRESS_SIZE] = "untouched";
    // 100 + 1 + 26 makes 127 characters, which with the closing NUL fill the 128 bytes exactly;
    // one more digit gives -1, as does a null first address.
    const std::string host(100, 'h');
    const std::string port(26, '1');
    EXPECT_EQ(address_with_port((host + ":1").c_str(), port.c_str(), result), 0);
    EXPECT_EQ(std::string(result), host + ":" + port);  // 127 characters
    EXPECT_EQ(address_with_port((host + ":1").c_str(), (port + "1").c_str(), result), -1);
    EXPECT_EQ(address_with_port(nullptr, "1", result), -1);
}

TEST(Address_matching, SenderAgainstTarget)
{
    struct Row {
        const char* target;
        const char* sender;
        bool matches;
    };
    const Row rows[] = {
        {"10.0.0.5:24785", "10.0.0.5:24785", true},
        {"10.0.0.5:24785", "10.0.0.6:24785", false},
        {"10.0.0.5:24785", "10.0.0.5:24786", false},
        {"10.0.0.5", "10.0.0.5:24785", true},  // default port
        {"10.0.0.5:0", "10.0.0.5:24785", true},
        {"10.0.0.5", "10.0.0.9:24785", false},
        {"server.example:3000", "1.2.3.4:3000", true},  // names cannot be compared
        {"server.example:3000", "1.2.3.4:3001", false},
        {"*:24785", "192.168.1.7:24785", true},              // broadcast: the first that answers
        {"127.255.255.255:24785", "127.0.0.1:24785", true},  // a subnet's broadcast
        {"127.0.0.255:24785", "127.0.0.1:24785", false},
        {":24785", "127.0.0.1:24785", true},
        {"0", "0", true},  // local host port numbers
        {":7", "7", true},
        {"7", "8", false},
        {":7", "8", false},
        {"0000000A/00112233AABB:1", "0000000a/00112233aabb:1", true},
        {"0000000A/00112233AABB:1", "0000000B/00112233AABB:1", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(address_matches_target(row.target, row.sender), row.matches)
            << row.target << " / " << row.sender;
}
}  // namespace
