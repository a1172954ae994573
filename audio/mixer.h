// Audio device and mixer: one SDL audio device of float stereo at 44,100 Hz
// whose callback, on SDL's audio thread, sums the music, an ambient bed (a
// low two-partial hum with random bell chimes, heard while no music plays)
// and the 24 effect voices, then bounds the sum with a soft clipper.
//
// The game thread reaches the mixer only through the entry points below;
// those that change voices or music hold SDL's device lock while a device is
// open. The two gains are atomics, so setting a volume needs no lock. Without
// a device the game runs silent.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "audio/effects.h"
#include "audio/music.h"

struct AudioMixer {
  uint32_t device = 0;                   // open SDL audio device, 0 = none
  std::atomic<float> musicGain{0.5f};    // music and ambient hum, 0 to 1
  std::atomic<float> effectGain{0.7f};   // voices: effects and chimes, 0 to 1
  MusicPlayer player;
  float ambientGain = 1.0f;              // current level of the ambient bed
  VoiceBank voices{};
  float humPhase[2] = {0.0f, 0.0f};      // radians
  float chimeTimer = 1.0f;               // s until the next chime draw
  uint32_t rngState = 12345;
  uint32_t swellClock = 0;               // frames into the hum's slow swell
};

extern const float kChimeNotes[6];

// Starts SDL's audio subsystem and opens the default output device; on
// failure appends a line to `log` (may be null) and leaves `device` 0.
bool audio_open(AudioMixer& mixer, std::string* log);
// Closes the device; the callback has stopped when it returns.
void audio_close(AudioMixer& mixer);
void audio_set_volumes(AudioMixer& mixer, float music, float effects);

// The SDL callback: zeroes the stream and mixes length / 8 whole frames.
void audio_callback(void* userdata, uint8_t* stream, int length);
// Adds every source into interleaved stereo output of n frames and clips it.
void audio_mix(AudioMixer& mixer, float* out, int n);
// Identity up to 0.8 in magnitude, then a tanh knee towards 1.
float soft_clip(float x);

// Starts the voices of one effect, all on the same output frame.
void play_sound(AudioMixer& mixer, SoundId sound);
// Loads the music files from `folder` (ending with a separator).
bool audio_load_music(AudioMixer& mixer, const std::string& folder, std::string* log);
void audio_set_music_mode(AudioMixer& mixer, MusicMode mode);
