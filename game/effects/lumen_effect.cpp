/*
 * Creates, steps and draws LUMEN's effect records by code. LumenEffectCreate builds a record from
 * kLumenInit and moves the light streak 500 ahead along its angle. LumenEffectUpdate grows, fades
 * or moves each record and returns whether it stays alive, and LumenEffectDraw renders it. The
 * puff and the trails are drawn by the shared CharaPuff and CharaTrail helpers, with the constant
 * looks declared here. The other codes draw sprite-set or diffuse-atlas quads turned by minus the
 * record's angle.
 */
#include "game/effects/lumen_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/effects/charaeffect.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

namespace {

// Sprite sets: "lm_slash", "lm_moon0%d", "lm_blade0%d".
constexpr int kSlashSprite = 321;
constexpr int kMoonSprite = 327;
constexpr int kBladeSprite = 328;

// Starting values for each code. 110 takes a random aspect in aux, and 310 and 320 start with aux
// at the fixed value 1.
const CharaEffectInit kLumenInit[] = {
    // code layer scale alpha aux              auxValue param   param2
    {100, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {110, 1, 0.0f, 1.0f, CharaAux::RandomAspect, 0.0f, 0.175f, 1.0f},
    {200, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {210, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {310, 1, 1.0f, 1.0f, CharaAux::Value, 1.0f, 0.0f, 0.0f},
    {320, 0, 1.0f, 1.0f, CharaAux::Value, 1.0f, 0.0f, 0.0f},
    {500, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {600, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

// Her puff is white (the family's draws black).
constexpr CharaPuffLook kPuff{0.1f, kBladeSprite, 2, 400.0f, 64.0f, true};

// glow w, h; head w, h; core w, h; by scale, glow by aux, core squared, tint age
constexpr CharaTrailLook kTrail300{60.0f, 60.0f, 48.0f, 18.0f, 40.0f, 10.0f, false, false, false, 6,
                                   {0x00, 0x80, 0xFF}};
constexpr CharaTrailLook kTrail310{60.0f, 50.0f, 48.0f, 16.0f, 40.0f, 8.0f, true, true, true, 6, {0x00, 0x80, 0xFF}};
constexpr CharaTrailLook kTrail320{60.0f, 50.0f, 48.0f, 40.0f, 40.0f, 32.0f, true, true, true, 4, {0x00, 0x80, 0xFF}};

// The streak of light travels 50 units ahead of where it is made.
constexpr float kStreakLead = 50.0f;
// The streak moves this many units along aux each step.
constexpr float kStreakStep = 30.0f;

kiva::Angle16 Turn(const EffectData& e) { return kiva::RadToAngle(-e.angle); }

// A white quad of a sprite set's texture (source the whole 256 x 256 picture).
void SpriteQuad(const EffectData& e, int sprite, int frame, float hw, float hh, float maximum, int blend) {
  EffectDrawQuad(EffectSpriteTexture(e.side, sprite, frame), e.position, hw, hh, 0, 0, 255, 255,
                 EffectColour(EffectAlphaByte(maximum, e.alpha), 255, 255, 255), blend, Turn(e));
}

bool UpdateGlint(EffectData& e) {
  e.scale += 0.075f;
  e.alpha -= 0.05f;
  e.angle += 0.125f;
  return e.alpha > 0.0f;
}

// Alpha falls by 0.1 a step, so the streak lives 10 steps and covers about 300 units.
bool UpdateStreak(EffectData& e) {
  e.scale += 0.1f;
  e.alpha -= 0.1f;
  e.position[0] += GameCos(e.aux) * kStreakStep;
  e.position[1] += GameSin(e.aux) * kStreakStep;
  return e.alpha > 0.0f;
}

// Long and thin as it grows, mirrored left to right, from the colour row of
// the "diffuse" atlases.
void DrawStreak(const EffectData& e) {
  if (e.sub < 0) return;  // not a colour index
  // sub selects the atlas (sub / 4, 0 to 3) and a 128-pixel row within it. For example, sub 6
  // gives atlas 1, row 256.
  const int atlas = e.sub / 4;
  if (atlas >= 4) return;
  kiva::Texture* tex = EffectTextures.diffuse[atlas];
  const int row = 128 * (e.sub % 4);
  const float hw = -144.0f * e.scale;  // negative: the picture is mirrored
  // The half-height is (2 − scale) × 128. It is 128 at scale 1 and shrinks towards 0 as scale
  // nears 2, so the streak thins as it lengthens.
  const float hh = (2.0f - e.scale) * 128.0f;
  EffectDrawQuad(tex, e.position, hw, hh, 0, row, 127, row + 127,
                 EffectColour(EffectAlphaByte(24.0f, e.alpha), 255, 255, 255), kiva::BlendAdd, Turn(e));
  // The brighter second quad samples the cell at x 128 for the first four ages and the cell at x
  // 256 after that.
  const int left = e.age < 4 ? 128 : 256;
  EffectDrawQuad(tex, e.position, hw, hh, left, row, left + 127, row + 127,
                 EffectColour(EffectAlphaByte(48.0f, e.alpha), 255, 255, 255), kiva::BlendAdd, Turn(e));
}

}  // namespace

EffectData* LumenEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  EffectData* e = CharaEffectCreate(CHARA_LUMEN, kLumenInit, code, sub, pos, angle, ownerKey, delay, side);
  if (e != nullptr && code == 500) {
    // The streak is moved 50 units along the creation angle, not along aux, before its first step.
    e->position[0] += GameCos(angle) * kStreakLead;
    e->position[1] += GameSin(angle) * kStreakLead;
  }
  return e;
}

bool LumenEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      return UpdateGlint(e);
    case 110:
      return CharaPuffUpdate(e, kPuff);
    case 200:
      return CharaEffectFade(e, 0.05f);
    case 210:
      return CharaEffectFade(e, 0.025f);
    case 300:
      // The slash trail holds for its first five ages and then fades by 0.1 a step.
      if (e.age > 5) return CharaEffectFade(e, 0.1f);
      return true;
    case 310:
      // After age 2, alpha drops by 0.1 and scale by 0.075 a step, so the trail ends about 10
      // steps later.
      if (e.age > 2) {
        e.alpha -= 0.1f;
        e.scale -= 0.075f;
        return e.alpha > 0.0f;
      }
      return true;
    case 320:  // widens while it fades
      if (e.age > 2) e.scale += 0.05f;
      if (e.age > 5) e.alpha -= 0.1f;
      return e.alpha > 0.0f;
    case 500:
      return UpdateStreak(e);
    case 600:
      e.scale += 0.001f;
      return CharaEffectFade(e, 0.025f);
    default:
      return true;
  }
}

void LumenEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100: {
      const float h = 48.0f * e.scale;
      // The frame is age / 4 capped at 3: ages 0–3 show frame 0, 4–7 frame 1, 8–11 frame 2, and
      // frame 3 is shown from age 12 on.
      SpriteQuad(e, kBladeSprite, e.age / 4 < 3 ? e.age / 4 : 3, h, h, 255.0f, kiva::BlendNormal);
      break;
    }
    case 110:
      CharaPuffDraw(e, kPuff);
      break;
    case 200:
      SpriteQuad(e, kMoonSprite, 1, 204.0f * e.scale, 204.0f * e.scale, 144.0f, kiva::BlendAdd);
      break;
    case 210:
      SpriteQuad(e, kMoonSprite, 1, 204.0f * e.scale, 276.0f * e.scale, 144.0f, kiva::BlendAdd);
      break;
    case 300:
      CharaTrailDraw(e, kTrail300);
      break;
    case 310:
      CharaTrailDraw(e, kTrail310);
      break;
    case 320:
      CharaTrailDraw(e, kTrail320);
      break;
    case 500:
      DrawStreak(e);
      break;
    case 600: {
      const float h = 1600.0f * e.scale;
      // The slash samples rows 256..511 of its picture at a half-size of 1600 × scale. Its alpha
      // cap alternates between 255 and 192 with the parity of the age.
      EffectDrawQuad(EffectSpriteTexture(e.side, kSlashSprite, 0), e.position, h, h, 0, 256, 255, 511,
                     EffectColour(EffectAlphaByte(e.age % 2 == 0 ? 255.0f : 192.0f, e.alpha), 255, 255, 255),
                     kiva::BlendAdd, Turn(e));
      break;
    }
    default:
      break;
  }
}
