#pragma once
#include <atomic>
#include <cstdint>

#include "world/control_word.h"

// --- keyboard ----------------------------------------------------------------
// Control bits of the keys, shared with the library's keyboard thread.
extern std::atomic<int32_t> keys_held;       // down now
extern std::atomic<int32_t> keys_latched;    // what the next read delivers
extern std::atomic<int32_t> keys_delivered;  // what the last read handed out

void keyboard_init();
void keyboard_exit();
// The low-level key callback: a key code, plus 0x80 for a release.  Acts only
// in IBM-keyboard mode.
void key_callback(int scancode);
// One waiting key's character (0 for a key without one), or 0 when none waits.
int poll_key();
void flush_keys();

// The control bit of a typed character (character mode) or of a key code
// (IBM-keyboard mode); 0 for anything outside the tables.
int character_control(int character);
int key_code_control(int code);

// --- joystick ----------------------------------------------------------------
extern int32_t joy_current;    // bits at the last poll
extern int32_t joy_latched;    // what the next read delivers
extern int32_t joy_delivered;  // what the last read handed out
// By 3 x row + column; rows up, neither, down; columns left, neither, right.
extern const int32_t joy_direction_bits[9];

struct Joystick_sample {
    bool left = false, right = false, up = false, down = false;
    bool buttons[4] = {};
};
int joystick_control(const Joystick_sample& sample);

void joystick_start();
void joystick_exit();
void read_joystick();

// --- the control word --------------------------------------------------------
// This frame's word from the keys and the joystick, before the history sees it.
int read_keys();

// Where the keys and the joystick are read from; tests script them.
extern bool (*key_waiting)();
extern int (*take_key)();
extern Joystick_sample (*sample_joystick)();  // polls, then reads
