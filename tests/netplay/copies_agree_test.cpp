// Every copy of a network game computes the same world: on each copy one
// player's plane is its own and the others fly by the exchanged words.
#include <gtest/gtest.h>

#include <set>

#include "netplay/exchange.h"
#include "netplay/exchange_words.h"
#include "netplay/game_messages.h"
#include "netplay/session.h"
#include "netplay/support/net_fixture.h"
#include "world/control_word.h"
#include "world/exchange_link.h"
#include "world/outcome.h"
#include "world/world_fixture.h"

namespace {

constexpr int PLAYERS = 3;
constexpr int LEAVING_FRAME = 250;
constexpr int DEFEAT_FRAME = 200;
constexpr int FRAMES = 320;

// Take off, climb, fire; player 0 quits, and player 2 leaves after its side has lost.
unsigned word_of(int player, int frame)
{
    if (player == 2 && frame >= LEAVING_FRAME)
        return CTL_GONE;
    if (frame < 10)
        return CTL_THROTTLE_UP;
    if (frame < 16)
        return CTL_PULL_UP;
    if (player == 0 && frame == 150)
        return CTL_QUIT;
    if (player == 1 && frame > 60 && frame < 110)
        return CTL_FIRE;
    // Level flight: a touch of stick now and then.
    return frame % 40 == 0 ? CTL_PUSH_DOWN : frame % 40 == 20 ? CTL_PULL_UP : 0u;
}

class Copies_agree : public Net_test {
protected:
    void TearDown() override
    {
        set_exchange_link(nullptr);
        Net_test::TearDown();
    }

    // The game as the copy of player `local` plays it, the test relaying
    // the other players' words as the server would.
    std::vector<uint64_t> play(int local, int frames, std::vector<Plane*>* planes_at_end = nullptr)
    {
        const std::vector<Link> links = connect(1);
        serving = false;
        server_conn = links[0].client;
        local_player = local;
        client_count = PLAYERS - 1;
        connect_exchange();
        std::vector<unsigned> own;
        for (int f = 0; f < frames; ++f)
            own.push_back(word_of(local, f));

        World_rules rules;
        rules.mode = MODE_NETWORK;
        World_driver driver(rules, own);
        std::set<int> gone;
        std::vector<uint64_t> hashes;
        for (int f = 0; f < frames; ++f) {
            Bytes relay;
            for (int p = 0; p < PLAYERS; ++p)
                if (p != local && !gone.count(p))
                    put_word(relay, static_cast<uint16_t>(word_of(p, f)));
            send_bytes(links[0].server, relay);
            for (int p = 0; p < PLAYERS; ++p)
                if (word_of(p, f) & CTL_GONE)
                    gone.insert(p);
            hashes.push_back(driver.step());
            EXPECT_EQ(next_message(links[0].server),
                      encode_word(static_cast<int>(word_of(local, f))));
            if (f == DEFEAT_FRAME)
                side_defeated(colour_team1);  // as the last target of team 1 falls
        }
        if (planes_at_end) {
            for (Object* obj : world_objects)
                if (Plane* p = dynamic_cast<Plane*>(obj))
                    planes_at_end->push_back(p);
            outcomes.clear();
            for (Plane* p : *planes_at_end)
                outcomes.push_back(p->outcome);
            remaining_clients = client_count;
        }
        // Planes and links are this copy's alone.
        conn_close(links[0].client);
        conn_close(links[0].server);
        conn_close(listener);
        server_conn = nullptr;
        forget_exchange();
        return hashes;
    }

    std::vector<Outcome> outcomes;
    int remaining_clients = -1;
};

}  // namespace

TEST_F(Copies_agree, EveryCopyComputesTheSameWorldFrameByFrame)
{
    std::vector<Plane*> planes;
    const std::vector<uint64_t> first = play(0, FRAMES);
    const std::vector<uint64_t> second = play(1, FRAMES, &planes);
    const std::vector<uint64_t> third = play(2, LEAVING_FRAME);

    for (int f = 0; f < FRAMES; ++f)
        ASSERT_EQ(first[f], second[f]) << "frame " << f;
    for (int f = 0; f < LEAVING_FRAME; ++f)
        ASSERT_EQ(first[f], third[f]) << "frame " << f;

    // What the script was for: on player 1's copy, player 0 quit and lost,
    // player 1 itself lost with its side, and player 2 has left.
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(outcomes[0], OUTCOME_LOST);
    EXPECT_EQ(outcomes[1], OUTCOME_WON);
    EXPECT_EQ(remaining_clients, 1);
}
