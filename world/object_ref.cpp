#include "world/object_ref.h"

#include <unordered_set>

namespace {
uint64_t last_serial = 0;

// Built on first use and never destroyed, so objects made or deleted during
// static start-up or shut-down still find it.
std::unordered_set<uint64_t>& live_serials()
{
    static auto* live = new std::unordered_set<uint64_t>;
    return *live;
}
}  // namespace

Object_serial::Object_serial() : serial(++last_serial) { live_serials().insert(serial); }
Object_serial::Object_serial(const Object_serial&) : Object_serial() {}
Object_serial::~Object_serial() { live_serials().erase(serial); }

bool serial_alive(uint64_t serial) { return live_serials().count(serial) != 0; }
