/*
 * Checks how a settings record is read from and written to a small key=value file, and how its
 * resolution and quality fields turn into pixel sizes. The file tests each work in a fresh
 * temporary folder, feed literal bytes or whole records through the load and save calls, and
 * compare complete records or complete file contents, so an unrelated field that changes by
 * accident fails too. The failure tests then look at what is left on disk: the old file, the
 * temporary one beside it, or a folder standing in the way.
 */
#include "game/settings.h"
#include "file_bytes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

// Settings lives in the global namespace, where the test macros look for these.
bool operator==(const Settings& a, const Settings& b) {
  // Flags are compared by raw value, so a loaded 2 is not equal to an expected 1. A field missing
  // from this chain could be lost by load or save without a test noticing.
  return a.language == b.language && a.resolution == b.resolution && a.fullscreen == b.fullscreen &&
         a.quality == b.quality && a.vsync == b.vsync && a.showFps == b.showFps && a.musicVolume == b.musicVolume &&
         a.sfxVolume == b.sfxVolume;
}

// Readable records in failure messages.
void PrintTo(const Settings& s, std::ostream* out) {
  *out << "{language " << s.language << ", resolution " << s.resolution << ", fullscreen " << int{s.fullscreen}
       << ", quality " << s.quality << ", vsync " << int{s.vsync} << ", showFps " << int{s.showFps} << ", musicVolume "
       << s.musicVolume << ", sfxVolume " << s.sfxVolume << "}";
}

namespace {

namespace fs = std::filesystem;

// Serves both as input for loading and as the exact bytes expected from saving a default record,
// so key order and the final line break matter.
constexpr const char* kDefaultFile =
    "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n";

// Starts from the defaults, so a caller names only the fields that differ. The parameter is a
// plain function pointer, which means the lambdas passed here cannot capture anything.
Settings with(void (*change)(Settings&)) {
  Settings s;
  change(s);
  return s;
}

// A record in which every field differs from its default.
Settings all_changed() {
  return with([](Settings& s) {
    s.language = 12;
    s.resolution = 2;
    s.fullscreen = 1;
    s.quality = 0;
    s.vsync = 0;
    s.showFps = 1;
    s.musicVolume = 0;
    s.sfxVolume = 100;
  });
}

// A failed assertion returns from this helper only; the calling test goes on with whatever is on
// disk.
void write_bytes(const fs::path& path, const std::string& bytes) { ASSERT_TRUE(write_file_bytes(path, bytes)) << path; }

// A fresh folder per test that holds settings.ini.
class SettingsFiles : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X characters inside the string itself, so the folder name is taken
  // from the pattern only after the call.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tovarel-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    path = (folder / "settings.ini").string();
    // The tests look under this name for leftovers of a save, and put a folder there to block one.
    temporary = path + ".tmp";
  }
  void TearDown() override { fs::remove_all(folder); }

  // Replaces settings.ini and loads it over a default record, so a key that is absent or ignored
  // shows up as its default. The check inside is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  Settings load(const std::string& contents) {
    write_bytes(path, contents);
    Settings s;
    EXPECT_TRUE(load_settings(s, path.c_str())) << contents;
    return s;
  }

  fs::path folder;
  std::string path;
  std::string temporary;
};

struct LoadCase {
  const char* name;
  const char* contents;
  Settings expected;
};

// Where the expected record is the default, the file names values that would show if they were
// accepted: "quality =0" would give 0, but the default 1 stays. An index out of range falls back
// to its default (resolution 7 gives 1, language 14 gives -1), while a volume moves to the nearest
// end (120 gives 100). Text without digits reads as 0, which is a valid language, so "de" gives 0
// and not -1.
const LoadCase kLoadCases[] = {
    {"empty file", "", Settings{}},
    {"the default file", kDefaultFile, Settings{}},
    {"every field changed",
     "language=12\nresolution=2\nfullscreen=1\nquality=0\nvsync=0\nshowFps=1\nmusicVolume=0\nsfxVolume=100\n",
     all_changed()},
    {"lines in another order, the last without a line break", "sfxVolume=3\nlanguage=4",
     with([](Settings& s) { s.sfxVolume = 3, s.language = 4; })},
    {"a blank before the equals sign hides the key", "language =3\nquality =0\n", Settings{}},
    {"a blank before the key hides it", " language=3\n", Settings{}},
    {"blanks after the value and before the number do no harm", "musicVolume=30 \nsfxVolume=  40\n",
     with([](Settings& s) { s.musicVolume = 30, s.sfxVolume = 40; })},
    {"resolution 7 and quality 5 become 1", "resolution=7\nquality=5\n", Settings{}},
    {"resolution -1 becomes 1", "resolution=-1\n", Settings{}},
    {"language 14 becomes -1", "language=14\n", Settings{}},
    {"language -2 becomes -1", "language=-2\n", Settings{}},
    {"the last language and first resolution stay", "language=13\nresolution=0\n",
     with([](Settings& s) { s.language = 13, s.resolution = 0; })},
    {"volumes are clamped", "musicVolume=120\nsfxVolume=-5\n",
     with([](Settings& s) { s.musicVolume = 100, s.sfxVolume = 0; })},
    {"numbers beyond 32 bits saturate before the clamp", "musicVolume=99999999999999999999\nsfxVolume=-99999999999\n",
     with([](Settings& s) { s.musicVolume = 100, s.sfxVolume = 0; })},
    {"a full-screen value of 2 turns it on", "fullscreen=2\n", with([](Settings& s) { s.fullscreen = 1; })},
    {"letters and nothing read as 0", "vsync=yes\nlanguage=de\nmusicVolume=\n",
     with([](Settings& s) { s.vsync = 0, s.language = 0, s.musicVolume = 0; })},
    {"the number ends at the first other character", "language=5x\nquality=2=3\nsfxVolume=+8.9\n",
     with([](Settings& s) { s.language = 5, s.quality = 2, s.sfxVolume = 8; })},
    {"a repeated key takes its last value", "vsync=0\nshowFps=1\nvsync=1\nshowFps=0\n", Settings{}},
    {"carriage returns before the line breaks", "fullscreen=1\r\nmusicVolume=20\r\nlanguage=3\r\n",
     with([](Settings& s) { s.fullscreen = 1, s.musicVolume = 20, s.language = 3; })},
    {"other keys, other case and lines without an equals sign are ignored",
     "Language=3\nSHOWFPS=1\nvolume=10\n=5\nshowFps\n\n[game]\nshowFps1=1\n", Settings{}},
};

TEST_F(SettingsFiles, LoadReadsEachFileAsItsRecord) {
  for (const LoadCase& c : kLoadCases) {
    EXPECT_EQ(load(c.contents), c.expected) << c.name;
  }
}

TEST_F(SettingsFiles, LoadRepairsFieldsThatTheFileDoesNotName) {
  // The file names only sfxVolume, so the other bad values come from the record itself. Language
  // 40 becomes -1, resolution -3 and quality 3 become 1, and musicVolume 500 becomes 100.
  write_bytes(path, "sfxVolume=10\n");
  Settings s;
  s.language = 40;
  s.resolution = -3;
  s.quality = 3;
  s.musicVolume = 500;
  ASSERT_TRUE(load_settings(s, path.c_str()));
  EXPECT_EQ(s, with([](Settings& expected) { expected.musicVolume = 100, expected.sfxVolume = 10; }));
}

TEST_F(SettingsFiles, WithoutAReadableFileTheRecordIsUntouched) {
  // Both values are out of range on purpose: if a failed load still ran the repair, 40 would turn
  // into -1 and 500 into 100, and the final comparison would catch it.
  const Settings before = with([](Settings& s) { s.language = 40, s.musicVolume = 500; });
  Settings s = before;
  EXPECT_FALSE(load_settings(s, path.c_str()));  // missing
  EXPECT_FALSE(load_settings(s, nullptr));
  fs::create_directory(path);  // a folder opens but cannot be read
  EXPECT_FALSE(load_settings(s, path.c_str()));
  EXPECT_EQ(s, before);
}

TEST_F(SettingsFiles, SaveWritesTheEightLinesExactly) {
  ASSERT_TRUE(save_settings(Settings{}, path.c_str()));
  EXPECT_EQ(read_file_bytes(path), kDefaultFile);
  EXPECT_FALSE(fs::exists(temporary));

  // A longer old file is replaced whole, and flags other than 1 are written as 1.
  write_bytes(path, std::string(kDefaultFile) + "# a note the player left\n");
  // The flag 7 must come out as 1, while language -1 is a legal value and is written as it is.
  Settings s = all_changed();
  s.fullscreen = 7;
  s.language = -1;
  ASSERT_TRUE(save_settings(s, path.c_str()));
  EXPECT_EQ(read_file_bytes(path),
            "language=-1\nresolution=2\nfullscreen=1\nquality=0\nvsync=0\nshowFps=1\nmusicVolume=0\nsfxVolume=100\n");
}

TEST_F(SettingsFiles, SavedRecordsLoadBackUnchanged) {
  const Settings records[] = {
      Settings{},
      all_changed(),
      with([](Settings& s) { s.language = 0, s.resolution = 0, s.quality = 2, s.musicVolume = 100, s.sfxVolume = 0; }),
  };
  for (const Settings& saved : records) {
    ASSERT_TRUE(save_settings(saved, path.c_str()));
    // The target starts with values unlike the defaults, so a key that save left out would keep,
    // for example, language 5 and fail the comparison.
    Settings loaded = with([](Settings& s) { s.language = 5, s.fullscreen = 1, s.sfxVolume = 1; });
    ASSERT_TRUE(load_settings(loaded, path.c_str()));
    EXPECT_EQ(loaded, saved);
    // And the file written from the loaded record is the same file.
    const std::string first = read_file_bytes(path);
    ASSERT_TRUE(save_settings(loaded, path.c_str()));
    EXPECT_EQ(read_file_bytes(path), first);
  }
}

// Writes half of the bytes, then reports the error a full disk gives.
bool fail_half_way(std::FILE* file, const void* data, size_t size) {
  // Half of the bytes really go to the stream, so the save has a partial file to clean up and not
  // just an empty one.
  std::fwrite(data, 1, size / 2, file);
  return false;
}

TEST_F(SettingsFiles, AFailedSaveKeepsTheOldFileByteForByte) {
  // These bytes differ from anything save writes, with carriage returns and an unknown key, so
  // even a rewrite holding the same settings would be noticed.
  const std::string old_bytes = "language=3\r\nmusicVolume=20\r\nsomething=else\n";
  write_bytes(path, old_bytes);

  // The write fails half-way: the partial temporary file is removed.
  EXPECT_FALSE(save_settings_through(all_changed(), path.c_str(), fail_half_way));
  EXPECT_EQ(read_file_bytes(path), old_bytes);
  EXPECT_FALSE(fs::exists(temporary));

  // The temporary file cannot be made: a folder stands there and stays.
  fs::create_directory(temporary);
  EXPECT_FALSE(save_settings(all_changed(), path.c_str()));
  EXPECT_EQ(read_file_bytes(path), old_bytes);
  EXPECT_TRUE(fs::is_directory(temporary));
}

TEST_F(SettingsFiles, AFailedFirstSaveLeavesNoFile) {
  EXPECT_FALSE(save_settings_through(Settings{}, path.c_str(), fail_half_way));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(temporary));
  // The parent folder is never created, so the save has nowhere to put its file and must report
  // failure.
  EXPECT_FALSE(save_settings(Settings{}, (folder / "missing" / "settings.ini").string().c_str()));
  EXPECT_FALSE(save_settings(Settings{}, nullptr));
  EXPECT_FALSE(save_settings(Settings{}, ""));
}

TEST_F(SettingsFiles, ARenameThatFailsKeepsWhatStandsThere) {
  // A folder at the file's own path cannot be replaced by a file.
  fs::create_directory(path);
  // The file inside shows that the folder's contents survive as well; the temporary file must
  // still be gone after the failed rename.
  write_bytes(fs::path(path) / "inside", "kept");
  EXPECT_FALSE(save_settings(Settings{}, path.c_str()));
  EXPECT_EQ(read_file_bytes(fs::path(path) / "inside"), "kept");
  EXPECT_FALSE(fs::exists(temporary));
}

// Sets the field directly, without the repair done on loading. Here an index out of range goes to
// the nearest end: -5 gives the size of 0 and 9 the size of 2, whereas a load would turn both into
// 1.
TEST(SettingsSizes, ResolutionSizeClampsTheIndex) {
  const struct {
    int32_t resolution;
    int width;
    int height;
  } cases[] = {{0, 1280, 720}, {1, 1600, 900}, {2, 1920, 1080}, {-5, 1280, 720}, {9, 1920, 1080}};
  for (const auto& c : cases) {
    Settings s;
    s.resolution = c.resolution;
    int width = 0;
    int height = 0;
    resolution_size(s, width, height);
    EXPECT_EQ(width, c.width) << c.resolution;
    EXPECT_EQ(height, c.height) << c.resolution;
  }
}

// Unlike the resolution, a quality out of range is not moved to the nearest end: -3 and 9 both
// give 1024, the size for quality 1.
TEST(SettingsSizes, ShadowMapSizeByQuality) {
  const struct {
    int32_t quality;
    int size;
  } cases[] = {{0, 0}, {1, 1024}, {2, 2048}, {-3, 1024}, {9, 1024}};
  for (const auto& c : cases) {
    Settings s;
    s.quality = c.quality;
    EXPECT_EQ(shadow_map_size(s), c.size) << c.quality;
  }
}

}  // namespace
