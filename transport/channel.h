// Unreliable datagram endpoints of one driver.
#pragma once

#include <cstdint>

#include "transport/clock_and_locks.h"
#include "transport/driver.h"

struct Channel {
    int32_t driver_number;
    Driver* driver;
    char target_address[ADDRESS_SIZE];
    char local_address[ADDRESS_SIZE];
    void* data;
};

// None asks for any free endpoint; "" for the driver's default one.
Channel* channel_open(int32_t driver_number, const char* local_address);
int channel_close(Channel* channel);
// Texts of ADDRESS_SIZE characters or more are refused with -1.
int channel_set_target(Channel* channel, const char* target);
const char* channel_local_address(const Channel* channel);
int channel_send(Channel* channel, const void* bytes, int32_t length);
int channel_receive(Channel* channel, void* buffer, int32_t capacity, char* sender);
int channel_query(Channel* channel);
// Whether a datagram waits on any of these channels.
bool channels_any_waiting(Channel* const* channels, int32_t count);
int32_t channel_driver_number(const Channel* channel);

// Calls visit(channel, context) for every open channel.
void channels_for_each(void (*visit)(Channel* channel, void* context), void* context);

// The registry of open channels and its lock (start and end of the transport).
int channel_registry_create();
void channel_registry_destroy();
bool channel_registry_holds(const Channel* channel);
