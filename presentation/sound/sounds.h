#pragma once
// A playing sound: one per requesting source, owned by the request manager.

#include "presentation/sound/voice_engine.h"

class Object;

struct Sound_request {
    int kind;
    int value;
    int seq;  // requests filed before it in the same frame
};

// The smaller triple is the more important.
bool operator<(const Sound_request& a, const Sound_request& b);

class Sound {
public:
    Object* source;
    int kind;
    int value;
    int seq;
    Pitch pitch = 0;  // last started at; for a shot its current beat
    Voice_holder* voice = nullptr;

    Sound(Object* source, const Sound_request& request);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    virtual ~Sound();
    virtual bool start(Pitch d);
    virtual void tick();

    Sound_request triple() const { return {kind, value, seq}; }
};

// Alternates every tick between its pitch and the off-beat 0xF000.
class Sound_shot : public Sound {
public:
    using Sound::Sound;
    static Pitch saved_pitch;  // shared by every shot
    void tick() override;
};

// Follows its source's slide pitch from tick to tick.
class Sound_slide : public Sound {
public:
    using Sound::Sound;
    bool start(Pitch d) override;
    void tick() override;
};
