/*
 * Runs EBBE's single beam kind, code 100. The create starts it invisible at five times its size.
 * The update brightens and shrinks it until its age jumps to kFlying, then steps it straight. It
 * rebounds it once off the rim by adding kFlying to the age again. The draw shows the sphere only
 * while the beam is forming.
 */
#include "game/weapons/ebbe_beam.h"

#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kEbbeBeams[] = {
    {100, 10.0f, ShapeBox(20.0f, 8.0f), 120, 10.0f},  // rebounding shot
};

// Ages: forming below kFlying; flying from kFlying; after the rebound from kRebounded.
constexpr int kFlying = 1000, kRebounded = 2000;
constexpr int kEffectTrail = 100;

void RimFlash(const BeamShot& b) { (void)BeamEffectAt(CHARA_NONE, b, 1302, 0.0f); }

}  // namespace

int EbbeBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_EBBE, kEbbeBeams, code, pos, angle, ownerKey, initialAge, side, [](BeamShot& b) {
    b.alpha = 0.0f;
    b.scale = 5.0f;
  });
}

bool EbbeBeamUpdate(BeamShot& b) {
  if (b.code != 100) return true;
  // While forming, alpha rises 0.1 and scale falls 0.4 a frame from 0 and 5, so after about ten
  // frames alpha reaches 1 and scale 1. Both are then snapped exactly and the age jumps to
  // kFlying.
  if (b.age < kFlying) {
    b.alpha += 0.1f;
    b.scale -= 0.4f;
    if (b.alpha < 1.0f) return true;
    b.alpha = 1.0f;
    b.scale = 1.0f;
    b.age = kFlying;
    RimFlash(b);
    return true;
  }
  BeamStraightStep(b);
  // Only a beam still below kRebounded rebounds. Adding kFlying lifts the age past kRebounded, so
  // its second exit is not caught here and the margin-10 test below ends it.
  if (b.age < kRebounded && !BeamInsideArena(b, 0.0f)) {
    const float d = PutOnArenaRim(b.pos);
    b.moveAngle = ReboundAngle(d, b.moveAngle);
    b.angle = b.moveAngle;
    b.age += kFlying;
    PlaySoundEffectTimed(37, 5);
    RimFlash(b);
  }
  if (!BeamInsideArena(b, 10.0f)) return false;
  (void)BeamEffect(CHARA_EBBE, b, kEffectTrail);
  return true;
}

void EbbeBeamDraw(BeamShot& b) {
  // Only the forming glow is drawn; from kFlying on, the trail effect is the beam's image.
  if (b.code != 100 || b.age >= kFlying) return;
  float p[3];
  WorldToScreen(b.pos, p);
  DrawSphere(p, BeamColour(b), 24.0f * b.scale, 10.0f * b.scale, b.alpha, SphereLook{96.0f, 1, 255.0f, 2});
}

void EbbeBeamOnVanish(BeamShot& b) {
  if (b.code == 100) BeamHitBurst(b, BeamBurst{1010, 5, 6, 6, 4});
}
