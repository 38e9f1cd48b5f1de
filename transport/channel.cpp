/*
 * Keeps the open channels in a linked list and passes each datagram operation on to the channel's
 * driver through its function pointers. channel_registry_create must run before channel_open,
 * which otherwise returns null. Opening and closing change the list under one lock, and a channel
 * belongs to the registry until channel_close or channel_registry_destroy frees it.
 */
#include "transport/channel.h"

#include <cstring>
#include <new>

#include "transport/registry.h"

namespace {
// The channel lives inside its node, so the pointer handed to callers is an address within this
// allocation and dies with it.
struct Channel_node {
    Channel_node* next;
    Channel channel;
};

Channel_node* channel_registry = nullptr;  // head node
Mutex_handle channel_registry_mutex = nullptr;

// Unlinks the node holding `channel`; none when it is not registered.
Channel_node* unlink(const Channel* channel)
{
    for (Channel_node* before = channel_registry; before->next != nullptr; before = before->next) {
        Channel_node* node = before->next;
        if (&node->channel == channel) {
            before->next = node->next;
            return node;
        }
    }
    return nullptr;
}
}  // namespace

int channel_registry_create()
{
    channel_registry = new (std::nothrow) Channel_node{};
    if (channel_registry == nullptr)
        return 1;
    transport_mutex_create(&channel_registry_mutex);
    return 0;
}

void channel_registry_destroy()
{
    if (channel_registry == nullptr)
        return;
    // channel_close unlinks the first node on each pass, which ends the loop. It takes the lock
    // itself and needs the head node, so the lock is not held here and both are released only
    // afterwards.
    while (channel_registry->next != nullptr)
        channel_close(&channel_registry->next->channel);
    delete channel_registry;
    channel_registry = nullptr;
    transport_mutex_destroy(channel_registry_mutex);
    channel_registry_mutex = nullptr;
}

bool channel_registry_holds(const Channel* channel)
{
    if (channel_registry == nullptr)
        return false;
    for (Channel_node* node = channel_registry->next; node != nullptr; node = node->next) {
        if (&node->channel == channel)
            return true;
    }
    return false;
}

Channel* channel_open(int32_t driver_number, const char* local_address)
{
    if (channel_registry == nullptr)
        return nullptr;
    transport_mutex_lock(channel_registry_mutex);
    auto* node = new (std::nothrow) Channel_node{};
    Channel* opened = nullptr;
    if (node != nullptr) {
        node->next = channel_registry->next;
        // The node is linked before the driver sets it up, so channel_registry_holds already finds
        // the channel during init_channel. That callback runs under the registry lock and must not
        // open or close channels, since the default lock is not recursive.
        channel_registry->next = node;
        Channel& channel = node->channel;
        channel.driver_number = driver_number;
        channel.driver = driver_find(driver_number);
        if (channel.driver != nullptr && channel.driver->init_channel != nullptr &&
            channel.driver->init_channel(&channel, local_address) == 0) {
            // Guarantees a terminated text even when the driver filled the whole array.
            channel.local_address[ADDRESS_SIZE - 1] = '\0';
            opened = &channel;
        } else {
            // destroy_channel is not called on this path, so an init_channel that fails has to
            // release whatever it took.
            unlink(&channel);
            delete node;
        }
    }
    transport_mutex_unlock(channel_registry_mutex);
    return opened;
}

int channel_close(Channel* channel)
{
    if (channel_registry == nullptr || channel == nullptr)
        return 1;
    transport_mutex_lock(channel_registry_mutex);
    Channel_node* node = unlink(channel);
    // Once unlinked, the node can no longer be found through the list, so the driver's clean-up
    // runs without the lock. conn_close, by contrast, keeps its lock during that step.
    transport_mutex_unlock(channel_registry_mutex);
    if (node == nullptr)
        return 1;
    if (node->channel.driver->destroy_channel != nullptr)
        node->channel.driver->destroy_channel(&node->channel);
    delete node;
    return 0;
}

int channel_set_target(Channel* channel, const char* target)
{
    if (channel == nullptr || target == nullptr)
        return -1;
    // A longer text cannot be stored whole; refuse it rather than cut it.
    if (std::strlen(target) >= ADDRESS_SIZE)
        return -1;
    // update_target receives only the channel, so the new text has to be in place before the call.
    // It stays stored even when the answer is -1.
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
    // A missing hook answers 0 here, while sending and receiving answer -1.
    if (channel == nullptr || channel->driver->query_datagram == nullptr)
        return 0;
    return channel->driver->query_datagram(channel);
}

int32_t channel_driver_number(const Channel* channel)
{
    // Looked up from the driver pointer, not taken from the stored driver_number field.
    return channel != nullptr ? driver_number_of(channel->driver) : -1;
}
