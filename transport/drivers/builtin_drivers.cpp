// The drivers this transport is built with, in the order they are numbered.
#include "transport/drivers/builtin_drivers.h"

#include "transport/registry.h"

int drivers_register_builtin()
{
    drivers_unregister_all();
    Driver* builtin[] = {
        &no_network_driver,       &local_host_driver,   &winsock_dos_driver, &winsock_win_driver,
        &berkeley_sockets_driver, &ipx_dos_driver,      &ipx_win_driver,     &ipx_linux_driver,
        &serial_dos_driver,       &serial_linux_driver, &serial_beos_driver, &beos_sockets_driver,
    };
    const int32_t numbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    for (int i = 0; i < 12; ++i)
        driver_register(numbers[i], builtin[i]);
    return 0;
}
