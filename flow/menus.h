#pragma once

// The game's name above every menu, on a cleared screen.
void draw_title();
// Each menu waits, keeping the ticks counted, until one of its own keys.
int mode_menu();    // a Game_mode
void input_menu();  // sets input_devices and ibm_keyboard
int role_menu();    // ROLE_SERVER or ROLE_CLIENT
// The title picture with its music until any key.
void title_screen();
// Asks for the joystick to be centred, then starts it.
void joystick_init();
