/*
 * Runs the common effect set, kind 0: creating, updating each frame and drawing a fixed list of
 * codes, plus helpers that pick random codes and angles. CommonEffectCreate accepts only the codes
 * IsCommonCode lists, seeds alpha, scale, param, aux or angle per code and appends the record.
 * CommonEffectUpdate advances a record and returns false to erase it. CommonEffectDraw sends each
 * code to a draw helper. Some codes change during their life: the 100 family rerolls among
 * 100..103 and trail segments cycle within blocks of eight. That is why update and draw test code
 * ranges and not only the created codes.
 */
#include "game/effects/commoneffect.h"

#include <algorithm>

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/player.h"
#include "game/shell/charparam.h"
#include "game/shell/gamemath.h"
#include "game/shell/registry.h"

// The modulo maps the draw to 0..count-1 added to first, so count must be positive. For example,
// first 2600 and count 8 give 2600..2607.
int DrawRunCode(int first, int count) { return first + kiva::RandInt(0, 100) % count; }

// The two random draws happen in the order the caller asks for. Any other RunOrder leaves angle as
// RunDraw{} initialises it.
RunDraw DrawRunEffect(int first, int count, float base, float spread, RunOrder order) {
  RunDraw d{};
  if (order == RunOrder::AngleFirst) d.angle = base + kiva::RandFloat(-spread, spread);
  d.code = DrawRunCode(first, count);
  if (order == RunOrder::CodeFirst) d.angle = base + kiva::RandFloat(-spread, spread);
  return d;
}

namespace {

using kiva::RandFloat;
using kiva::RandInt;
using kiva::Texture;

constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

// Inclusive at both ends.
bool InRange(int code, int first, int last) { return code >= first && code <= last; }

// Codes rejected here make CommonEffectCreate return null without appending. 101..103 are not
// listed: they arise only from updating a 100 record.
bool IsCommonCode(int code) {
  switch (code) {
    case 100:
    case 200:
    case 210:
    case 250:
    case 500:
    case 501:
    case 600:
    case 610:
    case 620:
    case 900:
    case 901:
    case 910:
    case 911:
    case 1000:
    case 1010:
    case 1100:
    case 1110:
    case 2000:
    case 2050:
    case 2100:
    case 2500:
    case 2501:
    case 2700:
    case 2701:
    case 2800:
    case 3000:
    case 3010:
    case 3100:
      return true;
    default:
      return InRange(code, 1300, 1302) || InRange(code, 1350, 1352) || InRange(code, 2600, 2607) ||
             InRange(code, 2610, 2617) || InRange(code, 2660, 2667) || InRange(code, 2690, 2697);
  }
}

// Steps a trail segment through the eight codes of its family.
void StepTrailCode(EffectData &e, int first) {
  // Steps only on even ages and wraps from first + 7 back to first; for example, 2607 on an even
  // age becomes 2600.
  if (e.age % 2 == 0) {
    e.code += 1;
    if (e.code > first + 7) e.code = first;
  }
}

// Changes only x and y; z is left as it is.
void MoveAlong(EffectData &e, float heading, float distance) {
  e.position[0] += GameCos(heading) * distance;
  e.position[1] += GameSin(heading) * distance;
}

// When no player has the ownerKey serial, the effect stays where it was.
void FollowOwner(EffectData &e) {
  if (const PlayerData *p = PlayerFindBySerial(e.ownerKey)) {
    e.position[0] = p->pos[0];
    e.position[1] = p->pos[1];
    e.position[2] = p->pos[2];
  }
}

template <class T, int N>
T *Pick(T *const (&set)[N], int i) {
  // Same bounds check as above: an index out of range gives null.
  return (i >= 0 && i < N) ? set[i] : nullptr;
}

uint32_t TintColour(int a, int colourIndex) {
  // A negative or too-large index, such as a negative sub, falls back to white.
  if (colourIndex < 0 || colourIndex >= kColourCount) return EffectColour(a, 255, 255, 255);
  return EffectColour(a, ColourTable[colourIndex][0], ColourTable[colourIndex][1], ColourTable[colourIndex][2]);
}

// ---------------------------------------------------------------- draws

void DrawGrazeTarget(const EffectData &e, int a, kiva::Angle16 rot) {
  // The quads come from the model textures of the side's player's first action code. Any lookup
  // index out of range draws nothing.
  const PlayerData *p = PlayerGetBySide(e.side);
  if (p == nullptr || p->chara < 0 || p->chara >= kCharaCount) return;
  if (p->colourSlot < 0 || p->colourSlot >= kColourSlotCount) return;
  const int action = CharacterParamTable[p->chara].actionCode[0];
  if (action < 0 || action >= kActionCodeCount) return;
  const ModelSet &set = ModelTable[p->colourSlot][action];
  // code % 4 picks the frame, and a lower alpha moves to later groups of four. For example, alpha
  // 0.3 with code 102 gives f 10, which samples x 128..191 and y 250..499.
  int f = e.code % 4;
  if (e.alpha < 0.2f) {
    f += 12;
  } else if (e.alpha < 0.35f) {
    f += 8;
  } else if (e.alpha < 0.5f) {
    f += 4;
  }
  const int left = 64 * (f % 8);
  const int top = 250 * (f / 8);
  const uint32_t colour = EffectColour(a, 255, 255, 255);
  // Texture 1 is drawn before texture 0, and each is skipped if the set does not have it.
  for (int k : {1, 0}) {
    if (static_cast<size_t>(k) >= set.textures.size()) continue;
    EffectDrawQuad(set.textures[static_cast<size_t>(k)], e.position, 10.0f * e.scale, 60.0f * e.scale, left, top,
                   left + 63, top + 249, colour, kAdd, rot, 0.0f);
  }
}

void DrawExplosion(const EffectData &e, int a, kiva::Angle16 rot, float ringSize, float coreSize) {
  // The frame advances every four ages. For example, at age 20 (f 5) the ring samples x 128..255,
  // y 192..319 and the core x 320..383, y 0..63.
  const int f = e.age / 4;
  const int l1 = 128 * (f % 4);
  const int t1 = 128 * (f / 4) + 64;
  // The ring grows three times as fast as scale: at scale 1 it is ringSize, and at scale 1.3 it is
  // 1.9 × ringSize.
  const float h1 = (3.0f * e.scale - 2.0f) * ringSize;
  EffectDrawQuad(EffectTextures.bomb, e.position, h1, h1, l1, t1, l1 + 127, t1 + 127,
                 EffectColour(EffectAlphaByte(100.0f, e.alpha), 255, 255, 255), kNormal, rot);
  const float h2 = coreSize * e.scale;
  EffectDrawQuad(EffectTextures.bomb, e.position, h2, h2, 64 * f, 0, 64 * f + 63, 63, EffectColour(a, 255, 192, 192),
                 kAdd, rot);
}

void DrawFlash(const EffectData &e, int a, float m) {
  const float h = 240.0f * e.scale * m;
  // Green and blue fall twice as fast as alpha and stop at 0, so alpha 0.75 gives 127 and the
  // first quad reddens as it fades.
  int g = 255 - static_cast<int>(512.0f * (1.0f - e.alpha));
  if (g < 0) g = 0;
  EffectDrawQuad(EffectTextures.bomb, e.position, h, h, 0, 384, 127, 511, EffectColour(a, 255, g, g), kAdd, 0);
  // Alpha 1 gives 255 and alpha 0 gives 155.
  const int a2 = 155 + static_cast<int>(200.0f * e.alpha) / 2;
  EffectDrawQuad(EffectTextures.bomb, e.position, h, h, 128, 384, 255, 511, EffectColour(a2, 255, 255, 255), kAdd, 0);
}

void DrawSpray(const EffectData &e, int a, kiva::Angle16 rot) {
  const int c = e.sub % 8;
  const int t = e.sub / 8;
  // k is 0 below age 10 and then rises by one every 5 ages, so age 20 gives 3. The update keeps
  // these records only while age is below 24, so k stays within the four 64-pixel steps of a cell.
  const int k = e.age < 10 ? 0 : (e.age - 10) / 5 + 1;
  const float h = (e.code == 1000 ? 32.0f : 24.0f) * e.scale;
  Texture *tex = Pick(EffectTextures.spread, t);
  const int left = 256 * (c / 4) + 64 * k;
  const int top = 128 * (c % 4);
  const uint32_t colour = EffectColour(a, 255, 255, 255);
  EffectDrawQuad(tex, e.position, h, h, left, top, left + 63, top + 63, colour, kAdd, rot);
  // The cell's upper and lower 64-pixel halves are drawn at the same place.
  EffectDrawQuad(tex, e.position, h, h, left, top + 64, left + 63, top + 127, colour, kAdd, rot);
}

void DrawFlyingFlash(const EffectData &e, int a, kiva::Angle16 rot) {
  // sub / 4 picks the texture and sub % 4 the row, and the frame stops at 2 from age 6. The screen
  // rectangle is built here so that its sides can be swapped before DrawRotate.
  Texture *tex = Pick(EffectTextures.diffuse, e.sub / 4);
  if (tex == nullptr) return;
  const int c = e.sub % 4;
  const int k = std::min(e.age / 3, 2);
  const bool large = e.code == 1100;
  kiva::RectI dst = EffectScreenRect(e.position, (large ? 48.0f : 32.0f) * e.scale, (large ? 12.0f : 8.0f) * e.scale);
  std::swap(dst.left, dst.right);  // mirrored left to right
  const kiva::RectI src{128 * k, 128 * c, 128 * k + 127, 128 * c + 127};
  tex->DrawRotate(dst, 1.0f, src, rot, EffectColour(a, 255, 255, 255), kAdd);
}

void DrawImpact(const EffectData &e, int a, kiva::Angle16 rot) {
  Texture *tex = Pick(EffectTextures.impact, e.sub / 8);
  const int g = (e.sub % 8) / 4;
  const int c = e.sub % 4;
  // 1300 and 1350 draw a half height of 48, 1301 and 1351 draw 32, and 1302 and 1352 draw 16. The
  // 1350 family is a third as wide.
  const int size = e.code % 50;  // 0, 1 or 2
  const float h = (size == 0 ? 48.0f : size == 1 ? 32.0f : 16.0f) * e.scale;
  const float w = e.code >= 1350 ? h / 3.0f : h;
  EffectDrawQuad(tex, e.position, w, h, 256 * g, 128 * c, 256 * g + 127, 128 * c + 127,
                 EffectColour(EffectAlphaByte(128.0f, e.alpha), 255, 255, 255), kNormal, rot);
  EffectDrawQuad(tex, e.position, w, h, 256 * g + 128, 128 * c, 256 * g + 255, 128 * c + 127,
                 EffectColour(a, 255, 255, 255), kAdd, rot);
}

void DrawSlash(const EffectData &e, int a, kiva::Angle16 rot) {
  Texture *tex = Pick(EffectTextures.slash, e.sub / 8);
  const int c = e.sub % 8;
  const float m = e.code == 2501 ? 1.5f : 1.0f;
  // Width grows and height shrinks with scale: at scale 0.5, code 2500 draws 230 × 16, and the
  // height reaches 0 at scale 1.
  float hw = (300.0f * e.scale + 80.0f) * m;
  float hh = 32.0f * (1.0f - e.scale) * m;
  EffectDrawQuad(tex, e.position, hw, hh, 60 * c, 250, 60 * c + 59, 499,
                 EffectColour(EffectAlphaByte(128.0f, e.alpha), 255, 255, 255), kNormal, rot);
  // The inner additive quad is 0.75 of the outer size and uses the upper strip of the same column.
  hw *= 0.75f;
  hh *= 0.75f;
  EffectDrawQuad(tex, e.position, hw, hh, 60 * c, 0, 60 * c + 59, 249, EffectColour(a, a, a, a), kAdd, rot);
}

void DrawTrail(const EffectData &e, int a, kiva::Angle16 rot) {
  // The age step, capped at 3, is combined with the code's place in its family. For example, code
  // 2613 at age 9 gives 2 + 12 = 14.
  const int n = std::min(e.age / 4, 3) + 4 * (e.code % 10);
  float hw = 28.0f;
  float hh = 54.0f * e.scale;
  if (InRange(e.code, 2610, 2617)) {
    hw = 72.0f;
    hh = 128.0f * e.scale;
  } else if (InRange(e.code, 2660, 2667)) {
    hw = 32.0f;
    hh = 128.0f * e.scale;
  } else if (InRange(e.code, 2690, 2697)) {
    hw = 160.0f;
    // Only this family scales its height by param2, which creation sets to 1.
    hh = 640.0f * e.scale * e.param2;
  }
  EffectDrawQuad(Pick(EffectTextures.blade, n), e.position, hw, hh, 0, 0, 255, 255, TintColour(a, e.sub), kNormal, rot);
}

void DrawRing(const EffectData &e, int a, kiva::Angle16 rot) {
  // The frame steps every four ages up to 2 and walks the 256-pixel grid: frame 0 is top left, 1
  // top right and 2 bottom left.
  const int f = std::min(e.age / 4, 2);
  const float h = 36.0f * e.scale;
  const int left = 256 * (f % 2);
  const int top = 256 * (f / 2);
  EffectDrawQuad(EffectTextures.circle, e.position, h, h, left, top, left + 255, top + 255, TintColour(a, e.sub), kAdd,
                 rot);
}

void DrawFlame(const EffectData &e, kiva::Angle16 rot) {
  // Ages 0..5 give frames 0..5, and later ages alternate between 4 and 5.
  const int f = std::min(2 * (e.age / 2), 4) + e.age % 2;
  Texture *tex = e.code == 3000 ? Pick(EffectTextures.flameR, f) : Pick(EffectTextures.flameB, f);
  const float h = 60.0f * e.scale;
  const int b = EffectAlphaByte(32.0f, e.alpha);
  // Using the alpha byte b for green and blue tints the normal-blend pass toward red.
  EffectDrawQuad(tex, e.position, h, h, 0, 0, 127, 127, EffectColour(b, 255, b, b), kNormal, rot);
  EffectDrawQuad(tex, e.position, h, h, 0, 0, 127, 127, EffectColour(EffectAlphaByte(64.0f, e.alpha), 255, 255, 255),
                 kAdd, rot);
}

void DrawElectric(const EffectData &e, kiva::Angle16 rot) {
  const int value = e.alpha >= 0.75f ? 255 : static_cast<int>(e.alpha / 0.25f * 255.0f);
  const float h = 24.0f * e.scale;
  // The texture cycles through four frames with age % 4.
  EffectDrawQuad(Pick(EffectTextures.elect, e.age % 4), e.position, h, h, 0, 0, 127, 127,
                 EffectColour(value, 255, 255, 255), kAdd, rot);
}

}  // namespace

EffectData *CommonEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  // Each accepted code starts at alpha 1 except 900, which starts at 0 and brightens in the
  // update.
  if (!IsCommonCode(code)) return nullptr;
  EffectData e = EffectNewRecord(0, code, sub, pos, angle, ownerKey, delay, side);
  e.alpha = 1.0f;
  switch (code) {
    case 100:
      e.scale = 0.5f;
      break;
    case 200:
    case 210:
      // This one value sets both the drawn half width (param × scale) and the distance moved per
      // update, which is param / 20.
      e.param = RandFloat(0.0f, 200.0f) + 100.0f;
      break;
    case 250:
      e.param = 1.0f;
      break;
    case 500:
    case 501:
      e.layer = 0;
      e.scale = 1.0f;
      e.param = 1.0f;
      break;
    case 600:
    case 610:
    case 620:
      e.scale = 1.0f;
      break;
    case 900:
      e.scale = 1.0f;
      e.alpha = 0.0f;
      e.param = 0.1f;
      break;
    case 901:
      e.param = 0.1f;
      break;
    case 910:
      // param is the distance MoveAlong moves each update along aux.
      e.param = RandFloat(7.5f, 15.0f);
      break;
    case 911:
      e.param = RandFloat(3.5f, 7.5f);
      break;
    case 1000:
    case 1010:
      e.scale = 0.75f;
      e.param = 1.0f;
      break;
    case 1100:
      e.scale = 1.0f;
      e.param = 8.5f;
      break;
    case 1110:
      e.scale = 1.0f;
      e.param = 5.0f;
      break;
    case 2000:
    case 2050:
      e.layer = 0;
      e.scale = 1.0f;
      e.param = 1.0f;
      break;
    case 2100:
      e.layer = 0;
      e.scale = 1.0f;
      e.param = 1.0f;
      // aux is a random heading for MoveAlong, and angle is a separate random rotation.
      e.aux = RandFloat(-kPi, kPi);
      e.angle = RandFloat(-kPi, kPi);
      break;
    case 2500:
    case 2501:
      break;
    case 2700:
    case 2701:
      e.param = 1.0f;
      break;
    case 2800: {
      // One draw sets both the heading and the rotation.
      const float r = RandFloat(-kPi, kPi);
      e.aux = r;
      e.angle = r;
      e.param = 0.5f;
      break;
    }
    case 3000:
    case 3010:
      e.scale = 0.25f;
      e.param = 1.0f;
      break;
    case 3100:
      e.scale = 1.0f;
      break;
    default:
      if (InRange(code, 1300, 1302) || InRange(code, 1350, 1352)) {
        e.scale = 0.5f;
        e.param = 1.0f;
      } else if (InRange(code, 2690, 2697)) {
        e.scale = 0.5f;
        // param2 is the height multiplier DrawTrail applies to this family.
        e.param2 = 1.0f;
      } else {  // the other trail segments
        e.scale = 0.5f;
      }
      break;
  }
  return EffectAppend(e);
}

bool CommonEffectUpdate(EffectData &e) {
  const int code = e.code;
  // Each update rerolls the code among 100..103, which changes the graze frame. A fade of 0.025
  // lasts about 40 updates from alpha 1.
  if (InRange(code, 100, 103)) {
    e.alpha -= 0.025f;
    e.scale += 0.08f;
    e.code = 100 + RandInt(0, 400) % 4;
    return e.alpha > 0.0f;
  }
  if (InRange(code, 1300, 1302) || InRange(code, 1350, 1352)) {
    // param scales both growth and fade; with param 1, alpha lasts about 14 updates.
    e.scale += 0.2f * e.param;
    e.alpha -= 0.075f * e.param;
    return e.alpha > 0.0f;
  }
  if (InRange(code, 2600, 2607)) {
    e.scale += 0.075f;
    e.alpha -= 0.05f;
    StepTrailCode(e, 2600);
    return e.alpha > 0.0f;
  }
  if (InRange(code, 2610, 2617) || InRange(code, 2660, 2667) || InRange(code, 2690, 2697)) {
    e.scale += 0.05f;
    e.alpha -= 0.05f;
    // code - code % 10 is the family's first code; for example, 2695 gives 2690.
    StepTrailCode(e, code - code % 10);
    return e.alpha > 0.0f;
  }
  switch (code) {
    case 200:
    case 210:
      e.scale += 0.03f;
      e.alpha -= 0.03f;
      // For example, param 200 moves 10 units along angle per update.
      e.position[0] += GameCos(e.angle) * e.param / 20.0f;
      e.position[1] += GameSin(e.angle) * e.param / 20.0f;
      return e.alpha > 0.0f;
    case 250:
      FollowOwner(e);
      // The step decays by a factor of 0.85, so scale can rise by at most 1 / 0.15, about 6.7.
      // Alpha starts to fall only from age 10.
      e.scale += e.param;
      e.param *= 0.85f;
      if (e.age >= 10) e.alpha -= 0.01f;
      return e.alpha > 0.0f;
    case 500:
    case 501:
      e.scale += 0.01f;
      e.alpha -= 0.02f;
      // Lifetime is set by age: the record is kept while age is below 32.
      return e.age < 32;
    case 600:
    case 610:
    case 620:
      e.scale -= 0.025f;
      e.alpha -= 0.025f;
      // From scale 1 this takes about 40 updates.
      return e.scale > 0.0f;
    case 900:
      e.scale -= 0.01f;
      e.alpha += 0.01f;
      return e.scale > 0.0f;
    case 901:
      e.scale += 0.015f;
      e.alpha -= 0.025f;
      return e.alpha > 0.0f;
    case 910:
    case 911:
      // 911 fades half as fast as 910, lasting about 80 updates against 40.
      e.scale += e.param / 750.0f;
      e.alpha -= code == 910 ? 0.025f : 0.0125f;
      MoveAlong(e, e.aux, e.param);
      return e.alpha > 0.0f;
    case 1000:
    case 1010:
      e.scale += 0.1f;
      e.alpha -= 0.04f;
      return e.age < 24;
    case 1100:
    case 1110:
      MoveAlong(e, e.aux, e.param);
      e.scale += 0.075f;
      e.alpha -= 0.05f;
      return e.alpha > 0.0f;
    case 2000:
    case 2050:
      e.alpha -= 0.05f;
      return e.alpha > 0.0f;
    case 2100:
      MoveAlong(e, e.aux, e.param);
      e.scale += 0.05f;
      e.alpha -= 0.02f;
      // Rerolling age makes the smoke frame, (age / 2) % 4, jump at random. The 0.02 fade limits
      // the life to about 50 updates.
      if (e.age % 3 == 0) e.age = RandInt(0, 100);
      return e.alpha > 0.0f;
    case 2500:
    case 2501:
      e.scale += 0.05f;
      // Erased once scale reaches 1, which is also where DrawSlash's height reaches 0.
      return e.scale < 1.0f;
    case 2700:
      // Only 2700 tracks its owner before taking the growth shared with 2701 and 2800.
      FollowOwner(e);
      [[fallthrough]];
    case 2701:
    case 2800:
      // The step decays by a factor of 0.9, and the fade starts at age 5.
      e.scale += e.param;
      e.param *= 0.9f;
      if (e.age >= 5) e.alpha -= 0.05f;
      return e.alpha > 0.0f;
    case 3000:
    case 3010:
      e.scale += 0.025f;
      e.alpha -= 0.05f;
      // Moves 2 units per update along aux.
      e.position[0] += 2.0f * GameCos(e.aux);
      e.position[1] += 2.0f * GameSin(e.aux);
      return e.alpha > 0.0f;
    case 3100: {
      // The angle is rerolled on every update and the spark is placed 50 units back from the
      // side's player along it. Without that player, only alpha, scale and angle change.
      const PlayerData *p = PlayerGetBySide(e.side);
      e.angle = RandFloat(-kPi, kPi);
      e.alpha -= 0.05f;
      e.scale += 0.1f;
      if (p != nullptr) {
        e.position[0] = p->pos[0] - 50.0f * GameCos(e.angle);
        e.position[1] = p->pos[1] - 50.0f * GameSin(e.angle);
      }
      return e.alpha > 0.0f;
    }
    default:
      return true;
  }
}

// The layer argument is not used here.
void CommonEffectDraw(const EffectData &e, int /*layer*/) {
  const int code = e.code;
  const int a = EffectAlphaByte(255.0f, e.alpha);
  const kiva::Angle16 rot = kiva::RadToAngle(-e.angle);
  const uint32_t white = EffectColour(a, 255, 255, 255);
  const uint32_t grey = EffectColour(a, a, a, a);
  // Families that move between codes are matched by range before the switch.
  if (InRange(code, 100, 103)) return DrawGrazeTarget(e, a, rot);
  if (InRange(code, 1300, 1302) || InRange(code, 1350, 1352)) return DrawImpact(e, a, rot);
  if (InRange(code, 2600, 2607) || InRange(code, 2610, 2617) || InRange(code, 2660, 2667) ||
      InRange(code, 2690, 2697)) {
    return DrawTrail(e, a, rot);
  }
  const EffectTextureSet &t = EffectTextures;
  switch (code) {
    case 200:
      EffectDrawQuad(t.hyper, e.position, e.param * e.scale, 12.0f, 0, 0, 255, 29, grey, kAdd, rot);
      break;
    case 210:
      EffectDrawQuad(t.hyper, e.position, e.param * e.scale, 12.0f, 0, 30, 255, 59, grey, kNormal, rot);
      break;
    case 250:
      EffectDrawQuadUnrotated(t.halo, e.position, 36.0f * e.scale, 36.0f * e.scale, 0, 0, 511, 511, white, kAdd);
      break;
    case 500:
      DrawExplosion(e, a, rot, 64.0f, 32.0f);
      break;
    case 501:
      DrawExplosion(e, a, rot, 128.0f, 64.0f);
      break;
    case 600:
      DrawFlash(e, a, 1.0f);
      break;
    case 610:
      DrawFlash(e, a, 0.5f);
      break;
    case 620:
      DrawFlash(e, a, 0.3f);
      break;
    case 900:
      EffectDrawQuadUnrotated(t.gaze, e.position, 1024.0f * e.scale, 1024.0f * e.scale, 0, 0, 255, 255, grey, kAdd);
      break;
    case 901:
      EffectDrawQuadUnrotated(t.hyper, e.position, 1024.0f * e.scale, 1024.0f * e.scale, 0, 256, 255, 511, grey, kAdd);
      break;
    case 910:
    case 911:
      EffectDrawQuad(t.hyper, e.position, 512.0f * e.scale, 32.0f * e.scale, 0, 0, 255, 29, grey, kAdd,
                     kiva::RadToAngle(kPi - e.angle));
      break;
    case 1000:
    case 1010:
      DrawSpray(e, a, rot);
      break;
    case 1100:
    case 1110:
      DrawFlyingFlash(e, a, rot);
      break;
    case 2000:
      // The smoke frame steps every 8 ages and stops at 7.
      EffectDrawQuad(Pick(t.smoke, std::min(e.age / 8, 7)), e.position, 24.0f * e.scale, 24.0f * e.scale, 0, 0, 63, 63,
                     grey, kNormal, rot);
      break;
    case 2050:
      EffectDrawQuad(Pick(t.smoke, std::min(e.age / 8, 7)), e.position, 32.0f * e.scale, 12.0f * e.scale, 0, 0, 63, 63,
                     grey, kNormal, rot);
      break;
    case 2100:
      EffectDrawQuad(Pick(t.graySmoke, (e.age / 2) % 4), e.position, 32.0f * e.scale, 32.0f * e.scale, 0, 0, 127, 127,
                     EffectColour(a, a / 2, a / 2, a / 2), kNormal, rot);
      break;
    case 2500:
    case 2501:
      DrawSlash(e, a, rot);
      break;
    case 2700:
    case 2701:
      EffectDrawQuadUnrotated(t.gaze, e.position, 48.0f * e.scale, 48.0f * e.scale, 0, 0, 255, 255, white, kAdd);
      break;
    case 2800:
      DrawRing(e, a, rot);
      break;
    case 3000:
    case 3010:
      DrawFlame(e, rot);
      break;
    case 3100:
      DrawElectric(e, rot);
      break;
    default:
      break;
  }
}
