// Datagrams between channels of one process, through numbered in-memory ports.
#include "transport/drivers/local_host_driver.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "transport/channel.h"
#include "transport/clock_and_locks.h"
#include "transport/config.h"
#include "transport/drivers/builtin_drivers.h"

int32_t local_disabled = 0;
// Where the search for a free number starts. It stays on the number last given out and moves on
// only when that one is found open.
int32_t local_next_port = 1;

namespace {
struct Local_message {
    int32_t sender_port;
    int32_t length;
    uint8_t data[LOCAL_DATAGRAM_SIZE];
};

// The slots form a ring: write_index is the slot filled last, read_index the slot read last, and
// equal indexes mean empty. From 0 and 0 the first message goes into slot 1; after 16 unread ones
// write_index is 16, the next slot would be 0, which equals read_index, and the port is full.
struct Local_port {
    int32_t port;
    int32_t references;
    Local_message slots[LOCAL_SLOTS];
    int32_t write_index;
    int32_t read_index;
    Local_port* next;
};

// target is -1 until local_update_target succeeds, and sends reach no port meanwhile. The channel
// holds one reference on port.
struct Local_channel {
    Local_port* port;
    int32_t target;
};

Local_port* local_ports = nullptr;
// Guards the port list, the rings in it and local_next_port; the port helpers below expect the
// caller to hold it.
Mutex_handle local_ports_mutex = nullptr;

// Wakes a thread resting on its channels when another thread sends: every
// send counts one more.  Its own lock, apart from the hooks' port lock.
std::mutex sends_mutex;
std::condition_variable sends_seen;
uint64_t sends_made = 0;

// Called after the port lock is given back, so the two locks are not nested. The count changes
// under sends_mutex, or a waiter could miss the wake-up between its test and its sleep.
void count_send()
{
    {
        std::lock_guard<std::mutex> hold(sends_mutex);
        ++sends_made;
    }
    sends_seen.notify_all();
}

Local_port* local_find_port(int32_t number)
{
    for (Local_port* port = local_ports; port != nullptr; port = port->next) {
        if (port->port == number)
            return port;
    }
    return nullptr;
}

int32_t local_free_port_number()
{
    // Port numbers are non-negative; past the top the search starts again at 1.
    while (local_find_port(local_next_port) != nullptr)
        local_next_port = local_next_port == INT32_MAX ? 1 : local_next_port + 1;
    return local_next_port;
}

// Answers the port number, or -1 for a text without a usable one. A missing text asks for a free
// port, and the empty text means port 0. "host:27" gives 27 and ":5" gives 5; reading stops at the
// first character that is no digit.
int32_t local_parse_address(const char* text)
{
    if (text == nullptr)
        return local_free_port_number();
    if (*text == '\0')
        return 0;
    // "host:port" texts (a joined conn target) name the port after the
    // last ':'; a leading ':' alone is the plain form.
    if (const char* colon = std::strrchr(text, ':'))
        text = colon + 1;
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return -1;
    // Wider than the result, so that 2147483648 is seen to exceed INT32_MAX before it is narrowed.
    int64_t number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        number = number * 10 + (*text - '0');
        if (number > INT32_MAX)
            return -1;  // no such port
    }
    return static_cast<int32_t>(number);
}

// Channels that open the same number share one port and its queue, so a message goes to whichever
// of them receives first.
Local_port* local_get_port(int32_t number)
{
    if (Local_port* port = local_find_port(number)) {
        ++port->references;
        return port;
    }
    auto* port = new (std::nothrow) Local_port{};
    if (port == nullptr)
        return nullptr;
    port->port = number;
    port->references = 1;
    port->next = local_ports;
    local_ports = port;
    return port;
}

void local_release_port(Local_port* port)
{
    if (--port->references > 0)
        return;
    for (Local_port** link = &local_ports; *link != nullptr; link = &(*link)->next) {
        if (*link == port) {
            *link = port->next;
            break;
        }
    }
    delete port;
}

int next_slot(int index) { return (index + 1) % LOCAL_SLOTS; }

int local_detect() { return local_disabled ? 0 : 2; }

int local_init()
{
    local_ports = nullptr;
    transport_mutex_create(&local_ports_mutex);
    return 0;
}

int local_exit()
{
    // A port with several references stays at the head, losing one reference a turn, until it is
    // freed and the next one follows.
    transport_mutex_lock(local_ports_mutex);
    while (local_ports != nullptr)
        local_release_port(local_ports);
    transport_mutex_unlock(local_ports_mutex);
    transport_mutex_destroy(local_ports_mutex);
    local_ports_mutex = nullptr;
    return 0;
}

int local_init_channel(Channel* channel, const char* address)
{
    auto* data = new (std::nothrow) Local_channel{nullptr, -1};
    if (data == nullptr)
        return -1;
    // Choosing the number and opening it happen under one hold of the lock; otherwise another
    // thread could take the same free number in between.
    transport_mutex_lock(local_ports_mutex);
    const int32_t number = local_parse_address(address);
    Local_port* port = number >= 0 ? local_get_port(number) : nullptr;
    transport_mutex_unlock(local_ports_mutex);
    if (port == nullptr) {
        delete data;
        return -1;
    }
    data->port = port;
    std::snprintf(channel->local_address, ADDRESS_SIZE, "%d", number);
    channel->data = data;
    return 0;
}

int local_destroy_channel(Channel* channel)
{
    auto* data = static_cast<Local_channel*>(channel->data);
    if (data == nullptr)
        return 0;
    transport_mutex_lock(local_ports_mutex);
    local_release_port(data->port);
    transport_mutex_unlock(local_ports_mutex);
    delete data;
    channel->data = nullptr;
    return 0;
}

int local_update_target(Channel* channel)
{
    auto* data = static_cast<Local_channel*>(channel->data);
    transport_mutex_lock(local_ports_mutex);
    // The empty text is the default port 0 here as well; only a missing
    // text picks a free port, and a target is never missing.
    const int32_t number = local_parse_address(channel->target_address);
    transport_mutex_unlock(local_ports_mutex);
    // A bad text leaves the previous target in place.
    if (number < 0)
        return -1;
    data->target = number;
    return 0;
}

// Answers 0 even when no port is open under the target or its ring is full; the message is then
// dropped. -1 is kept for a bad length or a missing buffer.
int local_send_datagram(Channel* channel, const void* bytes, int32_t length)
{
    if (length > LOCAL_DATAGRAM_SIZE || length < 0 || (length > 0 && bytes == nullptr))
        return -1;
    const auto* data = static_cast<const Local_channel*>(channel->data);
    transport_mutex_lock(local_ports_mutex);
    Local_port* port = data->target >= 0 ? local_find_port(data->target) : nullptr;
    if (port != nullptr && next_slot(port->write_index) != port->read_index) {
        port->write_index = next_slot(port->write_index);
        Local_message& slot = port->slots[port->write_index];
        slot.sender_port = data->port->port;
        slot.length = length;
        if (length > 0)
            std::memcpy(slot.data, bytes, static_cast<size_t>(length));
    }
    transport_mutex_unlock(local_ports_mutex);
    count_send();
    return 0;
}

// Takes the oldest message, cut to capacity: 300 bytes read into a buffer of 100 answer 100, and
// the rest is lost. -1 means an empty queue, whereas a message without bytes answers 0.
int local_receive_datagram(Channel* channel, void* buffer, int32_t capacity, char* sender)
{
    const auto* data = static_cast<const Local_channel*>(channel->data);
    transport_mutex_lock(local_ports_mutex);
    Local_port* port = data->port;
    if (port->read_index == port->write_index) {
        transport_mutex_unlock(local_ports_mutex);
        return -1;
    }
    port->read_index = next_slot(port->read_index);
    const Local_message& slot = port->slots[port->read_index];
    int32_t copied = slot.length < capacity ? slot.length : capacity;
    if (copied < 0)
        copied = 0;
    if (copied > 0)
        std::memcpy(buffer, slot.data, static_cast<size_t>(copied));
    if (sender != nullptr)
        std::snprintf(sender, ADDRESS_SIZE, "%d", slot.sender_port);
    transport_mutex_unlock(local_ports_mutex);
    return copied;
}

int local_query_datagram(Channel* channel)
{
    const auto* data = static_cast<const Local_channel*>(channel->data);
    transport_mutex_lock(local_ports_mutex);
    const bool waiting = data->port->read_index != data->port->write_index;
    transport_mutex_unlock(local_ports_mutex);
    return waiting ? 1 : 0;
}

int local_wait_datagrams(Channel* const* channels, int32_t count, int32_t limit_ms)
{
    std::unique_lock<std::mutex> hold(sends_mutex);
    // The count is taken before the channels are looked at. A send that falls between the look and
    // the wait has then already changed it, and the wait ends at once instead of lasting the whole
    // limit.
    const uint64_t seen = sends_made;
    hold.unlock();
    if (channels_any_waiting(channels, count))
        return 1;
    hold.lock();
    // A send to any port wakes this, so the channels are looked at again afterwards, and the
    // answer can be 0 before the time is up.
    sends_seen.wait_for(hold, std::chrono::milliseconds(limit_ms),
                        [&] { return sends_made != seen; });
    hold.unlock();
    return channels_any_waiting(channels, count) ? 1 : 0;
}

void local_load_config(Driver* driver, FILE* file)
{
    if (config_find_section(file, "localhost") != 0)
        return;
    const char* key = nullptr;
    const char* value = nullptr;
    while (config_read_key(file, &key, &value) == 0) {
        if (std::strcmp(key, "disable") == 0)
            local_disabled = config_flag(value) ? 1 : 0;
        else
            config_key_unknown();
    }
    if (driver->load_conn_config != nullptr)
        driver->load_conn_config(driver, file, "localhost");
}
}  // namespace

// The conn entries are null here; driver_register sees the null init_conn and fills them from
// wrapper_driver. Entries are matched by position, so their order must follow the fields of
// Driver.
Driver local_host_driver = {
    "Local Host",
    "Local Host driver",
    CLASS_LOCAL,
    local_detect,
    local_init,
    local_exit,
    nullptr,
    nullptr,
    local_init_channel,
    local_destroy_channel,
    local_update_target,
    local_send_datagram,
    local_receive_datagram,
    local_query_datagram,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    local_load_config,
    nullptr,
    nullptr,
    local_wait_datagrams,
};
