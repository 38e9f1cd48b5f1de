#pragma once
// What the game sounds like: each frame's sound requests, turned into
// playing sounds most important first within the voices the library grants,
// and moved between frames tick by tick.

#include <map>
#include <memory>
#include <string>

#include "presentation/sound/sounds.h"
#include "presentation/sound/tune_text.h"
#include "presentation/tune/tune.h"
#include "presentation/world_services.h"

enum Tune_mode {
    TUNE_MODE_NONE = 0,
    TUNE_MODE_TONES = 1,  // title_tune plays as tones
    TUNE_MODE_THEME = 2,  // the theme music plays
};

extern std::map<Object*, Sound_request> sound_requests;
extern std::map<Object*, std::unique_ptr<Sound>> active_sounds;
extern int sound_ticks;
extern Tune title_tune;
extern Tune fragment_tune;
extern int tune_mode;

void update_sounds();
void sound_tick();
void stop_all_sounds();
void delete_active_sounds();
bool evict_weaker_sound(const Sound_request& request);
template <class T>
bool start_or_update_sound(Pitch pitch, Object* source, const Sound_request& request);
void next_fragment_note();

// The source's slide pitch moved on by the ticks since the last frame.
Pitch slid_pitch(const Object& source);
