// A started App on the playing screen for the tool and command tests: a
// hidden GL 3.3 window, SDL's dummy audio driver, the preference folder in
// a scratch XDG_DATA_HOME, no music, and a calendar clock that always gives
// the seed 2026. Frames are driven through update_game_screen with scripted
// input; the pointer is aimed at map cells through the frame's own view, and
// the sounds a frame starts are read from the mixer's voices.
// Include as "game/playing_fixture.h".
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/effects.h"
#include "city/city.h"
#include "engine/localization.h"
#include "engine/math.h"
#include "game/app.h"
#include "game/camera.h"
#include "game/commands.h"
#include "game/input.h"
#include "gl/gl_test_context.h"
#include "game/app_sandbox.h"

class PlayingTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    sandbox_ = std::make_unique<AppSandbox>("tovarel_play");
    scratch_ = sandbox_->folder;
    const std::string pref_dir = sandbox_->pref_dir();
    ASSERT_FALSE(pref_dir.empty()) << SDL_GetError();
    app_ = std::make_unique<App>();
    std::string log;
    ASSERT_TRUE(app_init(*app_, &log, pref_dir, sandbox_->music_dir().c_str())) << log;
    ASSERT_NE(app_->audio.device, 0u) << log;
    new_city(*app_);
  }

  void TearDown() override {
    app_.reset();  // while the context exists
    GlTest::TearDown();
    sandbox_.reset();
  }

  App& app() { return *app_; }
  City& city() { return app_->city; }
  Tile& tile(int x, int z) { return app_->city.tiles[size_t(tile_index(x, z))]; }

  // The pointer in the middle of a 1280 x 720 framebuffer, away from the
  // HUD and the edge scroll; nothing pressed.
  static InputState idle() {
    InputState input;
    input.pointer.mouseX = 640.0f;
    input.pointer.mouseY = 400.0f;
    return input;
  }
  static InputState with_key(InputState input, KeySlot key) {
    input.keyPressed[int(key)] = 1;
    input.keyDown[int(key)] = 1;
    return input;
  }
  static InputState pressed(InputState input) {
    input.pointer.leftDown = 1;
    input.pointer.leftPressed = 1;
    return input;
  }
  static InputState held(InputState input) {
    input.pointer.leftDown = 1;
    return input;
  }
  static InputState released(InputState input) {
    input.pointer.leftDown = 0;
    input.pointer.leftReleased = 1;
    return input;
  }
  static InputState clicked(InputState input) { return released(pressed(input)); }

  // One frame of the playing screen, then the input kept as the frame
  // driver keeps it.
  void frame(const InputState& input, float dt = 1.0f / 60.0f) {
    update_game_screen(*app_, input, dt);
    app_->previousInput = input;
  }

  // One frame with the audio device locked around it: the effects it
  // starts stay in their voices, which the callback cannot step meanwhile
  // (SDL's device lock is recursive). Returns them in the order started.
  std::vector<SoundId> frame_sounds(const InputState& input, float dt = 1.0f / 60.0f) {
    SDL_LockAudioDevice(app_->audio.device);
    for (Voice& voice : app_->audio.voices) voice.active = false;
    frame(input, dt);
    std::vector<SoundId> sounds;
    for (const Voice& voice : app_->audio.voices) {
      if (!voice.active) continue;
      for (int i = 0; i < kEffectVoiceCount; ++i) {
        const EffectVoice& e = kEffectVoices[i];
        const bool first_of_effect = i == 0 || kEffectVoices[i - 1].sound != e.sound;
        if (first_of_effect && e.style == voice.style && e.waveform == voice.waveform && e.startHz == voice.startHz &&
            e.endHz == voice.endHz && e.duration == voice.duration && e.delay == voice.delay)
          sounds.push_back(e.sound);
      }
    }
    SDL_UnlockAudioDevice(app_->audio.device);
    return sounds;
  }

  // Centres the camera over the cell and settles it as the next frame's
  // camera step will.
  void look_at(int x, int z) {
    app_->cameraTarget[0] = float(x) * kTileWorldSize + 4.0f;
    app_->cameraTarget[2] = float(z) * kTileWorldSize + 4.0f;
    const InputState input = idle();
    camera_constrain(*app_, float(input.framebufferW) / float(input.framebufferH));
  }

  // The pointer over the middle of cell (x, z), through this frame's view;
  // the cell must be the one picked there.
  InputState at_cell(int x, int z, InputState input = idle()) {
    const FrameView view = make_frame_view(*app_, input, 0.0f);
    const float wx = float(x) * kTileWorldSize + 4.0f;
    const float wz = float(z) * kTileWorldSize + 4.0f;
    const Vec4 clip = mat4_transform(view.viewProj, Vec4{wx, terrain_height_at(city(), wx, wz), wz, 1.0f});
    input.pointer.mouseX = (clip.x / clip.w + 1.0f) * 0.5f * float(input.framebufferW);
    input.pointer.mouseY = (1.0f - clip.y / clip.w) * 0.5f * float(input.framebufferH);
    int px = -1;
    int pz = -1;
    EXPECT_TRUE(pick_cell(*app_, input, px, pz)) << "cell " << x << ", " << z;
    EXPECT_EQ(px, x);
    EXPECT_EQ(pz, z);
    return input;
  }

  // A flat grass square of `size` cells at (x0, z0): the tests' open land,
  // level at the generated height of its corner, without trees.
  void flatten(int x0, int z0, int size) {
    const float height = city().heights[size_t(corner_index(x0, z0))];
    for (int r = z0; r <= z0 + size; ++r)
      for (int c = x0; c <= x0 + size; ++c) city().heights[size_t(corner_index(c, r))] = height;
    for (int z = z0; z < z0 + size; ++z)
      for (int x = x0; x < x0 + size; ++x) {
        tile(x, z).terrain = TerrainKind::Grass;
        tile(x, z).trees = 0;
      }
  }

  std::filesystem::path scratch_;

 private:
  std::unique_ptr<AppSandbox> sandbox_;
  std::unique_ptr<App> app_;
};
