// The mixer on a real SDL audio device: the dummy driver, which consumes the
// audio silently, and the disk driver, which writes it to a file.
#include "audio/mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/signal.h"

namespace {

// Selects SDL's audio driver for this test and shuts the subsystem down
// after it, so that every test starts from scratch.
class AudioDevice : public ::testing::Test {
 protected:
  void use_driver(const char* driver) { SDL_setenv("SDL_AUDIODRIVER", driver, 1); }
  void TearDown() override {
    audio_close(mixer);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Waits, up to a few seconds, until the callback has mixed something.
  bool wait_for_callback() {
    for (int i = 0; i < 500; ++i) {
      SDL_LockAudioDevice(mixer.device);
      const uint32_t clock = mixer.swellClock;
      SDL_UnlockAudioDevice(mixer.device);
      if (clock > 0) return true;
      SDL_Delay(10);
    }
    return false;
  }

  AudioMixer mixer;
};

}  // namespace

TEST_F(AudioDevice, OpensRunsAndClosesOnTheDummyDriver) {
  use_driver("dummy");
  std::string log;
  ASSERT_TRUE(audio_open(mixer, &log)) << log;
  EXPECT_TRUE(log.empty());
  EXPECT_NE(mixer.device, 0u);
  EXPECT_TRUE(wait_for_callback());

  play_sound(mixer, SoundId::MissionComplete);
  SDL_LockAudioDevice(mixer.device);
  int active = 0;
  for (const Voice& v : mixer.voices) active += v.active ? 1 : 0;
  SDL_UnlockAudioDevice(mixer.device);
  EXPECT_GE(active, 2);  // the delayed notes hold their slots

  audio_test::ScratchFolder folder;
  std::filesystem::copy_file(std::string(TV_AUDIO_FIXTURES) + "stereo48000.mp3", folder.file("music1.mp3"));
  EXPECT_TRUE(audio_load_music(mixer, folder.folder(), &log));
  audio_set_music_mode(mixer, MusicMode::Menu);
  SDL_LockAudioDevice(mixer.device);
  EXPECT_EQ(mixer.player.mode, MusicMode::Menu);
  EXPECT_TRUE(mixer.player.playing);
  SDL_UnlockAudioDevice(mixer.device);
  audio_set_volumes(mixer, 0.3f, 0.4f);

  audio_close(mixer);
  EXPECT_EQ(mixer.device, 0u);
  audio_close(mixer);  // closing twice is harmless
}

TEST_F(AudioDevice, WritesTheMixToTheDiskDriver) {
  audio_test::ScratchFolder folder;
  const std::string file = folder.file("out.raw");
  SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  SDL_setenv("SDL_DISKAUDIODELAY", "5", 1);
  use_driver("disk");
  std::string log;
  ASSERT_TRUE(audio_open(mixer, &log)) << log;
  // One second of output: the driver writes faster than real time.
  const uintmax_t wanted = 44100 * 2 * sizeof(float);
  std::error_code error;
  for (int i = 0; i < 1000 && std::filesystem::file_size(file, error) < wanted; ++i) SDL_Delay(10);
  audio_close(mixer);

  const std::vector<uint8_t> bytes = read_file_vector(file);
  ASSERT_GE(bytes.size(), wanted);
  std::vector<float> out(44000 * 2);  // before the first chime
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  // The hum alone at the default music gain, the same on both channels.
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << i;
  EXPECT_LE(audio_test::peak(out), 0.5f * (0.035f + 0.022f));
  EXPECT_NEAR(audio_test::tone_amplitude(out, 0, 110.25, 0, 44000), 0.5 * 0.022, 0.0005);
  EXPECT_GT(audio_test::tone_amplitude(out, 0, 73.5, 0, 44000), 0.5 * 0.035 * 0.8);
}

TEST_F(AudioDevice, AMissingDriverLeavesTheGameSilent) {
  use_driver("no-such-driver");
  std::string log = "start\n";
  EXPECT_FALSE(audio_open(mixer, &log));
  EXPECT_EQ(mixer.device, 0u);
  EXPECT_EQ(log.rfind("start\nNo audio", 0), 0u) << log;
  EXPECT_EQ(log.back(), '\n');
  EXPECT_FALSE(audio_open(mixer, nullptr));  // no log: no crash either

  play_sound(mixer, SoundId::Build);
  for (const Voice& v : mixer.voices) EXPECT_FALSE(v.active);
}
