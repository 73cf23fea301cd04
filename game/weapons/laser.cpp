#include "game/weapons/laser.h"

#include <utility>

#include "engine/app/app.h"

std::vector<LaserShot> LaserList;

namespace {

// Room reserved at init; the list still grows past it if a battle needs more.
constexpr size_t kLaserReserve = 64;
// Segment arrays of ended lasers, handed to new ones so that a battle's
// lasers build their chains without allocating: kLaserReserve arrays of room
// for kSegmentReserve segments each are made at init.
constexpr size_t kSegmentReserve = 64;
std::vector<std::vector<LaserSegment>> g_spareSegments;

void LaserListReset() {
  LaserList.clear();
  LaserList.reserve(kLaserReserve);
  g_spareSegments.clear();
  g_spareSegments.reserve(kLaserReserve * 2);
  for (size_t i = 0; i < kLaserReserve; ++i) {
    g_spareSegments.emplace_back();
    g_spareSegments.back().reserve(kSegmentReserve);
  }
}

}  // namespace

void LaserInit() {
  kiva::LogPrintf("-------------------------->> Laser Init start <<--------------------------\n");
  LaserListReset();
  kiva::LogPrintf("-------------------------->> Laser Init orver <<--------------------------\n");
}

void LaserExit() {
  kiva::LogPrintf("-------------------------->> Laser Exit start <<--------------------------\n");
  LaserList.clear();
  LaserList.shrink_to_fit();
  g_spareSegments.clear();
  g_spareSegments.shrink_to_fit();
  kiva::LogPrintf("-------------------------->> Laser Exit orver <<--------------------------\n");
}

void LaserUpdate() {
  // By index with the size re-read every step: a slot may append (and move the
  // storage), and what it appends is updated in this same pass.
  for (int i = 0; i < static_cast<int>(LaserList.size()); ++i) {
    LaserShot& laser = LaserList[static_cast<size_t>(i)];
    laser.age += 1;
    if (laser.age < 0) continue;
    if (!CallKindSlot(LaserUpdateTable, laser.kind, laser)) {
      LaserErase(i);
      --i;
    }
  }
}

void LaserDraw() {
  for (size_t i = 0; i < LaserList.size(); ++i) {
    LaserShot& laser = LaserList[i];
    if (laser.age >= 0) CallKindSlot(LaserDrawTable, laser.kind, laser);
  }
}

void LaserShotInit(LaserShot& laser, int code, const float pos[3], float angle, int ownerKey, int side,
                   int colourSlot) {
  laser.code = code;
  laser.ownerKey = ownerKey;
  laser.colourSlot = colourSlot;
  laser.side = side;
  laser.origin[0] = pos[0];
  laser.origin[1] = pos[1];
  laser.origin[2] = pos[2];
  laser.angle = angle;
  laser.age = 0;
  laser.damage = 0;
  laser.weight = 1;
  laser.attackType = 3;
  laser.cutMode = 1;
  laser.segments.clear();
  // Only tethers read the link, and their creators write it; a defined start
  // value keeps a stray read harmless.
  laser.linkId = -1;
}

int LaserAppend(LaserShot&& laser) {
  if (laser.segments.capacity() == 0 && !g_spareSegments.empty()) {
    laser.segments = std::move(g_spareSegments.back());
    g_spareSegments.pop_back();
    laser.segments.clear();
  }
  LaserList.push_back(std::move(laser));
  return static_cast<int>(LaserList.size()) - 1;
}

void LaserErase(int index) {
  if (index < 0 || index >= static_cast<int>(LaserList.size())) return;
  std::vector<LaserSegment>& segments = LaserList[static_cast<size_t>(index)].segments;
  if (segments.capacity() > 0 && g_spareSegments.size() < g_spareSegments.capacity()) {
    g_spareSegments.push_back(std::move(segments));
  }
  LaserList.erase(LaserList.begin() + index);
}
