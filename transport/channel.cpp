/*
 * Keeps the open channels in one registry and passes each operation on a channel to its driver's
 * function table. channel_registry_create has to come first, since channel_open gives null and
 * channel_close gives 1 while no registry exists. Sending, receiving and querying go straight from
 * the channel to its driver without touching the registry.
 */
#include "transport/channel.h"

#include <cstring>

#include "transport/locked_registry.h"
#include "transport/registry.h"

namespace {
Locked_registry<Channel> channels;
}  // namespace

int channel_registry_create() { return channels.create(); }

void channel_registry_destroy() { channels.destroy(channel_close); }

bool channel_registry_holds(const Channel* channel) { return channels.holds(channel); }

void channels_for_each(void (*visit)(Channel* channel, void* context), void* context)
{
    channels.for_each([&](Channel& channel) { visit(&channel, context); });
}

Channel* channel_open(int32_t driver_number, const char* local_address)
{
    if (!channels.exists())
        return nullptr;
    // The driver sets the channel up inside the add; a false answer marks the attempt as failed,
    // be it an unknown number, a driver without init_channel or a non-zero result from it.
    return channels.add([&](Channel& channel) {
        channel.driver_number = driver_number;
        channel.driver = driver_find(driver_number);
        if (channel.driver == nullptr || channel.driver->init_channel == nullptr ||
            channel.driver->init_channel(&channel, local_address) != 0)
            return false;
        // Ends the text whatever init_channel wrote, as channel_local_address hands it out as a C
        // string.
        channel.local_address[ADDRESS_SIZE - 1] = '\0';
        return true;
    });
}

int channel_close(Channel* channel)
{
    if (!channels.exists() || channel == nullptr)
        return 1;
    const auto release = [](Channel& closed) {
        if (closed.driver->destroy_channel != nullptr)
            closed.driver->destroy_channel(&closed);
    };
    // A channel the registry does not hold gives 1.
    return channels.remove(channel, Release::after_unlock, release) ? 0 : 1;
}

int channel_set_target(Channel* channel, const char* target)
{
    if (channel == nullptr || target == nullptr)
        return -1;
    // A longer text cannot be stored whole; refuse it rather than cut it.
    if (std::strlen(target) >= ADDRESS_SIZE)
        return -1;
    // Stored before the driver is asked, because update_target gets only the channel; a -1 from
    // here on leaves the new text in place.
    std::strcpy(channel->target_address, target);
    if (channel->driver->update_target == nullptr)
        return -1;
    return channel->driver->update_target(channel);
}

const char* channel_local_address(const Channel* channel)
{
    return channel != nullptr ? channel->local_address : nullptr;
}

int channel_send(Channel* channel, const void* bytes, int32_t length)
{
    if (channel == nullptr || channel->driver->send_datagram == nullptr)
        return -1;
    return channel->driver->send_datagram(channel, bytes, length);
}

int channel_receive(Channel* channel, void* buffer, int32_t capacity, char* sender)
{
    if (channel == nullptr || channel->driver->receive_datagram == nullptr)
        return -1;
    return channel->driver->receive_datagram(channel, buffer, capacity, sender);
}

int channel_query(Channel* channel)
{
    // 0 rather than -1, since callers take any non-zero answer as a waiting datagram.
    if (channel == nullptr || channel->driver->query_datagram == nullptr)
        return 0;
    return channel->driver->query_datagram(channel);
}

// The parameter hides the registry of the same name; a count of 0 gives false.
bool channels_any_waiting(Channel* const* channels, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (channel_query(channels[i]))
            return true;
    return false;
}

int32_t channel_driver_number(const Channel* channel)
{
    return channel != nullptr ? driver_number_of(channel->driver) : -1;
}
