/*
 * Puts one plane in a chosen position and calls steer_to once or a few times, then reads the turn,
 * throttle, cruise mode and position it leaves. steer_to decides but does not fly the plane, so
 * the outcome of a single decision can be checked without an update. The last tests call the
 * static helpers blocked_at and firing_solution directly. Headings 0 and 8 are right and left,
 * turn 1 is nose up and -1 nose down, and edition selects between the standard rules (2) and the
 * other ones (7).
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/ox.h"
#include "world/plane.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

class Steering : public World_scene {
protected:
    void SetUp() override
    {
        World_scene::SetUp();
        plane = add(new Plane(1270, colour_team1, false, false, false, false));
    }
    // Clears the cruise mode and sets the throttle to 2, so later checks can tell an opened
    // throttle (3) from a closed one (1). A case that needs another throttle sets it after this
    // call.
    void fly(int x0, int y0, int speed, int heading, bool flipped = false)
    {
        put_in_air(plane, x0, y0, speed, heading, flipped);
        plane->counter = 0;
        plane->throttle = 2;
    }
    Plane* plane = nullptr;
};

TEST_F(Steering, AStalledPlaneNosesDownFirst)
{
    for (int ed : {2, 7}) {
        edition = ed;
        fly(1000, 150, 0, 14);
        plane->state = PLANE_STALLED;
        plane->steer_to(1000, 100, nullptr, false, 0);
        EXPECT_EQ(plane->turn, -1);
        // Both rule sets push the nose down, but only the other rules also open the throttle
        // fully; the standard ones leave it at 2.
        EXPECT_EQ(plane->throttle, ed == 2 ? 2 : 4);
    }
}

TEST_F(Steering, NearAndFarGoals)
{
    struct Case {
        const char* what;
        int edition, distance, y;
        int counter;  // the cruise mode left behind
    };
    // counter is 0 for no cruise, 1 for climbing and 2 for descending. The choice turns on a
    // height of 150: at 150 the plane still climbs, at 151 it descends.
    const std::vector<Case> cases = {
        {"200 away is near under the standard rules", 2, 200, 120, 0},
        {"but far under the other rules: climb", 7, 200, 120, 1},
        {"far and high: descend", 2, 400, 151, 2},
        {"far and just under: climb", 2, 400, 150, 1},
    };
    for (const Case& c : cases) {
        edition = c.edition;
        // Flying left, toward a goal further left.
        fly(1500, c.y, 6, 8, true);
        plane->steer_to(1500 - c.distance, c.y, nullptr, false, 0);
        EXPECT_EQ(plane->counter, c.counter) << c.what;
    }
}

TEST_F(Steering, TheCruiseHoldsUntilTurnedAround)
{
    fly(1500, 150, 6, 8, true);
    plane->steer_to(1000, 150, nullptr, false, 0);
    EXPECT_EQ(plane->counter, 1);
    plane->y = Fixed(170);  // climbed: the choice holds
    plane->steer_to(1000, 150, nullptr, false, 0);
    // At 170 a fresh choice would be to descend, mode 2. Keeping 1 shows that the mode is picked
    // once and then held, so the plane does not waver around 150.
    EXPECT_EQ(plane->counter, 1);
    // Flying away from the goal turns around and forgets the cruise.
    plane->steer_to(2000, 150, nullptr, false, 0);
    EXPECT_EQ(plane->counter, 0);
}

TEST_F(Steering, OnEqualMeasuresStraightOnWins)
{
    // The goal 150 behind: straight on and nose up both measure -137 (the
    // far estimate), nose down -138.
    fly(1000, 150, 6, 0);
    plane->steer_to(850, 150, nullptr, false, 0);
    // Nose up ties with straight on, so a comparison that let the later or the turning trial win
    // would give 1 here.
    EXPECT_EQ(plane->turn, 0);
    EXPECT_FALSE(plane->flipped);
    EXPECT_EQ(plane->throttle, 3);  // steered freely: opens up

    // The goal straight ahead of a plane flying left: upright for its travel.
    fly(1000, 150, 6, 8, false);
    plane->steer_to(900, 150, nullptr, false, 0);
    EXPECT_EQ(plane->turn, 0);
    EXPECT_TRUE(plane->flipped);
}

TEST_F(Steering, EverythingBlockedTakesTheMostClearance)
{
    fly(600, 34, 4, 0);  // a few units above the valley floor at 26
    // The plane is 8 units above the floor, less than the 20 it needs, so no direction is clear.
    // Starting from throttle 3, a closed step gives 2; with the 2 from fly it would be 1.
    plane->throttle = 3;
    plane->steer_to(650, 34, nullptr, false, 0);
    EXPECT_EQ(plane->turn, 1);
    EXPECT_EQ(plane->throttle, 2);
}

TEST_F(Steering, NudgesTheLastUnits)
{
    struct Case {
        int y, goal_x, goal_y;
        int x_after, y_after;
    };
    // The nudge moves the plane one unit toward the goal, on one axis only. A height difference of
    // 3 goes 150 to 151 and leaves x alone; a difference of 10 is too large for it, so x moves
    // instead.
    const std::vector<Case> cases = {
        {150, 1100, 153, 1000, 151},  // altitude first
        {150, 1100, 145, 1000, 149},
        {150, 1003, 150, 1001, 150},  // then x, when the altitude is right
        {150, 997, 150, 999, 150},
        {150, 1003, 140, 1001, 150},  // altitude more than 5 off: x
    };
    for (const Case& c : cases) {
        fly(1000, c.y, 6, 0);
        plane->steer_to(c.goal_x, c.goal_y, nullptr, false, 0);
        EXPECT_EQ(plane->x.whole, c.x_after) << c.goal_x << "," << c.goal_y;
        EXPECT_EQ(plane->y.whole, c.y_after) << c.goal_x << "," << c.goal_y;
    }
}

TEST_F(Steering, SafeAtBothEndsOfTheField)
{
    level = 9;
    set_level_parameters();
    // The field is 3000 columns wide and the plane 16, so 0 and 2984 are the outermost positions.
    // At full speed, flying outward, the look-ahead leaves the field; steer_to must still return
    // with a valid turn.
    for (int x0 : {0, 2984}) {
        for (int heading : {0, 8}) {
            fly(x0, 190, max_speed, heading, heading == 8);
            plane->steer_to(x0 == 0 ? 50 : 2950, 150, nullptr, false, 16);
            EXPECT_GE(plane->turn, -1);
            EXPECT_LE(plane->turn, 1);
        }
    }
}

TEST_F(Steering, TheLookAheadPastTheWestWallSeesTheWall)
{
    level = 9;
    set_level_parameters();
    fly(0, 210, max_speed, 8, true);
    // Each trial's middle lies at column -9, less than 20 units above the
    // wall's height: every trial is too low.
    Plane trial(*plane);
    // The trial is a copy, so the plane being tested stays put. At level 9 the top speed is 17,
    // which takes the middle to 0 - 17 + 8 = -9; the assert below keeps this setup honest if the
    // speeds change.
    trial.set_velocity(max_speed, 8);
    trial.move();
    ASSERT_EQ(trial.x.whole + 8, -9);
    plane->steer_to(150, 150, nullptr, false, 0);
    EXPECT_EQ(plane->throttle, 1);  // closed by a step
    EXPECT_EQ(plane->turn, 1);      // nose up: the most clearance
}

TEST_F(Steering, BlockedAt)
{
    Target* intact = add(new Target(1550, colour_team2, 0));
    Target* wreck = add(new Target(1750, colour_team2, 0));
    wreck->destroyed = 1;
    const int top = intact->y.whole;
    const int wreck_top = wreck->y.whole;
    struct Case {
        const char* what;
        int x, y, clearance;
        bool blocked;
    };
    // The clearance is an argument of its own, not worked out from y, and below 20 it blocks by
    // itself. With 51 even a position right at a target is clear, so the objects are not
    // considered. Otherwise a target blocks up to 16 above its top when intact and up to 8 as a
    // wreck.
    const std::vector<Case> cases = {
        {"high above everything", 1550, top, 51, false},
        {"too low over the ground", 1000, 200, 19, true},
        {"exactly 20 is not yet too low", 1000, 200, 20, false},
        {"just over an intact target", 1540, top + 16, 30, true},
        {"clear of an intact target", 1540, top + 17, 30, false},
        {"32 columns before it", 1550 - 32, top, 30, true},
        {"33 columns before it", 1550 - 33, top, 30, false},
        {"over a wreck", 1750, wreck_top + 8, 30, true},
        {"over a wreck, higher", 1750, wreck_top + 9, 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plane::blocked_at(c.x, c.y, c.clearance), c.blocked) << c.what;

    // An ox counts only under the other rules.
    delete_objects(world_objects);
    // The list was just emptied, so plane, intact and wreck are gone and must not be used from
    // here on.
    Ox* ox = add(new Ox(1376, 80));
    EXPECT_FALSE(Plane::blocked_at(1376, 90, 30));
    edition = 7;
    EXPECT_TRUE(Plane::blocked_at(1376, 90, 30));
    ox->dead = 1;
    // A dead ox counts with half its height, like a wreck: 90 is 10 above its y of 80 and clear,
    // 88 is 8 above and blocked.
    EXPECT_FALSE(Plane::blocked_at(1376, 90, 30));
    EXPECT_TRUE(Plane::blocked_at(1376, 88, 30));
}

TEST_F(Steering, FiringSolution)
{
    Plane* enemy = add(new Plane(1720, colour_team2, true, false, false, false));
    auto put = [](Plane* p, int x0, int y0, int speed, int heading) {
        put_in_air(p, x0, y0, speed, heading);
    };
    struct Case {
        const char* what;
        int edition, enemy_x, enemy_y, enemy_heading, enemy_turn;
        bool hit;
    };
    // The last two rows differ only in the edition, so it is the rule for predicting a turning
    // enemy that decides them. The shooter is at (1000, 150) heading right: 100 ahead is a hit,
    // 200 ahead is out of reach.
    const std::vector<Case> cases = {
        {"dead ahead, coming closer", 2, 1100, 150, 8, 0, true},
        {"the same under the other rules", 7, 1100, 150, 8, 0, true},
        {"ahead and crossing in front", 2, 1060, 170, 12, 0, true},
        {"behind", 2, 900, 150, 8, 0, false},
        {"too far", 2, 1200, 150, 0, 0, false},
        {"turning into the line: predicted straight it misses", 2, 1040, 152, 6, 1, false},
        {"the other rules follow the turn", 7, 1040, 152, 6, 1, true},
    };
    for (const Case& c : cases) {
        edition = c.edition;
        put(plane, 1000, 150, 6, 0);
        put(enemy, c.enemy_x, c.enemy_y, 5, c.enemy_heading);
        // Set anew for each case because the same two planes serve all rows, and a turn left from
        // one would change the next prediction.
        enemy->turn = c.enemy_turn;
        enemy->flipped = false;
        EXPECT_EQ(Plane::firing_solution(enemy, *plane), c.hit) << c.what;
    }
}

}  // namespace
