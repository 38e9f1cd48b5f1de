/*
 * Tests recording and playback of control words by driving the history code frame by frame. The
 * options name the files, open_history prepares them, history_filter turns each live word into the
 * word used, and close_history ends the run; start_recording marks the first frame where a test
 * needs it. Streams, seed, frame counter and last word are globals, so the fixture resets them
 * around each test, and tests with several cases reset in between. Recorded files are compared
 * byte for byte with the output of history_bytes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/cv_excep.h"
#include "flow/history.h"
#include "flow/main_loop.h"
#include "support/option_state.h"
#include "support/temp_dir.h"
#include "world/ground.h"

namespace {

struct Record {
    int frame;
    int word;
};

// Lays out a history file: seed, marker, then a stamp and a word per record, each as two bytes,
// low byte first. Higher bits are dropped, so a seed of -2 becomes FE FF and a stamp of 40000
// becomes 40 9C.
std::vector<uint8_t> history_bytes(int seed_value, int marker, const std::vector<Record>& records)
{
    std::vector<uint8_t> bytes;
    auto le16 = [&](int v) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    le16(seed_value);
    le16(marker);
    for (const Record& r : records) {
        le16(r.frame);
        le16(r.word);
    }
    return bytes;
}

class History : public testing::Test {
protected:
    // Must stay above the two paths: members are initialised in order of declaration, and both
    // paths are built from it.
    Temp_dir dir;
    std::string played = dir.path("played.his");
    std::string recorded = dir.path("recorded.his");

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Assigning fresh streams closes any open file, so a test can then rewrite or rename it. The
    // globals outlive the fixture; without this, a seed, word or frame number would carry over
    // into the next case.
    static void reset()
    {
        initial_options().restore();
        history_in = std::ifstream();
        history_out = std::ofstream();
        last_control = 0;
        frame_counter = 0;
        seed = 0;
    }

    // Runs history_filter once per frame with the given live words and
    // returns the words the game would use.
    static std::vector<int> play_frames(int first_frame, const std::vector<int>& live_words)
    {
        std::vector<int> used;
        frame_counter = first_frame;
        for (int word : live_words) {
            used.push_back(history_filter(word));
            // Raised only after the call, so each word is filtered under its own frame number:
            // play_frames(5, {0x20, 0}) uses frames 5 and 6 and leaves the counter at 7.
            ++frame_counter;
        }
        return used;
    }
};

TEST_F(History, RecordingWritesHeaderAndChangesOnly)
{
    // Frame 0 repeats the initial 0 and frames 2 and 3 repeat 0x20, so they get no record. Frame 5
    // holds only a live bit and counts as 0 again, while frame 6 is stored as 1 once 0x4000 is
    // masked off.
    seed = -2;
    record_file = recorded;
    open_history();
    //                 frame: 0  1     2     3     4  5       6
    play_frames(0, {0, 0x20, 0x20, 0x20, 0, 0x0400, 0x4001});
    close_history();
    // The live bits (sound 0x0400, P 0x4000) are never written.
    EXPECT_EQ(read_bytes(recorded), history_bytes(-2, 0xFFFF, {{1, 0x20}, {4, 0}, {6, 1}}));
}

TEST_F(History, UnusedControlsGiveHeaderAlone)
{
    seed = 0x1234;
    record_file = recorded;
    open_history();
    play_frames(0, std::vector<int>(50, 0));
    close_history();
    EXPECT_EQ(read_bytes(recorded), history_bytes(0x1234, 0xFFFF, {}));
}

TEST_F(History, PlaybackReplacesWordsAndTakesSeed)
{
    write_bytes(played, history_bytes(-77, 0xFFFF, {{2, 0x05}, {4, 0x100}, {5, 0}}));
    playback_file = played;
    open_history();
    EXPECT_EQ(seed, -77);
    // Frame 3 repeats the word in force; the sound key passes straight through.
    EXPECT_EQ(play_frames(0, {0, 0, 0, 0x0400, 0, 0}),
              (std::vector<int>{0, 0, 5, 0x0405, 0x100, 0}));
    EXPECT_FALSE(playback_file.empty()) << "live bits must not end playback";
}

TEST_F(History, ControlKeyEndsPlaybackOnItsFrame)
{
    // The live 0x20 on frame 1 replaces the recorded 5 and ends playback for good: frame 3 returns
    // 0, not the 8 recorded for it.
    write_bytes(played, history_bytes(1, 0xFFFF, {{0, 0x05}, {3, 0x08}}));
    playback_file = played;
    open_history();
    EXPECT_EQ(play_frames(0, {0, 0x20, 0, 0}), (std::vector<int>{5, 0x20, 0, 0}));
    EXPECT_TRUE(playback_file.empty());
}

TEST_F(History, TheWordInForceOutlastsTheFileUntilAControl)
{
    // The recorded game went on with its last word to its own end, so
    // playback does too, however the file ends; a control takes over.
    const std::vector<uint8_t> whole = history_bytes(1, 0xFFFF, {{0, 0x05}, {2, 0x09}});
    std::vector<uint8_t> cut = whole;
    // Drops the high byte of the last word. The three bytes left over make no record, so 5 stays
    // in force where the whole file changes to 9 on frame 2.
    cut.pop_back();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int> used;
        std::vector<Record> copy;
    };
    const std::vector<Case> cases = {
        {"ends after a record",
         whole,
         {5, 5, 9, 9, 9, 0x20, 0},
         {{0, 5}, {2, 9}, {5, 0x20}, {6, 0}}},
        {"last record cut short", cut, {5, 5, 5, 5, 5, 0x20, 0}, {{0, 5}, {5, 0x20}, {6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        write_bytes(played, c.bytes);
        playback_file = played;
        record_file = recorded;
        open_history();
        start_recording();
        EXPECT_EQ(play_frames(0, {0, 0, 0, 0, 0}),
                  std::vector<int>(c.used.begin(), c.used.begin() + 5));
        EXPECT_FALSE(playback_file.empty());
        EXPECT_EQ(play_frames(5, {0x20, 0}), std::vector<int>(c.used.begin() + 5, c.used.end()));
        EXPECT_TRUE(playback_file.empty());
        close_history();
        // Recorded while played, the file ends as the played one, then the player's words.
        EXPECT_EQ(read_bytes(recorded), history_bytes(1, 0xFFFF, c.copy));
    }
}

TEST_F(History, CallsSharingAFrameEachReadTheirOwnRecord)
{
    // The frame that ends a round is not counted: the old round's last call
    // and the new round's first have one frame number.
    struct Call {
        int frame, word;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
        std::vector<Record> written;
    };
    // Two calls on frame 1 can replay different words only if each has its own record. The first
    // case therefore writes {1, 0x20} although the word has not changed: with {1, 0x08} alone, the
    // first call on that frame would already take 0x08. When the second call changes nothing, one
    // record is enough.
    const std::vector<Case> cases = {
        {"change on the second call",
         {{0, 0x20}, {1, 0x20}, {1, 0x08}, {2, 0x08}},
         {{0, 0x20}, {1, 0x20}, {1, 0x08}}},
        {"change on both",
         {{0, 0x20}, {1, 0x01}, {1, 0x08}, {2, 0}},
         {{0, 0x20}, {1, 1}, {1, 8}, {2, 0}}},
        {"change on the first",
         {{0, 0x20}, {1, 0x01}, {1, 0x01}, {2, 0}},
         {{0, 0x20}, {1, 1}, {2, 0}}},
        {"first call of the run", {{0, 0}, {0, 0x10}, {1, 0}}, {{0, 0}, {0, 0x10}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        record_file = recorded;
        open_history();
        std::vector<int> words;
        for (const Call& call : c.calls) {
            frame_counter = call.frame;
            words.push_back(history_filter(call.word));
        }
        close_history();
        EXPECT_EQ(read_bytes(recorded), history_bytes(0, 0xFFFF, c.written));

        reset();
        std::filesystem::rename(recorded, played);
        playback_file = played;
        open_history();
        std::vector<int> replayed;
        for (const Call& call : c.calls) {
            frame_counter = call.frame;
            replayed.push_back(history_filter(0));
        }
        EXPECT_EQ(replayed, words);
    }
}

TEST_F(History, RecordingDuringPlaybackCopiesTheFile)
{
    // Neighbouring words differ, as k % 7 + 1 cycles from 1 to 7, so each record is a real change
    // that has to be written again. The last stamp is 2999 * 3 + 1 = 8998; the run goes on to
    // frame 9019.
    std::vector<Record> records;
    for (int k = 0; k < 3000; ++k)
        records.push_back({k * 3 + 1, (k % 7 + 1) * 0x11});
    const std::vector<uint8_t> original = history_bytes(0x5A5A, 0x1234, records);
    write_bytes(played, original);
    playback_file = played;
    record_file = recorded;
    open_history();
    // On past the last record: the end of the file adds nothing.
    play_frames(0, std::vector<int>(3 * 3000 + 20, 0));
    close_history();
    EXPECT_EQ(read_bytes(recorded), original);
}

TEST_F(History, StampsCompareAsUnsigned16Bits)
{
    // 40000 and 65535 are negative as signed 16-bit numbers; 70000 wraps to 4464.
    write_bytes(played,
                history_bytes(1, 0xFFFF, {{40000, 0x01}, {65535, 0x02}, {70000 & 0xFFFF, 0x03}}));
    playback_file = played;
    open_history();
    EXPECT_EQ(play_frames(39999, {0, 0, 0}), (std::vector<int>{0, 1, 1}));
    // The counter itself grows past 16 bits. At 65536 its low bits are 0, which matches no record,
    // so 2 holds; at 70000 they are 70000 - 65536 = 4464, the third stamp.
    EXPECT_EQ(play_frames(65535, {0, 0}), (std::vector<int>{2, 2}));
    EXPECT_EQ(play_frames(70000, {0}), (std::vector<int>{3}));
    EXPECT_FALSE(playback_file.empty());
}

TEST_F(History, PlaybackCannotInjectLiveOrDepartureBits)
{
    write_bytes(played, history_bytes(1, 0xFFFF, {{0, 0xFFFF}}));
    playback_file = played;
    open_history();
    // The result is 0x3BFF: neither the live bits nor bit 15 of a recorded word gets through.
    EXPECT_EQ(play_frames(0, {0}), (std::vector<int>{0xFFFF & ~0x4400 & ~0x8000}));
}

TEST_F(History, MarkerOfPlayedFileIsCarried)
{
    // A recording made without playback gets the marker 0xFFFF, so finding 0x0042 in the new file
    // shows that it came from the played one.
    write_bytes(played, history_bytes(9, 0x0042, {}));
    playback_file = played;
    record_file = recorded;
    open_history();
    close_history();
    EXPECT_EQ(read_bytes(recorded), history_bytes(9, 0x0042, {}));
}

TEST_F(History, OpenFailuresHaveTheirOwnTexts)
{
    struct Case {
        std::string playback, record, error;
    };
    const std::vector<Case> cases = {
        {dir.path("missing.his"), "",
         "Unable to open history input file " + dir.path("missing.his") +
             ": No such file or directory"},
        {"", dir.path("no-such-dir/out.his"),
         "Unable to open history output file " + dir.path("no-such-dir/out.his") +
             ": No such file or directory"},
        {"", dir.path(""),
         "Unable to open history output file " + dir.path("") + ": Is a directory"},
        {played, played, "Unable to record onto the history file being played back"},
    };
    // The last case names this file for both roles, and the check after the loop would show if it
    // had been emptied before the refusal.
    write_bytes(played, history_bytes(1, 0xFFFF, {{0, 1}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        reset();
        playback_file = c.playback;
        record_file = c.record;
        try {
            open_history();
            ADD_FAILURE() << "no exception";
        } catch (const cv_excep& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // The refused recording left the played file as it was.
    EXPECT_EQ(read_bytes(played), history_bytes(1, 0xFFFF, {{0, 1}}));
}

TEST_F(History, HeaderShorterThanFourBytesIsNamed)
{
    for (const std::vector<uint8_t>& bytes :
         std::vector<std::vector<uint8_t>>{{}, {1}, {1, 2}, {1, 2, 3}}) {
        SCOPED_TRACE(bytes.size());
        reset();
        write_bytes(played, bytes);
        playback_file = played;
        try {
            open_history();
            ADD_FAILURE() << "no exception";
        } catch (const cv_excep& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to read history input file " + played +
                                                 ": too short to be a history file");
        }
    }
}

TEST_F(History, RecordsReachTheFileAsTheyAreMade)
{
    // Nothing may wait in a buffer: a signal or a crash must not lose it.
    seed = 3;
    record_file = recorded;
    open_history();
    start_recording();
    play_frames(0, {0x20, 0x20, 0});
    // Read before close_history, since closing would flush a buffer and hide a record still
    // waiting in it.
    EXPECT_EQ(read_bytes(recorded), history_bytes(3, 0xFFFF, {{0, 0x20}, {2, 0}}));
    close_history();
}

TEST_F(History, ExistingFileIsReplacedOnlyFromTheFirstFrame)
{
    const std::vector<uint8_t> old =
        history_bytes(5, 0xFFFF, {{0, 1}, {7, 2}, {9, 0}, {12, 3}, {20, 0}});
    for (const bool first_frame : {false, true}) {
        SCOPED_TRACE(first_frame ? "run reached its first frame" : "run ended before it");
        reset();
        write_bytes(recorded, old);
        seed = 8;
        record_file = recorded;
        open_history();
        // Opening alone must leave an existing file untouched; a run that ends before
        // start_recording keeps the earlier recording.
        EXPECT_EQ(read_bytes(recorded), old);
        if (first_frame) {
            start_recording();
            play_frames(0, {0x01});
        }
        close_history();
        EXPECT_EQ(read_bytes(recorded), first_frame ? history_bytes(8, 0xFFFF, {{0, 1}}) : old);
    }
}

TEST_F(History, FailingWriteNamesTheFileAndTheReason)
{
    // /dev/full is a Linux device that can be opened but fails writes with ENOSPC, which gives a
    // full disk on demand.
    const std::string full_disk =
        "Unable to write history output file /dev/full: No space left on device";
    // The header, written when the first frame comes.
    record_file = "/dev/full";
    open_history();
    try {
        start_recording();
        ADD_FAILURE() << "no exception";
    } catch (const cv_excep& e) {
        EXPECT_EQ(std::string(e.what()), full_disk);
    }
    EXPECT_NO_THROW(close_history());

    // A record in the middle of a game.
    reset();
    record_file = recorded;
    open_history();
    // Swaps the open stream onto /dev/full, so that opening succeeds and only a later record
    // fails. The close comes first because open fails on an ofstream that already has a file.
    history_out.close();
    history_out.open("/dev/full", std::ios::out | std::ios::binary | std::ios::app);
    record_file = "/dev/full";
    EXPECT_NO_THROW(play_frames(0, {0, 0}));  // no change, nothing written
    try {
        play_frames(2, {0x20});
        ADD_FAILURE() << "no exception";
    } catch (const cv_excep& e) {
        EXPECT_EQ(std::string(e.what()), full_disk);
    }
    EXPECT_NO_THROW(close_history());
}

TEST_F(History, PlaybackFromAPipeReadsAsFromAFile)
{
    // Enough records that stamps straddle the stream's buffer boundaries,
    // each tried on a frame too early first.
    std::vector<Record> records;
    // Stamps are odd, so on each even frame the next one is not yet due and must be kept for the
    // following frame; a pipe cannot be rewound to read it again.
    for (int k = 0; k < 7000; ++k)
        records.push_back({2 * k + 1, k % 2 ? 0x11 : 0x22});
    const std::vector<uint8_t> bytes = history_bytes(1, 0xFFFF, records);
    const std::string fifo = dir.path("played.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened both ways, the pipe takes the whole file before the reader comes.
    const int writer = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // The 7000 * 4 + 4 = 28004 bytes must fit into the pipe's buffer: nobody is reading yet, so a
    // larger write would block for ever.
    ASSERT_LT(bytes.size(), static_cast<size_t>(fcntl(writer, F_GETPIPE_SZ)));
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    playback_file = fifo;
    open_history();
    // Closing earlier would discard the pipe's contents and leave the reader's open waiting for a
    // writer. Without this close, a read past the last record would block instead of meeting the
    // end of the file.
    close(writer);

    // Two frames per record: an even one still on the previous word, then the record's own. The
    // list starts 0, 0x22, 0x22, 0x11.
    std::vector<int> expected;
    for (const Record& r : records) {
        expected.push_back(expected.empty() ? 0 : expected.back());
        expected.push_back(r.word);
    }
    EXPECT_EQ(play_frames(0, std::vector<int>(expected.size(), 0)), expected);
    EXPECT_EQ(play_frames(2 * 7000, {0, 0}), (std::vector<int>{0x11, 0x11}))
        << "past the end of the pipe the last word holds";
    EXPECT_FALSE(playback_file.empty());
}

TEST_F(History, StreamHelpersRoundTrip)
{
    const std::string path = dir.path("le16.bin");
    {
        std::ofstream out(path, std::ios::binary);
        write_le16(out, 0x1234);
        write_le16(out, -1);
        write_le16(out, 0x18000);  // only the low 16 bits count
    }
    EXPECT_EQ(read_bytes(path), (std::vector<uint8_t>{0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80}));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(read_le16(in), 0x1234);
    int v = read_le16(in);
    EXPECT_EQ(v, -1);
    // Puts the value back, so the next read gives -1 again and the one after it reaches 00 80,
    // which is -32768 as a signed 16-bit number.
    unread_le16(in, v);
    EXPECT_EQ(read_le16(in), -1);
    EXPECT_EQ(read_le16(in), -32768);
}

}  // namespace
