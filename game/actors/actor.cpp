// The actor list and its passes.
#include "game/actors/actor.h"

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"
#include "game/actors/motion.h"
#include "game/battle/player.h"
#include "game/shell/padinput.h"

// The one list every pass in this file walks. Records are held by value in a std::vector, so a
// pointer or index into it is invalidated by an erase and, past the reserve, by a reallocation.
std::vector<EnemyData> EnemyList;

namespace {

// Enough room that a battle never grows the list inside a frame.
constexpr size_t kEnemyListReserve = 512;

// Erasing shifts each later record down by one. This is why the loops that call it do not advance
// their index after an erase.
void EraseAt(size_t i) { EnemyList.erase(EnemyList.begin() + static_cast<std::ptrdiff_t>(i)); }

// Poses every direct child of the root at index i.
void PoseChildren(size_t rootIndex) {
  // The mirror flag and id are read once, before the scan, so every child of this root is posed
  // with the same flag.
  const EnemyData& root = EnemyList[rootIndex];
  const bool mirror = EnemyRootMirrors(root);
  const int rootId = root.id;
  // Scans the whole list rather than only later entries, so a child is found wherever it sits. The
  // cost is one full scan per root.
  for (size_t j = 0; j < EnemyList.size(); ++j) {
    if (EnemyList[j].parentId == rootId) EnemyMotionPose(EnemyList[j], EnemyList[rootIndex], mirror);
  }
}

}  // namespace

// The counters restart at 0, so ids and serials are unique only within one battle. While the list
// stays at or under 512 records, the reserve keeps push_back from reallocating.
void EnemyInit() {
  kiva::LogPrintf("-------------------------->> Enemy Init start <<--------------------------\n");
  EnemyIdCounter = 0;
  EnemySerialCounter = 0;
  EnemyList.clear();
  EnemyList.reserve(kEnemyListReserve);
  kiva::LogPrintf("-------------------------->> Enemy Init orver <<--------------------------\n");
}

void EnemyExit() {
  kiva::LogPrintf("-------------------------->> Enemy Exit start <<--------------------------\n");
  EnemyList.clear();
  kiva::LogPrintf("-------------------------->> Enemy Exit orver <<--------------------------\n");
}

// Post-increment: the first call after EnemyInit returns 0 and the next returns 1.
int EnemyNextId() { return EnemyIdCounter++; }
int EnemyNextSerial() { return EnemySerialCounter++; }

bool EnemyRootMirrors(const EnemyData& root) { return root.mirror == 1 && GameAbs(root.angle) > kHalfPi; }

void EnemyUpdate() {
  size_t i = 0;
  while (i < EnemyList.size()) {
    const int kind = EnemyList[i].kind;
    // A false return erases the record, and the loop retries the same index, which now holds the
    // next record.
    const bool keep = CallKindSlot(EnemyUpdateTable, kind, EnemyList[i]);
    if (!keep) {
      EraseAt(i);
      continue;
    }
    // Only roots pose children, right after their own update. A part earlier in the list than its
    // root has already run its own update this frame when it is posed; a later part is posed first
    // and updated afterwards.
    if (EnemyList[i].parentId == -1) PoseChildren(i);
    // prevPos is copied after the update and posing, so the next frame sees this frame's final
    // position there.
    EnemyData& e = EnemyList[i];
    e.prevPos[0] = e.pos[0];
    e.prevPos[1] = e.pos[1];
    e.prevPos[2] = e.pos[2];
    e.age += 1;
    e.stateFrame += 1;
    ++i;
  }
}

void EnemyDraw(int layer) {
  // Blend mode 1 is set before the slots run and again after, so each slot starts in that mode and
  // later drawing gets it back whatever a slot left set.
  kiva::SetBlendMode(1);
  for (size_t i = 0; i < EnemyList.size(); ++i) {
    EnemyData& e = EnemyList[i];
    if (e.layer == layer) CallKindSlot(EnemyDrawTable, e.kind, e);
  }
  kiva::SetBlendMode(1);
}

void EnemySweepOrphans() {
  size_t i = 0;
  while (i < EnemyList.size()) {
    EnemyData& e = EnemyList[i];
    // A part whose parentId matches no id gets its OnDestroy slot, whose result is ignored, and is
    // erased anyway. Its own children that sit later in the list are caught in this same sweep;
    // earlier ones wait for the next sweep.
    if (e.parentId != -1 && EnemyFindIndex(e.parentId) == -1) {
      (void)CallKindSlot(EnemyOnDestroyTable, e.kind, e);
      EraseAt(i);
      continue;
    }
    ++i;
  }
}

int EnemyFindIndex(int id) {
  for (size_t i = 0; i < EnemyList.size(); ++i) {
    if (EnemyList[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// The pointer lives only until the next erase or reallocation of the list.
EnemyData* EnemyFind(int id) {
  const int i = EnemyFindIndex(id);
  return i < 0 ? nullptr : &EnemyList[static_cast<size_t>(i)];
}

EnemyData* EnemyFindRoot(int serial) {
  for (EnemyData& e : EnemyList) {
    if (e.parentId == -1 && e.serial == serial) return &e;
  }
  return nullptr;
}

void EnemyDataInit(EnemyData& e, int ownerSerial, int ownerSide, int colourSlot) {
  // Overwrites the whole record, so serial is 0 here. Each call uses up one id, even if the record
  // is never appended.
  e = EnemyData{};
  e.id = EnemyNextId();
  e.ownerSerial = ownerSerial;
  e.ownerSide = ownerSide;
  e.colourSlot = colourSlot;
  e.layer = 0;
  e.bodyMode = 0;
  e.noDamage = 0;
  e.mirror = 1;
  e.scale[0] = 1.0f;
  e.scale[1] = 1.0f;
  e.shade = 1.0f;
  e.parentId = -1;
  for (int32_t& c : e.childIds) c = -1;
}

// Appends a copy; the returned index is valid only until the next erase.
int EnemyAppend(const EnemyData& e) {
  EnemyList.push_back(e);
  return static_cast<int>(EnemyList.size()) - 1;
}

// With no opponent, the current angle is kept. An input angle above pi counts as no direction
// held: an actor at x 100 facing an opponent at x 300 gets 0, otherwise pi. Anyone else is aimed
// at with atan2(dy, dx).
float EnemyAimAngle(const EnemyData& e) {
  const PlayerData* o = PlayerGetOpponent(e.ownerSide);
  if (o == nullptr) return e.angle;
  if (o->chara == CHARA_QUILL && (o->charaState & 0xFF) == 1) {
    const PlayerData* owner = PlayerGetBySide(e.ownerSide);
    const float input = owner != nullptr ? GetInputAngle(owner->buttons) : kNoInputAngle;
    if (input > kPi) return e.pos[0] < o->pos[0] ? 0.0f : kPi;
    return input;
  }
  return GameAtan2(o->pos[1] - e.pos[1], o->pos[0] - e.pos[0]);
}
