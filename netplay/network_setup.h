#pragma once

// The console dialogue that connects the players, and its undoing.
void network_setup();
void network_shutdown();
