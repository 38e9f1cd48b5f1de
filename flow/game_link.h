#pragma once
// The world's link to the game: presentation draws and sounds, the main
// loop's clock waits, the keys through the history steer the local plane.
#include "world/world_link.h"

World_link& game_link();
// Installs the game's link and control reader in the world.
void connect_world();
