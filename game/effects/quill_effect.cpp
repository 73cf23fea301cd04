#include "game/effects/quill_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/charaeffect.h"
#include "game/shell/tables.h"

namespace {

// Sprite set "ql_rock0%d": body and glow of four rock shapes.
constexpr int kRockSet = 122;

const CharaEffectInit kQuillInit[] = {
    // code layer scale alpha aux          auxValue param  param2
    {100, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

// glow w, h; head w, h; core w, h; by scale, glow by aux, core squared, tint age, tint
constexpr CharaTrailLook kFlareBlue{60.0f, 26.0f, 48.0f, 12.0f, 40.0f, 8.0f, true, false, true, 6, {0x00, 0x80, 0xFF}};
constexpr CharaTrailLook kFlareOrange{60.0f, 26.0f, 48.0f, 12.0f, 40.0f, 8.0f, true, false, true, 6,
                                      {0xFF, 0x80, 0x00}};

}  // namespace

EffectData* QuillEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_QUILL, kQuillInit, code, sub, pos, angle, ownerKey, delay, side);
}

bool QuillEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      if (e.age > 5) return CharaEffectFade(e, 0.05f);
      return true;
    case 200:
      e.scale += 0.1f;
      return CharaEffectFade(e, 0.1f);
    default: return true;
  }
}

void QuillEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
      // The tint follows the side's colour slot: orange for the second slot.
      CharaTrailDraw(e, CharaEffectSideColour(e, 3) == 1 ? kFlareOrange : kFlareBlue);
      break;
    case 200: {
      const float h = 48.0f * e.scale;
      EffectDrawQuad(EffectSpriteTexture(e.side, kRockSet, 2 * e.sub), e.position, h, h, 0, 0, 255, 255,
                     EffectColour(EffectAlphaByte(255.0f, e.alpha), 255, 255, 255), kiva::BlendNormal,
                     kiva::RadToAngle(-e.angle));
      break;
    }
    default: break;
  }
}
