/*
 * Routes locking and time through replaceable hooks, with a spin lock and the monotonic clock as
 * defaults. The defaults install themselves on the first transport_mutex_create or transport_clock
 * if nothing was set before. Handles belong to the hooks that made them, so the lock hooks must
 * not change while a mutex is alive.
 */
#include "transport/clock_and_locks.h"

#include <atomic>
#include <ctime>
#include <new>

Mutex_create_hook mutex_create_hook = nullptr;
Mutex_hook mutex_destroy_hook = nullptr;
Mutex_hook mutex_lock_hook = nullptr;
Mutex_hook mutex_unlock_hook = nullptr;
Timer_hook timer_hook = nullptr;

void set_mutex_hooks(Mutex_create_hook create, Mutex_hook destroy, Mutex_hook lock,
                     Mutex_hook unlock)
{
    // A null create replaces all four, even if others were given, so default and foreign functions
    // never share a handle.
    if (create == nullptr) {
        create = default_mutex_create;
        destroy = default_mutex_destroy;
        lock = default_mutex_lock;
        unlock = default_mutex_unlock;
    }
    mutex_create_hook = create;
    mutex_destroy_hook = destroy;
    mutex_lock_hook = lock;
    mutex_unlock_hook = unlock;
}

void set_timer_hook(Timer_hook timer) { timer_hook = timer != nullptr ? timer : default_timer; }

void default_mutex_create(Mutex_handle* out) { *out = new (std::nothrow) std::atomic<int>(0); }

void default_mutex_destroy(Mutex_handle mutex) { delete static_cast<std::atomic<int>*>(mutex); }

void default_mutex_lock(Mutex_handle mutex)
{
    auto* word = static_cast<std::atomic<int>*>(mutex);
    int expected = 0;
    // A failed exchange writes the value it saw into expected; without the reset, the next try
    // would swap 1 for 1 and enter a held lock. A thread that locks twice spins forever.
    while (!word->compare_exchange_weak(expected, 1, std::memory_order_acquire))
        expected = 0;
}

void default_mutex_unlock(Mutex_handle mutex)
{
    static_cast<std::atomic<int>*>(mutex)->store(0, std::memory_order_release);
}

int32_t default_timer()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Wraps after 2^32 ms, about 49.7 days; unsigned differences survive it: from 4294967290 to 4
    // is 10 ms.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void transport_mutex_create(Mutex_handle* out)
{
    *out = nullptr;
    if (mutex_create_hook == nullptr)
        set_mutex_hooks(nullptr, nullptr, nullptr, nullptr);
    mutex_create_hook(out);
}

void transport_mutex_destroy(Mutex_handle mutex)
{
    if (mutex != nullptr && mutex_destroy_hook != nullptr)
        mutex_destroy_hook(mutex);
}

void transport_mutex_lock(Mutex_handle mutex)
{
    if (mutex != nullptr && mutex_lock_hook != nullptr)
        mutex_lock_hook(mutex);
}

void transport_mutex_unlock(Mutex_handle mutex)
{
    if (mutex != nullptr && mutex_unlock_hook != nullptr)
        mutex_unlock_hook(mutex);
}

int32_t transport_clock()
{
    if (timer_hook == nullptr)
        set_timer_hook(nullptr);
    return timer_hook();
}

void forget_hooks()
{
    // A null create hook is enough to bring all defaults back on the next create; the other three
    // stay, so remaining mutexes can still be unlocked and destroyed.
    mutex_create_hook = nullptr;
    timer_hook = nullptr;
}
