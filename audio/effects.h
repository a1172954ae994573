// Synthesised sound effects: the voice record, the effect table, the audio's
// linear congruential generator and the voice step that makes one sample of
// one voice. No sample files: every effect is one to three short tones or
// noise bursts with a linear frequency glide and a decaying envelope.
//
// Pure arithmetic without SDL. The mixer starts voices on the game thread
// under the device lock and steps them on the audio thread.
#pragma once

#include <array>
#include <cstdint>

constexpr int kVoiceCount = 24;

enum class Waveform : int32_t { Sine = 0, Square = 1, Noise = 2 };

// Styles Tone to Bell only label the effects and share one envelope; Chime,
// the mixer's ambient bell, has an envelope of its own.
enum class VoiceStyle : int32_t { Tone = 0, Thump, Burst, Buzz, Bell, Chime };

enum class SoundId : int32_t { Click = 0, Build, Bulldoze, TwoTone, Error, MissionComplete, NewDay };

struct Voice {
  bool active = false;
  VoiceStyle style = VoiceStyle::Tone;
  Waveform waveform = Waveform::Sine;
  float elapsed = 0.0f;   // s since the delay ran out
  float delay = 0.0f;     // s left before the voice sounds
  float duration = 0.0f;  // s
  float startHz = 0.0f;
  float endHz = 0.0f;     // the glide from startHz is linear in time
  float volume = 0.0f;    // peak amplitude
  float phase = 0.0f;     // radians, kept in [0, 2 pi]
  uint32_t noiseState = 1;
};

using VoiceBank = std::array<Voice, kVoiceCount>;

// One voice of an effect, as play_sound starts it.
struct EffectVoice {
  SoundId sound;
  VoiceStyle style;
  Waveform waveform;
  float startHz;
  float endHz;
  float duration;
  float volume;
  float delay;
};

constexpr int kEffectVoiceCount = 13;
extern const EffectVoice kEffectVoices[kEffectVoiceCount];

// The linear congruential generator: advances `state` and returns its top
// 24 bits as a float in [0, 1].
float audio_random(uint32_t& state);

// Takes the first inactive slot (the voice is dropped when all are busy) and
// seeds its noise generator with one draw of `rngState`.
void start_voice(VoiceBank& voices, uint32_t& rngState, VoiceStyle style, float startHz, float endHz,
                 float duration, float volume, float delay, Waveform waveform);

// Starts every voice of `sound` in table order; an unknown id starts nothing.
void start_effect(VoiceBank& voices, uint32_t& rngState, SoundId sound);

// The voice's sample for the next output frame; 0 while inactive or delayed.
float voice_step(Voice& voice);
