#pragma once
#include "presentation/world_link.h"
