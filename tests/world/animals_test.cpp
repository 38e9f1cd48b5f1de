/*
 * Checks how flocks, birds and oxen move, what kills them and what that does to the player's
 * score. Most objects are built on the test's own stack and driven by direct calls to collide()
 * and update(), so no collision pass is involved. The fixture puts one plane into the world and
 * into score_holder[0], and the tests read the points from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/bird.h"
#include "world/bomb.h"
#include "world/bullet.h"
#include "world/flock.h"
#include "world/frag.h"
#include "world/masks.h"
#include "world/ox.h"
#include "world/plane.h"
#include "world_fixture.h"

namespace {

class Animals : public World_scene {
protected:
    void SetUp() override
    {
        World_scene::SetUp();
        player = add(new Plane(1270, colour_team1, false, false, false, false));
        score_holder[0] = player;
    }
    std::vector<Bird*> birds_of(Object& o)
    {
        std::vector<Bird*> out;
        // A child that is not a bird comes out as a null pointer, so the size still counts all
        // children.
        for (Object* c : o.children)
            out.push_back(dynamic_cast<Bird*>(c));
        return out;
    }
    void drop_children(Object& o)
    {
        for (Object* c : o.children)
            delete c;
        // Clearing the list leaves no pointers to the deleted birds, so the flock can be used on
        // or dropped again.
        o.children.clear();
    }
    Plane* player = nullptr;
};

TEST_F(Animals, AFlockBringsItsFirstBird)
{
    Flock flock(370, 199, 2);
    const auto birds = birds_of(flock);
    ASSERT_EQ(birds.size(), 1u);
    // The bird starts 3 columns right of the flock and 1 below it, as y grows upwards: 370 + 3 and
    // 199 - 1.
    EXPECT_EQ(birds[0]->x, Fixed(373));
    EXPECT_EQ(birds[0]->y, Fixed(198));
    EXPECT_EQ(birds[0]->dx, Fixed(2));
    EXPECT_EQ(birds[0]->dy, Fixed(-2));
    EXPECT_EQ(flock.colour, colour_neutral);
    drop_children(flock);
}

TEST_F(Animals, AScatteredFlockLeavesEightBirdsAndNoPoints)
{
    Flock flock(1000, 199, 2);
    // The first bird goes away here, so the eight counted below all come from the scattering.
    drop_children(flock);
    Plane launcher(1270, colour_team1, false, false, false, false);
    Bomb bomb(&launcher);
    flock.collide(&bomb);
    const auto birds = birds_of(flock);
    ASSERT_EQ(birds.size(), 8u);
    EXPECT_EQ(birds[0]->x, Fixed(1008));
    EXPECT_EQ(birds[0]->y, Fixed(183));
    EXPECT_EQ(birds[0]->dx, Fixed(-2));
    EXPECT_EQ(birds[0]->dy, Fixed(-1));
    EXPECT_EQ(birds[6]->dx, Fixed(0));
    EXPECT_EQ(birds[7]->dx, Fixed(0));
    EXPECT_EQ(player->score, 0);
    // An update() that answers false says the object is finished, here because the flock has
    // scattered.
    EXPECT_FALSE(flock.update());
    drop_children(flock);
}

TEST_F(Animals, FlocksTurnAtTheirLimits)
{
    Flock flock(2632, 199, 2);
    drop_children(flock);
    // One update both turns the flock and moves it the new way: 2632 ends at 2630 with dx -2, and
    // the western flock goes from 369 to 371.
    flock.update();
    EXPECT_EQ(flock.x, Fixed(2630));
    EXPECT_EQ(flock.dx, Fixed(-2));
    Flock west(369, 199, -2);
    drop_children(west);
    west.update();
    EXPECT_EQ(west.x, Fixed(371));
}

TEST_F(Animals, BirdsBounceOffGroundCeilingAndEdges)
{
    struct Case {
        const char* what;
        int x, y, dx, dy;
    };
    // Each bird starts inside the field and its first move would cross a limit: 1 - 3 gives -2 in
    // the west, 2998 + 3 gives 3001 in the east, and 198 + 2 gives 200 at the ceiling.
    const std::vector<Case> cases = {
        {"the ground", 1000, ground[1000] + 1, 0, -2},
        {"the ceiling", 1000, 198, 0, 2},
        {"the west edge", 1, 150, -3, 1},
        {"the east edge", 2998, 150, 3, -1},
    };
    for (const Case& c : cases) {
        Flock flock(1000, 199, 2);
        drop_children(flock);
        Bird bird(&flock, 2);
        bird.x = Fixed(c.x);
        bird.y = Fixed(c.y);
        bird.dx = Fixed(c.dx);
        bird.dy = Fixed(c.dy);
        EXPECT_TRUE(bird.update());
        EXPECT_EQ(bird.sprite, nullptr) << c.what;
        EXPECT_EQ(bird.y, Fixed(c.y)) << c.what;  // the vertical move taken back
        // The bounce shows only in the second update. It reverses dy and takes dx from the frame
        // counter, here 13 % 8 - 4 = 1.
        frame_counter = 13;
        EXPECT_TRUE(bird.update());
        EXPECT_EQ(bird.dy, Fixed(-c.dy)) << c.what;
        EXPECT_EQ(bird.dx, Fixed(13 % 8 - 4)) << c.what;
    }
}

TEST_F(Animals, WhatABirdDiesOf)
{
    struct Case {
        const char* what;
        int other;  // 0 enemy bullet, 1 fragment, 2 parked plane, 3 ox, 4 own bullet
        bool dies;
        int score;
    };
    const std::vector<Case> cases = {
        {"a bullet of the other side", 0, true, 25},
        {"a fragment", 1, false, 0},
        {"a parked plane", 2, false, 0},
        {"an ox", 3, false, 0},
        {"the player's own bullet", 4, true, -25},
    };
    Plane enemy(1720, colour_team2, true, false, false, false);
    Bullet theirs(&enemy, Fixed(1), Fixed(0));
    Bullet ours(player, Fixed(1), Fixed(0));
    Frag frag(Fixed(0), Fixed(100), Fixed(0), Fixed(0), 1, colour_team2, false);
    Ox ox(1376, 80);
    // The order must match the numbers in Case::other, which index this array.
    Object* others[5] = {&theirs, &frag, player, &ox, &ours};
    for (const Case& c : cases) {
        Flock flock(1000, 199, 2);
        drop_children(flock);
        Bird bird(&flock, 3);
        // All cases score on the same player, so the points of the last one have to go first.
        player->score = 0;
        bird.collide(others[c.other]);
        // The contact takes effect in the update that follows, which answers false for a bird that
        // dies.
        EXPECT_EQ(bird.update(), !c.dies) << c.what;
        EXPECT_EQ(player->score, c.score) << c.what;
    }
}

TEST_F(Animals, AnOxDiesOnce)
{
    Plane enemy(1720, colour_team2, true, false, false, false);
    Bullet theirs(&enemy, Fixed(1), Fixed(0));
    Frag frag(Fixed(0), Fixed(100), Fixed(0), Fixed(0), 1, colour_team2, false);

    Ox ox(1376, 80);
    ox.collide(&frag);
    EXPECT_FALSE(ox.dead);
    ox.collide(&theirs);
    EXPECT_TRUE(ox.dead);
    EXPECT_EQ(player->score, 200);
    // A second hit on the dead ox must not pay again, so the score stays at 200.
    ox.collide(&theirs);
    EXPECT_EQ(player->score, 200);
    ox.update();
    EXPECT_EQ(ox.mask, ox_masks[1]);

    Ox other(1608, 91);
    other.collide(player);  // parked: no hitter, dies all the same
    EXPECT_TRUE(other.dead);
    EXPECT_EQ(player->score, 200);
}

}  // namespace
