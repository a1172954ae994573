// Audio device, the locked entry points and the mix on the audio thread.
#include "audio/mixer.h"

#include <SDL.h>

#include <cmath>

#include "audio/audio_format.h"

static_assert(std::atomic<float>::is_always_lock_free, "the gains are read on the audio thread");

const float kChimeNotes[6] = {293.66f, 329.63f, 349.23f, 392.0f, 440.0f, 523.25f};

namespace {

constexpr float kAmbientRate = 3.4013603e-05f;  // 1.5 / 44100: a 0.67 s time constant
constexpr float kHumStep0 = 0.010471976f;        // 2 pi / 600 per frame: 73.5 Hz
constexpr float kHumStep1 = 0.015707964f;        // 2 pi / 400 per frame: 110.25 Hz
// The lower partial swells between 0.6 and 1.0 once every 630,000 frames,
// about 14.3 s (0.07 Hz).
constexpr uint32_t kSwellPeriodFrames = 630000;
constexpr float kClipKnee = 0.8f;
constexpr float kClipWidth = 1.0f - 0.8f;  // 0.19999999, one float step below 0.2f

// The entry points lock only an open device: without one no callback runs.
void lock(const AudioMixer& m) {
  if (m.device != 0) SDL_LockAudioDevice(m.device);
}
void unlock(const AudioMixer& m) {
  if (m.device != 0) SDL_UnlockAudioDevice(m.device);
}

void advance_phase(float& phase, float step) {
  phase += step;
  if (phase > kTwoPi) phase -= kTwoPi;
}

float hum_swell(uint32_t clock) {
  const float turn = static_cast<float>(clock) / static_cast<float>(kSwellPeriodFrames);
  return 0.8f + 0.2f * std::sin(kTwoPi * turn);
}

// The chime clock for one frame: every 1.2 to 2.8 s a note is drawn, and it
// sounds on the first free slot while the ambient bed is at least half up.
void chime_tick(AudioMixer& m) {
  m.chimeTimer -= kSampleDt;
  if (m.chimeTimer > 0.0f) return;
  m.chimeTimer = 1.2f + 1.6f * audio_random(m.rngState);
  const float note = kChimeNotes[static_cast<int>(audio_random(m.rngState) * 6.0f) % 6];
  if (m.ambientGain < 0.5f) return;
  for (Voice& v : m.voices) {
    if (v.active) continue;
    v = Voice{};
    v.active = true;
    v.style = VoiceStyle::Chime;
    v.waveform = Waveform::Sine;
    v.startHz = note;
    v.endHz = note;
    v.duration = 2.2f;
    v.volume = 0.1f;
    v.noiseState = 3;
    return;
  }
}

}  // namespace

float soft_clip(float x) {
  const float magnitude = std::fabs(x);
  if (magnitude <= kClipKnee) return x;
  const float bounded = kClipKnee + kClipWidth * std::tanh((magnitude - kClipKnee) / kClipWidth);
  return x < 0.0f ? -bounded : bounded;
}

bool audio_open(AudioMixer& mixer, std::string* log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (log) *log += std::string("No audio: ") + SDL_GetError() + "\n";
    return false;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = kOutputRate;
  want.format = AUDIO_F32LSB;
  want.channels = kOutputChannels;
  want.silence = 0;
  want.samples = 1024;
  want.callback = audio_callback;
  want.userdata = &mixer;
  // No changes allowed: SDL converts to the hardware's format itself.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    if (log) *log += std::string("No audio device: ") + SDL_GetError() + "\n";
    mixer.device = 0;
    return false;
  }
  mixer.device = device;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void audio_close(AudioMixer& mixer) {
  if (mixer.device != 0) SDL_CloseAudioDevice(mixer.device);
  mixer.device = 0;
}

void audio_set_volumes(AudioMixer& mixer, float music, float effects) {
  mixer.musicGain.store(music, std::memory_order_relaxed);
  mixer.effectGain.store(effects, std::memory_order_relaxed);
}

void audio_callback(void* userdata, uint8_t* stream, int length) {
  SDL_memset(stream, 0, static_cast<size_t>(length));
  audio_mix(*static_cast<AudioMixer*>(userdata), reinterpret_cast<float*>(stream), length / 8);
}

void audio_mix(AudioMixer& m, float* out, int n) {
  // A volume change lands at the next buffer.
  const float musicGain = m.musicGain.load(std::memory_order_relaxed);
  const float effectGain = m.effectGain.load(std::memory_order_relaxed);
  music_mix(m.player, out, n, musicGain);
  if (n < 1) return;
  const float target = (m.player.mode != MusicMode::Off && m.player.playing) ? 0.0f : 1.0f;
  for (int i = 0; i < n; ++i) {
    m.ambientGain += (target - m.ambientGain) * kAmbientRate;
    advance_phase(m.humPhase[0], kHumStep0);
    advance_phase(m.humPhase[1], kHumStep1);
    const float swell = hum_swell(m.swellClock);
    m.swellClock = (m.swellClock + 1) % kSwellPeriodFrames;
    const float hum =
        (swell * 0.035f * std::sin(m.humPhase[0]) + 0.022f * std::sin(m.humPhase[1])) * m.ambientGain;
    chime_tick(m);
    float fx = 0.0f;
    for (Voice& v : m.voices) fx += voice_step(v);
    const float mixed = hum * musicGain + fx * effectGain;
    out[2 * i] = soft_clip(out[2 * i] + mixed);
    out[2 * i + 1] = soft_clip(out[2 * i + 1] + mixed);
  }
}

void play_sound(AudioMixer& mixer, SoundId sound) {
  if (mixer.device == 0) return;
  lock(mixer);
  start_effect(mixer.voices, mixer.rngState, sound);
  unlock(mixer);
}

bool audio_load_music(AudioMixer& mixer, const std::string& folder, std::string* log) {
  lock(mixer);
  const bool loaded = music_load_tracks(mixer.player, folder, log);
  unlock(mixer);
  return loaded;
}

void audio_set_music_mode(AudioMixer& mixer, MusicMode mode) {
  if (mixer.device == 0) return;
  lock(mixer);
  music_set_mode(mixer.player, mode);
  unlock(mixer);
}
