/*
 * Runs DOBRA's mines, blades and caltraps. Create sets each kind's starting scale, activity and
 * turn in a lambda. Update steps each kind by code, draw picks a sphere or a sprite pair, and
 * vanish throws the end effects of blades and caltraps. The code field carries state: 201 is
 * rewritten to 200 at creation, and a mine is rewritten to 190 when it bursts.
 */
#include "game/weapons/dobra_beam.h"

#include "engine/gfx/renderstate.h"
#include "game/effects/particle.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kDobraBeams[] = {
    {100, 0.0f, ShapeCircle(10.0f), 80, 5.0f},   // lying mine
    {110, 12.0f, ShapeCircle(10.0f), 80, 5.0f},  // thrown mine
    {200, 16.0f, ShapeCircle(16.0f), 200, 5.0f}, // blade, curving left
    {201, 16.0f, ShapeCircle(16.0f), 200, 5.0f}, // blade, curving right
    {300, 24.0f, ShapeCircle(10.0f), 1, 0.0f},   // caltrap
};

constexpr int kMineBurst = 190;
// Sprite sets "db_blade0%d" and "db_caltrap0%d".
constexpr int kBladeSet = 158, kCaltrapSet = 159;
constexpr int kBladeEffect = 400;

// Switching the code to 190 sends later updates and draws to the burst case. Active is cleared, as
// on a lying mine before age 5. From scale 3 the burst shrinks 0.5 per frame, so it ends after 6
// updates.
void Burst(BeamShot& b) {
  b.code = kMineBurst;
  b.active = 0;
  b.scale = 3.0f;
  CommonEffect(1302, SideColour(b.side, 2), b.pos, 0.0f, b.ownerKey, b.side);
}

// Scale falls 0.2 per frame to a floor of 1; from the starting 3 this takes 10 frames.
void Shrink(BeamShot& b) {
  b.scale -= 0.2f;
  if (b.scale < 1.0f) b.scale = 1.0f;
}

// For ages 0 to 9 the speed is multiplied by 0.75 each frame, so 16 falls to about 0.9. After that
// it rises by 0.5 per frame up to 20. Alpha falls 0.01 per frame from 1 to 0 over 100 frames and
// scales the turn, so the curve straightens as the blade fades. The sprite spins at 10 × param,
// which is 0.5 rad per frame. Leaving the arena ends the blade only after age 50.
bool UpdateBlade(BeamShot& b) {
  if (b.age < 10) {
    b.speed *= 0.75f;
  } else if (b.speed < 20.0f) {
    b.speed += 0.5f;
  }
  b.alpha = b.alpha > 0.0f ? b.alpha - 0.01f : 0.0f;
  b.moveAngle += b.param * b.alpha;
  BeamStraightStep(b);
  b.angle += 10.0f * b.param;
  if (b.angle > kPi) b.angle -= kTwoPi;
  if (b.age > 50 && !BeamInsideArena(b, 10.0f)) return false;
  (void)WeaponEffect(CHARA_DOBRA, kBladeEffect, 0, b.pos, b.angle, b.ownerKey, b.side);
  return true;
}

// Six particles of 1110 in the caltrap's colour, `count` each, at i x pi/3.
void CaltrapParticles(const BeamShot& b, int count) {
  for (int i = 0; i < 6; ++i) {
    ParticleCreate(1110, BeamColour(b), b.pos, static_cast<float>(i) * kPi / 3.0f, b.ownerKey, 0, count);
  }
}

// Scale grows by 0.1 from 0; once it passes 1 it is clamped and damage becomes 50, up from the
// row's 1. Speed decays by 0.85 per frame from 24. After age 150 the caltrap ends with a flash and
// two particles in each direction.
bool UpdateCaltrap(BeamShot& b) {
  b.scale += 0.1f;
  if (b.scale > 1.0f) {
    b.scale = 1.0f;
    b.damage = 50;
  }
  b.speed *= 0.85f;
  BeamStraightStep(b);
  b.angle += 0.05f;
  if (b.age > 150) {
    CommonEffect(1302, BeamColour(b), b.pos, 0.0f, b.ownerKey, b.side);
    CaltrapParticles(b, 2);
    return false;
  }
  return true;
}

void DrawMine(const BeamShot& b) {
  float p[3];
  WorldToScreen(b.pos, p);
  // A lying or thrown mine starts at scale 3, a 90/45 sphere, and shrinks to 30/15. A burst
  // shrinks below that.
  DrawSphere(p, SideColour(b.side, 2), 30.0f * b.scale, 15.0f * b.scale, b.alpha);
}

// A frame pair of a set: the glow frame normal, then the core frame additive.
void DrawPair(const BeamShot& b, int set, int glowFrame, int coreFrame, float half) {
  float p[3];
  WorldToScreen(b.pos, p);
  const kiva::RectI src{0, 0, 127, 127};
  const int slot = SideColour(b.side, 3);
  const float h = half * b.scale;
  DrawArenaQuad(SheetTexture(slot, set, glowFrame), p, h, h, src, b.angle, WhiteAlpha(255), kiva::BlendNormal);
  DrawArenaQuad(SheetTexture(slot, set, coreFrame), p, h, h, src, b.angle, WhiteAlpha(255), kiva::BlendAdd);
}

}  // namespace

int DobraBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_DOBRA, kDobraBeams, code, pos, angle, ownerKey, initialAge, side,
                            [](BeamShot& b) {
                              // Only 200 remains after creation: 201 becomes 200 with a negative
                              // turn, so update, draw and vanish need only one blade case.
                              switch (b.code) {
                                case 100:
                                  b.scale = 3.0f;
                                  b.active = 0;
                                  break;
                                case 110:
                                  b.scale = 3.0f;
                                  break;
                                case 200:
                                case 201:
                                  b.param = b.code == 200 ? 0.05f : -0.05f;
                                  b.alpha = 1.0f;
                                  b.code = 200;
                                  break;
                                default:  // 300
                                  // The caltrap starts invisible and harmless at scale 0 and grows
                                  // in UpdateCaltrap.
                                  b.scale = 0.0f;
                                  break;
                              }
                            });
}

bool DobraBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case 100:
      beam.scale -= 0.2f;
      if (beam.scale < 1.0f) beam.scale = 1.0f;
      // A lying mine is set active at age 5 and bursts once older than 300.
      if (beam.age == 5) beam.active = 1;
      if (beam.age > 300) Burst(beam);
      return true;
    case 110:
      Shrink(beam);
      BeamStraightStep(beam);
      beam.speed *= 0.95f;
      // A thrown mine bursts after age 80, or on leaving the arena. The arena check does not run
      // until age 6.
      if (beam.age > 80 || (beam.age > 5 && !BeamInsideArena(beam, 10.0f))) Burst(beam);
      return true;
    case kMineBurst:
      beam.scale -= 0.5f;
      // The burst ends once scale reaches 0.
      return beam.scale > 0.0f;
    case 200:
      return UpdateBlade(beam);
    case 300:
      return UpdateCaltrap(beam);
    default:
      return true;
  }
}

void DobraBeamDraw(BeamShot& beam) {
  switch (beam.code) {
    case 100:
    case 110:
    case kMineBurst:
      DrawMine(beam);
      break;
    case 200:
      DrawPair(beam, kBladeSet, 1, 0, 32.0f);
      break;
    case 300: {
      // k cycles 0 to 4, changing every two ages; glow frame 2k+1 and core frame 2k walk through
      // frames 0 to 9.
      const int k = (beam.age / 2) % 5;
      DrawPair(beam, kCaltrapSet, 2 * k + 1, 2 * k, 24.0f);
      break;
    }
    default:
      break;
  }
}

void DobraBeamOnVanish(BeamShot& beam) {
  // A blade throws six effects at −π to 2π/3 in steps of π/3, each jittered by ±0.25, then a flash
  // and sound 19. A caltrap gives a flash, one particle per direction and sound 21. Mines and
  // bursts show nothing here.
  if (beam.code == 200) {
    const int c = BeamColour(beam);
    for (int i = -3; i <= 2; ++i) {
      const float a = static_cast<float>(i) * kPi / 3.0f + kiva::RandFloat(-0.25f, 0.25f);
      CommonEffect(1110, c, beam.pos, a, beam.ownerKey, beam.side);
    }
    CommonEffect(1302, c, beam.pos, 0.0f, beam.ownerKey, beam.side);
    PlaySoundEffect(19);
  } else if (beam.code == 300) {
    CommonEffect(1302, BeamColour(beam), beam.pos, 0.0f, beam.ownerKey, beam.side);
    CaltrapParticles(beam, 1);
    PlaySoundEffect(21);
  }
}
