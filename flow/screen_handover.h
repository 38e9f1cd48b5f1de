#pragma once
// The game's own hand-over of the console to the network set-up dialogue.
#include "netplay/console.h"

// Closes and reopens the window and the keyboard.
Screen_handover& game_screen_handover();
