// MP3 frame decoder: a small frame-by-frame interface over libmpg123.
//
// The caller holds the whole file in memory and asks for one frame at a time:
// mp3dec_decode_frame finds the next MPEG audio frame from the given bytes,
// decodes it to interleaved 16-bit PCM at the file's own sample rate and
// channel count, and reports how many bytes it used. There is no resampling
// and no gapless trimming.
//
// The libmpg123 handle is made by mp3dec_create on the main thread. After
// that, mp3dec_init and mp3dec_decode_frame neither allocate nor lock, so the
// music player can run them on the audio thread.
#pragma once

#include <cstdint>

struct mpg123_handle_struct;

constexpr int kMp3MaxSamplesPerFrame = 1152;                          // per channel
constexpr int kMp3MaxPcmSamples = kMp3MaxSamplesPerFrame * 2;         // both channels

// libmpg123 reallocates its output buffer whenever the size of one frame's
// output changes (samples per frame times channels). So the decoder keeps one
// handle for each of those sizes, each prepared on the main thread, and uses
// the one that fits the stream.
constexpr int kMp3HandleCount = 5;

// Owns the libmpg123 handles; not copyable. All zero means "no decoder":
// frames are still found, but decode to nothing.
struct mp3dec_t {
  mpg123_handle_struct* handles[kMp3HandleCount] = {};
  int active = -1;  // handle of the current stream, -1 right after a reset

  mp3dec_t() = default;
  mp3dec_t(const mp3dec_t&) = delete;
  mp3dec_t& operator=(const mp3dec_t&) = delete;
  ~mp3dec_t();
};

struct mp3dec_frame_info_t {
  int frame_bytes = 0;   // bytes used: skipped data plus the frame; 0 = no frame found
  int channels = 0;      // 1 or 2
  int hz = 0;            // the frame's sample rate
  int layer = 0;         // 1 to 3
  int bitrate_kbps = 0;
};

// Makes and prepares the libmpg123 handles (main thread). True when the
// decoder is ready, also when it already was.
bool mp3dec_create(mp3dec_t* dec);
// Resets the decoder for a new stream.
void mp3dec_init(mp3dec_t* dec);
// Decodes the next frame found in mp3[0, mp3_bytes) into pcm, which holds
// kMp3MaxPcmSamples samples. Returns the samples per channel, 0 for a frame
// that gives no sound (an Info/Xing header, a damaged frame, no decoder).
int mp3dec_decode_frame(mp3dec_t* dec, const uint8_t* mp3, int mp3_bytes, int16_t* pcm,
                        mp3dec_frame_info_t* info);

// The header fields that frame finding needs; exposed for tests.
struct Mp3FrameHeader {
  int version = 0;         // 1 = MPEG-1, 2 = MPEG-2, 3 = MPEG-2.5
  int layer = 0;
  int hz = 0;
  int bitrate_kbps = 0;
  int channels = 0;
  int samples = 0;         // per channel in one frame: 384, 576 or 1152
  int frame_bytes = 0;
  bool crc = false;
};
// Parses the four header bytes at p; false for anything that is not a
// decodable frame header (free-format frames included).
bool mp3_parse_header(const uint8_t* p, Mp3FrameHeader* header);
