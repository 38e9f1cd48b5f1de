/*
 * Turns key presses and joystick positions into one word of CTL_ bits per read. In IBM-keyboard
 * mode key_callback, on the library's keyboard thread, sets bits in three shared atomics that
 * read_keys collects; in character mode read_keys takes one typed character instead. read_joystick
 * keeps its own current, latched and delivered words, which read_keys merges in when the joystick
 * is enabled. Latching lets a press that begins and ends between two reads still count.
 */
#include "presentation/input/controls.h"

#include <allegro.h>

#include "presentation/graphics/drawing.h"
#include "presentation/graphics/graphics.h"
#include "presentation/settings.h"

std::atomic<int32_t> keys_held{0};
std::atomic<int32_t> keys_latched{0};
std::atomic<int32_t> keys_delivered{0};

int32_t joy_current = 0;
int32_t joy_latched = 0;
int32_t joy_delivered = 0;

const int32_t joy_direction_bits[9] = {
    CTL_PUSH_DOWN, CTL_PUSH_DOWN,
    CTL_PUSH_DOWN,  // stick forward
    CTL_FLIP,      0,
    CTL_FLIP,  // sideways only
    CTL_PULL_UP,   CTL_PULL_UP,
    CTL_PULL_UP,  // stick back
};

namespace {
bool library_key_waiting() { return keypressed(); }
int library_take_key() { return readkey(); }

Joystick_sample library_joystick()
{
    // Allegro refreshes the joy array only when polled, so reading it without this call would give
    // stale positions.
    poll_joystick();
    Joystick_sample sample;
    const JOYSTICK_STICK_INFO& stick = joy[0].stick[0];
    sample.left = stick.axis[0].d1;
    sample.right = stick.axis[0].d2;
    sample.up = stick.axis[1].d1;
    sample.down = stick.axis[1].d2;
    for (int i = 0; i < 4; ++i)
        sample.buttons[i] = joy[0].button[i].b;
    return sample;
}

constexpr int RELEASE = 0x80;
}  // namespace

bool (*key_waiting)() = library_key_waiting;
int (*take_key)() = library_take_key;
Joystick_sample (*sample_joystick)() = library_joystick;

int character_control(int character)
{
    switch (character) {
    case 'x':
    case 'X': return CTL_THROTTLE_UP;
    case 'z':
    case 'Z': return CTL_THROTTLE_DOWN;
    case ',':
    case '<': return CTL_PULL_UP;
    case '/':
    case '?': return CTL_PUSH_DOWN;
    case '.':
    case '>': return CTL_FLIP;
    case ' ': return CTL_FIRE;
    case 'b':
    case 'B': return CTL_BOMB;
    case 'h':
    case 'H': return CTL_HOME;
    case 's':
    case 'S': return CTL_SOUND;
    case 27: return CTL_QUIT;
    case 'p':
    case 'P': return CTL_KEY_P;
    default: return 0;
    }
}

int key_code_control(int code)
{
    switch (code) {
    case KEY_X: return CTL_THROTTLE_UP;
    case KEY_Z: return CTL_THROTTLE_DOWN;
    case KEY_COMMA: return CTL_PULL_UP;
    case KEY_SLASH: return CTL_PUSH_DOWN;
    case KEY_STOP: return CTL_FLIP;
    case KEY_SPACE: return CTL_FIRE;
    case KEY_B: return CTL_BOMB;
    case KEY_H: return CTL_HOME;
    case KEY_S: return CTL_SOUND;
    // Quit is Scroll Lock in this mode, while character mode takes 27, the escape character.
    case KEY_SCRLOCK: return CTL_QUIT;
    case KEY_P: return CTL_KEY_P;
    default: return 0;
    }
}

// Runs on the library's keyboard thread: looks the key up and changes bits,
// nothing more.
void key_callback(int scancode)
{
    if (!ibm_keyboard.load())
        return;
    const int bit = key_code_control(scancode & 0x7F);
    if (bit == 0)
        return;
    if (scancode & RELEASE) {
        // A key let go before any read handed it out still counts once.
        if (keys_delivered.load() & bit)
            keys_latched.fetch_and(~bit);
        keys_held.fetch_and(~bit);
    } else {
        // A press and release between two reads leaves the bit latched but not held: the next read
        // returns it, latches the held keys again, and the read after that no longer has it.
        keys_held.fetch_or(bit);
        keys_latched.fetch_or(bit);
    }
}
END_OF_FUNCTION(key_callback)

void keyboard_init()
{
    LOCK_VARIABLE(keys_held);
    LOCK_VARIABLE(keys_latched);
    LOCK_VARIABLE(keys_delivered);
    LOCK_FUNCTION(key_callback);
    install_keyboard();
    keyboard_lowlevel_callback = key_callback;
}

void keyboard_exit()
{
    // The hook is detached before the driver goes, so no callback runs during removal.
    keyboard_lowlevel_callback = nullptr;
    remove_keyboard();
}

int poll_key()
{
    if (!key_waiting())
        return 0;
    // readkey packs the scan code above the character; the mask keeps the character alone.
    return take_key() & 0xFF;
}

void flush_keys()
{
    while (key_waiting())
        take_key();
}

int joystick_control(const Joystick_sample& sample)
{
    // Left wins over right and up over down if both are set. Up with left gives index 0,
    // CTL_PUSH_DOWN; left alone gives 3 * 1 + 0 = 3, CTL_FLIP; a centred stick gives 4, no bits.
    const int column = sample.left ? 0 : sample.right ? 2 : 1;
    const int row = sample.up ? 0 : sample.down ? 2 : 1;
    int word = joy_direction_bits[3 * row + column];
    if (sample.buttons[0])
        word |= CTL_FIRE;
    if (sample.buttons[1])
        word |= CTL_BOMB;
    if (sample.buttons[2])
        word |= CTL_THROTTLE_DOWN;
    if (sample.buttons[3])
        word |= CTL_THROTTLE_UP;
    return word;
}

void read_joystick()
{
    // The device is sampled even when the joystick is not enabled; the result is then dropped.
    const Joystick_sample sample = sample_joystick();
    if (!(input_devices & INPUT_JOYSTICK))
        return;
    joy_current = joystick_control(sample);
    // A bit already handed out survives only while it is still pressed; one not yet handed out
    // stays until a read takes it, even if the button is up again by this poll.
    joy_latched = joy_current | (joy_latched & ~joy_delivered);
}

int read_keys()
{
    int word;
    if (ibm_keyboard.load()) {
        word = keys_latched.load();
        keys_delivered.store(word);
        // Keys still down are latched again, so a held key is reported by every read.
        keys_latched.store(keys_held.load());
        flush_keys();  // the same presses also typed characters
    } else {
        // One character is taken per read, so a control lasts a single read and further characters
        // wait for later ones.
        word = character_control(poll_key());
    }
    if (input_devices & INPUT_JOYSTICK) {
        word |= joy_latched;
        joy_delivered = joy_latched;
        joy_latched = joy_current;
    }
    return word;
}

void joystick_start() { install_joystick(JOY_TYPE_AUTODETECT); }
void joystick_exit() { remove_joystick(); }
