// Music player: the playlist of MP3 files beside the program, read whole at
// start-up, decoded frame by frame on the audio thread, resampled to the
// device's 44,100 Hz by linear interpolation, each track faded in over its
// first 1.2 s, and advanced at a track's end by the music mode.
//
// The game reaches the player only through the mixer's locked entry points.
// Everything that runs on the audio thread works within the buffers that
// music_load_tracks prepared on the main thread, so it never allocates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/mp3_decoder.h"

constexpr int kMaxMusicTracks = 16;
// Larger files count as unreadable: they are held whole in memory, and the
// decoder addresses them with int offsets.
constexpr int64_t kMaxMusicFileBytes = 256ll << 20;
// Consumed frames are dropped from the front only past this many.
constexpr uint64_t kCompactAfterFrames = 8192;
// Decoded frames held at most: the compaction limit, one frame to spare
// behind the play position and the next position, and one MP3 frame more.
constexpr uint64_t kMaxBufferedFrames = kCompactAfterFrames + 4 + kMp3MaxSamplesPerFrame;
constexpr float kMusicFadeSeconds = 1.2f;

enum class MusicMode : int32_t {
  Off = 0,   // no music
  Menu = 1,  // the first track, repeated
  Game = 2,  // all tracks in turn, the first again after the last
};

struct MusicPlayer {
  std::vector<std::vector<uint8_t>> tracks;  // whole MP3 files in file-number order
  MusicMode mode = MusicMode::Off;
  int32_t current = -1;     // track playing or last started
  bool playing = false;
  mp3dec_t decoder;
  uint64_t readOffset = 0;  // byte offset of the next data to decode
  std::vector<float> frames;  // decoded stereo frames, interleaved, at the track's rate
  uint64_t readFrame = 0;   // frame at the play position
  double frac = 0.0;        // position between readFrame and the next, [0, 1)
  double step = 1.0;        // source frames per output frame
  float fade = 0.0f;        // s played since the track started
};

// Reads "music1.mp3" to "music16.mp3" from `folder` (used as given, so it
// ends with a separator) until the first one that is missing or cannot be
// read whole (or is larger than kMaxMusicFileBytes). A 0-byte file loads as
// a track that is skipped at its turn.
// True when at least one track loaded.
bool music_load_tracks(MusicPlayer& player, const std::string& folder, std::string* log);

// A change of mode restarts from the first track, or silences at once (Off).
void music_set_mode(MusicPlayer& player, MusicMode mode);

// Starts the first playable track among first, first + 1, ... (wrapping).
bool music_start_track(MusicPlayer& player, int first);

// Starts exactly track `index`, with no fallback.
bool music_play_track(MusicPlayer& player, int index);

// The playlist rule: the first track in Menu mode, otherwise the next one.
bool music_next_track(MusicPlayer& player);

// Decodes until one MP3 frame gives sound and appends it to `frames`.
bool music_decode_next(MusicPlayer& player);

// Makes at least n decoded frames available from the play position.
bool music_ensure_frames(MusicPlayer& player, uint64_t n);

// Adds the music, times `gain`, into interleaved stereo output of n frames.
void music_mix(MusicPlayer& player, float* out, int n, float gain);
