// One device buffer of the mix: the ambient bed alone, with every voice
// busy, and with the game's music decoding and mixing on top.
#include "audio/mixer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The repository's data folder, found from this source file's path.
std::string music_folder() {
  const std::string source = __FILE__;
  return source.substr(0, source.rfind("bench/audio/")) + "data/";
}

void fill_voices(AudioMixer& m) {
  for (int i = 0; i < 12; ++i) start_effect(m.voices, m.rngState, SoundId::NewDay);
  for (Voice& v : m.voices) v.duration = 1e9f;  // keep sounding
}

// Mixes one 1024-frame buffer per iteration, the size the device asks for.
void mix_buffers(benchmark::State& state, AudioMixer& m) {
  std::vector<float> out(2048);
  for (auto _ : state) {
    audio_mix(m, out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}

void BM_MixAmbient(benchmark::State& state) {
  AudioMixer m;
  mix_buffers(state, m);
}
BENCHMARK(BM_MixAmbient);

void BM_MixAllVoices(benchmark::State& state) {
  AudioMixer m;
  fill_voices(m);
  mix_buffers(state, m);
}
BENCHMARK(BM_MixAllVoices);

void BM_MixMusicAndVoices(benchmark::State& state) {
  AudioMixer m;
  if (!audio_load_music(m, music_folder(), nullptr)) {
    state.SkipWithError("no music files");
    return;
  }
  music_set_mode(m.player, MusicMode::Game);
  fill_voices(m);
  mix_buffers(state, m);
}
BENCHMARK(BM_MixMusicAndVoices);

}  // namespace
