#include "transport/driver.h"
#include "transport/drivers/internet/inet_lookup.h"
#include "transport/drivers/internet/inet_prepare.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <string>

namespace {

int fake_lookup(const char* name, uint32_t* address)
{
    if (std::string(name) != "tower.example")
        return -1;
    *address = htonl(0x0A000005);
    return 0;
}

struct Prepare_case {
    const char* text;
    int status;
    const char* result;
};

TEST(Inet_prepare_address, ReplacesAHostNameByItsDottedAddress)
{
    inet_set_lookup(fake_lookup);
    const Prepare_case cases[] = {
        {"tower.example", 1, "10.0.0.5"}, {"+tower.example:4001", 1, "+10.0.0.5:4001"},
        {"10.1.2.3:5", 1, "10.1.2.3:5"},  {"-:7", 1, "-:7"},
        {"nowhere.example:5", -1, ""},
    };
    for (const Prepare_case& c : cases) {
        SCOPED_TRACE(c.text);
        char result[ADDRESS_SIZE] = "";
        Address_request request{c.text, result, 0, nullptr};
        ASSERT_EQ(inet_prepare_address(&request), 0);
        int status = 0;
        for (int i = 0; i < 5000 && (status = inet_poll_prepare_address(&request)) == 0; ++i)
            usleep(1000);
        EXPECT_EQ(status, c.status);
        EXPECT_STREQ(result, c.result);
    }
    inet_set_lookup(nullptr);
}

}  // namespace
