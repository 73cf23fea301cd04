/*
 * Runs TAVIEL's crystal through growing, standing and leaving states. While it stands, Stand hands
 * every entry of BeamList to TavielTurnDashShot with the crystal's position and radius, and each
 * shot that reports true charges the crystal. Once charged, it strikes every frame and grows an
 * aura. Breaking it only switches it to leaving, so the same shrink ends both lives.
 */
#include "game/actors/taviel_actor.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/beam.h"
#include "game/weapons/taviel_beam.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kCrystal = 100;
// States: growing in, standing, leaving.
constexpr int kGrowing = 0, kStanding = 100, kLeaving = 900;
constexpr int kStandFrames = 700;
constexpr float kRadius = 30.0f;
constexpr int kStrike = 100;
// Her sprite sets: the aura ("tv_impact%d") and the body ("tv_crys0%d").
constexpr int kAuraSet = 493, kBodySet = 488;

int Colour(const EnemyData& e) { return SideColour(e.ownerSide, 0); }

void Stand(EnemyData& e) {
  for (BeamShot& b : BeamList) {
    // Every shot that is turned bursts here with an effect and a sound, not only the first.
    if (!TavielTurnDashShot(b, e.pos, kRadius, kRadius, e.ownerSerial, e.ownerSide)) continue;
    e.mirror = 1;  // charged
    const float at[3] = {b.pos[0], b.pos[1], b.pos[2]};
    (void)WeaponEffect(CHARA_NONE, 1301, Colour(e), at, 0.0f, e.ownerSerial, e.ownerSide);
    PlaySoundEffect(37);
  }
  // Charged: the aura takes a random angle each frame, and its size factor spin grows by 0.1 a
  // frame up to 1.
  if (e.mirror == 1) {
    e.angle = kiva::RandFloat(-kPi, kPi);
    e.spin += 0.1f;
    if (e.spin > 1.0f) e.spin = 1.0f;
    (void)WeaponFlash(CHARA_TAVIEL, kStrike, e.pos, 0.0f, e.ownerSerial, e.ownerSide);
  }
  if (e.stateFrame >= kStandFrames) e.state = kLeaving;
}

float Wave(int age, int period) {
  return GameSin(kTwoPi * static_cast<float>(age % period) / static_cast<float>(period));
}

void DrawPart(const EnemyData& e, int set, int frame, float alpha, float r, float g, float b, float sx, float sy,
              float sz, float angle) {
  ModelLayer l = ScaledModelLayer(set, frame, e.pos, angle, sx, sy, sz);
  l.alpha = alpha;
  l.red = r;
  l.green = g;
  l.blue = b;
  DrawModelLayer(e.colourSlot, l);
}

}  // namespace

int TavielEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  if (variant != kCrystal) return -1;
  const int serial = EnemyNextSerial();
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_TAVIEL;
  e.serial = serial;
  e.type = kCrystal;
  e.behaviour = kCrystal;
  e.state = kGrowing;
  e.hpMax = 500;
  e.hp = e.hpMax;
  e.collidable = 0;
  e.hitShape = HitShape{0.0f, 0.0f, kRadius, 0.0f};
  e.scale[0] = 0.0f;
  e.scale[1] = 3.0f;
  e.shade = 0.0f;
  e.mirror = 0;
  e.motionCurve = 0;
  return EnemyAppend(e);
}

bool TavielEnemyUpdate(EnemyData& e) {
  switch (e.state) {
    case kGrowing:
      e.scale[0] += 0.1f;
      e.scale[1] -= 0.2f;
      // Shade fades in with the width, and both reach 1 in about ten frames.
      e.shade += 0.1f;
      if (e.scale[0] >= 1.0f) {
        e.scale[0] = 1.0f;
        e.scale[1] = 1.0f;
        e.shade = 1.0f;
        e.collidable = 1;
        e.state = kStanding;
        e.stateFrame = 0;
      }
      return true;
    case kStanding:
      Stand(e);
      return true;
    default:
      // Leaving: the width loses 0.05 a frame, so a full-size crystal takes about twenty frames;
      // spin drains to 0.
      e.scale[0] -= 0.05f;
      e.scale[1] += 0.1f;
      e.shade -= 0.05f;
      e.spin -= 0.1f;
      if (e.spin < 0.0f) e.spin = 0.0f;
      return e.scale[0] > 0.0f;
  }
}

bool TavielEnemyOnDestroy(EnemyData& e) {
  if (e.type != kCrystal) return false;
  (void)WeaponEffect(CHARA_NONE, 1300, Colour(e), e.pos, 0.0f, e.ownerSerial, e.ownerSide);
  PlaySoundEffect(11);
  // Returning true keeps the record so it can shrink away; it stops being hittable and its hp is
  // set to 999.
  e.state = kLeaving;
  e.collidable = 0;
  e.hp = 999;
  return true;
}

void TavielEnemyDraw(EnemyData& e) {
  if (e.type != kCrystal) return;
  const float c = 0.85f + 0.15f * Wave(e.age, 20);
  const float d = 0.75f + 0.25f * Wave(e.age, 50);
  if (e.state == kStanding) {
    // The aura's size is twice spin with a 5% wobble, so nothing shows before the first charge and
    // at most about 2.1 after it.
    const float h = 2.0f * e.spin * (1.0f + 0.05f * Wave(e.age, 75));
    kiva::SetBlendMode(kiva::BlendNormal);
    DrawPart(e, kAuraSet, 1, 0.75f * d, 1.0f, 1.0f, 1.0f, h, h, h, e.angle);
    kiva::SetBlendMode(kiva::BlendAdd);
    DrawPart(e, kAuraSet, 2, 0.5f * d, 1.0f, 1.0f, 1.0f, 2.0f * h, 2.0f * h, 2.0f * h, e.angle);
    DrawPart(e, kAuraSet, 0, 0.75f * c, 1.0f, 1.0f, 1.0f, h, h, h, e.angle);
  }
  const float s = e.shade;
  kiva::SetBlendMode(kiva::BlendAdd);
  DrawPart(e, kBodySet, 3, d, s, s, s, e.scale[0], e.scale[1], 1.0f, 0.0f);
  kiva::SetBlendMode(kiva::BlendNormal);
  // Colour slot 0 pulses the red channel by c and other slots pulse the green; the body frame
  // cycles 0, 1, 2 every two ages.
  const bool slot0 = e.colourSlot == 0;
  DrawPart(e, kBodySet, (e.age / 2) % 3, 1.0f, slot0 ? c * s : s, slot0 ? s : c * s, s, e.scale[0], e.scale[1], 1.0f,
           0.0f);
}
