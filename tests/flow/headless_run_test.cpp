#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/headless_run.h"
#include "flow/history.h"
#include "flow/loop_link.h"
#include "flow/options.h"
#include "support/program_state.h"
#include "support/temp_dir.h"
#include "world/clock.h"
#include "world/control_word.h"
#include "world/playerplane.h"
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

TEST_F(Headless, AScriptedGameRecordedPlaysBackFrameForFrame)
{
    const Temp_dir dir;
    recording = dir.path("scripted.his");
    const std::vector<Digest> recorded = play(piloted());
    playback = recording;
    recording.clear();
    Headless_run untouched;  // no keys, and the seed is the recording's
    EXPECT_EQ(play(untouched), recorded);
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
