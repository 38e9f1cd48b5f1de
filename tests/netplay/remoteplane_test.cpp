#include <gtest/gtest.h>

#include "netplay/exchange.h"
#include "netplay/remoteplane.h"
#include "world/control_word.h"
#include "world/world_fixture.h"

namespace {
class Remoteplane_scene : public World_scene {
protected:
    void SetUp() override
    {
        World_scene::SetUp();
        rules({MODE_NETWORK});
        forget_exchange();
        client_count = 3;
    }
    void TearDown() override
    {
        forget_exchange();
        client_count = 0;
        World_scene::TearDown();
    }
    Remoteplane* remote(int player, int colour)
    {
        return add(new Remoteplane(start_x[player], colour, false, true, 1, false, false, false, player));
    }
    // What a plane fired is the world's once the update pass hands it over.
    bool update_and_hand_over(Plane* plane)
    {
        const bool kept = plane->update();
        for (Object* child : plane->children)
            add(child);
        plane->children.clear();
        return kept;
    }
};
}  // namespace

// A player who leaves takes its plane out of every copy's world; its side
// keeps its score in the side's next plane.
TEST_F(Remoteplane_scene, ALeavingPlayerHandsItsSidesScoreOn)
{
    Remoteplane* leaving = remote(0, colour_team1);
    Remoteplane* enemy = remote(1, colour_team2);
    Remoteplane* mate = remote(2, colour_team1);
    score_holder[0] = leaving;
    score_holder[1] = enemy;
    leaving->score = 30;
    player_words = {{0, -32768}, {1, 0}, {2, 0}};

    EXPECT_FALSE(leaving->update());
    EXPECT_EQ(client_count, 2);
    EXPECT_EQ(score_holder[0].get(), mate);
    EXPECT_EQ(mate->score, 30);
    EXPECT_EQ(score_holder[1].get(), enemy);
    EXPECT_TRUE(enemy->update());
}

// No word for a player this frame means it is gone.
TEST_F(Remoteplane_scene, AMissingWordRemovesThePlane)
{
    Remoteplane* plane = remote(1, colour_team2);
    EXPECT_EQ(player_control_word(1), static_cast<int>(CTL_GONE));
    EXPECT_FALSE(plane->update());
    EXPECT_EQ(client_count, 2);
}

// Between exchange frames a remote plane neither turns nor bombs, but keeps
// firing until the next word.
TEST_F(Remoteplane_scene, BetweenExchangesOnlyFiringAndThrottleLast)
{
    Remoteplane* plane = remote(1, colour_team2);
    put_in_air(plane, 1500, 120, 6, 0);
    latency = 2;
    latency_phase = 0;
    player_words = {{1, CTL_FIRE | CTL_PULL_UP | CTL_BOMB}};
    ASSERT_TRUE(update_and_hand_over(plane));
    EXPECT_TRUE(plane->firing);
    latency_phase = 1;
    player_words.clear();  // no exchange on this frame
    ASSERT_TRUE(update_and_hand_over(plane));
    EXPECT_EQ(plane->turn, 0);
    EXPECT_FALSE(plane->bomb_request);
    EXPECT_TRUE(plane->firing);
}
