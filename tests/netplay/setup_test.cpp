/*
 * Checks how the network set-up treats console input: parse_choice on single typed lines, then
 * network_setup as a whole. The set-up runs on string streams with a Recording_handover in place
 * of a real window, so the test sees both the error that comes out and the order in which the
 * window was released and restored.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "netplay/console.h"
#include "netplay/network_setup.h"
#include "transport/transport.h"

TEST(DriverChoice, OneNumberInTheListWithBlanksAroundIt)
{
    // Choices count from 0, so the highest valid one is count - 1: "6" passes for 7 entries, "2"
    // fails for 2, and nothing passes for 0. The twenty-digit number fits no int and must come
    // back as no choice.
    const struct {
        const char* line;
        int count;
        int choice;  // -1: not a valid choice
    } cases[] = {
        {"0", 2, 0},
        {"1", 2, 1},
        {" 1 ", 2, 1},
        {"\t1\t", 2, 1},
        {"+1", 2, 1},
        {"-0", 2, 0},
        {"2", 2, -1},
        {"-1", 2, -1},
        {"1x", 2, -1},
        {"x1", 2, -1},
        {"", 2, -1},
        {"   ", 2, -1},
        {"abc", 2, -1},
        {"1 1", 2, -1},
        {"+", 2, -1},
        {"0", 0, -1},
        {"99999999999999999999", 2, -1},
        {"6", 7, 6},
        {"1.0", 2, -1},
    };
    for (const auto& c : cases) {
        const std::optional<int> got = parse_choice(c.line, c.count);
        EXPECT_EQ(got.value_or(-1), c.choice) << '"' << c.line << "\" of " << c.count;
    }
}

namespace {
// Records the hand-over; its restore may fail.
class Recording_handover : public Screen_handover {
public:
    explicit Recording_handover(bool restore_fails) : restore_fails(restore_fails) {}
    void release() override { calls.push_back("release"); }
    void restore() override
    {
        // Recorded before the throw, so a restore that fails still shows up in calls.
        calls.push_back("restore");
        if (restore_fails)
            throw std::runtime_error("no window");
    }
    std::vector<std::string> calls;
    bool restore_fails;
};
}  // namespace

// A failed set-up gives the window back and reports its own error, even
// when giving the window back fails too.
TEST(NetworkSetup, AFailedSetUpGivesTheScreenBackAndReportsItsOwnError)
{
    for (bool restore_fails : {false, true}) {
        std::istringstream in("");  // the input has ended
        std::ostringstream out;
        Console console{in, out};
        Recording_handover screen(restore_fails);
        Network_options options;
        options.server = false;
        try {
            network_setup(options, console, screen);
            ADD_FAILURE() << "the set-up went on without answers";
        } catch (const std::exception& e) {
            // On the second turn restore throws "no window" as well; the message must still be the
            // one about the input.
            EXPECT_STREQ(e.what(),
                         "The console input has ended before the network set-up was complete");
        }
        EXPECT_EQ(screen.calls, (std::vector<std::string>{"release", "restore"}));
        EXPECT_FALSE(transport_initialised);
    }
}
