/*
 * Checks the save format at three levels: the bytes an image holds, what loading accepts or
 * refuses, and how files behave on disk. A hand-built city with known values is turned into an
 * image, and get and put read or change that image at fixed byte offsets. The SaveLoad fixture
 * loads such images over a running game, so a refusal can be compared with the state before it.
 * The SaveFiles fixture repeats the round trip through a folder of its own and makes writes fail
 * on purpose. A change in the layout has to be carried into the offsets here and into the golden
 * file.
 */
#include "city/save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "city/generate.h"
#include "file_bytes.h"

namespace fs = std::filesystem;

namespace {

// A small city built field by field, independent of generation, so that the
// golden image changes only when the file format does.
City small_hand_built_city() {
  // The values differ from field to field where possible, so that two swapped fields show up in
  // the image. Several tests quote them as literals, so a change here also means changing those
  // tests and the golden file.
  City c;
  c.seed = 0xC0FFEEu;
  c.heights.resize(kCornerCount);
  // Heights run from -2 to 22 in steps of a quarter, which a float holds exactly, so they can be
  // compared without a tolerance. Corner 98, for example, gets 98 % 97 = 1, which gives -1.75.
  for (int i = 0; i < kCornerCount; ++i) c.heights[i] = static_cast<float>(i % 97) * 0.25f - 2.0f;
  c.tiles.assign(kTileCount, Tile{});
  for (int i = 0; i < kTileCount; ++i) c.tiles[i].terrain = static_cast<TerrainKind>(i % 5);
  // Tiles x = 10 to 14 become streets and 15 to 19 avenues, five of each, in agreement with the
  // streets and avenues counters set below.
  for (int x = 10; x < 20; ++x) c.tiles[tile_index(x, 12)].road = x < 15 ? RoadKind::Street : RoadKind::Avenue;
  c.tiles[tile_index(11, 12)].busStop = 1;
  c.tiles[tile_index(12, 11)].zone = ZoneKind::Residential;
  c.tiles[tile_index(12, 11)].district = 3;
  c.tiles[tile_index(30, 30)].trees = 1;
  struct Placed {
    BuildingKind kind;
    int x, y, level;
  };
  const Placed placed[] = {{BuildingKind::Homes, 12, 11, 2},
                           {BuildingKind::Shops, 13, 11, 1},
                           {BuildingKind::Hospital, 14, 13, 1},
                           {BuildingKind::WindTurbine, 18, 13, 1}};
  for (const Placed& p : placed) {
    Building b;
    b.kind = p.kind;
    b.level = static_cast<uint8_t>(p.level);
    b.x = static_cast<int16_t>(p.x);
    b.y = static_cast<int16_t>(p.y);
    // The list's size before the push serves as the building's number: progress becomes 0.25, 0.5,
    // 0.75 and 1.0 in turn. The hospital, third in the list, therefore has 0.75 and three
    // occupants.
    b.progress = 0.25f * static_cast<float>(c.buildings.size() + 1);
    b.powered = 1;
    b.roadAccess = 1;
    b.occupants = 1 + static_cast<int32_t>(c.buildings.size());  // within what each kind can hold
    b.daysWithoutService = 2;
    b.unhappyDays = 1;
    b.happiness = 61.5f;
    b.efficiency = 0.75f;
    b.congestion = 0.125f;
    b.pollution = 0.0625f;
    // The index must be taken before push_back, while the size still equals the slot the building
    // is about to get. Tile and building have to name each other, or the load refuses the image.
    c.tiles[tile_index(p.x, p.y)].building = static_cast<int32_t>(c.buildings.size());
    c.buildings.push_back(b);
  }
  c.day = 321;
  c.hour = 13.5f;
  c.money = 123456.75;
  c.income = 1000.5;
  c.expenses = -250.25;
  c.population = 40;
  c.jobs = 30;
  c.employed = 24;
  c.workers = 24;
  c.happiness = 66.0f;
  c.educationRate = 0.5f;
  c.goodsDemand = 12.0f;
  c.goodsSupply = 6.0f;
  c.goodsRatio = 0.5f;
  c.streets = 5;
  c.avenues = 5;
  c.commuters = 11;
  c.transitRiders = 3;
  c.demand = {0.5f, -0.25f, 1.0f, -1.0f};
  c.zoneTax = {20, 100, 150, 200};
  c.serviceBudget = {50, 60, 70, 80, 90, 100, 120, 150};
  c.districtTax = {1, 0, 1, 2, 1, 1, 1, 1, 1};
  c.districtPolicy = {0, 1, 2, 4, 7, 0, 0, 0, 0};
  c.mission = 3;
  c.allMissionsComplete = 0;
  c.bankrupt = 0;
  c.daysInDebt = 2;
  c.raining = 1;
  c.weatherDaysLeft = 3;
  c.historyLength = 3;
  // Only the first three entries of each history are filled, matching historyLength. Each series
  // has its own base, so entry 2 of the income reads 102 while entry 1 of the happiness reads 61.
  for (int i = 0; i < 3; ++i) {
    c.historyIncome[i] = 100.0f + i;
    c.historyExpenses[i] = 50.0f + i;
    c.historyPopulation[i] = 38.0f + i;
    c.historyHappiness[i] = 60.0f + i;
  }
  return c;
}

// TV_SOURCE_DIR comes from the build as a string literal, so the data files are found whatever the
// working directory is.
std::string source_path(const char* relative) { return std::string(TV_SOURCE_DIR) + "/" + relative; }

// Copies the bytes out instead of casting the pointer, because many fields sit at unaligned
// offsets, such as the mission at 205. The caller must keep offset + sizeof(T) within the image,
// as nothing checks it here.
template <class T>
T get(const std::vector<uint8_t>& image, size_t offset) {
  T v;
  std::memcpy(&v, image.data() + offset, sizeof v);  // the test host is little-endian
  return v;
}
// The width written is that of T, so callers name the type explicitly: a plain int literal meant
// for a 16-bit coordinate would otherwise overwrite the two bytes after it as well.
template <class T>
void put(std::vector<uint8_t>& image, size_t offset, T v) {
  std::memcpy(image.data() + offset, &v, sizeof v);
}

// The 9409 heights of 4 bytes start at 1191 and end at 38827, where the 4-byte tile count follows;
// the tiles begin after it.
constexpr size_t kTilesAt = 38831;
// 9216 tiles of 12 bytes from 38831 end at 149423, and the 4-byte building count precedes the
// first building. The offsets are literals, so a layout change in the writer fails the tests
// instead of moving along with them.
constexpr size_t kBuildingsAt = 149427;
// Gives the byte offset of a tile's record in the image, not the tile itself. Within the record,
// zone, terrain, road and district are bytes 0 to 3, and the building index is the 32-bit value at
// byte 8.
size_t tile_at(int x, int y) { return kTilesAt + 12 * static_cast<size_t>(tile_index(x, y)); }
size_t building_at(size_t i) { return kBuildingsAt + 44 * i; }

// Catches any change in the written bytes, including padding, that the single-field checks below
// could overlook. The sizes are asserted first, so a difference in length is reported as two
// numbers.
TEST(SaveFileImage, MatchesTheGoldenFileByteForByte) {
  const std::vector<uint8_t> image = save_file_image(small_hand_built_city());
  const std::vector<uint8_t> golden = read_file_vector(source_path("tests/city/data/small_city.tvw"));
  ASSERT_EQ(image.size(), golden.size());
  EXPECT_TRUE(image == golden);
}

TEST(SaveFileImage, PutsEveryFieldAtItsOffset) {
  const City c = small_hand_built_city();
  const std::vector<uint8_t> image = save_file_image(c);
  // Four buildings of 44 bytes after the fixed part make 149427 + 176 = 149603 bytes. The
  // assertion has to stop the test on failure, since the reads below do not check bounds.
  ASSERT_EQ(image.size(), kBuildingsAt + 44 * 4);
  EXPECT_EQ(std::memcmp(image.data(), "TVW2", 4), 0);
  EXPECT_EQ(get<uint32_t>(image, 4), 2u);
  EXPECT_EQ(get<uint32_t>(image, 8), c.seed);
  EXPECT_EQ(get<float>(image, 16), 13.5f);
  EXPECT_EQ(get<double>(image, 20), 123456.75);
  EXPECT_EQ(get<double>(image, 36), -250.25);
  EXPECT_EQ(get<int32_t>(image, 92), 3);
  // Offsets into arrays are written as start plus element: 96 + 12 is the fourth demand value, and
  // 160 + 12 further down is the tax level of district 3.
  EXPECT_EQ(get<float>(image, 96 + 12), -1.0f);
  EXPECT_EQ(get<int32_t>(image, 112 + 12), 200);
  EXPECT_EQ(get<int32_t>(image, 128 + 28), 150);
  EXPECT_EQ(get<int32_t>(image, 160 + 12), 2);
  EXPECT_EQ(image[196 + 4], 7);
  EXPECT_EQ(get<int32_t>(image, 205), 3);
  EXPECT_EQ(get<int32_t>(image, 215), 1);
  EXPECT_EQ(get<int32_t>(image, 223), 3);
  EXPECT_EQ(get<float>(image, 227 + 8), 102.0f);
  EXPECT_EQ(get<float>(image, 947 + 4), 61.0f);
  EXPECT_EQ(get<uint32_t>(image, 1187), 9409u);
  EXPECT_EQ(get<float>(image, 1191 + 4 * 98), c.heights[98]);
  EXPECT_EQ(get<uint32_t>(image, 38827), 9216u);
  const size_t home_tile = tile_at(12, 11);
  EXPECT_EQ(image[home_tile + 0], 1);  // Residential
  EXPECT_EQ(image[home_tile + 3], 3);  // district
  EXPECT_EQ(image[home_tile + 6], 0);  // padding
  EXPECT_EQ(image[home_tile + 7], 0);
  EXPECT_EQ(get<int32_t>(image, home_tile + 8), 0);
  EXPECT_EQ(image[tile_at(11, 12) + 5], 1);  // bus stop
  EXPECT_EQ(get<uint32_t>(image, 149423), 4u);
  const size_t hospital = building_at(2);
  EXPECT_EQ(image[hospital + 0], 6);
  EXPECT_EQ(get<int16_t>(image, hospital + 2), 14);
  EXPECT_EQ(get<int16_t>(image, hospital + 4), 13);
  // Padding must be written as zero, or the same city could give different images and the byte
  // comparisons would become unreliable.
  EXPECT_EQ(image[hospital + 6] | image[hospital + 7], 0);
  EXPECT_EQ(get<float>(image, hospital + 8), 0.75f);
  EXPECT_EQ(image[hospital + 12], 1);
  EXPECT_EQ(get<int32_t>(image, hospital + 16), 3);
  EXPECT_EQ(get<float>(image, hospital + 40), 0.0625f);
}

// A freshly generated city has no buildings, so its image ends right after the building count.
TEST(SaveFileImage, NewCityIsTheFixedPartOnly) {
  City city;
  city_generate(city, 5u);
  EXPECT_EQ(save_file_image(city).size(), kSaveFixedSize);
}

// Loading into a city that already holds a game, so that a refusal can be
// seen to leave it alone.
class SaveLoad : public ::testing::Test {
 protected:
  // Money and the event counter are set to values that generation would not be expected to leave,
  // which makes the running game recognisable. The image in before must be taken after these
  // changes, as expect_untouched compares against it.
  void SetUp() override {
    city_generate(current, 99u);
    current.money = 777.0;
    current.eventCounter = 40;
    before = save_file_image(current);
    image = save_file_image(small_hand_built_city());
  }
  // The image covers the stored fields only. The event counter and the last result are checked
  // separately because a load changes them without their being part of the file.
  void expect_untouched() {
    EXPECT_EQ(save_file_image(current), before);
    EXPECT_EQ(current.eventCounter, 40u);
    EXPECT_EQ(current.lastResult, EventCode::Welcome);
  }
  // Loads over the current game, so an accepted image replaces it for the rest of the test.
  bool load(const std::vector<uint8_t>& bytes) { return read_save_image(current, bytes.data(), bytes.size()); }

  City current;
  std::vector<uint8_t> before;
  std::vector<uint8_t> image;
};

// Covers state that has no place in the file. The event counter goes on from the running game, 40
// to 41, for the one event the load logs, while the old event list is dropped. The tiles and the
// four dirty flags are all marked, so that whatever was derived from the previous city gets
// rebuilt.
TEST_F(SaveLoad, AcceptsTheImageAndResetsWhatIsNotStored) {
  ASSERT_TRUE(load(image));
  EXPECT_EQ(current.seed, 0xC0FFEEu);
  EXPECT_EQ(current.money, 123456.75);
  EXPECT_EQ(current.buildings.size(), 4u);
  EXPECT_EQ(current.eventCounter, 41u);
  ASSERT_EQ(current.events.size(), 1u);
  EXPECT_EQ(current.events[0].code, EventCode::GameLoaded);
  EXPECT_EQ(current.lastResult, EventCode::GameLoaded);
  EXPECT_EQ(current.lastResultValue, 0);
  EXPECT_EQ(current.tileDirty, std::vector<uint8_t>(kTileCount, 1));
  EXPECT_EQ(current.roadsDirty + current.buildingsDirty + current.zonesDirty + current.overlayDirty, 4);
  EXPECT_EQ(current.keepBuilding, 0);
  // Tile (10, 12) is a street and (16, 12) an avenue, so both capacities show that the load
  // derives them from the road kind.
  EXPECT_EQ(current.roadCapacity[tile_index(10, 12)], 900);  // recomputed from the roads
  EXPECT_EQ(current.roadCapacity[tile_index(16, 12)], 2700);
}

TEST_F(SaveLoad, SaveThenLoadKeepsEveryStoredField) {
  ASSERT_TRUE(load(image));
  const City original = small_hand_built_city();
  City reloaded = current;
  // Fields that the load recomputes are compared as recomputed; everything
  // else must come back as stored.
  std::vector<uint8_t> again = save_file_image(reloaded);
  // The hand-built values for access, supply, congestion and pollution need not match what the
  // simulation works out for this city. Putting the originals back leaves a difference in the
  // image only where a stored field was lost or altered.
  for (size_t i = 0; i < original.buildings.size(); ++i) {
    Building& b = reloaded.buildings[i];
    const Building& o = original.buildings[i];
    b.roadAccess = o.roadAccess;
    b.powered = o.powered;
    b.watered = o.watered;
    b.working = o.working;
    b.congestion = o.congestion;
    b.pollution = o.pollution;
  }
  reloaded.commuters = original.commuters;
  reloaded.transitRiders = original.transitRiders;
  EXPECT_TRUE(save_file_image(reloaded) == image);
  EXPECT_EQ(again.size(), image.size());
}

// Levels wrap into 0 to 2 by the mathematical remainder of 3 instead of being refused: 4 becomes
// 1, -1 becomes 2 and -3 becomes 0. The % operator alone would leave -1 negative.
TEST_F(SaveLoad, ReducesDistrictTaxLevelsToTheirRange) {
  put<int32_t>(image, 160 + 4 * 2, 4);
  put<int32_t>(image, 160 + 4 * 5, -1);
  put<int32_t>(image, 160 + 4 * 6, -3);
  ASSERT_TRUE(load(image));
  EXPECT_EQ(current.districtTax[2], 1);
  EXPECT_EQ(current.districtTax[5], 2);
  EXPECT_EQ(current.districtTax[6], 0);
}

TEST_F(SaveLoad, IgnoresBytesAfterTheBuildings) {
  image.insert(image.end(), {1, 2, 3});
  EXPECT_TRUE(load(image));
}

TEST_F(SaveLoad, RefusesAFileCutShortAnywhere) {
  // The cuts fall on both sides of the boundaries between sections: 1186 and 1187 around the end
  // of the histories, 38826 and 38827 around the end of the heights. The later ones leave one
  // building of four, three of four, and a last building short of one byte.
  const size_t cuts[] = {0,          3,          4,          7,           8,           19,          1186,
                         1187,       1190,       1191,       38826,       38827,       38830,       38831,
                         149422,     149423,     149426,     149427,      149427 + 44, image.size() - 44,
                         image.size() - 1};
  for (size_t cut : cuts) {
    std::vector<uint8_t> shorter(image.begin(), image.begin() + static_cast<long>(cut));
    EXPECT_FALSE(load(shorter)) << "cut at " << cut;
  }
  // One check after the loop is enough, because the same game stays in place through all the
  // refusals and any change would still show.
  expect_untouched();
}

// One edit to a valid image and the verdict expected from the load; what names the case in a
// failure message.
struct Patch {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
  bool accepted;
};

TEST_F(SaveLoad, AppliesEveryRangeRule) {
  // Most rules are tested in pairs, with the last allowed value beside the first refused one. An
  // accepted case also shows that the limit is no tighter than intended: a level-1 shop may hold
  // 36 staff, so the limit does not follow the stored level. With a building count of 3, the
  // turbine's tile points past the list, and with 5 the file is too short.
  const Patch patches[] = {
      {"magic", [](auto& f) { f[3] = '1'; }, false},
      {"version 1", [](auto& f) { put<uint32_t>(f, 4, 1); }, false},
      {"version 3", [](auto& f) { put<uint32_t>(f, 4, 3); }, false},
      {"history 60", [](auto& f) { put<int32_t>(f, 223, 60); }, true},
      {"history 61", [](auto& f) { put<int32_t>(f, 223, 61); }, false},
      {"history -1", [](auto& f) { put<int32_t>(f, 223, -1); }, false},
      {"mission 6", [](auto& f) { put<int32_t>(f, 205, 6); }, true},
      {"mission 7", [](auto& f) { put<int32_t>(f, 205, 7); }, false},
      {"mission -1", [](auto& f) { put<int32_t>(f, 205, -1); }, false},
      {"tax 20", [](auto& f) { put<int32_t>(f, 112, 20); }, true},
      {"tax 19", [](auto& f) { put<int32_t>(f, 112, 19); }, false},
      {"tax 201", [](auto& f) { put<int32_t>(f, 112 + 12, 201); }, false},
      {"budget 150", [](auto& f) { put<int32_t>(f, 128, 150); }, true},
      {"budget 49", [](auto& f) { put<int32_t>(f, 128 + 28, 49); }, false},
      {"budget 151", [](auto& f) { put<int32_t>(f, 128, 151); }, false},
      {"height count 9408", [](auto& f) { put<uint32_t>(f, 1187, 9408); }, false},
      {"height count 9410", [](auto& f) { put<uint32_t>(f, 1187, 9410); }, false},
      {"tile count 9215", [](auto& f) { put<uint32_t>(f, 38827, 9215); }, false},
      {"building count 5", [](auto& f) { put<uint32_t>(f, 149423, 5); }, false},
      {"building count 3", [](auto& f) { put<uint32_t>(f, 149423, 3); }, false},
      {"building count huge", [](auto& f) { put<uint32_t>(f, 149423, 0xFFFFFFFFu); }, false},
      {"hour 23.99", [](auto& f) { put<float>(f, 16, 23.99f); }, true},
      {"hour 24", [](auto& f) { put<float>(f, 16, 24.0f); }, false},
      {"hour -0.5", [](auto& f) { put<float>(f, 16, -0.5f); }, false},
      {"hour infinite", [](auto& f) { put<float>(f, 16, INFINITY); }, false},
      {"money NaN", [](auto& f) { put<double>(f, 20, NAN); }, false},
      {"demand infinite", [](auto& f) { put<float>(f, 96, -INFINITY); }, false},
      {"history NaN", [](auto& f) { put<float>(f, 947 + 4 * 59, NAN); }, false},
      {"height NaN", [](auto& f) { put<float>(f, 1191 + 4 * 9408, NAN); }, false},
      {"building NaN", [](auto& f) { put<float>(f, building_at(3) + 40, NAN); }, false},
      {"tile zone 4", [](auto& f) { f[tile_at(1, 1)] = 4; }, true},
      {"tile zone 5", [](auto& f) { f[tile_at(1, 1)] = 5; }, false},
      {"tile terrain 5", [](auto& f) { f[tile_at(1, 1) + 1] = 5; }, false},
      {"tile road 3", [](auto& f) { f[tile_at(1, 1) + 2] = 3; }, false},
      {"tile district 8", [](auto& f) { f[tile_at(1, 1) + 3] = 8; }, true},
      {"tile district 9", [](auto& f) { f[tile_at(1, 1) + 3] = 9; }, false},
      {"tile padding", [](auto& f) { f[tile_at(1, 1) + 6] = 0xAB; }, true},
      {"tile building -2", [](auto& f) { put<int32_t>(f, tile_at(1, 1) + 8, -2); }, false},
      {"tile building past the list", [](auto& f) { put<int32_t>(f, tile_at(1, 1) + 8, 4); }, false},
      {"tile points at another tile's building", [](auto& f) { put<int32_t>(f, tile_at(1, 1) + 8, 0); }, false},
      {"building's tile does not point back", [](auto& f) { put<int32_t>(f, tile_at(13, 11) + 8, -1); }, false},
      {"kind 13", [](auto& f) { f[building_at(3)] = 13; }, true},
      {"kind 14", [](auto& f) { f[building_at(3)] = 14; }, false},
      {"kind 255", [](auto& f) { f[building_at(3)] = 255; }, false},
      {"level 3", [](auto& f) { f[building_at(0) + 1] = 3; }, true},
      {"level 0", [](auto& f) { f[building_at(0) + 1] = 0; }, false},
      {"level 4", [](auto& f) { f[building_at(0) + 1] = 4; }, false},
      {"building x 96", [](auto& f) { put<int16_t>(f, building_at(1) + 2, 96); }, false},
      {"building y -1", [](auto& f) { put<int16_t>(f, building_at(1) + 4, -1); }, false},
      {"building padding", [](auto& f) { f[building_at(1) + 7] = 0xCD; }, true},
      // Counters that no game reaches and that would overflow in the days after.
      {"weather days 0", [](auto& f) { put<int32_t>(f, 219, 0); }, true},
      {"weather days 7", [](auto& f) { put<int32_t>(f, 219, 7); }, true},
      {"weather days 8", [](auto& f) { put<int32_t>(f, 219, 8); }, false},
      {"weather days -1", [](auto& f) { put<int32_t>(f, 219, -1); }, false},
      {"weather days INT32_MIN", [](auto& f) { put<int32_t>(f, 219, INT32_MIN); }, false},
      {"debt days 10", [](auto& f) { put<int32_t>(f, 211, 10); }, true},
      {"debt days 11", [](auto& f) { put<int32_t>(f, 211, 11); }, false},
      {"debt days -1", [](auto& f) { put<int32_t>(f, 211, -1); }, false},
      {"debt days INT32_MAX", [](auto& f) { put<int32_t>(f, 211, INT32_MAX); }, false},
      {"days without service INT32_MAX", [](auto& f) { put<int32_t>(f, building_at(1) + 20, INT32_MAX); }, true},
      {"days without service -1", [](auto& f) { put<int32_t>(f, building_at(1) + 20, -1); }, false},
      {"unhappy days INT32_MAX", [](auto& f) { put<int32_t>(f, building_at(1) + 24, INT32_MAX); }, true},
      {"unhappy days -1", [](auto& f) { put<int32_t>(f, building_at(1) + 24, -1); }, false},
      {"level-2 home with 80 residents", [](auto& f) { put<int32_t>(f, building_at(0) + 16, 80); }, true},
      {"home with 81 residents", [](auto& f) { put<int32_t>(f, building_at(0) + 16, 81); }, false},
      {"home with INT32_MAX residents", [](auto& f) { put<int32_t>(f, building_at(0) + 16, INT32_MAX); }, false},
      {"level-1 shop with a level-3 staff of 36", [](auto& f) { put<int32_t>(f, building_at(1) + 16, 36); }, true},
      {"shop with 37 staff", [](auto& f) { put<int32_t>(f, building_at(1) + 16, 37); }, false},
      {"wind turbine with 5 staff", [](auto& f) { put<int32_t>(f, building_at(3) + 16, 5); }, false},
      {"occupants -1", [](auto& f) { put<int32_t>(f, building_at(2) + 16, -1); }, false},
      // A building's happiness stays within 0..100, and placed kinds at level 1.
      {"happiness 100", [](auto& f) { put<float>(f, building_at(2) + 28, 100.0f); }, true},
      {"happiness 100.5", [](auto& f) { put<float>(f, building_at(2) + 28, 100.5f); }, false},
      {"happiness -0.25", [](auto& f) { put<float>(f, building_at(2) + 28, -0.25f); }, false},
      {"hospital at level 2", [](auto& f) { f[building_at(2) + 1] = 2; }, false},
  };
  for (const Patch& p : patches) {
    // Each case edits a fresh copy, so that no earlier patch can be the reason for a refusal.
    std::vector<uint8_t> file = image;
    p.apply(file);
    EXPECT_EQ(load(file), p.accepted) << p.what;
    if (!p.accepted) expect_untouched();
    // An accepted case has replaced the game. Generating from the same seed and setting the same
    // two values must reproduce the state in before, or the next refusal would be reported as a
    // change.
    city_generate(current, 99u);  // back to the game the next case loads over
    current.money = 777.0;
    current.eventCounter = 40;
  }
}

TEST_F(SaveLoad, RefusesTwoBuildingsOnOneTile) {
  // Only the x of building 1 changes, from 13 to 12. Tile (12, 11) still points at building 0, so
  // the two-way link between tile and building is broken for the shop.
  put<int16_t>(image, building_at(1) + 2, 12);  // the shop moves onto the home's tile
  EXPECT_FALSE(load(image));
  expect_untouched();
}

// The fuzzer starts from these files; each must be a save that loads.
TEST(SaveFileImage, EveryFuzzSeedLoads) {
  for (const char* name : {"new_city.tvw", "scripted_town.tvw", "small_city.tvw"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = read_file_vector(source_path("tests/fuzz/corpus/save_file/") + name);
    // The target is a City that was never generated, so the load has to size its arrays itself.
    City city;
    EXPECT_TRUE(read_save_image(city, bytes.data(), bytes.size()));
  }
}

// Files on disk, in a folder of the test's own.
class SaveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time apart. Leftovers of an
    // earlier process with the same id are removed before the folder is created.
    folder = fs::temp_directory_path() / ("tovarel_save_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = (folder / "savegame.tvw").string();
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
  std::string path;
};

TEST_F(SaveFiles, WritesAndReadsBack) {
  const City city = small_hand_built_city();
  ASSERT_TRUE(write_save_file(city, path.c_str()));
  EXPECT_EQ(read_file_vector(path), save_file_image(city));
  // The save is written under the .tmp name first, and after a success nothing may remain under
  // it.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  City loaded;
  EXPECT_TRUE(read_save_file(loaded, path.c_str()));
  EXPECT_EQ(loaded.day, 321u);
}

TEST_F(SaveFiles, MissingFileDoesNotLoad) {
  City city;
  city_generate(city, 3u);
  // SetUp creates the folder but not the file, so the path is valid and leads to nothing. A null
  // path counts as a failed load too, and neither attempt may alter the last result.
  EXPECT_FALSE(read_save_file(city, path.c_str()));
  EXPECT_FALSE(read_save_file(city, nullptr));
  EXPECT_EQ(city.lastResult, EventCode::Welcome);
}

TEST_F(SaveFiles, AFailedSaveKeepsTheOldSave) {
  City old_city = small_hand_built_city();
  ASSERT_TRUE(write_save_file(old_city, path.c_str()));
  const std::vector<uint8_t> old_bytes = read_file_vector(path);
  City new_city;
  city_generate(new_city, 8u);

  // The disk fills up while writing: the temporary file leads to /dev/full.
  fs::create_symlink("/dev/full", path + ".tmp");
  // On Linux /dev/full can be opened but refuses writes for lack of space, so the failure comes
  // after the open has succeeded.
  EXPECT_FALSE(write_save_file(new_city, path.c_str()));
  EXPECT_EQ(read_file_vector(path), old_bytes);
  // symlink_status looks at the link itself, not at the device behind it. The name also has to be
  // free for the folder created next.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));

  // The temporary file cannot be created at all: a folder stands there.
  fs::create_directory(path + ".tmp");
  // Here the open itself fails, as a folder cannot be opened for writing. The old save must
  // survive this path as well.
  EXPECT_FALSE(write_save_file(new_city, path.c_str()));
  EXPECT_EQ(read_file_vector(path), old_bytes);
  fs::remove(path + ".tmp");

  // A folder that does not exist.
  EXPECT_FALSE(write_save_file(new_city, (folder / "missing" / "savegame.tvw").string().c_str()));
}

}  // namespace
