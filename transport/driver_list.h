// Sets of driver numbers: one heap word, bit n for driver n.
#pragma once

#include <cstdint>

using Driver_list = uint32_t;

struct Driver_name {
    int32_t number;
    const char* name;
};

Driver_list* driver_list_create();
void driver_list_destroy(Driver_list* list);
int driver_list_clear(Driver_list* list);
int driver_list_add(Driver_list* list, int32_t number);
int driver_list_remove(Driver_list* list, int32_t number);
int driver_list_contains(const Driver_list* list, int32_t number);
// Calls fn from the lowest member up; 0 when a call answered non-zero.
int driver_list_for_each(const Driver_list* list, int (*fn)(int32_t number, void* context),
                         void* context);
int driver_list_count(const Driver_list* list);
int driver_list_add_list(Driver_list* destination, const Driver_list* source);
int driver_list_remove_list(Driver_list* destination, const Driver_list* source);
// One element per member, lowest first, ended by {-1, nullptr}; the caller
// frees the array with free().
Driver_name* driver_list_names(const Driver_list* list);
