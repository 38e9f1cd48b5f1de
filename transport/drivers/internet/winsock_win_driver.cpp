// The Internet (UDP) driver.  Not built yet: it registers and is never detected.
#include "transport/drivers/builtin_drivers.h"

namespace {
int not_detected()
{
    return 0;
}
}  // namespace

Driver winsock_win_driver = {
    "Winsock from Windows", "Internet driver", CLASS_INTERNET,
    not_detected, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,
};
