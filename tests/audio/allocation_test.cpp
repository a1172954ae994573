// The audio thread must never allocate: the mix, the voices and the music
// (decoding, track changes between formats, buffer compaction) all work in
// memory prepared on the main thread. Counted by replacing malloc in this
// program; sanitizer builds replace malloc themselves, so there the count
// is skipped.
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/signal.h"

#if defined(__SANITIZE_ADDRESS__)
#define TV_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_COUNT_ALLOCATIONS 0
#endif
#endif
#if !defined(TV_COUNT_ALLOCATIONS) && defined(__GLIBC__)
#define TV_COUNT_ALLOCATIONS 1
#endif

#if TV_COUNT_ALLOCATIONS
namespace {
bool gCounting = false;
int gAllocations = 0;
}  // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);

void* malloc(size_t size) {
  if (gCounting) ++gAllocations;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  if (gCounting) ++gAllocations;
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  if (gCounting) ++gAllocations;
  return __libc_realloc(p, size);
}
}
#endif

TEST(AudioThread, MixesTracksOfDifferentFormatsWithoutAllocating) {
#if !TV_COUNT_ALLOCATIONS
  GTEST_SKIP() << "malloc belongs to the sanitizer here";
#else
  audio_test::ScratchFolder folder;
  const std::string fixtures = TV_AUDIO_FIXTURES;
  std::filesystem::copy_file(fixtures + "mono22050.mp3", folder.file("music1.mp3"));
  write_file_vector(folder.file("music2.mp3"), {});
  std::filesystem::copy_file(fixtures + "stereo48000.mp3", folder.file("music3.mp3"));
  AudioMixer mixer;
  ASSERT_TRUE(audio_load_music(mixer, folder.folder(), nullptr));
  std::vector<float> out(2048);

  gCounting = true;
  gAllocations = 0;
  music_set_mode(mixer.player, MusicMode::Game);
  for (int i = 0; i < 4; ++i) start_effect(mixer.voices, mixer.rngState, SoundId::MissionComplete);
  // About 13 s: each track plays about twice, mono and stereo in turn.
  for (int buffer = 0; buffer < 560; ++buffer) {
    std::fill(out.begin(), out.end(), 0.0f);
    audio_callback(&mixer, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * sizeof(float)));
  }
  music_set_mode(mixer.player, MusicMode::Menu);
  for (int buffer = 0; buffer < 100; ++buffer) audio_mix(mixer, out.data(), 1024);
  gCounting = false;

  EXPECT_EQ(gAllocations, 0);
  EXPECT_EQ(mixer.player.current, 0);
#endif
}
