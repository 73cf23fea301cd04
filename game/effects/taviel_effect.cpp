/*
 * Supplies TAVIEL's create, update and draw slots. Create hands the code to CharaEffectCreate with
 * kTavielInit, which gives each code its starting layer, scale, alpha and params. Update advances
 * a record by its code and returns false once the record is spent. Draw picks sprites or a trail
 * by code and ignores the layer. Codes with no case are kept alive by update and draw nothing.
 */
#include "game/effects/taviel_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/effects/charaeffect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

namespace {

constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

// Sprite sets: icicles (frames 0, 1 and 8 used here), smoke.
constexpr int kIcicleSet = 490, kSmokeSet = 491;

// Bursts, the glowing icicle and the trails 300 to 320 differ in start scale: bursts and the
// icicle start at 0 and grow in, while the smoke clouds, the emitter and the trails start at 1.
const CharaEffectInit kTavielInit[] = {
    // code layer scale alpha aux         auxValue param param2
    {100, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {101, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {102, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 1.0f, 0.0f},
    {201, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 1.0f, 0.0f},
    {250, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 1.0f, 0.0f},
    {260, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 1.0f, 0.0f},
    {300, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {310, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {320, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

// The trails: blue on colour slot 0, crimson on slot 1.
constexpr CharaTrailLook kTrailDashShot{60.0f, 60.0f, 54.0f, 26.0f, 40.0f, 16.0f, false, false, false, 6,
                                       {0x00, 0x80, 0xFF}};
constexpr CharaTrailLook kTrailShot{60.0f, 40.0f, 48.0f, 16.0f, 40.0f, 8.0f, false, false, false, 5,
                                    {0x00, 0x80, 0xFF}};
constexpr uint8_t kCrimson[3] = {0xFF, 0x00, 0x80};

// The look is taken by value, so the crimson tint changes only this call's copy.
void Trail(const EffectData& e, CharaTrailLook look) {
  if (CharaEffectSideColour(e, 3) != 0) {
    for (int i = 0; i < 3; ++i) look.tint[i] = kCrimson[i];
  }
  CharaTrailDraw(e, look);
}

// Moves along aux, not angle, because the glowing icicle uses angle to hold its glow level.
void Step(EffectData& e, float distance) {
  e.position[0] += GameCos(e.aux) * distance;
  e.position[1] += GameSin(e.aux) * distance;
}

bool UpdateBurst(EffectData& e) {
  // A burst fades out over 20 updates. Its scale grows from 0 to 3 in six updates while it flies
  // 10 units a frame along aux.
  e.alpha -= 0.05f;
  if (e.scale < 3.0f) e.scale += 0.5f;
  Step(e, 10.0f);
  return e.alpha > 0.0f;
}

bool UpdateGlowingIcicle(EffectData& e) {
  // Before age 300 the icicle grows to full size, drifting 2.5 a frame only while it grows (about
  // 25 units from scale 0). From age 300 it shrinks and fades by 0.1 and sheds a particle each
  // update until its alpha runs out.
  if (e.age < 300) {
    if (e.scale < 1.0f) {
      e.scale += 0.1f;
      if (e.scale > 1.0f) e.scale = 1.0f;
      Step(e, 2.5f);
    }
  } else {
    e.scale -= 0.1f;
    e.alpha -= 0.1f;
    ParticleCreate(1110, e.sub, e.position, e.aux, e.ownerKey, 0, 1);
  }
  // The angle field is reused as a glow level that pulses between 0.5 and 1 once every 50 ages.
  e.angle = 0.75f + 0.25f * GameSin(kTwoPi * static_cast<float>(e.age % 50) / 50.0f);
  return e.alpha > 0.0f;
}

void Quad(const EffectData& e, int set, int frame, float hw, float hh, int srcSize, uint32_t colour, int blend,
          float angle) {
  EffectDrawQuad(EffectSpriteTexture(e.side, set, frame), e.position, hw, hh, 0, 0, srcSize, srcSize, colour, blend,
                 kiva::RadToAngle(-angle));
}

uint32_t White(int alphaByte) { return EffectColour(alphaByte, 255, 255, 255); }

void DrawBurst(const EffectData& e) {
  // Up to age 10 the quad is 80 x scale wide and 192 tall. After that it widens 5% per age and
  // flattens: age 15 gives 1.25 x the width and a height of 96, and the height reaches 0 at age 20
  // as the alpha runs out.
  float hw = 80.0f * e.scale;
  float hh = 192.0f;
  if (e.age > 10) {
    hw *= 1.0f + 0.05f * static_cast<float>(e.age - 10);
    hh = static_cast<float>(20 - e.age) * 19.2f;
  }
  // An additive glow frame, faded by alpha, goes down first; the solid icicle frame is drawn over
  // it at full opacity.
  Quad(e, kIcicleSet, 1, hw, hh, 255, White(EffectAlphaByte(255.0f, e.alpha)), kAdd, e.angle);
  Quad(e, kIcicleSet, 0, hw, hh, 255, White(255), kNormal, e.angle);
}

// Frames 0, 1 and 2 last twelve ages each, and frame 3 holds from age 36 on.
int SmokeFrame(int age) { return age / 12 < 3 ? age / 12 : 3; }

void DrawSmoke(const EffectData& e) {
  const float h = 32.0f * e.scale;
  const int f = SmokeFrame(e.age);
  Quad(e, kSmokeSet, f, h, h, 127, White(EffectAlphaByte(255.0f, e.alpha)), kNormal, e.angle);
  // The grey of the additive pass also falls with alpha (64 at alpha 0.5), so the highlight dims
  // faster than the cloud's body.
  const int c = static_cast<int>(128.0f * e.alpha);
  Quad(e, kSmokeSet, f, h, h, 127, EffectColour(EffectAlphaByte(255.0f, e.alpha), c, c, c), kAdd, e.angle);
}

void DrawFaintSmoke(const EffectData& e) {
  const float h = 32.0f * e.scale;
  Quad(e, kSmokeSet, SmokeFrame(e.age), h, h, 127, White(EffectAlphaByte(255.0f, e.alpha) / 2), kNormal, e.angle);
}

void DrawGlowingIcicle(const EffectData& e) {
  // A glow level of 0.5..1 gives v of 127..255. Colour slot 0 uses (v, v/2+127, 255); any other
  // slot uses (255, v, v/2+127).
  const int v = static_cast<int>(e.angle * 255.0f);
  const uint32_t colour = CharaEffectSideColour(e, 3) == 0 ? EffectColour(255, v, v / 2 + 127, 255)
                                                     : EffectColour(255, 255, v, v / 2 + 127);
  // Turned by aux because the angle field holds the glow level.
  Quad(e, kIcicleSet, 8, 32.0f * e.scale, 54.0f * e.scale, 255, colour, kNormal, e.aux);
}

}  // namespace

EffectData* TavielEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_TAVIEL, kTavielInit, code, sub, pos, angle, ownerKey, delay, side);
}

bool TavielEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
    case 101:
    case 102: return UpdateBurst(e);
    case 200:
    case 201:
      // Smoke clouds swell by 0.1 a frame while fading by 0.025.
      e.scale += 0.1f;
      return CharaEffectFade(e, 0.025f);
    case 250:
      // The emitter lives to age 300 and drops a 200 smoke cloud at its own spot, with a random
      // angle, every tenth age.
      if (e.age > 300) return false;
      if (e.age % 10 == 0) {
        const float at[3] = {e.position[0], e.position[1], e.position[2]};
        (void)CharaEffectSpawnEffect(e, CHARA_TAVIEL, 200, 0, at, kiva::RandFloat(-kPi, kPi));
      }
      return true;
    case 260: return UpdateGlowingIcicle(e);
    // Trails hold at full strength for 5, 2 or 1 ages, then fade by 0.1 a frame.
    case 300: return e.age > 5 ? CharaEffectFade(e, 0.1f) : true;
    case 310: return e.age > 2 ? CharaEffectFade(e, 0.1f) : true;
    case 320: return e.age > 1 ? CharaEffectFade(e, 0.1f) : true;
    default: return true;
  }
}

void TavielEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
    case 101:
    case 102: DrawBurst(e); break;
    case 200: DrawSmoke(e); break;
    case 201: DrawFaintSmoke(e); break;
    case 260: DrawGlowingIcicle(e); break;
    case 300: Trail(e, kTrailDashShot); break;
    case 310:
    case 320: Trail(e, kTrailShot); break;
    default: break;  // 250 draws nothing
  }
}
