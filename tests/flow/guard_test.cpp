/*
 * Checks the order in which Guard runs its start and stop steps, and which error gets out when one
 * of them throws. Steps hands out callables that append to one shared log, compared after the
 * guards' scope has closed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "flow/guard.h"

namespace {

struct Steps {
    std::vector<std::string> log;
    std::function<void()> start(const std::string& name, bool fails = false)
    {
        // Logs before throwing, so a failing step still appears in the log. The captured pointer
        // requires this Steps to outlive the guards.
        return [this, name, fails] {
            log.push_back("start " + name);
            if (fails)
                throw std::runtime_error(name + " failed");
        };
    }
    std::function<void()> stop(const std::string& name, bool fails = false)
    {
        return [this, name, fails] {
            log.push_back("stop " + name);
            if (fails)
                throw std::runtime_error("stop " + name + " failed");
        };
    }
};

TEST(Guard, StopsRunInReverseOrderOnNormalExit)
{
    Steps s;
    {
        Guard a(s.start("a"), s.stop("a"));
        Guard b(s.start("b"));  // a step without a stop
        Guard c(s.start("c"), s.stop("c"));
    }
    EXPECT_EQ(s.log,
              (std::vector<std::string>{"start a", "start b", "start c", "stop c", "stop a"}));
}

TEST(Guard, FailedStartLeavesNoStopBehind)
{
    Steps s;
    try {
        Guard a(s.start("a"), s.stop("a"));
        Guard b(s.start("b", true), s.stop("b"));
        Guard c(s.start("c"), s.stop("c"));
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "b failed");
    }
    EXPECT_EQ(s.log, (std::vector<std::string>{"start a", "start b", "stop a"}));
}

TEST(Guard, FailingStopWhileUnwindingKeepsTheFirstError)
{
    Steps s;
    try {
        // b stops first, then a's stop throws while "first" is in flight; letting that second
        // exception out of a destructor would call std::terminate.
        Guard a(s.start("a"), s.stop("a", true));
        Guard b(s.start("b"), s.stop("b"));
        throw std::runtime_error("first");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(s.log, (std::vector<std::string>{"start a", "start b", "stop b", "stop a"}));
}

TEST(Guard, FailingStopAtNormalEndIsReportedAndTheRestStillStop)
{
    Steps s;
    try {
        Guard a(s.start("a"), s.stop("a"));
        // With nothing else in flight, b's error leaves the scope, and a is still destroyed on the
        // way to the handler.
        Guard b(s.start("b"), s.stop("b", true));
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "stop b failed");
    }
    EXPECT_EQ(s.log, (std::vector<std::string>{"start a", "start b", "stop b", "stop a"}));
}

}  // namespace
