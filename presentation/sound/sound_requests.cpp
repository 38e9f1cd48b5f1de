/*
 * Turns the sounds asked for during a frame into playing ones and moves them on between frames.
 * request_sound files one request per source; update_sounds drops the sounds nobody asked for
 * again, then starts the requests from most to least important, evicting weaker sounds when a
 * start fails. sound_tick advances shots, slides and tunes between updates. Both tables are keyed
 * by the source pointer, null for sounds that belong to no object, so forget_sound_source has to
 * run before an object's address goes stale.
 */
#include "presentation/sound/sound_requests.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <typeinfo>
#include <utility>

#include "world/frag.h"
#include "world/object.h"
#include "world/rules.h"

std::map<Object*, Sound_request> sound_requests;
std::map<Object*, std::unique_ptr<Sound>> active_sounds;
int sound_ticks = 0;
// Kept by the fragments; defined here until they have a home of their own.
Tune title_tune(std::string(tune_text), 1440);
Tune fragment_tune(std::string(tune_text), 1440);
int tune_mode = TUNE_MODE_NONE;

namespace {
constexpr Pitch SHOT_PITCH = 0x1000;
constexpr Pitch IDLE_ENGINE = 0xF000;
constexpr Pitch SPUTTER_LOW = 0xF000;
constexpr Pitch SPUTTER_HIGH = 0x9000;

// Requests filed since the last update_sounds, forgotten ones included, so
// that no two of a frame share a place in the order.
int requests_filed = 0;

struct By_priority {
    bool operator()(const std::pair<Object*, Sound_request>& a,
                    const std::pair<Object*, Sound_request>& b) const
    {
        return a.second < b.second;
    }
};

void remove_sound(Object* source) { active_sounds.erase(source); }

Pitch engine_pitch(int value)
{
    if (value == 0)
        return IDLE_ENGINE;
    // Value 1 gives 0xE000 and value 2 gives 0xF000. Value 0 is handled above, since this formula
    // would make it 0xD000.
    return static_cast<Pitch>(static_cast<uint32_t>(value) * 0x1000u + 0xD000u);
}

void start_title_note()
{
    // A title note plays alone: everything else is stopped and a new sound is made under the null
    // key for each note.
    delete_active_sounds();
    start_or_update_sound<Sound>(static_cast<Pitch>(title_tune.divisor), nullptr,
                                 {KIND_TITLE, 0, 0});
}

// One request of the walk; false ends the walk.
bool start_request(Object* source, const Sound_request& request)
{
    switch (request.kind) {
    case KIND_TITLE:
        if (sound_on && play_theme()) {
            tune_mode = TUNE_MODE_THEME;
        } else {
            // With sound off this branch still runs, so the tune keeps its place silently and can
            // be heard from a later note once sound is on.
            title_tune.position = 0;
            title_tune.next_note();
            start_title_note();
            tune_mode = TUNE_MODE_TONES;
        }
        return true;
    case KIND_FRAGMENTS:
        return start_or_update_sound<Sound>(static_cast<Pitch>(fragment_tune.divisor), source,
                                            request);
    case KIND_BOMB_FALL:
    case KIND_PLANE_FALL:
        if (!source)
            return true;  // nothing to slide with
        return start_or_update_sound<Sound_slide>(source->slide_pitch, source, request);
    case KIND_SHOT: return start_or_update_sound<Sound_shot>(SHOT_PITCH, source, request);
    case KIND_SPUTTER:
        // The pitch is drawn again at each update, which makes the engine jump between the two.
        return start_or_update_sound<Sound>(std::rand() % 2 == 0 ? SPUTTER_LOW : SPUTTER_HIGH,
                                            source, request);
    case KIND_ENGINE:
        return start_or_update_sound<Sound>(engine_pitch(request.value), source, request);
    default: return true;
    }
}
}  // namespace

Pitch slid_pitch(const Object& source)
{
    // Computed from the pitch at the last update, not accumulated, so asking twice in one tick
    // gives the same answer. A pitch of 0x8000 with rate 0x10 is 0x8050 after 5 ticks.
    const int64_t moved = static_cast<int64_t>(source.slide_rate) * sound_ticks;
    return static_cast<Pitch>(source.slide_pitch + moved);
}

void request_sound(Sound_kind kind, int value, Object* source)
{
    // The first request of a source in a frame wins; later ones are ignored whatever their kind.
    if (sound_requests.count(source))
        return;
    sound_requests[source] = {kind, value, requests_filed++};
}

void update_sounds()
{
    // The elapsed ticks are folded into each sliding object's pitch before the counter restarts;
    // resetting it first would lose that movement.
    for (Object* obj : world_objects)
        if (obj->sliding)
            obj->slide_pitch = slid_pitch(*obj);
    sound_ticks = 0;
    tune_mode = TUNE_MODE_NONE;

    // Dropping unwanted sounds first frees their voices for the walk below. Those that stay take
    // over the new request's rank, so that eviction compares current priorities.
    for (auto it = active_sounds.begin(); it != active_sounds.end();) {
        auto request = sound_requests.find(it->first);
        if (request == sound_requests.end()) {
            it = active_sounds.erase(it);
            continue;
        }
        Sound& sound = *it->second;
        sound.kind = request->second.kind;
        sound.value = request->second.value;
        sound.seq = request->second.seq;
        ++it;
    }

    const std::set<std::pair<Object*, Sound_request>, By_priority> by_priority(
        sound_requests.begin(), sound_requests.end());
    // Requests are taken before the walk: a title note may clear the table.
    sound_requests.clear();
    requests_filed = 0;
    // Requests come most important first, so once one can neither start nor evict a weaker sound,
    // the rest are not tried.
    for (const auto& [source, request] : by_priority)
        if (!start_request(source, request))
            break;
}

// Restarts the source's existing sound at the new pitch, or makes one of class T. Returns false
// when the start still fails and nothing weaker is left to evict; the source then has no sound in
// the table.
template <class T>
bool start_or_update_sound(Pitch pitch, Object* source, const Sound_request& request)
{
    auto it = active_sounds.find(source);
    if (it != active_sounds.end()) {
        Sound* sound = it->second.get();
        // The class decides how a sound behaves on each tick, so a sound of another class is
        // replaced, not reused.
        if (typeid(*sound) != typeid(T)) {
            active_sounds.erase(it);
        } else {
            for (;;) {
                if (sound->start(pitch))
                    return true;
                if (!evict_weaker_sound(request)) {
                    remove_sound(source);
                    return false;
                }
                // Eviction may have destroyed the object that sound points to, so the table is
                // checked before the pointer is used again.
                if (!active_sounds.count(source))
                    break;  // it was the weakest itself: start afresh
            }
        }
    }

    // The new sound enters the table only after it has started, so eviction cannot pick it, and on
    // failure it is simply destroyed.
    auto sound = std::make_unique<T>(source, request);
    while (!sound->start(pitch))
        if (!evict_weaker_sound(request))
            return false;
    active_sounds[source] = std::move(sound);
    return true;
}

// The template's body is visible only here, so the versions used elsewhere must be instantiated
// explicitly.
template bool start_or_update_sound<Sound>(Pitch, Object*, const Sound_request&);
template bool start_or_update_sound<Sound_shot>(Pitch, Object*, const Sound_request&);
template bool start_or_update_sound<Sound_slide>(Pitch, Object*, const Sound_request&);

bool evict_weaker_sound(const Sound_request& request)
{
    if (active_sounds.empty())
        return false;
    // The weakest sound is the one with the largest triple. It goes only if the request is
    // strictly smaller: with equal kind and value, seq 2 evicts seq 5, but not another seq 2.
    auto weakest = active_sounds.begin();
    for (auto it = active_sounds.begin(); it != active_sounds.end(); ++it)
        if (weakest->second->triple() < it->second->triple())
            weakest = it;
    if (!(request < weakest->second->triple()))
        return false;
    active_sounds.erase(weakest);
    return true;
}

bool play_one_shot(int index, Sound_kind kind, int value)
{
    SAMPLE* sample = one_shot_sample(index);
    if (!sound_on || !sample)
        return false;
    // The count is read without being advanced, so the one-shot ranks behind the requests already
    // filed with the same kind and value. It never enters active_sounds and cannot be evicted from
    // there.
    const Sound_request request{kind, value, requests_filed};
    while (!start_sample(sample))
        if (!evict_weaker_sound(request))
            return false;
    return true;
}

void sound_tick()
{
    // Counted before the sounds tick, because slides work out their pitch from this counter.
    ++sound_ticks;
    for (auto& entry : active_sounds)
        if (entry.second->pitch != 0)
            entry.second->tick();
    // The countdown stands still while no fragment sounds. A countdown of 2 goes 1, 0, -1, so the
    // next note comes on the third tick.
    if (sounding_frags != 0 && --fragment_tune.countdown < 0)
        fragment_tune.next_note();
    if (tune_mode == TUNE_MODE_TONES && --title_tune.countdown < 0) {
        title_tune.next_note();
        start_title_note();
    }
}

void delete_active_sounds()
{
    // Destroying the sounds frees their voices; one-shots and music are not in the table and are
    // stopped separately.
    active_sounds.clear();
    stop_samples_and_music();
}

void stop_all_sounds()
{
    sound_requests.clear();
    requests_filed = 0;
    // Without this reset the next sound_tick could start another title note.
    tune_mode = TUNE_MODE_NONE;
    delete_active_sounds();
}

void next_fragment_note() { fragment_tune.next_note(); }

void restart_fragment_tune()
{
    fragment_tune.position = 0;
    next_fragment_note();
}

void forget_sound_source(Object* source)
{
    if (!source)
        return;  // the title and the fragments are nobody's
    // The request goes as well as the sound, or the next update would start a sound for an object
    // that is gone.
    sound_requests.erase(source);
    active_sounds.erase(source);
}
