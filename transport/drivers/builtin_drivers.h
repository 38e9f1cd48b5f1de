// The tables of the built-in drivers.
#pragma once

#include "transport/driver.h"

// drivers_register_builtin passes these objects by address, in this order, under the numbers 1 to
// 9 and 11 to 13; 10 has none.
extern Driver no_network_driver;
extern Driver local_host_driver;
extern Driver winsock_dos_driver;
extern Driver winsock_win_driver;
extern Driver berkeley_sockets_driver;
extern Driver ipx_dos_driver;
extern Driver ipx_win_driver;
extern Driver ipx_linux_driver;
extern Driver serial_dos_driver;
extern Driver serial_linux_driver;
extern Driver serial_beos_driver;
extern Driver beos_sockets_driver;
