#include "presentation/sound/voice_library.h"

#include <allegro.h>

namespace {
bool system_up = false;

// The real library.  Nothing is asked of it while its sound system is down,
// where some of its calls would touch tables that were never made.
class Allegro_voices : public Voice_library {
public:
    int allocate_voice(SAMPLE* sample) override
    {
        return system_up ? ::allocate_voice(sample) : -1;
    }
    void deallocate_voice(int voice) override
    {
        if (system_up)
            ::deallocate_voice(voice);
    }
    void set_volume(int voice, int volume) override
    {
        if (system_up)
            voice_set_volume(voice, volume);
    }
    void set_frequency(int voice, int hz) override
    {
        if (system_up)
            voice_set_frequency(voice, hz);
    }
    void set_looping(int voice) override
    {
        if (system_up)
            voice_set_playmode(voice, PLAYMODE_LOOP);
    }
    void start_voice(int voice) override
    {
        if (system_up)
            voice_start(voice);
    }
    bool voice_playing(int voice) override { return system_up && voice_check(voice) != nullptr; }

    bool play_once(SAMPLE* sample) override
    {
        return system_up && play_sample(sample, 128, 128, 1000, 0) >= 0;
    }
    void stop_once(SAMPLE* sample) override
    {
        if (system_up)
            stop_sample(sample);
    }

    // The library accepts a tune even with no synthesizer behind it (the
    // null driver, or no patch set to play it with): then it says it
    // played, and nothing is heard.
    bool play_music(MIDI* music) override
    {
        if (!system_up || !midi_driver || midi_driver->id == MIDI_NONE)
            return false;
        if (midi_driver->id == MIDI_DIGMID && (!digi_driver || digi_driver->id == DIGI_NONE))
            return false;
        return play_midi(music, TRUE) == 0 && midi_pos >= 0;
    }
    void stop_music() override
    {
        if (system_up)
            stop_midi();
    }
};

Allegro_voices allegro_voices;
Voice_library* current = &allegro_voices;
}  // namespace

Voice_library& voice_library() { return *current; }

void use_voice_library(Voice_library* library) { current = library ? library : &allegro_voices; }

void set_sound_system_up(bool up) { system_up = up; }
