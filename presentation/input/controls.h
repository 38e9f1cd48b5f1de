#pragma once

int read_controls();
void flush_keys();
void read_joystick();
