/*
 * Checks how sound requests compete for a limited number of voices, using a fake voice library
 * that records what plays. In a frame, objects file requests with request_sound, keyed by their
 * source; update_sounds then walks them from the most important down, starts or keeps their sounds
 * and drops sounds whose source filed nothing. Between frames sound_tick moves the pitches on.
 * Requests, sounds, the tune mode and the theme pointer are global, so tests that need a clean
 * start midway reset them, and objects must be forgotten before they die. One-shot recordings and
 * the title music are tested against the same voices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "presentation/sound/fake_voice_library.h"

namespace {

// The least an Object needs to be a sound's source; the tests care about its address and, for
// falling things, its slide.
class Probe : public Object {
public:
    bool update() override { return true; }
};

// Gives the tests eight voices, more than most of them ask for, so voices run short only where a
// test lowers the number. The helpers look into the global sound table without changing it.
class Sound_requests : public Fake_sound_test {
protected:
    Probe a, b, c, d;

    void SetUp() override
    {
        Fake_sound_test::SetUp();
        fake.voices.resize(8);
    }
    void TearDown() override
    {
        // Tests may put these probes in world_objects. They are members of the fixture and die
        // with it, so their addresses have to leave the list first.
        world_objects.remove_if(
            [this](Object* o) { return o == &a || o == &b || o == &c || o == &d; });
        Fake_sound_test::TearDown();
    }

    Sound* sound_of(Object* source)
    {
        // Uses find and not the index operator, which would add an empty entry for a source that
        // has no sound.
        auto it = active_sounds.find(source);
        return it == active_sounds.end() ? nullptr : it->second.get();
    }
    // Stricter than sound_of: a source can have a sound that holds no voice, as a rest in the
    // title tune does.
    bool sounding(Object* source)
    {
        Sound* s = sound_of(source);
        return s && s->voice;
    }
    // Gives 0 both for no sound and for a sound without a voice, so a check for another value also
    // proves that something is playing.
    Pitch divisor_of(Object* source)
    {
        Sound* s = sound_of(source);
        return s && s->voice ? s->voice->divisor : 0;
    }
    static void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            sound_tick();
    }
};

TEST_F(Sound_requests, MostImportantKindsGetTheVoices)
{
    // Filed from the least important to the most.
    struct Filed {
        Object* source;
        Sound_kind kind;
        int value;
    };
    Probe engine, sputter, plane_fall, shot, bomb_fall;
    // Filed in the reverse of their importance, so a result that followed the order of filing
    // would fail.
    const std::vector<Filed> filed = {
        {&engine, KIND_ENGINE, -3},         {&sputter, KIND_SPUTTER, 0},
        {&plane_fall, KIND_PLANE_FALL, 50}, {&shot, KIND_SHOT, 0},
        {&bomb_fall, KIND_BOMB_FALL, -80},  {nullptr, KIND_FRAGMENTS, 2},
    };
    const std::vector<Object*> by_importance = {nullptr,     &bomb_fall, &shot,
                                                &plane_fall, &sputter,   &engine};
    for (size_t voices = 1; voices <= by_importance.size(); ++voices) {
        reset_sound_state();
        fake.voices.assign(voices, {});
        // Fragments play the current note of their tune, so one is read before they ask for a
        // voice.
        fragment_tune.next_note();
        for (const Filed& f : filed)
            request_sound(f.kind, f.value, f.source);
        update_sounds();
        // With n voices, the first n of the list sound and the rest do not: two voices go to the
        // fragments and the falling bomb, and the shot stays silent.
        for (size_t i = 0; i < by_importance.size(); ++i)
            EXPECT_EQ(sounding(by_importance[i]), i < voices) << voices << " voices, place " << i;
    }
}

TEST_F(Sound_requests, WithinAKindTheSmallerValueThenTheEarlierRequestWins)
{
    fake.voices.resize(1);
    request_sound(KIND_BOMB_FALL, -120, &a);
    // Filed later, but -150 is smaller than -120, so value is compared before the order of filing.
    request_sound(KIND_BOMB_FALL, -150, &b);  // the higher bomb
    update_sounds();
    EXPECT_TRUE(sounding(&b));
    EXPECT_FALSE(sounding(&a));

    reset_sound_state();
    request_sound(KIND_ENGINE, -4, &c);
    request_sound(KIND_ENGINE, -4, &d);
    update_sounds();
    EXPECT_TRUE(sounding(&c));  // drawn first
    EXPECT_FALSE(sounding(&d));
}

TEST_F(Sound_requests, FirstRequestOfASourceWins)
{
    request_sound(KIND_ENGINE, -2, &a);
    request_sound(KIND_SHOT, 0, &a);
    ASSERT_EQ(sound_requests.size(), 1u);
    EXPECT_EQ(sound_requests[&a].kind, KIND_ENGINE);

    // The title and the fragments share the null source.
    request_sound(KIND_FRAGMENTS, 7, nullptr);
    request_sound(KIND_TITLE, 0, nullptr);
    request_sound(KIND_FRAGMENTS, 1, nullptr);
    EXPECT_EQ(sound_requests[nullptr].kind, KIND_FRAGMENTS);
    EXPECT_EQ(sound_requests[nullptr].value, 7);
    // The engine of a took number 0. Its refused shot used up no number, so the fragments got 1,
    // and the two refused requests after them changed nothing.
    EXPECT_EQ(sound_requests[nullptr].seq, 1);
}

// Two voices, and a shot, an engine and a falling bomb asking for them.
TEST_F(Sound_requests, WalkEndsAtTheFirstStartThatFails)
{
    fake.voices.resize(2);
    Probe slower;
    request_sound(KIND_ENGINE, -5, &a);
    request_sound(KIND_SHOT, 0, &b);
    request_sound(KIND_BOMB_FALL, -90, &c);
    // The order of the walk is bomb, shot, engine at -5, engine at -2. The first two take both
    // voices, the third finds nothing weaker to evict, and the walk ends there. Neither engine is
    // left with even a silent sound.
    request_sound(KIND_ENGINE, -2, &slower);
    c.start_slide(KIND_BOMB_FALL);
    update_sounds();
    EXPECT_TRUE(sounding(&c));
    EXPECT_TRUE(sounding(&b));
    EXPECT_EQ(sound_of(&a), nullptr);
    EXPECT_EQ(sound_of(&slower), nullptr);
    EXPECT_EQ(fake.voices_in_use(), 2);
}

TEST_F(Sound_requests, SourceWithoutARequestLosesItsSound)
{
    world_objects.push_back(&c);
    c.start_slide(KIND_BOMB_FALL);
    request_sound(KIND_ENGINE, -3, &a);
    request_sound(KIND_BOMB_FALL, -90, &c);
    update_sounds();
    ASSERT_TRUE(sounding(&a));
    ASSERT_TRUE(sounding(&c));

    // Requests last for one update. The engine filed nothing this time, so its sound ends and its
    // voice is given back.
    request_sound(KIND_BOMB_FALL, -90, &c);
    ticks(2);
    update_sounds();
    EXPECT_EQ(sound_of(&a), nullptr);
    // The bomb's slide started at 768 and rose by 8 on each of the two ticks, giving 784. The
    // second update carried it on and did not start it over.
    EXPECT_EQ(divisor_of(&c), 768 + 16);
    EXPECT_EQ(fake.voices_in_use(), 1);
}

TEST_F(Sound_requests, MoreImportantRequestEvictsTheWeakestSound)
{
    fake.voices.resize(2);
    request_sound(KIND_ENGINE, -5, &a);
    request_sound(KIND_ENGINE, -3, &b);
    update_sounds();
    ASSERT_TRUE(sounding(&a));
    ASSERT_TRUE(sounding(&b));

    c.start_slide(KIND_BOMB_FALL);
    request_sound(KIND_ENGINE, -3, &b);  // drawn first, walked last
    request_sound(KIND_ENGINE, -5, &a);
    // The bomb comes first in the walk and finds both voices taken, so the weakest sound, the
    // engine at -3, gives way. The engine at -5 keeps its voice. When the walk reaches b there is
    // nothing weaker left, so b stays out although it asked first.
    request_sound(KIND_BOMB_FALL, -70, &c);
    update_sounds();
    EXPECT_TRUE(sounding(&c));
    EXPECT_TRUE(sounding(&a));
    EXPECT_EQ(sound_of(&b), nullptr);
    EXPECT_EQ(fake.voices_in_use(), 2);

    // Once a voice is free again, the evicted engine comes back.
    request_sound(KIND_ENGINE, -5, &a);
    request_sound(KIND_ENGINE, -3, &b);
    // The bomb filed nothing, so its voice is freed and goes to b in the same update.
    update_sounds();
    EXPECT_TRUE(sounding(&b));
}

TEST_F(Sound_requests, EvictionRemovesOnlyStrictlyWeakerSounds)
{
    EXPECT_FALSE(evict_weaker_sound({KIND_TITLE, 0, 0}));  // nothing plays
    request_sound(KIND_ENGINE, -3, &a);
    request_sound(KIND_ENGINE, -4, &b);
    update_sounds();
    // The playing request itself, with kind, value and number. A request equal to it in all three
    // is not stronger and evicts nothing.
    const Sound_request weakest = sound_of(&a)->triple();
    EXPECT_FALSE(evict_weaker_sound(weakest));
    EXPECT_EQ(active_sounds.size(), 2u);
    // Between the two sounds in rank: -4 beats the -3 of a, but b has -4 as well and the lower
    // number 1 against 9, so just a is removed.
    EXPECT_TRUE(evict_weaker_sound({KIND_ENGINE, -4, 9}));
    EXPECT_EQ(sound_of(&a), nullptr);
    EXPECT_NE(sound_of(&b), nullptr);
    EXPECT_EQ(fake.voices_in_use(), 1);
}

TEST_F(Sound_requests, ShotBeatsEveryTick)
{
    request_sound(KIND_SHOT, 0, &a);
    update_sounds();
    const std::vector<Pitch> expected = {0x1000, 0xF000, 0x1000, 0xF000};
    // Looks first and ticks afterwards, so entry 0 is the pitch the update set and entry 1 the
    // pitch after one tick.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sound_of(&a)->pitch, expected[i]) << "tick " << i;
        EXPECT_EQ(divisor_of(&a), expected[i]) << "tick " << i;
        sound_tick();
    }
    // The frame's start puts it back on the beat.
    request_sound(KIND_SHOT, 0, &a);
    update_sounds();
    EXPECT_EQ(divisor_of(&a), 0x1000);
}

TEST_F(Sound_requests, RecordedShotIgnoresTheBeat)
{
    loop_samples[KIND_SHOT] = recording(11025);
    request_sound(KIND_SHOT, 0, &a);
    update_sounds();
    const int voice = sound_of(&a)->voice->voice;
    ticks(3);
    // The same voice number after three ticks shows that the recording was neither restarted nor
    // moved to another voice. It plays at its own rate, where a tone would be set by the beat's
    // divisor.
    EXPECT_EQ(sound_of(&a)->voice->voice, voice);
    EXPECT_EQ(fake.voices.at(voice).hz, 11025);
}

// A bomb's divisor rises by 8 a tick and a plane's falls by 8. Frames are two ticks long here, and
// the update at a frame's start must leave the pitch exactly where the last tick put it.
TEST_F(Sound_requests, SlidesMoveOnBetweenFramesWithoutAStep)
{
    struct Case {
        Sound_kind kind;
        int step;
    };
    for (const Case k : {Case{KIND_BOMB_FALL, 8}, Case{KIND_PLANE_FALL, -8}}) {
        reset_sound_state();
        Probe falling;
        world_objects.push_back(&falling);
        falling.start_slide(k.kind);
        const int start = falling.slide_pitch;
        request_sound(k.kind, 0, &falling);
        update_sounds();
        EXPECT_EQ(divisor_of(&falling), start);
        for (int frame = 0; frame < 3; ++frame) {
            for (int t = 1; t <= 2; ++t) {
                sound_tick();
                // In frame 1 at its second tick a bomb is at start + 8 * (2 * 1 + 2) = start + 32.
                // The cast wraps the sum as the pitch itself wraps.
                EXPECT_EQ(divisor_of(&falling),
                          static_cast<Pitch>(start + k.step * (2 * frame + t)));
            }
            request_sound(k.kind, 0, &falling);
            update_sounds();
            EXPECT_EQ(falling.slide_pitch, static_cast<Pitch>(start + k.step * (2 * frame + 2)));
            EXPECT_EQ(divisor_of(&falling), falling.slide_pitch);
        }
        // The probe lives for one pass of the loop, so both the sound manager and the world's list
        // must let go of it before the pass ends.
        forget_sound_source(&falling);
        world_objects.remove(&falling);
    }
}

TEST_F(Sound_requests, PlaneThatStopsFiringGoesBackToItsEngine)
{
    request_sound(KIND_SHOT, 0, &a);
    update_sounds();
    ASSERT_NE(dynamic_cast<Sound_shot*>(sound_of(&a)), nullptr);
    request_sound(KIND_ENGINE, -2, &a);
    update_sounds();
    Sound* engine = sound_of(&a);
    ASSERT_NE(engine, nullptr);
    // Compares the exact type. Sound_shot is a Sound too, so a dynamic_cast to Sound would also
    // succeed for a shot left playing.
    EXPECT_EQ(typeid(*engine), typeid(Sound));
    EXPECT_EQ(engine->pitch, 0xB000);
    EXPECT_EQ(fake.voices_in_use(), 1);
}

TEST_F(Sound_requests, EnginePitchFollowsTheSpeed)
{
    struct Case {
        int speed;
        Pitch pitch, plays;
    };
    // From speed 1 on the pitches fit 0xD000 - 0x1000 * speed, kept to 16 bits: speed 8 gives
    // 0x5000, 13 gives 0 and 14 wraps round to 0xF000. Speed 0 stands apart with 0xF000. A pitch
    // of 0 reaches the voice as 0xFFFF, which is why a case has two columns.
    const std::vector<Case> cases = {
        {0, 0xF000, 0xF000},  {1, 0xC000, 0xC000},
        {8, 0x5000, 0x5000},  {13, 0, 0xFFFF},  // wraps to 0, the lowest tone
        {14, 0xF000, 0xF000},
    };
    for (const Case& c : cases) {
        request_sound(KIND_ENGINE, -c.speed, &a);
        update_sounds();
        EXPECT_EQ(sound_of(&a)->pitch, c.pitch) << c.speed;
        EXPECT_EQ(divisor_of(&a), c.plays) << c.speed;
    }
}

TEST_F(Sound_requests, SputterChoosesBetweenTwoPitches)
{
    // The choice can differ from one update to the next, so the test accepts either pitch on each
    // of the six and does not ask that both turn up.
    for (int i = 0; i < 6; ++i) {
        request_sound(KIND_SPUTTER, 0, &a);
        update_sounds();
        const Pitch p = sound_of(&a)->pitch;
        EXPECT_TRUE(p == 0xF000 || p == 0x9000) << p;
    }
}

TEST_F(Sound_requests, FragmentNoiseFollowsTheFragmentTune)
{
    restart_fragment_tune();
    EXPECT_EQ(fragment_tune.position, 3);  // "c4/e8/...": its first group read
    const int first = fragment_tune.divisor;
    const int first_ticks = fragment_tune.countdown;
    request_sound(KIND_FRAGMENTS, 0, nullptr);
    update_sounds();
    EXPECT_EQ(divisor_of(nullptr), first);

    // The tune moves only while fragments sound, heard or not.
    ticks(first_ticks + 1);
    // More ticks than the note lasts, yet the tune stands still because sounding_frags is 0. The
    // same number of ticks moves it once the count is 1.
    EXPECT_EQ(fragment_tune.divisor, first);
    sounding_frags = 1;
    ticks(first_ticks + 1);
    EXPECT_NE(fragment_tune.divisor, first);
    request_sound(KIND_FRAGMENTS, 0, nullptr);
    update_sounds();
    EXPECT_EQ(divisor_of(nullptr), fragment_tune.divisor);

    // A new burst starts the melody over.
    restart_fragment_tune();
    EXPECT_EQ(fragment_tune.divisor, first);
}

TEST_F(Sound_requests, TitlePlaysTheThemeWhenItCanBeHeard)
{
    // Only its address matters, since the fake library records that music plays and no notes are
    // read from it.
    MIDI theme{};
    theme_midi = &theme;
    request_sound(KIND_TITLE, 0, nullptr);
    update_sounds();
    EXPECT_EQ(tune_mode, TUNE_MODE_THEME);
    EXPECT_TRUE(fake.music_playing);
    // The theme plays through the library's music and not as a Sound, so the table stays empty and
    // the title takes no entry for the null source.
    EXPECT_TRUE(active_sounds.empty());
    stop_all_sounds();
    EXPECT_FALSE(fake.music_playing);
    EXPECT_EQ(tune_mode, TUNE_MODE_NONE);
    // The theme is a local of this test, so the global pointer must not outlive it.
    theme_midi = nullptr;
}

TEST_F(Sound_requests, TitleTuneWhenTheThemeCannotSound)
{
    MIDI theme{};
    // Two ways to end up with the tones: no theme file at all, and a theme file that cannot be
    // heard.
    for (MIDI* file : {static_cast<MIDI*>(nullptr), &theme}) {
        reset_sound_state();
        theme_midi = file;
        fake.music_sounds = false;  // a theme file, but no synthesizer
        request_sound(KIND_TITLE, 0, nullptr);
        update_sounds();
        ASSERT_EQ(tune_mode, TUNE_MODE_TONES);

        // Every note its own sound, for as long as the tune says.
        Tune reference(std::string(tune_text), 1440);
        reference.next_note();
        std::vector<int> heard;  // divisor per tick
        // Records 400 ticks though the comparison starts its last note before tick 300. The spare
        // ticks let that note run past 300 and still find entries in heard.
        for (int t = 0; t < 400; ++t) {
            Sound* s = sound_of(nullptr);
            ASSERT_NE(s, nullptr);
            // A divisor of 37 marks a rest: it has a sound but no voice. Noting 37 for it lets the
            // rest be compared like a note.
            heard.push_back(s->voice ? s->voice->divisor : 37);
            if (s->pitch == 37) {
                EXPECT_EQ(s->voice, nullptr);
            }
            sound_tick();
        }
        int t = 0;
        bool first = true;
        while (t < 300) {
            // The first note is heard for one tick more than its countdown and the later ones for
            // exactly theirs. With a countdown of 20 the first would fill entries 0 to 20.
            const int length = reference.countdown + (first ? 1 : 0);
            for (int i = 0; i < length; ++i, ++t)
                ASSERT_EQ(heard[t], reference.divisor) << "tick " << t;
            reference.countdown = 0;
            reference.next_note();
            first = false;
        }
        stop_all_sounds();
        EXPECT_EQ(fake.voices_in_use(), 0);
        // Stopping has to end the tune as well as its current note, or this tick would bring in
        // the next one.
        sound_tick();
        EXPECT_TRUE(active_sounds.empty());
    }
    theme_midi = nullptr;
}

TEST_F(Sound_requests, SoundOffStartsNothing)
{
    sound_on = false;
    MIDI theme{};
    theme_midi = &theme;
    SAMPLE* boom = recording(22050);
    // Loaded, so play_one_shot below can fail only because sound is off and not for lack of a
    // recording.
    one_shot_samples[0] = boom;
    request_sound(KIND_ENGINE, 0, &a);
    request_sound(KIND_FRAGMENTS, 0, nullptr);
    update_sounds();
    EXPECT_EQ(fake.voices_in_use(), 0);
    EXPECT_TRUE(active_sounds.empty());
    EXPECT_FALSE(play_one_shot(0, KIND_FRAGMENTS, 0));

    // No theme either: the title falls to the tones, which stay silent.
    request_sound(KIND_TITLE, 0, nullptr);
    update_sounds();
    EXPECT_FALSE(fake.music_playing);
    ticks(30);
    EXPECT_EQ(fake.voices_in_use(), 0);

    // The explosion melody still moves on.
    stop_all_sounds();
    restart_fragment_tune();
    const int position = fragment_tune.position;
    // Ticks move the melody only while fragments sound. With sound off it has to keep its place
    // all the same, so that it fits the explosion when sound comes back.
    sounding_frags = 2;
    ticks(20);
    EXPECT_NE(fragment_tune.position, position);

    sound_on = true;
    request_sound(KIND_ENGINE, 0, &a);
    update_sounds();
    EXPECT_TRUE(sounding(&a));
    theme_midi = nullptr;
}

TEST_F(Sound_requests, OneShotsCompeteForVoices)
{
    fake.voices.resize(1);
    // A voice is free here, so the refusal comes from the empty sample slot alone.
    EXPECT_FALSE(play_one_shot(1, KIND_FRAGMENTS, 0));  // not loaded
    SAMPLE* boom = recording(22050);
    one_shot_samples[1] = boom;
    request_sound(KIND_ENGINE, -2, &a);
    update_sounds();
    ASSERT_TRUE(sounding(&a));

    EXPECT_TRUE(play_one_shot(1, KIND_FRAGMENTS, 0));  // evicts the engine
    EXPECT_EQ(sound_of(&a), nullptr);
    // The one voice now belongs to the recording just started, and no weaker sound is left to take
    // a voice from.
    EXPECT_FALSE(play_one_shot(1, KIND_ENGINE, 0));  // nothing weaker left

    stop_all_sounds();
    request_sound(KIND_SHOT, 0, &a);
    update_sounds();
    // Same kind and same value as the shot already playing, so the newcomer is not stronger and
    // the shot keeps its voice.
    EXPECT_FALSE(play_one_shot(1, KIND_SHOT, 0));  // the shot came first
    EXPECT_TRUE(sounding(&a));
}

// Dies as the world's objects do: telling the sound manager first.
class Mortal : public Probe {
public:
    // Sounds and requests are keyed by the object's address, so they must go while that address
    // still means this object.
    ~Mortal() override { forget_sound_source(this); }
};

TEST_F(Sound_requests, DeletedObjectsLeaveNoSoundOrRequest)
{
    // Fixed storage makes sure that the second object gets the address of the first, which the
    // heap would not promise. Objects placed here need their destructor called by hand, since no
    // delete may be used on them.
    alignas(Mortal) unsigned char storage[sizeof(Mortal)];
    Mortal* falling = new (storage) Mortal;
    world_objects.push_back(falling);
    falling->start_slide(KIND_PLANE_FALL);
    request_sound(KIND_PLANE_FALL, 40, falling);
    update_sounds();
    ASSERT_TRUE(sounding(falling));

    // A redraw files a request, then the round's set-up deletes it.
    request_sound(KIND_PLANE_FALL, 40, falling);
    // Leaves the world's list before it dies, so the ticks below find no pointer to it there.
    world_objects.remove(falling);
    falling->~Mortal();
    EXPECT_EQ(fake.voices_in_use(), 0);
    EXPECT_TRUE(sound_requests.empty());
    EXPECT_TRUE(active_sounds.empty());
    ticks(3);  // nothing reads the object now

    // A new object at the same address starts from nothing.
    Mortal* parked = new (storage) Mortal;
    ASSERT_EQ(static_cast<void*>(parked), static_cast<void*>(falling));
    request_sound(KIND_ENGINE, 0, parked);
    update_sounds();
    const Sound* fresh = sound_of(parked);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(typeid(*fresh), typeid(Sound));
    // The engine pitch for speed 0. Had the dead object's sound survived under this address, the
    // plane's falling pitch could show up here.
    EXPECT_EQ(divisor_of(parked), 0xF000);
    parked->~Mortal();
    EXPECT_TRUE(active_sounds.empty());

    request_sound(KIND_FRAGMENTS, 0, nullptr);
    update_sounds();
    // Fragments and title have no object behind them, so a null source must not clear their
    // sounds.
    forget_sound_source(nullptr);  // the nobody's sounds stay
    EXPECT_EQ(active_sounds.size(), 1u);
}

TEST_F(Sound_requests, StopAllSoundsSilencesEverything)
{
    SAMPLE* boom = recording(22050);
    one_shot_samples[0] = boom;
    request_sound(KIND_ENGINE, 0, &a);
    request_sound(KIND_SHOT, 0, &b);
    update_sounds();
    ASSERT_TRUE(play_one_shot(0, KIND_FRAGMENTS, 0));
    // Filed after the update and still waiting when everything stops. If it were kept, the next
    // update would start the engine again.
    request_sound(KIND_ENGINE, 0, &a);
    stop_all_sounds();
    EXPECT_EQ(fake.voices_in_use(), 0);
    EXPECT_TRUE(active_sounds.empty());
    EXPECT_TRUE(sound_requests.empty());
}

}  // namespace
