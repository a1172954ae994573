#include "render/structures/dispatch.h"

#include <cstddef>

#include "render/structures/homes.h"
#include "render/structures/job_buildings.h"
#include "render/structures/parts.h"
#include "render/structures/services.h"
#include "render/structures/sites.h"
#include "render/structures/utilities.h"

namespace {

using part::balcony;
using part::bench;
using part::box;
using part::cylinder;
using part::fence_ring;
using part::quad;
using part::railing_x;
using part::railing_z;
using part::storage_tank;
using part::water_tank;

constexpr MaterialId kPlain = MaterialId::Plain;

constexpr Vec3 kFront{0, 0, 1};
constexpr Vec3 kGasPipeColour{0.60f, 0.35f, 0.25f};
constexpr Vec3 kGasChimneyColour{0.50f, 0.48f, 0.46f};
constexpr Vec3 kGasChimneyRingColour{1.0f, 0.6f, 0.2f};
constexpr Vec3 kGasFenceColour{0.60f, 0.62f, 0.64f};

// Offsets from the shelter's corner of least x and z.
// clang-format off
constexpr ModelPart kBusShelter[] = {
    box({0, 2.4f}, {0, 0.25f}, {0, 1.2f}, {0.50f, 0.52f, 0.56f}, kPlain, 0),                  // base slab
    box({0, 2.4f}, {2.4f, 2.8f}, {0, 1.2f}, {0.28f, 0.44f, 0.60f}, MaterialId::Roof, 0),      // roof
    box({0.05f, 2.35f}, {0.25f, 2.4f}, {0.05f, 0.1f}, {0.60f, 0.78f, 0.90f}, MaterialId::Glass, 0.5f),  // back pane
    bench({1.2f, 0.25f, 0.6f}),
    box({1.15f, 1.25f}, {0, 3.4f}, {1.3f, 1.4f}, {0.35f, 0.36f, 0.40f}, kPlain, 0),           // sign pole
    quad({0.8f, 3.4f, 1.4f}, {1.6f, 3.4f, 1.4f}, {1.6f, 3.8f, 1.4f}, {0.8f, 3.8f, 1.4f}, kFront,
         {0.96f, 0.78f, 0.20f}, kPlain, 0.6f),                                                 // sign
};

// Offsets from the building centre; y 0.6 is ground level, the tanks and
// chimneys stand on the model's base.
constexpr ModelPart kGasPowerPlant[] = {
    storage_tank({-1.9f, 0, -0.9f}, 1.7f, 9, {0.82f, 0.84f, 0.86f}),                           // tank 1
    storage_tank({1.6f, 0, 1.2f}, 1.8f, 7, {0.78f, 0.80f, 0.84f}),                             // tank 2
    storage_tank({1.6f, 0, -2.2f}, 1.2f, 5, {0.70f, 0.72f, 0.76f}),                            // tank 3
    box({-1.9f, 1.6f}, {2.2f, 2.5f}, {-0.9f, -0.6f}, kGasPipeColour, kPlain, 0),               // pipe along x
    box({1.5f, 1.8f}, {2.2f, 2.5f}, {-0.6f, 1.2f}, kGasPipeColour, kPlain, 0),                 // pipe along z
    box({2.9f, 3.6f}, {0.6f, 2.4f}, {-3.5f, -2.6f}, {0.55f, 0.55f, 0.58f}, kPlain, 0),         // control box
    // chimneys at x -1, then at x -3: the shaft, then its glowing ring
    cylinder({-1, 0, 2.7f}, {0.8f, 0.5f}, 24, 8, kGasChimneyColour, kPlain, 0),
    cylinder({-1, 24, 2.7f}, {0.55f, 0.2f}, 1.6f, 8, kGasChimneyRingColour, kPlain, 1),
    cylinder({-3, 0, 2.7f}, {0.8f, 0.5f}, 24, 8, kGasChimneyColour, kPlain, 0),
    cylinder({-3, 24, 2.7f}, {0.55f, 0.2f}, 1.6f, 8, kGasChimneyRingColour, kPlain, 1),
    // fence: along x at z -3.5 and 3.5, then along z at x -3.66 and 3.66
    railing_x({-3.66f, 3.66f}, 0.6f, -3.5f, 1.4f, kGasFenceColour),
    railing_x({-3.66f, 3.66f}, 0.6f, 3.5f, 1.4f, kGasFenceColour),
    railing_z(-3.66f, 0.6f, {-3.5f, 3.5f}, kGasFenceColour),
    railing_z(3.66f, 0.6f, {-3.5f, 3.5f}, kGasFenceColour),
};
// clang-format on

// The solar farm's rows start at these z; each row holds four panels 1.5
// wide, 1.7 apart from x -3.
constexpr float kSolarRows[3] = {-2.2f, -0.4f, 1.4f};
constexpr int kSolarPanelsPerRow = 4;
// normalise(0, 1.4, -1.8): the panel rises 1.8 over 1.4 towards +z and faces -z.
constexpr Vec3 kSolarPanelNormal{0, 0.61394061f, -0.78935221f};

// One post and its panel, the panel's low edge from x0 to x0 + 1.5 at z0.
void add_solar_panel(std::vector<MeshVertex>& out, const Vec3& c, float x0, float z0) {
  const float x1 = x0 + 1.5f;
  // clang-format off
  const ModelPart parts[] = {
      box({x0 + 0.7f, x0 + 0.8f}, {0.6f, 1.8f}, {z0 - 0.06f, z0 + 0.06f}, kMetalColour, kPlain, 0),  // post
      quad({x0, 1.8f, z0}, {x1, 1.8f, z0}, {x1, 3.6f, z0 + 1.4f}, {x0, 3.6f, z0 + 1.4f}, kSolarPanelNormal,
           kWhite, MaterialId::SolarPanel, 0),                                                        // panel
  };
  // clang-format on
  add_model_parts(out, c, parts);
}

constexpr ModelPart kSolarInverter[] = {
    box({3, 3.7f}, {0.6f, 2.2f}, {-3.6f, -2.9f}, {0.85f, 0.86f, 0.88f}, kPlain, 0),
};

// Which row of a zone's level table a level takes: 1 and 2 their own, every
// other value (level 0 included) the last.
int level_row(uint8_t level) { return level == 1 ? 0 : level == 2 ? 1 : 2; }

// Site target heights of the zone kinds by level row.
constexpr float kHomesSiteTargets[3] = {5, 10.5f, 21};
constexpr float kShopsSiteTargets[3] = {6.5f, 13, 21};
constexpr float kOfficeSiteTargets[3] = {21, 39, 63};

// The construction site of a building: its core's half-sizes and the height
// it is built for.
SitePlan site_plan(const Building& b) {
  const int row = level_row(b.level);
  switch (b.kind) {
    case BuildingKind::Homes: return {3.2f, 3.2f, kHomesSiteTargets[row]};
    case BuildingKind::Shops: return {3.2f, 3.2f, kShopsSiteTargets[row]};
    case BuildingKind::OfficeTower: return {3.2f, 3.2f, kOfficeSiteTargets[row]};
    case BuildingKind::Factory: return {3.52f, 2.88f, 6.0f * static_cast<float>(b.level) + 9.0f};
    default: return {2.88f, 2.88f, 14.0f};  // every placed kind, and kinds without a model
  }
}

// The finished model of a building's kind and level on its centre c.
void build_finished(std::vector<MeshVertex>& out, const Building& b, const Vec3& c, LotRand rand) {
  const int level = b.level;
  switch (b.kind) {
    case BuildingKind::Homes:
      if (level == 1) {
        build_house(out, c.x, c.y, c.z, 3.2f, 3.2f, rand);
      } else if (level == 2) {
        build_apartment_block(out, c.x, c.y, c.z, rand);
      } else {
        build_apartment_tower(out, c.x, c.y, c.z, 3.2f, 3.2f, rand);
      }
      break;
    case BuildingKind::Shops: build_shops(out, c.x, c.y, c.z, 3.2f, 3.2f, rand, level); break;
    case BuildingKind::OfficeTower: build_office_tower(out, c.x, c.y, c.z, 3.2f, 3.2f, level, rand); break;
    case BuildingKind::Factory: build_factory(out, c.x, c.y, c.z, 3.52f, 2.88f, level, rand); break;
    case BuildingKind::PoliceStation: build_police_station(out, c.x, c.y, c.z); break;
    case BuildingKind::FireStation: build_fire_station(out, c.x, c.y, c.z); break;
    case BuildingKind::Hospital: build_hospital(out, c.x, c.y, c.z); break;
    case BuildingKind::School: build_school(out, c.x, c.y, c.z); break;
    case BuildingKind::Park: build_park(out, c.x, c.y + 0.6f, c.z, rand); break;  // the park takes its ground
    case BuildingKind::BusDepot: build_bus_depot(out, c.x, c.y, c.z); break;
    case BuildingKind::GasPowerPlant: build_gas_power_plant(out, c.x, c.y, c.z); break;
    case BuildingKind::SolarFarm: build_solar_farm(out, c.x, c.y, c.z); break;
    case BuildingKind::WindTurbine: build_wind_turbine(out, c.x, c.y, c.z, rand); break;
    case BuildingKind::WaterPump: build_water_pump(out, c.x, c.y, c.z); break;
    default: break;  // kinds without a model draw nothing once finished
  }
}

void add_bus_shelters(const City& city, std::vector<MeshVertex>& out) {
  for (int row = 0; row < kMapSize; ++row) {
    for (int column = 0; column < kMapSize; ++column) {
      if (city.tiles[static_cast<std::size_t>(tile_index(column, row))].busStop == 0) continue;
      const Vec3 corner{8.0f * static_cast<float>(column) + 1.0f, tile_average_height(city, column, row) - 0.1f,
                        8.0f * static_cast<float>(row) + 1.0f};
      add_bus_shelter(out, corner);
    }
  }
}

void add_building(const City& city, const Building& b, std::vector<MeshVertex>& out) {
  // A building off the map has no tile to stand on; the save loader refuses
  // such files, but a bad list must not make the renderer read out of bounds.
  if (b.kind == BuildingKind::Abandoned || !inside_map(b.x, b.y)) return;
  const Vec3 c = building_centre(city, b);
  const LotRand rand = lot_rand(b);
  if (b.progress < 1.0f) {
    build_construction_site(out, c, site_plan(b), b.progress, rand);
  } else {
    build_finished(out, b, c, rand);
  }
}

}  // namespace

void add_bus_shelter(std::vector<MeshVertex>& out, const Vec3& o) { add_model_parts(out, o, kBusShelter); }

void build_apartment_block(std::vector<MeshVertex>& out, float x, float y, float z, LotRand rand) {
  // The facade, its lighter cornice and the glow of the windows follow the
  // hash value.
  const Vec3 fac = facade_colour(rand);
  const Vec3 cornice = mix(fac, kWhite, 0.35f);
  // clang-format off
  const ModelPart parts[] = {
      box({-3.2f, 3.2f}, {0, 10}, {-3.2f, 3.2f}, fac, MaterialId::Wall, 0.7f + 0.25f * rand.value),  // body
      box({-3.4f, 3.4f}, {10, 10.45f}, {-3.4f, 3.4f}, cornice, kPlain, 0),                           // cornice
      box({-3.05f, 3.05f}, {10.45f, 10.6f}, {-3.05f, 3.05f}, {0.45f, 0.45f, 0.47f}, MaterialId::Roof, 0),  // roof
      fence_ring({-3.2f, 3.2f}, {-3.2f, 3.2f}, 10.6f, 0.9f, cornice),                                 // parapet
      water_tank({1.12f, 10.6f, -0.96f}, 0.8f, 1.6f),
      box({-0.45f, 0.45f}, {0, 2.2f}, {3.2f, 3.32f}, {0.30f, 0.20f, 0.14f}, kPlain, 0),              // door
      balcony({-2.24f, 2.24f}, 3.2f, 3.3f, 0.8f, kBalconyColours[1]),                                // storey 1
      balcony({-2.24f, 2.24f}, 3.2f, 6.6f, 0.8f, kBalconyColours[2]),                                // storey 2
  };
  // clang-format on
  add_model_parts(out, {x, y, z}, parts);
}

void build_gas_power_plant(std::vector<MeshVertex>& out, float x, float y, float z) {
  add_model_parts(out, {x, y, z}, kGasPowerPlant);
}

void build_solar_farm(std::vector<MeshVertex>& out, float x, float y, float z) {
  const Vec3 c{x, y, z};
  for (float z0 : kSolarRows) {
    for (int k = 0; k < kSolarPanelsPerRow; ++k) add_solar_panel(out, c, -3.0f + 1.7f * static_cast<float>(k), z0);
  }
  add_model_parts(out, c, kSolarInverter);
}

void build_structures(const City& city, std::vector<MeshVertex>& out) {
  out.clear();  // keeps the capacity of earlier builds
  add_bus_shelters(city, out);
  for (const Building& b : city.buildings) add_building(city, b, out);
}
