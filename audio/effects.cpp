// Effect table, voice allocation and the per-frame voice step.
#include "audio/effects.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_format.h"

using S = SoundId;
using V = VoiceStyle;
using W = Waveform;

// Turns a sound id into voices and voices into samples. start_effect scans this table and hands
// each matching row to start_voice, which fills a free slot of the bank; voice_step then advances
// a slot by one output frame per call until its duration has passed and the slot is free again.
// Rows of one sound are spaced by their delay alone: the second TwoTone note waits 0.08 s, just as
// long as the first one lasts.
const EffectVoice kEffectVoices[kEffectVoiceCount] = {
    // sound              style     waveform   startHz endHz  duration volume delay
    {S::Click,           V::Tone,  W::Sine,   1400.0f, 1100.0f, 0.05f, 0.3f,  0.0f},
    {S::Build,           V::Thump, W::Sine,    160.0f,   70.0f, 0.18f, 0.55f, 0.0f},
    {S::Build,           V::Burst, W::Noise,     0.0f,    0.0f, 0.08f, 0.2f,  0.0f},
    {S::Bulldoze,        V::Burst, W::Noise,     0.0f,    0.0f, 0.3f,  0.45f, 0.0f},
    {S::Bulldoze,        V::Thump, W::Sine,    120.0f,   60.0f, 0.25f, 0.25f, 0.0f},
    {S::TwoTone,         V::Tone,  W::Sine,   1046.0f, 1046.0f, 0.08f, 0.3f,  0.0f},
    {S::TwoTone,         V::Tone,  W::Sine,   1568.0f, 1568.0f, 0.16f, 0.25f, 0.08f},
    {S::Error,           V::Buzz,  W::Square,  180.0f,  150.0f, 0.16f, 0.22f, 0.0f},
    {S::MissionComplete, V::Tone,  W::Sine,    523.0f,  523.0f, 0.14f, 0.28f, 0.0f},
    {S::MissionComplete, V::Tone,  W::Sine,    659.0f,  659.0f, 0.14f, 0.28f, 0.14f},
    {S::MissionComplete, V::Tone,  W::Sine,    784.0f,  784.0f, 0.3f,  0.28f, 0.28f},
    {S::NewDay,          V::Bell,  W::Sine,    880.0f,  880.0f, 1.6f,  0.2f,  0.0f},
    {S::NewDay,          V::Bell,  W::Sine,   1320.0f, 1320.0f, 1.2f,  0.08f, 0.0f},
};

namespace {

uint32_t lcg_next(uint32_t state) { return state * 1664525u + 1013904223u; }

}  // namespace

float audio_random(uint32_t& state) {
  state = lcg_next(state);
  // 24 bits fit a float exactly, and the largest value, 16777215, gives exactly 1.0, so a caller
  // that scales the result to an index must handle the upper end.
  return static_cast<float>(state >> 8) / 16777215.0f;
}

void start_voice(VoiceBank& voices, uint32_t& rngState, VoiceStyle style, float startHz, float endHz,
                 float duration, float volume, float delay, Waveform waveform) {
  for (Voice& v : voices) {
    if (v.active) continue;
    v.active = true;
    v.style = style;
    v.waveform = waveform;
    v.duration = duration;
    v.startHz = startHz;
    v.endHz = endHz;
    v.volume = volume;
    v.delay = delay;
    v.elapsed = 0.0f;
    v.phase = 0.0f;
    // Seeds run from 7 to 100007. Tone voices draw one too, so each started voice moves the shared
    // sequence on by one step, while a dropped voice leaves it alone.
    v.noiseState = static_cast<uint32_t>(audio_random(rngState) * 100000.0f) + 7u;
    return;
  }
}

void start_effect(VoiceBank& voices, uint32_t& rngState, SoundId sound) {
  for (const EffectVoice& e : kEffectVoices) {
    if (e.sound != sound) continue;
    start_voice(voices, rngState, e.style, e.startHz, e.endHz, e.duration, e.volume, e.delay, e.waveform);
  }
}

float voice_step(Voice& v) {
  if (!v.active) return 0.0f;
  if (v.delay > 0.0f) {
    v.delay -= kSampleDt;
    return 0.0f;
  }
  v.elapsed += kSampleDt;
  // Tested before the division below, so a duration of 0 ends the voice instead of giving 0 as
  // divisor.
  if (v.elapsed >= v.duration) {
    v.active = false;
    return 0.0f;
  }
  const float t = v.elapsed / v.duration;
  // Accumulating the phase keeps the wave continuous while the frequency glides: the Build thump,
  // 160 to 70 Hz, runs at 115 Hz halfway through.
  v.phase += kTwoPi * (v.startHz + (v.endHz - v.startHz) * t) * kSampleDt;
  if (v.phase > kTwoPi) v.phase -= kTwoPi;

  float w;
  switch (v.waveform) {
    case Waveform::Square:
      w = std::sin(v.phase) >= 0.0f ? 1.0f : -1.0f;
      break;
    case Waveform::Noise:
      v.noiseState = lcg_next(v.noiseState);
      // Maps 0 to 2^24 - 1 onto [-1, 1).
      w = static_cast<float>(v.noiseState >> 8) * (1.0f / 8388608.0f) - 1.0f;
      break;
    default:
      w = std::sin(v.phase);
      break;
  }

  float a;
  if (v.style == VoiceStyle::Chime) {
    // 25 ms attack, decay on absolute time, and a soft second harmonic.
    a = std::min(40.0f * v.elapsed, 1.0f) * std::exp(-2.2f * v.elapsed);
    // Wrapping the phase by 2 pi shifts this term by 4 pi, so the harmonic does not click.
    w += 0.3f * std::sin(2.0f * v.phase);
  } else {
    // 1/300 s attack; long voices decay more gently over their length.
    const float k = v.duration > 0.5f ? 0.6f : 1.5f;
    // At the end a short voice is down to exp(-9), about 0.0001, and a long one to exp(-3.6),
    // about 0.03.
    a = std::min(300.0f * v.elapsed, 1.0f) * std::exp(-6.0f * k * t);
  }
  return a * w * v.volume;
}
