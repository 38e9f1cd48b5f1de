// A clock the tests move by hand, installed as the transport's timer hook,
// so nothing depends on how fast the machine is.
#pragma once

#include <cstdint>

namespace test_clock {
void install(uint32_t start = 1000);
void set(uint32_t now);
void advance(uint32_t milliseconds);
uint32_t now();
int32_t hook();
}  // namespace test_clock
