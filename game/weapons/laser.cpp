#include "game/weapons/laser.h"

#include <utility>

#include "engine/app/app.h"

std::vector<LaserShot> LaserList;

namespace {

// Room reserved at init; the list still grows past it if a battle needs more.
constexpr size_t kLaserReserve = 64;

void LaserListReset() {
  LaserList.clear();
  LaserList.reserve(kLaserReserve);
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
  kiva::LogPrintf("-------------------------->> Laser Exit orver <<--------------------------\n");
}

void LaserUpdate() {
  // By index with the size re-read every step: a slot may append (and move the
  // storage), and what it appends is updated in this same pass.
  for (int i = 0; i < static_cast<int>(LaserList.size()); ++i) {
    LaserShot& laser = LaserList[static_cast<size_t>(i)];
    laser.age += 1;
    if (laser.age < 0) continue;
    if (!LaserUpdateTable[laser.kind](laser)) {
      LaserErase(i);
      --i;
    }
  }
}

void LaserDraw() {
  for (size_t i = 0; i < LaserList.size(); ++i) {
    LaserShot& laser = LaserList[i];
    if (laser.age >= 0) LaserDrawTable[laser.kind](laser);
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
  LaserList.push_back(std::move(laser));
  return static_cast<int>(LaserList.size()) - 1;
}

void LaserErase(int index) {
  if (index < 0 || index >= static_cast<int>(LaserList.size())) return;
  LaserList.erase(LaserList.begin() + index);
}
