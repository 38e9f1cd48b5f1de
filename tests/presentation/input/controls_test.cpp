/*
 * Drives the control reader with scripted keys, raw key events and joystick samples, and checks
 * the word of control bits that read_controls returns. Two keyboard paths are covered: character
 * mode takes typed characters from the key buffer, while IBM-keyboard mode gathers press and
 * release events from key_callback. Joystick polls collect bits of their own, and the next read
 * joins them to the keyboard's. Both event paths keep their state in global words, so what an
 * earlier event or read left there changes what a later read gives. The order of events, polls and
 * reads in a test is therefore part of what it checks.
 */
#include <gtest/gtest.h>

#include <allegro.h>

#include <string>
#include <vector>

#include "flow/history.h"
#include "flow/main_loop.h"
#include "flow/menus.h"
#include "flow/options.h"
#include "presentation/input/controls.h"
#include "support/screen_fixture.h"

namespace {

// Puts the key, joystick and history words back to zero so that one script cannot colour the next.
// The script that ends with KEY_Z still held is followed by one whose first read expects 0;
// without this reset that read would give CTL_THROTTLE_DOWN.
void clear_words()
{
    keys_held = 0;
    keys_latched = 0;
    keys_delivered = 0;
    joy_current = 0;
    joy_latched = 0;
    joy_delivered = 0;
    last_control = 0;
}

class Controls : public testing::Test {};

// A typed key as the library's key buffer holds it: scancode high, character low.
int typed(int scancode, int character) { return (scancode << 8) | character; }

// A letter counts in both cases, and a punctuation key counts with and without Shift, so ',' and
// '<' are the same control. Numbers that are no character at all, such as -1 and 1000, must give 0
// like an unused letter.
TEST_F(Controls, CharacterTable)
{
    struct Case {
        int character, bit;
    };
    const std::vector<Case> cases = {
        {'x', CTL_THROTTLE_UP},
        {'X', CTL_THROTTLE_UP},
        {'z', CTL_THROTTLE_DOWN},
        {'Z', CTL_THROTTLE_DOWN},
        {',', CTL_PULL_UP},
        {'<', CTL_PULL_UP},
        {'/', CTL_PUSH_DOWN},
        {'?', CTL_PUSH_DOWN},
        {'.', CTL_FLIP},
        {'>', CTL_FLIP},
        {' ', CTL_FIRE},
        {'b', CTL_BOMB},
        {'B', CTL_BOMB},
        {'h', CTL_HOME},
        {'H', CTL_HOME},
        {'s', CTL_SOUND},
        {'S', CTL_SOUND},
        {27, CTL_QUIT},
        {'p', CTL_KEY_P},
        {'P', CTL_KEY_P},
        {0, 0},
        {'a', 0},
        {'q', 0},
        {13, 0},
        {255, 0},
        {-1, 0},
        {1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bit, character_control(c.character)) << c.character;
}

TEST_F(Controls, CharacterModeTakesOneCharacterPerRead)
{
    // Two keys typed between reads: the first acts, the caller's flush drops
    // the second.
    Scripted_keys keys({typed(KEY_X, 'x'), typed(KEY_B, 'b')});
    // One read takes just the first key; the 'b' still waits here and would drop a bomb on the
    // next read if it were not flushed.
    EXPECT_EQ(CTL_THROTTLE_UP, read_controls());
    flush_keys();
    EXPECT_EQ(0u, keys.left());
    EXPECT_EQ(0, read_controls());

    // An arrow key has no character: it uses up the read and gives nothing.
    keys.add(typed(KEY_UP, 0));
    keys.add(typed(KEY_SPACE, ' '));
    // The space is already waiting, yet this read gives 0: a read does not skip ahead to the next
    // key that has a character.
    EXPECT_EQ(0, read_controls());
    EXPECT_EQ(CTL_FIRE, read_controls());
}

TEST_F(Controls, PollKeyGivesTheCharacterAndTakesOnlyWhenAKeyWaits)
{
    Scripted_keys keys({typed(KEY_Q, 'Q'), typed(KEY_F1, 0)});
    EXPECT_EQ('Q', poll_key());
    // F1 carries character 0, the same answer as an empty buffer. The count of keys left is what
    // shows that this call did take a key, unlike the last one.
    EXPECT_EQ(0, poll_key());
    EXPECT_EQ(0u, keys.left());
    EXPECT_EQ(0, poll_key());
}

// Here keys are looked up by key code, so Shift plays no part. Scroll Lock quits and Esc does
// nothing, the reverse of character mode. Codes outside the library's range, KEY_MAX, -5 and 4096
// among them, must give 0.
TEST_F(Controls, KeyCodeTable)
{
    struct Case {
        int code, bit;
    };
    const std::vector<Case> cases = {
        {KEY_X, CTL_THROTTLE_UP},
        {KEY_Z, CTL_THROTTLE_DOWN},
        {KEY_COMMA, CTL_PULL_UP},
        {KEY_SLASH, CTL_PUSH_DOWN},
        {KEY_STOP, CTL_FLIP},
        {KEY_SPACE, CTL_FIRE},
        {KEY_B, CTL_BOMB},
        {KEY_H, CTL_HOME},
        {KEY_S, CTL_SOUND},
        {KEY_SCRLOCK, CTL_QUIT},
        {KEY_P, CTL_KEY_P},
        {KEY_ESC, 0},
        {KEY_A, 0},
        {KEY_UP, 0},
        {0, 0},
        {KEY_MAX, 0},
        {-5, 0},
        {4096, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bit, key_code_control(c.code)) << c.code;
}

// A script of key events and reads for IBM-keyboard mode.
struct Step {
    char what;  // 'p' press, 'r' release, 'R' read expecting the word
    int value;  // key code, or the expected word
};

// Plays the steps in order against the global words, which the caller has to clear first. A
// release is the key code with bit 0x80 set, as Allegro's low-level keyboard callback reports it,
// so the codes in a script have to stay below 0x80.
void run_script(const std::vector<Step>& steps, const std::string& name)
{
    Scripted_keys keys;
    int n = 0;
    for (const Step& step : steps) {
        // Presses and releases count as steps too, so "step 4" in a failure is the fourth pair of
        // the list and not the fourth read.
        ++n;
        if (step.what == 'p')
            key_callback(step.value);
        else if (step.what == 'r')
            key_callback(step.value | 0x80);
        else
            EXPECT_EQ(step.value, read_controls()) << name << ", step " << n;
    }
}

// The scripts fit one rule: a read gives the keys held now, plus those pressed since the last read
// that the last read did not already give. So B tapped between two reads gives CTL_BOMB once. With
// B held at a read, then released and tapped again before the next, the second read gives 0,
// because the first has already delivered that bit.
TEST_F(Controls, IbmKeyboardLatches)
{
    // Has to come before the first event, since key_callback ignores events in character mode.
    ibm_keyboard = true;
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    const int FIRE_BOMB = CTL_FIRE | CTL_BOMB;
    const std::vector<Case> cases = {
        {"held keys act on every read until released",
         {{'p', KEY_SPACE},
          {'p', KEY_B},
          {'R', FIRE_BOMB},
          {'R', FIRE_BOMB},
          {'r', KEY_B},
          {'R', CTL_FIRE},
          {'r', KEY_SPACE},
          {'R', 0}}},
        {"pressed and released between reads acts once",
         {{'R', 0}, {'p', KEY_B}, {'r', KEY_B}, {'R', CTL_BOMB}, {'R', 0}}},
        {"held at a read, then pressed again between reads: nothing next",
         {{'p', KEY_B}, {'R', CTL_BOMB}, {'r', KEY_B}, {'p', KEY_B}, {'r', KEY_B}, {'R', 0}}},
        {"pressed twice between reads acts once",
         {{'p', KEY_X},
          {'r', KEY_X},
          {'p', KEY_X},
          {'r', KEY_X},
          {'R', CTL_THROTTLE_UP},
          {'R', 0}}},
        {"released after a read, pressed again and held",
         {{'p', KEY_Z},
          {'R', CTL_THROTTLE_DOWN},
          {'r', KEY_Z},
          {'p', KEY_Z},
          {'R', CTL_THROTTLE_DOWN},
          {'R', CTL_THROTTLE_DOWN}}},
        {"Scroll Lock quits, Esc does nothing",
         {{'p', KEY_ESC},
          {'R', 0},
          {'r', KEY_ESC},
          {'p', KEY_SCRLOCK},
          {'R', CTL_QUIT},
          {'r', KEY_SCRLOCK},
          {'R', 0}}},
        {"keys outside the table change nothing",
         {{'p', KEY_A}, {'p', KEY_ENTER}, {'p', 0x7F}, {'R', 0}, {'r', KEY_A}, {'R', 0}}},
    };
    for (const Case& c : cases) {
        clear_words();
        run_script(c.steps, c.name);
        // Selected by its text, so the name here and the one in the table must change together or
        // these checks no longer run. Enter and 0x7F are never released in that script, so a zero
        // keys_held shows that such codes set no bit.
        if (c.name == "keys outside the table change nothing") {
            EXPECT_EQ(0, keys_held.load());
            EXPECT_EQ(0, keys_latched.load());
        }
    }
}

TEST_F(Controls, IbmKeyboardReadDropsTheTypedCharacters)
{
    ibm_keyboard = true;
    // Esc typed as a character must not quit in this mode.
    Scripted_keys keys({typed(KEY_ESC, 27), typed(KEY_B, 'b')});
    // One read empties the whole buffer, where a read in character mode would take one key and
    // leave the other.
    EXPECT_EQ(0, read_controls());
    EXPECT_EQ(0u, keys.left());
}

TEST_F(Controls, CharacterModeIgnoresKeyEvents)
{
    Scripted_keys keys({typed(KEY_SCRLOCK, 0)});
    for (int code : {KEY_SPACE, KEY_B, KEY_SCRLOCK}) {
        key_callback(code);
        key_callback(code | 0x80);
        // The second press leaves the key down, so both the held and the latched word would be
        // non-zero if events counted in this mode.
        key_callback(code);
    }
    EXPECT_EQ(0, keys_held.load());
    EXPECT_EQ(0, keys_latched.load());
    EXPECT_EQ(0, keys_delivered.load());
    // Scroll Lock has no character: no quit in this mode.
    EXPECT_EQ(0, read_controls());
    keys.add(typed(KEY_ESC, 27));
    EXPECT_EQ(CTL_QUIT, read_controls());
}

// The vertical axis wins over the horizontal one: left with up gives only CTL_PUSH_DOWN. Left and
// right both mean flip, and together they still give one flip.
TEST_F(Controls, JoystickDirectionTable)
{
    struct Case {
        bool left, right, up, down;
        int word;
    };
    const std::vector<Case> cases = {
        {false, false, false, false, 0},           {true, false, false, false, CTL_FLIP},
        {false, true, false, false, CTL_FLIP},     {false, false, true, false, CTL_PUSH_DOWN},
        {false, false, false, true, CTL_PULL_UP},  {true, false, true, false, CTL_PUSH_DOWN},
        {false, true, true, false, CTL_PUSH_DOWN}, {true, false, false, true, CTL_PULL_UP},
        {false, true, false, true, CTL_PULL_UP},   {true, true, false, false, CTL_FLIP},
        {false, false, true, true, CTL_PUSH_DOWN},  // up wins over down
    };
    for (const Case& c : cases) {
        Joystick_sample s;
        s.left = c.left;
        s.right = c.right;
        s.up = c.up;
        s.down = c.down;
        EXPECT_EQ(c.word, joystick_control(s)) << c.left << c.right << c.up << c.down;
    }
    const int buttons[4] = {CTL_FIRE, CTL_BOMB, CTL_THROTTLE_DOWN, CTL_THROTTLE_UP};
    // A button adds its bit to the direction instead of replacing it: button 2 with the stick up
    // gives CTL_THROTTLE_DOWN | CTL_PUSH_DOWN.
    for (int i = 0; i < 4; ++i) {
        Joystick_sample s;
        s.buttons[i] = true;
        s.up = true;
        EXPECT_EQ(buttons[i] | CTL_PUSH_DOWN, joystick_control(s)) << "button " << i;
    }
}

// The joystick as the polls see it, one sample after another.
std::vector<Joystick_sample> joystick_script;
std::size_t joystick_polls = 0;
// Takes no arguments and keeps its place in globals, because sample_joystick is a plain function
// pointer. Polls past the end of the script see a centred stick with no button down.
Joystick_sample scripted_joystick()
{
    const Joystick_sample s = joystick_polls < joystick_script.size()
                                  ? joystick_script[joystick_polls]
                                  : Joystick_sample{};
    // Counts past the end of the script as well, so joystick_polls is the number of polls made and
    // not just of samples used.
    ++joystick_polls;
    return s;
}

// Swaps the joystick source for the script during a test. The old pointer is saved before it is
// overwritten and put back afterwards, so later tests do not poll a leftover script.
class Joystick_controls : public Controls {
protected:
    Joystick_sample (*saved)() = nullptr;
    void SetUp() override
    {
        saved = sample_joystick;
        sample_joystick = scripted_joystick;
        joystick_script.clear();
        joystick_polls = 0;
    }
    void TearDown() override
    {
        sample_joystick = saved;
        Controls::TearDown();
    }
    static Joystick_sample button(int i)
    {
        Joystick_sample s;
        s.buttons[i] = true;
        return s;
    }
};

TEST_F(Joystick_controls, ButtonSeenOnceBetweenReadsActsOnce)
{
    input_devices = INPUT_KEYBOARD | INPUT_JOYSTICK;
    Scripted_keys keys;
    // The button is already up at the second poll, so the read can only know of it from the
    // latched word. The third poll runs past the script and sees nothing pressed.
    joystick_script = {button(0), Joystick_sample{}};
    read_joystick();
    read_joystick();
    EXPECT_EQ(CTL_FIRE, read_controls());
    read_joystick();
    EXPECT_EQ(0, read_controls());
}

TEST_F(Joystick_controls, HeldButtonActsOnEveryRead)
{
    input_devices = INPUT_KEYBOARD | INPUT_JOYSTICK;
    Scripted_keys keys;
    joystick_script = {button(1), button(1), button(1), Joystick_sample{}};
    read_joystick();
    EXPECT_EQ(CTL_BOMB, read_controls());
    read_joystick();
    EXPECT_EQ(CTL_BOMB, read_controls());
    read_joystick();
    // Two polls fall between these reads, one with the button down and one with it up. The press
    // gives nothing more, since the previous read already delivered CTL_BOMB; the keyboard scripts
    // follow the same rule.
    read_joystick();
    EXPECT_EQ(0, read_controls());
}

TEST_F(Joystick_controls, JoystickBitsJoinTheCharacter)
{
    input_devices = INPUT_KEYBOARD | INPUT_JOYSTICK;
    Scripted_keys keys({typed(KEY_B, 'b')});
    Joystick_sample left;
    left.left = true;
    joystick_script = {left};
    read_joystick();
    EXPECT_EQ(CTL_BOMB | CTL_FLIP, read_controls());
}

TEST_F(Joystick_controls, WithoutTheJoystickItsWordsStayZero)
{
    input_devices = INPUT_KEYBOARD;
    Scripted_keys keys;
    // Both samples have a button down, so the zero words below come from input_devices lacking the
    // joystick bit and not from an idle stick.
    joystick_script = {button(0), button(3)};
    read_joystick();
    read_joystick();
    EXPECT_EQ(2u, joystick_polls);  // polled all the same
    EXPECT_EQ(0, joy_current);
    EXPECT_EQ(0, joy_latched);
    EXPECT_EQ(0, read_controls());
    EXPECT_EQ(0, joy_delivered);
}

TEST_F(Controls, ReadPassesTheWordThroughTheHistoryFilter)
{
    Scripted_keys keys({typed(KEY_H, 'h'), typed(KEY_S, 's')});
    EXPECT_EQ(CTL_HOME, read_controls());
    EXPECT_EQ(CTL_HOME, last_control);
    // The sound key is live: it passes but is not what the history keeps.
    EXPECT_EQ(CTL_SOUND, read_controls());
    // The read replaces what was kept: CTL_HOME from the read before is gone, though the word
    // returned was CTL_SOUND.
    EXPECT_EQ(0, last_control);
}

TEST_F(Controls, JoystickPromptWaitsForAKeyWithACharacter)
{
    start_headless_allegro();
    Screen_fixture fix;
    Scripted_keys keys({typed(KEY_UP, 0), typed(KEY_F2, 0), typed(KEY_J, 'j'), typed(KEY_K, 'k')});
    // A clock one tick ahead whenever it is looked at after the last catch-up.
    static int32_t clock;
    // Static, so that the lambda below can use it without a capture; only a lambda without
    // captures converts to the plain function pointer that tick_source is. Being static, it also
    // needs setting by hand.
    clock = 0;
    int32_t (*saved)() = tick_source;
    tick_source = [] { return clock; };
    ticks_seen = 0;
    time_units = 0;
    // Moved on after ticks_seen was zeroed, so the wait for a key has five ticks to catch up with.
    clock = 5;
    joystick_init();
    tick_source = saved;
    // The Up arrow and F2 are used up without ending the wait, 'j' ends it, and 'k' stays in the
    // buffer.
    EXPECT_EQ(1u, keys.left());  // stopped at the first character
    EXPECT_EQ(5, ticks_seen);    // ticks were counted while waiting
    ticks_seen = 0;
    time_units = 0;
    // The prompt on logical row 160, at x 0.
    int lit = 0;
    // Logical row 160 starts at screen row 2 * 160 = 320. The area covers eight screen rows and 45
    // columns of eight pixels. Counting white pixels shows that text is there without tying the
    // test to its letters.
    for (int x = 0; x < 8 * 45; ++x)
        for (int row = 320; row < 328; ++row)
            lit += fix.pixel(x, row) == Screen_fixture::WHITE;
    EXPECT_GT(lit, 100);
    joystick_exit();
}

}  // namespace
