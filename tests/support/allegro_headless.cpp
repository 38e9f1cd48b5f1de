/*
 * Starts Allegro without a display and swaps the screen size and side colours for fixed values
 * while a Fake_screen lives. The constructor copies the globals into saved before overwriting them
 * and the destructor writes them back, so nested instances must end in reverse order of creation.
 */
#include "support/allegro_headless.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include "presentation/graphics/graphics.h"

void start_headless_allegro()
{
    static bool started = false;
    if (!started) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        started = true;
    }
}

Fake_screen::Fake_screen(int width, int height)
    : saved{screen_width, screen_height, colour_black,   colour_team1, colour_team2,
            colour_white, colour_green,  colour_neutral, colour_brown}
{
    start_headless_allegro();
    screen_width = width;
    screen_height = height;
    colour_black = 16;
    colour_team1 = 11;
    colour_team2 = 13;
    colour_white = 15;
    colour_green = 10;
    colour_neutral = 7;
    colour_brown = 6;
}

Fake_screen::~Fake_screen()
{
    // The indexes follow the order of the constructor's initialiser list; both must change
    // together.
    screen_width = saved[0];
    screen_height = saved[1];
    colour_black = saved[2];
    colour_team1 = saved[3];
    colour_team2 = saved[4];
    colour_white = saved[5];
    colour_green = saved[6];
    colour_neutral = saved[7];
    colour_brown = saved[8];
}
