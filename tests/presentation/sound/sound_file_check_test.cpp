/*
 * Builds WAV and MIDI files in memory, mostly a good file with one thing changed, and checks which
 * ones the sound file checks accept. wav_problem and midi_problem answer with an empty text for a
 * file that may be loaded and with a description of the trouble otherwise. The table tests look
 * for a phrase of that description. The load tests then write a few of the same files to disk and
 * see that load_checked_sample and load_checked_midi give nullptr for the refused ones and a
 * usable object for the good ones.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/sound/midi_check.h"
#include "presentation/sound/voice_engine.h"
#include "presentation/sound/wav_check.h"
#include "support/allegro_headless.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low byte first, as RIFF files store numbers: 22050 is 0x5622, so with size 4 it
// becomes 22 56 00 00 in hex. Bits above the given size are dropped.
void put_le(Bytes& b, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Appends the high byte first, as MIDI files store numbers: 480 is 0x01E0, so with size 2 it
// becomes 01 E0 in hex.
void put_be(Bytes& b, uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters and no terminator, so a shorter name needs padding, as "fmt "
// has.
void put_tag(Bytes& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

// The recipe for one WAV file. The defaults make a file the check accepts, so a case sets only the
// fields it is about.
struct Wav {
    uint32_t channels = 1, rate = 22050, bits = 8;
    uint32_t format_length = 16;
    // Kept apart from data_bytes so that a header can claim more than the file holds.
    uint32_t data_length = 100;  // as the header says
    uint32_t data_bytes = 100;   // as the file holds
    bool data_first = false;
};

// Lays out the two chunks on their own, then joins them behind the RIFF header in the order asked
// for. It writes whatever the recipe says, including values that make no sense together.
Bytes wav(const Wav& w)
{
    Bytes format, data;
    put_tag(format, "fmt ");
    put_le(format, w.format_length, 4);
    put_le(format, 1, 2);
    put_le(format, w.channels, 2);
    put_le(format, w.rate, 4);
    // Bytes per second, then bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4 for the latter.
    put_le(format, w.rate * w.channels * w.bits / 8, 4);
    put_le(format, w.channels * w.bits / 8, 2);
    put_le(format, w.bits, 2);
    // Eight bytes are the chunk's name and length, the rest is its body. A format_length of 18
    // adds two zero bytes after the fields; 14 cuts off the last field, the bits per sample.
    format.resize(8 + w.format_length, 0);
    put_tag(data, "data");
    put_le(data, w.data_length, 4);
    data.insert(data.end(), w.data_bytes, 0x80);

    Bytes b;
    put_tag(b, "RIFF");
    // Counts what follows this field, from the bytes really present and not from data_length. For
    // the default file that is 4 + 24 + 108 = 136, in a file of 144 bytes.
    put_le(b, static_cast<uint32_t>(4 + format.size() + data.size()), 4);
    put_tag(b, "WAVE");
    const Bytes& first = w.data_first ? data : format;
    const Bytes& second = w.data_first ? format : data;
    b.insert(b.end(), first.begin(), first.end());
    b.insert(b.end(), second.begin(), second.end());
    return b;
}

TEST(Wav_check, RefusesWhatTheLibraryWouldTakeOnTrust)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* problem;  // empty: accepted
    };
    // Applies one change to a default recipe and builds the file, so a case shows just how it
    // differs from a good one.
    auto with = [](auto change) {
        Wav w;
        change(w);
        return wav(w);
    };
    Bytes listed = wav(Wav{});
    const Bytes list = {'L', 'I', 'S', 'T', 2, 0, 0, 0, 'a', 'b'};
    // Byte 12 is just past "RIFF", the length and "WAVE", where the first chunk starts. The RIFF
    // length keeps its old value, ten bytes short of the new file, and the file must still be
    // accepted.
    listed.insert(listed.begin() + 12, list.begin(), list.end());
    // Two lengths need a word. 0xFFFFFF00 is -256 when read as a signed number. 101 bytes of 8-bit
    // stereo are fifty frames of two bytes and half of another.
    const std::vector<Case> cases = {
        {"mono 8-bit", wav(Wav{}), ""},
        {"stereo 16-bit", with([](Wav& w) { w.channels = 2, w.bits = 16; }), ""},
        {"longer format chunk", with([](Wav& w) { w.format_length = 18; }), ""},
        {"other chunk first", listed, ""},
        {"a stray byte at the end",
         [] {
             Bytes b = wav(Wav{});
             b.push_back(0);
             return b;
         }(),
         ""},
        {"negative data length", with([](Wav& w) { w.data_length = 0xFFFFFF00; }),
         "has a chunk of"},
        {"data beyond the file", with([](Wav& w) { w.data_length = 200; }), "has a chunk of"},
        {"odd stereo length",
         with([](Wav& w) { w.channels = 2, w.data_length = w.data_bytes = 101; }),
         "not whole frames"},
        {"no samples", with([](Wav& w) { w.data_length = w.data_bytes = 0; }), "holds no samples"},
        {"samples before format", with([](Wav& w) { w.data_first = true; }), "before their format"},
        {"short format chunk", with([](Wav& w) { w.format_length = 14; }), "too short"},
        {"rate of 9 MHz", with([](Wav& w) { w.rate = 9000000; }), "sample rate of 9000000"},
        {"rate of 0", with([](Wav& w) { w.rate = 0; }), "sample rate of 0"},
        {"negative rate", with([](Wav& w) { w.rate = static_cast<uint32_t>(-22050); }),
         "sample rate of"},
        {"24-bit", with([](Wav& w) { w.bits = 24; }), "24-bit"},
        {"six channels", with([](Wav& w) { w.channels = 6; }), "6 channels"},
        {"cut header",
         [] {
             Bytes b = wav(Wav{});
             // Drops the 100 sample bytes and two more. The 42 bytes left end in the middle of the
             // data chunk's length field.
             b.resize(b.size() - 100 - 2);
             return b;
         }(),
         "inside a chunk"},
        {"not a WAV", Bytes(64, 'x'), "not a WAV file"},
        {"empty", Bytes{}, "not a WAV file"},
    };
    for (const Case& c : cases) {
        const std::string problem = wav_problem(c.bytes);
        // Accepted files need an exact comparison: searching for an empty phrase succeeds in
        // whatever text comes back, so the other branch would pass for them even with a problem
        // reported.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

// A sound file the check refuses never reaches the library's loader, which
// would build a sample of the length it claims and read past it.
TEST(Wav_check, RefusedFilesLoadAsMissing)
{
    start_headless_allegro();
    Temp_dir dir;
    Wav odd;
    odd.channels = 2, odd.data_length = odd.data_bytes = 101;
    Wav negative;
    // Negative when read as a signed 32-bit number, and far more than the 100 bytes in the file.
    negative.data_length = 0x80000010;
    write_bytes(dir.path("odd.wav"), wav(odd));
    write_bytes(dir.path("negative.wav"), wav(negative));
    write_bytes(dir.path("good.wav"), wav(Wav{}));
    EXPECT_EQ(load_checked_sample(dir.path("odd.wav").c_str()), nullptr);
    EXPECT_EQ(load_checked_sample(dir.path("negative.wav").c_str()), nullptr);
    // A file that is not there gives the same nullptr as a refused one, so a caller has one case
    // to handle.
    EXPECT_EQ(load_checked_sample(dir.path("missing.wav").c_str()), nullptr);
    SAMPLE* good = load_checked_sample(dir.path("good.wav").c_str());
    // Stops the test here on failure, since the next lines read through the pointer.
    ASSERT_NE(good, nullptr);
    // The length counts samples; in mono 8-bit that equals the 100 data bytes.
    EXPECT_EQ(good->len, 100u);
    EXPECT_EQ(good->freq, 22050);
    destroy_sample(good);
}

// A tune: a header and tracks of raw event bytes.
Bytes midi(const std::vector<Bytes>& tracks, uint32_t divisions = 96, uint32_t format = 0,
           uint32_t track_count = 0)
{
    Bytes b;
    put_tag(b, "MThd");
    put_be(b, 6, 4);
    put_be(b, format, 2);
    // A track_count of 0 means the true number. A different one makes the header disagree with the
    // file, as the "missing track" case does with 2 for a single track.
    put_be(b, track_count ? track_count : static_cast<uint32_t>(tracks.size()), 2);
    put_be(b, divisions, 2);
    for (const Bytes& t : tracks) {
        put_tag(b, "MTrk");
        // Tracks are written just as given. One that should end properly must come through
        // events(), which adds the end event.
        put_be(b, static_cast<uint32_t>(t.size()), 4);
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

// Delta time 0, then the meta event 0x2F with no data, which closes a MIDI track.
const Bytes END = {0x00, 0xFF, 0x2F, 0x00};

// Closes a track body with the end event. Passing false leaves the track open, for the case that
// must be refused for lacking it.
Bytes events(Bytes body, bool ended = true)
{
    if (ended)
        body.insert(body.end(), END.begin(), END.end());
    return body;
}

// In note, the last delta time is 0x83 0x00, which is 3 * 128 = 384 ticks. The event after it has
// no status byte, so it repeats 0x90, and its velocity of 0 ends the note.
TEST(Midi_check, AcceptsOnlyTunesThePlayerCanPlay)
{
    // A quarter note of middle C, then one more with running status.
    const Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0,
                        0x00, 0x90, 62, 100, 0x83, 0x00, 62, 0};
    // A tempo event of 0x07A120 = 500000 microseconds per quarter note. The tempo cases further
    // down vary its value and its length.
    const Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    // Takes the first list by value, so joining leaves note and tempo unchanged for the other
    // cases.
    auto plus = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* problem;
    };
    // Some cases turn on single bytes. In 0xE728 the top bit is set, which means timing in frames
    // and not in beats. The endless delta has its continuation bit still set in the fourth byte,
    // the last one the format allows. The meta event claims 0x7F = 127 bytes and has one. A note
    // switched on and off with a delta of 0 takes no time and does not count as a note. Allegro's
    // MIDI structure has room for 32 tracks, so 33 is the first count too many.
    const std::vector<Case> cases = {
        {"one track", midi({events(note)}), ""},
        {"tempo and notes in two tracks", midi({events(tempo), events(note)}, 480, 1), ""},
        {"bytes after the end event", midi({plus(events(note), {1, 2, 3})}), ""},
        {"sysex", midi({events(plus({0x00, 0xF0, 0x02, 0x7E, 0xF7}, note))}), ""},
        {"0 beat divisions", midi({events(note)}, 0), "0 beat divisions"},
        {"the bare end event with 0 divisions",
         Bytes{'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,    1,    0,
               0,   'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0},
         "0 beat divisions"},
        {"frame timing", midi({events(note)}, 0xE728), "frames"},
        {"no end event", midi({events(note, false)}), "without an end-of-track"},
        {"event cut off", midi({{0x00, 0x90, 60}}), "inside an event"},
        {"endless delta", midi({{0x81, 0x81, 0x81, 0x81, 0x01}}), "inside an event"},
        {"running status first", midi({events({0x00, 60, 100})}), "no status"},
        {"system status", midi({events(plus({0x00, 0xF8}, note))}), "status byte"},
        {"meta longer than the track", midi({{0x00, 0xFF, 0x01, 0x7F, 'a'}}), "inside an event"},
        {"tempo of 0", midi({events(plus({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, note))}), "tempo"},
        {"short tempo", midi({events(plus({0x00, 0xFF, 0x51, 0x01, 9}, note))}), "tempo"},
        {"no notes", midi({events({})}), "plays no notes"},
        {"notes without length", midi({events({0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0})}),
         "plays no notes"},
        {"missing track", midi({events(note)}, 96, 1, 2), "fewer tracks"},
        {"33 tracks", midi(std::vector<Bytes>(33, events(note)), 96, 1), "33 tracks"},
        {"format 2", midi({events(note)}, 96, 2), "format 2"},
        {"track beyond the file",
         [&] {
             Bytes b = midi({events(note)});
             // The track's own length field still has the full size, so it now claims two bytes
             // more than the file has.
             b.resize(b.size() - 2);
             return b;
         }(),
         "longer than the file"},
        {"not a MIDI file", Bytes(40, 'x'), "not a MIDI file"},
    };
    for (const Case& c : cases) {
        const std::string problem = midi_problem(c.bytes);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

// A tune the player cannot play is not loaded, so the title plays the
// built-in march instead.
TEST(Midi_check, UnusableThemeLoadsAsMissing)
{
    start_headless_allegro();
    Temp_dir dir;
    const Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0};
    // Differs from good.mid only in its divisions, so a nullptr below can have no other cause.
    write_bytes(dir.path("zero.mid"), midi({events(note)}, 0));
    write_bytes(dir.path("good.mid"), midi({events(note)}));
    EXPECT_EQ(load_checked_midi(dir.path("zero.mid").c_str()), nullptr);
    MIDI* good = load_checked_midi(dir.path("good.mid").c_str());
    ASSERT_NE(good, nullptr);
    // The default that midi() wrote, read back through the library's own loader.
    EXPECT_EQ(good->divisions, 96);
    destroy_midi(good);
}

}  // namespace
