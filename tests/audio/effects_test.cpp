/*
 * Checks the sound-effect voices without a mixer or device. start_voice and start_effect claim
 * free slots in a VoiceBank and draw noise seeds from a random state the caller owns; voice_step
 * then moves one voice on by one frame and returns its sample. Tests of seeds and first samples
 * start from the state 12345, so a change in the order or number of draws makes them fail.
 * Envelope tests render long runs and compare peaks in short time windows.
 */
#include "audio/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/audio_format.h"

namespace {

// Runs one voice for `frames` output frames.
std::vector<float> render(Voice v, int frames) {
  // The voice comes in by value, so the caller's copy does not move on and can be rendered again
  // from the same point.
  std::vector<float> out;
  for (int i = 0; i < frames; ++i) out.push_back(voice_step(v));
  return out;
}

// Times are in seconds at 44,100 Hz and the end is exclusive. The render must reach the end time:
// 0.0495 s needs 2,182 frames.
float peak_between(const std::vector<float>& samples, double from, double to) {
  float p = 0.0f;
  for (size_t i = static_cast<size_t>(from * 44100.0); i < static_cast<size_t>(to * 44100.0); ++i) {
    p = std::max(p, std::fabs(samples[i]));
  }
  return p;
}

// A fresh bank puts the voice in slot 0. Equal start and end frequencies rule out a glide, and
// with a delay of 0 the voice runs from the first step.
Voice make_voice(VoiceStyle style, Waveform waveform, float hz, float duration, float volume) {
  VoiceBank bank{};
  uint32_t rng = 12345;
  start_voice(bank, rng, style, hz, hz, duration, volume, 0.0f, waveform);
  return bank[0];
}

int active_count(const VoiceBank& bank) {
  int n = 0;
  for (const Voice& v : bank) n += v.active ? 1 : 0;
  return n;
}

}  // namespace

TEST(AudioRandom, IsTheLinearCongruentialSequenceFromItsSeed) {
  uint32_t state = 12345;
  // The values agree with the state's top 24 bits over 0xFFFFFF: 87628868 >> 8 is 342300, and
  // 342300 / 16777215 is about 0.0204027.
  EXPECT_FLOAT_EQ(audio_random(state), 0.020402672f);
  EXPECT_EQ(state, 87628868u);
  EXPECT_FLOAT_EQ(audio_random(state), 0.016547801f);
  EXPECT_EQ(state, 71072467u);
  EXPECT_FLOAT_EQ(audio_random(state), 0.54315585f);
  EXPECT_EQ(state, 2332836374u);
}

TEST(AudioRandom, ReachesOneWhenTheTopBitsAreAllSet) {
  uint32_t state = 1165839077u;  // steps to 0xFFFFFF00
  // The range includes 1 itself, so code that scales the result to an index has to allow for the
  // end value.
  EXPECT_EQ(audio_random(state), 1.0f);
  EXPECT_EQ(state, 0xFFFFFF00u);
}

TEST(StartVoice, FillsTheFirstFreeSlotAndSeedsItsNoise) {
  VoiceBank bank{};
  bank[0].active = true;
  uint32_t rng = 12345;
  start_voice(bank, rng, VoiceStyle::Burst, 0.0f, 0.0f, 0.3f, 0.45f, 0.1f, Waveform::Noise);
  const Voice& v = bank[1];
  EXPECT_TRUE(v.active);
  EXPECT_EQ(v.style, VoiceStyle::Burst);
  EXPECT_EQ(v.waveform, Waveform::Noise);
  EXPECT_EQ(v.duration, 0.3f);
  EXPECT_EQ(v.volume, 0.45f);
  EXPECT_EQ(v.delay, 0.1f);
  EXPECT_EQ(v.elapsed, 0.0f);
  EXPECT_EQ(v.phase, 0.0f);
  EXPECT_EQ(v.noiseState, 2047u);  // trunc(0.020402672 * 100000) + 7
  EXPECT_EQ(rng, 87628868u);
  EXPECT_EQ(active_count(bank), 2);
}

TEST(StartVoice, DropsTheVoiceWhenEverySlotIsBusy) {
  VoiceBank bank{};
  for (Voice& v : bank) v.active = true;
  const VoiceBank before = bank;
  uint32_t rng = 12345;
  start_voice(bank, rng, VoiceStyle::Tone, 440.0f, 440.0f, 1.0f, 0.5f, 0.0f, Waveform::Sine);
  // A dropped voice makes no draw, so it does not shift the seeds of later voices.
  EXPECT_EQ(rng, 12345u);
  for (int i = 0; i < kVoiceCount; ++i) EXPECT_EQ(bank[i].startHz, before[i].startHz);
}

TEST(StartEffect, StartsEachEffectsRowsInTableOrder) {
  struct Case {
    SoundId sound;
    int voices;
    float firstHz;
  };
  const Case cases[] = {
      {SoundId::Click, 1, 1400.0f},   {SoundId::Build, 2, 160.0f},
      {SoundId::Bulldoze, 2, 0.0f},   {SoundId::TwoTone, 2, 1046.0f},
      {SoundId::Error, 1, 180.0f},    {SoundId::MissionComplete, 3, 523.0f},
      {SoundId::NewDay, 2, 880.0f},   {static_cast<SoundId>(7), 0, 0.0f},
      {static_cast<SoundId>(-1), 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sound));
    VoiceBank bank{};
    uint32_t rng = 12345;
    start_effect(bank, rng, c.sound);
    EXPECT_EQ(active_count(bank), c.voices);
    if (c.voices > 0) {
      EXPECT_EQ(bank[0].startHz, c.firstHz);
    }
  }
  VoiceBank bank{};
  uint32_t rng = 12345;
  start_effect(bank, rng, SoundId::MissionComplete);
  EXPECT_EQ(bank[1].delay, 0.14f);
  EXPECT_EQ(bank[2].delay, 0.28f);
  EXPECT_EQ(bank[2].duration, 0.3f);
}

TEST(StartEffect, WithOneSlotFreeOnlyTheFirstVoiceSounds) {
  VoiceBank bank{};
  for (int i = 0; i < kVoiceCount - 1; ++i) bank[i].active = true;
  uint32_t rng = 12345;
  start_effect(bank, rng, SoundId::Build);
  // Build's first row is its Thump, which takes the last slot; the second row finds none and is
  // dropped.
  EXPECT_EQ(bank[kVoiceCount - 1].style, VoiceStyle::Thump);
  EXPECT_EQ(active_count(bank), kVoiceCount);
}

TEST(VoiceStep, FirstSamplesOfTheBuildEffectForTheMixersSeed) {
  VoiceBank bank{};
  uint32_t rng = 12345;
  start_effect(bank, rng, SoundId::Build);
  EXPECT_EQ(bank[1].noiseState, 1661u);  // second draw
  // The first sounding frame already has elapsed = dt and an advanced phase.
  EXPECT_NEAR(voice_step(bank[0]), 8.518161e-05f, 1e-9f);
  EXPECT_EQ(bank[0].elapsed, kSampleDt);
  EXPECT_NEAR(voice_step(bank[1]), 0.0010308160f, 1e-8f);
  // One generator step: 1661 * 1664525 + 1013904223, the same step that takes 12345 to 87628868
  // modulo 2^32.
  EXPECT_EQ(bank[1].noiseState, 3778680248u);
  EXPECT_EQ(bank[1].phase, 0.0f);  // noise glides from 0 to 0 Hz
}

TEST(VoiceStep, TwoBurstsOfOneEffectDiffer) {
  VoiceBank bank{};
  uint32_t rng = 12345;
  start_effect(bank, rng, SoundId::Bulldoze);
  // The random state runs on from the first call, so the seeds differ. Bulldoze fills two slots,
  // which puts the second call's noise in slot 2.
  start_effect(bank, rng, SoundId::Bulldoze);
  ASSERT_EQ(bank[0].waveform, Waveform::Noise);
  ASSERT_EQ(bank[2].waveform, Waveform::Noise);
  const std::vector<float> a = render(bank[0], 2000);
  const std::vector<float> b = render(bank[2], 2000);
  EXPECT_NE(a, b);
  for (float x : a) EXPECT_LE(std::fabs(x), 0.45f);
}

TEST(VoiceStep, DelayHoldsTheSlotSilentForWholeFrames) {
  Voice v = make_voice(VoiceStyle::Tone, Waveform::Sine, 1000.0f, 0.1f, 0.3f);
  // Ten frames leave half a frame of delay, so the eleventh is silent too and takes the delay
  // below zero; the twelfth is the first to sound.
  v.delay = 10.5f * kSampleDt;
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(voice_step(v), 0.0f) << i;
    EXPECT_TRUE(v.active);
  }
  EXPECT_LE(v.delay, 0.0f);
  EXPECT_NE(voice_step(v), 0.0f);
  EXPECT_EQ(v.elapsed, kSampleDt);
}

TEST(VoiceStep, AVoiceNoLongerThanOneFrameEndsSilently) {
  // Elapsed time advances before the end test: the first step already reaches the duration, so no
  // sample comes out.
  Voice v = make_voice(VoiceStyle::Tone, Waveform::Sine, 1000.0f, kSampleDt, 0.3f);
  EXPECT_EQ(voice_step(v), 0.0f);
  EXPECT_FALSE(v.active);
  EXPECT_EQ(voice_step(v), 0.0f);
}

TEST(VoiceStep, EndsAfterItsDuration) {
  Voice v = make_voice(VoiceStyle::Tone, Waveform::Sine, 1000.0f, 0.05f, 0.3f);
  int sounding = 0;
  while (v.active && sounding < 10000) {
    voice_step(v);
    ++sounding;
  }
  EXPECT_NEAR(sounding, 0.05 * 44100.0, 2.0);
}

TEST(VoiceStep, SquareStartsPositiveAndKeepsItsLevel) {
  Voice v = make_voice(VoiceStyle::Buzz, Waveform::Square, 180.0f, 0.16f, 0.22f);
  const std::vector<float> s = render(v, 200);
  EXPECT_GT(s[0], 0.0f);
  // One 180 Hz half period is 122 frames: all positive, then negative.
  for (int i = 0; i < 120; ++i) EXPECT_GT(s[i], 0.0f) << i;
  // The half period is 44100 / 180 / 2 = 122.5 frames; frames 120 to 124 are left out as a margin.
  EXPECT_LT(s[125], 0.0f);
}

TEST(VoiceStep, EnvelopesDecayAsTheirStylesSay) {
  // Long voice (over 0.5 s): e^-3.6 at its end; short voice: e^-9.
  const std::vector<float> bell = render(make_voice(VoiceStyle::Bell, Waveform::Sine, 880.0f, 1.6f, 0.2f), 70560);
  EXPECT_NEAR(peak_between(bell, 0.1, 0.11), 0.2 * std::exp(-3.6 * 0.1 / 1.6), 0.002);
  EXPECT_NEAR(peak_between(bell, 1.585, 1.595), 0.2 * std::exp(-3.6 * 1.59 / 1.6), 0.0002);
  const std::vector<float> click = render(make_voice(VoiceStyle::Tone, Waveform::Sine, 1400.0f, 0.05f, 0.3f), 2205);
  const double clickEnd = 0.3 * std::exp(-9.0 * 0.045 / 0.05);
  EXPECT_LE(peak_between(click, 0.045, 0.0495), clickEnd * 1.001);
  // The first crest may come half a 1400 Hz period, 0.36 ms, into the window, when the envelope
  // has already dropped by about 6%.
  EXPECT_GE(peak_between(click, 0.045, 0.0495), clickEnd * 0.85);
  // The 1/300 s attack: after 7 frames the level is 7/147 of the peak.
  EXPECT_LT(std::fabs(click[6]), 0.3f * 7.0f / 147.0f);

  // The chime decays on absolute time, whatever its duration.
  const std::vector<float> chime = render(make_voice(VoiceStyle::Chime, Waveform::Sine, 440.0f, 2.2f, 0.1f), 66150);
  // The ratio cancels the volume. It is about 0.333 here; the Bell's e^-3.6 spread over 2.2 s
  // would give 0.44.
  EXPECT_NEAR(peak_between(chime, 1.0, 1.01) / peak_between(chime, 0.5, 0.51), std::exp(-2.2 * 0.5), 0.01);
  EXPECT_LT(peak_between(chime, 0.0, 0.005), 0.5f * peak_between(chime, 0.025, 0.03));
}
