// MP3 frame decoder over libmpg123 in feed mode. Frames are found here, from
// their headers, and fed to libmpg123 whole, one at a time, so that each call
// decodes exactly one frame and reports exactly the bytes it used.
#include "audio/mp3_decoder.h"

#include <mpg123.h>

#include <cstring>

namespace {

// Kilobits per second by bitrate index 1 to 14; index 0 (free format) and
// 15 (invalid) are not decodable here.
constexpr int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 layer II, III
};

// Sample rates by version (MPEG-1, MPEG-2, MPEG-2.5) and rate index 0 to 2.
constexpr int kSampleRates[3][3] = {
    {44100, 48000, 32000},
    {22050, 24000, 16000},
    {11025, 12000, 8000},
};

// The largest frame: MPEG-1 layer II at 384 kbit/s and 32 kHz, 1729 bytes.
// One feed buffer holds any frame, so the feeder reuses its pool.
constexpr long kFeedBufferBytes = 4096;
constexpr long kFeedPoolBuffers = 4;

bool matches(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, std::strlen(tag)) == 0; }

// Bytes of an ID3v2 tag starting at p (header, body and footer), 0 if none.
int id3v2_size(const uint8_t* p, int available) {
  if (available < 10 || !matches(p, "ID3")) return 0;
  if ((p[6] | p[7] | p[8] | p[9]) & 0x80) return 0;  // sizes are 7 bits per byte
  const int body = (p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9];
  const int footer = (p[5] & 0x10) ? 10 : 0;
  return 10 + body + footer;
}

// Tags that may follow the last frame of a file.
bool is_trailing_tag(const uint8_t* p, int available) {
  return (available >= 3 && (matches(p, "TAG") || matches(p, "ID3"))) ||
         (available >= 8 && matches(p, "APETAGEX"));
}

// Offset of the first frame in `data` whose header is followed by the end
// of the data, a trailing tag or a header of the same stream; -1 if there is
// none. ID3v2 tags are stepped over whole. The look at the following header keeps stray sync bytes in
// junk or tags from being taken for a frame.
int find_frame(const uint8_t* data, int size, Mp3FrameHeader* header) {
  int i = 0;
  while (i + 4 <= size) {
    const int tag = id3v2_size(data + i, size - i);
    if (tag > 0) {
      i += tag;
      continue;
    }
    if (mp3_parse_header(data + i, header)) {
      const int end = i + header->frame_bytes;
      if (end <= size) {
        Mp3FrameHeader next;
        if (end + 4 > size || is_trailing_tag(data + end, size - end)) return i;
        if (mp3_parse_header(data + end, &next) && next.version == header->version &&
            next.layer == header->layer && next.hz == header->hz) {
          return i;
        }
      }
    }
    ++i;
  }
  return -1;
}

// A layer III frame that carries an encoder's Xing, Info or VBRI header
// instead of sound.
bool is_info_frame(const uint8_t* frame, const Mp3FrameHeader& header) {
  if (header.layer != 3) return false;
  const bool mono = header.channels == 1;
  const int sideInfo = header.version == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const int xing = 4 + (header.crc ? 2 : 0) + sideInfo;
  if (xing + 4 <= header.frame_bytes && (matches(frame + xing, "Xing") || matches(frame + xing, "Info"))) {
    return true;
  }
  return 36 + 4 <= header.frame_bytes && matches(frame + 36, "VBRI");
}

}  // namespace

bool mp3_parse_header(const uint8_t* p, Mp3FrameHeader* header) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int versionBits = (p[1] >> 3) & 3;  // 0 = 2.5, 1 reserved, 2 = MPEG-2, 3 = MPEG-1
  const int layerBits = (p[1] >> 1) & 3;    // 0 reserved, 1 = III, 2 = II, 3 = I
  const int bitrateIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
    return false;
  }
  Mp3FrameHeader h;
  h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 3;
  h.layer = 4 - layerBits;
  h.crc = (p[1] & 1) == 0;
  h.hz = kSampleRates[h.version - 1][rateIndex];
  const int table = h.version == 1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
  h.bitrate_kbps = kBitrates[table][bitrateIndex];
  h.channels = (p[3] >> 6) == 3 ? 1 : 2;
  h.samples = h.layer == 1 ? 384 : (h.layer == 3 && h.version != 1) ? 576 : 1152;
  const int padding = (p[2] >> 1) & 1;
  if (h.layer == 1) {
    h.frame_bytes = (12000 * h.bitrate_kbps / h.hz + padding) * 4;
  } else {
    const int perKbps = (h.layer == 3 && h.version != 1) ? 72000 : 144000;
    h.frame_bytes = perKbps * h.bitrate_kbps / h.hz + padding;
  }
  *header = h;
  return true;
}

mp3dec_t::~mp3dec_t() {
  for (mpg123_handle* h : handles) {
    if (h) mpg123_delete(h);
  }
}

namespace {

// Which handle serves frames of this shape: by the samples of one frame's
// output over all channels (384, 576, 768, 1152 or 2304).
int handle_for(const Mp3FrameHeader& header) {
  switch (header.samples * header.channels) {
    case 384: return 0;
    case 576: return 1;
    case 768: return 2;
    case 1152: return 3;
    default: return 4;
  }
}

// A silent frame of the given shape: a header over zero bytes, which every
// layer decodes to silence. Decoding one makes a handle allocate what it
// needs for that shape.
struct SilentFrame {
  uint8_t version, layer, hz, mono;
};
constexpr SilentFrame kWarmUpFrames[kMp3HandleCount] = {
    {1, 1, 0, 1},  // layer I mono: 384
    {2, 3, 1, 1},  // MPEG-2 layer III mono: 576
    {1, 1, 0, 0},  // layer I stereo: 768
    {1, 3, 0, 1},  // MPEG-1 layer III mono: 1152
    {1, 3, 0, 0},  // MPEG-1 layer III stereo: 2304
};

mpg123_handle* new_handle() {
  int error = MPG123_OK;
  mpg123_handle* h = mpg123_new(nullptr, &error);
  if (!h) return nullptr;
  // Raw frames out: no gapless trimming, no resampling, no info-frame parsing
  // (such frames are skipped before they get here), output from the first
  // whole frame on.
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_READAHEAD | MPG123_IGNORE_INFOFRAME, 0.0);
  mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS | MPG123_AUTO_RESAMPLE, 0.0);
  mpg123_param(h, MPG123_FEEDPOOL, kFeedPoolBuffers, 0.0);
  mpg123_param(h, MPG123_FEEDBUFFER, kFeedBufferBytes, 0.0);
  // Every rate in both channel counts as signed 16 bit: the file's own format.
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) {
    mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open_feed(h) != MPG123_OK) {
    mpg123_delete(h);
    return nullptr;
  }
  return h;
}

void warm_up(mpg123_handle* h, const SilentFrame& shape) {
  uint8_t frame[512] = {};
  const int versionBits = shape.version == 1 ? 3 : 2;
  const int layerBits = 4 - shape.layer;
  frame[0] = 0xFF;
  frame[1] = static_cast<uint8_t>(0xE0 | (versionBits << 3) | (layerBits << 1) | 1);  // no CRC
  frame[2] = static_cast<uint8_t>((8 << 4) | (shape.hz << 2));  // bitrate index 8
  frame[3] = shape.mono ? 0xC0 : 0x00;
  Mp3FrameHeader header;
  if (!mp3_parse_header(frame, &header) || header.frame_bytes > static_cast<int>(sizeof frame)) return;
  mpg123_feed(h, frame, static_cast<size_t>(header.frame_bytes));
  off_t frameNumber = 0;
  unsigned char* audio = nullptr;
  size_t bytes = 0;
  while (mpg123_decode_frame(h, &frameNumber, &audio, &bytes) == MPG123_NEW_FORMAT) {
  }
  mpg123_open_feed(h);
}

}  // namespace

bool mp3dec_create(mp3dec_t* dec) {
  if (dec->handles[0]) return true;
  mpg123_init();  // a no-op on current libmpg123, needed by older ones
  for (int i = 0; i < kMp3HandleCount; ++i) {
    mpg123_handle* h = new_handle();
    if (!h) {
      for (mpg123_handle*& made : dec->handles) {
        if (made) mpg123_delete(made);
        made = nullptr;
      }
      return false;
    }
    warm_up(h, kWarmUpFrames[i]);
    dec->handles[i] = h;
  }
  dec->active = -1;
  return true;
}

void mp3dec_init(mp3dec_t* dec) { dec->active = -1; }

int mp3dec_decode_frame(mp3dec_t* dec, const uint8_t* mp3, int mp3_bytes, int16_t* pcm,
                        mp3dec_frame_info_t* info) {
  *info = mp3dec_frame_info_t{};
  if (!mp3 || mp3_bytes < 4) return 0;
  Mp3FrameHeader header;
  const int at = find_frame(mp3, mp3_bytes, &header);
  if (at < 0) return 0;
  info->frame_bytes = at + header.frame_bytes;
  info->channels = header.channels;
  info->hz = header.hz;
  info->layer = header.layer;
  info->bitrate_kbps = header.bitrate_kbps;
  if (!dec->handles[0] || is_info_frame(mp3 + at, header)) return 0;

  // A new stream, or a change of shape within one, starts its handle afresh.
  const int wanted = handle_for(header);
  mpg123_handle* h = dec->handles[wanted];
  if (wanted != dec->active) {
    mpg123_open_feed(h);
    dec->active = wanted;
  }
  if (mpg123_feed(h, mp3 + at, static_cast<size_t>(header.frame_bytes)) != MPG123_OK) {
    dec->active = -1;
    return 0;
  }
  // A new stream or a change of format announces itself before its frame.
  for (int attempt = 0; attempt < 4; ++attempt) {
    off_t frameNumber = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int result = mpg123_decode_frame(h, &frameNumber, &audio, &bytes);
    if (result == MPG123_NEW_FORMAT) continue;
    if (result == MPG123_NEED_MORE) return 0;  // e.g. the bit reservoir is not filled yet
    if (result != MPG123_OK) {
      dec->active = -1;  // damaged data: start clean with the next frame
      return 0;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2) {
      return 0;
    }
    int samples = static_cast<int>(bytes / (sizeof(int16_t) * static_cast<size_t>(channels)));
    if (samples > kMp3MaxSamplesPerFrame) samples = kMp3MaxSamplesPerFrame;
    if (samples > 0) std::memcpy(pcm, audio, static_cast<size_t>(samples * channels) * sizeof(int16_t));
    info->channels = channels;
    info->hz = static_cast<int>(rate);
    return samples;
  }
  return 0;
}
