#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "presentation/sound/tune_text.h"
#include "presentation/tune/tune.h"

namespace {

struct Note {
    int divisor;
    int ticks;
};

// The notes of a text, one next_note each, as the owner hears them.
std::vector<Note> notes_of(const std::string& text, int count)
{
    Tune tune(text, 1440);
    std::vector<Note> notes;
    for (int i = 0; i < count; ++i) {
        const int before = tune.countdown;
        tune.next_note();
        notes.push_back({tune.divisor, tune.countdown - before});
    }
    return notes;
}

int divisor_of(int hz) { return 1193181 / hz; }

TEST(Tune, NoteGroups)
{
    struct Case {
        std::string text;
        Note note;
    };
    const std::vector<Case> cases = {
        {"r8/", {37, 3}},
        {"f+2./", {divisor_of(740), 18}},
        {"F+2./", {divisor_of(740), 18}},  // case does not matter
        {"b/", {divisor_of(494), 6}},
        {"g0/", {divisor_of(784), 6}},
        {"a-/", {divisor_of(415), 6}},    // below the table: an octave down
        {"g+++/", {divisor_of(932), 6}},  // above it: an octave up
        {"a8b4/", {divisor_of(494), 0}},  // the last letter, length 84
        {"4/", {37, 6}},                  // no letter: a rest
        {"x2/", {37, 12}},                // a letter with no note: a rest
        {"c1/", {divisor_of(523), 24}},
        {"c16/", {divisor_of(523), 1}},
        {"c16./", {divisor_of(523), 2}},
        {"c8./", {divisor_of(523), 4}},
        {"c4./", {divisor_of(523), 9}},
        {"c1./", {divisor_of(523), 36}},
        {"c99999999999999/", {divisor_of(523), 0}},  // a length beyond any count
    };
    for (const Case& c : cases) {
        const Note note = notes_of(c.text, 1)[0];
        EXPECT_EQ(note.divisor, c.note.divisor) << c.text;
        EXPECT_EQ(note.ticks, c.note.ticks) << c.text;
    }
}

TEST(Tune, OctaveMarksLastUntilTheTextStartsAgain)
{
    const std::vector<Note> notes = notes_of(">e2/d1/a/", 4);
    EXPECT_EQ(notes[0].divisor, divisor_of(1318));
    EXPECT_EQ(notes[1].divisor, divisor_of(1174));
    EXPECT_EQ(notes[2].divisor, divisor_of(880));
    EXPECT_EQ(notes[3].divisor, divisor_of(1318));  // wrapped: raised again by its own mark

    const std::vector<Note> lowered = notes_of("e/<d/e/", 4);
    EXPECT_EQ(lowered[1].divisor, divisor_of(293));
    EXPECT_EQ(lowered[2].divisor, divisor_of(329));
    EXPECT_EQ(lowered[3].divisor, divisor_of(659));  // back at the base octave
}

TEST(Tune, WrapsToTheFirstGroup)
{
    Tune tune("c/d8/", 1440);
    tune.next_note();
    tune.next_note();
    EXPECT_EQ(tune.position, 0);
    tune.next_note();
    EXPECT_EQ(tune.divisor, divisor_of(523));
    EXPECT_EQ(tune.position, 2);
}

TEST(Tune, OctavesOutOfReach)
{
    // Eight halvings leave no frequency at all: a rest.
    EXPECT_EQ(notes_of("<<<<<<<<<a/", 1)[0].divisor, 37);
    // 13 Hz: only the low 16 bits of the divisor count.
    EXPECT_EQ(notes_of("<<<<<a/", 1)[0].divisor, (1193181 / 13) & 0xFFFF);
    // Doubling far beyond 32 bits neither traps nor hangs.
    EXPECT_EQ(notes_of(std::string(40, '>') + "a/", 1)[0].ticks, 6);
}

TEST(Tune, TextsWithoutGroupEndsStillGiveNotes)
{
    struct Case {
        std::string text;
        Note note;
    };
    const std::vector<Case> cases = {
        {"", {37, 6}},
        {"/", {37, 6}},
        {"abc", {divisor_of(494), 6}},  // its last character only wraps
        {"c2", {divisor_of(523), 6}},
    };
    for (const Case& c : cases) {
        Tune tune(c.text, 1440);
        for (int i = 0; i < 5; ++i) {
            const int before = tune.countdown;
            tune.next_note();
            EXPECT_EQ(tune.divisor, c.note.divisor) << '"' << c.text << '"';
            EXPECT_EQ(tune.countdown - before, c.note.ticks) << '"' << c.text << '"';
            EXPECT_GE(tune.position, 0);
            EXPECT_LE(tune.position, static_cast<int>(c.text.size()));
        }
    }
}

TEST(Tune, OwnerSetPositionBeyondTheTextStartsOver)
{
    Tune tune("c/d/", 1440);
    tune.position = 99;
    tune.next_note();
    EXPECT_EQ(tune.divisor, divisor_of(523));
}

// The game's melody keeps to the notation and to the range it is heard in.
TEST(Game_melody, KeepsToItsRules)
{
    const std::string text(tune_text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '/');
    for (char ch : text)
        EXPECT_NE(std::string("abcdefgr+.<>/0123456789").find(ch), std::string::npos) << ch;

    Tune tune(text, 1440);
    int ticks = 0;
    int notes = 0;
    do {
        const int before = tune.countdown;
        tune.next_note();
        const int length = tune.countdown - before;
        EXPECT_GT(length, 0);
        ticks += length;
        ++notes;
        if (tune.divisor != 37) {
            EXPECT_GE(tune.divisor, 1140) << "note " << notes;  // 1046 Hz
            EXPECT_LE(tune.divisor, 2711) << "note " << notes;  // 440 Hz
        }
    } while (tune.position != 0);
    EXPECT_EQ(notes, static_cast<int>(std::count(text.begin(), text.end(), '/')));
    EXPECT_EQ(ticks % 18, 0) << "whole bars of 6/8";
    EXPECT_GE(ticks, 18 * 8);
}

}  // namespace
