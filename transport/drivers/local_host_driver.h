// Settings and state of the local host driver that outlive a transport run.
#pragma once

#include <cstdint>

extern int32_t local_disabled;
extern int32_t local_next_port;

constexpr int LOCAL_SLOTS = 17;  // a ring of 17 holds 16 messages
constexpr int LOCAL_DATAGRAM_SIZE = 512;
