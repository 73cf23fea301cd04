/*
 * Creates, steps and draws JESSA's effect records by code. JessaEffectCreate builds a record from
 * kJessaInit and gives the wisps a random size factor in param2. JessaEffectUpdate fades, moves or
 * reels in each record and returns whether it stays alive, and JessaEffectDraw renders it. Each
 * wisp keeps to the current position of its side's player, and the streaks take their colour from
 * ColourTable through sub.
 */
#include "game/effects/jessa_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/charaeffect.h"
#include "game/shell/gamemath.h"
#include "game/shell/registry.h"
#include "game/shell/tables.h"

namespace {

// Sprite sets "js_tmbrn0%d", "js_ssbell0%d", "js_wisp0%d".
constexpr int kTambourineSet = 363;
constexpr int kBellSet = 364;
constexpr int kWispSet = 365;

// Starting values for each code. For the streaks 370 and 371, param is the distance moved each
// step.
const CharaEffectInit kJessaInit[] = {
    // code layer scale alpha aux          auxValue param  param2
    {100, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {110, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {250, 1, 1.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},  // param2 drawn at creation
    {260, 1, 1.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {370, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 20.0f, 0.0f},
    {371, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 16.0f, 0.0f},
};

// The wisps fly out along aux and are drawn in to this point above their fighter.
constexpr float kWispAnchorHeight = 50.0f;

// The wisp fades in by 0.025 a step, moves out along aux by param, and shrinks by 0.02 a step, so
// from scale 1 it lives 50 steps. Its offset from the anchor is then scaled by k = 1 − (1 −
// scale)², so the pull grows as it shrinks: scale 0.9 gives k 0.99, and scale 0.5 gives 0.75. It
// dies if its side has no player.
bool UpdateWisp(EffectData& e) {
  if (e.alpha < 1.0f) {
    e.alpha += 0.025f;
    if (e.alpha > 1.0f) e.alpha = 1.0f;
  }
  e.position[0] += GameCos(e.aux) * e.param;
  e.position[1] += GameSin(e.aux) * e.param;
  e.scale -= 0.02f;
  const PlayerData* p = PlayerGetBySide(e.side);
  if (p == nullptr) return false;
  const float ax = p->pos[0];
  const float ay = p->pos[1] + kWispAnchorHeight;
  const float rest = 1.0f - e.scale;
  const float k = 1.0f - rest * rest;
  e.position[0] = ax + (e.position[0] - ax) * k;
  e.position[1] = ay + (e.position[1] - ay) * k;
  return e.scale > 0.0f;
}

// Scale rises and alpha falls by the same step, so from alpha 1 the streak lives about 34 steps at
// 0.03, or 20 steps at 0.05. It moves along its angle by param each step.
bool UpdateStreak(EffectData& e, float step) {
  e.scale += step;
  e.alpha -= step;
  e.position[0] += GameCos(e.angle) * e.param;
  e.position[1] += GameSin(e.angle) * e.param;
  return e.alpha > 0.0f;
}

uint32_t White(float maximum, float alpha) { return EffectColour(EffectAlphaByte(maximum, alpha), 255, 255, 255); }

// Quads of a sprite-set frame turned by the record's angle itself.
void DrawTurned(const EffectData& e, int set, int frame, int srcSize, float half, float maximum, int blend) {
  EffectDrawQuad(EffectSpriteTexture(e.side, set, frame), e.position, half, half, 0, 0, srcSize, srcSize,
                 White(maximum, e.alpha), blend, kiva::RadToAngle(e.angle));
}

void DrawWisp(const EffectData& e) {
  // Code 250 uses wisp frame 0 and code 260 uses frame 1.
  kiva::Texture* tex = EffectSpriteTexture(e.side, kWispSet, e.code == 250 ? 0 : 1);
  // param2 is drawn from 1 to 4 at creation, so a wisp's half-size at full scale ranges from 48 to
  // 192.
  const float h = 48.0f * e.scale * e.param2;
  // Alpha is multiplied by scale, so the wisp fades as it is reeled in.
  const float fade = e.alpha * e.scale;
  EffectDrawQuadUnrotated(tex, e.position, h, h, 0, 0, 63, 63, White(128.0f, fade), kiva::BlendNormal);
  EffectDrawQuadUnrotated(tex, e.position, 0.75f * h, 0.75f * h, 0, 0, 63, 63, White(255.0f, fade), kiva::BlendAdd);
}

void DrawStreak(const EffectData& e, float widthFactor) {
  if (e.sub < 0 || e.sub >= kColourCount) return;  // not a colour index
  const int32_t* rgb = ColourTable[e.sub];
  // The width is param × scale × factor; for example, 370 starts at 20 × 1 × 20 = 400. The height
  // stays at 12.
  EffectDrawQuad(EffectTextures.hyper, e.position, e.param * e.scale * widthFactor, 12.0f, 0, 0, 255, 29,
                 EffectColour(EffectAlphaByte(255.0f, e.alpha), rgb[0], rgb[1], rgb[2]), kiva::BlendAdd,
                 kiva::RadToAngle(-e.angle));
}

}  // namespace

EffectData* JessaEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  EffectData* e = CharaEffectCreate(CHARA_JESSA, kJessaInit, code, sub, pos, angle, ownerKey, delay, side);
  if (e != nullptr && (code == 250 || code == 260)) e->param2 = kiva::RandFloat(1.0f, 4.0f);
  return e;
}

bool JessaEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      return CharaEffectFade(e, 0.05f);
    case 110:
      return CharaEffectFade(e, 0.1f);
    case 200:
      // The bell flash is kept only for ages 0 and 1.
      return e.age <= 1;
    case 250:
    case 260:
      return UpdateWisp(e);
    case 300:
      e.scale += 0.05f;
      return CharaEffectFade(e, 0.025f);
    case 370:
      return UpdateStreak(e, 0.03f);
    case 371:
      return UpdateStreak(e, 0.05f);
    default:
      return true;
  }
}

void JessaEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
    case 110:
      // The last argument before the size is the last source texel, so 127 samples a 128-wide
      // picture.
      DrawTurned(e, kTambourineSet, 0, 127, 64.0f * e.scale, 128.0f, kiva::BlendAdd);
      break;
    case 200:
      DrawTurned(e, kBellSet, 0, 255, 144.0f * e.scale, 128.0f, kiva::BlendNormal);
      DrawTurned(e, kBellSet, 0, 255, 128.0f * e.scale, 255.0f, kiva::BlendAdd);
      break;
    case 250:
    case 260:
      DrawWisp(e);
      break;
    case 300:
      // The hyper's burst flickers, with its alpha capped at 255 on even ages and 192 on odd ones.
      EffectDrawQuad(EffectSpriteTexture(e.side, kBellSet, 2), e.position, 400.0f * e.scale, 400.0f * e.scale, 0, 0,
                     255, 255, White(e.age % 2 == 0 ? 255.0f : 192.0f, e.alpha), kiva::BlendAdd,
                     kiva::RadToAngle(-e.angle));
      break;
    case 370:
      DrawStreak(e, 20.0f);
      break;
    case 371:
      DrawStreak(e, 24.0f);
      break;
    default:
      break;
  }
}
