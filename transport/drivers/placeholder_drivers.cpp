// Networks this system has no driver for: registered by name, never detected.
#include "transport/drivers/builtin_drivers.h"

namespace {
// The 0 keeps the driver out of detected_drivers, and drivers_init initialises only what is in
// there.
int never_detected() { return 0; }

void no_settings(Driver*, FILE*) {}

constexpr Driver placeholder(const char* name, const char* description, Driver_class driver_class)
{
    // Value-initialised, so the entries not set below are null; the registry tests init and exit
    // for null before calling them.
    Driver driver{};
    driver.name = name;
    driver.description = description;
    driver.driver_class = driver_class;
    driver.detect = never_detected;
    driver.load_config = no_settings;
    return driver;
}
}  // namespace

// Not const, because driver_register writes the missing conn entries into the object it is given.
// The registry keeps only a pointer, so the object must outlive its registration.
Driver winsock_dos_driver = placeholder("Winsock from DOS", "Dummy driver", CLASS_INTERNET);
Driver berkeley_sockets_driver = placeholder("Berkeley Sockets", "Internet driver", CLASS_INTERNET);
Driver ipx_dos_driver = placeholder("IPX from DOS", "Dummy driver", CLASS_IPX);
Driver ipx_linux_driver = placeholder("IPX in Linux", "IPX driver", CLASS_IPX);
Driver serial_dos_driver = placeholder("Serial ports in DOS", "Dummy driver", CLASS_SERIAL);
Driver serial_linux_driver = placeholder("Serial ports in Linux", "Dummy driver", CLASS_SERIAL);
Driver serial_beos_driver = placeholder("Serial ports in BeOS", "Dummy driver", CLASS_SERIAL);
Driver beos_sockets_driver = placeholder("BeOS Sockets", "Internet driver", CLASS_INTERNET);
