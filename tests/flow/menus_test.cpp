/*
 * Drives the start-up menus, the title screen and the joystick prompt with scripted keys and
 * checks what they answer, draw and wait for. Answers are read from the return value or, for the
 * input menu, from the globals it sets. Drawing is checked by building the expected screen
 * separately and comparing pixels. The last part swaps the global clock and wait hooks, so a loop
 * sees time pass only when it sleeps, and a key or a window close arrives at a chosen wait. Those
 * hooks are shared program state, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <allegro.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/main_loop.h"
#include "flow/menus.h"
#include "flow/options.h"
#include "presentation/graphics/close_button.h"
#include "presentation/input/controls.h"
#include "presentation/timing/tick_wait.h"
#include "support/screen_fixture.h"

namespace {

class Menus : public testing::Test {};

// Going through unsigned char keeps a character above 127 from becoming a negative int, whose sign
// bits would spill into the bits above the character.
std::deque<int> characters(const std::string& text)
{
    std::deque<int> keys;
    for (unsigned char c : text)
        keys.push_back(c);
    return keys;
}

TEST_F(Menus, ModeMenuAnswersOnlyItsKeysInEitherCase)
{
    struct Case {
        std::string keys;
        int mode;
        std::size_t left;
    };
    // The leftover count shows that a menu stops reading at its answer: with "cs" the c is taken
    // and the s stays queued, so one is left.
    const std::vector<Case> cases = {
        {"s", MODE_SINGLE, 0},         {"S", MODE_SINGLE, 0},  {"c", MODE_COMPUTER, 0},
        {"C", MODE_COMPUTER, 0},       {"m", MODE_NETWORK, 0}, {"M", MODE_NETWORK, 0},
        {"n1 \x1bqs", MODE_SINGLE, 0},  // novice has no key; other keys wait on
        {"cs", MODE_COMPUTER, 1},
    };
    for (const Case& c : cases) {
        Screen_fixture fix;
        std::deque<int> keys = characters(c.keys);
        // The low byte, which holds the character, is zero here. Each case starts with this key,
        // so the menu has to pass over it and still reach its answer.
        keys.push_front(KEY_UP << 8);  // a key without a character
        Scripted_keys script(keys);
        EXPECT_EQ(c.mode, mode_menu()) << c.keys;
        EXPECT_EQ(c.left, script.left()) << c.keys;
    }
}

TEST_F(Menus, InputMenuTakesOnlyTheDigits)
{
    struct Case {
        std::string keys;
        int devices;
        bool ibm;
    };
    const std::vector<Case> cases = {
        {"1", INPUT_KEYBOARD | INPUT_JOYSTICK, true},
        {"2", INPUT_KEYBOARD | INPUT_JOYSTICK, false},
        {"3", INPUT_KEYBOARD, true},
        {"4", INPUT_KEYBOARD, false},
        {"05skj!3", INPUT_KEYBOARD, true},
    };
    for (const Case& c : cases) {
        Screen_fixture fix;
        input_devices = 0;
        // Starts at the opposite of the expected value, so a menu that never wrote the setting
        // would fail.
        ibm_keyboard = !c.ibm;
        Scripted_keys script(characters(c.keys));
        input_menu();
        EXPECT_EQ(c.devices, input_devices) << c.keys;
        EXPECT_EQ(c.ibm, ibm_keyboard.load()) << c.keys;
    }
}

TEST_F(Menus, RoleMenu)
{
    struct Case {
        std::string keys;
        int role;
    };
    for (const Case& c :
         std::vector<Case>{{"s", ROLE_SERVER}, {"C", ROLE_CLIENT}, {"xm12c", ROLE_CLIENT}}) {
        Screen_fixture fix;
        Scripted_keys script(characters(c.keys));
        EXPECT_EQ(c.role, role_menu()) << c.keys;
    }
}

// The texts at their logical positions times the scales, in the 8x8 font on black.
void expect_screen(const Screen_fixture& fix, const std::vector<std::string>& menu_lines)
{
    BITMAP* want = create_bitmap_ex(8, 640, 480);
    clear_to_color(want, 0);
    textout_ex(want, font, "C O R V A N E", 208, 128, Screen_fixture::WHITE, Screen_fixture::BLACK);
    textout_ex(want, font, "KTV", 192, 176, Screen_fixture::TEAM1, Screen_fixture::BLACK);
    textout_ex(want, font, "Holvarantics", 256, 176, Screen_fixture::WHITE, Screen_fixture::BLACK);
    int y = 320;
    for (const std::string& line : menu_lines) {
        textout_ex(want, font, line.c_str(), 0, y, Screen_fixture::WHITE, Screen_fixture::BLACK);
        y += 16;
    }
    // Mismatches are summed over all 640 by 480 pixels and checked once, so a wrong screen gives
    // one failure with a count instead of one for each pixel.
    int differing = 0;
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x)
            differing += getpixel(want, x, row) != fix.pixel(x, row);
    destroy_bitmap(want);
    EXPECT_EQ(0, differing);
}

TEST_F(Menus, TextsAtTheirPositions)
{
    {
        Screen_fixture fix;
        clear_to_color(fix.buffer(), Screen_fixture::GREEN);  // the title clears first
        Scripted_keys script(characters("s"));
        mode_menu();
        expect_screen(fix, {"Key: S - single player", "     C - single player against computer",
                            "     M - multiple players on network"});
    }
    {
        Screen_fixture fix;
        Scripted_keys script(characters("4"));
        input_menu();
        expect_screen(
            fix, {"Key: 1 - Joystick with IBM Keyboard", "     2 - Joystick with non-IBM Keyboard",
                  "     3 - IBM Keyboard only", "     4 - Non-IBM keyboard only"});
    }
    {
        Screen_fixture fix;
        Scripted_keys script(characters("s"));
        role_menu();
        expect_screen(fix, {"Key: S - Server (start game)", "     C - Client (join game)"});
    }
}

TEST_F(Menus, TitleScreenWaitsForAnyKeyWithACharacterAndUsesItUp)
{
    Screen_fixture fix;
    // The arrow is skipped, q ends the wait and is consumed, and s remains for whatever reads
    // next.
    Scripted_keys script({KEY_LEFT << 8, 'q', 's'});
    title_screen();
    EXPECT_EQ(1u, script.left());
}

// Each wait is one tick; the key or the close button comes at a given wait.
int32_t wait_clock;
int waits;
int event_at_wait;
std::function<void()> event;
// Waits are counted from 1 and compared for equality, so an event fires once. Later waits can't
// call a closure whose captured script has gone.
void scripted_wait()
{
    ++wait_clock;
    if (++waits == event_at_wait)
        event();
}

class Waiting_loops : public Menus {
protected:
    int32_t (*saved_source)() = nullptr;
    void SetUp() override
    {
        Menus::SetUp();
        start_headless_allegro();
        saved_source = tick_source;
        tick_source = [] { return wait_clock; };
        wait_for_tick = scripted_wait;
        close_requested = false;
    }
    void TearDown() override
    {
        wait_for_tick = no_tick_wait;
        tick_source = saved_source;
        close_requested = false;
        // Drops the closure, which holds references to locals of the finished test.
        event = {};
        Menus::TearDown();
    }
    // Clock and ticks_seen restart together, so the loop begins with no ticks to catch up. Call it
    // before each run, since the wait count carries on otherwise.
    void arm(int at_wait, std::function<void()> what)
    {
        wait_clock = 0;
        ticks_seen = 0;
        waits = 0;
        event_at_wait = at_wait;
        event = std::move(what);
        close_requested = false;
    }
};

TEST_F(Waiting_loops, EachSleepsTickByTickUntilItsKeyAndEndsWhenTheWindowCloses)
{
    struct Case {
        const char* name;
        std::function<void()> loop;
        int key;
    };
    const std::vector<Case> cases = {
        {"title", title_screen, 'q'},
        {"mode menu", [] { mode_menu(); }, 's'},
        {"input menu", input_menu, '3'},
        {"role menu", [] { role_menu(); }, 'c'},
        {"joystick prompt", joystick_init, 'j'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen_fixture fix;
        {
            Scripted_keys script;
            arm(3, [&] { script.add(c.key); });
            c.loop();  // a loop that polled without sleeping would run out of script
            EXPECT_EQ(3, waits);
        }
        {
            Scripted_keys script;
            // The script is empty, so only the close can end the loop. The count of 2 shows that
            // it left without sleeping again.
            arm(2, on_close_button);
            EXPECT_THROW(c.loop(), Window_closed);
            EXPECT_EQ(2, waits);
        }
    }
}

}  // namespace
