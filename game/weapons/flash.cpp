/*
 * Owns FlashList, the shared vector every character's flash create appends to. FlashInit empties
 * it and reserves room, FlashClear empties it each frame while keeping the capacity, and FlashExit
 * releases its memory. FlashHitInit resets a record to the common defaults before the kind fills
 * in the rest. FlashAppend returns the position where the record landed.
 */
#include "game/weapons/flash.h"

#include "engine/app/app.h"

std::vector<FlashHit> FlashList;

namespace {

// Room reserved at init; the list still grows past it if a frame needs more.
constexpr size_t kFlashReserve = 64;

}  // namespace

void FlashInit() {
  kiva::LogPrintf("-------------------------->> Flash Init start <<--------------------------\n");
  FlashList.clear();
  FlashList.reserve(kFlashReserve);
  kiva::LogPrintf("-------------------------->> Flash Init orver <<--------------------------\n");
}

void FlashExit() {
  kiva::LogPrintf("-------------------------->> Flash Exit start <<--------------------------\n");
  FlashList.clear();
  FlashList.shrink_to_fit();
  kiva::LogPrintf("-------------------------->> Flash Exit orver <<--------------------------\n");
}

void FlashClear() {
  if (!FlashList.empty()) FlashList.clear();
}

void FlashHitInit(FlashHit& flash, CharaId kind, int code, const float pos[3], float angle, int ownerKey,
                  int reserved, int side) {
  // Zeroing first leaves shape, damage and knockback at zero until the caller sets them.
  flash = FlashHit{};
  flash.dealsDamage = 1;
  flash.kind = kind;
  flash.code = code;
  flash.reserved = reserved;
  flash.ownerKey = ownerKey;
  flash.attackType = 3;
  flash.side = side;
  flash.pos[0] = pos[0];
  flash.pos[1] = pos[1];
  flash.pos[2] = pos[2];
  flash.angle = angle;
  flash.weight = 1.0f;
}

int FlashAppend(const FlashHit& flash) {
  FlashList.push_back(flash);
  // The index holds only until the next FlashClear; for example, the first flash appended in a
  // frame is 0.
  return static_cast<int>(FlashList.size()) - 1;
}
