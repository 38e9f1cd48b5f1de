/*
 * Shows the text menus and the title, and waits for the keys that answer them. A menu returns the
 * choice or writes the input settings, and a key it does not know just starts another wait. Every
 * wait counts the ticks, looks for a key and then sleeps until the next tick, so a stop or a
 * closed window can also end it through catch_up_ticks.
 */
#include "flow/menus.h"

#include <cctype>

#include "flow/main_loop.h"
#include "flow/options.h"
#include "presentation/graphics/drawing.h"
#include "presentation/graphics/graphics.h"
#include "presentation/graphics/title_picture.h"
#include "presentation/input/controls.h"
#include "presentation/sound/sound_requests.h"
#include "presentation/timing/tick_wait.h"

namespace {
// Text at a logical position, opaque.
void menu_text(int x, int y, int colour, const char* text)
{
    // Callers give logical coordinates; at a scale of 2 both ways, (104, 64) is drawn at (208,
    // 128).
    draw_text(x * horizontal_scale(), y * vertical_scale(), colour, false, text);
}

// Lines at x 0 from logical row 160 on, eight rows apart, under the title.
void show_menu(std::initializer_list<const char*> lines)
{
    draw_title();
    // Three lines land on rows 160, 168 and 176.
    int y = 160;
    for (const char* line : lines) {
        menu_text(0, y, colour_white, line);
        y += 8;
    }
    // draw_title has already presented the title alone; the lines drawn since then need a present
    // of their own.
    present_frame();
}

// The next key's character, waiting for it while the ticks go on.
int wait_for_key()
{
    for (;;) {
        catch_up_ticks();
        // Zero means that no key is waiting.
        if (const int key = poll_key())
            return key;
        wait_for_tick();
    }
}

// toupper is undefined for negative values other than EOF, so the key is first cut to its low
// byte.
int upper(int key) { return std::toupper(static_cast<unsigned char>(key)); }
}  // namespace

void draw_title()
{
    begin_drawing();
    clear_back_buffer();
    menu_text(104, 64, colour_white, "C O R V A N E");
    menu_text(96, 88, colour_team1, "KTV");
    menu_text(128, 88, colour_white, "Holvarantics");
    present_frame();
}

int mode_menu()
{
    show_menu({"Key: S - single player", "     C - single player against computer",
               "     M - multiple players on network"});
    for (;;) {
        switch (upper(wait_for_key())) {
        case 'S': return MODE_SINGLE;
        case 'C': return MODE_COMPUTER;
        case 'M': return MODE_NETWORK;
        default: break;
        }
    }
}

void input_menu()
{
    show_menu({"Key: 1 - Joystick with IBM Keyboard", "     2 - Joystick with non-IBM Keyboard",
               "     3 - IBM Keyboard only", "     4 - Non-IBM keyboard only"});
    for (;;) {
        switch (wait_for_key()) {
        case '1':
            // The device bits are assigned whole, so choices 3 and 4 also clear a joystick bit set
            // earlier.
            input_devices = INPUT_KEYBOARD | INPUT_JOYSTICK;
            ibm_keyboard = true;
            return;
        case '2':
            input_devices = INPUT_KEYBOARD | INPUT_JOYSTICK;
            ibm_keyboard = false;
            return;
        case '3':
            input_devices = INPUT_KEYBOARD;
            ibm_keyboard = true;
            return;
        case '4':
            input_devices = INPUT_KEYBOARD;
            ibm_keyboard = false;
            return;
        default: break;
        }
    }
}

int role_menu()
{
    show_menu({"Key: S - Server (start game)", "     C - Client (join game)"});
    for (;;) {
        switch (upper(wait_for_key())) {
        case 'S': return ROLE_SERVER;
        case 'C': return ROLE_CLIENT;
        default: break;
        }
    }
}

void title_screen()
{
    show_title_picture();
    request_sound(KIND_TITLE, 0, nullptr);
    // The main loop, which updates the sounds in each frame, is not running here, so the request
    // is passed on by hand.
    update_sounds();
    // Any key ends the title; it is used up, not acted on.
    while (poll_key() == 0) {
        catch_up_ticks();
        wait_for_tick();
    }
    stop_all_sounds();
    clear_screen();
}

void joystick_init()
{
    draw_title();
    draw_text(0, 160 * (screen_height / logical_height), colour_white, false,
              "Center joystick and press any key to continue");
    present_frame();
    while (poll_key() == 0) {
        catch_up_ticks();
        wait_for_tick();
    }
    // This has to follow the key press: until then the stick may not be centred.
    joystick_start();
}
