// The mix, driven directly without a device.
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/audio_format.h"
#include "audio/signal.h"

using audio_test::tone_amplitude;

namespace {

// Mixes `frames` frames in device-sized buffers.
std::vector<float> mix(AudioMixer& m, int frames, int buffer = 1024) {
  // The buffer starts at zero because audio_mix adds to what is already there. The mixer keeps its
  // state between calls, so a later mix carries on where this one ended.
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
  for (int done = 0; done < frames; done += buffer) {
    audio_mix(m, out.data() + 2 * done, std::min(buffer, frames - done));
  }
  return out;
}

bool is_chime(const Voice& v) { return v.active && v.style == VoiceStyle::Chime; }

}  // namespace

TEST(SoftClip, PassesTheKneeAndBendsAboveIt) {
  struct Case {
    float in;
    float out;
  };
  // Above the knee at 0.8 the values agree with 0.8 + 0.2 * tanh((x - 0.8) / 0.2): for 0.9 that is
  // 0.8 + 0.2 * tanh(0.5) = 0.89242343. At 1e30 a float can only show exactly 1.
  const Case cases[] = {
      {0.0f, 0.0f},     {0.5f, 0.5f},     {-0.5f, -0.5f},           {0.8f, 0.8f},
      {-0.8f, -0.8f},   {0.9f, 0.89242343f}, {-0.9f, -0.89242343f}, {1e30f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(soft_clip(c.in), c.out) << c.in;
}

TEST(SoftClip, RisesSmoothlyAndNeverPassesOne) {
  float previous = soft_clip(0.0f);
  float previousX = 0.0f;
  for (int i = 1; i <= 200000; ++i) {
    const float x = static_cast<float>(i) * 1e-4f;  // up to 20
    const float y = soft_clip(x);
    // Equal neighbours are allowed: near 1 the steps become too small for a float to show.
    ASSERT_GE(y, previous) << x;
    ASSERT_LE(y, 1.0f) << x;
    ASSERT_EQ(soft_clip(-x), -y) << x;
    ASSERT_LE(y - previous, (x - previousX) + 1e-7f) << x;  // slope at most 1: no jump at the knee
    previous = y;
    previousX = x;
  }
  EXPECT_GT(soft_clip(3.0f), 0.9999f);
}

TEST(AudioMix, WithoutMusicOrEffectsItIsTheHumOnBothChannels) {
  AudioMixer m;
  audio_set_volumes(m, 0.5f, 0.0f);  // effect gain 0: no chimes
  const std::vector<float> out = mix(m, 44100);
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
  // 0.035 x swell (0.8 to 0.89 over the first second) and 0.022, times the music gain.
  const double low = tone_amplitude(out, 0, 73.5, 0, 44100);
  const double high = tone_amplitude(out, 0, 110.25, 0, 44100);
  EXPECT_GT(low, 0.5 * 0.035 * 0.8);
  EXPECT_LT(low, 0.5 * 0.035 * 0.9);
  EXPECT_NEAR(high, 0.5 * 0.022, 0.0005);
  EXPECT_LT(tone_amplitude(out, 0, 200.0, 0, 44100), 0.0005);
  // The peak cannot exceed both partials at full swell: 0.5 * 0.057 = 0.0285.
  EXPECT_LE(audio_test::peak(out), 0.5f * (0.035f + 0.022f));
}

TEST(AudioMix, HumSwellsSlowlyBetweenItsBounds) {
  AudioMixer m;
  audio_set_volumes(m, 1.0f, 0.0f);
  // Quarter of the swell (about 3.6 s) in: the low partial at its loudest.
  mix(m, 157500 - 22050);
  const std::vector<float> top = mix(m, 44100);
  EXPECT_NEAR(tone_amplitude(top, 0, 73.5, 0, 44100), 0.035, 0.0015);
  // So far 179,550 frames are mixed, and 270,900 more lead to 450,450. The next second is then
  // centred on 472,500, three quarters of the 630,000-frame swell.
  mix(m, 315000 - 44100);
  const std::vector<float> bottom = mix(m, 44100);
  EXPECT_NEAR(tone_amplitude(bottom, 0, 73.5, 0, 44100), 0.035 * 0.6, 0.0015);
}

TEST(AudioMix, MusicGainZeroSilencesTheHumButNotTheChimes) {
  AudioMixer m;
  audio_set_volumes(m, 0.0f, 0.7f);
  const std::vector<float> out = mix(m, 66150);
  // The first chime draw comes after one second.
  for (size_t i = 0; i < 2 * 44090; ++i) ASSERT_EQ(out[i], 0.0f) << i / 2;
  EXPECT_GT(audio_test::peak(std::vector<float>(out.begin() + 2 * 44100, out.end())), 0.01f);
}

TEST(AudioMix, ChimesComeEvery1point2To2point8SecondsFromTheSixNotes) {
  AudioMixer m;
  std::vector<int> draws;
  float out[2];
  int chimes = 0;
  // One-frame buffers show the exact frame in which the timer restarts and a voice starts.
  for (int frame = 0; frame < 30 * 44100; ++frame) {
    const float before = m.chimeTimer;
    bool wasChime[kVoiceCount];
    // A chime lasts 2.2 s but the next may come after 1.2 s, so chimes can overlap; the snapshot
    // tells a new one from one still sounding.
    for (int s = 0; s < kVoiceCount; ++s) wasChime[s] = is_chime(m.voices[s]);
    out[0] = out[1] = 0.0f;
    audio_mix(m, out, 1);
    // The timer counts down, so a rise means a restart with a new interval.
    if (m.chimeTimer > before) draws.push_back(frame);
    for (int s = 0; s < kVoiceCount; ++s) {
      if (!is_chime(m.voices[s]) || wasChime[s]) continue;
      ++chimes;
      const Voice& v = m.voices[s];
      EXPECT_GT(m.chimeTimer, before);
      EXPECT_EQ(v.startHz, v.endHz);
      EXPECT_NE(std::find(kChimeNotes, kChimeNotes + 6, v.startHz), kChimeNotes + 6);
      EXPECT_EQ(v.duration, 2.2f);
      EXPECT_EQ(v.volume, 0.1f);
      // A fixed seed, unlike the trunc(u * 100000) + 7 of other voices, which cannot go below 7.
      EXPECT_EQ(v.noiseState, 3u);
      EXPECT_EQ(v.elapsed, kSampleDt);  // already sounding in the frame it started
    }
  }
  // The first draw comes at one second and gaps are at most 2.8 s, so 30 s give at least 11 draws.
  ASSERT_GE(draws.size(), 10u);
  // The f32 timer drifts by a few hundredths of a percent from exact frames.
  EXPECT_NEAR(draws[0], 44100, 44);
  for (size_t i = 1; i < draws.size(); ++i) {
    const int gap = draws[i] - draws[i - 1];
    // 1.2 s is 52,920 frames and 2.8 s is 123,480; the slack of 0.1% covers the timer's drift.
    EXPECT_GE(gap, 52920 - 53) << i;
    EXPECT_LE(gap, 123480 + 123) << i;
  }
  // Each draw found a free slot; with a full bank there would be more draws than chimes.
  EXPECT_EQ(chimes, static_cast<int>(draws.size()));
}

TEST(AudioMix, WithEverySlotBusyTheChimeIsSkippedAndTheTimerRestarts) {
  AudioMixer m;
  for (Voice& v : m.voices) {
    v.active = true;
    // The long delay keeps the voices silent but active, so no slot comes free during the mix.
    v.delay = 100.0f;
  }
  // Half a frame is left, so the timer runs out in the one frame mixed below.
  m.chimeTimer = kSampleDt * 0.5f;
  uint32_t expected = m.rngState;
  const float u1 = audio_random(expected);
  audio_random(expected);
  float out[2] = {0.0f, 0.0f};
  audio_mix(m, out, 1);
  EXPECT_EQ(m.rngState, expected);  // both draws used up
  // The first draw sets the next interval, from 1.2 s at 0 to 2.8 s at 1.
  EXPECT_FLOAT_EQ(m.chimeTimer, 1.2f + 1.6f * u1);
  for (const Voice& v : m.voices) EXPECT_NE(v.style, VoiceStyle::Chime);
}

TEST(AudioMix, SumsTheVoicesAtTheEffectGain) {
  AudioMixer withFx;
  AudioMixer without;
  audio_set_volumes(withFx, 0.5f, 0.6f);
  audio_set_volumes(without, 0.5f, 0.6f);
  start_effect(withFx.voices, withFx.rngState, SoundId::Build);
  start_effect(withFx.voices, withFx.rngState, SoundId::MissionComplete);
  // Copied after the starts and before mixing, since mixing advances the mixer's own voices.
  VoiceBank reference = withFx.voices;
  const int frames = 22050;  // before the first chime
  const std::vector<float> a = mix(withFx, frames);
  const std::vector<float> b = mix(without, frames);
  for (int i = 0; i < frames; ++i) {
    float fx = 0.0f;
    for (Voice& v : reference) fx += voice_step(v);
    // Both mixers have the same hum, so the difference is the effects alone. This holds only below
    // the soft clip's knee at 0.8, where sums pass unchanged.
    ASSERT_NEAR(a[2 * i] - b[2 * i], fx * 0.6f, 2e-7f) << i;
    ASSERT_EQ(a[2 * i], a[2 * i + 1]) << i;
  }
  EXPECT_GT(audio_test::peak(a), 0.2f);
}

TEST(AudioMix, EffectGainZeroSilencesEffectsButNotTheHum) {
  AudioMixer muted;
  AudioMixer plain;
  audio_set_volumes(muted, 0.5f, 0.0f);
  audio_set_volumes(plain, 0.5f, 0.0f);
  start_effect(muted.voices, muted.rngState, SoundId::Bulldoze);
  // Starting the effect drew seeds. Levelling the states gives both mixers the same chime
  // intervals and notes after the first second.
  plain.rngState = muted.rngState;
  const std::vector<float> a = mix(muted, 88200);
  EXPECT_EQ(a, mix(plain, 88200));
  EXPECT_GT(audio_test::peak(a), 0.01f);
}

TEST(AudioMix, LoudSumsStayWithinOne) {
  AudioMixer m;
  audio_set_volumes(m, 1.0f, 1.0f);
  for (int i = 0; i < 4; ++i) start_effect(m.voices, m.rngState, SoundId::Build);
  std::vector<float> out(2048, 0.95f);  // as if the music were already loud
  audio_mix(m, out.data(), 1024);
  EXPECT_LE(audio_test::peak(out), 1.0f);
  EXPECT_GT(audio_test::peak(out), 0.95f);
}

TEST(AudioCallback, MixesWholeFramesAndLeavesTheRestZero) {
  AudioMixer m;
  // A frame is two floats, 8 bytes, so 85 bytes hold 10 frames and 5 spare bytes. The 0xAB fill
  // shows up bytes that the callback leaves unwritten or mixes onto without clearing first.
  std::vector<uint8_t> stream(8 * 10 + 5, 0xAB);
  audio_callback(&m, stream.data(), static_cast<int>(stream.size()));
  float first[20];
  std::memcpy(first, stream.data(), sizeof first);
  for (float x : first) {
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_LE(std::fabs(x), 0.1f);
  }
  EXPECT_NE(first[19], 0.0f);
  for (size_t i = 80; i < stream.size(); ++i) EXPECT_EQ(stream[i], 0) << i;
  EXPECT_EQ(m.swellClock, 10u);
}

TEST(AudioCallback, ZeroFramesChangeNothing) {
  AudioMixer m;
  start_effect(m.voices, m.rngState, SoundId::Click);
  const float timer = m.chimeTimer;
  const float phase = m.humPhase[0];
  const float level = m.ambientGain;
  const uint32_t rng = m.rngState;
  const float elapsed = m.voices[0].elapsed;
  // One byte short of a frame: the bytes are cleared, but timer, phase and random state stay put.
  std::vector<uint8_t> stream(7, 0xAB);
  audio_callback(&m, stream.data(), 7);
  for (uint8_t b : stream) EXPECT_EQ(b, 0);
  EXPECT_EQ(m.chimeTimer, timer);
  EXPECT_EQ(m.humPhase[0], phase);
  EXPECT_EQ(m.ambientGain, level);
  EXPECT_EQ(m.rngState, rng);
  EXPECT_EQ(m.voices[0].elapsed, elapsed);
}

TEST(AudioEntryPoints, WithoutADeviceOnlyVolumesAndLoadingWork) {
  AudioMixer m;
  audio_set_volumes(m, 0.25f, 0.75f);
  EXPECT_EQ(m.musicGain.load(), 0.25f);
  EXPECT_EQ(m.effectGain.load(), 0.75f);
  // Without a device the call takes no slot and draws no seed.
  play_sound(m, SoundId::Click);
  for (const Voice& v : m.voices) EXPECT_FALSE(v.active);
  EXPECT_EQ(m.rngState, 12345u);
  audio_set_music_mode(m, MusicMode::Menu);
  EXPECT_EQ(m.player.mode, MusicMode::Off);
  audio_test::ScratchFolder folder;
  // Loading does not decode, so an empty file still counts as a track.
  write_file_vector(folder.file("music1.mp3"), {});
  std::string log;
  EXPECT_TRUE(audio_load_music(m, folder.folder(), &log));
  EXPECT_EQ(log, "Music: 1 track(s)\n");
}
