/*
 * Checks what happens when an object blows up: the burst of fragments, the crater it digs and the
 * points it hands out. Thing is a bare object whose position, size and side a test can choose;
 * explode leaves the fragments in its children list, where fragments_of reads them in order. Thing
 * does not delete those children, so the tests or TearDown do. Edition, level and seed are globals
 * that steer the results and have to be set before the call under test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/bomb.h"
#include "world/bullet.h"
#include "world/frag.h"
#include "world/plane.h"
#include "world_fixture.h"

namespace {

// Something that can blow up: a bare object of a given size and velocity.
class Thing : public Object {
public:
    Thing(int x0, int y0, int w, int h, int colour0 = 0)
    {
        x = Fixed(x0);
        y = Fixed(y0);
        width = w;
        height = h;
        colour = colour0;
    }
    bool update() override { return true; }
};

std::vector<Frag*> fragments_of(Object& obj)
{
    std::vector<Frag*> out;
    for (Object* child : obj.children)
        out.push_back(dynamic_cast<Frag*>(child));
    return out;
}

class Explosion : public World_scene {
protected:
    // Runs before the scene is torn down, because deleting a fragment can still change shared
    // state such as sounding_frags.
    void TearDown() override
    {
        for (Object* child : thing.children)
            delete child;
        thing.children.clear();
        World_scene::TearDown();
    }
    Thing thing{100, 50, 16, 16};
};

// Headings start at 1 and go up by the step while they stay at or below 15: step 6 gives 1, 7 and
// 13, as 19 is past the end. Heading 0 is not used.
TEST_F(Explosion, StepSetsTheNumberOfFragments)
{
    struct Case {
        int step;
        std::vector<int> headings;
    };
    const std::vector<Case> cases = {
        {2, {1, 3, 5, 7, 9, 11, 13, 15}},
        {6, {1, 7, 13}},
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        thing.explode(8, c.step, false, false);
        const auto frags = fragments_of(thing);
        ASSERT_EQ(frags.size(), c.headings.size()) << "step " << c.step;
        for (std::size_t i = 0; i < frags.size(); ++i) {
            // The fragment flies along its heading at the power given.
            Thing probe(0, 0, 0, 0);
            probe.set_velocity(8, c.headings[i]);
            EXPECT_EQ(frags[i]->dx, probe.dx) << "step " << c.step << " #" << i;
            EXPECT_EQ(frags[i]->dy, probe.dy) << "step " << c.step << " #" << i;
        }
        for (Object* child : thing.children)
            delete child;
        thing.children.clear();
    }
}

// Under edition 2 the seed stays as it was; under edition 7 it moves on with each fragment. The
// listed values fit x * y * seed + 7491 kept in 16 bits: 200 + 7491 is 7691, then 200 * 7691 +
// 7491 is 1545691, which wraps to -27173. The kinds 0, 7 and 5 equal bits 6 to 8 of 7691, -27173
// and 7491.
TEST_F(Explosion, KindsComeFromTheSeed)
{
    struct Case {
        int edition;
        int16_t seed;
        int x, y;
        std::vector<int> kinds;  // of the first fragments, d = 1, 3, ...
        int16_t seed_after;
    };
    // A point object with power 0 puts every fragment at its own position.
    const std::vector<Case> cases = {
        {2, 0, 10, 20, {0, 0, 0}, 0},
        {2, 1, 10, 20, {6, 4}, 1},       // 10*20*1*7491*d: 56408 >> 13, 38152 >> 13
        {2, -1, 10, 20, {1}, -1},        // the product wraps: 9128 >> 13
        {7, 1, 10, 20, {0, 7}, -27173},  // 7691, then -27173
        {7, 55, 0, 20, {5}, 7491},       // a zero product leaves 7491
    };
    for (const Case& c : cases) {
        edition = c.edition;
        seed = c.seed;
        Thing point(c.x, c.y, 0, 0);
        const int step = 2;
        const int count = static_cast<int>(c.kinds.size());
        // Only as many fragments as listed: a step that ends the loop after them.
        point.explode(0, count == 1 ? 15 : step, false, false);
        const auto frags = fragments_of(point);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(frags[i]->kind, c.kinds[i])
                << "edition " << c.edition << " seed " << c.seed << " #" << i;
        // The seed is compared only when the list covers the whole burst, here the one-kind cases:
        // step 15 stops after d = 1, while step 2 makes eight fragments.
        if (count == static_cast<int>(frags.size())) {
            EXPECT_EQ(seed, c.seed_after) << "edition " << c.edition << " seed " << c.seed;
        }
        for (Object* child : point.children)
            delete child;
        point.children.clear();
    }
}

TEST_F(Explosion, FragmentStartsBesideTheCentre)
{
    edition = 7;
    thing.explode(8, 3, false, false);  // d = 1, 4, 7, ...
    // Index 1 is d = 4, straight up, with velocity (0, 8). Its x is 100 plus half the width; its y
    // fits 50 plus half the height plus one step of that velocity.
    const Frag* up = fragments_of(thing)[1];
    EXPECT_EQ(up->x, Fixed(108));
    EXPECT_EQ(up->y, Fixed(66));
    EXPECT_EQ(up->dx, Fixed(0));
    EXPECT_EQ(up->dy, Fixed(8));
}

TEST_F(Explosion, BaseVelocityIsQuarteredUnderTheOtherRules)
{
    thing.dx = Fixed(-5, 0x8000);
    thing.dy = Fixed(9);
    for (int ed : {2, 7}) {
        edition = ed;
        // Power 0 adds no speed, so the fragment shows the base velocity alone, and step 15 makes
        // a single fragment to delete.
        thing.explode(0, 15, false, false);
        const Frag* f = fragments_of(thing)[0];
        EXPECT_EQ(f->dx.whole, ed == 2 ? -5 : -2);  // -5 >> 2 rounds down
        EXPECT_EQ(f->dy.whole, ed == 2 ? 9 : 2);
        delete thing.children.front();
        thing.children.clear();
    }
}

// The lead fragment keeps the object's horizontal speed and gets -min_speed vertically, in place
// of its own heading. The next one has heading 3, and 4 * 237 = 948 shifted right by 8 leaves a
// whole part of 3.
TEST_F(Explosion, OneLeadingFragmentAtMost)
{
    seed = 0;  // every kind 0
    thing.dx = Fixed(3, 0x4000);
    thing.explode(4, 2, true, true);
    const auto frags = fragments_of(thing);
    const Frag* lead = frags[0];
    EXPECT_EQ(lead->kind, 0);
    EXPECT_EQ(lead->dx.whole, 3);
    EXPECT_EQ(lead->dy.whole, -min_speed);
    // The others keep their own direction.
    EXPECT_EQ(frags[1]->dy.whole, (4 * 237) >> 8);
    // Kind 0 never carries the noise.
    EXPECT_EQ(sounding_frags, 0);
}

// The counter rises for each noisy fragment of a non-zero kind and falls when such a fragment is
// deleted, so a leaked one would leave it too high.
TEST_F(Explosion, NoisyFragmentsOfOtherKindsAreCounted)
{
    seed = 1;
    Thing point(10, 20, 0, 0);
    point.explode(0, 2, false, true);
    int heard = 0;
    for (Frag* f : fragments_of(point))
        heard += f->kind != 0;
    EXPECT_EQ(sounding_frags, heard);
    for (Object* child : point.children)
        delete child;
    point.children.clear();
    EXPECT_EQ(sounding_frags, 0);
}

TEST_F(Explosion, Power)
{
    struct Case {
        int edition, level;
        int16_t seed;
        int power;
    };
    // In the edition 7 rows power 4 goes with seeds whose low three bits are all set, 7 and 15;
    // seed 6 gives 2.
    const std::vector<Case> cases = {
        {2, 0, 7, 2}, {2, 1, 7, 2}, {2, 2, 0, 3}, {7, 0, 7, 4}, {7, 0, 15, 4}, {7, 0, 6, 2},
    };
    for (const Case& c : cases) {
        edition = c.edition;
        level = c.level;
        // Edition and level have to be in place before this call, which sets up what depends on
        // them.
        set_level_parameters();
        seed = c.seed;
        EXPECT_EQ(explosion_power(), c.power) << c.edition << "/" << c.level << "/" << c.seed;
    }
}

// Each blast lowers the eight columns by 1, 2, 2, 3, 3, 2, 2, 1, but not below 20 here. The fourth
// column goes 26, 23, 20 and then stays, while the outer ones still lose 1 a blast.
TEST_F(Explosion, CratersDeepenToTheirFloor)
{
    // A bomb is 8 wide and digs from its own x; 600 lies in a valley at 26.
    const std::vector<std::vector<int>> after = {
        {25, 24, 24, 23, 23, 24, 24, 25},
        {24, 22, 22, 20, 20, 22, 22, 24},
        {23, 20, 20, 20, 20, 20, 20, 23},
        {22, 20, 20, 20, 20, 20, 20, 22},
    };
    Thing bomb(600, 40, 8, 8);
    for (std::size_t n = 0; n < after.size(); ++n) {
        bomb.make_crater();
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(ground[600 + j], after[n][j]) << "blast " << n + 1 << " column " << j;
    }
    EXPECT_EQ(ground[599], 26);
    EXPECT_EQ(ground[608], 26);
}

// The floor varies with the place: 179 here against 20 in the valley. Repeated blasts let the
// outer columns, which sink by only 1 each time, reach it too.
TEST_F(Explosion, CraterFloorFollowsTheBuiltInGround)
{
    Thing on_wall(100, 210, 8, 8);
    for (int i = 0; i < 20; ++i)
        on_wall.make_crater();
    for (int c = 100; c < 108; ++c)
        EXPECT_EQ(ground[c], 179);
}

TEST_F(Explosion, CratersAtTheFieldsEnds)
{
    struct Case {
        int x, width;
        int first, last;  // columns changed
    };
    // Columns outside the field are skipped: 2995 to 3002 is cut at 2999, and -3 to 4 starts at 0.
    const std::vector<Case> cases = {
        {2995, 8, 2995, 2999}, {-3, 8, 0, 4}, {2984, 16, 2988, 2995},  // a plane digs from x + 4
    };
    for (const Case& c : cases) {
        reset_ground();
        Thing t(c.x, 210, c.width, 8);
        t.make_crater();
        for (int col = 0; col < FIELD_WIDTH; ++col) {
            const bool dug = ground[col] != initial_ground[col];
            EXPECT_EQ(dug, col >= c.first && col <= c.last) << "x " << c.x << " column " << col;
        }
    }
}

using Scoring = Two_plane_scene;

// A loss on the enemy side adds to the player's score and one on the player's own side subtracts:
// 100, then 100 - 25 = 75.
TEST_F(Scoring, SinglePlayerScoresAreThePlayers)
{
    Thing friend_thing(0, 0, 1, 1, colour_team1);
    Thing enemy_thing(0, 0, 1, 1, colour_team2);
    enemy_thing.award_opponents(100);
    EXPECT_EQ(plane->score, 100);
    friend_thing.award_opponents(25);
    EXPECT_EQ(plane->score, 75);
    EXPECT_EQ(enemy->score, 0);
}

// Here no score goes down: a loss on one side is credited to the plane in the other side's
// score_holder slot.
TEST_F(Scoring, NetworkScoresGoToTheOtherSidesHolder)
{
    game_mode = MODE_NETWORK;
    score_holder[1] = enemy;
    Thing friend_thing(0, 0, 1, 1, colour_team1);
    Thing enemy_thing(0, 0, 1, 1, colour_team2);
    friend_thing.award_opponents(50);
    enemy_thing.award_opponents(200);
    EXPECT_EQ(enemy->score, 50);
    EXPECT_EQ(plane->score, 200);
}

TEST_F(Scoring, ScoreWrapsInSixteenBits)
{
    plane->score = 32767;
    Thing enemy_thing(0, 0, 1, 1, colour_team2);
    enemy_thing.award_opponents(1);
    EXPECT_EQ(plane->score, -32768);
}

TEST_F(Scoring, NoHolderNoPoints)
{
    score_holder[0] = nullptr;
    Thing enemy_thing(0, 0, 1, 1, colour_team2);
    enemy_thing.award_opponents(100);  // must not crash
    EXPECT_EQ(plane->score, 0);
}

TEST_F(Scoring, WhoCountsAsAHitter)
{
    Bullet* bullet = new Bullet(plane, Fixed(1), Fixed(0));
    plane->on_ground = false;
    Bomb* bomb = new Bomb(plane);
    struct Case {
        const char* what;
        // A function rather than a pointer, since several cases share one plane and its state must
        // be set just before the check.
        std::function<Object*()> make;
        bool counts;
    };
    const std::vector<Case> cases = {
        {"nothing (the ground)", [] { return nullptr; }, false},
        {"bullet", [&] { return bullet; }, true},
        {"bomb", [&] { return bomb; }, true},
        {"parked plane",
         [&] {
             plane->on_ground = true;
             plane->state = PLANE_FLYING;
             return plane;
         },
         false},
        {"flying plane",
         [&] {
             plane->on_ground = false;
             plane->state = PLANE_FLYING;
             return plane;
         },
         true},
        {"damaged plane",
         [&] {
             plane->on_ground = false;
             plane->state = PLANE_DAMAGED;
             return plane;
         },
         true},
        {"stalled plane",
         [&] {
             plane->on_ground = false;
             plane->state = PLANE_STALLED;
             return plane;
         },
         false},
        {"just shot down",
         [&] {
             // on_ground is still false from the case before. A falling plane counts with counter
             // 10 and no longer with 8.
             plane->state = PLANE_FALLING;
             plane->counter = 10;
             return plane;
         },
         true},
        {"falling a while",
         [&] {
             plane->state = PLANE_FALLING;
             plane->counter = 8;
             return plane;
         },
         false},
        {"wreck",
         [&] {
             plane->state = PLANE_CRASHED;
             plane->counter = 10;
             return plane;
         },
         false},
    };
    for (const Case& c : cases) {
        plane->score = 0;
        Object* hitter = c.make();
        EXPECT_EQ(award_opponents_of_hitter(hitter, 25), c.counts) << c.what;
        // The player's own hitters cost the player's side.
        EXPECT_EQ(plane->score, c.counts ? -25 : 0) << c.what;
    }
    delete bullet;
    delete bomb;
}

}  // namespace
