#include "presentation/graphics/graphics.h"

#include <allegro.h>

#include <cstdlib>
#include <string>

#include "base/cv_excep.h"
#include "presentation/graphics/close_button.h"
#include "presentation/graphics/pcx_check.h"
#include "presentation/graphics/sprites.h"

// Distinct stand-ins until graphics_init makes the real ones, so that the
// sides still differ when the world runs without a screen.

int screen_width = 0;
int screen_height = 0;
BITMAP* back_buffer = nullptr;

namespace {
PALETTE palette;

// Says what a player without a display can do about it.
std::string no_display_report()
{
    const char* display = std::getenv("DISPLAY");
    const std::string which =
        display && *display ? "DISPLAY is \"" + std::string(display) + "\"" : "DISPLAY is not set";
    return "No X display could be opened (" + which +
           "): run the game in an X session, or set DISPLAY to an X display it may use "
           "(Xvfb makes one without a screen)";
}

void open_mode()
{
    // Without a display the library never started, and has no driver to try.
    if (!system_driver)
        throw cv_excep(no_display_report());
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) == 0)
        return;
    if (set_gfx_mode(GFX_AUTODETECT, 640, 480, 0, 0) == 0)
        return;
    throw cv_excep(std::string("Allegro: set_gfx_mode(int,int,int,int,int): ") + allegro_error);
}
}  // namespace

void graphics_init()
{
    open_mode();
    set_display_switch_mode(SWITCH_BACKGROUND);
    watch_close_button();

    const char* palette_file = "data/images/palette.pcx";
    BITMAP* picture =
        pcx_file_is_sound(palette_file) ? load_bitmap(palette_file, palette) : nullptr;
    if (picture) {
        set_palette(palette);
        destroy_bitmap(picture);
    } else {
        set_palette(default_palette);
    }

    colour_black = makecol(0, 0, 0);
    colour_team1 = makecol(0, 255, 255);
    colour_team2 = makecol(255, 0, 255);
    colour_white = makecol(255, 255, 255);
    colour_green = makecol(0, 255, 0);
    colour_neutral = makecol(192, 128, 128);
    colour_brown = makecol(128, 64, 0);

    screen_width = SCREEN_W;
    screen_height = SCREEN_H;
    back_buffer = create_bitmap(screen_width, screen_height);
    if (back_buffer)
        clear_bitmap(back_buffer);

    // The guard that runs graphics_exit only exists once this returns, so a
    // failure from here on is undone here.
    try {
        make_sprites();
    } catch (...) {
        graphics_exit();
        throw;
    }
}

void graphics_exit()
{
    free_sprites();
    if (back_buffer) {
        destroy_bitmap(back_buffer);
        back_buffer = nullptr;
    }
    if (system_driver) {
        ignore_close_button();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    }
}

int sprite_scale_x() { return screen_width >= 320 ? screen_width / 320 : 1; }
int sprite_scale_y() { return screen_height >= 200 ? screen_height / 200 : 1; }
