/*
 * Flies planes frame by frame and drops and fires their weapons, comparing speed, velocity,
 * heading, state, score and mask with worked tables. Most tests lift a plane with airborne() and
 * then call frame(), which sets frame_counter, runs update() and moves new children to
 * world_objects, where count_in_world() looks for them. The frame number matters as well as the
 * number of calls, since the tabled speed changes fall on multiples of four. Contacts go through
 * collide() or detect_collisions(), and a null pointer stands for the ground. level, edition,
 * game_mode and player_plane are globals; set_level_parameters() is called after a change of
 * level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "world/bird.h"
#include "world/bomb.h"
#include "world/bullet.h"
#include "world/collisions.h"
#include "world/flock.h"
#include "world/frag.h"
#include "world/masks.h"
#include "world/plane.h"
#include "world/smoke.h"
#include "world_fixture.h"

namespace {

class Plane_flight : public Two_plane_scene {
protected:
    void airborne(Plane* p, int x0, int y0, int speed, int heading)
    {
        put_in_air(p, x0, y0, speed, heading);
    }
    // One update at the given frame, with the children handed to the world.
    void frame(Plane* p, int n)
    {
        // The number is set before update(), which reads it to time speed changes. Other objects
        // are not updated, so bombs, bullets and smoke stay where they were made.
        frame_counter = n;
        p->update();
        // Splicing empties the plane's own list, so no child is handed over or counted twice.
        world_objects.splice(world_objects.end(), p->children);
    }
    int count_in_world(const std::function<bool(Object*)>& pred)
    {
        int n = 0;
        for (Object* obj : world_objects)
            n += pred(obj);
        return n;
    }
};

TEST_F(Plane_flight, ParkedWithThrottleZeroStaysParked)
{
    // Frames 0 to 8 include 0, 4 and 8, on which an open throttle would start the plane.
    for (int n = 0; n < 9; ++n)
        frame(plane, n);
    EXPECT_TRUE(plane->on_ground);
    EXPECT_EQ(plane->speed, 0);
    EXPECT_EQ(plane->x, Fixed(1270));
    EXPECT_EQ(plane->y, Fixed(77));
}

// With an open throttle the plane waits for a frame divisible by four: from frame 1 it leaves on
// 4, from 5 on 8, and throttle 4 gets it off no sooner than throttle 1. The speed goes from 0 to
// min_speed in one step.
TEST_F(Plane_flight, TakeOffTiming)
{
    struct Case {
        int throttle, turn, first_frame;
        int takeoff_frame;  // the frame on which the speed becomes min_speed
        int heading;
    };
    const std::vector<Case> cases = {
        {1, 0, 1, 4, 0},
        {1, 0, 4, 4, 0},
        {4, 0, 5, 8, 0},
        {0, 1, 1, 1, 1},  // a turn takes off at once
    };
    for (const Case& c : cases) {
        plane->reset();
        plane->throttle = c.throttle;
        int n = c.first_frame;
        // Eight frames hold two multiples of four. If the plane never starts, n ends at
        // first_frame + 8 and fails the comparison below.
        for (; n < c.first_frame + 8; ++n) {
            // Set again for each frame, as a held stick would send it.
            plane->turn = c.turn;
            frame(plane, n);
            if (plane->speed != 0)
                break;
        }
        EXPECT_EQ(n, c.takeoff_frame) << "throttle " << c.throttle << " turn " << c.turn;
        EXPECT_EQ(plane->speed, min_speed);
        EXPECT_EQ(plane->heading, c.heading);
        EXPECT_FALSE(plane->on_ground);
        // It moved in the frame it took off.
        EXPECT_GT(plane->x.whole, 1270);
    }
}

TEST_F(Plane_flight, SteadyLevelFlight)
{
    airborne(plane, 1500, 150, 6, 0);
    plane->throttle = 2;  // target speed 4 + 2 + 0: nothing changes
    for (int n = 1; n <= 10; ++n) {
        frame(plane, n);
        EXPECT_EQ(plane->x, Fixed(1500 + 6 * n)) << n;
        EXPECT_EQ(plane->y, Fixed(150)) << n;
        EXPECT_EQ(plane->speed, 6);
        // Each frame burns as much fuel as the speed, here 6.
        EXPECT_EQ(plane->fuel(), FULL_FUEL - 6 * n);
        EXPECT_EQ(plane->state, PLANE_FLYING);
    }
}

TEST_F(Plane_flight, ClimbAtThrottleZeroRunsIntoAStall)
{
    airborne(plane, 1500, 50, 4, 4);
    // Speed falls one unit on each fourth frame; below the lowest flying speed
    // it keeps falling until the plane stalls.
    struct Step {
        int frame, speed;
        Plane_state state;
    };
    const std::vector<Step> steps = {
        {1, 4, PLANE_FLYING},
        {4, 3, PLANE_FLYING},
        {7, 3, PLANE_FLYING},
        {8, 2, PLANE_FLYING},
        {12, 1, PLANE_FLYING},
        {15, 1, PLANE_FLYING},
        // The rerun after the stall already speeds the drop up.
        {16, 1, PLANE_STALLED},
    };
    int n = 1;
    for (const Step& s : steps) {
        // n runs on from one step to the next, so every frame is flown once and the table must be
        // in rising order of frames.
        for (; n <= s.frame; ++n)
            frame(plane, n);
        EXPECT_EQ(plane->speed, s.speed) << "frame " << s.frame;
        EXPECT_EQ(plane->state, s.state) << "frame " << s.frame;
    }
    EXPECT_EQ(plane->heading, 14);
    EXPECT_EQ(plane->dx, Fixed(0));
    // On frame 16 the speed falls from 1 to 0, which starts the stall. The update then runs again
    // as a stalled plane, which brings the speed back to 1 and gives a drop of -1.
    EXPECT_EQ(plane->dy, Fixed(-1));
}

TEST_F(Plane_flight, FullThrottleClimbsToTheCeiling)
{
    airborne(plane, 1500, 150, 4, 4);
    plane->throttle = 4;
    int n = 1;
    // The limit of 100 ends the loop if the plane never reaches the ceiling; the state check below
    // then fails.
    while (plane->state == PLANE_FLYING && n < 100) {
        frame(plane, n++);
        // The last frame ends in the stall, where min_speed no longer has to hold, so it is left
        // out.
        if (plane->state == PLANE_FLYING) {
            EXPECT_GE(plane->speed, min_speed);
        }
    }
    EXPECT_EQ(plane->state, PLANE_STALLED);
    // The stall came from height and not from lack of speed: 199 is the highest y at which the
    // plane still flies.
    EXPECT_GT(plane->y.whole, 199);
}

TEST_F(Plane_flight, NoviceCeilingTurnsStraightDown)
{
    game_mode = MODE_NOVICE;
    airborne(plane, 1500, 200, 5, 4);
    // At y 200 the plane is above the ceiling, where other modes stall it. A novice's plane keeps
    // flying and has its nose put straight down.
    frame(plane, 1);
    EXPECT_EQ(plane->state, PLANE_FLYING);
    EXPECT_EQ(plane->heading, 12);
}

TEST_F(Plane_flight, StallTumblesUntilTheNoseIsDown)
{
    airborne(plane, 1500, 150, 4, 4);
    plane->start_stall();
    // Drops straight down, flipping every six frames between 14 and 10.
    std::vector<int> headings;
    for (int n = 1; n <= 13; ++n) {
        frame(plane, n);
        headings.push_back(plane->heading);
        EXPECT_EQ(plane->dx.whole, 0);
        EXPECT_EQ(plane->dy.whole, -plane->speed);
    }
    // headings[4] is frame 5 and headings[5] is frame 6: start_stall() sets a counter of 6, and
    // the nose flips on the frame that uses it up. The next flip comes on frame 12, index 11.
    EXPECT_EQ(headings[4], 14);
    EXPECT_EQ(headings[5], 10);
    EXPECT_EQ(headings[11], 14);
    EXPECT_EQ(plane->state, PLANE_STALLED);

    // The tumble swings between 14 and 10 and skips 12, so it does not end the stall by itself.
    // With the nose straight down and the speed at min_speed, the next frame flies again.
    plane->heading = 12;
    plane->speed = min_speed;
    frame(plane, 14);
    EXPECT_EQ(plane->state, PLANE_FLYING);
}

TEST_F(Plane_flight, ShotDownAndTheFall)
{
    airborne(plane, 1500, 150, 6, 0);
    Bullet bullet(enemy, Fixed(1), Fixed(0));
    plane->collide(&bullet);
    EXPECT_EQ(plane->state, PLANE_FALLING);
    EXPECT_EQ(plane->score, -50);  // the player's plane: its opponents gain

    struct Step {
        int frame, dx, dy, heading;
    };
    // Every fifth frame dy falls by one. dx loses one as well, but only once the plane is already
    // going down: frame 5 gives 6, -1 and frame 10 gives 5, -2. The nose stays level until dy is
    // negative, then points to 14, and to 12 when dx has reached 0.
    const std::vector<Step> steps = {
        {1, 6, 0, 0},    {4, 6, 0, 0},    {5, 6, -1, 14},  {9, 6, -1, 14},
        {10, 5, -2, 14}, {15, 4, -3, 14}, {30, 1, -6, 14}, {35, 0, -7, 12},
    };
    int n = 1;
    for (const Step& s : steps) {
        for (; n <= s.frame; ++n)
            frame(plane, n);
        EXPECT_EQ(plane->dx.whole, s.dx) << "frame " << s.frame;
        EXPECT_EQ(plane->dy.whole, s.dy) << "frame " << s.frame;
        EXPECT_EQ(plane->heading, s.heading) << "frame " << s.frame;
    }
    // After the last sideways speed is gone the fall counts as sliding.
    EXPECT_TRUE(plane->sliding);
    EXPECT_EQ(plane->fuel(), FULL_FUEL);  // no fuel burnt while falling
    // One puff a frame.
    EXPECT_EQ(count_in_world([](Object* o) { return dynamic_cast<Smoke*>(o) != nullptr; }), 35);
    EXPECT_EQ(plane->mask, falling_masks[0]);
}

// start_fall() sets a counter of 10, and dy changes once it is used up. Without the stick it loses
// 2 a frame and lasts 5 frames. Pulled up it loses 1 and lasts 10; pushed down it loses 3, running
// 10, 7, 4, 1, -2, and lasts 4.
TEST_F(Plane_flight, PullingUpStretchesTheFallSteps)
{
    for (int turn : {0, 1, -1}) {
        airborne(plane, 1500, 150, 6, 0);
        // Set before start_fall(), which keeps the whole part, so the loop below times the step
        // from -1 to -2.
        plane->dy = Fixed(-1);
        plane->start_fall();
        int n = 1;
        while (plane->dy.whole == -1 && n < 50) {
            plane->turn = turn;
            frame(plane, n++);
        }
        // 10 units at 2 a frame; pulling up adds one, pushing down takes one.
        EXPECT_EQ(n - 1, turn == 0 ? 5 : turn == 1 ? 10 : 4) << "turn " << turn;
    }
}

TEST_F(Plane_flight, OutOfFuel)
{
    airborne(plane, 1500, 150, 6, 0);
    plane->fuel() = 0;
    frame(plane, 1);
    EXPECT_EQ(plane->state, PLANE_FALLING);
    EXPECT_EQ(plane->score, -50);

    // Parked with an empty tank it still takes off, and falls once airborne.
    plane->reset();
    plane->score = 0;
    plane->fuel() = 0;
    plane->throttle = 1;
    // Frame 4 is one on which the throttle can act. The empty tank is noticed on the next frame,
    // when the plane is already in the air.
    frame(plane, 4);
    EXPECT_EQ(plane->state, PLANE_FLYING);
    EXPECT_FALSE(plane->on_ground);
    frame(plane, 5);
    EXPECT_EQ(plane->state, PLANE_FALLING);
    EXPECT_EQ(plane->score, -50);
}

// The bomb leaves ten units from the point (4, 4) of the plane's box, towards the belly. Level
// flight gives 4, 4 + 10; nose up, the belly faces right and gives 4 + 10, 4; nose down, it faces
// left and gives 4 - 10, 4. Flying left while flipped matches level flight to the right.
TEST_F(Plane_flight, BombReleasePoint)
{
    struct Case {
        int heading;
        bool flipped;
        int right, below;
    };
    const std::vector<Case> cases = {
        {0, false, 4, 14},
        {8, true, 4, 14},
        {4, false, 14, 4},
        {12, false, -6, 4},
    };
    for (const Case& c : cases) {
        airborne(plane, 1500, 150, 6, c.heading);
        plane->flipped = c.flipped;
        Bomb bomb(plane);
        EXPECT_EQ(bomb.x, Fixed(1500 + c.right)) << c.heading;
        EXPECT_EQ(bomb.y, Fixed(150 - c.below)) << c.heading;
        // The bomb takes the whole part of the plane's velocity and drops the fraction.
        EXPECT_EQ(bomb.dx, Fixed(plane->dx.whole));
        EXPECT_EQ(bomb.dy, Fixed(plane->dy.whole));
    }
}

TEST_F(Plane_flight, BombFallsFasterEveryFifthFrame)
{
    airborne(plane, 1500, 150, 6, 0);
    Bomb bomb(plane);
    struct Step {
        int steps, dx, dy;
    };
    // Sideways speed starts to shrink one step after the drop begins, as in a plane's fall. It
    // stops at 0 and does not turn negative, and dy stays at -10 from step 50 to step 60.
    const std::vector<Step> table = {
        {4, 6, 0}, {5, 6, -1}, {10, 5, -2}, {50, 0, -10}, {60, 0, -10}};
    int done = 0;
    for (const Step& s : table) {
        for (; done < s.steps; ++done)
            bomb.fall_step();
        EXPECT_EQ(bomb.dx, Fixed(s.dx)) << s.steps;
        EXPECT_EQ(bomb.dy, Fixed(s.dy)) << s.steps;
    }
}

TEST_F(Plane_flight, HeldBombKeyDropsEveryTenFrames)
{
    airborne(plane, 200, 199, 6, 0);
    plane->dy = Fixed(0);
    for (int n = 1; n <= 25; ++n) {
        // The request is renewed each frame, like a key held down, so the gap between bombs comes
        // from the plane's own wait.
        plane->bomb_request = true;
        plane->turn = 0;
        frame(plane, n);
        // Holds the height, so that all 25 frames are flown under the same conditions.
        plane->y = Fixed(199);
    }
    EXPECT_EQ(plane->bombs, FULL_BOMBS - 3);  // frames 1, 11, 21
    EXPECT_EQ(count_in_world([](Object* o) { return dynamic_cast<Bomb*>(o) != nullptr; }), 3);
}

TEST_F(Plane_flight, BulletsLeaveAtLevelPlusSpeedPlusTen)
{
    struct Case {
        int level, speed, heading;
        Fixed dx, dy;
    };
    // Diagonals use 181/256 of the speed. For 0 + 4 + 10 = 14 that is 2534/256, or 9 and 230/256,
    // and 230 * 256 is 0xE600. The negative value is rounded down and its fraction added: -10 +
    // 0x1A00. A standing plane shoots at 10, so 1810/256 gives 7 and 0x1200, and its negative -8
    // and 0xEE00.
    const std::vector<Case> cases = {
        {0, 4, 2, {9, 0xE600}, {9, 0xE600}},       // 14 * 181 = 2534
        {0, 4, 10, {-10, 0x1A00}, {-10, 0x1A00}},  // -2534: the fraction of set_velocity
        {3, 5, 0, {18, 0}, {0, 0}},
        {0, 0, 14, {7, 0x1200}, {-8, 0xEE00}},  // speed 0 shoots at 10
    };
    for (const Case& c : cases) {
        level = c.level;
        // Has to follow the new level, because min_speed, used for the throttle below, depends on
        // it.
        set_level_parameters();
        airborne(plane, 1500, 150, c.speed, c.heading);
        plane->firing = true;
        // The throttle can't be negative: for speed 0 at level 0, 0 - 4 is brought up to 0.
        plane->throttle = std::max(c.speed - min_speed, 0);
        const int ammo = plane->ammo;
        frame(plane, 1);
        // frame() appends the plane's children at the end, so the new bullet is the last object in
        // the world.
        Bullet* bullet = dynamic_cast<Bullet*>(world_objects.back());
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(bullet->dx, c.dx) << c.heading;
        EXPECT_EQ(bullet->dy, c.dy) << c.heading;
        EXPECT_EQ(plane->ammo, ammo - 1);
    }
    plane->ammo = 0;
    plane->firing = true;
    // With no ammunition left, the fire flag must add nothing at all to the world.
    const std::size_t before = world_objects.size();
    frame(plane, 2);
    EXPECT_EQ(world_objects.size(), before);
}

TEST_F(Plane_flight, AtTheLowestStartLevelAShotLeavesItsPlane)
{
    // Below level 0 a bullet starts inside its own plane's box; such a start
    // level is brought up to 0.
    level = -1;
    set_level_parameters();
    for (bool flipped : {false, true}) {
        airborne(plane, 1500, 150, 5, 6);
        plane->flipped = flipped;
        plane->state = PLANE_FLYING;
        plane->throttle = 1;
        for (int n = 0; n < 4; ++n) {
            plane->firing = true;
            // The whole world moves here, not just the plane as in frame(), so the bullets fly on
            // and can be tested against the plane that shot them.
            update_world();
            detect_collisions();
        }
        EXPECT_EQ(plane->state, PLANE_FLYING) << flipped;
    }
}

TEST_F(Plane_flight, PlaneOnPlaneJolt)
{
    airborne(plane, 1500, 150, 6, 0);
    airborne(enemy, 1505, 145, 4, 8);
    // The fractions show that the jolt is worked out from whole parts: dx gives (6 - 4) >> 1 = 1
    // and dy gives (2 - 1) >> 1 = 0. The push then makes it -1, -1 for the higher plane and 3, 1
    // for the other.
    plane->dy = Fixed(2, 0x4000);
    enemy->dx = Fixed(-4, 0x8000);
    enemy->dy = Fixed(-1);
    // Full shapes make the overlap of the two boxes, 1500 to 1515 and 1505 to 1520, enough for a
    // hit.
    plane->mask = enemy->mask = full_mask();
    frame_counter = 6;  // even: the push starts at +2, +1
    detect_collisions();
    EXPECT_EQ(plane->state, PLANE_FALLING);
    EXPECT_EQ(enemy->state, PLANE_FALLING);
    // Each side's opponents gain 50: the player loses 50 and gains 50.
    EXPECT_EQ(plane->score, 0);
    // The higher plane reacts first and takes the first flip of the push.
    EXPECT_EQ(plane->jolt_dx, ((6 + -4) >> 1) - 2);
    EXPECT_EQ(plane->jolt_dy, ((2 + -1) >> 1) - 1);
    EXPECT_EQ(enemy->jolt_dx, ((6 + -4) >> 1) + 2);
    EXPECT_EQ(enemy->jolt_dy, ((2 + -1) >> 1) + 1);
    // Both exploded: six fragments each, in the world already.
    EXPECT_EQ(count_in_world([](Object* o) { return dynamic_cast<Frag*>(o) != nullptr; }), 6);
    // The jolt is stored by the contact and becomes the velocity on the plane's next update.
    frame(plane, 7);
    EXPECT_EQ(plane->dx, Fixed(-1));
    EXPECT_EQ(plane->dy.fraction, 0);
}

// Edition 7 puts a damaged state between flying and falling: the first hit costs no points, and
// the second starts the fall and costs 50. Under edition 2 the first hit does both. A parked plane
// is spared by a bird but not by a flock, and a falling or wrecked one loses nothing more.
TEST_F(Plane_flight, ContactsByKindAndRules)
{
    struct Case {
        const char* what;
        int edition;
        Plane_state before;
        bool parked;
        int hitter;  // 0 bullet, 1 bird, 2 flock, 3 bomb
        Plane_state after;
        int score;
    };
    const std::vector<Case> cases = {
        {"bullet, standard", 2, PLANE_FLYING, false, 0, PLANE_FALLING, -50},
        {"bird, standard, in the air", 2, PLANE_FLYING, false, 1, PLANE_FALLING, -50},
        {"bird, parked", 2, PLANE_FLYING, true, 1, PLANE_FLYING, 0},
        {"flock, parked", 2, PLANE_FLYING, true, 2, PLANE_FALLING, -50},
        {"bomb", 2, PLANE_STALLED, false, 3, PLANE_FALLING, -50},
        {"bullet, other rules", 7, PLANE_FLYING, false, 0, PLANE_DAMAGED, 0},
        {"flock, other rules, parked", 7, PLANE_FLYING, true, 2, PLANE_DAMAGED, 0},
        {"bullet, other rules, stalled", 7, PLANE_STALLED, false, 0, PLANE_DAMAGED_STALLED, 0},
        {"bullet, other rules, damaged", 7, PLANE_DAMAGED, false, 0, PLANE_FALLING, -50},
        {"anything, falling", 2, PLANE_FALLING, false, 3, PLANE_FALLING, 0},
        {"anything, wrecked", 2, PLANE_CRASHED, false, 3, PLANE_CRASHED, 0},
    };
    Flock* flock = add(new Flock(1500, 199, 2));
    world_objects.splice(world_objects.end(), flock->children);
    // Has to be fetched before the bullet and the bomb are added, because back() would then return
    // one of those.
    Bird* bird = dynamic_cast<Bird*>(world_objects.back());
    Bullet* bullet = add(new Bullet(enemy, Fixed(1), Fixed(0)));
    Bomb* bomb = add(new Bomb(enemy));
    // The order must match the numbers in Case::hitter.
    Object* hitters[4] = {bullet, bird, flock, bomb};
    for (const Case& c : cases) {
        edition = c.edition;
        plane->reset();
        if (!c.parked)
            airborne(plane, 1500, 150, 6, 0);
        // Set after the plane has been placed, so that each case meets the hitter in exactly the
        // state it names.
        plane->state = c.before;
        plane->score = 0;
        plane->collide(hitters[c.hitter]);
        world_objects.splice(world_objects.end(), plane->children);
        EXPECT_EQ(plane->state, c.after) << c.what;
        EXPECT_EQ(plane->score, c.score) << c.what;
    }
}

// Hitting the ground costs 50 unless the plane was already falling, since the hit or empty tank
// that began the fall has cost them before. A plane that flew into the ground also throws its
// first fragment down at min_speed.
TEST_F(Plane_flight, TheGround)
{
    struct Case {
        Plane_state before;
        int score;
        bool lead;
    };
    const std::vector<Case> cases = {
        {PLANE_FLYING, -50, true},
        {PLANE_STALLED, -50, false},
        {PLANE_FALLING, 0, false},
    };
    seed = 0;  // every fragment could lead
    for (const Case& c : cases) {
        // Fills in the last case's crater. Without this, column 1504 would differ from the start
        // even if no new crater were made.
        reset_ground();
        airborne(plane, 1500, 80, 6, 12);
        plane->state = c.before;
        plane->sliding = true;
        plane->score = 0;
        plane->collide(nullptr);
        EXPECT_EQ(plane->state, PLANE_CRASHED);
        EXPECT_EQ(plane->score, c.score) << c.before;
        EXPECT_EQ(plane->sliding, c.before != PLANE_FALLING);
        ASSERT_EQ(plane->children.size(), 3u);
        const Frag* first = dynamic_cast<Frag*>(plane->children.front());
        EXPECT_EQ(first->dy.whole == -min_speed, c.lead) << c.before;
        EXPECT_NE(ground[1504], initial_ground[1504]);  // a crater from x + 4
        // collide() was called directly, not through frame(), so the fragments never reached the
        // world and have to be deleted here.
        for (Object* child : plane->children)
            delete child;
        plane->children.clear();
    }
}

TEST_F(Plane_flight, WinnersShowTheFlyOffAndKeepAShape)
{
    struct Case {
        int outcome_timer;
        const Collision_mask* mask;
    };
    // The picture follows timer / 18: 54 / 18 is 3, 53 / 18 is 2, and 17 / 18 is 0. 72, the value
    // plane_wins() sets, would give 4 and gets the falling shape instead.
    const std::vector<Case> cases = {
        {71, fly_off_masks[3]},
        {54, fly_off_masks[3]},
        {53, fly_off_masks[2]},
        {17, fly_off_masks[0]},
        {1, fly_off_masks[0]},
        {72, falling_masks[0]},  // not counting down: no picture, upright falling shape
    };
    for (const Case& c : cases) {
        airborne(plane, 1500, 150, 4, 0);
        plane->outcome = OUTCOME_WON;
        plane->outcome_timer = c.outcome_timer;
        frame(plane, 1);
        EXPECT_EQ(plane->mask, c.mask) << c.outcome_timer;
    }
}

TEST_F(Plane_flight, WonAndWreckedPlanesIgnoreContacts)
{
    Bullet bullet(enemy, Fixed(1), Fixed(0));
    airborne(plane, 1500, 150, 4, 0);
    plane->outcome = OUTCOME_WON;
    plane->collide(&bullet);
    // Neither the bullet nor the ground may change a winner's plane or make it throw fragments.
    plane->collide(nullptr);
    EXPECT_EQ(plane->state, PLANE_FLYING);
    EXPECT_TRUE(plane->children.empty());
}

TEST_F(Plane_flight, OthersDriftOnceTheSinglePlayerHasWon)
{
    Playerplane* player =
        add(new Playerplane(1270, colour_team1, false, false, 5, false, false, false));
    // The enemy's update looks at the outcome of the plane held here, so adding the player to the
    // world would not be enough.
    player_plane = player;
    player->outcome = OUTCOME_WON;
    airborne(enemy, 1500, 150, 6, 8);
    // Turning and firing are asked for so that the checks can show both being ignored: the enemy
    // flies on at 6 a frame, 1500 to 1494, and burns no fuel.
    enemy->turn = 1;
    enemy->firing = true;
    frame(enemy, 4);
    EXPECT_EQ(enemy->heading, 8);
    EXPECT_EQ(enemy->fuel(), FULL_FUEL);
    EXPECT_EQ(enemy->x, Fixed(1494));
    EXPECT_EQ(enemy->ammo, FULL_AMMO);

    edition = 7;  // not under the other rules
    frame(enemy, 5);
    EXPECT_NE(enemy->heading, 8);
}

}  // namespace
