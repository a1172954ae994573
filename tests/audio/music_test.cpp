// The music player over MP3 tone fixtures: a 2 s, 440 Hz mono file at
// 22,050 Hz, and a 2 s stereo file at 48,000 Hz with 500 Hz on the left and
// 1250 Hz on the right.
#include "audio/music.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/signal.h"

using audio_test::ScratchFolder;
using audio_test::tone_amplitude;

namespace {

const std::string kMono = std::string(TV_AUDIO_FIXTURES) + "mono22050.mp3";
const std::string kStereo = std::string(TV_AUDIO_FIXTURES) + "stereo48000.mp3";

// Empty and Text can be read but hold no MP3 frame; Folder is a name that exists but cannot be
// read as a file.
enum class Kind { Mono, Stereo, Empty, Text, Folder };

// Writes music1.mp3, music2.mp3, ... of the given kinds into the folder.
void lay_out(const ScratchFolder& folder, const std::vector<Kind>& kinds) {
  // File numbers start at 1 while track indexes start at 0: kinds[0] becomes music1.mp3.
  for (size_t i = 0; i < kinds.size(); ++i) {
    const std::string path = folder.file("music" + std::to_string(i + 1) + ".mp3");
    switch (kinds[i]) {
      case Kind::Mono: std::filesystem::copy_file(kMono, path); break;
      case Kind::Stereo: std::filesystem::copy_file(kStereo, path); break;
      case Kind::Empty: write_file_vector(path, {}); break;
      case Kind::Text: {
        const std::string text(5000, 'x');
        write_file_vector(path, std::vector<uint8_t>(text.begin(), text.end()));
        break;
      }
      case Kind::Folder: std::filesystem::create_directory(path); break;
    }
  }
}

// The zero fill makes a buffer that music_mix leaves alone read as silence, which the
// stopped-player checks rely on. The player keeps its position between calls.
std::vector<float> mix(MusicPlayer& p, int frames, float gain = 1.0f) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
  for (int done = 0; done < frames; done += 1024) music_mix(p, out.data() + 2 * done, std::min(1024, frames - done), gain);
  return out;
}

// The tracks started while mixing `seconds` of output, in order.
std::vector<int> starts_while_mixing(MusicPlayer& p, double seconds) {
  // The track already playing is the first entry. A later start shows as a new current track or,
  // when the same track repeats, as a fade that drops back. Blocks of 256 frames, about 6 ms, are
  // short enough not to hide that drop.
  std::vector<int> order = {p.current};
  float out[2 * 256];
  for (int done = 0; done < seconds * 44100; done += 256) {
    const float fade = p.fade;
    const int current = p.current;
    std::fill(out, out + 512, 0.0f);
    music_mix(p, out, 256, 1.0f);
    if (p.current != current || p.fade < fade) order.push_back(p.current);
  }
  return order;
}

struct Loaded {
  ScratchFolder folder;
  MusicPlayer player;
  std::string log;
  bool result = false;
  explicit Loaded(const std::vector<Kind>& kinds) {
    lay_out(folder, kinds);
    result = music_load_tracks(player, folder.folder(), &log);
  }
};

}  // namespace

TEST(MusicLoad, ScansNumbersUntilTheFirstMissingOrUnreadableFile) {
  struct Case {
    std::vector<Kind> files;
    int skipNumber;  // a number left out of the folder, 0 for none
    size_t tracks;
    const char* log;
  };
  // An empty file counts as a track, since loading does not decode. A missing number or a folder
  // ends the scan: with music3.mp3 gone, music4.mp3 is not reached and two tracks remain.
  const Case cases[] = {
      {{Kind::Mono, Kind::Stereo, Kind::Mono}, 0, 3, "Music: 3 track(s)\n"},
      {{Kind::Mono, Kind::Empty, Kind::Mono}, 0, 3, "Music: 3 track(s)\n"},
      {{Kind::Mono, Kind::Mono, Kind::Mono, Kind::Mono}, 3, 2, "Music: 2 track(s)\n"},
      {{Kind::Mono, Kind::Folder, Kind::Mono}, 0, 1, "Music: 1 track(s)\n"},
      {{}, 0, 0, "No music files found; playing without music\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    ScratchFolder folder;
    lay_out(folder, c.files);
    if (c.skipNumber) std::filesystem::remove(folder.file("music" + std::to_string(c.skipNumber) + ".mp3"));
    MusicPlayer p;
    // Text already in the log must survive: the loader appends.
    std::string log = "before\n";
    EXPECT_EQ(music_load_tracks(p, folder.folder(), &log), c.tracks > 0);
    EXPECT_EQ(log, std::string("before\n") + c.log);
    ASSERT_EQ(p.tracks.size(), c.tracks);
    if (c.tracks > 0) {
      EXPECT_EQ(p.tracks[0], read_file_vector(kMono));
    }
  }
}

TEST(MusicLoad, ReadsTheSixteenthFileAndNoMore) {
  ScratchFolder folder;
  lay_out(folder, std::vector<Kind>(17, Kind::Empty));
  MusicPlayer p;
  std::string log;
  // True although none of these files can be played: the result tells only that files were read.
  EXPECT_TRUE(music_load_tracks(p, folder.folder(), &log));
  EXPECT_EQ(p.tracks.size(), 16u);
  EXPECT_EQ(log, "Music: 16 track(s)\n");
  // Loading again starts from an empty list.
  EXPECT_FALSE(music_load_tracks(p, folder.folder() + "missing/", nullptr));
  // A failed load also clears the old list, and a null log is accepted.
  EXPECT_TRUE(p.tracks.empty());
}

TEST(MusicDecode, MonoAt22050PlaysAtPitchOnBothChannels) {
  Loaded l({Kind::Mono});
  music_set_mode(l.player, MusicMode::Menu);
  ASSERT_TRUE(l.player.playing);
  EXPECT_EQ(l.player.step, 0.5);
  // The tone is measured from frame 55,000, past the 52,920 of the 1.2 s fade, over 22,050 frames,
  // which hold 220 whole cycles of 440 Hz.
  const std::vector<float> out = mix(l.player, 88200);
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << i;
  // After the fade: the 0.5-amplitude tone at 440 Hz, nothing an octave off.
  EXPECT_NEAR(tone_amplitude(out, 0, 440.0, 55000, 22050), 0.5, 0.03);
  EXPECT_LT(tone_amplitude(out, 0, 880.0, 55000, 22050), 0.01);
  EXPECT_LT(tone_amplitude(out, 0, 220.0, 55000, 22050), 0.01);
}

TEST(MusicDecode, StereoAt48000KeepsFrequenciesAndChannelsApart) {
  Loaded l({Kind::Stereo});
  music_set_mode(l.player, MusicMode::Game);
  ASSERT_TRUE(l.player.playing);
  EXPECT_NEAR(l.player.step, 48000.0 / 44100.0, 1e-12);
  const std::vector<float> out = mix(l.player, 80000);
  const size_t from = 55000;
  // The window ends at frame 77,050, before the two-second track runs out at about 88,200 and a
  // new fade starts.
  const size_t count = 22050;
  EXPECT_NEAR(tone_amplitude(out, 0, 500.0, from, count), 0.5, 0.03);
  EXPECT_NEAR(tone_amplitude(out, 1, 1250.0, from, count), 0.5, 0.03);
  EXPECT_LT(tone_amplitude(out, 0, 1250.0, from, count), 0.005);
  EXPECT_LT(tone_amplitude(out, 1, 500.0, from, count), 0.005);
  // Played at the source's speed, not 48/44.1 slower.
  EXPECT_LT(tone_amplitude(out, 0, 500.0 * 44100.0 / 48000.0, from, count), 0.02);
}

TEST(MusicMix, FadesEachTrackInOverOnePointTwoSeconds) {
  Loaded l({Kind::Mono});
  music_set_mode(l.player, MusicMode::Menu);
  // 118,200 frames are 2.68 s: the 2 s track, up to 0.08 s of encoder delay and padding, then
  // about 0.6 s of its repeat.
  const std::vector<float> out = mix(l.player, 88200 + 30000, 0.8f);
  // Full level is taken after the fade has ended, so the ratios below do not depend on the gain of
  // 0.8.
  const double full = audio_test::rms(out, 0, 60000, 4410);
  ASSERT_GT(full, 0.2);
  struct Window {
    double from;
    double level;  // fade at the window's middle
  };
  // A window is 0.1 s long: the first is centred on 0.15 s, and 0.15 / 1.2 = 0.125.
  const Window windows[] = {{0.1, 0.125}, {0.5, 0.458}, {0.9, 0.792}};
  for (const Window& w : windows) {
    const double level = audio_test::rms(out, 0, static_cast<size_t>(w.from * 44100), 4410) / full;
    EXPECT_NEAR(level, w.level, 0.03) << w.from;
  }
  // The track ends without a fade and restarts with a new one.
  EXPECT_EQ(l.player.current, 0);
  EXPECT_LT(l.player.fade, 1.0f);
  // The last 0.1 s lies about 0.6 s into the repeat, where the fade is near 0.5.
  EXPECT_LT(audio_test::rms(out, 0, out.size() / 2 - 4410, 4410), 0.6 * full);
}

TEST(MusicPlaylist, FollowsTheMode) {
  struct Case {
    const char* name;
    std::vector<Kind> files;
    MusicMode mode;
    std::vector<int> order;
  };
  // Orders list track indexes, so 1 means music2.mp3. A skipped track does not appear, even in
  // first place: with Text first, play starts at index 1.
  const Case cases[] = {
      {"menu repeats the first", {Kind::Mono, Kind::Stereo, Kind::Mono}, MusicMode::Menu, {0, 0, 0, 0}},
      {"game plays all in turn", {Kind::Mono, Kind::Stereo, Kind::Mono}, MusicMode::Game, {0, 1, 2, 0}},
      {"an empty file is skipped", {Kind::Stereo, Kind::Empty, Kind::Mono}, MusicMode::Game, {0, 2, 0, 2}},
      {"so is one that is not MP3", {Kind::Text, Kind::Mono}, MusicMode::Game, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l(c.files);
    music_set_mode(l.player, c.mode);
    ASSERT_TRUE(l.player.playing);
    // Each track lasts about two seconds.
    const std::vector<int> order = starts_while_mixing(l.player, 2.1 * (c.order.size() - 1) + 0.5);
    // Four entries need three track ends: 2.1 * 3 + 0.5 = 6.8 s reaches the fourth start but not
    // its end near 8 s.
    EXPECT_EQ(order, c.order);
  }
}

TEST(MusicPlaylist, ModeChangesRestartFromTheFirstTrackOrStop) {
  Loaded l({Kind::Mono, Kind::Stereo});
  music_set_mode(l.player, MusicMode::Menu);
  mix(l.player, 30000);
  const uint64_t offset = l.player.readOffset;
  music_set_mode(l.player, MusicMode::Menu);  // already set: nothing happens
  EXPECT_EQ(l.player.readOffset, offset);
  EXPECT_GT(l.player.fade, 0.6f);

  music_set_mode(l.player, MusicMode::Game);  // restarts track 0 from its beginning
  EXPECT_EQ(l.player.current, 0);
  // The offset is smaller but need not be 0, because starting a track already decodes some of it.
  EXPECT_LT(l.player.readOffset, offset);
  EXPECT_EQ(l.player.fade, 0.0f);
  EXPECT_TRUE(l.player.playing);

  music_set_mode(l.player, MusicMode::Off);  // silent at once
  EXPECT_FALSE(l.player.playing);
  EXPECT_EQ(audio_test::peak(mix(l.player, 4096)), 0.0f);
}

TEST(MusicPlaylist, WithNoPlayableTrackTheMusicStops) {
  Loaded l({Kind::Empty, Kind::Text});
  music_set_mode(l.player, MusicMode::Game);
  // The search has to end once the tracks have failed, not go round the list for ever.
  EXPECT_FALSE(l.player.playing);
  EXPECT_EQ(audio_test::peak(mix(l.player, 4096)), 0.0f);

  Loaded none({});
  music_set_mode(none.player, MusicMode::Menu);
  EXPECT_FALSE(none.player.playing);
  // Here -1 stands for no track.
  EXPECT_EQ(none.player.current, -1);
}

TEST(MusicPlaylist, PlayTrackStartsExactlyThatTrack) {
  Loaded l({Kind::Mono, Kind::Empty, Kind::Stereo});
  // The mode is set directly, since music_set_mode would start a track itself.
  l.player.mode = MusicMode::Game;
  EXPECT_TRUE(music_play_track(l.player, 2));
  EXPECT_EQ(l.player.current, 2);
  EXPECT_FALSE(music_play_track(l.player, 1));  // no fallback to the next one
  // A failed start also stops the track that was playing.
  EXPECT_FALSE(l.player.playing);
  EXPECT_FALSE(music_play_track(l.player, 3));
  EXPECT_FALSE(music_play_track(l.player, -1));
}

TEST(MusicBuffer, CompactsPlayedFramesWithoutGrowing) {
  Loaded l({Kind::Stereo, Kind::Mono});
  music_set_mode(l.player, MusicMode::Game);
  // A vector that regrows moves its storage, so an unchanged address and capacity show that mixing
  // did not reallocate it, which matters on an audio thread.
  const float* storage = l.player.frames.data();
  const size_t capacity = l.player.frames.capacity();
  uint64_t mostFrames = 0;
  float out[2 * 1024];
  for (int buffer = 0; buffer < 400; ++buffer) {  // over 9 s: several tracks
    music_mix(l.player, out, 1024, 1.0f);
    EXPECT_LE(l.player.readFrame, kCompactAfterFrames + 2);
    mostFrames = std::max<uint64_t>(mostFrames, l.player.frames.size() / 2);
  }
  EXPECT_LE(mostFrames, kMaxBufferedFrames);
  // The buffer has to pass the compaction limit, or the checks above could hold without any
  // compaction.
  EXPECT_GT(mostFrames, kCompactAfterFrames);
  EXPECT_EQ(l.player.frames.data(), storage);
  EXPECT_EQ(l.player.frames.capacity(), capacity);
}

TEST(GameMusic, EachShippedTrackIsAStereoPieceOfOneToTwoMinutes) {
  MusicPlayer p;
  std::string log;
  ASSERT_TRUE(music_load_tracks(p, TV_MUSIC_FOLDER, &log));
  EXPECT_EQ(log, "Music: 3 track(s)\n");
  for (int track = 0; track < 3; ++track) {
    SCOPED_TRACE(track);
    ASSERT_TRUE(music_play_track(p, track));
    // Decoding without mixing plays nothing, so no frame is compacted away and p.frames ends up
    // holding the whole piece.
    while (music_decode_next(p)) {
    }
    EXPECT_EQ(p.step, 1.0);  // 44,100 Hz: played without resampling
    const size_t frames = p.frames.size() / 2;
    EXPECT_GT(frames, 60u * 44100u);
    EXPECT_LT(frames, 120u * 44100u);
    EXPECT_LT(audio_test::peak(p.frames), 0.9f);  // headroom for the effects
    EXPECT_GT(audio_test::peak(p.frames), 0.3f);
    // The RMS floor catches a track that is mostly silence with a few loud peaks, which the peak
    // check would let through.
    EXPECT_GT(audio_test::rms(p.frames, 0, 0, frames), 0.05);
    // These are the left and right samples of the middle frame; a mono source would give equal
    // values.
    EXPECT_NE(p.frames[2 * (frames / 2)], p.frames[2 * (frames / 2) + 1]);  // two channels
  }
}
