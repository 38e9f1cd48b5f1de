#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "presentation/sound/fake_voice_library.h"

namespace {

class Voice_engine : public Fake_sound_test {
protected:
    Voice_holder* slot = nullptr;
    void TearDown() override
    {
        // Runs before the base TearDown, since the holder's voice lies in that fixture's library.
        // Tests may end with an empty slot, so null has to be accepted here.
        free_voice_holder(slot);
        Fake_sound_test::TearDown();
    }
    // The tone a generated wave's voice sounds: one wave length per period.
    double tone_hz(const Voice_holder* holder) const
    {
        return static_cast<double>(voice_of(holder).hz) / holder->sample->len;
    }
};

constexpr int NO_RECORDING = 99;  // a kind that has no recording

TEST(Wave_shape, LengthsAndRatesOfGeneratedWaves)
{
    struct Case {
        Pitch d;
        int length, rate;
    };
    const std::vector<Case> cases = {
        {0x1000, 74, 21556},    // about 291.3 Hz
        {0xF000, 1134, 22022},  // about 19.4 Hz
        {0xFFFF, 1210, 22030},  // what d = 0 plays
        {109, 2, 21893},        // the smallest divisor with a wave
        {108, 0, 0},           {1, 0, 0},
    };
    for (const Case& c : cases) {
        const Wave_shape shape = wave_shape(c.d);
        EXPECT_EQ(shape.length, c.length) << c.d;
        EXPECT_EQ(shape.rate, c.rate) << c.d;
    }
}

TEST_F(Voice_engine, GeneratedWaveIsOnePeriodOfASquareWave)
{
    ASSERT_TRUE(play_tone(0x1000, NO_RECORDING, &slot));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->owned);
    EXPECT_EQ(slot->divisor, 0x1000);
    ASSERT_EQ(slot->sample->len, 74u);
    EXPECT_EQ(slot->sample->freq, 22050);
    EXPECT_EQ(slot->sample->bits, 8);
    const auto* bytes = static_cast<const unsigned char*>(slot->sample->data);
    for (int i = 0; i < 74; ++i)
        EXPECT_EQ(bytes[i], i < 37 ? 255 : 0) << i;
    const auto& v = voice_of(slot);
    EXPECT_EQ(v.sample, slot->sample);
    EXPECT_EQ(v.volume, 32);
    EXPECT_EQ(v.hz, 21556);
    EXPECT_TRUE(v.looping);
    EXPECT_TRUE(v.started);
}

TEST_F(Voice_engine, DivisorZeroIsTheLowestTone)
{
    ASSERT_TRUE(play_tone(0, NO_RECORDING, &slot));
    EXPECT_EQ(slot->divisor, 0xFFFF);
    EXPECT_EQ(slot->sample->len, 1210u);
    EXPECT_NEAR(tone_hz(slot), 1193181.0 / 0xFFFF, 0.1);
}

TEST_F(Voice_engine, RestDivisorIsSilenceForGeneratedWaves)
{
    EXPECT_TRUE(play_tone(37, NO_RECORDING, &slot));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(fake.calls, 0);

    ASSERT_TRUE(play_tone(0x1000, NO_RECORDING, &slot));
    EXPECT_TRUE(play_tone(37, NO_RECORDING, &slot));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(fake.voices_in_use(), 0);
}

TEST_F(Voice_engine, DivisorsTooSmallForAWavePlaySilence)
{
    for (Pitch d : {1, 36, 38, 100, 108}) {
        EXPECT_TRUE(play_tone(d, NO_RECORDING, &slot)) << d;
        EXPECT_EQ(slot, nullptr) << d;
    }
    EXPECT_EQ(fake.voices_in_use(), 0);
    // 112 still has a wave of 2 samples, 105 does not; the check for that has to win over the
    // retune, or the old wave would play on.
    ASSERT_TRUE(play_tone(112, NO_RECORDING, &slot));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(play_tone(105, NO_RECORDING, &slot));  // within 8, but no wave
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(fake.voices_in_use(), 0);
}

TEST_F(Voice_engine, RecordingTreatsTheRestDivisorAsAnyOther)
{
    loop_samples[KIND_ENGINE] = recording(22050);
    ASSERT_TRUE(play_tone(37, KIND_ENGINE, &slot));
    ASSERT_NE(slot, nullptr);
    // With a recording the divisor sets just the rate: 22050 * 0x5000 / 37 is over 12 million,
    // which is cut to 32767.
    EXPECT_EQ(voice_of(slot).hz, 32767);  // far above what it can be given
}

TEST_F(Voice_engine, SmallDivisorStepsRetuneTheWaveLargerOnesRebuildIt)
{
    // Worked out by hand.  A wave of divisor d is d * 0.01848 samples long,
    // cut to even: 74 for 0x1000 (75.69), and for 4105 and 4087 (75.86, 75.53).
    // Retuned, the 74 samples of 0x1000's wave make one period of 1193181 / d
    // Hz, so they play at 74 * 1193181 / d = 88295394 / d Hz.  Rebuilt, they
    // stand for d * 0.01848 samples at 22050 Hz: 22050 * 74 = 1631700 over
    // that.  Whole Hz, cut toward zero.
    struct Case {
        int step;
        bool same_voice;
        int hz;
    };
    const Case cases[] = {
        {8, true, 21514},    // 88295394 / 4104 = 21514.47
        {-8, true, 21598},   // 88295394 / 4088 = 21598.68
        {9, false, 21509},   // 1631700 / 75.8604 = 21509.23
        {-9, false, 21603},  // 1631700 / 75.5278 = 21603.96
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(play_tone(0x1000, NO_RECORDING, &slot));
        const Voice_holder* before = slot;
        const SAMPLE* wave = slot->sample;
        const Pitch d = static_cast<Pitch>(0x1000 + c.step);
        ASSERT_TRUE(play_tone(d, NO_RECORDING, &slot));
        EXPECT_EQ(slot->divisor, d);
        EXPECT_EQ(fake.voices_in_use(), 1) << c.step;
        if (c.same_voice) {
            EXPECT_EQ(slot, before) << c.step;
            EXPECT_EQ(slot->sample, wave) << c.step;
        }
        EXPECT_EQ(slot->sample->len, 74ul) << c.step;
        EXPECT_EQ(voice_of(slot).hz, c.hz) << c.step;
        free_voice_holder(slot);
        slot = nullptr;
    }
}

TEST_F(Voice_engine, SameDivisorAgain)
{
    loop_samples[KIND_ENGINE] = recording(22050);
    ASSERT_TRUE(play_tone(0x5000, KIND_ENGINE, &slot));
    const int calls = fake.calls;
    EXPECT_TRUE(play_tone(0x5000, KIND_ENGINE, &slot));
    EXPECT_EQ(fake.calls, calls);  // a recording: nothing asked of the library

    Voice_holder* wave = nullptr;
    ASSERT_TRUE(play_tone(0x1000, NO_RECORDING, &wave));
    // A rate that play_tone would not set by itself, so the check below shows that it was written
    // again.
    fake.voices.at(wave->voice).hz = -5;
    EXPECT_TRUE(play_tone(0x1000, NO_RECORDING, &wave));
    EXPECT_EQ(voice_of(wave).hz, 21556);  // a wave: its rate set again
    free_voice_holder(wave);
}

TEST_F(Voice_engine, EngineRecordingRateFollowsTheDivisor)
{
    struct Case {
        int recorded;
        Pitch d;
        int hz;
    };
    const std::vector<Case> cases = {
        {22050, 0x5000, 22050},                          // speed 8: the recorded rate
        {22050, 0xF000, 7350},                           // idle: a third
        {22050, 0x4000, 27562},                          // speed 9: 1.25 times
        {11025, 0xF000, 3675},  {22050, 0x3000, 32767},  // speed 10 would need 36750 Hz
        {44100, 0x1000, 32767},                          // would wrap negative as 16 bits
    };
    for (const Case& c : cases) {
        loop_samples[KIND_ENGINE] = recording(c.recorded);
        ASSERT_TRUE(play_tone(c.d, KIND_ENGINE, &slot));
        EXPECT_EQ(voice_of(slot).hz, c.hz) << c.recorded << " " << c.d;
        EXPECT_EQ(voice_of(slot).volume, 64);
        EXPECT_FALSE(slot->owned);
        free_voice_holder(slot);
        slot = nullptr;
    }
}

TEST_F(Voice_engine, EngineRecordingIsRetunedInPlace)
{
    loop_samples[KIND_ENGINE] = recording(22050);
    ASSERT_TRUE(play_tone(0xF000, KIND_ENGINE, &slot));
    const Voice_holder* before = slot;
    // The step is far over 8, yet the voice stays: that limit applies to generated waves, whereas
    // this recording follows the divisor by its rate alone.
    ASSERT_TRUE(play_tone(0x4000, KIND_ENGINE, &slot));
    EXPECT_EQ(slot, before);
    EXPECT_EQ(slot->divisor, 0x4000);
    EXPECT_EQ(voice_of(slot).hz, 27562);
}

TEST_F(Voice_engine, ShotRecordingKeepsItsOwnRate)
{
    loop_samples[KIND_SHOT] = recording(11025);
    ASSERT_TRUE(play_tone(0x1000, KIND_SHOT, &slot));
    EXPECT_EQ(voice_of(slot).hz, 11025);
    const int calls = fake.calls;
    EXPECT_TRUE(play_tone(0xF000, KIND_SHOT, &slot));
    EXPECT_EQ(fake.calls, calls);
    // The holder keeps the divisor it started with, because a shot recording ignores divisors.
    EXPECT_EQ(slot->divisor, 0x1000);
    EXPECT_EQ(voice_of(slot).hz, 11025);
}

// A recording file may claim any rate; the library is given only rates it can mix.
TEST_F(Voice_engine, ShotRecordingRateIsKeptInRange)
{
    struct Case {
        int recorded, played;
    };
    for (const Case& c : {Case{9000000, MAX_VOICE_HZ}, Case{32768, MAX_VOICE_HZ},
                          Case{-22050, MIN_VOICE_HZ}, Case{0, MIN_VOICE_HZ}, Case{32767, 32767}}) {
        loop_samples[KIND_SHOT] = recording(c.recorded);
        ASSERT_TRUE(play_tone(0x1000, KIND_SHOT, &slot)) << c.recorded;
        EXPECT_EQ(voice_of(slot).hz, c.played) << c.recorded;
        free_voice_holder(slot);
        slot = nullptr;
    }
}

TEST_F(Voice_engine, LostVoiceIsReplaced)
{
    ASSERT_TRUE(play_tone(0x1000, NO_RECORDING, &slot));
    fake.lose(slot->voice);
    // The divisor has not changed, so the lost voice must be noticed before the request is taken
    // as already met, or nothing would sound.
    ASSERT_TRUE(play_tone(0x1000, NO_RECORDING, &slot));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(voice_of(slot).started);
    EXPECT_FALSE(voice_of(slot).lost);

    fake.lose(slot->voice);
    EXPECT_TRUE(play_tone(37, NO_RECORDING, &slot));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(fake.voices_in_use(), 0);
}

TEST_F(Voice_engine, NoFreeVoiceLeavesTheSlotEmpty)
{
    Fake_voice_library none(0);
    use_voice_library(&none);
    EXPECT_FALSE(play_tone(0x1000, NO_RECORDING, &slot));  // its wave is destroyed
    EXPECT_EQ(slot, nullptr);
    loop_samples[KIND_ENGINE] = recording(22050);
    EXPECT_FALSE(play_tone(0x5000, KIND_ENGINE, &slot));
    EXPECT_EQ(slot, nullptr);
    // The fixture's library has to be back before none goes out of scope, or TearDown would work
    // on a dead one.
    use_voice_library(&fake);
}

// A falling plane lowers its divisor by 8 every tick: its tone keeps rising
// at the right pitch, and no rate handed over leaves the library's range.
TEST_F(Voice_engine, RisingToneStaysInTuneAndInRange)
{
    // The first wave has 84 samples, which would need more than 32767 Hz once d is below 3059. So
    // the wave must be rebuilt on the way, although a step of 8 would otherwise just retune it.
    // The last d is 112.
    for (int d = 4608; d >= 109; d -= 8) {
        ASSERT_TRUE(play_tone(static_cast<Pitch>(d), NO_RECORDING, &slot));
        ASSERT_NE(slot, nullptr);
        const int hz = voice_of(slot).hz;
        ASSERT_GE(hz, 1) << d;
        ASSERT_LE(hz, 32767) << d;
        ASSERT_NEAR(tone_hz(slot), 1193181.0 / d, 1193181.0 / d * 0.01) << d;
    }
    EXPECT_EQ(fake.voices_in_use(), 1);
}

TEST_F(Voice_engine, OneShotsAndTheme)
{
    EXPECT_EQ(one_shot_sample(0), nullptr);
    EXPECT_EQ(one_shot_sample(3), nullptr);
    EXPECT_EQ(one_shot_sample(-1), nullptr);
    // Null is refused with a plain false, so the result of one_shot_sample can be passed on
    // unchecked.
    EXPECT_FALSE(start_sample(nullptr));
    SAMPLE* boom = recording(22050);
    one_shot_samples[ONE_SHOT_TARGET] = boom;
    EXPECT_EQ(one_shot_sample(1), boom);
    EXPECT_TRUE(start_sample(boom));
    EXPECT_EQ(fake.voices_in_use(), 1);

    EXPECT_FALSE(play_theme());  // no theme file
    MIDI theme{};
    theme_midi = &theme;
    fake.music_sounds = false;  // no synthesizer to hear it on
    EXPECT_FALSE(play_theme());
    fake.music_sounds = true;
    EXPECT_TRUE(play_theme());

    stop_samples_and_music();
    EXPECT_FALSE(fake.music_playing);
    EXPECT_EQ(fake.voices_in_use(), 0);
    theme_midi = nullptr;
}

}  // namespace
