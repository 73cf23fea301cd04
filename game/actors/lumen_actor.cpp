#include "game/actors/lumen_actor.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kStateGrow = 100;
constexpr int kStateFire = 200;
constexpr int kStateShrink = 900;
constexpr int kHitPoints = 1000;
// The laser every satellite fires as it finishes growing in.
constexpr int kSatelliteLaser = 210;
// Sprite set "lm_artl0%d": the body, then two glow frames.
constexpr int kSatelliteSet = 326;

bool IsSatellite(int behaviour) { return behaviour >= 100 && behaviour <= 103; }

// Grown in: full size, the laser (it follows this actor's id), its sound.
void StartFiring(EnemyData& e) {
  e.scale[0] = 1.0f;
  e.scale[1] = 1.0f;
  e.state = kStateFire;
  e.stateFrame = 0;
  (void)LaserCreateTable[CHARA_LUMEN](kSatelliteLaser, e.pos, e.angle, e.id, e.ownerSide, e.colourSlot);
  PlaySoundEffectTimed(18, 5);
}

// From state frame 51 the orbit angle closes in; the satellite sits on its
// orbit around the owner, turned with the owner's facing.
void DrawIn(EnemyData& e) {
  const PlayerData* owner = PlayerGetBySide(e.ownerSide);
  e.speed *= 0.975f;
  if (owner == nullptr) return;
  float v[2] = {GameCos(e.speed) * 50.0f, GameSin(e.speed) * 100.0f};
  RotateVector(v, owner->facing);
  e.pos[0] = owner->pos[0] + v[0];
  e.pos[1] = owner->pos[1] + v[1];
  e.heading = e.speed * 0.5f + owner->facing;
  e.angle = e.heading;
}

}  // namespace

int LumenEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  if (!IsSatellite(variant)) return -1;
  const int serial = EnemyNextSerial();
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_LUMEN;
  e.serial = serial;
  e.type = 100;
  e.behaviour = variant;
  e.state = kStateGrow;
  e.hpMax = kHitPoints;
  e.hp = e.hpMax;
  e.collidable = 0;
  e.scale[0] = 3.0f;
  e.scale[1] = 0.0f;
  e.shade = 1.0f;
  e.mirror = 0;
  return EnemyAppend(e);
}

bool LumenEnemyUpdate(EnemyData& e) {
  if (!IsSatellite(e.behaviour)) return true;
  switch (e.state) {
    case kStateGrow:
      e.scale[0] -= 0.2f;
      e.scale[1] += 0.1f;
      if (e.scale[1] >= 1.0f) StartFiring(e);
      return true;
    case kStateFire:
      // Leaves after state frame 80; this update still runs to its end.
      if (e.stateFrame > 80) e.state = kStateShrink;
      if (e.stateFrame > 50) DrawIn(e);
      return true;
    default:
      e.scale[0] += 0.2f;
      e.scale[1] -= 0.1f;
      return e.scale[1] > 0.0f;
  }
}

void LumenEnemyDraw(EnemyData& e) {
  if (e.type != 100) return;
  const float wave = GameSin(kTwoPi * static_cast<float>(e.age % 50) / 50.0f);
  const float d = 0.75f + 0.25f * wave;
  const float g = 0.65f + 0.35f * wave;
  ModelLayer body{};
  body.spriteCode = kSatelliteSet;
  body.frame = 0;
  body.x = e.pos[0];
  body.y = e.pos[1];
  body.angle = e.angle;
  body.diffuse = true;
  body.alpha = 1.0f;
  body.red = body.green = body.blue = e.shade;
  body.scaled = true;
  body.scaleX = e.scale[0];
  body.scaleY = e.scale[1];
  DrawModelLayer(e.colourSlot, body);
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glow = body;
  glow.red = glow.green = glow.blue = 1.0f;
  glow.frame = 1;
  glow.alpha = d * e.shade;
  DrawModelLayer(e.colourSlot, glow);
  glow.frame = 2;
  glow.alpha = g * e.shade;
  DrawModelLayer(e.colourSlot, glow);
  kiva::SetBlendMode(kiva::BlendNormal);
}

bool LumenEnemyOnDestroy(EnemyData&) { return false; }
