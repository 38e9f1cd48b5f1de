/*
 * Tests bombs, bullets, fragments and smoke puffs by calling update and collide directly instead
 * of running whole frames. Each test starts from a clean world with two planes, puts one in the
 * air and launches the weapon from it. A false from update means the object's life is over, and
 * whatever an object spawns waits in its children list. Objects added to the world are deleted in
 * TearDown, while those on the stack stay out of it and need their children freed by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/bird.h"
#include "world/bomb.h"
#include "world/bullet.h"
#include "world/flock.h"
#include "world/frag.h"
#include "world/ox.h"
#include "world/plane.h"
#include "world/smoke.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

class Weapons : public Two_plane_scene {
protected:
    // Sets the velocity directly and leaves speed alone, so dx and dy need not agree with the
    // heading, which is always 0 here.
    void fly(Plane* p, int x0, int y0, int dx0, int dy0)
    {
        p->on_ground = false;
        p->x = Fixed(x0);
        p->y = Fixed(y0);
        p->dx = Fixed(dx0);
        p->dy = Fixed(dy0);
        p->heading = 0;
        p->flipped = false;
    }
    template <class T>
    int count()
    {
        int n = 0;
        for (Object* o : world_objects)
            n += dynamic_cast<T*>(o) != nullptr;
        return n;
    }
    // Splicing moves the list nodes, so the children list ends up empty and TearDown deletes the
    // objects along with the rest of the world.
    void hand_over(Object* o) { world_objects.splice(world_objects.end(), o->children); }
};

TEST_F(Weapons, BombFromAClimbWhistlesOnlyOnceItFalls)
{
    fly(plane, 1500, 150, 3, 2);
    Bomb* bomb = add(new Bomb(plane));
    // Entry n holds the state after update n + 1, so sliding[9] belongs to the tenth update.
    std::vector<bool> sliding;
    for (int n = 0; n < 16; ++n) {
        ASSERT_TRUE(bomb->update());
        sliding.push_back(bomb->sliding);
    }
    // dy 2 for four frames, then 1, 0 at the tenth update.
    EXPECT_FALSE(sliding[8]);
    EXPECT_TRUE(sliding[9]);
    EXPECT_EQ(bomb->slide_pitch, 768);
}

TEST_F(Weapons, BombLeavesTheFieldWithoutExploding)
{
    fly(plane, 2990, 150, 10, 0);
    Bomb* bomb = add(new Bomb(plane));
    EXPECT_FALSE(bomb->update());  // 2994 + 10 is past the field
    EXPECT_TRUE(bomb->children.empty());
}

TEST_F(Weapons, WhatABombExplodesOn)
{
    struct Case {
        const char* what;
        int other;  // 0 ground, 1 bird, 2 flock, 3 smoke, 4 target, 5 two targets
        int fragments;
        bool crater;
    };
    // Each hit on a target adds 8 fragments, so colliding twice before any update gives 16. Only
    // the ground row digs a crater.
    const std::vector<Case> cases = {
        {"the ground", 0, 8, true}, {"a bird", 1, 0, false},   {"a flock", 2, 0, false},
        {"a puff", 3, 0, false},    {"a target", 4, 8, false}, {"two targets", 5, 16, false},
    };
    for (const Case& c : cases) {
        // The ground row leaves a crater, which would otherwise still be there when later rows
        // compare column 1503.
        reset_ground();
        fly(plane, 1500, 150, 3, 0);
        Bomb bomb(plane);
        // A new bomb does not start at its plane's own x, so it is placed by hand to keep column
        // 1503 at a known distance.
        bomb.x = Fixed(1500);
        Flock flock(1500, 199, 2);
        Bird bird(&flock, 0);
        Smoke smoke(plane);
        Target target(1700, colour_team2, 0);
        switch (c.other) {
        case 0: bomb.collide(nullptr); break;
        case 1: bomb.collide(&bird); break;
        case 2: bomb.collide(&flock); break;
        case 3: bomb.collide(&smoke); break;
        case 4: bomb.collide(&target); break;
        case 5:
            bomb.collide(&target);
            bomb.collide(&target);
            break;
        }
        EXPECT_EQ(static_cast<int>(bomb.children.size()), c.fragments) << c.what;
        EXPECT_EQ(bomb.timer == -1, c.fragments > 0) << c.what;
        EXPECT_EQ(ground[1503] != initial_ground[1503], c.crater) << c.what;
        // The bomb never joins the world, so nothing else frees its fragments. Clearing the list
        // leaves no dangling pointers for the update below.
        for (Object* o : bomb.children)
            delete o;
        bomb.children.clear();
        for (Object* o : flock.children)
            delete o;
        flock.children.clear();
        // update stands first so that it runs in every row, but its result counts only where the
        // bomb exploded: such a bomb must be finished at its next update.
        EXPECT_FALSE(bomb.update() && c.fragments > 0) << c.what;
    }
}

TEST_F(Weapons, BulletLifeAndEnd)
{
    fly(plane, 1500, 150, 0, 0);
    Bullet* bullet = add(new Bullet(plane, Fixed(2), Fixed(0)));
    EXPECT_EQ(bullet->x, Fixed(1508));
    EXPECT_EQ(bullet->y, Fixed(142));
    // The tenth update returns false without moving the bullet, so nine moves of 2 take it from
    // 1508 to 1526.
    int moves = 0;
    while (bullet->update())
        ++moves;
    EXPECT_EQ(moves, 9);
    EXPECT_EQ(bullet->x, Fixed(1508 + 18));

    Bullet stopped(plane, Fixed(2), Fixed(0));
    Flock flock(1500, 199, 2);
    stopped.collide(&flock);  // flocks do not stop bullets
    EXPECT_EQ(stopped.timer, 10);
    // No update has run yet, so the false that follows comes from the hit and not from the timer
    // running out.
    stopped.collide(enemy);
    EXPECT_FALSE(stopped.update());
    for (Object* o : flock.children)
        delete o;
    flock.children.clear();
}

TEST_F(Weapons, BulletAtTheFieldsEdgeOrGround)
{
    // A bullet starts 8 columns right of its plane, so 2991 puts it on the last column and one
    // step takes it off the field.
    fly(plane, 2991, 150, 0, 0);
    Bullet edge(plane, Fixed(1), Fixed(0));
    EXPECT_EQ(edge.x.whole, 2999);
    EXPECT_FALSE(edge.update());

    // The bullet starts 8 below the plane, at ground height plus 1, and a single step down brings
    // it to the ground. Column 1508 is used because that is where the bullet appears.
    fly(plane, 1500, ground[1508] + 9, 0, 0);
    Bullet low(plane, Fixed(0), Fixed(-1));
    EXPECT_FALSE(low.update());
}

TEST_F(Weapons, FragmentFallsAndEnds)
{
    struct Case {
        int kind, level;
        int limit;
    };
    for (const Case& c : std::vector<Case>{{0, 0, -4}, {0, 3, -7}, {5, 0, -10}}) {
        level = c.level;
        // The fall limit depends on the level, so the parameters must be worked out again after
        // level changes and before the fragment is made.
        set_level_parameters();
        Frag f(Fixed(1500), Fixed(190), Fixed(4), Fixed(3), c.kind, colour_team1, false);
        std::vector<int> dy;
        for (int n = 0; n < 60 && f.y.whole > 130; ++n) {
            ground[f.x.whole] = 0;  // keep the ground away
            ASSERT_TRUE(f.update());
            dy.push_back(f.dy.whole);
        }
        // dy[n] is the speed after update n + 1: it stays 3 for two updates, drops to 2 on the
        // third and to 1 on the sixth.
        EXPECT_EQ(dy[1], 3);
        EXPECT_EQ(dy[2], 2);  // every third frame
        EXPECT_EQ(dy[5], 1);
        int lowest = 0;
        for (int v : dy)
            lowest = std::min(lowest, v);
        // The fastest fall may equal the limit but not pass it.
        EXPECT_GE(lowest, c.limit) << "kind " << c.kind;
        EXPECT_EQ(f.counter, static_cast<int>(dy.size()));
        reset_ground();
    }
}

TEST_F(Weapons, WhatEndsAFragment)
{
    struct Case {
        const char* what;
        int edition, kind;
        int other;  // 0 bullet, 1 parked plane, 2 target, 3 ox, 4 frag, 5 flying plane
        bool ends;
        int score;
    };
    const std::vector<Case> cases = {
        {"kind 0 by a bullet of the other side", 2, 0, 0, true, 200},
        {"kind 0 by a parked plane", 2, 0, 1, false, 0},
        {"kind 0 by a target", 2, 0, 2, false, 0},
        {"kind 0 by an ox", 2, 0, 3, false, 0},
        {"kind 0 by the player in flight", 2, 0, 5, true, -200},
        {"kind 3 by a target", 2, 3, 2, true, 0},
        {"kind 3 by a fragment", 2, 3, 4, false, 0},
        {"other rules, kind 3 by a target", 7, 3, 2, false, 0},
        {"other rules, kind 0 by a bullet", 7, 0, 0, false, 0},
    };
    fly(enemy, 1500, 150, 3, 0);
    Bullet bullet(enemy, Fixed(1), Fixed(0));
    Target target(1400, colour_team2, 0);
    Ox ox(1376, 80);
    Frag other(Fixed(0), Fixed(100), Fixed(0), Fixed(0), 2, colour_team1, false);
    for (const Case& c : cases) {
        edition = c.edition;
        plane->score = 0;
        // Undoes the flight of an earlier row, so the plane is parked unless this row asks for
        // hitter 5.
        plane->reset();
        if (c.other == 5)
            fly(plane, 1500, 150, 3, 0);
        // Indexed by the row's other field. The plane appears twice because entries 1 and 5 differ
        // only in whether it was put in the air above.
        Object* hitters[6] = {&bullet, plane, &target, &ox, &other, plane};
        // Made with its noise on, so that the sliding check can tell an ended fragment from one
        // that lives on.
        Frag f(Fixed(1500), Fixed(150), Fixed(0), Fixed(0), c.kind, colour_team1, true);
        f.collide(hitters[c.other]);
        EXPECT_EQ(f.timer < 0, c.ends) << c.what;
        EXPECT_EQ(f.sliding, !c.ends) << c.what;  // an ended fragment is silent at once
        EXPECT_EQ(plane->score, c.score) << c.what;
    }
    // Fragments that survived their row were still sounding when they went out of scope, so this
    // holds only if destruction also takes them off the count.
    EXPECT_EQ(sounding_frags, 0);
}

TEST_F(Weapons, PuffsLiveNineFramesAndFollowTheirPlane)
{
    fly(plane, 1500, 150, 3, 0);
    plane->state = PLANE_FALLING;
    Smoke* puff = add(new Smoke(plane));
    EXPECT_EQ(puff->x, Fixed(1508));
    EXPECT_EQ(puff->y, Fixed(142));
    int frames = 0;
    while (puff->update())
        ++frames;
    EXPECT_EQ(frames, 9);

    // Only one update old when the plane's state changes, so its end cannot come from age.
    Smoke early(plane);
    EXPECT_TRUE(early.update());
    plane->state = PLANE_FLYING;  // parked at home again
    EXPECT_FALSE(early.update());
}

TEST_F(Weapons, APuffOutlivingItsPlaneLetsGo)
{
    Plane* gone = new Plane(1500, colour_team2, false, false, false, false);
    gone->state = PLANE_DAMAGED;
    Smoke puff(gone);
    // Shows the puff is alive while its plane exists, so the later false is due to the plane's
    // deletion. The plane was never added to the world, which lets the test delete it itself.
    EXPECT_TRUE(puff.update());
    delete gone;
    EXPECT_EQ(puff.source.get(), nullptr);
    EXPECT_FALSE(puff.update());
}

TEST_F(Weapons, CrashedPlaneLeavesItsPuffsToLiveOut)
{
    fly(plane, 1500, 150, 3, -2);
    plane->start_fall();
    frame_counter = 1;
    plane->update();
    // Done after each step, so that the puff is in the world list for the search below and
    // everything spawned is deleted in TearDown.
    hand_over(plane);
    plane->collide(nullptr);
    hand_over(plane);
    ASSERT_EQ(plane->state, PLANE_CRASHED);
    Smoke* puff = nullptr;
    for (Object* o : world_objects)
        if (Smoke* s = dynamic_cast<Smoke*>(o))
            puff = s;
    ASSERT_NE(puff, nullptr);
    // A crashed plane does not cut its puffs short as a flying one does: they get the same nine
    // frames as behind a falling plane.
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(puff->update()) << n;
    EXPECT_FALSE(puff->update());
}

}  // namespace
