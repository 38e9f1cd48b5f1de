/*
 * Plays a scripted game while a history file records it, then plays that file back and demands the
 * same 64-bit value from every driver.step(). The script travels from pilot_words through
 * recorded_words and scripted_keys into history_filter, so the list and next_word must be set
 * before the first live step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "flow/history.h"
#include "support/temp_dir.h"
#include "world/control_word.h"
#include "world_fixture.h"

namespace {

std::vector<unsigned> recorded_words;
std::size_t next_word = 0;

// The keyboard of the recorded game: the script, through the history filter.
int scripted_keys()
{
    // Once the script is used up the reader supplies 0, so extra calls never index past the
    // vector.
    const unsigned word = next_word < recorded_words.size() ? recorded_words[next_word] : 0;
    ++next_word;
    return history_filter(static_cast<int>(word));
}

std::vector<unsigned> pilot_words(int frames)
{
    const unsigned moves[] = {CTL_THROTTLE_UP, CTL_PULL_UP, CTL_PUSH_DOWN, CTL_FLIP,
                              CTL_FIRE,        CTL_BOMB,    CTL_HOME,      0};
    std::vector<unsigned> words;
    uint32_t state = 2024;
    unsigned word = CTL_THROTTLE_UP;
    for (int i = 0; i < frames; ++i) {
        // A fixed starting state and wrapping 32-bit arithmetic give the same script on each run.
        state = state * 1664525u + 1013904223u;
        // The top byte is a multiple of 5 for 52 of its 256 values, so a word is usually held for
        // several frames.
        if ((state >> 24) % 5 == 0)
            word = moves[(state >> 16) % 8];
        words.push_back(word);
    }
    return words;
}

TEST(Replay, ARecordedGamePlaysBackFrameByFrame)
{
    Temp_dir dir;
    const std::string file = dir.path("game.his");
    World_rules rules;
    rules.mode = MODE_COMPUTER;
    rules.level = 3;
    rules.seed = 0x1357;
    const int frames = 1500;

    std::vector<uint64_t> live;
    {
        World_driver driver(rules);
        record_file = file;
        last_control = 0;
        open_history();
        recorded_words = pilot_words(frames);
        next_word = 0;
        control_reader = scripted_keys;
        // The game may end before 1500 frames, so live.size() rather than frames sets how long the
        // playback runs.
        for (int i = 0; i < frames && game_state == GAME_PLAYING; ++i)
            live.push_back(driver.step());
        close_history();
    }

    std::vector<uint64_t> replayed;
    {
        rules.seed = 0;  // the file brings the seed back
        World_driver driver(rules);
        playback_file = file;
        last_control = 0;
        open_history();
        EXPECT_EQ(seed, 0x1357);
        setup_round();  // the run sets up after reading the file
        connect_world();
        for (std::size_t i = 0; i < live.size(); ++i)
            replayed.push_back(driver.step());
        close_history();
    }
    ASSERT_EQ(replayed.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i)
        ASSERT_EQ(replayed[i], live[i]) << "frame " << i;
}

}  // namespace
