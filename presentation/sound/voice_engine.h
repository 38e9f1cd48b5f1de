#pragma once
// The lowest layer of the game's sound: the sound system, the sound files,
// and looped voices at a pitch named by a PC-timer divisor.

#include <cstdint>
#include <map>

struct SAMPLE;
struct MIDI;

// A divisor of the 1,193,181 Hz PC timer clock: the tone of 1,193,181 / d Hz.
typedef uint16_t Pitch;

constexpr double PC_TIMER_HZ = 1193181.0;
constexpr Pitch REST_DIVISOR = 37;  // a rest in the note strings: silence
constexpr int WAVE_RATE = 22050;
constexpr int LOOP_VOLUME = 64;
constexpr int WAVE_VOLUME = 32;
constexpr int ONE_SHOT_VOLUME = 128;
// The range of rates the library is given; a signed 16-bit field beyond it
// would wrap to a negative rate.
constexpr int MIN_VOICE_HZ = 1;
constexpr int MAX_VOICE_HZ = 32767;

enum { ONE_SHOT_BOMB = 0, ONE_SHOT_TARGET = 1, ONE_SHOT_TARGET_FIRE = 2, ONE_SHOT_COUNT = 3 };

// One looped voice, kept in a slot of its owner's; play_tone replaces and
// releases it through that slot.
struct Voice_holder {
    int voice;
    SAMPLE* sample;
    bool owned;  // a wave built for this holder, destroyed with it
    Pitch divisor;
};

extern std::map<int, SAMPLE*> loop_samples;  // recordings by sound kind
extern std::map<int, Pitch> base_divisors;   // divisor at the recorded rate
extern SAMPLE* one_shot_samples[ONE_SHOT_COUNT];
extern MIDI* theme_midi;

void sound_init();
// A sound or tune file, or null when it is missing or one the library
// cannot safely take.
SAMPLE* load_checked_sample(const char* path);
MIDI* load_checked_midi(const char* path);
void sound_exit();
void stop_samples_and_music();
void free_voice_holder(Voice_holder* holder);
bool play_tone(Pitch d, int kind, Voice_holder** slot);
SAMPLE* one_shot_sample(int index);
bool start_sample(SAMPLE* sample);
bool play_theme();

// The rate a generated wave of the divisor plays at, and its length; a
// length of 0 means the divisor gives no wave.
struct Wave_shape {
    int length;
    int rate;
};
Wave_shape wave_shape(Pitch d);
// The rate that tunes a wave of `length` samples at `wave_rate` to d.
int retuned_rate(int wave_rate, int length, Pitch d);
// The rate that plays a recording made at `rate` (base divisor b) at d.
int recording_rate(int rate, Pitch b, Pitch d);
