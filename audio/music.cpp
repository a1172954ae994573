// Music player: loading, track start, decoding, buffering and the resampling
// mix with its fade-in.
#include "audio/music.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "audio/audio_format.h"

namespace {

// Plays MP3 tracks held in memory as a stream of stereo float frames resampled to the output rate.
// music_mix pulls frames through music_ensure_frames, which calls music_decode_next until enough
// are buffered; when a track runs dry, music_next_track rewinds the decoder and buffer onto
// another one. All of this shares the player's readOffset (bytes consumed), frames (decoded
// samples) and readFrame plus frac (the playing position). Tracks must be loaded before a mode is
// set, since setting a mode is what starts playback.
bool has_current_track(const MusicPlayer& p) {
  return p.current >= 0 && p.current < static_cast<int32_t>(p.tracks.size());
}

uint64_t buffered_frames(const MusicPlayer& p) { return p.frames.size() / 2; }

// Rewinds the decoder and the play state to the start of track `index`.
void rewind_to(MusicPlayer& p, int index) {
  mp3dec_init(&p.decoder);
  p.current = index;
  p.readOffset = 0;
  p.frames.clear();  // keeps the capacity reserved at loading
  p.readFrame = 0;
  p.fade = 0.0f;
  // Set before anything is decoded, so callers of try_track have to clear it again when the track
  // turns out to be unplayable.
  p.playing = true;
  p.frac = 0.0;
  p.step = 1.0;
}

// Starts track `index` and decodes until it holds two frames, the least that
// the interpolation needs.
bool try_track(MusicPlayer& p, int index) {
  rewind_to(p, index);
  while (buffered_frames(p) < p.readFrame + 2) {
    if (!music_decode_next(p)) return false;
  }
  return true;
}

}  // namespace

bool music_load_tracks(MusicPlayer& player, const std::string& folder, std::string* log) {
  player.tracks.clear();
  for (int n = 1; n <= kMaxMusicTracks; ++n) {
    const std::string path = folder + "music" + std::to_string(n) + ".mp3";
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // Numbering must be gapless: the first file that is missing, too large or unreadable ends the
    // search, and the tracks loaded before it are kept.
    if (!file.is_open()) break;
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxMusicFileBytes) break;
    std::vector<uint8_t> bytes;
    // An empty file still becomes a track, which keeps the numbering; it fails to start and
    // music_start_track passes over it.
    if (size > 0) bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    if (size > 0) file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (file.fail() || file.bad()) break;
    player.tracks.push_back(std::move(bytes));
  }
  // What the audio thread needs, made here on the main thread.
  if (!player.tracks.empty()) {
    mp3dec_create(&player.decoder);
    // Two floats per frame. Reserving here lets the decoding on the audio thread append without
    // allocating while it stays within this capacity.
    player.frames.reserve(static_cast<size_t>(kMaxBufferedFrames * 2));
  }
  if (log) {
    if (player.tracks.empty()) {
      *log += "No music files found; playing without music\n";
    } else {
      *log += "Music: " + std::to_string(player.tracks.size()) + " track(s)\n";
    }
  }
  return !player.tracks.empty();
}

void music_set_mode(MusicPlayer& player, MusicMode mode) {
  // Setting the same mode again must not restart the running track.
  if (mode == player.mode) return;
  player.mode = mode;
  player.playing = false;
  if (mode != MusicMode::Off && !player.tracks.empty()) music_start_track(player, 0);
}

bool music_start_track(MusicPlayer& player, int first) {
  const int count = static_cast<int>(player.tracks.size());
  if (count > 0) {
    for (int k = first; k < first + count; ++k) {
      // Tries each track once, wrapping at the end: with 3 tracks and first = 2 the order is 2, 0,
      // 1. The double modulo also brings a negative k into range, so -1 becomes 2.
      if (try_track(player, ((k % count) + count) % count)) return true;
    }
  }
  player.playing = false;
  return false;
}

bool music_play_track(MusicPlayer& player, int index) {
  // Unlike music_start_track, this does not fall back to another track: a bad index or an
  // undecodable track stops the music.
  if (index >= 0 && index < static_cast<int>(player.tracks.size()) && try_track(player, index)) return true;
  player.playing = false;
  return false;
}

bool music_next_track(MusicPlayer& player) {
  const int count = static_cast<int>(player.tracks.size());
  if (count == 0) return false;
  // The menu repeats track 0, while other modes go through the list and wrap.
  const int next = player.mode == MusicMode::Menu ? 0 : (player.current + 1) % count;
  return music_start_track(player, next);
}

bool music_decode_next(MusicPlayer& player) {
  if (!has_current_track(player)) return false;
  const std::vector<uint8_t>& track = player.tracks[static_cast<size_t>(player.current)];
  const uint64_t size = track.size();
  if (player.readOffset >= size) return false;

  int16_t pcm[kMp3MaxPcmSamples];
  mp3dec_frame_info_t info;
  int samples = 0;
  // Frames without sound, such as an Info header, are skipped here. frame_bytes includes any junk
  // before the frame, so readOffset grows on each pass and the loop ends at the latest with the
  // data.
  for (;;) {
    samples = mp3dec_decode_frame(&player.decoder, track.data() + player.readOffset,
                                  static_cast<int>(size - player.readOffset), pcm, &info);
    if (info.frame_bytes == 0) {
      player.readOffset = size;  // nothing more can be found
      return false;
    }
    player.readOffset += static_cast<uint64_t>(info.frame_bytes);
    if (samples > 0 && info.channels > 0) break;
    if (player.readOffset >= size) return false;
  }

  // Source frames per output frame: 48,000 Hz gives about 1.088, 22,050 Hz gives 0.5.
  player.step = info.hz > 0 ? info.hz / static_cast<double>(kOutputRate) : 1.0;
  const int channels = info.channels;
  for (int j = 0; j < samples; ++j) {
    const float left = pcm[j * channels] / 32768.0f;
    const float right = channels == 1 ? left : pcm[j * channels + 1] / 32768.0f;
    player.frames.push_back(left);
    player.frames.push_back(right);
  }
  return true;
}

bool music_ensure_frames(MusicPlayer& player, uint64_t n) {
  // Compacting only past a threshold spreads the cost of moving the samples. The read position
  // stays on the same frame because readFrame drops by exactly the number of frames erased.
  if (player.readFrame > kCompactAfterFrames) {
    // Drop what has been played; erase moves the rest to the front in place.
    player.frames.erase(player.frames.begin(),
                        player.frames.begin() + static_cast<std::ptrdiff_t>(player.readFrame * 2));
    player.readFrame = 0;
  }
  while (buffered_frames(player) < player.readFrame + n) {
    if (!music_decode_next(player)) return false;
  }
  return true;
}

void music_mix(MusicPlayer& player, float* out, int n, float gain) {
  if (!player.playing || player.mode == MusicMode::Off || n < 1) return;
  int i = 0;
  while (i < n) {
    if (!music_ensure_frames(player, 2)) {
      // The track has ended: go on with the next one from this same frame.
      if (!music_next_track(player)) return;
      // i is unchanged, so no output frame is left out. A successful start has already buffered
      // two frames, so the next check passes.
      continue;
    }
    const size_t p = static_cast<size_t>(player.readFrame) * 2;
    const float f = static_cast<float>(player.frac);
    const float fadeIn = std::min(player.fade / kMusicFadeSeconds, 1.0f);
    // Taken anew for each output frame, because compacting or decoding may have moved the samples.
    // a[0] and a[1] are the current frame, a[2] and a[3] the one after it.
    const float* a = &player.frames[p];
    out[2 * i] += (a[2] * f + a[0] * (1.0f - f)) * gain * fadeIn;
    out[2 * i + 1] += (a[3] * f + a[1] * (1.0f - f)) * gain * fadeIn;
    player.fade += kSampleDt;
    player.frac += player.step;
    // A step above 1 can pass two frames at once: at 48,000 Hz a frac of 0.95 becomes 2.038, so
    // readFrame moves by 2 and 0.038 remains.
    while (player.frac >= 1.0) {
      player.frac -= 1.0;
      ++player.readFrame;
    }
    ++i;
  }
}
