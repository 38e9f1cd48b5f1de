#include <gtest/gtest.h>

#include <vector>

#include "world/bomb.h"
#include "world/bullet.h"
#include "world/computerplane.h"
#include "world/frag.h"
#include "world/ox.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

class Targets : public World_scene {
protected:
    void SetUp() override
    {
        World_scene::SetUp();
        player = add(new Playerplane(1270, colour_team1, false, false, 5, false, false, false));
        player_plane = player;
        score_holder[0] = player;
    }
    void at_level(int n)
    {
        level = n;
        set_level_parameters();
    }
    // A plane hanging in the air at a given place.
    void place(Plane* p, int x0, int y0)
    {
        p->on_ground = false;
        p->x = Fixed(x0);
        p->y = Fixed(y0);
        p->dx = p->dy = Fixed(0);
    }
    Bullet* fire(Target* t)
    {
        const std::size_t before = t->children.size();
        t->update();
        if (t->children.size() == before)
            return nullptr;
        Bullet* b = dynamic_cast<Bullet*>(t->children.back());
        world_objects.splice(world_objects.end(), t->children);
        return b;
    }
    Playerplane* player = nullptr;
};

TEST_F(Targets, LevellingThePatch)
{
    struct Case {
        int lo, hi;
        int height;
    };
    for (const Case& c : std::vector<Case>{{26, 32, 29}, {175, 190, 182}, {190, 199, 183}}) {
        for (int col = 500; col < 516; ++col)
            ground[col] = col % 2 ? c.lo : c.hi;
        Target t(500, colour_team1, 1);
        EXPECT_EQ(t.y, Fixed(c.height + 16)) << c.lo;
        for (int col = 500; col < 516; ++col)
            EXPECT_EQ(ground[col], c.height);
    }
    // A patch running past the field's end levels only what is inside it.
    Target edge(2990, colour_team1, 1);
    EXPECT_EQ(ground[2999], 183);
    EXPECT_EQ(edge.y, Fixed(199));
}

TEST_F(Targets, WhenTheyFire)
{
    struct Case {
        const char* what;
        int level, frame;
        bool fires;
    };
    const std::vector<Case> cases = {
        {"level 0 never", 0, 1, false},
        {"level 1 on odd frames", 1, 3, true},
        {"level 1 not on even frames", 1, 4, false},
        {"level 2 on even frames", 2, 4, true},
    };
    Target* t = add(new Target(1550, colour_team2, 0));
    for (const Case& c : cases) {
        at_level(c.level);
        frame_counter = c.frame;
        place(player, 1550 + 20, t->y.whole + 10);
        EXPECT_EQ(fire(t) != nullptr, c.fires) << c.what;
        EXPECT_EQ(t->firing, c.fires) << c.what;
    }
}

TEST_F(Targets, WhomTheyFireAt)
{
    at_level(3);
    frame_counter = 1;
    Target* t = add(new Target(1550, colour_team2, 0));
    Target* own = add(new Target(1440, colour_team1, 3));
    Computerplane* cp =
        add(new Computerplane(1720, colour_team1, true, false, 0, 3000, true, true, true));
    place(cp, 1550 + 10, t->y.whole + 10);
    place(player, 1550 + 30, t->y.whole + 10);

    // The computer plane comes first in the world but is not fired at in
    // single-player games; the player, later and further, is.
    Bullet* b = fire(t);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->dx.whole, 0);

    // Own side: never.
    place(player, 1440 + 20, own->y.whole);
    EXPECT_EQ(fire(own), nullptr);

    // Crashed or falling: never; parked in the flying state: yes.
    place(player, 1550 + 30, t->y.whole + 10);
    player->state = PLANE_FALLING;
    EXPECT_EQ(fire(t), nullptr);
    player->state = PLANE_CRASHED;
    EXPECT_EQ(fire(t), nullptr);
    player->state = PLANE_FLYING;
    player->on_ground = true;
    EXPECT_NE(fire(t), nullptr);

    // In a network game the computer plane is fair game too, yet the first
    // plane in world order is fired at even though the other is nearer.
    player->on_ground = false;
    game_mode = MODE_NETWORK;
    b = fire(t);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x.whole, 1558);
    EXPECT_EQ(b->dx.whole, 30 * 13 / ((7 * 30 + 4 * 10) >> 3));
}

TEST_F(Targets, AimRoundsTowardZeroAndGivesUpFarAway)
{
    at_level(2);
    frame_counter = 1;
    Target* t = add(new Target(1550, colour_team2, 0));
    place(player, 1550 - 33, t->y.whole + 21);
    player->dx = Fixed(-5);
    player->dy = Fixed(2);
    // Aim point 4 frames ahead: (x - 53, y + 29); distance (7*53 + 4*29) >> 3 = 60.
    Bullet* b = fire(t);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->dx, Fixed(-53 * 12 / 60));  // -10.6 becomes -10
    EXPECT_EQ(b->dy, Fixed(29 * 12 / 60));   // 5.8 becomes 5

    // In range now, but 4 frames ahead beyond 100: aims, yet no bullet.
    at_level(3);
    place(player, 1550 - 60, t->y.whole);
    player->dx = Fixed(-12);
    EXPECT_EQ(fire(t), nullptr);
    EXPECT_TRUE(t->firing);
}

TEST_F(Targets, DamageAndDestruction)
{
    struct Case {
        const char* what;
        int edition, level;
        std::vector<int> bullets_per_frame;
        int destroyed_on;  // frame index, -1 never
    };
    const std::vector<Case> cases = {
        {"level 0, one bullet", 2, 0, {1}, 0},
        {"level 0, other rules, one bullet", 7, 0, {1, 0, 0, 0}, -1},
        {"level 0, other rules, two in time", 7, 0, {1, 0, 0, 1}, 3},
        {"level 1: 10, 19, 28", 2, 1, {1, 1, 1}, 2},
        {"level 1: two in one pass", 2, 1, {2}, 0},
        {"level 1: too slow", 2, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, -1},
    };
    Bullet bullet(player, Fixed(1), Fixed(0));
    for (const Case& c : cases) {
        edition = c.edition;
        at_level(c.level);
        frame_counter = 2;  // targets hold fire at level 1 on even frames
        Target t(1550, colour_team2, 1);
        player->score = 0;
        int destroyed_on = -1;
        for (std::size_t f = 0; f < c.bullets_per_frame.size(); ++f) {
            t.update();
            for (int i = 0; i < c.bullets_per_frame[f]; ++i)
                t.collide(&bullet);
            if (t.destroyed && destroyed_on < 0)
                destroyed_on = static_cast<int>(f);
        }
        EXPECT_EQ(destroyed_on, c.destroyed_on) << c.what;
        EXPECT_EQ(player->score, destroyed_on >= 0 ? 100 : 0) << c.what;
        for (Object* o : t.children)
            delete o;
        t.children.clear();
    }
}

TEST_F(Targets, HeavyThingsDestroyAtOnceAndOnlyOnce)
{
    at_level(5);
    Target* t = add(new Target(1550, colour_team2, 2));
    add(new Target(1750, colour_team2, 0));  // the side still has a target
    Bomb bomb(player);
    Bullet bullet(player, Fixed(1), Fixed(0));
    Frag frag(Fixed(0), Fixed(100), Fixed(0), Fixed(0), 1, colour_team1, false);
    t->collide(&frag);
    EXPECT_FALSE(t->destroyed);
    t->collide(&bomb);
    t->collide(&bullet);
    EXPECT_TRUE(t->destroyed);
    EXPECT_EQ(player->score, 200);
    EXPECT_EQ(t->children.size(), 15u);  // kind 2 bursts in every direction
    const Frag* f = dynamic_cast<Frag*>(t->children.front());
    EXPECT_EQ(f->dx, Fixed(0, 0) + fixed_from_product(max_speed * 237));
    world_objects.splice(world_objects.end(), t->children);
    EXPECT_EQ(player->outcome, OUTCOME_NONE);
    EXPECT_FALSE(t->on_radar());
}

TEST_F(Targets, TheLastTargetOfASideDecidesTheRound)
{
    Target* a = add(new Target(1550, colour_team2, 0));
    Target* b = add(new Target(1750, colour_team2, 0));
    Ox ox(1376, 80);
    a->collide(&ox);
    EXPECT_EQ(player->outcome, OUTCOME_NONE);
    b->collide(&ox);
    EXPECT_EQ(player->outcome, OUTCOME_WON);
    player->outcome_timer = 5;
    b->collide(&ox);  // the wreck ignores it: no second decision
    EXPECT_EQ(player->outcome_timer, 5);
    for (Target* t : {a, b}) {
        world_objects.splice(world_objects.end(), t->children);
    }
}

}  // namespace
