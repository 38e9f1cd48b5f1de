// The drivers the dialogue offers, and starting one of them.
#include <cstdlib>
#include <memory>

#include "base/cv_excep.h"
#include "netplay/setup_steps.h"
#include "transport/transport.h"

// A class number outside the table and an entry without a name both give "?", so callers can print
// the result unchecked.
std::string class_name_of(int number)
{
    const int c = driver_class_of(number);
    const char* name = c >= 0 && c < CLASS_ENTRIES ? driver_classes[c].name : nullptr;
    return name ? name : "?";
}

std::vector<Offered_driver> offered_drivers()
{
    // The unique_ptr destroys the list on every way out, the throws below included.
    std::unique_ptr<Driver_list, void (*)(Driver_list*)> list(driver_list_create(),
                                                              driver_list_destroy);
    if (!list)
        throw cv_excep("Out of memory while listing the network drivers");
    driver_list_add_list(list.get(), registered_drivers);
    // Both are taken out before the detection, which is handed only the remaining drivers.
    driver_list_remove(list.get(), DRIVER_NO_NETWORK);
    driver_list_remove(list.get(), DRIVER_LOCAL_HOST);
    // An entry with a negative number ends the array. Should the array itself be null, the loop is
    // skipped and the empty offer throws below.
    Driver_name* names = driver_list_names(drivers_detect(list.get()));
    std::vector<Offered_driver> offered;
    for (Driver_name* n = names; n && n->number >= 0; ++n)
        offered.push_back({n->number, n->name ? n->name : ""});
    // Each Offered_driver holds its own copy of the name, so nothing points into the array any
    // more; free accepts null.
    std::free(names);
    if (offered.empty())
        throw cv_excep(
            "No network driver is available (are they all disabled in \"transport.cfg\"?)");
    return offered;
}

void print_drivers(Console& console, const std::vector<Offered_driver>& drivers)
{
    for (std::size_t i = 0; i < drivers.size(); ++i)
        console.out << i << ": " << drivers[i].name << " (" << class_name_of(drivers[i].number)
                    << ")\n";
}

// Starts the driver through a list of one, then looks for its number in the list that drivers_init
// answers with; its absence there counts as failure.
void start_driver(const Offered_driver& driver)
{
    std::unique_ptr<Driver_list, void (*)(Driver_list*)> one(driver_list_create(),
                                                             driver_list_destroy);
    if (!one)
        throw cv_excep("Out of memory while starting a network driver");
    driver_list_add(one.get(), driver.number);
    if (!driver_list_contains(drivers_init(one.get()), driver.number))
        throw cv_excep("Unable to initialize network driver " + driver.name);
}
