/*
 * Builds rounds with clean_world and setup_round and checks the world that results: level
 * parameters, object order, sides, network seats and who holds a side's score. The rules go in
 * through clean_world; setup_round then fills world_objects and the globals. Values such as
 * local_player or carried_score are set between the two calls, because setup_round is what reads
 * them. Many checks pick objects by index, so the order in which a round adds them is part of what
 * is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "world/bird.h"
#include "world/computerplane.h"
#include "world/flock.h"
#include "world/frag.h"
#include "world/ox.h"
#include "world/remoteplane.h"
#include "world/target.h"
#include "world/world_hash.h"
#include "world_fixture.h"

namespace {

class Round_setup : public testing::Test {
protected:
    // Only the objects and the player's pointer are cleared here. A new test that depends on
    // client_count or local_player has to set them itself.
    void TearDown() override
    {
        delete_objects(world_objects);
        player_plane = nullptr;
    }
    // The start level is passed on unchecked, so out-of-range values reach the code under test. A
    // test that must set a global between the two steps calls clean_world and setup_round itself.
    void setup(int mode, int start_level = 0)
    {
        World_rules r;
        r.mode = mode;
        r.level = start_level;
        clean_world(r);
        setup_round();
    }
    std::vector<Object*> objects() const { return {world_objects.begin(), world_objects.end()}; }
    // Keeps world order, so an index into the result is stable. The dynamic_cast also matches
    // derived classes: all<Plane>() finds player, remote and computer planes alike.
    template <class T>
    std::vector<T*> all() const
    {
        std::vector<T*> out;
        for (Object* o : world_objects)
            if (T* t = dynamic_cast<T*>(o))
                out.push_back(t);
        return out;
    }
};

TEST_F(Round_setup, LevelParameters)
{
    struct Case {
        int level, used, min, max, range2;
    };
    // Speeds run from level + 4 to level + 8. The range is squared: 40 + 10 * level, held at 100
    // from level 6 on, so level 1 gives 50 * 50 = 2500 and level 9 still 100 * 100 = 10000.
    const std::vector<Case> cases = {
        {0, 0, 4, 8, 1600},
        {1, 1, 5, 9, 2500},
        {6, 6, 10, 14, 10000},
        {9, 9, 13, 17, 10000},
        // Beyond what the formulas serve, the start level is brought back in.
        {-1, 0, 4, 8, 1600},
        {-2000000000, 0, 4, 8, 1600},
        {2000000000, 1000, 1004, 1008, 10000},
    };
    for (const Case& c : cases) {
        setup(MODE_SINGLE, c.level);
        EXPECT_EQ(level, c.used) << c.level;
        EXPECT_EQ(min_speed, c.min) << c.level;
        EXPECT_EQ(max_speed, c.max) << c.level;
        EXPECT_EQ(fire_range2, c.range2) << c.level;
    }
}

TEST_F(Round_setup, WorldOrderPerMode)
{
    struct Case {
        int mode;
        std::vector<int> plane_homes;
        bool animals;
    };
    const std::vector<Case> cases = {
        {MODE_SINGLE, {1270}, true},
        {MODE_NOVICE, {1270}, false},
        {MODE_COMPUTER, {1270, 1720, 588, 2456}, true},
    };
    for (const Case& c : cases) {
        setup(c.mode);
        const auto objs = objects();
        const std::size_t planes = c.plane_homes.size();
        // Planes come first, then 20 targets, then 10 animals unless the mode has none: 31 objects
        // in single mode, 21 in novice, 34 against the computer. The asserts stop the test before
        // a short list is indexed.
        ASSERT_EQ(objs.size(), planes + 20 + (c.animals ? 10 : 0)) << c.mode;
        ASSERT_NE(dynamic_cast<Playerplane*>(objs[0]), nullptr);
        EXPECT_EQ(objs[0], player_plane.get());
        for (std::size_t i = 0; i < planes; ++i) {
            const Plane* p = dynamic_cast<const Plane*>(objs[i]);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->home_x, c.plane_homes[i]);
            EXPECT_EQ(p->colour, i == 0 ? colour_team1 : colour_team2);
            if (i > 0) {
                EXPECT_NE(dynamic_cast<const Computerplane*>(p), nullptr);
            }
        }
        int last_x = -1;
        for (std::size_t i = planes; i < planes + 20; ++i) {
            const Target* t = dynamic_cast<const Target*>(objs[i]);
            ASSERT_NE(t, nullptr);
            EXPECT_GT(t->x.whole, last_x);  // west to east
            last_x = t->x.whole;
        }
        // The animals are four pairs of a flock followed by a bird, then two oxen. With one plane
        // they start at index 21, and the oxen are at 29 and 30.
        if (c.animals) {
            const std::size_t a = planes + 20;
            for (int f = 0; f < 4; ++f) {
                EXPECT_NE(dynamic_cast<Flock*>(objs[a + 2 * f]), nullptr);
                EXPECT_NE(dynamic_cast<Bird*>(objs[a + 2 * f + 1]), nullptr);
            }
            EXPECT_NE(dynamic_cast<Ox*>(objs[a + 8]), nullptr);
            EXPECT_NE(dynamic_cast<Ox*>(objs[a + 9]), nullptr);
        }
        // The second side has no score holder in these modes, not even when computer planes fly
        // for it.
        EXPECT_EQ(score_holder[0].get(), player_plane.get());
        EXPECT_EQ(score_holder[1].get(), nullptr);
        EXPECT_EQ(game_state, GAME_PLAYING);
    }
}

TEST_F(Round_setup, ThePlayersPlanePerMode)
{
    for (int mode : {MODE_SINGLE, MODE_NOVICE, MODE_COMPUTER}) {
        setup(mode);
        const Playerplane* p = player_plane;
        EXPECT_EQ(p->lives, 5);
        EXPECT_EQ(p->lives_at_start, 5);
        EXPECT_FALSE(p->unlimited_lives);
        EXPECT_FALSE(p->unlimited_fuel);
        // Novice differs from the other two modes only here, in ammunition and bombs; fuel and
        // lives stay limited in all three.
        EXPECT_EQ(p->unlimited_ammo, mode == MODE_NOVICE);
        EXPECT_EQ(p->unlimited_bombs, mode == MODE_NOVICE);
        EXPECT_EQ(p->y, Fixed(77));
    }
    setup(MODE_COMPUTER);
    for (const Computerplane* c : all<Computerplane>()) {
        EXPECT_TRUE(c->unlimited_fuel && c->unlimited_ammo && c->unlimited_bombs);
        EXPECT_FALSE(c->attack_anywhere);
        EXPECT_EQ(c->lives, Computerplane::LIVES);
    }
}

TEST_F(Round_setup, TargetsOfEachSide)
{
    struct Case {
        int mode, team1, team2;
    };
    // The 20 targets are split by mode: 3 against 17 for a lone player, evenly in a network game.
    for (const Case& c : std::vector<Case>{{MODE_SINGLE, 3, 17}, {MODE_NETWORK, 10, 10}}) {
        setup(c.mode);
        int t1 = 0, t2 = 0;
        for (const Target* t : all<Target>()) {
            t1 += t->colour == colour_team1;
            t2 += t->colour == colour_team2;
            // A target's y is its top edge, 16 above the ground it has levelled. Reading one
            // column is enough because the whole patch is flat.
            EXPECT_EQ(t->y.whole, ground[t->x.whole] + 16);
        }
        EXPECT_EQ(t1, c.team1);
        EXPECT_EQ(t2, c.team2);
    }
}

TEST_F(Round_setup, TargetsLevelTheirGround)
{
    setup(MODE_SINGLE);
    const Target* at191 = all<Target>()[0];
    EXPECT_EQ(at191->y, Fixed(198));  // (175 + 190) >> 1, top at 198
    // The patch is as wide as the target, 16 columns from 191 to 206. The columns on either side
    // must keep their initial height, which catches a patch that is one too wide.
    for (int c = 191; c <= 206; ++c)
        EXPECT_EQ(ground[c], 182);
    EXPECT_EQ(ground[190], initial_ground[190]);
    EXPECT_EQ(ground[207], initial_ground[207]);

    // A high patch is capped so the target stays under the ceiling.
    reset_ground();
    // This target is a local, so it never enters world_objects and still levels the ground from
    // its constructor. The cap shows in the numbers: ground 183 plus 16 puts the top at 199.
    Target high(100, colour_team1, 0);
    EXPECT_EQ(high.y, Fixed(199));
    EXPECT_EQ(ground[100], 183);
}

TEST_F(Round_setup, OxenStandOnTheGround)
{
    setup(MODE_SINGLE);
    for (const Ox* ox : all<Ox>())
        EXPECT_EQ(ox->y.whole, ground[ox->x.whole] + 16);
}

TEST_F(Round_setup, CarriedScoreGoesToTheNewHolder)
{
    World_rules r;
    clean_world(r);
    carried_score = 150;
    setup_round();
    EXPECT_EQ(player_plane->score, 150);
    EXPECT_EQ(carried_score, 0);
    // The carried score is handed out once. A second round without a new carry starts the player
    // at 0 again.
    setup_round();
    EXPECT_EQ(player_plane->score, 0);
}

TEST_F(Round_setup, ANewRoundSilencesOldFragments)
{
    setup(MODE_SINGLE);
    Target* t = all<Target>()[3];
    seed = 1;
    t->explode(2, 1, false, true);
    // The fragments wait in the target's children until they are moved into the world, which the
    // update pass does in a game. Without this step the new round would not find them in
    // world_objects.
    world_objects.splice(world_objects.end(), t->children);
    EXPECT_GT(sounding_frags, 0);
    // Called without clean_world, so it must be setup_round itself that deletes the old fragments
    // and brings the count of sounding ones back to zero.
    setup_round();
    EXPECT_EQ(sounding_frags, 0);
    EXPECT_TRUE(all<Frag>().empty());
}

TEST_F(Round_setup, NetworkSeats)
{
    struct Expect {
        int player;
        bool local;
        bool computer;
        int home_x, colour_side;
    };
    // client_count leaves out one player: with 1 there are two human seats, 0 and 1, and the three
    // computer planes take seats 2 to 4.
    client_count = 1;
    local_player = 0;
    computer_planes = 3;
    World_rules r;
    r.mode = MODE_NETWORK;
    clean_world(r);
    // Set again after clean_world so that setup_round sees 3 whatever clean_world does to it.
    computer_planes = 3;
    setup_round();
    // Sides alternate by seat, even seats for the first and odd ones for the second. Home
    // positions go by seat too, so seat 0 starts at 588 and not at the 1270 of a single game.
    const std::vector<Expect> expect = {
        {0, true, false, 588, 1},  {1, false, false, 2456, 2}, {2, false, true, 1270, 1},
        {3, false, true, 1720, 2}, {4, false, true, 1305, 1},
    };
    const auto planes = all<Plane>();
    ASSERT_EQ(planes.size(), expect.size());
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const Plane* p = planes[i];
        EXPECT_EQ(dynamic_cast<const Playerplane*>(p) != nullptr, expect[i].local) << i;
        EXPECT_EQ(dynamic_cast<const Computerplane*>(p) != nullptr, expect[i].computer) << i;
        EXPECT_EQ(p->home_x, expect[i].home_x) << i;
        EXPECT_EQ(p->colour, expect[i].colour_side == 1 ? colour_team1 : colour_team2) << i;
    }
    EXPECT_EQ(score_holder[0].get(), planes[0]);
    EXPECT_EQ(score_holder[1].get(), planes[1]);
    EXPECT_TRUE(dynamic_cast<const Playerplane*>(planes[0])->unlimited_lives);

    // Seven clients fill every seat; player 3 is the local one.
    client_count = 7;
    local_player = 3;
    setup_round();
    const auto full = all<Plane>();
    // Seven plus one makes eight planes, all of them human: no computer plane is added.
    ASSERT_EQ(full.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(dynamic_cast<const Playerplane*>(full[i]) != nullptr, i == 3) << i;
        const Remoteplane* remote = dynamic_cast<const Remoteplane*>(full[i]);
        EXPECT_EQ(remote != nullptr, i != 3) << i;
        if (remote) {
            EXPECT_EQ(remote->player_number, i);
            EXPECT_TRUE(remote->unlimited_lives);
            EXPECT_EQ(remote->lives, 1);
        }
    }
}

TEST_F(Round_setup, CopiesOfANetworkGameHashAlike)
{
    client_count = 2;
    std::vector<uint64_t> hashes;
    // With client_count 2 there are three players, and each takes a turn as the local one. The
    // class of a seat's plane changes with it, Playerplane or Remoteplane, and the hash must not.
    for (int me = 0; me <= 2; ++me) {
        World_rules r;
        r.mode = MODE_NETWORK;
        clean_world(r);
        local_player = me;
        setup_round();
        hashes.push_back(world_hash());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], hashes[2]);
}

TEST_F(Round_setup, ScoreHolderLetsGoOfADeletedPlane)
{
    client_count = 1;
    World_rules r;
    r.mode = MODE_NETWORK;
    clean_world(r);
    setup_round();
    Plane* remote = score_holder[1];
    ASSERT_NE(remote, nullptr);
    // Taken out of the list before it is deleted, so that TearDown does not meet the freed plane
    // there.
    world_objects.remove(remote);
    delete remote;
    // score_holder does not own its plane: deleting the plane empties the entry by itself.
    EXPECT_EQ(score_holder[1].get(), nullptr);
    // Points for the departed side go nowhere rather than into freed memory.
    Target* t = all<Target>()[0];  // team 1's
    // The opponents of a team 1 target are team 2, whose entry is now null. The check below shows
    // that the points do not fall to the other side instead.
    t->award_opponents(100);
    EXPECT_EQ(score_holder[0]->score, 0);
}

}  // namespace
