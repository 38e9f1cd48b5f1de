#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "presentation/timing/tick_wait.h"

namespace {

using std::chrono::milliseconds;

// Signals left over from another test would let a wait return early.
void forget_signals()
{
    while (wait_for_tick_signal(milliseconds(0))) {}
}

TEST(Tick_wait, ASignalBeforeTheWaitIsNotLostAndOneWaitAnswersThemAll)
{
    forget_signals();
    signal_tick();
    signal_tick();
    signal_tick();
    EXPECT_TRUE(wait_for_tick_signal(milliseconds(60000)));  // at once: they came already
    EXPECT_FALSE(wait_for_tick_signal(milliseconds(10)));    // nothing new since
}

TEST(Tick_wait, AWaitReturnsOnlyOnceSignalled)
{
    forget_signals();
    std::atomic<bool> signalled{false};
    std::atomic<bool> seen_on_return{false};
    std::atomic<bool> result{false};
    std::thread waiter([&] {
        result = wait_for_tick_signal(milliseconds(60000));
        seen_on_return = signalled.load();
    });
    std::this_thread::sleep_for(milliseconds(20));
    signalled = true;
    signal_tick();
    waiter.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(seen_on_return);
}

}  // namespace
