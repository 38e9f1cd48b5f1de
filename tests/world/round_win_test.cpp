#include <gtest/gtest.h>

#include <vector>

#include "world/bomb.h"
#include "world/control_word.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

std::vector<Target*> standing(int colour)
{
    std::vector<Target*> out;
    for (Object* o : world_objects)
        if (Target* t = dynamic_cast<Target*>(o))
            if (t->colour == colour && !t->destroyed)
                out.push_back(t);
    return out;
}

// A whole round played through the main loop's order: the player in the air
// bombs every enemy target, one bomb a frame dropped right onto it; the round
// is won, its countdown runs out, and the next round starts a level higher
// with the points and the lives bonus carried over and every target back.
TEST(Round_win, BombingEveryEnemyTargetRaisesTheLevel)
{
    World_rules rules;
    rules.mode = MODE_SINGLE;
    std::vector<unsigned> take_off(4, CTL_THROTTLE_UP);
    take_off.resize(12, 0);
    take_off.resize(14, CTL_PULL_UP);
    World_driver driver(rules, take_off);
    ASSERT_EQ(standing(colour_team2).size(), 17u);
    for (int f = 0; f < 30; ++f)
        driver.step();
    Playerplane* player = driver.player();
    ASSERT_FALSE(player->on_ground);

    int frames = 0;
    while (!standing(colour_team2).empty() && frames < 200) {
        Target* t = standing(colour_team2).front();
        Bomb* bomb = new Bomb(player);
        bomb->x = Fixed(t->x.whole + 4);
        bomb->y = Fixed(t->y.whole);
        world_objects.push_back(bomb);
        driver.step();
        ++frames;
    }
    ASSERT_TRUE(standing(colour_team2).empty()) << "targets left after " << frames << " frames";
    EXPECT_EQ(player->outcome, OUTCOME_WON);
    EXPECT_EQ(game_state, GAME_PLAYING);
    const int lives = player->lives;
    const int score = player->score;
    EXPECT_GT(score, 0);

    // The winner's countdown: 72 frames, then the next round.
    int countdown = 0;
    while (game_state == GAME_PLAYING && countdown < 100) {
        driver.step();
        ++countdown;
    }
    EXPECT_EQ(game_state, GAME_NEXT_ROUND);
    EXPECT_GE(countdown, 72);
    EXPECT_LE(countdown, 73);
    const int after_countdown = player->score;  // birds and oxen may still have scored
    driver.next_round();

    EXPECT_EQ(level, 1);
    EXPECT_EQ(game_state, GAME_PLAYING);
    EXPECT_EQ(standing(colour_team2).size(), 17u);
    int bonus = 0;
    for (int i = 1; i <= lives; ++i)
        bonus += 25 * i;
    EXPECT_EQ(driver.player()->score, after_countdown + bonus);
    EXPECT_EQ(driver.player()->outcome, OUTCOME_NONE);
    EXPECT_FALSE(show_the_end);
}

}  // namespace
