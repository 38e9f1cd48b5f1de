// A small program for the sound tests: it starts the library as the game
// does, plays the title music or a plane's engine through the game's own
// sound code, and measures a captured WAV file of what was heard.
//
//   sound_probe title TICKS            title music for TICKS timer ticks
//   sound_probe engine                 idle engine, then speeds 4 and 8
//   sound_probe switch                 sound off, on, and off again by the key's steps
//   sound_probe segments FILE.wav      the notes heard: start ms, length ms, Hz
//   sound_probe check-title FILE.wav [N]  the title tune's notes (a pass, or N), pitch and length
//   sound_probe check-engine FILE.wav  idle engine at 0xF000, rising with speed
//   sound_probe check-switch FILE.wav  silent, sounding, silent

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <climits>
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

int play_title(int ticks)
{
    start_library();
    request_sound(KIND_TITLE, 0, nullptr);
    update_sounds();
    std::printf("theme %s, music driver %s\n", theme_midi ? "loaded" : "missing",
                midi_driver ? midi_driver->ascii_name : "none");
    std::printf("tune_mode %d\n", tune_mode);
    wait_ticks(ticks);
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

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// 16-bit PCM; a data chunk whose size was never filled in runs to the end.
Capture read_wav(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
            const double hz =
                periods > 0 ? periods * static_cast<double>(c.rate) / (edges[last_edge] - edges[first_edge]) : 0;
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
            const double mean = static_cast<double>(edges[e - 1] - edges[first_edge]) / (e - 1 - first_edge);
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
        if (!out.empty() && (s.hz > 0 || s.peak > THRESHOLD) && (s.length_ms < 4.0 || s.length_ms * s.hz < 4000.0)) {
            out.back().length_ms += s.length_ms;
            continue;
        }
        // A voice let go a moment before the next one starts (the mixer may
        // run in between): no rest of the music's.
        if (!out.empty() && s.hz == 0 && s.peak <= THRESHOLD && s.length_ms < 20.0 && out.back().hz > 0) {
            out.back().length_ms += s.length_ms;
            continue;
        }
        if (!out.empty()) {
            Segment& last = out.back();
            const bool both_silent = last.hz == 0 && s.hz == 0;
            const bool same_tone = last.hz > 0 && s.hz > 0 && std::fabs(s.hz - last.hz) <= tolerance * last.hz;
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

int check_title(const char* path, size_t at_least)
{
    const std::vector<Segment> got = heard(path);

    // The tune as written: one pass, neighbours of one pitch as one.
    struct Note {
        int divisor, ticks;
    };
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

    int failures = 0;
    const size_t compared = std::min(got.size() > 0 ? got.size() - 1 : 0, want.size());  // the last was cut off
    for (size_t i = 0; i < compared; ++i) {
        const Segment& s = got[i];
        const Note& w = want[i];
        const bool rest = w.divisor == REST_DIVISOR;
        const double ticks = s.length_ms / TICK_MS;
        const double expected_hz = rest ? 0 : 1193181.0 / w.divisor;
        // The first note starts when the music is asked for, between two
        // ticks, and on a busy machine the first tick may be taken late: its
        // length is only known to within a tick and a half.
        bool ok = i == 0 ? ticks > w.ticks - 1.5 && ticks < w.ticks + 0.5
                         : std::fabs(ticks - std::round(ticks)) <= 0.3 && std::lround(ticks) == w.ticks;
        if (rest)
            ok = ok && s.hz == 0 && s.peak <= THRESHOLD;
        else
            ok = ok && std::fabs(s.hz - expected_hz) <= 0.01 * expected_hz;
        std::printf("%s note %2zu: %8.2f Hz (want %8.2f) %6.2f ticks (want %d)\n", ok ? "ok  " : "FAIL", i, s.hz,
                    expected_hz, ticks, w.ticks);
        failures += !ok;
    }
    if (compared < std::min(at_least, want.size())) {
        std::printf("FAIL: heard %zu notes, not %zu\n", compared, std::min(at_least, want.size()));
        ++failures;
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
        std::printf("%s engine %d: %8.2f Hz (want %8.2f) for %.1f ms\n", ok ? "ok  " : "FAIL", i, got[i].hz, want[i],
                    got[i].length_ms);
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
    std::printf("tone from %.1f ms to %.1f ms, capture %.1f ms, span %.1f ms\n", first_tone, last_tone,
                c.samples.size() * 1000.0 / std::max(c.rate, 1), span);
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
    std::printf("%s silent for %.1f ms after it was turned off\n", quiet_after ? "ok  " : "FAIL", after);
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
        return check_title(argv[2], argc > 3 ? std::strtoul(argv[3], nullptr, 10) : SIZE_MAX);
    if (mode == "check-engine" && argc > 2)
        return check_engine(argv[2]);
    if (mode == "check-switch" && argc > 2)
        return check_switch(argv[2]);
    std::fprintf(stderr, "usage: sound_probe title TICKS | engine | switch | segments|check-title|check-engine|check-switch FILE.wav\n");
    return 2;
}
END_OF_MAIN()
