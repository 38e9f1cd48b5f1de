// Driver registry, classes, detection and initialisation.
#pragma once

#include <cstdint>

#include "transport/driver.h"
#include "transport/driver_list.h"

struct Class_entry {
    const char* name;      // none for the unused entries 5 to 15
    Driver_list* drivers;  // registered drivers of the class
};

struct Driver_node {
    int32_t number;
    Driver* driver;
    Driver_node* next;
};

constexpr int CLASS_ENTRIES = 16;
extern Class_entry driver_classes[CLASS_ENTRIES];

extern Driver_list* registered_drivers;
extern Driver_list* detected_drivers;
extern Driver_list* detect_result;
extern Driver_list* initialised_drivers;
extern Driver_node* driver_registry;

// Number 0 picks the first free number from 8 to 15.  Answers the number
// used, 0 on failure.  Fills empty conn entries from the reliable layer.
int32_t driver_register(int32_t number, Driver* driver);
// Empties the registry, then registers the built-in drivers (defined with them).
int drivers_register_builtin();
void drivers_unregister_all();
Driver* driver_find(int32_t number);
int32_t driver_number_of(const Driver* driver);
int32_t driver_class_of(int32_t number);

Driver_list* drivers_detect(const Driver_list* list);
Driver_list* drivers_init(const Driver_list* list);
int driver_detect(int32_t number);
int driver_init(int32_t number);
void drivers_exit_all();

// The driver lists and class lists of a running transport.
int registry_create_lists();
void registry_destroy_lists();
