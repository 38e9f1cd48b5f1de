#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "world/bullet.h"
#include "world/computerplane.h"
#include "world/control_word.h"
#include "world/frag.h"
#include "world/target.h"
#include "world_fixture.h"

namespace {

// A busy pilot: words from a fixed generator, never from rand().
std::vector<unsigned> busy_script(int frames, uint32_t state)
{
    const unsigned bits[] = {CTL_THROTTLE_UP, CTL_THROTTLE_DOWN, CTL_PULL_UP, CTL_PUSH_DOWN,
                             CTL_FLIP,        CTL_FIRE,          CTL_BOMB,    CTL_HOME};
    std::vector<unsigned> words;
    unsigned word = CTL_THROTTLE_UP;
    for (int i = 0; i < frames; ++i) {
        state = state * 1103515245u + 12345u;
        if ((state >> 16) % 4 == 0)
            word = bits[(state >> 20) % 8] | (state >> 28 & 1 ? CTL_FIRE : 0u);
        words.push_back(i < 8 ? CTL_THROTTLE_UP : word);
    }
    return words;
}

// The fragments that carry the noise are exactly the ones counted.
void expect_noise_count_holds()
{
    int counted = 0;
    for (Object* obj : world_objects)
        if (const Frag* f = dynamic_cast<const Frag*>(obj))
            counted += f->sliding;
    EXPECT_EQ(sounding_frags, counted);
}

std::vector<uint64_t> play(World_rules rules, const std::vector<unsigned>& script, int frames)
{
    World_driver driver(rules, script);
    std::vector<uint64_t> hashes;
    // Round after round, as the main loop plays them.
    while (static_cast<int>(hashes.size()) < frames && game_state != GAME_LEAVE) {
        const auto some = driver.play_rounds(100);
        hashes.insert(hashes.end(), some.begin(), some.end());
        expect_noise_count_holds();
    }
    return hashes;
}

struct Run_case {
    int mode, edition, level;
    bool busy;  // a busy pilot, or one who never touches a control
};

// The same script twice plays the same world frame by frame, long games at
// a higher level too (where more is in the air), with the noise count held
// after every round.
TEST(World_run, SameScriptSameWorldFrameByFrame)
{
    std::vector<Run_case> cases;
    for (int mode : {MODE_SINGLE, MODE_COMPUTER, MODE_NOVICE}) {
        for (int ed : {2, 7})
            cases.push_back({mode, ed, 2, true});
        cases.push_back({mode, 2, 4, true});
        cases.push_back({mode, 2, 4, false});
    }
    for (const Run_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " edition " << c.edition
                                        << " level " << c.level << (c.busy ? " busy" : " idle"));
        World_rules r;
        r.mode = c.mode;
        r.edition = c.edition;
        r.level = c.level;
        const auto script = c.busy ? busy_script(3000, 99u + c.mode) : std::vector<unsigned>{};
        const auto first = play(r, script, 3000);
        const auto second = play(r, script, 3000);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_EQ(first.size(), 3000u);
        for (std::size_t i = 0; i < first.size(); ++i)
            ASSERT_EQ(first[i], second[i]) << "frame " << i;
        // The world really moves.
        EXPECT_GT(std::set<uint64_t>(first.begin(), first.end()).size(), first.size() / 2);
    }
}

TEST(World_run, SoundSideStateLeavesTheHashAlone)
{
    // The same game twice; the second time the timer ticks at its own pace
    // and another screen hears other shots and explosions.
    World_rules r;
    r.mode = MODE_COMPUTER;
    r.level = 3;
    const auto script = busy_script(1500, 31u);
    // In the air over the other side's targets, so they fire.
    auto over_targets = [] { put_in_air(player_plane, 1500, 120, min_speed, 0); };
    std::vector<uint64_t> quiet, heard;
    {
        World_driver driver(r, script);
        over_targets();
        for (int i = 0; i < 1500 && game_state != GAME_LEAVE; ++i) {
            quiet.push_back(driver.step());
            driver.next_round();
        }
    }
    int slides = 0, shots = 0, frags = 0;
    {
        World_driver driver(r, script);
        auto other_sound_side = [&] {
            sound_ticks += driver.frames % 3;
            for (Object* obj : world_objects) {
                slides += obj->sliding;
                if (Target* t = dynamic_cast<Target*>(obj)) {
                    t->shot_unplayed = !t->shot_unplayed;
                    shots += t->firing;
                } else if (Frag* f = dynamic_cast<Frag*>(obj)) {
                    f->sounding = !f->sounding;
                    if (f->sounding)
                        f->register_noise();
                    else
                        f->unregister_noise();
                    ++frags;
                }
            }
        };
        over_targets();
        for (std::size_t i = 0; i < quiet.size(); ++i) {
            heard.push_back(driver.step(other_sound_side));
            driver.next_round();
        }
    }
    // The game had all of them to hear.
    EXPECT_GT(quiet.size(), 1000u);
    EXPECT_GT(slides, 0);
    EXPECT_GT(shots, 0);
    EXPECT_GT(frags, 0);
    ASSERT_EQ(heard.size(), quiet.size());
    for (std::size_t i = 0; i < quiet.size(); ++i)
        ASSERT_EQ(heard[i], quiet[i]) << "frame " << i;
}

// Where the computer planes of an idle game against the computer fly into
// the ground on their own: in flight one frame, a wreck on the ground the
// next, with no fall in between.  A plane diving at the parked player aims
// at a point 4 units above it, deep in the band the steering keeps clear of,
// so crashes within the steering's near limit of the player are the
// player's doing and not counted.
std::vector<int> unprovoked_ground_crashes(World_rules rules, int frames)
{
    World_driver driver(rules);
    std::vector<int> columns;
    std::map<const Plane*, Plane_state> before;
    while (driver.frames < frames && game_state != GAME_LEAVE) {
        const int round = driver.rounds;
        driver.play_rounds(1);
        if (driver.rounds != round) {
            before.clear();
            continue;
        }
        for (Object* obj : world_objects) {
            const Computerplane* p = dynamic_cast<const Computerplane*>(obj);
            if (!p)
                continue;
            const auto was = before.find(p);
            const bool crashed = was != before.end() && was->second != PLANE_CRASHED &&
                                 was->second != PLANE_FALLING && p->state == PLANE_CRASHED;
            const bool on_ground = p->y.whole < ground_at(p->x.whole + 8) + 24;
            const bool near_player = std::abs(p->x.whole - driver.player()->x.whole) <= 200;
            if (crashed && on_ground && !near_player)
                columns.push_back(p->x.whole);
            before[p] = p->state;
        }
    }
    return columns;
}

TEST(World_run, IdleAgainstTheComputerNoPlaneFliesIntoTheGround)
{
    // A long idle game at slow and fast levels; the planes cruise in loops
    // between their home and the player's, over the hills in between.
    for (int lvl : {0, 3, 6}) {
        World_rules r;
        r.mode = MODE_COMPUTER;
        r.level = lvl;
        const std::vector<int> crashes = unprovoked_ground_crashes(r, 20000);
        std::string where;
        for (int c : crashes)
            where += " " + std::to_string(c);
        EXPECT_TRUE(crashes.empty()) << "level " << lvl << ": crashes at" << where;
    }
}

TEST(World_run, TheSeedChangesTheWorld)
{
    World_rules a, b;
    a.edition = b.edition = 7;  // every fragment draws from the seed
    a.seed = 1;
    b.seed = 2;
    World_driver da(a);
    Target* ta = dynamic_cast<Target*>(*std::next(world_objects.begin(), 5));
    ta->explode(3, 1, false, false);
    world_objects.splice(world_objects.end(), ta->children);
    const uint64_t ha = world_hash();
    delete_objects(world_objects);
    clean_world(b);
    setup_round();
    Target* tb = dynamic_cast<Target*>(*std::next(world_objects.begin(), 5));
    tb->explode(3, 1, false, false);
    world_objects.splice(world_objects.end(), tb->children);
    EXPECT_NE(world_hash(), ha);
}

TEST(World_run, ABulletHitsExplodesAndScoresInOneFrame)
{
    World_driver driver;
    Playerplane* player = driver.player();
    Target* target = nullptr;
    for (Object* obj : world_objects)
        if (Target* t = dynamic_cast<Target*>(obj); t && t->x.whole == 1550)
            target = t;
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->colour, colour_team2);
    // A bullet of the player's side one frame short of the target.
    Bullet* bullet = new Bullet(player, Fixed(3), Fixed(0));
    bullet->x = Fixed(1550 - 3 + 4);
    bullet->y = Fixed(target->y.whole - 4);
    add_object(world_objects, bullet);
    const std::size_t before = world_objects.size();
    driver.step([&] {
        // Shapes as the drawing would leave them.
        target->mask = full_mask();
    });
    EXPECT_TRUE(target->destroyed);
    EXPECT_EQ(player->score, 100);
    EXPECT_EQ(world_objects.size(), before + 8);  // eight fragments, in the world already
    EXPECT_EQ(bullet->timer, 1);
    driver.step();
    for (Object* obj : world_objects)
        EXPECT_NE(obj, static_cast<Object*>(bullet));
}

TEST(World_run, ParkedPlanesNeverCrashAtHome)
{
    // Every home of the game, each facing its own way, parked for a while.
    World_driver driver;
    std::vector<Plane*> planes = {driver.player()};
    for (int i = 0; i < 8; ++i) {
        if (start_x[i] == 1270)
            continue;
        Plane* p = new Plane(start_x[i], i % 2 ? colour_team2 : colour_team1,
                             start_faces_left[i] != 0, false, false, false);
        add_object(world_objects, p);
        planes.push_back(p);
    }
    for (int n = 0; n < 200; ++n) {
        driver.step();
        for (Plane* p : planes) {
            ASSERT_TRUE(p->on_ground) << "home " << p->home_x << " frame " << n;
            ASSERT_EQ(p->state, PLANE_FLYING) << "home " << p->home_x << " frame " << n;
        }
    }
    EXPECT_EQ(driver.player()->score, 0);
}

TEST(World_run, APlaneNeverShootsItself)
{
    // Every heading, both ways up, slow and fast, firing on every frame.
    for (int lvl : {0, 6}) {
        for (int heading = 0; heading < 16; ++heading) {
            for (bool flipped : {false, true}) {
                for (int extra : {0, 4}) {
                    World_rules r;
                    r.level = lvl;
                    World_driver driver(r);
                    Playerplane* p = driver.player();
                    // Nothing else in the sky or on the ground to shoot at it.
                    world_objects.remove_if([p](Object* o) {
                        if (o == p)
                            return false;
                        delete o;
                        return true;
                    });
                    driver.set_script(std::vector<unsigned>(10, CTL_FIRE));
                    p->on_ground = false;
                    p->x = Fixed(1500);
                    p->y = Fixed(150);
                    p->heading = heading;
                    p->flipped = flipped;
                    p->throttle = 4;
                    p->speed = min_speed + extra;
                    p->set_velocity(p->speed, heading);
                    for (int n = 0; n < 6; ++n) {
                        driver.step();
                        ASSERT_NE(p->state, PLANE_FALLING)
                            << "level " << lvl << " heading " << heading
                            << (flipped ? " inverted" : "") << " speed " << p->speed << " frame "
                            << n;
                        p->y = Fixed(150);  // keep clear of ground and ceiling
                    }
                    EXPECT_LT(p->ammo, FULL_AMMO);
                }
            }
        }
    }
}

}  // namespace
