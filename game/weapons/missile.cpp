/*
 * Owns the global missile list and drives it each frame. MissileUpdate calls every record's update
 * slot, then either ages the record or erases it. MissileDraw calls the draw slots in list order.
 * A kind's create fills the shared fields with MissileShotInit, which takes a fresh id from the
 * running counter, and then hands the finished record to MissileAppend. Erasing shifts later
 * indices but never changes ids, so a reference that must outlive a frame should go by id.
 */
#include "game/weapons/missile.h"

#include "engine/app/app.h"
#include "game/battle/player.h"

std::vector<MissileShot> MissileList;

namespace {

// Room reserved at init; the list still grows past it if a battle needs more.
constexpr size_t kMissileReserve = 256;

}  // namespace

void MissileInit() {
  kiva::LogPrintf("-------------------------->> Missile Init start <<--------------------------\n");
  // Clearing here drops any records left over from an earlier battle before the room is reserved.
  MissileList.clear();
  MissileList.reserve(kMissileReserve);
  kiva::LogPrintf("-------------------------->> Missile Init orver <<--------------------------\n");
}

void MissileExit() {
  kiva::LogPrintf("-------------------------->> Missile Exit start <<--------------------------\n");
  MissileList.clear();
  MissileList.shrink_to_fit();
  kiva::LogPrintf("-------------------------->> Missile Exit orver <<--------------------------\n");
}

void MissileUpdate() {
  // By index with the size re-read every step: a slot may append (and move the
  // storage), and what it appends is updated in this same pass.
  for (int i = 0; i < static_cast<int>(MissileList.size()); ++i) {
    const CharaId kind = MissileList[static_cast<size_t>(i)].kind;
    // False erases the record. The --i then revisits the same index, which now holds the next
    // record. Only kept records gain a frame of age.
    if (CallKindSlot(MissileUpdateTable, kind, MissileList[static_cast<size_t>(i)])) {
      MissileList[static_cast<size_t>(i)].age += 1;
    } else {
      MissileErase(i);
      --i;
    }
  }
}

void MissileDraw() {
  // Draw slots return nothing, so drawing never removes a record.
  for (size_t i = 0; i < MissileList.size(); ++i) CallKindSlot(MissileDrawTable, MissileList[i].kind, MissileList[i]);
}

void MissileShotInit(MissileShot& missile, int code, const float pos[3], float angle, int ownerKey,
                     int initialAge, int side, int colourSlot) {
  missile.code = code;
  missile.id = MissileNextId();
  missile.ownerKey = ownerKey;
  missile.side = side;
  missile.colourSlot = colourSlot;
  missile.hp = 60;
  missile.age = initialAge;
  missile.linkId = -1;
  missile.attackType = 2;
  missile.weight = 1.0f;
  missile.active = 1;
  missile.reflectMode = 0;
  missile.flag = 0;
  missile.counter = 0;
  missile.pos[0] = pos[0];
  missile.pos[1] = pos[1];
  missile.pos[2] = pos[2];
  missile.angle = angle;
  missile.moveAngle = angle;
  missile.appear = 1.0f;
  missile.param = 1.0f;
}

// This is a post-increment: the caller gets the current value, and the counter moves on
// afterwards.
int MissileNextId() { return MissileSerialCounter++; }

MissileShot* MissileFindById(int id) {
  // This is a linear search, so its cost grows with the number of live missiles.
  for (MissileShot& m : MissileList) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

int MissileAppend(const MissileShot& missile) {
  MissileList.push_back(missile);
  // The index stays valid only until an earlier record is erased.
  return static_cast<int>(MissileList.size()) - 1;
}

void MissileErase(int index) {
  if (index < 0 || index >= static_cast<int>(MissileList.size())) return;
  // Every later record shifts down by one, so indices held past this point are stale.
  MissileList.erase(MissileList.begin() + index);
}
