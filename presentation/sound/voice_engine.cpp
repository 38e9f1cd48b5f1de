/*
 * Plays lasting tones, one-shot samples and the theme on the library's voices. play_tone loops a
 * recording if the kind has one, at a rate derived from the divisor, and otherwise generates a
 * square wave. The caller's slot carries the Voice_holder from call to call, so a repeated call
 * can keep or retune the voice instead of starting another. sound_init fills the sample tables
 * that play_tone and the one-shot functions read, and sound_exit empties them once playback has
 * stopped.
 */
#include "presentation/sound/voice_engine.h"

#include <allegro.h>

#include <cstring>

#include "presentation/sound/midi_check.h"
#include "presentation/sound/quiet_alsa.h"
#include "presentation/sound/sound_requests.h"
#include "presentation/sound/voice_library.h"
#include "presentation/sound/wav_check.h"

std::map<int, SAMPLE*> loop_samples;
std::map<int, Pitch> base_divisors = {{KIND_ENGINE, 0x5000}, {KIND_SPUTTER, 0x5000}};
SAMPLE* one_shot_samples[ONE_SHOT_COUNT] = {nullptr, nullptr, nullptr};
MIDI* theme_midi = nullptr;

namespace {
const char* const one_shot_files[ONE_SHOT_COUNT] = {
    "data/sounds/bombexpl.wav",
    "data/sounds/targexpl.wav",
    "data/sounds/targfire.wav",
};

// Whole Hz, cut toward zero, inside what the library is given.
int voice_rate(double hz)
{
    // Written as a negation so that a value that is not a number also ends up at the minimum.
    if (!(hz >= MIN_VOICE_HZ))
        return MIN_VOICE_HZ;
    if (hz >= MAX_VOICE_HZ)
        return MAX_VOICE_HZ;
    return static_cast<int>(hz);
}

// Rates are cut to whole Hz, so anything just below MAX_VOICE_HZ + 1 still becomes MAX_VOICE_HZ.
bool rate_in_range(double hz) { return hz >= MIN_VOICE_HZ && hz < MAX_VOICE_HZ + 1.0; }

// Samples of the wave rate in one period of the divisor's tone, in single
// precision as the wave lengths were always worked out.
float period_samples(Pitch d) { return static_cast<float>(d) * 0.018480012f; }

// For a wave made at WAVE_RATE this comes to length * PC_TIMER_HZ / d, the rate at which the wave
// repeats PC_TIMER_HZ / d times a second.
double retuned_hz(int wave_rate, int length, Pitch d)
{
    return static_cast<double>(wave_rate) * length * PC_TIMER_HZ /
           (static_cast<double>(d) * WAVE_RATE);
}

Pitch base_divisor(int kind)
{
    auto it = base_divisors.find(kind);
    return it == base_divisors.end() ? 0 : it->second;
}

void release(Voice_holder** slot)
{
    free_voice_holder(*slot);
    *slot = nullptr;
}

// The slot is overwritten on success, so the caller must have released any holder in it; on
// failure it is left as it was.
bool start_recording(Pitch d, SAMPLE* sample, Pitch b, Voice_holder** slot)
{
    Voice_library& library = voice_library();
    const int voice = library.allocate_voice(sample);
    if (voice < 0)
        return false;
    library.set_volume(voice, LOOP_VOLUME);
    library.set_frequency(voice,
                          b != 0 ? recording_rate(sample->freq, b, d) : voice_rate(sample->freq));
    library.set_looping(voice);
    *slot = new Voice_holder{voice, sample, false, d};
    library.start_voice(voice);
    return true;
}

bool start_wave(Pitch d, Voice_holder** slot)
{
    const Wave_shape shape = wave_shape(d);
    SAMPLE* wave = create_sample(8, 0, WAVE_RATE, shape.length);
    if (!wave)
        return false;
    auto* bytes = static_cast<unsigned char*>(wave->data);
    // Samples are unsigned bytes, so half a period at 255 and half at 0 make a square wave. The
    // length is even, which keeps the halves equal.
    std::memset(bytes, 255, shape.length / 2);
    std::memset(bytes + shape.length / 2, 0, shape.length / 2);

    Voice_library& library = voice_library();
    const int voice = library.allocate_voice(wave);
    if (voice < 0) {
        // No holder owns the wave yet, so it has to be destroyed here.
        destroy_sample(wave);
        return false;
    }
    library.set_volume(voice, WAVE_VOLUME);
    library.set_frequency(voice, shape.rate);
    library.set_looping(voice);
    *slot = new Voice_holder{voice, wave, true, d};
    library.start_voice(voice);
    return true;
}
}  // namespace

// The library is handed only files it can take; any other counts as missing.
SAMPLE* load_checked_sample(const char* path)
{
    return wav_file_problem(path).empty() ? load_sample(path) : nullptr;
}

MIDI* load_checked_midi(const char* path)
{
    return midi_file_problem(path).empty() ? load_midi(path) : nullptr;
}

Wave_shape wave_shape(Pitch d)
{
    const float x = period_samples(d);
    // The length is cut to an even number and the rate lowered to make up for it. Divisor 0x1000
    // gives about 75.69 samples, so 74 are played at 74 / 75.69 of WAVE_RATE. Divisors of 108 and
    // below give fewer than 2 samples and so length 0.
    const int length = static_cast<int>(x) & ~1;
    if (length == 0)
        return {0, 0};
    return {length, voice_rate(static_cast<double>(WAVE_RATE) * length / x)};
}

int retuned_rate(int wave_rate, int length, Pitch d)
{
    return voice_rate(retuned_hz(wave_rate, length, d));
}

int recording_rate(int rate, Pitch b, Pitch d)
{
    // At d equal to b the recording plays at its own rate; with b 0x5000, a divisor of 0xA000
    // halves it.
    return voice_rate(static_cast<double>(rate) * b / static_cast<double>(d));
}

void sound_init()
{
    quiet_sound_system();
    set_sound_system_up(install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0);
    theme_midi = load_checked_midi("data/music/theme.mid");
    loop_samples[KIND_SHOT] = load_checked_sample("data/sounds/planfire.wav");
    // Loaded twice so that each kind has a sample of its own.
    loop_samples[KIND_ENGINE] = load_checked_sample("data/sounds/planengi.wav");
    loop_samples[KIND_SPUTTER] = load_checked_sample("data/sounds/planengi.wav");
    // Entries whose file could not be loaded are removed, so that play_tone falls back to a
    // generated wave for those kinds.
    for (auto it = loop_samples.begin(); it != loop_samples.end();)
        it = it->second ? std::next(it) : loop_samples.erase(it);
    base_divisors[KIND_ENGINE] = 0x5000;
    base_divisors[KIND_SPUTTER] = 0x5000;
    for (int i = 0; i < ONE_SHOT_COUNT; ++i)
        one_shot_samples[i] = load_checked_sample(one_shot_files[i]);
}

void sound_exit()
{
    // Playing sounds hold voices and waves; they go before the system does.
    stop_all_sounds();
    for (SAMPLE* sample : one_shot_samples)
        if (sample)
            voice_library().stop_once(sample);
    // Samples and theme must no longer be playing when their data is destroyed below, and the
    // library itself is removed last.
    voice_library().stop_music();
    if (theme_midi) {
        destroy_midi(theme_midi);
        theme_midi = nullptr;
    }
    for (auto& entry : loop_samples)
        destroy_sample(entry.second);
    loop_samples.clear();
    for (SAMPLE*& sample : one_shot_samples) {
        if (sample)
            destroy_sample(sample);
        sample = nullptr;
    }
    remove_sound();
    set_sound_system_up(false);
}

void stop_samples_and_music()
{
    for (SAMPLE* sample : one_shot_samples)
        if (sample)
            voice_library().stop_once(sample);
    voice_library().stop_music();
}

// Accepts null, for a sound that never got a voice. The voice goes before the wave it plays from;
// recordings are not owned by the holder and stay loaded.
void free_voice_holder(Voice_holder* holder)
{
    if (!holder)
        return;
    voice_library().deallocate_voice(holder->voice);
    if (holder->owned)
        destroy_sample(holder->sample);
    delete holder;
}

namespace {
SAMPLE* recorded_sample(int kind)
{
    auto recorded = loop_samples.find(kind);
    return recorded == loop_samples.end() ? nullptr : recorded->second;
}

// The slot's voice, or none once it has stopped by itself.
Voice_holder* live_holder(Voice_holder** slot)
{
    Voice_holder* holder = *slot;
    if (holder && !voice_library().voice_playing(holder->voice)) {
        release(slot);
        holder = nullptr;
    }
    return holder;
}

bool play_recording(Pitch d, SAMPLE* sample, Pitch b, Voice_holder** slot)
{
    Voice_holder* holder = *slot;
    // The sample pointer tells the kinds apart: the same recording is retuned without restarting,
    // while a change from engine to sputter releases the voice and starts a new one.
    if (holder && holder->sample == sample) {
        // Without a base divisor the recording keeps its own rate.
        if (b != 0) {
            voice_library().set_frequency(holder->voice, recording_rate(sample->freq, b, d));
            holder->divisor = d;
        }
        return true;
    }
    if (holder)
        release(slot);
    return start_recording(d, sample, b, slot);
}

// A near divisor retunes the playing wave, unless that needs a rate beyond
// the library's: then the wave is built anew.
bool retune_wave(Voice_holder* holder, Pitch d)
{
    // From divisor 0x1000, a change to 0x1008 is a difference of 8 and retunes the wave, while
    // 0x1009 builds a new one.
    const int16_t delta = static_cast<int16_t>(d - holder->divisor);
    if (!holder->owned || delta < -8 || delta > 8)
        return false;
    const double hz = retuned_hz(holder->sample->freq, holder->sample->len, d);
    if (!rate_in_range(hz))
        return false;
    voice_library().set_frequency(holder->voice, static_cast<int>(hz));
    holder->divisor = d;
    return true;
}

bool play_wave(Pitch d, Voice_holder** slot)
{
    // Divisors too small for a wave of two samples are as silent as a rest.
    const bool silent = d == REST_DIVISOR || wave_shape(d).length == 0;
    Voice_holder* holder = *slot;
    if (holder && !silent && retune_wave(holder, d))
        return true;
    if (holder)
        release(slot);
    // Silence counts as success with an empty slot, so the caller does not evict another sound to
    // make room for a rest.
    return silent || start_wave(d, slot);
}
}  // namespace

bool play_tone(Pitch d, int kind, Voice_holder** slot)
{
    SAMPLE* sample = recorded_sample(kind);
    // The rates are divided by d further on, so 0 must be replaced before it is used.
    if (d == 0)
        d = 0xFFFF;
    Voice_holder* holder = live_holder(slot);
    // This shortcut serves recordings only. For a generated wave sample is null and the holder's
    // is not, so an unchanged divisor goes on to retune_wave.
    if (holder && holder->divisor == d && holder->sample == sample)
        return true;
    return sample ? play_recording(d, sample, base_divisor(kind), slot) : play_wave(d, slot);
}

SAMPLE* one_shot_sample(int index)
{
    if (index < 0 || index >= ONE_SHOT_COUNT)
        return nullptr;
    return one_shot_samples[index];
}

// False, for a missing sample or when the library will not play it, is what makes play_one_shot
// look for a weaker sound to evict.
bool start_sample(SAMPLE* sample) { return sample && voice_library().play_once(sample); }

// False without a loaded theme, which sends the title to its tones.
bool play_theme() { return theme_midi && voice_library().play_music(theme_midi); }
