// A stop asked for during a network wait ends the wait: the set-up's and the
// exchange's waits end the run, a farewell's wait is only cut short, and the
// console's read ends although no line comes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <istream>
#include <string>

#include "netplay/console.h"
#include "netplay/console_input.h"
#include "netplay/peer_wait.h"

namespace {

struct Stopped {};

std::atomic<bool> asked{false};

class Stop : public testing::Test {
protected:
    void SetUp() override
    {
        asked = false;
        saved_asked = stop_asked;
        saved_end = end_stopped_run;
        stop_asked = [] { return asked.load(); };
        end_stopped_run = [] { throw Stopped{}; };
    }
    void TearDown() override
    {
        stop_asked = saved_asked;
        end_stopped_run = saved_end;
    }
    bool (*saved_asked)() = nullptr;
    void (*saved_end)() = nullptr;
};

// A wait polls at least once, so whatever is there already is taken.
TEST_F(Stop, EndsTheRunFromAPeerWaitButOnlyCutsAFarewellShort)
{
    const struct {
        const char* name;
        Peer_wait wait;
        bool ends_run;
    } cases[] = {
        {"forever", Peer_wait::forever(), true},
        {"for a minute", Peer_wait::for_ms(60000), true},
        {"farewell of a minute", Peer_wait::farewell_for_ms(60000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int polls = 0;
        const auto poll = [&] {
            if (++polls == 3)
                asked = true;  // the stop comes while it waits
            return false;
        };
        if (c.ends_run) {
            EXPECT_THROW(c.wait.until(poll), Stopped);
            EXPECT_EQ(polls, 3);
        } else {
            EXPECT_FALSE(c.wait.until(poll));  // within half a second, not a minute
            EXPECT_GT(polls, 3);               // the acknowledgement was still looked for
        }
        asked = false;
    }
}

TEST_F(Stop, AnAnswerThatIsThereWinsOverTheStop)
{
    asked = true;
    EXPECT_TRUE(Peer_wait::forever().until([] { return true; }));
}

// The console read from a pipe: lines as they come, then a stop while the
// operator has typed nothing (or half a line) ends the run.
TEST_F(Stop, EndsTheConsoleReadThatWaitsForTheOperator)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Console_input input(ends[0]);
    std::istream in(&input);
    Console console{in, std::cout};
    const std::string typed = "0\n 1 \nhal";
    ASSERT_EQ(write(ends[1], typed.data(), typed.size()), ssize_t(typed.size()));
    EXPECT_EQ(console.read_line(), "0");
    EXPECT_EQ(console.read_line(), " 1 ");
    asked = true;
    EXPECT_THROW(console.read_line(), Stopped);
    close(ends[0]);
    close(ends[1]);
}

TEST_F(Stop, TheConsoleInputsEndIsNoStop)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Console_input input(ends[0]);
    std::istream in(&input);
    Console console{in, std::cout};
    ASSERT_EQ(write(ends[1], "last", 4), 4);
    close(ends[1]);
    EXPECT_EQ(console.read_line_or_end(), std::optional<std::string>("last"));
    EXPECT_EQ(console.read_line_or_end(), std::nullopt);
    close(ends[0]);
}

}  // namespace
