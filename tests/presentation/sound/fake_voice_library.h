/*
 * Stands in for the sound library so that tests can see which voices the engine takes, how it sets
 * them and when it gives them back. Voices are slots in a vector, handed out from the lowest free
 * one, and the slot number is the voice number the engine sees. Requests that change something
 * raise a call counter, so a test can also check that nothing was asked. The fixture installs the
 * fake, clears the shared sound state around each test and owns the recordings made for it.
 */
#pragma once
// A sound library with a handful of voices and no sound card, recording what
// the voice engine asks of it.

#include <allegro.h>

#include <vector>

#include "flow/options.h"
#include "presentation/sound/sound_requests.h"
#include "presentation/sound/voice_engine.h"
#include "presentation/sound/voice_library.h"
#include "world/frag.h"
#include "world/object.h"

class Fake_voice_library : public Voice_library {
public:
    // A volume or hz of -1 means never set. allocate_voice fills hz from the recording, while
    // play_once leaves both at -1.
    struct Voice {
        bool in_use = false;
        bool lost = false;
        bool one_shot = false;
        bool started = false;
        bool looping = false;
        SAMPLE* sample = nullptr;
        int volume = -1;
        int hz = -1;
    };

    explicit Fake_voice_library(int voice_count) : voices(voice_count) {}

    std::vector<Voice> voices;
    int calls = 0;
    bool music_sounds = true;  // whether a theme would be heard
    bool music_playing = false;
    int music_stops = 0;

    // With no free slot this gives -1, and the attempt still counts as a call.
    int allocate_voice(SAMPLE* sample) override
    {
        ++calls;
        for (size_t i = 0; i < voices.size(); ++i) {
            if (!voices[i].in_use) {
                voices[i] = Voice{};
                voices[i].in_use = true;
                voices[i].sample = sample;
                voices[i].hz = sample->freq;
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void deallocate_voice(int voice) override
    {
        ++calls;
        // at() throws for a number outside the vector, so a call with voice -1 makes the test fail
        // instead of passing unnoticed.
        voices.at(voice) = Voice{};
    }
    void set_volume(int voice, int volume) override
    {
        ++calls;
        voices.at(voice).volume = volume;
    }
    void set_frequency(int voice, int hz) override
    {
        ++calls;
        voices.at(voice).hz = hz;
    }
    void set_looping(int voice) override
    {
        ++calls;
        voices.at(voice).looping = true;
    }
    void start_voice(int voice) override
    {
        ++calls;
        voices.at(voice).started = true;
    }
    // A question, not a change: not counted.
    bool voice_playing(int voice) override
    {
        // A lost voice is no longer playing but still in use, so its slot is not handed out again
        // until it is deallocated.
        const Voice& v = voices.at(voice);
        return v.in_use && !v.lost;
    }
    // No voice number is returned, and a one-shot never ends by itself here: it holds its slot
    // until stop_once, so with 8 voices a ninth call returns false.
    bool play_once(SAMPLE* sample) override
    {
        ++calls;
        for (Voice& v : voices) {
            if (!v.in_use) {
                v = Voice{};
                v.in_use = v.one_shot = v.started = true;
                v.sample = sample;
                return true;
            }
        }
        return false;
    }
    // Frees each one-shot playing this sample, but leaves a voice from allocate_voice alone even
    // when it has the same sample.
    void stop_once(SAMPLE* sample) override
    {
        ++calls;
        for (Voice& v : voices)
            if (v.in_use && v.one_shot && v.sample == sample)
                v = Voice{};
    }
    bool play_music(MIDI*) override
    {
        ++calls;
        music_playing = music_sounds;
        return music_sounds;
    }
    void stop_music() override
    {
        ++calls;
        music_playing = false;
        ++music_stops;
    }

    int voices_in_use() const
    {
        int n = 0;
        for (const Voice& v : voices)
            n += v.in_use;
        return n;
    }
    // The library takes a voice back on its own (as when it ran out).
    void lose(int voice) { voices.at(voice).lost = true; }
};

// Puts a fake library in place with empty sound tables, and the real
// library and sound state back afterwards.
class Fake_sound_test : public ::testing::Test {
protected:
    explicit Fake_sound_test(int voice_count = 8) : fake(voice_count) {}

    void SetUp() override
    {
        use_voice_library(&fake);
        saved_sound_on = sound_on;
        sound_on = true;
        loop_samples.clear();
        for (SAMPLE*& s : one_shot_samples)
            s = nullptr;
        reset_sound_state();
        // Zeroed after the reset, because stopping all sounds can itself call the fake and would
        // spoil a test's counts.
        fake.calls = 0;
        fake.music_stops = 0;
    }
    void TearDown() override
    {
        // Sounds are stopped and the tables emptied before the recordings are destroyed, so
        // neither still points at freed samples; the fake is taken out last.
        reset_sound_state();
        loop_samples.clear();
        for (SAMPLE*& s : one_shot_samples)
            s = nullptr;
        for (SAMPLE* s : made)
            destroy_sample(s);
        use_voice_library(nullptr);
        sound_on = saved_sound_on;
    }

    static void reset_sound_state()
    {
        stop_all_sounds();
        sound_ticks = 0;
        sounding_frags = 0;
        Sound_shot::saved_pitch = 0;
        title_tune = Tune(std::string(tune_text), 1440);
        fragment_tune = Tune(std::string(tune_text), 1440);
    }

    // A recording of `length` samples made at `rate`.
    SAMPLE* recording(int rate, int length = 1000)
    {
        // An 8-bit mono sample. The fixture destroys it in TearDown, so a test must not do so
        // itself.
        SAMPLE* s = create_sample(8, 0, rate, length);
        made.push_back(s);
        return s;
    }

    const Fake_voice_library::Voice& voice_of(const Voice_holder* holder) const
    {
        return fake.voices.at(holder->voice);
    }

    Fake_voice_library fake;
    std::vector<SAMPLE*> made;
    bool saved_sound_on = true;
};
