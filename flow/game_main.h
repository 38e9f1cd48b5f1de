#pragma once
#include <string>

int game_main(int argc, char** argv);
void start_allegro();
void shutdown_allegro();
bool allegro_running();  // false when the library could not start (no display)
std::string usage_text();
