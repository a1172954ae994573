#include "game/messages.h"

#include "engine/strings.h"
#include "engine/text_ids.h"

namespace {

constexpr TextId kBuildingNameIds[kBuildingKindCount] = {
    kTextHomes,          // Homes
    kTextShops,          // Shops
    kTextOfficeTower,    // OfficeTower
    kTextFactory,        // Factory
    kTextPoliceStation,  // PoliceStation
    kTextFireStation,    // FireStation
    kTextHospital,       // Hospital
    kTextSchool,         // School
    kTextPark,           // Park
    kTextBusDepot,       // BusDepot
    kTextGasPowerPlant,  // GasPowerPlant
    kTextSolarFarm,      // SolarFarm
    kTextWindTurbine,    // WindTurbine
    kTextWaterPump,      // WaterPump
};

// How a message text takes the event's argument.
enum class MessageKind : uint8_t {
  Plain,     // the text as it stands
  Number,    // one "%d", the argument
  Building,  // one "%s", the name of the argument's kind
};

struct MessageRow {
  EventCode code;
  TextId text;
  MessageKind kind;
};

// One row per event code with a message, in code order.
constexpr MessageRow kMessages[] = {
    {EventCode::Welcome, kTextWelcomeStartStreet, MessageKind::Plain},
    {EventCode::GameLoaded, kTextGameLoaded, MessageKind::Plain},
    {EventCode::RoadBlocked, kTextCannotBuildRoad, MessageKind::Plain},
    {EventCode::RoadTooExpensive, kTextNoMoneyForRoad, MessageKind::Plain},
    {EventCode::StreetUpgraded, kTextStreetUpgradedAvenue, MessageKind::Plain},
    {EventCode::RoadBuilt, kTextRoadBuilt, MessageKind::Plain},
    {EventCode::CellsZoned, kTextZonedCells, MessageKind::Number},
    {EventCode::RockNotZonable, kTextRockCannotBeZoned, MessageKind::Plain},
    {EventCode::CellsPainted, kTextPaintedCells, MessageKind::Number},
    {EventCode::CellsCleared, kTextClearedCells, MessageKind::Number},
    {EventCode::NotEnoughMoney, kTextNotEnoughMoney, MessageKind::Plain},
    {EventCode::OutsideMap, kTextOutsideMap, MessageKind::Plain},
    {EventCode::OnWater, kTextNothingOnWater, MessageKind::Plain},
    {EventCode::TooSteep, kTextTooSteep, MessageKind::Plain},
    {EventCode::Occupied, kTextAlreadyBuilt, MessageKind::Plain},
    {EventCode::RoadHere, kTextRoadHere, MessageKind::Plain},
    {EventCode::BusStopNeedsRoad, kTextBusStopsOnRoad, MessageKind::Plain},
    {EventCode::BusStopBuilt, kTextBusStopBuilt, MessageKind::Plain},
    {EventCode::NothingToRemove, kTextNothingToRemove, MessageKind::Plain},
    {EventCode::ClearZoningFirst, kTextClearZoningFirst, MessageKind::Plain},
    {EventCode::ConstructionStarted, kTextConstructionStarted, MessageKind::Building},
    {EventCode::Demolished, kTextDemolished, MessageKind::Plain},
    {EventCode::RoadRemoved, kTextRoadRemoved, MessageKind::Plain},
    {EventCode::ZoneRemoved, kTextZoneRemoved, MessageKind::Plain},
    {EventCode::DistrictPainted, kTextPaintedDistrict, MessageKind::Number},
    {EventCode::DistrictCleared, kTextDistrictCleared, MessageKind::Plain},
    {EventCode::BusStopRemoved, kTextBusStopRemoved, MessageKind::Plain},
    {EventCode::BuildingFinished, kTextBuildingFinished, MessageKind::Building},
    {EventCode::BuildingAbandoned, kTextBuildingAbandoned, MessageKind::Plain},
    {EventCode::Bankrupt, kTextCityBankrupt, MessageKind::Plain},
    {EventCode::MissionComplete, kTextMissionComplete, MessageKind::Number},
    {EventCode::AllMissionsComplete, kTextAllMissionsCompleteEvent, MessageKind::Plain},
    {EventCode::GameSaved, kTextGameSaved, MessageKind::Plain},
    {EventCode::SaveFailed, kTextSaveFailed, MessageKind::Plain},
    {EventCode::NoSavedGame, kTextNoSavedGame, MessageKind::Plain},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == kEventCodeCount - 1, "one row per code 1 to 35");

constexpr bool rows_in_code_order() {
  for (int i = 0; i < kEventCodeCount - 1; ++i) {
    if (static_cast<int>(kMessages[i].code) != i + 1) return false;
  }
  return true;
}
static_assert(rows_in_code_order(), "row i holds code i + 1, so a code indexes its row");

// Cuts a formatted message to the buffer's size, at a character boundary so
// that no broken UTF-8 reaches the text engine.
std::string fit_buffer(std::string text) {
  if (text.size() < static_cast<size_t>(kMessageBufferSize)) return text;
  size_t end = kMessageBufferSize - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

std::string building_kind_name(uint32_t kind) {
  if (kind >= static_cast<uint32_t>(kBuildingKindCount)) return std::string();
  return localized_text(kBuildingNameIds[kind]);
}

std::string event_message(uint8_t code, int32_t argument) {
  if (code == 0 || code >= kEventCodeCount) return std::string();
  const MessageRow& row = kMessages[code - 1];
  const char* text = localized_text(row.text);
  // The formats are the table's own texts; the table's test holds every
  // language to the English text's single conversion, so the argument always
  // meets the conversion written for it.
  switch (row.kind) {
    case MessageKind::Plain:
      return text;
    case MessageKind::Number:
      return fit_buffer(string_printf(text, argument));
    case MessageKind::Building:
      return fit_buffer(string_printf(text, building_kind_name(static_cast<uint32_t>(argument)).c_str()));
  }
  return std::string();
}
