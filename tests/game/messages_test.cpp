/*
 * Checks the sentences that notification codes turn into and the names of building kinds. The
 * tables pair a code and an argument with the exact text expected, and one helper runs a whole
 * table in whatever language is current at the call. That language is shared state, so a test sets
 * it before it compares, and the fixture resets it afterwards. The last test drops exact texts and
 * sweeps codes, arguments and languages for non-empty messages within the buffer size.
 */
#include "game/messages.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/localization.h"

namespace {

// Restores English after each test: the language is process-wide.
class EventMessage : public ::testing::Test {
 protected:
  void TearDown() override { set_language(kEnglish); }
};

struct MessageCase {
  // Kept as an int so that a failure prints it as a number, not as a character. The helper narrows
  // it to uint8_t, so a row must stay within 0 to 255: 256 would test code 0.
  int code;
  // Its meaning depends on the code: a cell count for 7, a district number for 25, a building kind
  // for 21 and 28, an amount for 31.
  int32_t argument;
  const char* sentence;
};

// Every code from 0 to 36 and 255, written out from the list of sentences.
const MessageCase kEnglishMessages[] = {
    {0, 0, ""},
    {1, 0, "Welcome to Tovarel. Start with a street."},
    {2, 0, "Game loaded."},
    {3, 0, "You cannot build a road here."},
    {4, 0, "Not enough money for this road."},
    {5, 0, "Street upgraded to an avenue."},
    {6, 0, "Road built."},
    {7, 12, "Zoned 12 cells."},
    {8, 0, "Rock cannot be zoned."},
    {9, 5, "Painted 5 cells."},
    {10, 3, "Cleared 3 cells."},
    {11, 0, "Not enough money."},
    {12, 0, "Outside the map."},
    {13, 0, "Nothing can be built on water."},
    {14, 0, "The ground is too steep here."},
    {15, 0, "Something is already built here."},
    {16, 0, "There is a road here."},
    {17, 0, "Bus stops go on a road."},
    {18, 0, "Bus stop built."},
    {19, 0, "Nothing to remove here."},
    {20, 0, "Clear the zoning here first."},
    {21, 3, "Construction started: Factory."},
    {22, 0, "Demolished."},
    {23, 0, "Road removed."},
    {24, 0, "Zone removed."},
    {25, 4, "Painted district 4."},
    {26, 0, "District cleared."},
    {27, 0, "Bus stop removed."},
    {28, 13, "Water pump is finished."},
    {29, 0, "A building was abandoned for lack of service."},
    {30, 0, "The city is bankrupt. Money stayed below zero for 10 days."},
    {31, 15000, "Mission complete! +15000"},
    {32, 0, "All missions complete!"},
    {33, 0, "Game saved."},
    {34, 0, "Could not save the game."},
    {35, 0, "No saved game to load."},
    {36, 0, ""},
    {255, 7, ""},
    // Plain texts ignore the argument; numbers take it signed.
    {6, 99, "Road built."},
    {7, -2, "Zoned -2 cells."},
    {31, INT_MIN, "Mission complete! +-2147483648"},
    // A building argument beyond the kinds, or negative, names nothing.
    {21, 14, "Construction started: ."},
    {28, 14, " is finished."},
    {28, -1, " is finished."},
    {21, 255, "Construction started: ."},
    {28, 0, "Homes is finished."},
};

// Taking the array by reference keeps its length, so a new row is tested without updating a count.
template <size_t N>
void expect_messages(const MessageCase (&cases)[N]) {
  for (const MessageCase& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(event_message(static_cast<uint8_t>(c.code), c.argument), c.sentence)
        << "language " << current_language() << ", code " << c.code << ", argument " << c.argument;
  }
}

TEST_F(EventMessage, EveryCodeHasItsEnglishSentence) { expect_messages(kEnglishMessages); }

TEST_F(EventMessage, FollowsTheCurrentLanguage) {
  const MessageCase kGermanMessages[] = {
      {0, 0, ""},
      {2, 0, "Spiel geladen."},
      {7, 12, "12 Felder ausgewiesen."},
      {21, 3, "Bau begonnen: Fabrik."},
      {28, 0, "Wohnhäuser ist fertig."},
      {28, 14, " ist fertig."},
      {28, -1, " ist fertig."},
      {25, 4, "Bezirk 4 gemalt."},
      {31, 15000, "Auftrag erfüllt! +15000"},
      {36, 0, ""},
      {255, 0, ""},
  };
  // The same notification switches language with the table, from one call to the next.
  EXPECT_EQ(event_message(21, 3), "Construction started: Factory.");
  set_language(kGerman);
  expect_messages(kGermanMessages);
  // Going back to English shows that the German calls leave nothing behind that changes a later
  // sentence.
  set_language(kEnglish);
  EXPECT_EQ(event_message(21, 3), "Construction started: Factory.");
}

TEST_F(EventMessage, BuildingNamesByKind) {
  // The position is the kind number, so the order matters: index 3 is Factory, the name that code
  // 21 shows for argument 3.
  const char* const kEnglishNames[] = {"Homes",           "Shops",      "Office tower", "Factory",   "Police station",
                                       "Fire station",    "Hospital",   "School",       "Park",      "Bus depot",
                                       "Gas power plant", "Solar farm", "Wind turbine", "Water pump"};
  for (uint32_t kind = 0; kind < 14; ++kind) EXPECT_EQ(building_kind_name(kind), kEnglishNames[kind]) << kind;
  EXPECT_EQ(building_kind_name(14), "");
  EXPECT_EQ(building_kind_name(255), "");
  // This is the value that -1 takes when converted to uint32_t.
  EXPECT_EQ(building_kind_name(UINT32_MAX), "");
  set_language(kGerman);
  EXPECT_EQ(building_kind_name(3), "Fabrik");
  EXPECT_EQ(building_kind_name(14), "");
}

TEST_F(EventMessage, EveryMessageFitsItsBufferInEveryLanguage) {
  // INT_MIN gives the longest number, 11 characters with its sign; 13 and 14 are the last kind and
  // the first value past it.
  const int32_t kArguments[] = {INT_MIN, -1, 0, 2, 3, 9, 13, 14, INT_MAX};
  for (uint8_t language = 0; language < kLanguageCount; ++language) {
    set_language(language);
    // Codes 0 and 36 stay out because their sentence is empty.
    for (int code = 1; code <= 35; ++code) {
      for (int32_t argument : kArguments) {
        const std::string message = event_message(static_cast<uint8_t>(code), argument);
        EXPECT_FALSE(message.empty()) << "language " << int{language} << ", code " << code;
        // The size is in bytes, so a UTF-8 character outside ASCII counts more than once. It
        // excludes the terminating zero, hence the strict comparison.
        EXPECT_LT(message.size(), static_cast<size_t>(kMessageBufferSize))
            << "language " << int{language} << ", code " << code << ", argument " << argument;
      }
    }
  }
}

}  // namespace
