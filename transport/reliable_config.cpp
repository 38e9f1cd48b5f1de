// The reliable layer's settings, kept within what works.
#include <cstring>
#include <new>

#include "transport/config.h"
#include "transport/reliable.h"
#include "transport/reliable_internal.h"

// Turns the reliable layer's raw settings into values its queues can work with. Sizes and the
// resend rate pass through the same clamps twice: when read from a config section into a driver's
// own record, and again when conn_config_of builds the checked copy used at run time. A driver
// without a record falls back to the shared defaults here.
Conn_config default_conn_config = {16, 16, 500};

namespace {
constexpr int32_t fallback_queue_size = 16;
constexpr int32_t fallback_resend_rate = 500;

// Queue slots are found by masking a sequence number with size - 1, which needs a power of two: 5
// becomes 8, and 0 becomes 1. Callers cap the value at 65536, so the shift cannot overflow.
int32_t round_up_to_power_of_two(int32_t value)
{
    int32_t size = 1;
    while (size < value)
        size <<= 1;
    return size;
}
}  // namespace

int32_t inqueue_size_from_config(int32_t value)
{
    if (value < 0 || value > MAX_QUEUE_SIZE)
        return fallback_queue_size;
    return round_up_to_power_of_two(value);
}

int32_t outqueue_size_from_config(int32_t value)
{
    // One entry always stays free, so a queue of one could never send.
    const int32_t size = inqueue_size_from_config(value);
    return size < 2 ? fallback_queue_size : size;
}

int32_t resend_rate_from_config(int32_t value) { return value <= 0 ? fallback_resend_rate : value; }

Conn_config conn_config_of(const Driver* driver)
{
    // Settings set by a program rather than read from the file are kept in
    // bounds here as well.
    Conn_config checked{};
    const Conn_config& given = driver != nullptr && driver->conn_config != nullptr
                                   ? *driver->conn_config
                                   : default_conn_config;
    checked.outqueue_size = outqueue_size_from_config(given.outqueue_size);
    checked.inqueue_size = inqueue_size_from_config(given.inqueue_size);
    checked.resend_rate = resend_rate_from_config(given.resend_rate);
    return checked;
}

// Worked out afresh at each call, so a changed rate takes effect at the next pump, even for open
// conns.
int32_t resend_interval(const Driver* driver) { return conn_config_of(driver).resend_rate; }

void wrapper_load_conn_config(Driver* driver, FILE* file, const char* section)
{
    if (driver == nullptr)
        return;
    // The driver gets its own copy before the section is looked up, so later writes leave the
    // shared defaults alone and keys absent from the file keep their present values.
    if (driver->conn_config == nullptr) {
        driver->conn_config = new (std::nothrow) Conn_config(default_conn_config);
        if (driver->conn_config == nullptr)
            return;
    }
    if (config_find_section(file, section) != 0)
        return;
    const char* key = nullptr;
    const char* value = nullptr;
    while (config_read_key(file, &key, &value) == 0) {
        const int32_t number = config_number(value);
        if (std::strcmp(key, "conn_outqueue_size") == 0) {
            driver->conn_config->outqueue_size = outqueue_size_from_config(number);
            // Rounded up to a power of two, a size under 2 could never send.
            if (number < 2 || number > MAX_QUEUE_SIZE)
                config_value_unused(key, value, "an outgoing queue holds 2 to 65536 entries");
        } else if (std::strcmp(key, "conn_inqueue_size") == 0) {
            driver->conn_config->inqueue_size = inqueue_size_from_config(number);
            if (number < 0 || number > MAX_QUEUE_SIZE)
                config_value_unused(key, value, "an incoming queue holds 0 to 65536 entries");
        } else if (std::strcmp(key, "conn_resend_rate") == 0) {
            driver->conn_config->resend_rate = resend_rate_from_config(number);
            if (number <= 0)
                config_value_unused(key, value,
                                    "the resend rate is a number of milliseconds above 0");
        } else {
            config_key_unknown();
        }
    }
}
