#include <allegro.h>

#include "flow/game_main.h"

int main(int argc, char** argv) { return game_main(argc, argv); }
END_OF_MAIN()
