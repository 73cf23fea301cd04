#include "game/weapons/gorse_laser.h"

#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/weapons/weaponkind.h"

namespace {

// Muzzle: common effect 1350 in the side's colour column 1. Look: "gs_laser0%d"
// texture 0; the last segment is not drawn. On-hit: colour column 1, silent.
const SegmentLaserKind kGorseLaser{
    CHARA_GORSE,
    SegmentLaserMuzzle{CHARA_NONE, 1350, 0, 1},
    SegmentLaserLook{
        246,
        60.0f,
        10.0f,
        kiva::RectI{448, 192, 512, 255},
        SegmentLaserQuad{50.0f, 50.0f, 60.0f, true, kiva::RectI{320, 192, 383, 255}, 32},
        SegmentLaserQuad{50.0f, 10.0f, 10.0f, true, kiva::RectI{256, 192, 319, 255}, 255},
        true,
    },
    1,
    false,
};

// Laser 100's damage is rewritten by every update: one strong hit every fourth frame.
constexpr int kStrongHitDamage = 50;
constexpr int kStrongHitPeriod = 4;

// The wide lasers: held while GORSE stays in its move, hitting through
// flashes 800 along the beam on ages 10 to 50, closing from 50 to 70.
const LaserKindRow kWideLasers[] = {
    {200, 0, 3, 1, 5.0f, 1},
    {250, 0, 3, 1, 5.0f, 1},
    {260, 0, 3, 1, 5.0f, 1},
};
struct WideKind {
  int code;
  int move;             // the fighter's action that holds it
  bool paid;            // closes when the move's energy runs out at a fifth frame
  int flash, between;   // flash codes of the frames that are / are not multiples of 5
  float thick, thin;    // band half thickness on flicker frames / others
  float core;           // the third quad's half thickness
};
constexpr WideKind kWideKinds[] = {
    {200, 234, true, 300, 301, 180.0f, 150.0f, 40.0f},
    {250, 235, false, 310, 311, 280.0f, 240.0f, 60.0f},
    {260, 235, false, 320, 321, 320.0f, 280.0f, 70.0f},
};
constexpr int kWideSheet = 246;
constexpr float kWideReach = 800.0f;
constexpr float kWideBand = 1000.0f;
constexpr int kWideClose = 50, kWideEnd = 70;

const WideKind* WideOf(int code) {
  for (const WideKind& k : kWideKinds) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

bool WideUpdate(LaserShot& laser, const WideKind& k) {
  laser.segments.clear();
  PlayerData* fighter = PlayerGetBySide(laser.side);
  if (fighter != nullptr) {
    if (fighter->action != k.move && laser.age <= kWideClose) laser.age = kWideClose;
    if (k.paid && laser.age > 10 && laser.age < kWideClose && laser.age % 5 == 0 &&
        !PlayerUseWeaponEnergy(fighter, k.move)) {
      laser.age = kWideClose;
    }
  }
  if (const EnemyData* holder = EnemyFind(laser.ownerKey)) {
    laser.origin[0] = holder->pos[0];
    laser.origin[1] = holder->pos[1];
    laser.origin[2] = holder->pos[2];
    laser.angle = holder->heading;
  }
  if (laser.age >= kWideEnd) return false;
  if (laser.age >= 10 && laser.age <= kWideClose) {
    (void)LaserLayFlash(laser, laser.age % 5 == 0 ? k.flash : k.between, kWideReach);
  }
  return true;
}

void WideDraw(const LaserShot& laser, const WideKind& k) {
  LaserDrawWideBand(laser, WideBandLook{kWideSheet, 1, kWideBand, kWideBand, k.thick, k.thin, k.core, 192, kWideClose,
                                        kWideEnd});
}

}  // namespace

int GorseLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  if (WideOf(code) != nullptr) {
    return LaserCreateFromRows(CHARA_GORSE, kWideLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
  }
  return SegmentLaserKindCreate(kGorseLaser, code, pos, angle, ownerKey, side, colourSlot);
}

bool GorseLaserUpdate(LaserShot& laser) {
  if (const WideKind* k = WideOf(laser.code)) return WideUpdate(laser, *k);
  if (laser.code != kSegmentLaserCode) return true;
  if (!SegmentLaserKindUpdate(kGorseLaser, laser)) return false;
  laser.damage = laser.age % kStrongHitPeriod == 0 ? kStrongHitDamage : 0;
  return true;
}

void GorseLaserDraw(LaserShot& laser) {
  if (const WideKind* k = WideOf(laser.code)) {
    WideDraw(laser, *k);
    return;
  }
  SegmentLaserKindDraw(kGorseLaser, laser);
}

void GorseLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData&) {
  SegmentLaserKindOnHit(kGorseLaser, laser, segmentIndex);
}
