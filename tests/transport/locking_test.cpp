// The registry locks are never taken twice by one thread and always in the
// order conn registry, channel registry, local ports.
#include <gtest/gtest.h>

#include <vector>

#include "transport/support/local_fixture.h"
#include "transport/support/test_clock.h"

namespace {
struct Recorded_lock {
    int created;  // 0 channel registry, 1 conn registry, 2 local ports
    bool held;
};

// The order they may be taken in: conn registry, channel registry, local ports.
int rank(const Recorded_lock* lock)
{
    const int ranks[] = {1, 0, 2};
    return lock->created < 3 ? ranks[lock->created] : 3;
}

std::vector<Recorded_lock*> created;
std::vector<Recorded_lock*> held_now;
bool fault = false;

void create(Mutex_handle* out)
{
    auto* lock = new Recorded_lock{static_cast<int>(created.size()), false};
    created.push_back(lock);
    *out = lock;
}
void destroy(Mutex_handle handle)
{
    auto* lock = static_cast<Recorded_lock*>(handle);
    fault = fault || lock->held;
    std::erase(created, lock);
    delete lock;
}
void lock(Mutex_handle handle)
{
    auto* taken = static_cast<Recorded_lock*>(handle);
    fault = fault || taken->held;
    for (const Recorded_lock* other : held_now)
        fault = fault || rank(other) >= rank(taken);
    taken->held = true;
    held_now.push_back(taken);
}
void unlock(Mutex_handle handle)
{
    auto* released = static_cast<Recorded_lock*>(handle);
    fault = fault || !released->held;
    released->held = false;
    std::erase(held_now, released);
}

TEST(Locking, NoLockIsTakenTwiceAndAllAreReleased)
{
    fault = false;
    set_mutex_hooks(create, destroy, lock, unlock);
    test_clock::install();
    ASSERT_EQ(transport_init(), 0);
    ASSERT_TRUE(driver_init(DRIVER_LOCAL_HOST));
    EXPECT_EQ(created.size(), 3u);  // channel registry, conn registry, local ports
    Local_pair pair;
    pair.open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(conn_send(pair.client, "x", 1), 0);
    EXPECT_EQ(receive_text(pair.server), "x");
    Channel* channel = channel_open(DRIVER_LOCAL_HOST, "9");
    EXPECT_EQ(channel_close(channel), 0);
    EXPECT_EQ(conn_close(pair.server), 0);
    EXPECT_TRUE(held_now.empty());
    EXPECT_EQ(transport_shutdown(), 0);
    EXPECT_TRUE(created.empty());
    EXPECT_FALSE(fault);
}
}  // namespace
