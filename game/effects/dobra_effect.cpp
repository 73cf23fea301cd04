/*
 * Builds, ages and draws DOBRA's effect records through the shared chara-effect helpers: create
 * hands kDobraInit to CharaEffectCreate, update chooses a plain fade, a grow-and-fade or the
 * explosion step by code, and draw chooses a sprite quad, the smoke cloud or the explosion by
 * code. Codes that are not in the switches stay alive and draw nothing.
 */
#include "game/effects/dobra_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/effects/charaeffect.h"
#include "game/shell/tables.h"

namespace {

constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

// Sprite sets: blade, chakram, smoke, smoke ball.
constexpr int kBladeSet = 158, kChakramSet = 162, kSmokeSet = 164, kSmokeBallSet = 165;

// Code 300 starts at scale 2 and alpha 0 and is stepped by CharaExplosionUpdate; code 200 is the
// only row on layer 0.
const CharaEffectInit kDobraInit[] = {
    // code layer scale alpha aux         auxValue param param2
    {100, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 1, 2.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {400, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {500, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

// The two numbers are handed unchanged to CharaExplosionDraw for code 300.
const CharaExplosionLook kExplosion{180.0f, 200.0f};

bool GrowAndFade(EffectData& e, float fade) {
  // Scale grows by 0.1 before the fade, so the effect swells while it fades.
  e.scale += 0.1f;
  return CharaEffectFade(e, fade);
}

void Quad(const EffectData& e, int set, int frame, float half, uint32_t colour, int blend) {
  EffectDrawQuad(EffectSpriteTexture(e.side, set, frame), e.position, half, half, 0, 0, 127, 127, colour, blend,
                 kiva::RadToAngle(-e.angle));
}

uint32_t White(float maximum, float alpha) { return EffectColour(EffectAlphaByte(maximum, alpha), 255, 255, 255); }

}  // namespace

EffectData* DobraEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_DOBRA, kDobraInit, code, sub, pos, angle, ownerKey, delay, side);
}

bool DobraEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
    case 400:
      return CharaEffectFade(e, 0.1f);
    case 200:
      // The smoke cloud fades at 0.025 per update, a quarter of the smoke ball's 0.1.
      return GrowAndFade(e, 0.025f);
    case 300:
      return CharaExplosionUpdate(e);
    case 500:
      return GrowAndFade(e, 0.1f);
    default:
      return true;
  }
}

void DobraEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
      // Frame 2 of the chakram set, added, with alpha capped at 200 of 255.
      Quad(e, kChakramSet, 2, 64.0f * e.scale, White(200.0f, e.alpha), kAdd);
      break;
    case 200:
      CharaSmokeCloudDraw(e, kSmokeSet);
      break;
    case 300:
      CharaExplosionDraw(e, kExplosion);
      break;
    case 400:
      Quad(e, kBladeSet, 0, 32.0f * e.scale, White(200.0f, e.alpha), kAdd);
      break;
    case 500:
      // Cycles the 6 smoke-ball frames, 3 ages each, for example age 17 gives frame 5 and age 18
      // gives frame 0; normal blend at full alpha range.
      Quad(e, kSmokeBallSet, (e.age / 3) % 6, 24.0f * e.scale, White(255.0f, e.alpha), kNormal);
      break;
    default:
      break;
  }
}
