#pragma once
// The few calls of the sound library that the voice engine makes, behind an
// interface so that tests can count voices without a sound card.

struct SAMPLE;
struct MIDI;

class Voice_library {
public:
    virtual ~Voice_library() = default;

    // A voice number for the sample, or -1 when none is free.
    virtual int allocate_voice(SAMPLE* sample) = 0;
    virtual void deallocate_voice(int voice) = 0;
    virtual void set_volume(int voice, int volume) = 0;
    virtual void set_frequency(int voice, int hz) = 0;
    virtual void set_looping(int voice) = 0;
    virtual void start_voice(int voice) = 0;
    // False once the voice lost its sample (the library took it back).
    virtual bool voice_playing(int voice) = 0;

    // A one-shot at the recorded rate; true when it got a voice.
    virtual bool play_once(SAMPLE* sample) = 0;
    virtual void stop_once(SAMPLE* sample) = 0;

    // Looping music; true only when it will actually be heard.
    virtual bool play_music(MIDI* music) = 0;
    virtual void stop_music() = 0;
};

// The library in use: the real one unless a test put another in its place
// (nullptr puts the real one back).
Voice_library& voice_library();
void use_voice_library(Voice_library* library);

// Whether the real library's sound system is up (set by sound_init).
void set_sound_system_up(bool up);
