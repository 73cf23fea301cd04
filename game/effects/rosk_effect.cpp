/*
 * Creates ROSK's effect records from a row table and then adjusts two cases: the link glint's sub
 * is reset, and wings turning the other way are folded onto their pair's code. The update
 * dispatches on code. The thrown wings, hyper wings and chain emitter append child records each
 * update and copy their current scale, param or alpha into them, so each afterimage keeps the look
 * its parent had at that moment. The draw picks the red or blue wing sprites from the code and
 * tints the lances and links by the side's colour slot.
 */
#include "game/effects/rosk_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/charaeffect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

namespace {

constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

// Sprite sets: lance (glow frames 3..5), red and blue wing, chain links, aura.
constexpr int kLanceSet = 519, kWingRedSet = 523, kWingBlueSet = 524, kChainSet = 525, kAuraSet = 526;

// The hyper wing rows carry param2 of -0.1 or +0.1, which UpdateHyperWing adds to aux each update,
// so the sign sets the turning direction. Thrown wings (200 250) start at scale 0 and grow in.
const CharaEffectInit kRoskInit[] = {
    // code layer scale alpha aux         auxValue param param2
    {100, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {150, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {250, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {201, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {251, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {202, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {252, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 0, 1.5f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {500, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {550, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {560, 1, 0.5f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {570, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {600, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {601, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {700, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 1.0f, -0.1f},
    {701, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 1.0f, 0.1f},
    {750, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 1.0f, -0.1f},
    {751, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 1.0f, 0.1f},
    {702, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {752, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

// Grows by `grow` and fades by `fade` every update; erased once transparent.
bool GrowAndFade(EffectData& e, float grow, float fade) {
  // With fade 0.15 from alpha 1.0, the record is erased on its seventh update (1 - 7 x 0.15 < 0).
  e.alpha -= fade;
  e.scale += grow;
  return e.alpha > 0.0f;
}

// A thrown wing: grows in five updates, flies 12 a frame along aux, fades from
// age 5 and leaves one afterimage per update, whose height is its alpha.
bool UpdateThrownWing(EffectData& e) {
  if (e.age > 4) e.alpha -= 0.1f;
  // Worked example: the scale goes 0.5, 1.0, ... 2.5 over five updates and then stays. The alpha
  // falls 0.1 per update from age 5, so the wing is gone at about age 14.
  if (e.scale < 2.5f) e.scale += 0.5f;
  e.position[0] += GameCos(e.aux) * 12.0f;
  e.position[1] += GameSin(e.aux) * 12.0f;
  // Returns before spawning, so a spent wing leaves no afterimage.
  if (e.alpha <= 0.0f) return false;
  const float at[3] = {e.position[0], e.position[1], e.position[2]};
  // The child is 201 or 251. Its param holds the wing's alpha, which the draw uses as the quad's
  // height.
  if (EffectData* trail = CharaEffectSpawnEffect(e, CHARA_ROSK, e.code + 1, 0, at, e.angle)) {
    trail->scale = e.scale;
    trail->param = e.alpha;
  }
  return true;
}

// A hyper wing: the arm turns by param2 a frame around the fighter and grows
// 17.5 a frame; the quad's half sizes follow the age; afterimages behind it.
bool UpdateHyperWing(EffectData& e) {
  e.aux += e.param2;
  const float age = static_cast<float>(e.age);
  // If no player is found for the side, the wing stays where it is while its sizes and alpha still
  // change.
  if (const PlayerData* p = PlayerGetBySide(e.side)) {
    // Worked example: at age 8 the arm and the scale are both 140, and param is about 53.3. At age
    // 15 param reaches 100. After age 15 the alpha falls as (25 - age) / 10, giving 0.5 at age 20,
    // and the wing is erased at age 24.
    const float arm = 140.0f * age / 8.0f;
    e.position[0] = p->pos[0] + GameCos(e.aux) * arm;
    e.position[1] = p->pos[1] + GameSin(e.aux) * arm - 30.0f;
  }
  // The draw for 700 and 750 uses scale and param directly as the half width and half height.
  e.scale = age * 140.0f / 8.0f;
  e.param = age * 100.0f / 15.0f;
  e.alpha = e.age <= 15 ? 1.0f : (25.0f - age) / 10.0f;
  e.angle = e.aux;
  if (e.age >= 24) return false;
  const float at[3] = {e.position[0], e.position[1], e.position[2]};
  // Since 701 and 751 were remapped at creation, code + 2 is 702 or 752 for both turning
  // directions.
  if (EffectData* trail = CharaEffectSpawnEffect(e, CHARA_ROSK, e.code + 2, 0, at, e.angle)) {
    trail->scale = e.scale;
    trail->param = e.param;
    trail->param2 = e.alpha;
  }
  return true;
}

bool UpdateChainEmitter(EffectData& e) {
  if (e.age > 30) return false;
  // A puff 550 is spawned on ages that are multiples of 3, up to age 30.
  if (e.age % 3 == 0) {
    const float at[3] = {e.position[0], e.position[1], e.position[2]};
    CharaEffectSpawnEffect(e, CHARA_ROSK, 550, 0, at, e.angle);
  }
  return true;
}

bool UpdateChainPiece(EffectData& e) {
  // A piece waits through age 20, then throws two jet particles in the side's colour and is
  // erased.
  if (e.age <= 20) return true;
  ParticleCreate(1100, CharaEffectSideColour(e, 2), e.position, e.angle, e.ownerKey, 0, 2);
  return false;
}

// The colour slot whose sprites and tints a record of `side` shows.
int SlotOf(const EffectData& e) { return CharaEffectSideColour(e, 3); }

void Quad(const EffectData& e, int set, int frame, float hw, float hh, int srcSize, uint32_t colour, int blend) {
  // The source rectangle covers the whole srcSize square. The quad is rotated by the negated
  // angle.
  EffectDrawQuad(EffectSpriteTexture(e.side, set, frame), e.position, hw, hh, 0, 0, srcSize - 1, srcSize - 1, colour,
                 blend, kiva::RadToAngle(-e.angle));
}

// The alpha byte scales `maximum` by `alpha`; the colour is white.
uint32_t White(float maximum, float alpha) { return EffectColour(EffectAlphaByte(maximum, alpha), 255, 255, 255); }

}  // namespace

EffectData* RoskEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  EffectData* e = CharaEffectCreate(CHARA_ROSK, kRoskInit, code, sub, pos, angle, ownerKey, delay, side);
  if (e == nullptr) return nullptr;
  // Resetting sub makes the link glint always draw chain frame 2 (sub + 2).
  if (code == 570) e->sub = 0;
  // The hyper wings turning the other way keep the code of their pair.
  if (code == 701 || code == 751) e->code = code - code % 10;
  return e;
}

bool RoskEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
    case 150:
      return GrowAndFade(e, 0.25f, 0.15f);
    case 200:
    case 250:
      return UpdateThrownWing(e);
    case 201:
    case 251:
      return CharaEffectFade(e, 0.15f);
    case 202:
    case 252:
      return CharaEffectFade(e, 0.2f);
    case 300:
    case 550:
      return GrowAndFade(e, 0.25f, 0.05f);
    case 500:
      return UpdateChainEmitter(e);
    case 560:
      return GrowAndFade(e, 0.02f, 0.02f);
    case 570:
      return CharaEffectFade(e, 0.1f);
    case 600:
    case 601:
      return UpdateChainPiece(e);
    case 700:
    case 750:
      return UpdateHyperWing(e);
    case 702:
    case 752:
      return CharaEffectFade(e, 0.25f);
    default:
      return true;
  }
}

void RoskEffectDraw(const EffectData& e, int /*layer*/) {
  // Red covers codes below 250 and codes 700 to 749; every other code uses the blue set, though
  // only the wing codes read it.
  const bool red = e.code < 250 || (e.code >= 700 && e.code < 750);
  const int wing = red ? kWingRedSet : kWingBlueSet;
  const int slot = SlotOf(e);
  switch (e.code) {
    case 100:
    case 150: {
      const float h = 68.0f * e.scale;
      const int a = EffectAlphaByte(128.0f, e.alpha);
      uint32_t colour;
      if (e.code == 100) {
        // Colour slot 0 gets one tint and every other slot gets the second.
        colour = slot == 0 ? EffectColour(a, 0xFF, 0x00, 0x80) : EffectColour(a, 0xFF, 0xC0, 0x40);
      } else {
        colour = slot == 0 ? EffectColour(a, 0x00, 0x80, 0xFF) : EffectColour(a, 0x00, 0xFF, 0x80);
      }
      // The frame cycles 3, 4, 5, advancing every three ages.
      Quad(e, kLanceSet, 3 + (e.age / 3) % 3, h, h, 128, colour, kAdd);
      break;
    }
    case 200:
    case 250:
      // The height follows the alpha, so the thrown wing flattens as it fades.
      Quad(e, wing, 0, 64.0f * e.scale, 64.0f * e.alpha, 256, EffectColour(255, 255, 255, 255), kNormal);
      break;
    case 201:
    case 251:
      Quad(e, wing, 0, 72.0f * e.scale, 72.0f * e.param, 256, White(128.0f, e.alpha), kAdd);
      break;
    case 202:
    case 252:
      Quad(e, wing, 0, 160.0f * e.scale, 160.0f * e.param, 256, White(200.0f, e.alpha), kAdd);
      break;
    case 300:  // mirrored left to right: a negative half width swaps the edges
      Quad(e, kAuraSet, 1, -48.0f * e.scale, 96.0f * e.scale, 128, White(200.0f, e.alpha), kAdd);
      break;
    case 550:
      Quad(e, kAuraSet, 1, 36.0f * e.scale, 36.0f * e.scale, 128, White(128.0f, e.alpha), kAdd);
      break;
    case 560:
      Quad(e, kAuraSet, 0, 600.0f * e.scale, 600.0f * e.scale, 128, White(96.0f, e.alpha), kAdd);
      break;
    case 570: {
      const int a = EffectAlphaByte(255.0f, e.alpha);
      const uint32_t colour = slot == 0 ? EffectColour(a, 0xFF, 0x00, 0xFF) : EffectColour(a, 0xFF, 0xC0, 0x00);
      Quad(e, kChainSet, e.sub + 2, 36.0f * e.scale, 36.0f * e.scale, 128, colour, kAdd);
      break;
    }
    case 600:
    case 601:
      Quad(e, kChainSet, e.code == 600 ? 1 : 0, 36.0f * e.scale, 36.0f * e.scale, 128, White(255.0f, e.alpha),
           kNormal);
      break;
    case 700:
    case 750:
      Quad(e, wing, 0, e.scale, e.param, 256, White(255.0f, e.alpha), kAdd);
      break;
    case 702:
    case 752:
      Quad(e, wing, 0, e.scale, e.param, 256,
           EffectColour(static_cast<int>(128.0f * e.alpha * e.param2), 255, 255, 255), kAdd);
      break;
    default:  // 500 draws nothing
      break;
  }
}
