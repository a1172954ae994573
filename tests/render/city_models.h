// The finished building models bound as the city builds them, for the model
// tables of the structure tests: homes, shops and office towers on 3.2 by 3.2
// lots, factories on 3.52 by 2.88, the services and utilities at their lot
// centre.
#pragma once

#include "render/model_cases.h"
#include "render/structures/homes.h"
#include "render/structures/job_buildings.h"
#include "render/structures/services.h"
#include "render/structures/utilities.h"

namespace city_models {

using model_test::Mesh;
using model_test::Model;

inline const Model kHouse = [](Mesh& m, const Vec3& c, LotRand r) { build_house(m, c.x, c.y, c.z, 3.2f, 3.2f, r); };
inline const Model kTower = [](Mesh& m, const Vec3& c, LotRand r) {
  build_apartment_tower(m, c.x, c.y, c.z, 3.2f, 3.2f, r);
};
inline Model shops(int level) {
  return [level](Mesh& m, const Vec3& c, LotRand r) { build_shops(m, c.x, c.y, c.z, 3.2f, 3.2f, r, level); };
}
inline Model office(int level) {
  return [level](Mesh& m, const Vec3& c, LotRand r) { build_office_tower(m, c.x, c.y, c.z, 3.2f, 3.2f, level, r); };
}
inline Model factory(int level) {
  return [level](Mesh& m, const Vec3& c, LotRand r) { build_factory(m, c.x, c.y, c.z, 3.52f, 2.88f, level, r); };
}
inline const Model kPolice = [](Mesh& m, const Vec3& c, LotRand) { build_police_station(m, c.x, c.y, c.z); };
inline const Model kFire = [](Mesh& m, const Vec3& c, LotRand) { build_fire_station(m, c.x, c.y, c.z); };
inline const Model kHospital = [](Mesh& m, const Vec3& c, LotRand) { build_hospital(m, c.x, c.y, c.z); };
inline const Model kSchool = [](Mesh& m, const Vec3& c, LotRand) { build_school(m, c.x, c.y, c.z); };
inline const Model kPark = [](Mesh& m, const Vec3& c, LotRand r) { build_park(m, c.x, c.y, c.z, r); };
inline const Model kDepot = [](Mesh& m, const Vec3& c, LotRand) { build_bus_depot(m, c.x, c.y, c.z); };
inline const Model kPump = [](Mesh& m, const Vec3& c, LotRand) { build_water_pump(m, c.x, c.y, c.z); };
inline const Model kTurbine = [](Mesh& m, const Vec3& c, LotRand r) { build_wind_turbine(m, c.x, c.y, c.z, r); };

}  // namespace city_models
