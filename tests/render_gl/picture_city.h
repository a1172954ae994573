// The city and the camera that the render tests and benchmarks draw: the
// game's starting camera and the demo town grown. No test framework here,
// so the benchmarks use it too.
#pragma once

#include <cmath>
#include <cstdint>

#include "render/renderer.h"
#include "tests/city/city_fixtures.h"

// The game's starting camera: target (384, 384) on the ground, yaw 0.8,
// pitch 0.95, distance 190, vertical field of view 0.8, depths 2 to 4000.
inline FrameView starting_view(const City& city, int width, int height, float hour, int32_t rain = 0,
                               int32_t shadow = 0, float time = 0.0f) {
  constexpr float kYaw = 0.8f, kPitch = 0.95f, kDistance = 190.0f;
  FrameView view;
  view.viewportW = width;
  view.viewportH = height;
  view.lookAt = {384.0f, terrain_height_at(city, 384.0f, 384.0f), 384.0f};
  view.eye = view.lookAt + kDistance * Vec3{std::sin(kYaw) * std::cos(kPitch), std::sin(kPitch),
                                            std::cos(kYaw) * std::cos(kPitch)};
  const Mat4 look = mat4_look_at(view.eye, view.lookAt, {0.0f, 1.0f, 0.0f});
  const Mat4 projection = mat4_perspective(1.0f / std::tan(0.4f), static_cast<float>(width) / static_cast<float>(height),
                                           2.0f, 4000.0f);
  view.viewProj = mat4_multiply(projection, look);
  view.hour = hour;
  view.rain = rain;
  view.time = time;
  view.shadowMapSize = shadow;
  return view;
}

// The demo town on the generated map of seed 2026, grown: every zoned tile
// carries a finished building of its zone at a mixed level, the services are
// finished too, and every mark is set as after a load.
inline City make_picture_city() {
  City city;
  city_generate(city, 2026u);
  city.money = 1e7;
  lay_demo_town(city);
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) {
      const Tile& tile = city.tiles[static_cast<size_t>(tile_index(x, y))];
      if (tile.zone != ZoneKind::None && tile.building < 0 && tile.road == RoadKind::None)
        add_building(city, grown_kind(tile.zone), x, y, 1 + (x + 2 * y) % 3);
    }
  for (Building& b : city.buildings) b.progress = 1.0f;
  update_utilities(city);
  city.tileDirty.assign(kTileCount, 1);
  city.roadsDirty = city.buildingsDirty = city.zonesDirty = city.overlayDirty = 1;
  return city;
}
