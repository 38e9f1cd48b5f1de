/*
 * Draws the picture of the current world: radar strip, visible objects, terrain, scores and the
 * player's gauges, all into the back buffer before it is presented. view_left and view_bottom
 * place the window around the player's plane, and objects are moved by that corner and then scaled
 * to screen pixels. Rows count upwards from the bottom, and an object's y is its top edge. Drawing
 * also has effects on the world side: visible objects make their sounds here, and redraw_scores
 * hands a carried score to its holder.
 */
#include "presentation/frame.h"

#include <algorithm>
#include <vector>

#include "presentation/graphics/drawing.h"
#include "presentation/graphics/graphics.h"
#include "world/ground.h"
#include "world/object.h"
#include "world/outcome.h"
#include "world/plane.h"
#include "world/playerplane.h"
#include "world/round_state.h"
#include "world/rules.h"

namespace {
// Altitudes are squeezed by this much into the 16 rows of the radar strip.
constexpr int RADAR_ALTITUDE_DIVISOR = 13;
constexpr int GAUGE_ROWS = 10;
// A full tank (9000) shifted right by 4.
constexpr int FULL_FUEL_GAUGE = FULL_FUEL >> 4;

int score_x(const Plane* plane)
{
    return screen_width / 20 + (plane->colour == colour_team1 ? 0 : 56);
}

// Rows 0 .. filled - 1 in the colour, the rest of the bar black.
void draw_bar(int x, int filled, int colour)
{
    for (int row = 0; row < GAUGE_ROWS; ++row)
        plot_pixel(x, row, row < filled ? colour : colour_black);
}

// Rows 0..n lit with n = value * 10 / max - 1, at most 9; nothing when the
// scale is missing rather than dividing by it.
int filled_rows(int value, int max)
{
    if (max <= 0)
        return 0;
    // The product is taken in 64 bits so that a large value cannot overflow it. Half a tank of
    // fuel is 281 of 562, and 2810 / 562 lights 5 rows; less than a tenth of the scale lights
    // none, and the clamp takes in negative or excessive values.
    const int n = static_cast<int>(static_cast<int64_t>(value) * GAUGE_ROWS / max) - 1;
    return std::clamp(n + 1, 0, GAUGE_ROWS);
}

// True when at least part of the object's box is in the window. At scale 1, an object 16 wide
// standing 15 left of the window still shows one column; at 16 it is out. An object without a
// sprite is never visible.
bool visible_in(const Object* obj, int left, int bottom)
{
    if (!obj || !obj->sprite)
        return false;
    const int xs = horizontal_scale();
    const int ys = vertical_scale();
    const int sx = (obj->x.whole - left) * xs;
    const int sy = (obj->y.whole - bottom) * ys;
    return sx + obj->width * xs > 0 && sx < screen_width && sy > 0 &&
           sy - obj->height * ys < screen_height - 1;
}

// Radar rows of the built-in terrain, one per radar column of the given
// spacing: the terrain never changes, so each spacing is worked out once.
const std::vector<int>& strip_heights(int spacing)
{
    // Only the latest spacing is kept, and a call with another one refills the vector that earlier
    // references point to. The initial 0 matches no real spacing, as radar_spacing is at least 1.
    static int made_for = 0;
    static std::vector<int> heights;
    if (made_for == spacing)
        return heights;
    heights.clear();
    // A last column that the field cannot fill completely is left out, which keeps the range given
    // to max_element inside the ground.
    for (int start = 0; start + spacing <= FIELD_WIDTH; start += spacing) {
        // The highest point stands for the column, so a narrow peak is not lost between samples.
        const int highest = *std::max_element(initial_ground.begin() + start,
                                              initial_ground.begin() + start + spacing);
        heights.push_back(highest / RADAR_ALTITUDE_DIVISOR);
    }
    made_for = spacing;
    return heights;
}
}  // namespace

int view_left()
{
    const Playerplane* player = player_plane;
    if (!player)
        return 0;
    // Puts the middle of a plane 16 wide in the middle of the view: with a logical width of 320, a
    // plane at 1000 gives 848, so it covers columns 152 to 167. Near the ends of the field the
    // view stops and the plane moves off centre.
    const int left = player->x.whole - (logical_width - 16) / 2;
    return std::max(0, std::min(FIELD_WIDTH - logical_width, left));
}

int view_bottom()
{
    const Playerplane* player = player_plane;
    if (!player)
        return 0;
    // The 16 is added here, not subtracted, because y is the plane's top edge: with a logical
    // height of 200, a top at 150 gives a bottom of 42. The view never sinks below 0 but has no
    // upper stop.
    return std::max(0, player->y.whole - (logical_height + 16) / 2);
}

int radar_left() { return (screen_width - 16) / 2; }
// Field columns per radar column: 19 at a width of 320, 10 at 640. The added 1 keeps it above zero
// for its use as a divisor on very wide screens.
int radar_spacing() { return 6000 / std::max(screen_width, 1) + 1; }

bool is_visible(Object* obj)
{
    return obj && obj->sprite && visible_in(obj, view_left(), view_bottom());
}

void draw_radar_dot(Object* obj)
{
    // Clamped copies keep an object outside the field at the edge of the radar; its real position
    // is untouched.
    const int rx = std::clamp(obj->x.whole, 0, FIELD_WIDTH - 1);
    const int ry = std::clamp(obj->y.whole, 0, CEILING - 1);
    // The dot marks the object's centre. An object 16 high at altitude 130 lands on row 122 / 13 =
    // 9; on altitude 0 the -8 is cut towards zero and stays on row 0.
    plot_dot(radar_left() + (rx + obj->width / 2) / radar_spacing(),
             (ry - obj->height / 2) / RADAR_ALTITUDE_DIVISOR, obj->colour);
}

void draw_ground_strip()
{
    const int r = radar_left();
    const int g = radar_spacing();
    int x = r;
    int prev = 0;
    for (const int h : strip_heights(g)) {
        // Joins neighbouring columns into an unbroken outline: going from height 2 to 5 lights
        // rows 3, 4 and 5, and going back to 2 lights 4, 3 and 2.
        if (h == prev) {
            plot_pixel(x, h, colour_green);
        } else if (h > prev) {
            for (int row = prev + 1; row <= h; ++row)
                plot_pixel(x, row, colour_green);
        } else {
            for (int row = prev - 1; row >= h; --row)
                plot_pixel(x, row, colour_green);
        }
        // Painted after the green, so the base line stays brown where the ground reaches row 0.
        plot_pixel(x, 0, colour_brown);
        prev = h;
        ++x;
    }
    for (int row = 0; row < 16; ++row) {
        plot_pixel(r, row, colour_brown);
        // x is now one past the last terrain column, where the right side of the frame goes.
        plot_pixel(x, row, colour_brown);
    }
    for (int column = 0; column < screen_width; ++column)
        plot_pixel(column, 18, colour_green);
}

std::string number_text(int16_t value) { return std::to_string(value); }

void draw_score(Plane* plane)
{
    if (!plane)
        return;
    std::string text = number_text(plane->score);
    // The longest value, -32768, has exactly six characters, so every score fills the same width.
    if (text.size() < 6)
        text.resize(6, ' ');
    draw_text(score_x(plane), screen_height - 8, plane->colour, false, text.c_str());
}

void redraw_scores()
{
    begin_drawing();
    Plane* holder = score_holder[0];
    // The carried score replaces the holder's own once and is then zeroed, so a later redraw
    // cannot overwrite points won since. Without a holder it is kept for a later call.
    if (carried_score != 0 && holder) {
        holder->score = static_cast<int16_t>(carried_score);
        carried_score = 0;
    }
    draw_score(holder);
    if (game_mode == MODE_NETWORK)
        draw_score(score_holder[1]);
}

void draw_gauge(int x, int value, int max, int colour)
{
    draw_bar(x, filled_rows(value, max), colour);
}

void draw_lives(Plane* plane)
{
    // When lives_at_start is 0 the bar stays empty, as filled_rows does not divide by it.
    if (plane)
        draw_gauge(radar_left() - 25, plane->lives, plane->lives_at_start, plane->colour);
}

void draw_fuel_gauge(Plane* plane)
{
    // The fuel is shifted by 4 just as FULL_FUEL_GAUGE is; both must stay in the same unit.
    if (plane)
        draw_gauge(radar_left() - 20, plane->fuel() >> 4, FULL_FUEL_GAUGE, plane->colour);
}

void draw_bomb_gauge(Plane* plane)
{
    if (!plane)
        return;
    // Drawn in the other team's colour, unlike the lives and fuel bars beside it.
    const int other = plane->colour == colour_team1 ? colour_team2 : colour_team1;
    draw_gauge(radar_left() - 15, plane->bombs, FULL_BOMBS, other);
}

void draw_ammo_gauge(Plane* plane)
{
    if (plane)
        draw_gauge(radar_left() - 10, plane->ammo, FULL_AMMO, colour_white);
}

void draw_frame()
{
    clear_back_buffer();
    draw_ground_strip();

    // Taken once, so that all sprites and the terrain share one window corner.
    const int left = view_left();
    const int bottom = view_bottom();
    const int xs = horizontal_scale();
    const int ys = vertical_scale();
    for (Object* obj : world_objects) {
        if (visible_in(obj, left, bottom)) {
            put_sprite((obj->x.whole - left) * xs, (obj->y.whole - bottom) * ys, obj->sprite);
            obj->make_sound();  // only what is on screen is heard
        }
        // Asked outside the visibility test: objects off the screen still show on the radar.
        if (obj->on_radar())
            draw_radar_dot(obj);
    }

    // Comes after the sprites, so the ground is drawn over them where they overlap.
    draw_terrain(left, bottom);

    draw_score(score_holder[0]);
    if (game_mode == MODE_NETWORK)
        draw_score(score_holder[1]);

    // Without a player plane this is null, and each gauge call below then draws nothing.
    Playerplane* player = player_plane;
    draw_lives(player);
    draw_fuel_gauge(player);
    draw_bomb_gauge(player);
    draw_ammo_gauge(player);

    if (show_the_end)
        draw_text(screen_width / 2 - 28, screen_height / 2 - 4, colour_team2, true, "THE END");

    present_frame();
}
