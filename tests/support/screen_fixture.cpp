/*
 * Gives tests an 8-bit memory bitmap as the back buffer, and a scripted queue in place of the
 * keyboard. Both classes save the globals they replace when constructed and restore them when
 * destroyed, so each object must outlive the code that draws or reads keys through it.
 */
#include "support/screen_fixture.h"

#include <allegro.h>

#include <stdexcept>

#include "presentation/graphics/graphics.h"
#include "presentation/input/controls.h"
#include "support/allegro_headless.h"

namespace {
// Same order as the colours array in the constructor; saved_colours uses these indexes too.
int* const colour_globals[7] = {&colour_black, &colour_team1,   &colour_team2, &colour_white,
                                &colour_green, &colour_neutral, &colour_brown};
}

Screen_fixture::Screen_fixture(int width, int height)
{
    start_headless_allegro();
    saved_buffer = back_buffer;
    saved_width = screen_width;
    saved_height = screen_height;
    for (int i = 0; i < 7; ++i)
        saved_colours[i] = *colour_globals[i];

    bitmap = create_bitmap_ex(8, width, height);
    // A new bitmap's contents are undefined, so without this the pixel counts would vary.
    clear_to_color(bitmap, 0);
    back_buffer = bitmap;
    screen_width = width;
    screen_height = height;
    const int colours[7] = {BLACK, TEAM1, TEAM2, WHITE, GREEN, NEUTRAL, BROWN};
    for (int i = 0; i < 7; ++i)
        *colour_globals[i] = colours[i];
}

Screen_fixture::~Screen_fixture()
{
    destroy_bitmap(bitmap);
    back_buffer = saved_buffer;
    screen_width = saved_width;
    screen_height = saved_height;
    for (int i = 0; i < 7; ++i)
        *colour_globals[i] = saved_colours[i];
}

int Screen_fixture::pixel(int x, int row) const { return getpixel(bitmap, x, row); }

int Screen_fixture::count_not(int value) const
{
    int n = 0;
    for (int row = 0; row < bitmap->h; ++row)
        for (int x = 0; x < bitmap->w; ++x)
            n += getpixel(bitmap, x, row) != value;
    return n;
}

namespace {
// The replacement functions take no arguments, so they reach the queue through this pointer. It
// holds one queue, so only one Scripted_keys may be live at a time.
std::deque<int>* script = nullptr;
int idle_polls = 0;

bool scripted_waiting()
{
    if (!script->empty())
        return true;
    // Turns an endless wait into a test failure. The count covers the object's whole life and
    // taking a key does not reset it: 100000 empty polls pass and the next one throws.
    if (++idle_polls > 100000)
        throw std::runtime_error("waited for a key that was never scripted");
    return false;
}

int scripted_take()
{
    if (script->empty())
        throw std::runtime_error("took a key that was never scripted");
    const int key = script->front();
    script->pop_front();
    return key;
}
}  // namespace

Scripted_keys::Scripted_keys(std::deque<int> keys)
    : keys(std::move(keys)), saved_waiting(key_waiting), saved_take(take_key)
{
    // The member, not the parameter of the same name, which has been moved from and dies with the
    // constructor.
    script = &this->keys;
    idle_polls = 0;
    key_waiting = scripted_waiting;
    take_key = scripted_take;
}

Scripted_keys::~Scripted_keys()
{
    key_waiting = saved_waiting;
    take_key = saved_take;
    script = nullptr;
}
