/*
 * Runs TAVIEL's single laser kind from one table row. Each update clears the segments, so segment
 * hits never happen. Instead, the laser lays flash 300 at reach 800 on ages 1 and 3 and ends at
 * age 20. Drawing stacks two additive bands taken from the same sheet.
 */
#include "game/weapons/taviel_laser.h"

#include "engine/gfx/renderstate.h"
#include "game/weapons/weaponkind.h"

namespace {

const LaserKindRow kTavielLasers[] = {
    {100, 0, 3, 1, 10.0f, 1},
};

constexpr int kSheet = 494;  // "tv_lsr"
constexpr int kStrike = 300;
constexpr float kReach = 800.0f;
constexpr float kBand = 1000.0f;
constexpr int kEnd = 20;

}  // namespace

int TavielLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_TAVIEL, kTavielLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
}

bool TavielLaserUpdate(LaserShot& laser) {
  if (laser.code != 100) return true;
  laser.segments.clear();
  if (laser.age >= kEnd) return false;
  if (laser.age == 1 || laser.age == 3) (void)LaserLayFlash(laser, kStrike, kReach);
  return true;
}

void TavielLaserDraw(LaserShot& laser) {
  if (laser.code != 100) return;
  kiva::Texture* sheet = SheetTexture(laser.colourSlot, kSheet, 0);
  if (sheet == nullptr) return;
  // The height holds at 40 up to age 10, then narrows by 3 a frame: 37 at age 11 and 13 at age 19.
  const float h = laser.age <= 10 ? 40.0f : static_cast<float>(70 - 3 * laser.age);
  // The thin core band cycles through three 60-pixel rows of the sheet, two frames per row.
  const int row = (laser.age / 2) % 3;
  LaserDrawBand(laser, sheet, kBand, kBand, h, kiva::RectI{0, 0, 511, 159}, 128, kiva::BlendAdd);
  LaserDrawBand(laser, sheet, kBand, kBand, h * 0.15f, kiva::RectI{0, 160 + 60 * row, 511, 219 + 60 * row}, 64,
                kiva::BlendAdd);
}

void TavielLaserOnHit(LaserShot&, int, PlayerData&) {}
