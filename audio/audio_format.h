// The device's output format, shared by the mixer, the effects and the music
// player: 44,100 frames per second of interleaved float stereo.
#pragma once

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr float kSampleDt = 1.0f / 44100.0f;  // 2.2675737e-05 s
constexpr float kTwoPi = 6.2831855f;
