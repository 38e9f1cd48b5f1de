/*
 * Draws frames and single gauges into an off-screen buffer and checks the pixels that come out.
 * The Frame fixture sets up one player plane as world object, camera target and score holder;
 * tests move it, add Probe objects or change its counters, then call the drawing code. World rows
 * count upward and bitmap rows downward, so a height y above the bottom edge is read at row 479 -
 * y.
 */
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/options.h"
#include "presentation/frame.h"
#include "presentation/graphics/graphics.h"
#include "presentation/graphics/sprites.h"
#include "support/option_state.h"
#include "support/screen_fixture.h"
#include "world/ground.h"
#include "world/object.h"
#include "world/outcome.h"
#include "world/plane.h"
#include "world/playerplane.h"
#include "world/round_state.h"

namespace {

using Fix = Screen_fixture;
constexpr int R = 312;  // the radar strip's first column at 640 wide

// An object on the radar that counts its sound requests.
class Probe : public Object {
public:
    // The size is in logical pixels: 16 by 16 matches the fixture's 32 by 32 picture at two screen
    // pixels per logical one.
    Probe(int x0, int y0, int colour0, Sprite_entry* picture, bool radar = true) : radar(radar)
    {
        x = Fixed(x0);
        y = Fixed(y0);
        width = 16;
        height = 16;
        colour = colour0;
        sprite = picture;
    }
    bool update() override { return true; }
    bool on_radar() override { return radar; }
    void make_sound() override { ++sounds; }
    bool radar;
    int sounds = 0;
};

class Frame : public testing::Test {
protected:
    // Built before SetUp and destroyed after TearDown, so the picture is created and freed while
    // the screen fixture stands.
    Fix fix;
    Sprite_entry picture{};
    Playerplane* player = nullptr;

    void SetUp() override
    {
        picture.bitmap = create_bitmap_ex(8, 32, 32);
        clear_to_color(picture.bitmap, Fix::TEAM2);
        player = new Playerplane(1270, Fix::TEAM1, false, false, 5, false, false, false);
        // world_objects owns what is pushed here: TearDown deletes the player and the probes a
        // test adds, so a test must not delete them itself.
        world_objects.push_back(player);
        player_plane = player;
        score_holder[0] = player;
        std::copy(initial_ground.begin(), initial_ground.end(), ground);
    }
    void TearDown() override
    {
        // The globals reset below outlive the test; a pointer left in them would lead the next
        // test to a deleted plane.
        for (Object* obj : world_objects)
            delete obj;
        world_objects.clear();
        player_plane = nullptr;
        score_holder[0] = nullptr;
        show_the_end = false;
        carried_score = 0;
        // Freed after the probes, which hold a pointer to this entry.
        destroy_bitmap(picture.bitmap);
    }
    void place_player(int x0, int y0)
    {
        player->x = Fixed(x0);
        player->y = Fixed(y0);
    }
    // Rows (counted upward) of column x in the colour, among the bottom 20.
    std::vector<int> rows_of(int x, int colour) const
    {
        std::vector<int> rows;
        // y = 0 is the bottom row of the screen. The result is in ascending order, which lets a
        // caller take back() as the highest row.
        for (int y = 0; y < 20; ++y)
            if (fix.pixel(x, 479 - y) == colour)
                rows.push_back(y);
        return rows;
    }
};

TEST_F(Frame, CameraStopsAtTheFieldsEndsAndAboveTheGround)
{
    struct Case {
        int x, y, left, bottom;
    };
    // The view's left is x - 152, held between 0 and 2680, where its 320 columns end at 3000: 1500
    // gives 1348 and 2900 gives 2680. The bottom is y - 108 and never below 0: 150 gives 42, 108
    // gives 0.
    for (const Case& c : std::vector<Case>{{100, 50, 0, 0},
                                           {2900, 150, 2680, 42},
                                           {1500, 108, 1348, 0},
                                           {152, 109, 0, 1},
                                           {2832, 199, 2680, 91},
                                           {-40, -5, 0, 0},
                                           {5000, 0, 2680, 0}}) {
        place_player(c.x, c.y);
        EXPECT_EQ(c.left, view_left()) << c.x;
        EXPECT_EQ(c.bottom, view_bottom()) << c.y;
    }
    // Without a player plane there is nothing to follow, and the view rests at the field's lower
    // left corner.
    player_plane = nullptr;
    EXPECT_EQ(0, view_left());
    EXPECT_EQ(0, view_bottom());
}

TEST_F(Frame, VisibilityAtTheEdges)
{
    place_player(1500, 150);  // view 1348.., 42..
    struct Case {
        int x, y;
        bool visible;
    };
    // The view's columns are 1348 to 1667. A probe 16 wide at 1332 ends at column 1347 and is out.
    // Upward the last visible y is 297, which is 42 + 240 + 15: the view's bottom, the 480 pixel
    // rows at two per logical row, and the probe's height less one.
    const std::vector<Case> cases = {
        {1340, 100, true},                      // partly left of the view
        {1332, 100, false},                     // just left of it
        {1667, 100, true},                      // last column
        {1668, 100, false}, {1400, 42, false},  // top edge on the bottom row of the view
        {1400, 43, true},   {1400, 297, true},  // hanging down from above the screen
        {1400, 298, false},
    };
    for (const Case& c : cases) {
        Probe probe(c.x, c.y, Fix::TEAM2, &picture);
        EXPECT_EQ(c.visible, is_visible(&probe)) << c.x << "," << c.y;
    }
    // Its position lies well inside the view, so the missing picture alone decides.
    Probe no_picture(1400, 100, Fix::TEAM2, nullptr);
    EXPECT_FALSE(is_visible(&no_picture));
}

TEST_F(Frame, OffScreenObjectsGetARadarDotButMakeNoSound)
{
    // Puts the view at columns 1118 to 1437 with its bottom at 0: the probes at 1280 and 1300 are
    // inside, the one at 2000 is outside.
    place_player(1270, 40);
    auto* near = new Probe(1280, 60, Fix::TEAM2, &picture);
    auto* far = new Probe(2000, 50, Fix::TEAM2, &picture);
    auto* hidden = new Probe(1300, 60, Fix::TEAM2, &picture, false);
    world_objects.push_back(near);
    world_objects.push_back(far);
    world_objects.push_back(hidden);
    draw_frame();
    EXPECT_EQ(1, near->sounds);
    EXPECT_EQ(0, far->sounds);
    // Being on the radar and being heard are independent: this probe has no dot but is in view.
    EXPECT_EQ(1, hidden->sounds);
    // Centre 2008 / 10 columns into the strip, (50 - 8) / 13 rows up.
    EXPECT_EQ(Fix::TEAM2, fix.pixel(R + 200, 479 - 3));
    // The near probe's sprite at (1280 - 1118) x 2, top edge on logical row 60.
    const int left = (1280 - view_left()) * 2;
    // left is 324 and the top row 358. This pixel and the next are opposite corners of the 32 by
    // 32 picture, so a wrong size or a shift shows in one of them.
    EXPECT_EQ(Fix::TEAM2, fix.pixel(left, 480 - 61 * 2));
    EXPECT_EQ(Fix::TEAM2, fix.pixel(left + 31, 480 - 61 * 2 + 31));
}

TEST_F(Frame, RadarStripAndDisplayAtTheirPixels)
{
    // At this height the view's bottom is 0 and the player's dot falls on the strip's lowest row,
    // (16 - 8) / 13 = 0, which is why one column is left out of the base check below.
    place_player(1270, 16);
    draw_frame();
    // The green line on row 18 crosses the whole screen, not just the strip. It is the top entry
    // that rows_of finds for green in each radar column.
    for (int x = 0; x < 640; ++x)
        ASSERT_EQ(Fix::GREEN, fix.pixel(x, 479 - 18)) << x;
    // End marks, the base, and the profile of each group of 10 columns.
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(Fix::BROWN, fix.pixel(R, 479 - y));
        EXPECT_EQ(Fix::BROWN, fix.pixel(R + 300, 479 - y));
    }
    for (int group = 1; group < 300; ++group) {
        const int x = R + group;
        if (group != 127) {  // the player's own dot, (1270 + 8) / 10
            ASSERT_EQ(Fix::BROWN, fix.pixel(x, 479)) << group;
        }
        // The highest of the group's ten ground columns, scaled down by 13 with the remainder
        // dropped: a peak of 40 would light row 3.
        const int h = *std::max_element(initial_ground.begin() + 10 * group,
                                        initial_ground.begin() + 10 * group + 10) /
                      13;
        // The group's own height is lit, and nothing of it rises above row 15.
        const std::vector<int> green = rows_of(x, Fix::GREEN);
        // A height of 0 would lie on the base row, which is brown, so no green is looked for
        // there.
        if (h > 0) {
            ASSERT_NE(green.end(), std::find(green.begin(), green.end(), h)) << group;
        }
        ASSERT_EQ(18, green.back()) << group;
        // With the line on row 18 last in the list, the entry before it is the top of the profile.
        // A single entry means that the group has no green profile.
        if (green.size() > 1) {
            ASSERT_LE(green[green.size() - 2], 15) << group;
        }
    }
    // Lives, fuel, bombs and ammunition full: ten rows each.
    const std::vector<int> full = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(full, rows_of(R - 25, Fix::TEAM1));
    EXPECT_EQ(full, rows_of(R - 20, Fix::TEAM1));
    EXPECT_EQ(full, rows_of(R - 15, Fix::TEAM2));
    EXPECT_EQ(full, rows_of(R - 10, Fix::WHITE));
    // The score at (32, 472) in the player's colour.
    int score_pixels = 0;
    // One 8 by 8 cell, the first character of the score. The number of lit pixels is left open so
    // that the check does not depend on the font's exact shape.
    for (int row = 472; row < 480; ++row)
        for (int x = 32; x < 40; ++x)
            score_pixels += fix.pixel(x, row) == Fix::TEAM1;
    EXPECT_GT(score_pixels, 5);
    // The ceiling on row 79 with the view at the ground.
    EXPECT_EQ(Fix::GREEN, fix.pixel(1, 79));
    EXPECT_EQ(Fix::BLACK, fix.pixel(2, 79));
}

TEST_F(Frame, GaugeFills)
{
    struct Case {
        std::string what;
        int value;
        int rows;
    };
    // Ten rows stand for a full gauge and fractions are dropped. With 5 lives as full, 1 life
    // lights 1 x 10 / 5 = 2 rows; with 200 rounds as full, 19 light none and 20 light one. Values
    // above full stay at ten rows, negative ones light none. The first fuel row comes on between
    // 911 and 912.
    const std::vector<Case> cases = {
        {"lives", 5, 10}, {"lives", 1, 2},    {"lives", 0, 0},  {"lives", -3, 0},
        {"lives", 9, 10}, {"fuel", 9000, 10}, {"fuel", 900, 0}, {"fuel", 911, 0},
        {"fuel", 912, 1}, {"fuel", -5000, 0}, {"bombs", 5, 10}, {"bombs", 1, 2},
        {"bombs", 0, 0},  {"ammo", 200, 10},  {"ammo", 100, 5}, {"ammo", 19, 0},
        {"ammo", 20, 1},
    };
    for (const Case& c : cases) {
        // Green appears in no gauge, so a black pixel was really painted and a green one was left
        // alone.
        clear_to_color(fix.buffer(), Fix::GREEN);
        int column = 0, colour = 0;
        if (c.what == "lives") {
            player->lives = c.value;
            draw_lives(player);
            column = R - 25;
            colour = Fix::TEAM1;
        } else if (c.what == "fuel") {
            player->fuel() = c.value;
            draw_fuel_gauge(player);
            column = R - 20;
            colour = Fix::TEAM1;
        } else if (c.what == "bombs") {
            player->bombs = c.value;
            draw_bomb_gauge(player);
            column = R - 15;
            colour = Fix::TEAM2;
        } else {
            player->ammo = c.value;
            draw_ammo_gauge(player);
            column = R - 10;
            colour = Fix::WHITE;
        }
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(y < c.rows ? colour : Fix::BLACK, fix.pixel(column, 479 - y))
                << c.what << " " << c.value << " row " << y;
        EXPECT_EQ(Fix::GREEN, fix.pixel(column, 479 - 10)) << c.what;
        // Together with the loop above this pins the gauge to one column of ten rows: the unlit
        // part is painted black, and nothing beside it is touched.
        EXPECT_EQ(10, fix.count_not(Fix::GREEN)) << c.what;
    }
    // A team-2 plane's bombs show in team 1's colour.
    player->colour = Fix::TEAM2;
    player->bombs = 5;
    draw_bomb_gauge(player);
    EXPECT_EQ(Fix::TEAM1, fix.pixel(R - 15, 479));
}

TEST_F(Frame, AGaugeWithoutAScaleStaysBlack)
{
    // The starting lives are the scale of the lives gauge. A scale of 0 cannot be divided by, so
    // the gauge must come out empty although the player still has lives.
    player->lives_at_start = 0;
    clear_to_color(fix.buffer(), Fix::GREEN);
    draw_lives(player);
    draw_gauge(100, 5, 0, Fix::WHITE);
    EXPECT_EQ(Fix::BLACK, fix.pixel(R - 25, 479));
    EXPECT_EQ(Fix::BLACK, fix.pixel(100, 470));
}

TEST_F(Frame, ScoreTexts)
{
    struct Case {
        int16_t score;
        std::string text;
    };
    // The text is padded to six characters, the length of "-32768", the longest an int16_t can
    // need. Since the cells are painted with their background, a shorter score wipes out a longer
    // one beneath it.
    for (const Case& c : std::vector<Case>{{0, "0     "},
                                           {-25, "-25   "},
                                           {-12345, "-12345"},
                                           {32767, "32767 "},
                                           {-32768, "-32768"}}) {
        // The min keeps the unsigned subtraction from wrapping if a text were ever longer than
        // six.
        EXPECT_EQ(c.text,
                  number_text(c.score) +
                      std::string(6 - std::min<size_t>(6, number_text(c.score).size()), ' '));
        for (int colour : {Fix::TEAM1, Fix::TEAM2}) {
            clear_to_color(fix.buffer(), Fix::GREEN);
            player->score = c.score;
            player->colour = colour;
            draw_score(player);
            // A reference picture made with Allegro's own text call. Comparing all pixels also
            // catches anything drawn outside the score's place, which starts at column 32 for team
            // 1 and 88 for team 2.
            BITMAP* want = create_bitmap_ex(8, 640, 480);
            clear_to_color(want, Fix::GREEN);
            textout_ex(want, font, c.text.c_str(), colour == Fix::TEAM1 ? 32 : 88, 472, colour,
                       Fix::BLACK);
            int differing = 0;
            for (int row = 0; row < 480; ++row)
                for (int x = 0; x < 640; ++x)
                    differing += getpixel(want, x, row) != fix.pixel(x, row);
            destroy_bitmap(want);
            EXPECT_EQ(0, differing) << c.score << " colour " << colour;
        }
    }
}

TEST_F(Frame, RedrawScoresHandsOverTheCarriedScore)
{
    carried_score = 340;
    player->score = 0;
    redraw_scores();
    EXPECT_EQ(340, player->score);
    // Emptied by the hand-over, so that the next redraw does not give the same points again.
    EXPECT_EQ(0, carried_score);
    // Without a holder the carried score waits.
    score_holder[0] = nullptr;
    carried_score = 20;
    redraw_scores();
    EXPECT_EQ(20, carried_score);
}

TEST_F(Frame, TheEndIsDrawnOverThePictureWithoutBackground)
{
    place_player(1270, 16);
    show_the_end = true;
    draw_frame();
    int letters = 0, outside = 0;
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x)
            if (fix.pixel(x, row) == Fix::TEAM2) {
                // A box of 56 by 8 pixels in the middle of the screen: (640 - 56) / 2 = 292 and
                // (480 - 8) / 2 = 236.
                const bool inside = x >= 292 && x < 348 && row >= 236 && row < 244;
                // Column 297 also runs through the letters' box, so the letter pixels there go
                // uncounted too.
                if (x == R - 15)
                    continue;  // the bomb gauge
                (inside ? letters : outside) += 1;
            }
    EXPECT_GT(letters, 20);
    EXPECT_EQ(0, outside);
}

}  // namespace
