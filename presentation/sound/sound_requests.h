#pragma once
#include "presentation/world_link.h"

void sound_tick();
void update_sounds();
void stop_all_sounds();
