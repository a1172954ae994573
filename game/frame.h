// The frame driver: one call of app_frame is the whole game for one frame.
// It keeps the FPS average, handles the full-screen key, chooses the music
// mode, advances the world by screen (the playing screen's update, or the
// title camera's orbit), renders the 3D view, draws the current screen's 2D
// layer and the FPS overlay, and keeps the input as the previous frame's.
//
// Screens and their world update:
//   Title, or Settings opened from the title: the title orbit and the scene
//     upkeep.
//   Game: update_game_screen (keys, camera, clock, traffic, scene, tools).
//   GameOver, or Settings opened from the game: the scene upkeep only; the
//     camera and the day clock stand still.
#pragma once

#include "game/app.h"
#include "game/input.h"

constexpr float kMaxFrameSeconds = 0.1f;  // a longer frame advances the game by this much
constexpr float kFpsWindowSeconds = 0.5f;

// The frame clock for the animated water: seconds since the program
// started, reduced modulo 20 pi. Every term of the water's animation repeats
// after 20 pi seconds, so the picture is the same, and a 32-bit float keeps
// its precision however long the program runs.
float frame_clock_time(double seconds_since_start);

// One frame: dt (seconds, clamped here to 0.1) and the frame clock `time`.
// Before app_init has succeeded only the FPS counters move and nothing is
// drawn. False when the program is to end (the title screen's Quit).
bool app_frame(App& app, const InputState& input, float dt, float time);

// Sends the music mode for the current screen when it changed: Game on the
// playing screen and on the settings screen opened from it, else Menu.
void update_music_mode(App& app);

// The title screen's camera: an orbit around the map's centre at pitch
// 0.55 and distance 330, turning at 0.04 rad per second.
void update_title_camera(App& app, float dt);

// "FPS n" at the bottom right when the settings ask for it; over the HUD
// with an overlay legend, on the line of the legend's name, clear of its
// Low and High labels.
void draw_fps_overlay(App& app, const InputState& input);
