#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "world/control_word.h"
#include "world/exchange_link.h"
#include "world/remoteplane.h"
#include "world_fixture.h"

namespace {

// The exchange as a test sets it: words by player, none for the rest.
class Scripted_exchange : public Exchange_link {
public:
    std::map<int, int> words;
    int player_word(int player) override
    {
        const auto it = words.find(player);
        return it == words.end() ? static_cast<int>(CTL_GONE) : it->second;
    }
};

class Remoteplane_scene : public World_scene {
protected:
    void SetUp() override
    {
        World_scene::SetUp();
        rules({MODE_NETWORK});
        set_exchange_link(&exchange);
        client_count = 3;
    }
    void TearDown() override
    {
        set_exchange_link(nullptr);
        client_count = 0;
        World_scene::TearDown();
    }
    Remoteplane* remote(int player, int colour)
    {
        return add(
            new Remoteplane(start_x[player], colour, false, true, 1, false, false, false, player));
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
    Scripted_exchange exchange;
};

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
    exchange.words = {{0, -32768}, {1, 0}, {2, 0}};

    EXPECT_FALSE(leaving->update());
    EXPECT_EQ(client_count, 2);
    EXPECT_EQ(score_holder[0].get(), mate);
    EXPECT_EQ(mate->score, 30);
    EXPECT_EQ(score_holder[1].get(), enemy);
    EXPECT_TRUE(enemy->update());
}

// No word for a player this frame means it is gone; with no exchange
// installed, nobody has a word.
TEST_F(Remoteplane_scene, AMissingWordRemovesThePlane)
{
    Remoteplane* plane = remote(1, colour_team2);
    EXPECT_FALSE(plane->update());
    EXPECT_EQ(client_count, 2);
    set_exchange_link(nullptr);
    EXPECT_FALSE(remote(2, colour_team1)->update());
    EXPECT_EQ(client_count, 1);
}

// Between exchange frames a remote plane neither turns nor bombs, but keeps
// firing until the next word.
TEST_F(Remoteplane_scene, BetweenExchangesOnlyFiringAndThrottleLast)
{
    Remoteplane* plane = remote(1, colour_team2);
    put_in_air(plane, 1500, 120, 6, 0);
    latency = 2;
    latency_phase = 0;
    exchange.words = {{1, CTL_FIRE | CTL_PULL_UP | CTL_BOMB}};
    ASSERT_TRUE(update_and_hand_over(plane));
    EXPECT_TRUE(plane->firing);
    latency_phase = 1;
    exchange.words.clear();  // no exchange on this frame
    ASSERT_TRUE(update_and_hand_over(plane));
    EXPECT_EQ(plane->turn, 0);
    EXPECT_FALSE(plane->bomb_request);
    EXPECT_TRUE(plane->firing);
}

// On its player's own copy a plane is a Playerplane, on every other copy a
// Remoteplane: given the same words, the two must stay the same plane.
TEST_F(Remoteplane_scene, FlownAsOnItsPlayersOwnCopy)
{
    using Look = std::tuple<int, int, int, int, int, int, int, bool, int>;
    const auto look = [](const Plane& p) {
        return Look{p.state,   p.outcome, p.outcome_timer, p.lives,   p.fuel(),
                    p.x.whole, p.y.whole, p.on_ground,     p.throttle};
    };
    struct Case {
        const char* what;
        std::function<void(Plane&)> before;
        unsigned word;
    };
    const std::vector<Case> cases = {
        {"a wreck comes back home",
         [](Plane& p) {
             p.crash();
             p.counter = 0;
         },
         0},
        {"a quitter's wreck loses",
         [](Plane& p) {
             p.fuel() = QUIT_FUEL;
             p.crash();
             p.counter = 0;
         },
         0},
        {"a quit at home wrecks and loses", [](Plane&) {}, CTL_QUIT},
        {"a winner's wreck comes back a winner",
         [](Plane& p) {
             plane_wins(&p);
             p.crash();
             p.counter = 0;
         },
         0},
        {"a beaten plane is flown home", [](Plane& p) { plane_loses(&p); }, CTL_PULL_UP | CTL_FIRE},
        {"the stick and throttle", [](Plane&) {}, CTL_THROTTLE_UP | CTL_PULL_UP | CTL_FIRE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Look> seen[2];
        for (int own = 0; own < 2; ++own) {
            delete_objects(world_objects);
            frame_counter = 1;
            latency_phase = 0;
            Plane* p;
            if (own) {
                p = add(
                    new Playerplane(start_x[1], colour_team2, true, true, 1, false, false, false));
                local_control = static_cast<int>(c.word);
            } else {
                p = add(new Remoteplane(start_x[1], colour_team2, true, true, 1, false, false,
                                        false, 1));
                exchange.words = {{1, static_cast<int>(c.word)}};
            }
            if (c.word != CTL_QUIT)
                put_in_air(p, 1800, 140, 6, 8, true);
            c.before(*p);
            for (int n = 0; n < 30; ++n) {
                ASSERT_TRUE(update_and_hand_over(p));
                seen[own].push_back(look(*p));
            }
        }
        EXPECT_EQ(seen[0], seen[1]);
    }
}

}  // namespace
