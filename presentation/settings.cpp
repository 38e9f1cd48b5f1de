/*
 * Holds the input and graphics settings, all switched off at start-up.
 */
#include "presentation/settings.h"

int input_devices = 0;
std::atomic<bool> ibm_keyboard{false};
bool generate_graphics = false;
