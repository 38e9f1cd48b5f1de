/*
 * Drives a computer-flown plane one update at a time and checks how it picks an enemy, pursues it,
 * comes back from a crash and flies home. The Pilot fixture parks one in the scene; a test adds
 * enemies with enemy_at and then calls step, which sets the frame number, updates the pilot and
 * moves what it released into world_objects. The frame number and latency_phase are globals, so
 * tests that call update directly depend on what was last put there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/bomb.h"
#include "world/bullet.h"
#include "world/computerplane.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

class Pilot : public World_scene {
protected:
    void SetUp() override
    {
        World_scene::SetUp();
        pilot =
            add(new Computerplane(1720, colour_team2, true, false, 1155, 2088, true, true, true));
    }
    Plane* enemy_at(int x0, int y0, int speed = 5, int heading = 0)
    {
        Plane* p = add(new Plane(1270, colour_team1, false, false, false, false));
        put_in_air(p, x0, y0, speed, heading);
        return p;
    }
    // Updates the pilot alone, so enemies stay where they were put. The splice empties its
    // children list and makes a released bullet or bomb visible to a scan of world_objects.
    void step(int n)
    {
        frame_counter = n;
        pilot->update();
        world_objects.splice(world_objects.end(), pilot->children);
    }
    Computerplane* pilot = nullptr;
};

// Seen from the pilot at 1720 the x distances are 120, 20 and 20: left replaces far, and right
// does not replace left at an equal distance.
TEST_F(Pilot, NearestInXAndFirstOnTies)
{
    Plane* left = enemy_at(1700, 150);
    Plane* right = enemy_at(1740, 190);
    Plane* far = enemy_at(1600, 150);
    pilot->target = nullptr;
    for (Plane* p : {far, left, right})
        pilot->consider_target(p);
    EXPECT_EQ(pilot->target.get(), left);  // altitude does not count; earlier wins ties
    pilot->consider_target(pilot);         // never itself or a friend
    EXPECT_EQ(pilot->target.get(), left);
}

TEST_F(Pilot, TheZoneAndWhatCountsAsAnEnemy)
{
    Plane* outside = enemy_at(1100, 150);
    add(new Target(1440, colour_team1, 0));
    frame_counter = 1;
    latency_phase = 1;  // scan without acting
    pilot->update();
    EXPECT_EQ(pilot->target.get(), nullptr);  // out of zone; targets not in single player

    delete_objects(world_objects);
    // The deletion above took the old pilot with it, so the pointer must be renewed before use.
    // Bounds of -1 lift the zone; the target is then 280 away in x and the plane 1420.
    pilot = add(new Computerplane(1720, colour_team2, true, true, -1, -1, true, true, true));
    Target* t = add(new Target(1440, colour_team1, 0));
    outside = enemy_at(300, 150);
    game_mode = MODE_NETWORK;
    pilot->update();
    EXPECT_EQ(pilot->target.get(), t);  // anywhere, nearer than the plane
    (void)outside;
}

TEST_F(Pilot, ParkedWithoutEnemyStaysParked)
{
    for (int n = 0; n < 12; ++n)
        step(n);
    EXPECT_TRUE(pilot->on_ground);
    Plane* intruder = enemy_at(1600, 150);
    (void)intruder;
    int n = 12;
    // The cap of 30 makes a pilot that stays parked fail the check below instead of looping
    // forever.
    for (; n < 30 && pilot->on_ground; ++n)
        step(n);
    EXPECT_FALSE(pilot->on_ground);
}

TEST_F(Pilot, ChasesFiresButNeverBombs)
{
    // An enemy straight ahead of the pilot, flying away to the left.
    pilot->on_ground = false;
    pilot->x = Fixed(1700);
    pilot->y = Fixed(150);
    pilot->speed = 6;
    pilot->heading = 8;
    pilot->flipped = true;
    pilot->set_velocity(6, 8);
    enemy_at(1640, 150, 5, 8);
    bool fired = false;
    for (int n = 1; n < 15; ++n) {
        step(n);
        fired |= pilot->firing;
        EXPECT_FALSE(pilot->bomb_request);
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(pilot->ammo, FULL_AMMO);  // unlimited
    for (Object* o : world_objects)
        EXPECT_EQ(dynamic_cast<Bomb*>(o), nullptr);
}

TEST_F(Pilot, ForgetsATargetThatLeftTheWorld)
{
    Plane* gone = enemy_at(1600, 150);
    latency_phase = 1;
    frame_counter = 1;
    pilot->update();
    ASSERT_EQ(pilot->target.get(), gone);
    // Taken off the list before it is deleted, so world_objects keeps no dangling pointer; the
    // pilot's target must turn null by itself.
    world_objects.remove(gone);
    delete gone;
    EXPECT_EQ(pilot->target.get(), nullptr);
    latency_phase = 0;
    pilot->update();  // pursues nothing: no dangling enemy
    EXPECT_TRUE(pilot->on_ground);
}

TEST_F(Pilot, WrecksComeBackWhileTheRoundIsOpen)
{
    pilot->on_ground = false;
    pilot->crash();
    // A zero counter ends the wait as a wreck, so the next update decides whether the plane
    // returns.
    pilot->counter = 0;
    step(1);
    EXPECT_TRUE(pilot->on_ground);
    EXPECT_EQ(pilot->lives, Computerplane::LIVES);

    pilot->on_ground = false;
    pilot->crash();
    pilot->counter = 0;
    pilot->outcome = OUTCOME_LOST;
    step(2);
    EXPECT_EQ(pilot->state, PLANE_CRASHED);
}

TEST_F(Pilot, DamagedPilotSteersOnEvenFramesOnly)
{
    pilot->on_ground = false;
    pilot->x = Fixed(1700);
    pilot->y = Fixed(150);
    pilot->speed = 6;
    pilot->heading = 0;
    pilot->set_velocity(6, 0);
    pilot->state = PLANE_DAMAGED;
    enemy_at(1650, 150);  // behind: it wants to turn
    pilot->throttle = 0;
    step(1);
    EXPECT_EQ(pilot->throttle, 0);
    step(2);
    EXPECT_GT(pilot->throttle, 0);
}

TEST_F(Pilot, ADecidedPilotFliesHome)
{
    pilot->on_ground = false;
    pilot->x = Fixed(1720 + 10);
    // Ten units off in both directions is close enough to land in one update, which also puts x
    // back on exactly 1720.
    pilot->y = Fixed(pilot->home_y + 10);
    pilot->speed = 5;
    pilot->outcome = OUTCOME_LOST;
    step(1);
    EXPECT_TRUE(pilot->on_ground);
    EXPECT_EQ(pilot->x, Fixed(1720));
}

}  // namespace
