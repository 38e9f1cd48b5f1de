/*
 * Feeds control words to planes and checks the fields they leave, then checks the parking, homing,
 * refill, crash, stall and fall steps that such words lead to. Most tests take the plane parked at
 * column 1270, lift it with airborne() when it must be away from home, call apply_controls() and
 * read the plane's fields. No test here calls update(), so what is seen is the effect of the word
 * itself, before any flight step. Part of the state is global: frame_counter decides what a
 * damaged plane obeys and how small stores refill, while edition, quit_requested, sound_on and the
 * ground are set by the tests that need them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "world/control_word.h"
#include "world/plane.h"
#include "world/playerplane.h"
#include "world/remoteplane.h"
#include "world_fixture.h"

namespace {

class Plane_controls : public World_scene {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the plane is added to the world it prepares.
        World_scene::SetUp();
        // Another player's plane: it takes words and does nothing more with them.
        plane = add(new Remoteplane(1270, colour_team1, false, false, 1, false, false, false, 1));
    }
    // Up and away from home, flying right.
    void airborne()
    {
        // Column 1500 is 230 away from home at 1270, too far to count as an arrival when homing. A
        // test that wants an arrival sets x and y again afterwards.
        plane->on_ground = false;
        plane->y = Fixed(150);
        plane->x = Fixed(1500);
        plane->speed = 6;
        plane->set_velocity(6, 0);
    }
    // Borrowed from world_objects: a test that empties the world must set this again before using
    // it.
    Piloted_plane* plane = nullptr;
};

// The search for the highest column reaches past the plane's box. Column 2475 is 19 to the right
// of 2456, outside a width of 16, and still lifts the plane there by one.
TEST_F(Plane_controls, ParksOnTheHighestColumnUnderIt)
{
    struct Case {
        int home_x;
        bool faces_left;
        int home_y;
    };
    // Under the plane at 2456, columns 2475 and 2476 stand one higher.
    const std::vector<Case> cases = {
        {588, false, 39}, {1270, false, 77}, {1305, false, 77}, {1340, false, 77},
        {1650, true, 88}, {1685, true, 88},  {1720, true, 88},  {2456, true, 40},
    };
    for (const Case& c : cases) {
        Plane p(c.home_x, colour_team2, c.faces_left, false, false, false);
        EXPECT_EQ(p.home_y, c.home_y) << c.home_x;
        EXPECT_EQ(p.y, Fixed(c.home_y)) << c.home_x;
        EXPECT_EQ(p.x, Fixed(c.home_x));
        // Headings run from 0 to 15 round the circle, with 0 to the right, 4 up, 8 to the left and
        // 12 down. A plane that faces left also starts flipped, which keeps its belly towards the
        // ground.
        EXPECT_EQ(p.heading, c.faces_left ? 8 : 0);
        EXPECT_EQ(p.flipped, c.faces_left);
        EXPECT_TRUE(p.on_ground);
        EXPECT_EQ(p.state, PLANE_FLYING);
        EXPECT_EQ(p.fuel(), FULL_FUEL);
        EXPECT_EQ(p.ammo, FULL_AMMO);
        EXPECT_EQ(p.bombs, FULL_BOMBS);
        EXPECT_EQ(p.width, 16);
        EXPECT_EQ(p.height, 16);
    }
}

TEST_F(Plane_controls, ReparksOnTheGroundAsItIsNow)
{
    // Levels 21 columns, 1270 to 1290, and not just the 16 of the plane's width, since one higher
    // column left in the searched span would decide the height.
    for (int c = 1270; c <= 1290; ++c)
        ground[c] = 60;
    plane->respawn();
    // A parked plane's y is 13 above the ground under it: 60 + 13 = 73.
    EXPECT_EQ(plane->y, Fixed(73));
    EXPECT_EQ(plane->home_y, 77);  // set once, at construction
}

// Every kind of plane that takes words: the local player's and another
// player's, which every copy must fly alike.
enum Kind { PLAYER, REMOTE };
// Both kinds get the same home, side and flags, so a difference seen in a check comes from the
// kind alone. The caller hands the new plane to add().
Piloted_plane* make_plane(Kind kind)
{
    if (kind == PLAYER)
        return new Playerplane(1270, colour_team1, false, true, 1, false, false, false);
    return new Remoteplane(1270, colour_team1, false, true, 1, false, false, false, 1);
}
const char* kind_name(Kind kind) { return kind == PLAYER ? "player" : "remote"; }

// Runs each case once per kind on a fresh plane in flight. The check receives the kind because
// quitting and the sound key act differently on the local player's own copy; the other checks
// demand the same result from both.
TEST_F(Plane_controls, WordsAndWhatTheyLeave)
{
    struct Case {
        const char* what;
        std::function<void(Plane&)> before;
        unsigned word;
        std::function<void(const Plane&, Kind)> check;
    };
    const std::vector<Case> cases = {
        {"home then pull up: the stick wins", [](Plane&) {}, CTL_HOME | CTL_PULL_UP,
         [](const Plane& p, Kind) {
             // Both bits are in one word. The stick ends homing even when the same word asks for
             // it, so the pilot can take over at once.
             EXPECT_FALSE(p.homing);
             EXPECT_EQ(p.turn, 1);
         }},
        {"pull and push cancel", [](Plane&) {}, CTL_PULL_UP | CTL_PUSH_DOWN,
         [](const Plane& p, Kind) { EXPECT_EQ(p.turn, 0); }},
        {"throttle up at 4 stays 4 and ends homing",
         [](Plane& p) {
             p.throttle = 4;
             p.homing = true;
         },
         CTL_THROTTLE_UP,
         [](const Plane& p, Kind) {
             // Throttle stays within 0 to 4. The key ends homing even when the value can't move.
             EXPECT_EQ(p.throttle, 4);
             EXPECT_FALSE(p.homing);
         }},
        {"throttle down at 0 stays 0 and ends homing",
         [](Plane& p) {
             p.throttle = 0;
             p.homing = true;
         },
         CTL_THROTTLE_DOWN,
         [](const Plane& p, Kind) {
             EXPECT_EQ(p.throttle, 0);
             EXPECT_FALSE(p.homing);
         }},
        {"flip toggles", [](Plane&) {}, CTL_FLIP,
         [](const Plane& p, Kind) { EXPECT_TRUE(p.flipped); }},
        {"fire and bomb", [](Plane&) {}, CTL_FIRE | CTL_BOMB,
         [](const Plane& p, Kind) {
             EXPECT_TRUE(p.firing);
             EXPECT_TRUE(p.bomb_request);
         }},
        {"home in flight switches homing on", [](Plane&) {}, CTL_HOME,
         [](const Plane& p, Kind) { EXPECT_TRUE(p.homing); }},
        {"home while stalled does not", [](Plane& p) { p.state = PLANE_STALLED; }, CTL_HOME,
         [](const Plane& p, Kind) { EXPECT_FALSE(p.homing); }},
        {"quit in the air only empties the tank; only the own copy gives up", [](Plane&) {},
         CTL_QUIT,
         [](const Plane& p, Kind kind) {
             // The plane flies on with QUIT_FUEL in its tank, and every copy does this alike.
             // quit_requested is local to the game of the player who quits, so a remote plane must
             // not set it.
             EXPECT_EQ(p.fuel(), QUIT_FUEL);
             EXPECT_EQ(p.state, PLANE_FLYING);
             EXPECT_EQ(quit_requested, kind == PLAYER);
         }},
        {"the sound key sounds on the own copy only", [](Plane&) {}, CTL_SOUND | CTL_FIRE,
         [](const Plane& p, Kind kind) {
             // sound_on starts true for each case. The key turns it off for the player's plane and
             // leaves it on for a remote one; the fire bit in the same word still works on both.
             EXPECT_EQ(sound_on, kind != PLAYER);
             EXPECT_TRUE(p.firing);
         }},
        {"falling ignores quit and home but not the stick",
         [](Plane& p) { p.state = PLANE_FALLING; }, CTL_QUIT | CTL_HOME | CTL_PUSH_DOWN | CTL_FLIP,
         [](const Plane& p, Kind) {
             // A full tank and an unset quit_requested show that the quit bit was dropped
             // altogether, for the player's own copy too.
             EXPECT_EQ(p.fuel(), FULL_FUEL);
             EXPECT_FALSE(p.homing);
             EXPECT_EQ(p.turn, -1);
             EXPECT_TRUE(p.flipped);
             EXPECT_FALSE(quit_requested);
         }},
        {"falling after the round is decided still steers",
         [](Plane& p) {
             p.state = PLANE_FALLING;
             p.outcome = OUTCOME_LOST;
         },
         CTL_PULL_UP | CTL_FIRE,
         [](const Plane& p, Kind) {
             // The falling state counts before the outcome here: a lost plane that still falls
             // obeys the stick, while the decided planes in the next cases do not.
             EXPECT_EQ(p.turn, 1);
             EXPECT_TRUE(p.firing);
         }},
        {"a decided round ignores the controls", [](Plane& p) { p.outcome = OUTCOME_WON; },
         CTL_PULL_UP | CTL_FIRE | CTL_QUIT | CTL_SOUND,
         [](const Plane& p, Kind) {
             EXPECT_EQ(p.turn, 0);
             EXPECT_FALSE(p.firing);
             EXPECT_EQ(p.fuel(), FULL_FUEL);
             EXPECT_FALSE(quit_requested);
             EXPECT_TRUE(sound_on);
         }},
        {"a lost round near home: the pilot is flown home and parked",
         [](Plane& p) {
             p.outcome = OUTCOME_LOST;
             // Ten columns and ten units off is near enough to count as home, so this single word
             // parks the plane. Its stick and fire bits are still ignored.
             p.x = Fixed(1270 + 10);
             p.y = Fixed(p.home_y + 10);
         },
         CTL_PULL_UP | CTL_FIRE,
         [](const Plane& p, Kind) {
             EXPECT_TRUE(p.on_ground);
             EXPECT_EQ(p.x, Fixed(1270));
             EXPECT_EQ(p.turn, 0);
             EXPECT_FALSE(p.firing);
         }},
        {"a wreck ignores everything and stops firing",
         [](Plane& p) {
             p.state = PLANE_CRASHED;
             // Set beforehand to show that a wreck clears the flag, and doesn't just ignore the
             // new fire bit.
             p.firing = true;
         },
         CTL_FIRE | CTL_PULL_UP,
         [](const Plane& p, Kind) {
             EXPECT_FALSE(p.firing);
             EXPECT_EQ(p.turn, 0);
         }},
        {"damaged, even frame: the stick does not end homing",
         [](Plane& p) {
             p.state = PLANE_DAMAGED;
             p.homing = true;
             // On an even frame a damaged plane drops the steering bits before they can act, so
             // they can't end homing either.
             frame_counter = 4;
         },
         CTL_PULL_UP | CTL_FLIP, [](const Plane& p, Kind) { EXPECT_TRUE(p.homing); }},
        {"damaged, even frame: no steering, still fires",
         [](Plane& p) {
             p.state = PLANE_DAMAGED;
             frame_counter = 4;
         },
         CTL_PULL_UP | CTL_THROTTLE_UP | CTL_FIRE | CTL_BOMB,
         [](const Plane& p, Kind) {
             EXPECT_EQ(p.turn, 0);
             // The throttle bit is dropped with the stick: the new plane's throttle of 0 would be
             // 1 if it had been obeyed, as on the odd frame below.
             EXPECT_EQ(p.throttle, 0);
             EXPECT_TRUE(p.firing);
             EXPECT_TRUE(p.bomb_request);
         }},
        {"damaged, odd frame: steers",
         [](Plane& p) {
             p.state = PLANE_DAMAGED;
             frame_counter = 5;
         },
         CTL_PULL_UP | CTL_THROTTLE_UP,
         [](const Plane& p, Kind) {
             EXPECT_EQ(p.turn, 1);
             EXPECT_EQ(p.throttle, 1);
         }},
    };
    for (Kind kind : {PLAYER, REMOTE}) {
        for (const Case& c : cases) {
            // The expectations sit in lambdas shared by both kinds, so a failure's own line would
            // not tell which kind was flying. The trace adds the kind and the case.
            SCOPED_TRACE(std::string(kind_name(kind)) + ": " + c.what);
            // Empties the world of the last case's plane, and at first of the one from SetUp. The
            // two flags are put back as well, since the quit and sound cases change them.
            delete_objects(world_objects);
            quit_requested = false;
            sound_on = true;
            plane = add(make_plane(kind));
            airborne();
            // Has to come before c.before(), which sets frame 4 or 5 for the damaged cases.
            frame_counter = 1;
            c.before(*plane);
            plane->apply_controls(c.word);
            c.check(*plane, kind);
        }
    }
}

// Parked, the plane becomes a wreck with no wait: the counter is 0, where crash() leaves 10 or 20.
TEST_F(Plane_controls, QuitOnTheGroundWrecksAtOnce)
{
    plane->apply_controls(CTL_QUIT);
    EXPECT_EQ(plane->state, PLANE_CRASHED);
    EXPECT_EQ(plane->counter, 0);
    EXPECT_EQ(plane->fuel(), QUIT_FUEL);
}

TEST_F(Plane_controls, HomingArrivalParksWithoutRefilling)
{
    plane->on_ground = false;
    // Fifteen off on both axes, to the right and below, still counts as an arrival.
    plane->x = Fixed(1270 + 15);
    plane->y = Fixed(plane->home_y - 15);
    plane->speed = 5;
    plane->fuel() = 4000;
    plane->ammo = 10;
    plane->apply_controls(CTL_HOME);
    EXPECT_TRUE(plane->on_ground);
    EXPECT_FALSE(plane->homing);
    EXPECT_EQ(plane->x, Fixed(1270));
    EXPECT_EQ(plane->fuel(), 4000);
    EXPECT_EQ(plane->ammo, 10);

    // Then the base fills it up step by step.
    frame_counter = 20;
    plane->refuel();
    // One call adds a step of 90 to the fuel, 4000 to 4090, and a step of 2 to the ammunition, 10
    // to 12.
    EXPECT_EQ(plane->fuel(), 4090);
    EXPECT_EQ(plane->ammo, 12);
}

TEST_F(Plane_controls, ShotDownWhileHomingFallsHome)
{
    airborne();
    plane->apply_controls(CTL_HOME);
    plane->start_fall();
    // Homing is carried on by each call, even for an empty word, so apply_controls() has to be
    // called in frames without input too.
    plane->apply_controls(0);
    EXPECT_TRUE(plane->homing);  // only the stick or a reset ends it
    plane->x = Fixed(1270 - 10);
    plane->y = Fixed(plane->home_y + 12);
    plane->fuel() = 700;
    // Now 10 columns and 12 units from home, the falling plane is caught by the homing step and
    // parked. That puts its state back to flying.
    plane->apply_controls(0);
    EXPECT_EQ(plane->state, PLANE_FLYING);
    EXPECT_TRUE(plane->on_ground);
    EXPECT_EQ(plane->fuel(), 700);  // parked, not refilled at once
}

TEST_F(Plane_controls, HomingFarFromHomeSteers)
{
    airborne();
    plane->apply_controls(CTL_HOME);
    EXPECT_TRUE(plane->homing);
    EXPECT_FALSE(plane->on_ground);
}

// A store whose full value is 100 or more grows by a hundredth of it per call: 100 + 9000 / 100 =
// 190, and 8950 + 90 is cut to 9000. A full value of 5 has no such hundredth, so it grows by 1 on
// frame 20 and not on frame 21. refill_step() changes v in place and returns whether it grew.
TEST_F(Plane_controls, RefillSteps)
{
    struct Case {
        int value, full, frame;
        int after;
        bool grew;
    };
    const std::vector<Case> cases = {
        {8950, 9000, 1, 9000, true},  // clamped to full
        {9000, 9000, 0, 9000, false}, {100, 9000, 3, 190, true}, {190, 200, 7, 192, true},
        {199, 200, 7, 200, true},     {3, 5, 20, 4, true},       {3, 5, 21, 3, false},
        {5, 5, 40, 5, false},
    };
    for (const Case& c : cases) {
        frame_counter = c.frame;
        int32_t v = c.value;
        EXPECT_EQ(Plane::refill_step(v, c.full), c.grew) << c.value << "/" << c.full;
        EXPECT_EQ(v, c.after) << c.value << "/" << c.full;
    }
}

TEST_F(Plane_controls, RespawnAfterACrashRefillsAtOnce)
{
    airborne();
    plane->fuel() = 10;
    plane->ammo = 0;
    plane->bombs = 0;
    plane->crash();
    // Unlike an arrival by homing, a respawn after a crash gives back fuel, ammunition and bombs
    // in one go.
    plane->respawn();
    EXPECT_EQ(plane->state, PLANE_FLYING);
    EXPECT_EQ(plane->fuel(), FULL_FUEL);
    EXPECT_EQ(plane->ammo, FULL_AMMO);
    EXPECT_EQ(plane->bombs, FULL_BOMBS);
}

// The sign of dx picks the way the nose turns, by two headings with a wrap at 16: moving right, 1
// - 2 gives 15 and 4 - 2 gives 2; moving left, 15 + 2 gives 1. The wait is 20 for edition 7 at
// home and 10 in the other cases.
TEST_F(Plane_controls, CrashTurnsTheNoseAndSetsTheWait)
{
    struct Case {
        int edition, heading, dx;
        bool at_home;
        int heading_after, counter;
    };
    const std::vector<Case> cases = {
        {2, 1, 3, false, 15, 10}, {2, 15, -3, false, 1, 10}, {2, 4, 0, true, 2, 10},
        {7, 4, 0, true, 2, 20},   {7, 4, 0, false, 2, 10},
    };
    for (const Case& c : cases) {
        edition = c.edition;
        plane->reset();
        // reset() has just put the plane at home, so 32 columns further on is enough not to count
        // as home.
        if (!c.at_home)
            plane->x = Fixed(1270 + 32);
        plane->heading = c.heading;
        // The fraction is added to the whole part, also below zero: (-3, 0x8000) is -2.5, still a
        // move to the left.
        plane->dx = Fixed(c.dx, 0x8000);
        plane->crash();
        EXPECT_EQ(plane->heading, c.heading_after) << c.heading << "/" << c.dx;
        EXPECT_EQ(plane->counter, c.counter) << c.edition << " home " << c.at_home;
        EXPECT_EQ(plane->state, PLANE_CRASHED);
        EXPECT_EQ(plane->dx, Fixed(0));
        EXPECT_FALSE(plane->on_ground);
    }
}

TEST_F(Plane_controls, StallAndFallSettings)
{
    airborne();
    plane->state = PLANE_DAMAGED;
    plane->flipped = true;
    plane->start_stall();
    // The damage is kept through the stall, so a later recovery or hit can tell this plane from an
    // undamaged one.
    EXPECT_EQ(plane->state, PLANE_DAMAGED_STALLED);
    EXPECT_EQ(plane->heading, 14);
    EXPECT_EQ(plane->counter, 6);
    EXPECT_FALSE(plane->flipped);
    EXPECT_EQ(plane->dx, Fixed(0));

    plane->dx = Fixed(-3, 0x1234);
    plane->dy = Fixed(2, 0x8000);
    plane->start_fall();
    EXPECT_EQ(plane->state, PLANE_FALLING);
    // The fraction is cut off and the whole part kept, which rounds down: (-3, 0x1234), about
    // -2.93, becomes -3, and 2.5 becomes 2.
    EXPECT_EQ(plane->dx, Fixed(-3));
    EXPECT_EQ(plane->dy, Fixed(2));
    EXPECT_EQ(plane->counter, 10);
}

}  // namespace
