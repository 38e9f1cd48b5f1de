#pragma once
// How the player plays and sees the game; flow sets these from the command line.
#include <atomic>

enum { INPUT_KEYBOARD = 1, INPUT_JOYSTICK = 2 };

extern int input_devices;
extern std::atomic<bool> ibm_keyboard;  // read by the key callback thread
extern bool generate_graphics;
