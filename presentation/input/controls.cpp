#include "presentation/input/controls.h"

#include "flow/history.h"

// No keys are read yet: the word is what playback says, or nothing.
int read_controls() { return history_filter(0); }
void flush_keys() {}
void read_joystick() {}
