// Everything a user of the transport needs.
#pragma once

#include "transport/activity.h"
#include "transport/address.h"
#include "transport/channel.h"
#include "transport/clock_and_locks.h"
#include "transport/config.h"
#include "transport/conn.h"
#include "transport/core.h"
#include "transport/driver.h"
#include "transport/driver_list.h"
#include "transport/drivers/builtin_drivers.h"
#include "transport/registry.h"
#include "transport/reliable.h"
