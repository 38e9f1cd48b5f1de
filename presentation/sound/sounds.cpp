/*
 * Defines how playing sounds rank, start and change from tick to tick. Each sound owns a voice
 * slot that play_tone fills or retunes and the destructor frees. A plain sound holds its pitch, a
 * shot alternates between two, and a slide follows its source.
 */
#include "presentation/sound/sounds.h"

#include <tuple>

#include "presentation/sound/sound_requests.h"
#include "world/object.h"
#include "world/rules.h"

namespace {
constexpr Pitch SHOT_OFF_BEAT = 0xF000;
}

bool operator<(const Sound_request& a, const Sound_request& b)
{
    return std::tie(a.kind, a.value, a.seq) < std::tie(b.kind, b.value, b.seq);
}

Pitch Sound_shot::saved_pitch = 0;

Sound::Sound(Object* source, const Sound_request& request)
    : source(source), kind(request.kind), value(request.value), seq(request.seq)
{}

Sound::~Sound() { free_voice_holder(voice); }

bool Sound::start(Pitch d)
{
    pitch = d;
    if (!sound_on)
        return false;
    return play_tone(d, kind, &voice);
}

void Sound::tick() {}

void Sound_shot::tick()
{
    if (pitch != SHOT_OFF_BEAT) {
        // The pitch field also marks the current beat, so the real pitch is put aside before it is
        // overwritten. A shot started at 0x1000 goes to 0xF000 on the first tick and back on the
        // second.
        saved_pitch = pitch;
        if (sound_on)
            play_tone(SHOT_OFF_BEAT, kind, &voice);
        pitch = SHOT_OFF_BEAT;
    } else {
        if (sound_on)
            play_tone(saved_pitch, kind, &voice);
        pitch = saved_pitch;
    }
}

bool Sound_slide::start(Pitch d)
{
    pitch = d;
    if (!sound_on)
        return false;
    if (voice)
        return true;  // the ticks keep it sliding
    return play_tone(d, kind, &voice);
}

void Sound_slide::tick()
{
    if (!source || !sound_on)
        return;
    play_tone(slid_pitch(*source), kind, &voice);
}
