/*
 * Keeps the drivers by number, with the sets of those registered, detected and initialised.
 * registry_create_lists comes first: without the lists, registering answers 0 and detecting or
 * initialising answers null. A driver then goes through driver_register, a detection pass and its
 * init; drivers_init itself runs the detection for requested drivers not yet detected.
 * drivers_exit_all finds the exit hooks through the registry, so it has to run before
 * drivers_unregister_all or registry_destroy_lists.
 */
#include "transport/registry.h"

#include <initializer_list>
#include <new>

#include "transport/reliable.h"

Class_entry driver_classes[CLASS_ENTRIES] = {
    {"None", nullptr},   {"Internet", nullptr}, {"IPX", nullptr},
    {"Serial", nullptr}, {"Local", nullptr},
};

Driver_list* registered_drivers = nullptr;
Driver_list* detected_drivers = nullptr;
// Holds the latest pass only. drivers_detect hands out this very list, so the next pass changes
// what an earlier caller still points to.
Driver_list* detect_result = nullptr;
Driver_list* initialised_drivers = nullptr;
// Newest first, so when a number is registered twice driver_find answers the later driver.
Driver_node* driver_registry = nullptr;

namespace {
constexpr int32_t first_free_number = 8;
constexpr int32_t last_free_number = 15;

// init_conn alone decides: a driver that has it keeps its conn entries as they are, and one
// without it gets the whole set from wrapper_driver. The entries are written into the caller's
// Driver.
void borrow_conn_entries(Driver* driver)
{
    if (driver->init_conn != nullptr)
        return;
    driver->init_conn = wrapper_driver.init_conn;
    driver->destroy_conn = wrapper_driver.destroy_conn;
    driver->listen = wrapper_driver.listen;
    driver->poll_listen = wrapper_driver.poll_listen;
    driver->connect = wrapper_driver.connect;
    driver->poll_connect = wrapper_driver.poll_connect;
    driver->send_message = wrapper_driver.send_message;
    driver->receive_message = wrapper_driver.receive_message;
    driver->query_message = wrapper_driver.query_message;
    driver->ignore_message = wrapper_driver.ignore_message;
    driver->queue_stats = wrapper_driver.queue_stats;
    driver->load_conn_config = wrapper_driver.load_conn_config;
}

Driver_list* class_list_of(const Driver* driver)
{
    const int32_t index = driver->driver_class;
    if (index < 0 || index >= CLASS_ENTRIES)
        return nullptr;
    return driver_classes[index].drivers;
}

// The lowest unused number from 8 to 15: with 8 and 9 taken it is 10. When all eight are taken it
// is 0, which driver_register refuses.
int32_t free_number()
{
    for (int32_t number = first_free_number; number <= last_free_number; ++number) {
        if (!driver_list_contains(registered_drivers, number))
            return number;
    }
    return 0;
}

// Runs one detection pass over `list` into detect_result.
void detect_pass(Driver_list list)
{
    driver_list_clear(detect_result);
    for (int32_t number = 0; number < 32; ++number) {
        if (!driver_list_contains(&list, number))
            continue;
        const Driver* driver = driver_find(number);
        if (driver == nullptr || driver->detect == nullptr || driver->detect() == 0)
            continue;
        driver_list_add(detected_drivers, number);
        driver_list_add(detect_result, number);
    }
}
}  // namespace

int32_t driver_register(int32_t number, Driver* driver)
{
    if (driver == nullptr)
        return 0;
    borrow_conn_entries(driver);
    if (registered_drivers == nullptr)
        return 0;
    if (number == 0)
        number = free_number();
    if (number <= 0 || number > 31)
        return 0;
    // Remembered for the failure path below: if no node can be made, a number that an earlier
    // registration put in the lists must stay there.
    const bool was_registered = driver_list_contains(registered_drivers, number) != 0;
    Driver_list* class_list = class_list_of(driver);
    const bool was_in_class = class_list != nullptr && driver_list_contains(class_list, number);
    driver_list_add(registered_drivers, number);
    if (class_list != nullptr)
        driver_list_add(class_list, number);
    auto* node = new (std::nothrow) Driver_node{number, driver, driver_registry};
    if (node == nullptr) {
        if (!was_registered)
            driver_list_remove(registered_drivers, number);
        if (class_list != nullptr && !was_in_class)
            driver_list_remove(class_list, number);
        return 0;
    }
    driver_registry = node;
    return number;
}

void drivers_unregister_all()
{
    while (driver_registry != nullptr) {
        Driver_node* next = driver_registry->next;
        // Frees the node only; the Driver it points to belongs to whoever registered it.
        delete driver_registry;
        driver_registry = next;
    }
    if (registered_drivers != nullptr)
        driver_list_clear(registered_drivers);
    for (Class_entry& entry : driver_classes) {
        if (entry.drivers != nullptr)
            driver_list_clear(entry.drivers);
    }
}

Driver* driver_find(int32_t number)
{
    for (Driver_node* node = driver_registry; node != nullptr; node = node->next) {
        if (node->number == number)
            return node->driver;
    }
    return nullptr;
}

// A driver registered under several numbers answers the newest of them; one that is not registered
// answers -1.
int32_t driver_number_of(const Driver* driver)
{
    for (Driver_node* node = driver_registry; node != nullptr; node = node->next) {
        if (node->driver == driver)
            return node->number;
    }
    return -1;
}

int32_t driver_class_of(int32_t number)
{
    const Driver* driver = driver_find(number);
    return driver != nullptr ? driver->driver_class : -1;
}

Driver_list* drivers_detect(const Driver_list* list)
{
    if (detect_result == nullptr)
        return nullptr;
    // Passed by value, so a caller may hand in detect_result itself although the pass clears it
    // first. A null list detects nothing.
    detect_pass(list != nullptr ? *list : 0);
    return detect_result;
}

Driver_list* drivers_init(const Driver_list* list)
{
    if (initialised_drivers == nullptr)
        return nullptr;
    const Driver_list requested = list != nullptr ? *list : 0;
    // Only requested drivers not detected before are tried. With 2 and 3 requested, 2 detected
    // earlier and 3 found absent, undetected holds 3 and to_init holds 2, unless 2 is initialised
    // already.
    detect_pass(requested & ~*detected_drivers);
    const Driver_list undetected = requested & ~*detected_drivers;
    const Driver_list to_init = requested & ~undetected & ~*initialised_drivers;
    for (int32_t number = 0; number < 32; ++number) {
        if (!driver_list_contains(&to_init, number))
            continue;
        const Driver* driver = driver_find(number);
        if (driver != nullptr && driver->init != nullptr && driver->init() == 0)
            driver_list_add(initialised_drivers, number);
    }
    // Includes drivers initialised by earlier calls, so driver_init also answers 1 for one that
    // was already initialised.
    return initialised_drivers;
}

int driver_detect(int32_t number)
{
    Driver_list one = 0;
    driver_list_add(&one, number);
    const Driver_list* result = drivers_detect(&one);
    return result != nullptr && driver_list_contains(result, number) ? 1 : 0;
}

int driver_init(int32_t number)
{
    Driver_list one = 0;
    driver_list_add(&one, number);
    const Driver_list* result = drivers_init(&one);
    return result != nullptr && driver_list_contains(result, number) ? 1 : 0;
}

void drivers_exit_all()
{
    if (initialised_drivers == nullptr)
        return;
    for (int32_t number = 0; number < 32; ++number) {
        if (!driver_list_contains(initialised_drivers, number))
            continue;
        const Driver* driver = driver_find(number);
        if (driver != nullptr && driver->exit != nullptr)
            driver->exit();
    }
    // Emptied so that a later drivers_init calls init again; detected_drivers is kept, so that
    // call needs no new detection.
    driver_list_clear(initialised_drivers);
}

int registry_create_lists()
{
    detected_drivers = driver_list_create();
    initialised_drivers = driver_list_create();
    detect_result = driver_list_create();
    registered_drivers = driver_list_create();
    bool complete = detected_drivers && initialised_drivers && detect_result && registered_drivers;
    for (Class_entry& entry : driver_classes) {
        // An entry without a name gets no list; class_list_of then answers null, and
        // driver_register enters drivers of that class in registered_drivers only.
        if (entry.name == nullptr)
            continue;
        entry.drivers = driver_list_create();
        complete = complete && entry.drivers != nullptr;
    }
    return complete ? 0 : 1;
}

void registry_destroy_lists()
{
    drivers_unregister_all();
    for (Class_entry& entry : driver_classes) {
        driver_list_destroy(entry.drivers);
        entry.drivers = nullptr;
    }
    for (Driver_list** list :
         {&detected_drivers, &initialised_drivers, &detect_result, &registered_drivers}) {
        // The pointers are null afterwards, so later calls take their path for missing lists
        // instead of using freed ones.
        driver_list_destroy(*list);
        *list = nullptr;
    }
}
