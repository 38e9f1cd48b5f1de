/*
 * Starts the lists, the built-in drivers, the channel registry and the conn registry in that
 * order, and ends them in reverse, so that drivers are still there while conns and channels are
 * closed.
 */
#include "transport/core.h"

#include <cstdlib>

#include "transport/channel.h"
#include "transport/clock_and_locks.h"
#include "transport/conn.h"
#include "transport/registry.h"

bool transport_initialised = false;
bool at_exit_registered = false;

int transport_init()
{
    if (transport_initialised)
        return 0;
    // Set before the steps that can fail: transport_shutdown does nothing while this is false, and
    // the undoing below relies on it.
    transport_initialised = true;
    if (mutex_create_hook == nullptr)
        set_mutex_hooks(nullptr, nullptr, nullptr, nullptr);
    if (timer_hook == nullptr)
        set_timer_hook(nullptr);
    timer_hook();
    // Out of memory here leaves a transport that cannot do anything: undo it.
    if (registry_create_lists() != 0 || drivers_register_builtin() != 0 ||
        channel_registry_create() != 0 || conn_registry_create() != 0) {
        transport_shutdown();
        return 1;
    }
    if (!at_exit_registered) {
        if (std::atexit(transport_shutdown_at_exit) != 0) {
            transport_shutdown();
            return 1;
        }
        // Stays true after a shut-down, so a later start does not register the handler twice.
        at_exit_registered = true;
    }
    return 0;
}

int transport_shutdown()
{
    if (!transport_initialised)
        return 1;
    conn_registry_destroy();
    channel_registry_destroy();
    drivers_exit_all();
    registry_destroy_lists();
    forget_hooks();
    transport_initialised = false;
    return 0;
}

void transport_shutdown_at_exit() { transport_shutdown(); }
