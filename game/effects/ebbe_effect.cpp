/*
 * Builds, ages and draws EBBE's two effect codes through the shared chara-effect helpers: code 100
 * is stepped by CharaShotFlareUpdate and drawn as a trail with kCharaShotFlare, and code 200 grows
 * and fades as a smoke cloud.
 */
#include "game/effects/ebbe_effect.h"

#include "game/effects/charaeffect.h"
#include "game/shell/tables.h"

namespace {

// Sprite set "ebB_smk0%d": four frames of a smoke cloud.
constexpr int kSmokeSet = 559;

// Code 100 starts with aux set to the fixed value 1.0 instead of the angle argument.
const CharaEffectInit kEbbeInit[] = {
    // code layer scale alpha aux          auxValue param  param2
    {100, 1, 1.0f, 1.0f, CharaAux::Value, 1.0f, 0.0f, 0.0f},
    {200, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

}  // namespace

EffectData* EbbeEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_EBBE, kEbbeInit, code, sub, pos, angle, ownerKey, delay, side);
}

bool EbbeEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      return CharaShotFlareUpdate(e);
    case 200:
      // Scale grows by 0.1 each update while alpha falls by the slower 0.025 step.
      e.scale += 0.1f;
      return CharaEffectFade(e, 0.025f);
    default:
      return true;
  }
}

void EbbeEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
      CharaTrailDraw(e, kCharaShotFlare);
      break;
    case 200:
      CharaSmokeCloudDraw(e, kSmokeSet);
      break;
    default:
      break;
  }
}
