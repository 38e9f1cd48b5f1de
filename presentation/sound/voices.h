/*
 * Brings sound up after allegro_init, and down before allegro_exit.
 */
#pragma once

void sound_init();
void sound_exit();
