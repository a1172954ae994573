// Measures for the audio tests: tone amplitude, RMS and peaks over
// interleaved stereo buffers, and a scratch folder for music files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_bytes.h"

namespace audio_test {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// Amplitude of the tone at `hz` in one channel (0 left, 1 right) of frames
// [first, first + count): the magnitude of its Fourier coefficient, so a
// sine of amplitude A at exactly that frequency gives about A.
inline double tone_amplitude(const std::vector<float>& stereo, int channel, double hz, size_t first,
                             size_t count) {
  double re = 0.0;
  double im = 0.0;
  const double w = 2.0 * kPi * hz / kRate;
  for (size_t i = 0; i < count; ++i) {
    const double x = stereo[2 * (first + i) + static_cast<size_t>(channel)];
    re += x * std::cos(w * static_cast<double>(i));
    im -= x * std::sin(w * static_cast<double>(i));
  }
  return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(count);
}

inline double rms(const std::vector<float>& stereo, int channel, size_t first, size_t count) {
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double x = stereo[2 * (first + i) + static_cast<size_t>(channel)];
    sum += x * x;
  }
  return std::sqrt(sum / static_cast<double>(count));
}

inline float peak(const std::vector<float>& samples) {
  float p = 0.0f;
  for (float x : samples) p = std::max(p, std::fabs(x));
  return p;
}

// A fresh, empty folder for one test, removed at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("tv_audio_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
             std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder with a trailing separator, as the music loader expects it.
  std::string folder() const { return path_.string() + "/"; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace audio_test
