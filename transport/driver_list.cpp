/*
 * Keeps a set of driver numbers as the bits of one 32-bit word, so that joining, subtracting and
 * counting sets are single word operations. Only driver_list_names looks beyond the bits, asking
 * the registry for each member's name.
 */
#include "transport/driver_list.h"

#include <bit>
#include <cstdlib>
#include <new>

#include "transport/registry.h"

namespace {
Driver_list bit_of(int32_t number)
{
    // The number wraps at 32, which keeps the shift in range: 33 shares bit 1 with driver 1, and
    // -1 lands on bit 31.
    return Driver_list{1} << (static_cast<uint32_t>(number) % 32u);
}
}  // namespace

Driver_list* driver_list_create() { return new (std::nothrow) Driver_list{0}; }

void driver_list_destroy(Driver_list* list) { delete list; }

int driver_list_clear(Driver_list* list)
{
    *list = 0;
    return 1;
}

int driver_list_add(Driver_list* list, int32_t number)
{
    *list |= bit_of(number);
    return 1;
}

int driver_list_remove(Driver_list* list, int32_t number)
{
    *list &= ~bit_of(number);
    return 1;
}

int driver_list_contains(const Driver_list* list, int32_t number)
{
    return (*list & bit_of(number)) != 0 ? 1 : 0;
}

int driver_list_for_each(const Driver_list* list, int (*fn)(int32_t number, void* context),
                         void* context)
{
    // Walks a copy, so fn may add or remove members without changing which ones this walk visits.
    const Driver_list members = *list;
    for (int32_t number = 0; number < 32; ++number) {
        if ((members & bit_of(number)) != 0 && fn(number, context) != 0)
            return 0;
    }
    return 1;
}

int driver_list_count(const Driver_list* list) { return std::popcount(*list); }

int driver_list_add_list(Driver_list* destination, const Driver_list* source)
{
    *destination |= *source;
    return 1;
}

int driver_list_remove_list(Driver_list* destination, const Driver_list* source)
{
    *destination &= ~*source;
    return 1;
}

Driver_name* driver_list_names(const Driver_list* list)
{
    const int count = driver_list_count(list);
    auto* names = static_cast<Driver_name*>(std::malloc(sizeof(Driver_name) * (count + 1)));
    if (names == nullptr)
        return nullptr;
    int at = 0;
    for (int32_t number = 0; number < 32; ++number) {
        if (!driver_list_contains(list, number))
            continue;
        const Driver* driver = driver_find(number);
        // A member without a registered driver keeps its entry with a null name, so readers must
        // stop at number -1, not at a null name.
        names[at++] = {number, driver != nullptr ? driver->name : nullptr};
    }
    names[at] = {-1, nullptr};
    return names;
}
