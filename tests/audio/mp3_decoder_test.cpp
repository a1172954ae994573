/*
 * Tests the MP3 header parser on hand-made bytes, and the frame decoder on two tone files and on
 * damaged input. Decoding is a loop: the caller passes the rest of the data, the decoder returns
 * the samples per channel and sets frame_bytes to the bytes used up, and the caller moves on by
 * that many. No samples with some bytes used means a frame without sound; zero bytes used ends the
 * stream. A decoder is created first and reset with mp3dec_init before another stream.
 */
#include "audio/mp3_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/signal.h"

namespace {

// The two parts are joined as they stand, so TV_AUDIO_FIXTURES has to end with a slash.
const std::string kMono = std::string(TV_AUDIO_FIXTURES) + "mono22050.mp3";
const std::string kStereo = std::string(TV_AUDIO_FIXTURES) + "stereo48000.mp3";

// frameBytes and samples get one entry for each frame found, silent ones too. pcm holds
// interleaved samples, and channels and hz come from the last frame with sound.
struct Decoded {
  std::vector<int16_t> pcm;
  std::vector<int> frameBytes;
  std::vector<int> samples;
  int channels = 0;
  int hz = 0;
};

Decoded decode_all(const std::vector<uint8_t>& file) {
  mp3dec_t dec;
  // A googletest ASSERT needs a void function, so this one, which returns a value, uses EXPECT.
  EXPECT_TRUE(mp3dec_create(&dec));
  mp3dec_init(&dec);
  Decoded d;
  size_t offset = 0;
  int16_t pcm[kMp3MaxPcmSamples];
  while (offset < file.size()) {
    mp3dec_frame_info_t info;
    const int samples = mp3dec_decode_frame(&dec, file.data() + offset, static_cast<int>(file.size() - offset), pcm, &info);
    // Without this exit, data with no frame in it would never move the offset on.
    if (info.frame_bytes == 0) break;
    offset += static_cast<size_t>(info.frame_bytes);
    d.frameBytes.push_back(info.frame_bytes);
    d.samples.push_back(samples);
    if (samples > 0) {
      d.channels = info.channels;
      d.hz = info.hz;
      // The count is per channel: 1,152 samples of stereo are 2,304 values.
      d.pcm.insert(d.pcm.end(), pcm, pcm + samples * info.channels);
    }
  }
  return d;
}

int total(const std::vector<int>& v) {
  int sum = 0;
  for (int x : v) sum += x;
  return sum;
}

}  // namespace

TEST(Mp3Header, ParsesEveryLayerAndVersion) {
  struct Case {
    uint8_t bytes[4];
    int version, layer, hz, kbps, channels, samples, frameBytes;
  };
  const Case cases[] = {
      {{0xFF, 0xFB, 0x90, 0x64}, 1, 3, 44100, 128, 2, 1152, 417},  // MPEG-1 layer III
      {{0xFF, 0xFB, 0x92, 0x64}, 1, 3, 44100, 128, 2, 1152, 418},  // with padding
      {{0xFF, 0xFB, 0xE4, 0xC0}, 1, 3, 48000, 320, 1, 1152, 960},
      {{0xFF, 0xF3, 0x80, 0xC4}, 2, 3, 22050, 64, 1, 576, 208},    // MPEG-2 layer III
      {{0xFF, 0xE3, 0x18, 0xC4}, 3, 3, 8000, 8, 1, 576, 72},      // MPEG-2.5 layer III
      {{0xFF, 0xFD, 0x84, 0x00}, 1, 2, 48000, 128, 2, 1152, 384},  // layer II
      {{0xFF, 0xFD, 0xE8, 0x00}, 1, 2, 32000, 384, 2, 1152, 1728},
      {{0xFF, 0xFF, 0x40, 0x00}, 1, 1, 44100, 128, 2, 384, 136},   // layer I
      {{0xFF, 0xFF, 0x42, 0x00}, 1, 1, 44100, 128, 2, 384, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameBytes);
    Mp3FrameHeader h;
    ASSERT_TRUE(mp3_parse_header(c.bytes, &h));
    EXPECT_EQ(h.version, c.version);
    EXPECT_EQ(h.layer, c.layer);
    EXPECT_EQ(h.hz, c.hz);
    EXPECT_EQ(h.bitrate_kbps, c.kbps);
    EXPECT_EQ(h.channels, c.channels);
    EXPECT_EQ(h.samples, c.samples);
    EXPECT_EQ(h.frame_bytes, c.frameBytes);
  }
}

TEST(Mp3Header, RejectsWhatIsNotADecodableHeader) {
  // Each row changes one byte of the valid header FF FB 90 64, so only the field named beside it
  // can cause the refusal.
  const uint8_t cases[][4] = {
      {0xFF, 0x7B, 0x90, 0x64},  // no sync
      {0xFE, 0xFB, 0x90, 0x64},
      {0xFF, 0xEB, 0x90, 0x64},  // reserved version
      {0xFF, 0xF9, 0x90, 0x64},  // reserved layer
      {0xFF, 0xFB, 0x00, 0x64},  // free format
      {0xFF, 0xFB, 0xF0, 0x64},  // bad bitrate
      {0xFF, 0xFB, 0x9C, 0x64},  // reserved sample rate
  };
  for (const auto& bytes : cases) {
    Mp3FrameHeader h;
    EXPECT_FALSE(mp3_parse_header(bytes, &h)) << std::hex << int(bytes[1]) << " " << int(bytes[2]);
  }
}

TEST(Mp3Decode, DecodesTheWholeFileFrameByFrame) {
  struct Case {
    const std::string& path;
    int channels;
    int hz;
    int samplesPerFrame;
  };
  const Case cases[] = {{kMono, 1, 22050, 576}, {kStereo, 2, 48000, 1152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<uint8_t> file = read_file_vector(c.path);
    const Decoded d = decode_all(file);
    // The bytes used add up to the file size, so nothing is left over or counted twice.
    EXPECT_EQ(total(d.frameBytes), static_cast<int>(file.size()));
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.hz, c.hz);
    // The encoder's Info frame gives no sound; every other frame a whole frame.
    ASSERT_GT(d.samples.size(), 2u);
    EXPECT_EQ(d.samples[0], 0);
    for (size_t i = 1; i < d.samples.size(); ++i) EXPECT_EQ(d.samples[i], c.samplesPerFrame) << i;
    // Two seconds of tone plus the encoder's delay and padding.
    const int frames = total(d.samples);
    EXPECT_GE(frames, 2 * c.hz);
    EXPECT_LE(frames, 2 * c.hz + 3 * c.samplesPerFrame);
  }
}

TEST(Mp3Decode, SkipsLeadingJunkAndTagsWithFalseSyncs) {
  const std::vector<uint8_t> clean = read_file_vector(kStereo);
  // An ID3v2 tag whose body looks like frame headers, then stray bytes.
  std::vector<uint8_t> body(300, 0);
  for (size_t i = 0; i + 4 <= body.size(); i += 40) {
    body[i] = 0xFF;
    body[i + 1] = 0xFB;
    body[i + 2] = 0x90;
    body[i + 3] = 0x64;
  }
  // ID3v2 sizes hold 7 bits a byte: 0x02 * 128 + 0x2C = 300. The tag's own 10-byte header is not
  // counted.
  std::vector<uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x02, 0x2C};  // body of 300 bytes
  tagged.insert(tagged.end(), body.begin(), body.end());
  for (int i = 0; i < 50; ++i) tagged.push_back(static_cast<uint8_t>(i * 37));
  tagged.push_back(0xFF);
  tagged.push_back(0xFB);  // a sync with nothing behind it
  tagged.insert(tagged.end(), clean.begin(), clean.end());
  // And an ID3v1 tag at the end.
  const char trailer[] = "TAG trailing title";
  tagged.insert(tagged.end(), trailer, trailer + sizeof trailer);
  // An ID3v1 tag is 128 bytes. sizeof counts the text's closing zero, so 19 are in place and 109
  // are added.
  tagged.resize(tagged.size() + 128 - sizeof trailer, 0);

  const Decoded a = decode_all(clean);
  const Decoded b = decode_all(tagged);
  EXPECT_EQ(b.pcm, a.pcm);
  // Skipped bytes count towards the first frame: 10 header + 300 body + 50 stray + 2 sync = 362.
  EXPECT_EQ(b.frameBytes.front(), a.frameBytes.front() + 362);
}

TEST(Mp3Decode, BadDataEndsTheStreamWithoutSound) {
  mp3dec_t dec;
  ASSERT_TRUE(mp3dec_create(&dec));
  int16_t pcm[kMp3MaxPcmSamples];
  mp3dec_frame_info_t info;
  // A run of 0x5A has no 0xFF in it, so no sync can be found.
  const std::vector<uint8_t> noise(4000, 0x5A);
  EXPECT_EQ(mp3dec_decode_frame(&dec, noise.data(), static_cast<int>(noise.size()), pcm, &info), 0);
  EXPECT_EQ(info.frame_bytes, 0);
  EXPECT_EQ(mp3dec_decode_frame(&dec, nullptr, 0, pcm, &info), 0);
  EXPECT_EQ(info.frame_bytes, 0);

  // A file cut inside its last frame: that frame is not decoded.
  std::vector<uint8_t> file = read_file_vector(kMono);
  const Decoded whole = decode_all(file);
  file.resize(file.size() - 50);
  const Decoded cut = decode_all(file);
  // decode_all gets zero bytes used for the cut frame and stops before recording it.
  EXPECT_EQ(cut.samples.size() + 1, whole.samples.size());
}

TEST(Mp3Decode, WithoutADecoderFramesAreFoundButSilent) {
  mp3dec_t dec;  // never created
  const std::vector<uint8_t> file = read_file_vector(kMono);
  int16_t pcm[kMp3MaxPcmSamples];
  mp3dec_frame_info_t info;
  EXPECT_EQ(mp3dec_decode_frame(&dec, file.data(), static_cast<int>(file.size()), pcm, &info), 0);
  // The frame length is still reported, so a caller's loop can walk on through the file.
  EXPECT_GT(info.frame_bytes, 0);
}

TEST(Mp3Decode, ResetStartsANewStreamCleanly) {
  const std::vector<uint8_t> mono = read_file_vector(kMono);
  const std::vector<uint8_t> stereo = read_file_vector(kStereo);
  mp3dec_t dec;
  ASSERT_TRUE(mp3dec_create(&dec));
  int16_t pcm[kMp3MaxPcmSamples];
  mp3dec_frame_info_t info;
  // Half of the mono stream, then the stereo one from its start.
  size_t offset = 0;
  for (int i = 0; i < 20; ++i) {
    mp3dec_decode_frame(&dec, mono.data() + offset, static_cast<int>(mono.size() - offset), pcm, &info);
    offset += static_cast<size_t>(info.frame_bytes);
  }
  // Layer III frames can draw on bits from earlier frames, so state left from the mono stream
  // could spoil the first stereo frames.
  mp3dec_init(&dec);
  std::vector<int16_t> pcmAfterReset;
  offset = 0;
  while (offset < stereo.size()) {
    const int n = mp3dec_decode_frame(&dec, stereo.data() + offset, static_cast<int>(stereo.size() - offset), pcm, &info);
    if (info.frame_bytes == 0) break;
    offset += static_cast<size_t>(info.frame_bytes);
    pcmAfterReset.insert(pcmAfterReset.end(), pcm, pcm + n * info.channels);
  }
  EXPECT_EQ(pcmAfterReset, decode_all(stereo).pcm);
}
