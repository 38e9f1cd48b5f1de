/*
 * Runs the player's plane through whole world frames and checks lives, round endings and how
 * control words are read. start() builds a World_driver from rules and a script of words and
 * fetches the player from it; a test then overwrites plane fields and calls step() a set number of
 * times. The driver owns the world, so p is valid only until the next start(). Progress is read
 * from globals such as game_state and show_the_end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "world/control_word.h"
#include "world_fixture.h"

namespace {

class Player : public testing::Test {
protected:
    void start(World_rules rules = {}, std::vector<unsigned> script = {})
    {
        driver.reset();  // one driver at a time: each owns the world
        driver = std::make_unique<World_driver>(rules, std::move(script));
        p = driver->player();
    }
    void airborne(int x0, int y0, int speed, int heading) { put_in_air(p, x0, y0, speed, heading); }
    std::unique_ptr<World_driver> driver;
    Playerplane* p = nullptr;
};

TEST_F(Player, AWreckCostsALifeAndComesBackHome)
{
    start();
    airborne(1500, 150, 6, 0);
    p->crash();
    // Skips the wait after the crash, so the very next step takes the life and sends the plane
    // home.
    p->counter = 0;
    driver->step();
    EXPECT_EQ(p->lives, 4);
    EXPECT_TRUE(p->on_ground);
    EXPECT_EQ(p->state, PLANE_FLYING);
    EXPECT_EQ(p->x, Fixed(1270));
}

TEST_F(Player, TheLastLifeLosesTheRound)
{
    start();
    p->lives = 1;
    airborne(1500, 150, 6, 0);
    p->crash();
    p->counter = 0;
    driver->step();
    EXPECT_EQ(p->outcome, OUTCOME_LOST);
    EXPECT_TRUE(show_the_end);
    EXPECT_EQ(p->state, PLANE_CRASHED);
    // These 19 steps, the one before and the one after make 21, each taking a life: 1 - 21 = -20.
    for (int n = 1; n < 20; ++n) {
        driver->step();
        ASSERT_EQ(game_state, GAME_PLAYING) << n;
    }
    const int frame = frame_counter;
    driver->step();
    EXPECT_EQ(game_state, GAME_NEXT_ROUND);
    EXPECT_EQ(frame_counter, frame);  // the frame that ends a round is not counted
    // Each waiting frame took a further life.
    EXPECT_EQ(p->lives, -20);
}

// Quitting on the ground sets the wreck's counter to 0, so the same step takes a life and loses
// the round although four lives remain. The wait is as long as after a last life, but it leads to
// GAME_LEAVE instead of the next round.
TEST_F(Player, QuitOnTheGroundEndsTheGame)
{
    start({}, {CTL_QUIT});
    driver->step();
    EXPECT_TRUE(quit_requested);
    EXPECT_EQ(p->state, PLANE_CRASHED);
    EXPECT_EQ(p->outcome, OUTCOME_LOST);
    EXPECT_EQ(p->lives, 4);
    for (int n = 0; n < 19; ++n)
        driver->step();
    EXPECT_EQ(game_state, GAME_PLAYING);
    driver->step();
    EXPECT_EQ(game_state, GAME_LEAVE);
}

TEST_F(Player, AWonRoundEndsAfterSeventyTwoFrames)
{
    start();
    plane_wins(p);
    // The win lasts 72 frames: 71 steps still play, and the next one ends the round.
    for (int n = 0; n < 71; ++n)
        driver->step();
    EXPECT_EQ(game_state, GAME_PLAYING);
    driver->step();
    EXPECT_EQ(game_state, GAME_NEXT_ROUND);
}

TEST_F(Player, SoundKeyToggles)
{
    // The empty word in the middle shows that the setting holds while the key is up.
    start({}, {CTL_SOUND, 0, CTL_SOUND});
    ASSERT_TRUE(sound_on);
    driver->step();
    EXPECT_FALSE(sound_on);
    driver->step();
    EXPECT_FALSE(sound_on);
    driver->step();
    EXPECT_TRUE(sound_on);
}

TEST_F(Player, BetweenControlFramesFiringGoesOnButNoTurns)
{
    World_rules r;
    // With a latency of 2 a word is read on every second frame; on the frames between, one-time
    // requests are cleared and firing continues.
    r.latency = 2;
    start(r, {CTL_FIRE | CTL_PULL_UP | CTL_THROTTLE_UP | CTL_BOMB});
    airborne(1500, 150, 6, 0);
    driver->step();  // phase 1: no word read
    EXPECT_FALSE(p->firing);
    driver->step();  // phase 0: the word
    EXPECT_TRUE(p->firing);
    EXPECT_EQ(p->throttle, 1);
    // Taken after the control frame, whose own turn and bomb must not be counted against the next
    // one.
    const int heading = p->heading;
    const int bombs = p->bombs;
    driver->step();  // phase 1 again
    EXPECT_TRUE(p->firing);
    EXPECT_EQ(p->turn, 0);
    EXPECT_FALSE(p->bomb_request);
    EXPECT_EQ(p->heading, heading);
    EXPECT_EQ(p->bombs, bombs);
}

TEST_F(Player, ABeatenPlayerIsFlownHome)
{
    start();
    // One word for each step the loop may take, pushing down and quitting throughout, to show that
    // a beaten player's keys can't spoil the flight home.
    std::vector<unsigned> stick(400, CTL_PUSH_DOWN | CTL_QUIT);
    driver->set_script(stick);
    airborne(1450, 150, 6, 8);
    p->flipped = true;
    plane_loses(p);
    int n = 0;
    while (!p->on_ground && n < 400) {
        driver->step();
        ++n;
        ASSERT_NE(p->state, PLANE_CRASHED) << "frame " << n;
        ASSERT_NE(p->state, PLANE_FALLING) << "frame " << n;
    }
    EXPECT_TRUE(p->on_ground);
    EXPECT_EQ(p->x, Fixed(1270));
    EXPECT_GT(p->fuel(), QUIT_FUEL);  // the quit key no longer counts
}

TEST_F(Player, NetworkLivesAreUnlimited)
{
    World_rules r;
    r.mode = MODE_NETWORK;
    start(r);
    ASSERT_TRUE(p->unlimited_lives);
    // Three wrecks in a row, each followed by a return home, leave the count at 1.
    for (int i = 0; i < 3; ++i) {
        airborne(800, 150, 6, 0);
        p->crash();
        p->counter = 0;
        driver->step();
        EXPECT_EQ(p->lives, 1);
        EXPECT_TRUE(p->on_ground);
    }
}

TEST_F(Player, HomeKeyBringsThePlaneBack)
{
    start();
    driver->set_script({CTL_HOME});
    // The plane starts 330 columns past home and flying away from it, so it has to turn round
    // before it can land.
    airborne(1600, 150, 6, 0);
    p->throttle = 2;
    int n = 0;
    while (!p->on_ground && n < 400) {
        driver->step();
        ++n;
        ASSERT_NE(p->state, PLANE_CRASHED) << "frame " << n;
    }
    EXPECT_TRUE(p->on_ground);
    EXPECT_EQ(p->x, Fixed(1270));
    EXPECT_EQ(p->lives, 5);
}

}  // namespace

namespace {

// Kept outside the test so that a plain function, which can't capture anything, can count into it.
int words_read = 0;
int counting_reader()
{
    ++words_read;
    return 0;
}

// A plane that stalls or runs dry takes its flight step again; the player's
// controls must still be read once in that frame.
TEST_F(Player, ARerunFlightStepReadsTheControlsOnce)
{
    struct Case {
        const char* name;
        int fuel, speed;
    };
    // Speed 0 with the nose straight up brings on the stall; an empty tank at speed 6 brings on
    // the fall.
    for (const Case& c : {Case{"stall", 9000, 0}, Case{"out of fuel", 0, 6}}) {
        SCOPED_TRACE(c.name);
        start();
        airborne(1500, 150, c.speed, 4);
        p->timer = c.fuel;
        p->throttle = 0;
        // Zeroed after start() and just before the step, so that exactly one frame is counted.
        words_read = 0;
        control_reader = counting_reader;
        driver->step();
        EXPECT_EQ(words_read, 1);
    }
}

}  // namespace
