// The IPX driver.  Not built yet: it registers and is never detected.
#include "transport/drivers/builtin_drivers.h"

namespace {
int not_detected()
{
    return 0;
}
}  // namespace

Driver ipx_win_driver = {
    "IPX in Windows", "IPX driver", CLASS_IPX,
    not_detected, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,
};
