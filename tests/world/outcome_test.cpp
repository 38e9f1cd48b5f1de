#include <gtest/gtest.h>

#include <vector>

#include "world/computerplane.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

class Outcome_rules : public testing::Test {
protected:
    // The driver brings a clock that moves while the round's end waits.
    void TearDown() override { driver.reset(); }
    void start(int mode = MODE_SINGLE, int start_level = 0)
    {
        World_rules r;
        r.mode = mode;
        r.level = start_level;
        driver.reset();  // one driver at a time: each owns the world
        driver = std::make_unique<World_driver>(r);
    }
    // The planes come in the order of the world's list, and some tests rely on that to tell them
    // apart. The pointers are good only until the next round or driver.
    std::vector<Plane*> planes() const
    {
        std::vector<Plane*> out;
        for (Object* o : world_objects)
            if (Plane* p = dynamic_cast<Plane*>(o))
                out.push_back(p);
        return out;
    }
    std::unique_ptr<World_driver> driver;
};

TEST_F(Outcome_rules, AWinnerFliesOffFull)
{
    start();
    Playerplane* p = driver->player();
    // The plane is put in as bad a state as possible, so each check below proves that winning
    // reset that value.
    p->state = PLANE_FALLING;
    p->fuel() = 3;
    p->dx = Fixed(3, 5);
    plane_wins(p);
    EXPECT_EQ(p->outcome, OUTCOME_WON);
    EXPECT_EQ(p->outcome_timer, 72);
    EXPECT_EQ(p->state, PLANE_FLYING);
    EXPECT_EQ(p->fuel(), FULL_FUEL);
    EXPECT_EQ(p->speed, 4);
    EXPECT_EQ(p->dx, Fixed(0));
}

TEST_F(Outcome_rules, OwnTargetsDecideNothingInSinglePlayer)
{
    start(MODE_COMPUTER);
    side_defeated(colour_team1);
    for (Plane* p : planes())
        EXPECT_EQ(p->outcome, OUTCOME_NONE);
}

TEST_F(Outcome_rules, WhoWinsWhenASideFalls)
{
    struct Case {
        const char* what;
        int lives;
        Plane_state state;
        Outcome player;
    };
    // With more than one life the state does not matter. On the last life the plane must be flying
    // or stalled to win, and without a life even a flying plane loses.
    const std::vector<Case> cases = {
        {"lives to spare, even as a wreck", 2, PLANE_CRASHED, OUTCOME_WON},
        {"last life, flying", 1, PLANE_FLYING, OUTCOME_WON},
        {"last life, stalled", 1, PLANE_STALLED, OUTCOME_WON},
        {"last life, falling", 1, PLANE_FALLING, OUTCOME_LOST},
        {"last life, a wreck", 1, PLANE_CRASHED, OUTCOME_LOST},
        {"no life left", 0, PLANE_FLYING, OUTCOME_LOST},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh round, because a plane that has an outcome keeps it.
        start(MODE_COMPUTER);
        Playerplane* p = driver->player();
        p->lives = c.lives;
        p->state = c.state;
        side_defeated(colour_team2);
        EXPECT_EQ(p->outcome, c.player) << c.what;
        // Only a lost round brings up the end; a win leads on to the next level.
        EXPECT_EQ(show_the_end, c.player == OUTCOME_LOST) << c.what;
        for (Plane* other : planes()) {
            if (other != p) {
                EXPECT_EQ(other->outcome, OUTCOME_LOST) << c.what;
            }
        }
    }
}

TEST_F(Outcome_rules, ADecidedPlaneKeepsItsOutcome)
{
    start(MODE_COMPUTER);
    Playerplane* p = driver->player();
    plane_loses(p);
    // This would make an undecided player win, so the earlier loss has to hold against it.
    side_defeated(colour_team2);
    EXPECT_EQ(p->outcome, OUTCOME_LOST);
}

TEST_F(Outcome_rules, NetworkComputerPlanesOnTheWinningSide)
{
    // A computer plane counts as one on its last life: flying it wins, a
    // wreck loses.
    for (Plane_state state : {PLANE_FLYING, PLANE_CRASHED}) {
        computer_planes = 2;
        start(MODE_NETWORK);
        // Set again so that setup_round finds two, whatever building the driver did to the value.
        // The planes are collected after it, since it lays out the round anew.
        computer_planes = 2;
        setup_round();
        std::vector<Plane*> all = planes();
        ASSERT_EQ(all.size(), 3u);  // the local player and two computer planes
        all[2]->state = state;      // team 1's computer plane
        side_defeated(colour_team2);
        EXPECT_EQ(all[0]->outcome, OUTCOME_WON);
        EXPECT_EQ(all[1]->outcome, OUTCOME_LOST);  // team 2
        EXPECT_EQ(all[2]->outcome, state == PLANE_FLYING ? OUTCOME_WON : OUTCOME_LOST) << state;
    }
}

// A departed player's side keeps its score in its next plane, or in none.
TEST_F(Outcome_rules, ALeavingPlayersSideKeepsItsScore)
{
    struct Case {
        int leaving;           // player number of the plane that leaves
        int holder0, holder1;  // player numbers after; -1 for none
        int score0;
    };
    // Players 0 and 2 are team 1 and hold 40 between them, 1 and 3 team 2.
    const std::vector<Case> cases = {
        {0, 2, 1, 40},  // the side's next plane holds it from now on
        {2, 0, 1, 40},  // not a holder: nothing moves
        {1, 0, 3, 40},
    };
    for (const Case& c : cases) {
        client_count = 3;
        start(MODE_NETWORK);
        std::vector<Plane*> all = planes();
        ASSERT_EQ(all.size(), 4u);
        score_holder[0]->score = 40;
        world_objects.remove(all[c.leaving]);
        plane_leaves(all[c.leaving]);
        EXPECT_EQ(client_count, 2) << c.leaving;
        EXPECT_EQ(score_holder[0].get(), all[c.holder0]) << c.leaving;
        EXPECT_EQ(score_holder[1].get(), all[c.holder1]) << c.leaving;
        EXPECT_EQ(score_holder[0]->score, c.score0) << c.leaving;
        delete all[c.leaving];
    }
    // The last plane of a side leaves: nobody holds its score any more.
    client_count = 1;
    start(MODE_NETWORK);
    Plane* last = score_holder[1];
    world_objects.remove(last);
    plane_leaves(last);
    delete last;
    EXPECT_EQ(score_holder[1].get(), nullptr);
    client_count = 0;
}

TEST_F(Outcome_rules, LivesBecomePointsAndTheLevelRises)
{
    struct Case {
        int lives, start_level;
        int bonus, next_level;
    };
    // The lives are worth 25, 50, 75 and so on, added up: three give 150 and five give 375. The
    // level rises by one up to 6, while a round at 6 or above repeats its level.
    const std::vector<Case> cases = {
        {3, 0, 150, 1}, {1, 2, 25, 3}, {5, 5, 375, 6}, {2, 6, 75, 6}, {2, 9, 75, 9},
    };
    for (const Case& c : cases) {
        start(MODE_SINGLE, c.start_level);
        Playerplane* p = driver->player();
        p->score = 40;
        p->lives = c.lives;
        plane_wins(p);
        const int32_t t0 = tick_count();
        // The old round's plane must not be used after this, so the player is asked for again
        // below.
        end_round();
        // Each life shows for at least five ticks.
        EXPECT_GE(tick_count() - t0, 5 * c.lives) << c.lives;
        EXPECT_EQ(level, c.next_level) << c.start_level;
        EXPECT_EQ(game_state, GAME_PLAYING);
        // The new round's plane starts with the carried score.
        EXPECT_EQ(driver->player()->score, 40 + c.bonus) << c.lives;
        // The score was handed to the new plane and cleared, so it cannot be added a second time.
        EXPECT_EQ(carried_score, 0);
        EXPECT_EQ(min_speed, c.next_level + 4);
    }
}

TEST_F(Outcome_rules, ALostRoundStartsOverAtLevelZero)
{
    // Level 9 and a score of 500 make it plain that both go back to zero.
    start(MODE_SINGLE, 9);
    Playerplane* p = driver->player();
    p->score = 500;
    plane_loses(p);
    EXPECT_TRUE(show_the_end);
    end_round();
    EXPECT_EQ(level, 0);
    EXPECT_FALSE(show_the_end);
    EXPECT_EQ(driver->player()->score, 0);
    EXPECT_EQ(driver->player()->outcome, OUTCOME_NONE);
}

TEST_F(Outcome_rules, TheLastTargetFallingToAFallingPlayerOnItsLastLife)
{
    start(MODE_SINGLE);
    Playerplane* p = driver->player();
    p->lives = 1;
    p->on_ground = false;
    p->start_fall();
    // The targets are gathered first, because each hit below appends new objects to world_objects,
    // and a loop over that list would run into them.
    std::vector<Target*> enemy;
    for (Object* o : world_objects)
        if (Target* t = dynamic_cast<Target*>(o); t && t->colour == colour_team2)
            enemy.push_back(t);
    ASSERT_EQ(enemy.size(), 17u);
    for (Target* t : enemy) {
        // The last of these hits brings the side down while the player is already falling. The
        // points still count, but the round is lost.
        t->collide(p);
        world_objects.splice(world_objects.end(), t->children);
    }
    EXPECT_EQ(p->outcome, OUTCOME_LOST);
    EXPECT_EQ(p->score, 16 * 100 + 200);  // the one kind-2 target is worth 200
}

}  // namespace
