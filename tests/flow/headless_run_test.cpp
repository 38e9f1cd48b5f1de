#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "flow/headless_run.h"
#include "flow/history.h"
#include "flow/loop_link.h"
#include "flow/options.h"
#include "support/program_state.h"
#include "support/temp_dir.h"
#include "world/clock.h"
#include "world/control_word.h"
#include "world/plane.h"
#include "world/playerplane.h"
#include "world/round_state.h"
#include "world/world_hash.h"
#include "world/world_link.h"

namespace {

// Takes off, climbs, fires now and then, and quits at frame 40.
int pilot()
{
    const int f = frame_counter;
    if (f >= 40)
        return CTL_QUIT;
    if (f < 10)
        return CTL_THROTTLE_UP;
    if (f < 16)
        return CTL_PULL_UP;
    return f % 7 == 0 ? static_cast<int>(CTL_FIRE) : 0;
}

struct Digest {
    int frame;
    std::string hash;
    bool operator==(const Digest&) const = default;
};

std::vector<Digest> digests_of(const std::string& text)
{
    std::vector<Digest> lines;
    std::istringstream in(text);
    Digest d;
    while (in >> d.frame >> d.hash)
        lines.push_back(d);
    return lines;
}

class Headless : public testing::Test {
protected:
    void SetUp() override { game_mode = MODE_SINGLE; }
    // The last run's world goes with it, not with the process.
    void TearDown() override { reset_program_state(); }

    // A run from the start of the program, as a copy of the game makes it.
    std::vector<Digest> play(Headless_run run, Headless_result* result = nullptr)
    {
        reset_program_state();
        game_mode = MODE_SINGLE;
        latency = controls_every;
        record_file = recording;
        playback_file = playback;
        std::ostringstream out;
        run.digests = &out;
        if (run.max_frames == 0)
            run.max_frames = 2000;  // a game that never ends fails instead of hanging
        const Headless_result r = run_headless(run);
        if (result)
            *result = r;
        return digests_of(out.str());
    }
    Headless_run piloted(int16_t seed_value = 0x1234)
    {
        Headless_run run;
        run.controls = pilot;
        run.seed = seed_value;
        return run;
    }
    std::string recording, playback;
    int controls_every = 1;  // the latency option
};

TEST_F(Headless, EachFrameLeavesItsDigestUntilThePlayerLeaves)
{
    int rounds_ready = 0, frames_at_ready = -1;
    Headless_run run = piloted();
    run.round_ready = [&] {
        ++rounds_ready;
        frames_at_ready = frame_counter;
    };
    Headless_result result;
    const std::vector<Digest> digests = play(run, &result);

    EXPECT_TRUE(result.ended);
    EXPECT_EQ(game_state, GAME_LEAVE);
    EXPECT_EQ(rounds_ready, 1);
    EXPECT_EQ(frames_at_ready, 0);
    ASSERT_EQ(static_cast<int>(digests.size()), result.frames);
    ASSERT_GT(result.frames, 40);
    for (std::size_t i = 0; i < digests.size(); ++i)
        EXPECT_EQ(digests[i].frame, static_cast<int>(i) + 1);
    std::ostringstream now;
    now << std::hex << world_hash();
    EXPECT_EQ(digests.back().hash, now.str());
}

TEST_F(Headless, PacingAndTheFrameLimitChangeNoFrame)
{
    const std::vector<Digest> reference = play(piloted());
    struct Case {
        const char* name;
        bool paced;
        int max_frames;
        bool ended;
    };
    // Paced frames come at the game's own rate, about ten a second.
    for (const Case& c : {Case{"again", false, 0, true}, Case{"paced", true, 10, false},
                          Case{"cut off", false, 12, false}}) {
        SCOPED_TRACE(c.name);
        Headless_run run = piloted();
        run.paced = c.paced;
        run.max_frames = c.max_frames;
        Headless_result result;
        const std::vector<Digest> digests = play(run, &result);
        EXPECT_EQ(result.ended, c.ended);
        const std::size_t n = c.max_frames ? c.max_frames : reference.size();
        ASSERT_EQ(digests.size(), n);
        EXPECT_TRUE(std::equal(digests.begin(), digests.end(), reference.begin()));
    }
    EXPECT_NE(play(piloted(0x4321)), reference) << "the seed changes nothing";
}

// What the pilots below have seen of their game so far; cleared for each run.
struct Flight_log {
    bool crashed = false;
    bool round_lost = false;  // a round has ended, and a new one begun
};
Flight_log flight;

// Takes off, then noses down into the ground, over and over.
int crashing_pilot()
{
    const Playerplane* p = player_plane;
    flight.crashed = flight.crashed || (p && p->state == PLANE_CRASHED);
    if (!p || p->state == PLANE_CRASHED || p->state == PLANE_FALLING)
        return 0;
    return static_cast<int>(p->on_ground ? CTL_THROTTLE_UP : CTL_PUSH_DOWN);
}

// Crashes, then holds the quit key while the wreck waits: the quit is taken
// once the plane is back at home.
int quitting_pilot()
{
    const int word = crashing_pilot();
    return flight.crashed ? static_cast<int>(CTL_QUIT) : word;
}

// Loses every life, and from the new round's first call on holds the
// throttle and fire.
int boundary_pilot()
{
    return flight.round_lost ? static_cast<int>(CTL_THROTTLE_UP | CTL_FIRE) : crashing_pilot();
}

int holding(int from_frame, int word)
{
    return frame_counter >= from_frame ? word : pilot() & ~static_cast<int>(CTL_QUIT);
}

struct Recorded_game {
    const char* name;
    std::function<int()> pilot;
    int latency = 1;
    bool ends = false;      // by itself, before the frame limit
    bool held = true;       // the last record holds a control
    bool boundary = false;  // two records share a frame number
};

TEST_F(Headless, ARecordingPlaysBackToTheRecordedGamesEnd)
{
    const Temp_dir dir;
    const std::vector<Recorded_game> games = {
        {"quit held over a wreck", quitting_pilot, 1, true},
        {"fire held", [] { return holding(30, CTL_FIRE); }},
        {"fire held, controls every second frame", [] { return holding(30, CTL_FIRE); }, 2},
        {"turn held", [] { return holding(12, CTL_PULL_UP); }},
        {"ends with no control", [] { return holding(30, 0); }, 1, false, false},
        {"change at a lost round's boundary", boundary_pilot, 1, false, true, true},
    };
    for (const Recorded_game& game : games) {
        SCOPED_TRACE(game.name);
        // The word each frame used, as the history handed it out.
        std::vector<std::pair<int, int>> words;
        auto run = [&](std::function<int()> controls) {
            words.clear();
            flight = {};
            Headless_run r;
            r.controls = std::move(controls);
            r.max_frames = 1500;
            r.frame_done = [&] {
                words.emplace_back(frame_counter, last_control);
                flight.round_lost = flight.round_lost || game_state == GAME_NEXT_ROUND;
            };
            Headless_result result;
            controls_every = game.latency;
            const std::vector<Digest> digests = play(r, &result);
            EXPECT_EQ(result.ended, game.ends);
            return digests;
        };
        recording = dir.path("game.his");
        playback.clear();
        const std::vector<Digest> recorded = run(game.pilot);
        const auto recorded_words = words;
        const std::vector<uint8_t> file = read_bytes(recording);

        playback = recording;
        recording.clear();
        const std::vector<Digest> replayed = run({});  // no keys, and the seed is the recording's
        EXPECT_EQ(replayed.size(), recorded.size());
        const auto differ =
            std::mismatch(recorded.begin(), recorded.end(), replayed.begin(), replayed.end());
        EXPECT_TRUE(differ.first == recorded.end())
            << "from frame " << differ.first - recorded.begin();
        // At a round's end the word makes no difference to the wreck: the words tell.
        EXPECT_TRUE(words == recorded_words);

        // What each case is about is in the file.
        if (file.size() < 8) {
            ADD_FAILURE() << "no record";
            continue;
        }
        const int last_word = file[file.size() - 2] | file[file.size() - 1] << 8;
        EXPECT_EQ(last_word != 0, game.held);
        bool shared_stamp = false;
        for (std::size_t at = 8; at + 4 <= file.size(); at += 4)
            shared_stamp =
                shared_stamp || (file[at] == file[at - 4] && file[at + 1] == file[at - 3]);
        EXPECT_EQ(shared_stamp, game.boundary);
    }
}

TEST_F(Headless, TheGamesLinksAreBackAfterARunEvenWhenItFails)
{
    Loop_link& window = loop_link();
    World_link& world = world_link();
    int (*reader)() = control_reader;
    Headless_run run = piloted();
    run.frame_done = [] {
        if (frame_counter == 5)
            throw std::runtime_error("the script broke");
    };
    EXPECT_THROW(play(run), std::runtime_error);
    EXPECT_EQ(&loop_link(), &window);
    EXPECT_EQ(&world_link(), &world);
    EXPECT_EQ(control_reader, reader);
}

}  // namespace
