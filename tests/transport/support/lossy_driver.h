// A driver that carries another driver's datagrams badly: it loses,
// duplicates, reorders and delays them, by chance from a fixed seed and
// against the transport's clock.  Registered like any driver, so conns over
// it use the reliable layer.
#pragma once

#include <cstdint>

struct Network_conditions {
    int loss_percent = 0;
    int duplicate_percent = 0;
    int reorder_percent = 0;  // held back until a later datagram has gone
    uint32_t delay_ms = 0;
};

namespace lossy_driver {
// One such driver at a time: installing again replaces the conditions.
// Registers the driver around `inner` (registered and initialised) under
// `number` (0: a free number) and answers the number used, 0 on failure.
int32_t install(int32_t inner, const Network_conditions& conditions, uint32_t seed = 1,
                int32_t number = 0);
// Datagrams still held back (delayed or reordered).
int held_count();
// Every datagram sent in the next `ms` milliseconds is lost, whatever the
// conditions say: the way to lose a copy's last words on purpose.
void lose_sends_for(uint32_t ms);
}  // namespace lossy_driver
