// A small program for the sound tests: it starts the library as the game
// does, plays the title music or a plane's engine through the game's own
// sound code, and measures a captured WAV file of what was heard.
//
//   sound_probe title TICKS            title music for TICKS timer ticks
//   sound_probe engine                 idle engine, then speeds 4 and 8
//   sound_probe switch                 sound off, on, and off again by the key's steps
//   sound_probe segments FILE.wav      the notes heard: start ms, length ms, Hz
//   sound_probe check-title FILE.wav [N]  the game's title tune (a pass, or N notes) by ear
//   sound_probe check-title-log FILE.wav LOG [N]  the probe's title run against its log of
//                                      when it changed the notes: pitch, ticks and length
//   sound_probe check-engine FILE.wav  idle engine at 0xF000, rising with speed
//   sound_probe check-switch FILE.wav  silent, sounding, silent

#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "flow/main_loop.h"
#include "flow/options.h"
#include "presentation/sound/sound_requests.h"
#include "presentation/sound/voice_engine.h"
#include "world/object.h"

namespace {

constexpr double TICK_MS = 65536.0 * 1000.0 / 1193181.0;  // 54.925

// --- playing -------------------------------------------------------------------

class Plane_stand_in : public Object {
public:
    bool update() override { return true; }
    void make_sound() override { request_sound(KIND_ENGINE, -speed, this); }
};

void start_library()
{
    if (allegro_init() != 0) {
        std::fprintf(stderr, "no display for the library\n");
        std::exit(2);
    }
    start_timer();
    sound_init();
    ticks_seen = tick_count();
}

void stop_library()
{
    sound_exit();
    stop_timer();
    allegro_exit();
}

void wait_ticks(int ticks)
{
    const int end = tick_count() + ticks;
    while (tick_count() < end) {
        catch_up_ticks();
        rest(1);
    }
    catch_up_ticks();
}

// Frames of two ticks each, as the game runs them.
void run_frames(int frames, const std::function<void()>& draw)
{
    for (int i = 0; i < frames; ++i) {
        wait_ticks(2);
        draw();
        update_sounds();
    }
}

// The mixer's own time: a silent voice whose position counts the samples
// mixed so far, the time line of the capture.  What a busy machine delays
// is then seen in the same time as what is heard.
class Audio_clock {
public:
    static constexpr int RATE = 22050;
    Audio_clock() : silence(create_sample(8, 0, RATE, RATE * 120))
    {
        std::memset(silence->data, 0x80, silence->len);
        voice = allocate_voice(silence);
        if (voice >= 0) {
            voice_set_volume(voice, 0);
            voice_start(voice);
        }
    }
    ~Audio_clock()
    {
        if (voice >= 0)
            deallocate_voice(voice);
        destroy_sample(silence);
    }
    double ms() const
    {
        const int at = voice >= 0 ? voice_get_position(voice) : -1;
        return at < 0 ? -1 : at * 1000.0 / RATE;
    }

private:
    SAMPLE* silence;
    int voice = -1;
};

// Each change of the title tune's pitch, with the tick it came on and the
// mixer's time just before and just after it was made:
//   change TICK DIVISOR BEFORE_MS AFTER_MS
void log_change(int divisor, const Audio_clock& clock, double before)
{
    std::printf("change %d %d %.2f %.2f\n", sound_ticks, divisor, before, clock.ms());
}

// One tick at a time, so that every change is logged with its own tick.
void play_logged_ticks(int ticks, const Audio_clock& clock)
{
    const int end = tick_count() + ticks;
    int divisor = title_tune.divisor;
    while (ticks_seen < end) {
        if (ticks_seen == tick_count()) {
            rest(1);
            continue;
        }
        const double before = clock.ms();
        time_units += 10;
        sound_tick();
        ++ticks_seen;
        if (title_tune.divisor != divisor && tune_mode == TUNE_MODE_TONES) {
            divisor = title_tune.divisor;
            log_change(divisor, clock, before);
        }
    }
    std::printf("end %d %.2f\n", sound_ticks, clock.ms());
}

int play_title(int ticks)
{
    start_library();
    const Audio_clock clock;
    const double before = clock.ms();
    request_sound(KIND_TITLE, 0, nullptr);
    update_sounds();
    if (tune_mode == TUNE_MODE_TONES)
        log_change(title_tune.divisor, clock, before);
    std::printf("theme %s, music driver %s\n", theme_midi ? "loaded" : "missing",
                midi_driver ? midi_driver->ascii_name : "none");
    std::printf("tune_mode %d\n", tune_mode);
    play_logged_ticks(ticks, clock);
    stop_all_sounds();
    stop_library();
    return 0;
}

int play_engine()
{
    start_library();
    Plane_stand_in plane;
    for (int speed : {0, 4, 8}) {
        plane.speed = speed;
        run_frames(20, [&] { plane.make_sound(); });
    }
    stop_all_sounds();
    stop_library();
    return 0;
}

// The sound key's steps: off turns everything off first, then flips.
void sound_key()
{
    if (sound_on)
        stop_all_sounds();
    sound_on = !sound_on;
}

int play_switch()
{
    sound_on = false;  // as -q leaves it
    start_library();
    Plane_stand_in plane;
    auto frame = [&] { plane.make_sound(); };
    run_frames(15, frame);
    sound_key();
    run_frames(15, frame);
    sound_key();
    run_frames(15, frame);
    stop_library();
    return 0;
}

// --- measuring -----------------------------------------------------------------

struct Capture {
    int rate = 0;
    std::vector<double> samples;  // mono, -1..1
};

uint32_t le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// 16-bit PCM; a data chunk whose size was never filled in runs to the end.
Capture read_wav(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Capture c;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return c;
    int channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = le32(&bytes[at + 4]);
        const unsigned char* body = &bytes[at + 8];
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            channels = le16(body + 2);
            c.rate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            size_t end = at + 8 + size;
            if (size == 0 || end > bytes.size())
                end = bytes.size();
            if (bits != 16 || channels < 1)
                return Capture{};
            const size_t frame = 2 * channels;
            for (size_t p = at + 8; p + frame <= end; p += frame) {
                double sum = 0;
                for (int ch = 0; ch < channels; ++ch)
                    sum += static_cast<int16_t>(le16(&bytes[p + 2 * ch]));
                c.samples.push_back(sum / channels / 32768.0);
            }
            return c;
        }
        at += 8 + size + (size & 1);
    }
    return c;
}

struct Segment {
    double start_ms;
    double length_ms;
    double hz;  // 0: silence
    double peak;
};

constexpr double THRESHOLD = 0.002;

// Splits the capture into silences and steady tones.
std::vector<Segment> segments_of(const Capture& c)
{
    std::vector<Segment> out;
    const size_t n = c.samples.size();
    const double ms = 1000.0 / c.rate;
    const size_t min_silence = static_cast<size_t>(c.rate * 0.008);

    // Sounding stretches, separated by silences of 8 ms or more.
    std::vector<std::pair<size_t, size_t>> stretches;
    size_t i = 0;
    while (i < n) {
        while (i < n && std::fabs(c.samples[i]) <= THRESHOLD)
            ++i;
        if (i >= n)
            break;
        const size_t begin = i;
        size_t quiet = 0, end = i;
        for (; i < n; ++i) {
            if (std::fabs(c.samples[i]) > THRESHOLD) {
                quiet = 0;
                end = i + 1;
            } else if (++quiet >= min_silence) {
                break;
            }
        }
        stretches.push_back({begin, end});
    }

    size_t previous_end = 0;
    for (auto [begin, end] : stretches) {
        if (begin > previous_end) {
            double peak = 0;
            for (size_t k = previous_end; k < begin; ++k)
                peak = std::max(peak, std::fabs(c.samples[k]));
            out.push_back({previous_end * ms, (begin - previous_end) * ms, 0, peak});
        }
        previous_end = end;

        // Rising edges, with hysteresis.
        std::vector<size_t> edges;
        bool armed = false;
        for (size_t k = begin; k < end; ++k) {
            if (c.samples[k] < -THRESHOLD)
                armed = true;
            else if (armed && c.samples[k] > THRESHOLD) {
                edges.push_back(k);
                armed = false;
            }
        }
        // Pieces of steady period; a single odd period (a note restarting
        // mid-wave) does not start a piece of its own.
        size_t piece_start = begin;
        size_t first_edge = 0;
        auto close = [&](size_t last_edge, size_t piece_end) {
            const size_t periods = last_edge - first_edge;
            const double hz = periods > 0 ? periods * static_cast<double>(c.rate) /
                                                (edges[last_edge] - edges[first_edge])
                                          : 0;
            double peak = 0;
            for (size_t k = piece_start; k < piece_end; ++k)
                peak = std::max(peak, std::fabs(c.samples[k]));
            out.push_back({piece_start * ms, (piece_end - piece_start) * ms, hz, peak});
        };
        if (edges.size() < 2) {
            out.push_back({begin * ms, (end - begin) * ms, 0, 1});
            continue;
        }
        // A new piece starts where two periods in a row differ from the
        // piece's mean by more than half a semitone.
        for (size_t e = first_edge + 3; e + 1 < edges.size(); ++e) {
            const double mean =
                static_cast<double>(edges[e - 1] - edges[first_edge]) / (e - 1 - first_edge);
            const double next_two = static_cast<double>(edges[e + 1] - edges[e - 1]) / 2.0;
            if (std::fabs(next_two - mean) <= 0.03 * mean)
                continue;
            close(e - 1, edges[e - 1]);
            piece_start = edges[e - 1];
            first_edge = e - 1;
        }
        close(edges.size() - 1, end);
    }
    if (previous_end < n)
        out.push_back({previous_end * ms, (n - previous_end) * ms, 0, 0});
    return out;
}

// Neighbours of the same pitch, or silences, become one.
std::vector<Segment> merged(const std::vector<Segment>& in, double tolerance)
{
    std::vector<Segment> out;
    for (const Segment& s : in) {
        // The odd periods where one note gives way to the next.
        if (!out.empty() && (s.hz > 0 || s.peak > THRESHOLD) &&
            (s.length_ms < 4.0 || s.length_ms * s.hz < 4000.0)) {
            out.back().length_ms += s.length_ms;
            continue;
        }
        // A voice let go a moment before the next one starts (the mixer may
        // run in between): no rest of the music's.
        if (!out.empty() && s.hz == 0 && s.peak <= THRESHOLD && s.length_ms < 20.0 &&
            out.back().hz > 0) {
            out.back().length_ms += s.length_ms;
            continue;
        }
        if (!out.empty()) {
            Segment& last = out.back();
            const bool both_silent = last.hz == 0 && s.hz == 0;
            const bool same_tone =
                last.hz > 0 && s.hz > 0 && std::fabs(s.hz - last.hz) <= tolerance * last.hz;
            if (both_silent || same_tone) {
                const double total = last.length_ms + s.length_ms;
                if (same_tone)
                    last.hz = (last.hz * last.length_ms + s.hz * s.length_ms) / total;
                last.length_ms = total;
                last.peak = std::max(last.peak, s.peak);
                continue;
            }
        }
        out.push_back(s);
    }
    return out;
}

int print_segments(const char* path)
{
    const Capture c = read_wav(path);
    if (c.samples.empty()) {
        std::printf("no samples in %s\n", path);
        return 1;
    }
    for (const Segment& s : merged(segments_of(c), 0.015))
        std::printf("%10.1f ms %9.1f ms %8.2f Hz %.4f\n", s.start_ms, s.length_ms, s.hz, s.peak);
    return 0;
}

// The sounding part of a capture: from its first tone to its last.
std::vector<Segment> heard(const char* path)
{
    const Capture c = read_wav(path);
    std::vector<Segment> s = merged(segments_of(c), 0.015);
    while (!s.empty() && s.front().hz == 0)
        s.erase(s.begin());
    while (!s.empty() && s.back().hz == 0)
        s.pop_back();
    return s;
}

struct Note {
    int divisor, ticks;
};

// The tune as written: one pass, neighbours of one pitch as one.
std::vector<Note> written_tune()
{
    std::vector<Note> want;
    Tune tune{std::string(tune_text), 1440};
    do {
        const int before = tune.countdown;
        tune.next_note();
        const Note note{tune.divisor, tune.countdown - before};
        if (!want.empty() && want.back().divisor == note.divisor)
            want.back().ticks += note.ticks;
        else
            want.push_back(note);
    } while (tune.position != 0);
    want.front().ticks += 1;  // the first note after a start lasts a tick longer
    return want;
}

bool pitch_ok(const Segment& s, const Note& w)
{
    if (w.divisor == REST_DIVISOR)
        return s.hz == 0 && s.peak <= THRESHOLD;
    const double expected_hz = 1193181.0 / w.divisor;
    return std::fabs(s.hz - expected_hz) <= 0.01 * expected_hz;
}

// The game's own title, heard with no log of when its notes were changed:
// judged as a listener would.  A note is heard for its whole number of ticks
// (a boundary off by less than half a tick is not heard), and a change that a
// busy machine made late only moves time from one note to the next: a note
// heard too long next to one heard as much too short still keeps the rhythm.
int check_title_by_ear(const char* path, size_t at_least)
{
    const std::vector<Segment> got = heard(path);
    const std::vector<Note> want = written_tune();
    const size_t compared =
        std::min(got.size() > 0 ? got.size() - 1 : 0, want.size());  // the last was cut off
    auto ticks_of = [&](size_t i) { return got[i].length_ms / TICK_MS; };
    auto whole = [&](size_t i) { return std::lround(ticks_of(i)) == want[i].ticks; };
    // Notes i and i + 1 together, with the boundary between them late.
    auto late_between = [&](size_t i) {
        return i + 1 < compared && ticks_of(i) > want[i].ticks &&
               std::lround(ticks_of(i) + ticks_of(i + 1)) == want[i].ticks + want[i + 1].ticks;
    };
    int failures = 0;
    for (size_t i = 0; i < compared; ++i) {
        const double ticks = ticks_of(i);
        // The first note starts when the music is asked for, between two
        // ticks: its length is only known to within a tick and a half.
        bool ok = i == 0 ? ticks > want[i].ticks - 1.5 && ticks < want[i].ticks + 0.5
                         : whole(i) || late_between(i) || (i > 0 && late_between(i - 1));
        ok = ok && pitch_ok(got[i], want[i]);
        std::printf("%s note %2zu: %8.2f Hz %6.2f ticks (want %d)\n", ok ? "ok  " : "FAIL", i,
                    got[i].hz, ticks, want[i].ticks);
        failures += !ok;
    }
    if (compared < std::min(at_least, want.size())) {
        std::printf("FAIL: heard %zu notes, not %zu\n", compared, std::min(at_least, want.size()));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// A pitch change as the probe logged it.
struct Change {
    int tick;
    int divisor;
    double before_ms, after_ms;  // mixer time around it: it was heard from within
};

std::vector<Change> read_changes(const char* path, int& end_tick, double& end_ms)
{
    std::vector<Change> out;
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
        if (word == "change") {
            Change c{};
            in >> c.tick >> c.divisor >> c.before_ms >> c.after_ms;
            out.push_back(c);
        } else if (word == "end") {
            in >> end_tick >> end_ms;
        }
    }
    return out;
}

// The title tune as heard, against the tune as written and against the log
// of when the probe changed its notes.  Every time is the mixer's: a late
// change on a busy machine is late in the log as well as in the capture,
// and only a difference between the two is a fault.
int check_title(const char* path, const char* log_path, size_t at_least)
{
    const std::vector<Segment> got = heard(path);
    int end_tick = 0;
    double end_ms = 0;
    const std::vector<Change> changes = read_changes(log_path, end_tick, end_ms);

    const std::vector<Note> want = written_tune();

    int failures = 0;
    // The last note heard was cut off by the end of the run.
    const size_t compared = std::min({got.size() > 0 ? got.size() - 1 : 0, want.size(),
                                      changes.size() > 0 ? changes.size() - 1 : 0});
    // Two mixer fragments at each end of a note, and the odd periods where one
    // note gives way to the next.
    constexpr double SLACK_MS = 25.0;
    for (size_t i = 0; i < compared; ++i) {
        const Segment& s = got[i];
        const Note& w = want[i];
        const Change& from = changes[i];
        const Change& to = changes[i + 1];
        const double expected_hz = w.divisor == REST_DIVISOR ? 0 : 1193181.0 / w.divisor;
        const int ticks = to.tick - from.tick;
        const double shortest = to.before_ms - from.after_ms - SLACK_MS;
        const double longest = to.after_ms - from.before_ms + SLACK_MS;
        bool ok = from.divisor == w.divisor && ticks == w.ticks;
        ok = ok && s.length_ms >= shortest && s.length_ms <= longest && pitch_ok(s, w);
        std::printf(
            "%s note %2zu: %8.2f Hz (want %8.2f) %2d ticks (want %d), heard %7.1f ms (made %7.1f "
            "to %7.1f)\n",
            ok ? "ok  " : "FAIL", i, s.hz, expected_hz, ticks, w.ticks, s.length_ms, shortest,
            longest);
        failures += !ok;
    }
    if (compared < std::min(at_least, want.size())) {
        std::printf("FAIL: heard %zu notes, not %zu\n", compared, std::min(at_least, want.size()));
        ++failures;
    }

    // The tempo: the ticks come at the timer's rate.  A change is made at or
    // after its tick, never before it, so the earliest changes of the first
    // and the last quarter of the run show the rate whatever was late.
    if (changes.size() >= 8) {
        auto earliest = [&](size_t from, size_t to) {
            double least = 1e300;
            for (size_t k = from; k < to; ++k)
                least = std::min(least, changes[k].before_ms - changes[k].tick * TICK_MS);
            return least;
        };
        const size_t quarter = changes.size() / 4;
        const double drift =
            earliest(changes.size() - quarter, changes.size()) - earliest(1, 1 + quarter);
        const double span = (changes.back().tick - changes[1].tick) * TICK_MS;
        const bool ok = std::fabs(drift) <= 30.0 + 0.01 * span;
        std::printf("%s tempo: %.1f ms of drift over %.0f ms\n", ok ? "ok  " : "FAIL", drift, span);
        failures += !ok;
    }
    return failures == 0 ? 0 : 1;
}

int check_engine(const char* path)
{
    const std::vector<Segment> got = heard(path);
    // Idle, speed 4, speed 8: each 20 frames of 2 ticks.
    const double want[3] = {1193181.0 / 0xF000, 1193181.0 / 0x9000, 1193181.0 / 0x5000};
    int failures = 0;
    if (got.size() != 3) {
        std::printf("FAIL: %zu pieces heard, not 3\n", got.size());
        for (const Segment& s : got)
            std::printf("  %8.2f Hz for %.1f ms\n", s.hz, s.length_ms);
        return 1;
    }
    for (int i = 0; i < 3; ++i) {
        const bool ok = std::fabs(got[i].hz - want[i]) <= 0.01 * want[i];
        std::printf("%s engine %d: %8.2f Hz (want %8.2f) for %.1f ms\n", ok ? "ok  " : "FAIL", i,
                    got[i].hz, want[i], got[i].length_ms);
        failures += !ok;
    }
    return failures == 0 ? 0 : 1;
}

int check_switch(const char* path)
{
    const Capture c = read_wav(path);
    const std::vector<Segment> all = merged(segments_of(c), 0.015);
    // Three spans of 15 frames (about 1.65 s); the tone must fill the middle one only.
    double first_tone = -1, last_tone = -1;
    for (const Segment& s : all) {
        if (s.hz > 0 || s.peak > THRESHOLD) {
            if (first_tone < 0)
                first_tone = s.start_ms;
            last_tone = s.start_ms + s.length_ms;
        }
    }
    const double span = 30 * TICK_MS;
    std::printf("tone from %.1f ms to %.1f ms, capture %.1f ms, span %.1f ms\n", first_tone,
                last_tone, c.samples.size() * 1000.0 / std::max(c.rate, 1), span);
    if (first_tone < 0) {
        std::printf("FAIL: nothing was heard\n");
        return 1;
    }
    const double length = last_tone - first_tone;
    const double after = c.samples.size() * 1000.0 / c.rate - last_tone;
    const bool quiet_before = first_tone >= span * 0.95;
    const bool heard_while_on = length > span * 0.8 && length < span * 1.2;
    const bool quiet_after = after >= span * 0.8;
    std::printf("%s silent before it was turned on\n", quiet_before ? "ok  " : "FAIL");
    std::printf("%s heard for %.1f ms while on\n", heard_while_on ? "ok  " : "FAIL", length);
    std::printf("%s silent for %.1f ms after it was turned off\n", quiet_after ? "ok  " : "FAIL",
                after);
    return quiet_before && heard_while_on && quiet_after ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "title" && argc > 2)
        return play_title(std::atoi(argv[2]));
    if (mode == "engine")
        return play_engine();
    if (mode == "switch")
        return play_switch();
    if (mode == "segments" && argc > 2)
        return print_segments(argv[2]);
    if (mode == "check-title" && argc > 2)
        return check_title_by_ear(argv[2],
                                  argc > 3 ? std::strtoul(argv[3], nullptr, 10) : SIZE_MAX);
    if (mode == "check-title-log" && argc > 3)
        return check_title(argv[2], argv[3],
                           argc > 4 ? std::strtoul(argv[4], nullptr, 10) : SIZE_MAX);
    if (mode == "check-engine" && argc > 2)
        return check_engine(argv[2]);
    if (mode == "check-switch" && argc > 2)
        return check_switch(argv[2]);
    std::fprintf(stderr,
                 "usage: sound_probe title TICKS | engine | switch | "
                 "segments|check-title|check-engine|check-switch FILE.wav\n");
    return 2;
}
END_OF_MAIN()
