/*
 * Builds, advances and draws X-ROTOR's effect records. RotorEffectCreate uses the shared
 * CharaEffectCreate with kRotorInit and gives flames and the charge line a random start angle.
 * RotorEffectUpdate steps each code and returns false to end it; RotorEffectDraw draws by code
 * from the burst textures, the family's sprite sets or the shared explosion draw. Three kinds of
 * code act beyond their own record: the explosions (100, 150) spawn particles and flashes, the
 * field (700) raises a near opponent's heat, and the charge line (800) fires a laser from the
 * laser table.
 */
#include "game/effects/xrotor_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/charaeffect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

namespace {

constexpr int kAdd = kiva::BlendAdd;
constexpr int kNormal = kiva::BlendNormal;

// Sprite sets of X-ROTOR's block.
constexpr int kFlameRed = 289, kFlameBlue = 290, kLaserFrames = 292, kField = 293, kImpact = 295;

// These are the start scale and alpha per code; param is the starting per-frame growth of 600 and
// 850.
const CharaEffectInit kRotorInit[] = {
    // code layer scale alpha aux              auxValue param  param2
    {100, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {150, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 1, 2.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {500, 0, 0.1f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {510, 0, 0.1f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {501, 1, 0.3f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {511, 1, 0.3f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {600, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.05f, 0.0f},
    {700, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {710, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {800, 0, 0.1f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {850, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.2f, 0.0f},
};

// These are the shared explosion looks drawn for codes 200 and 300.
constexpr CharaExplosionLook kWallSpark{90.0f, 100.0f, true};
constexpr CharaExplosionLook kMissileBurst{180.0f, 200.0f, false};

// 500 and 510 are the low flames and 501 and 511 the high ones; DrawFlame gives 500 and 501 the
// red set and 510 and 511 the blue set.
bool IsLowFlame(int code) { return code == 500 || code == 510; }
bool IsFlame(int code) { return code == 500 || code == 501 || code == 510 || code == 511; }
// Codes that begin turned at random (after the record's other values).
bool StartsTurned(int code) { return IsFlame(code) || code == 800; }

// Slot 0 selects the red flare and common effect 3000 for the field; any other slot selects the
// other flare colours and effect 3010.
int SideSlot(const EffectData& e) { return CharaEffectSideColour(e, 3); }

// ---------------------------------------------------------------- updates

bool UpdateExplosion(EffectData& e) {
  // Grows 0.17 a frame while under scale 1 and 0.02 after that; alpha holds for 5 frames and then
  // falls 0.02 a frame, so the record lasts about 55 frames.
  e.scale += 0.02f;
  if (e.scale < 1.0f) e.scale += 0.15f;
  if (e.age > 5) e.alpha -= 0.02f;
  e.angle = kiva::RandFloat(-kPi, kPi);
  // Particles are made at ages 0, 3, 5, 6, 9, 10, 12, 15, 20 and 25.
  if ((e.age < 15 && e.age % 3 == 0) || (e.age < 30 && e.age % 5 == 0)) {
    const float turn = kiva::RandFloat(-kPi, kPi);
    ParticleCreate(1000, e.sub, e.position, turn, e.ownerKey, 0, 3);
  }
  // The flashes below are spawned only while the record still lives.
  if (e.alpha <= 0.0f) return false;
  // Code 100 adds flashes at ages 2, 4 and 6 and code 150 one at age 2, each turned by aux.
  if (e.code == 100 && (e.age == 2 || e.age == 4 || e.age == 6)) {
    CharaEffectSpawnFlash(e, CHARA_ROTOR, 100, e.position, e.aux);
  }
  if (e.code == 150 && e.age == 2) CharaEffectSpawnFlash(e, CHARA_ROTOR, 150, e.position, e.aux);
  return true;
}

// The random size steps both flames share.
void FlameJitter(EffectData& e) {
  // After age 5 the size wanders by up to ±0.05 a frame; after age 20 it also changes by -0.075 to
  // +0.01, so it mostly shrinks.
  if (e.age > 5) e.scale += kiva::RandFloat(-0.05f, 0.05f);
  if (e.age > 20) e.scale -= kiva::RandFloat(-0.01f, 0.075f);
}

void FlameGrow(EffectData& e, float step) {
  // The step is added age / 10 + 1 times, so growth speeds up every 10 frames; for example, step
  // 0.01 at age 25 adds 0.03.
  const int n = e.age / 10 + 1;
  for (int i = 0; i < n; ++i) e.scale += step;
}

void FlameDrift(EffectData& e) {
  // Moves 2 units a frame along aux, which stays fixed while the draw angle is re-rolled.
  e.position[0] += 2.0f * GameCos(e.aux);
  e.position[1] += 2.0f * GameSin(e.aux);
}

bool UpdateLowFlame(EffectData& e) {
  // After age 8, low flames fade 0.03 a frame and move to layer 0.
  if (e.age > 8) {
    e.alpha -= 0.03f;
    e.layer = 0;
  }
  FlameGrow(e, 0.01f);
  FlameJitter(e);
  FlameDrift(e);
  e.angle = kiva::RandFloat(-kPi, kPi);
  return e.alpha > 0.0f;
}

bool UpdateHighFlame(EffectData& e) {
  // After age 8, high flames fade 0.04 a frame and move to layer 1.
  if (e.age > 8) {
    e.alpha -= 0.04f;
    e.layer = 1;
  }
  FlameGrow(e, 0.005f);
  FlameJitter(e);
  // High flames keep their start angle until age 10, then turn at random every frame, and they
  // also jitter up to ±2 in position.
  if (e.age > 10) e.angle = kiva::RandFloat(-kPi, kPi);
  FlameDrift(e);
  e.position[0] += kiva::RandFloat(-2.0f, 2.0f);
  e.position[1] += kiva::RandFloat(-2.0f, 2.0f);
  return e.alpha > 0.0f;
}

bool UpdateField(EffectData& e) {
  // Alpha starts at 1 and is clamped there through age 80, then falls 0.05 a frame, so the field
  // ends around age 100.
  if (e.age <= 80) {
    e.alpha += 0.05f;
  } else {
    e.alpha -= 0.05f;
  }
  if (e.alpha > 1.0f) e.alpha = 1.0f;
  if (e.age > 80 && e.alpha <= 0.0f) return false;
  PlayerData* o = PlayerGetOpponent(e.side);
  // An opponent within 50 that is not overheated gains 0.01 heat each frame.
  if (o != nullptr && o->conditionOn[CONDITION_OVERHEAT] != 1 && GetDistance(o->pos, e.position) < 50.0f) {
    o->heat += 0.01f;
  }
  // Every 10th frame adds a ring 710 at the centre; every 3rd frame adds a common flame at a
  // random point 5 to 50 from the centre.
  if (e.age % 10 == 0) {
    const float at[3] = {e.position[0], e.position[1], e.position[2]};
    const float turn = kiva::RandFloat(-kPi, kPi);
    CharaEffectSpawnEffect(e, CHARA_ROTOR, 710, 0, at, turn);
  }
  if (e.age % 3 == 0) {
    const float a = kiva::RandFloat(-kPi, kPi);
    const float r = kiva::RandFloat(5.0f, 50.0f);
    const float at[3] = {e.position[0] + r * GameCos(a), e.position[1] + r * GameSin(a), e.position[2]};
    CharaEffectSpawnEffect(e, CHARA_NONE, SideSlot(e) == 0 ? 3000 : 3010, 0, at, kHalfPi);
  }
  return true;
}

bool UpdateChargeLine(EffectData& e) {
  // Waits through age 50, then fires once and ends in that same frame.
  if (e.age <= 50) return true;
  // The shot starts 1200 out along the record's angle and aims at the opponent with up to ±0.25
  // radian of spread.
  const float from[3] = {1200.0f * GameCos(e.angle), 1200.0f * GameSin(e.angle), e.position[2]};
  const PlayerData* o = PlayerGetOpponent(e.side);
  const PlayerData* me = PlayerGetBySide(e.side);
  // With either player missing, the line ends without firing.
  if (o == nullptr || me == nullptr) return false;
  const float a = GameAtan2(o->pos[1] - from[1], o->pos[0] - from[0]);
  const float spread = kiva::RandFloat(-0.25f, 0.25f);
  LaserCreateTable[CHARA_ROTOR](200, from, a + spread, me->serial, me->side, me->colourSlot);
  return false;
}

bool UpdateFlare(EffectData& e) {
  // For the first 10 frames scale grows by the starting param; after that, param shrinks by 5%
  // each frame before it is added, so growth tails off.
  if (e.age < 10) {
    e.scale += e.param;
    e.alpha -= 0.02f;
  } else {
    e.param *= 0.95f;
    e.scale += e.param;
    e.alpha -= 0.025f;
  }
  return e.alpha > 0.0f;
}

// ---------------------------------------------------------------- draws

// A quad of the family's draw, turned by -angle.
void Quad(kiva::Texture* t, const float pos[3], float hw, float hh, int l, int tp, int r, int b, uint32_t colour,
          int blend, float angle) {
  EffectDrawQuad(t, pos, hw, hh, l, tp, r, b, colour, blend, kiva::RadToAngle(-angle));
}

uint32_t White(float maximum, float alpha) { return EffectColour(EffectAlphaByte(maximum, alpha), 255, 255, 255); }

void DrawExplosion(const EffectData& e) {
  // sub / 4 picks one of four burst textures and sub % 4 the 128-texel row; for example, sub 6
  // gives texture 1, row 2.
  if (e.sub < 0) return;  // not a colour index
  const int b = e.sub / 4;
  const int r = e.sub % 4;
  if (b >= 4) return;
  kiva::Texture* tex = EffectTextures.burst[b];
  const kiva::Angle16 rot = kiva::RadToAngle(e.angle);
  // The glow uses the cell at u 256..383. The core switches between cells 0 and 1 every 3 frames
  // and drops to 85% on even ages, so it flickers.
  const float glow = 150.0f * e.scale;
  EffectDrawQuad(tex, e.position, glow, glow, 256, 128 * r, 383, 128 * r + 127, White(200.0f, e.alpha), kNormal, rot);
  const int k = (e.age / 3) % 2;
  float size = (k == 1 ? 120.0f : 100.0f) * e.scale;
  if (e.age % 2 == 0) size *= 0.85f;
  EffectDrawQuad(tex, e.position, size, size, 128 * k, 128 * r, 128 * k + 127, 128 * r + 127, White(255.0f, e.alpha),
                 kAdd, rot);
}

void DrawFlame(const EffectData& e) {
  const bool low = IsLowFlame(e.code);
  const int set = (e.code == 500 || e.code == 501) ? kFlameRed : kFlameBlue;
  // Shows frames 0 and 1 at ages 0..2, frames 2 and 3 at ages 3..5, and frames 4 and 5 from age 6,
  // switching by the parity of age.
  const int step = 2 * (e.age / 3);
  const int frame = (step < 4 ? step : 4) + e.age % 2;
  const float least = low ? 30.0f : 25.0f;
  float s = (low ? 72.0f : 60.0f) * e.scale;
  // The size has a floor of 30 for low flames and 25 for high ones; RotorFlameDrawAngle repeats
  // this test to choose the angle.
  if (s < least) s = least;
  kiva::Texture* tex = EffectSpriteTexture(e.side, set, frame);
  const float angle = RotorFlameDrawAngle(e);
  if (low) {
    const int a = EffectAlphaByte(128.0f, e.alpha);
    Quad(tex, e.position, s, s, 0, 0, 127, 127, EffectColour(a, a, a, a), kNormal, angle);
  } else {
    Quad(tex, e.position, s, s, 0, 0, 127, 127, White(200.0f, e.alpha), kAdd, angle);
  }
}

void DrawChargeLine(const EffectData& e) {
  kiva::Texture* core = EffectSpriteTexture(e.side, kLaserFrames, 0);
  kiva::Texture* glow = EffectSpriteTexture(e.side, kLaserFrames, 1);
  // Draws 17 segments spaced 80 apart. Segment i fades in from age i+1, is full at age i+5, then
  // thins 0.025 a frame to nothing at age i+45. Its height grows with i squared; for example,
  // segment 10 has a core half height of 350 at full.
  for (int i = 1; i <= 17; ++i) {
    const float fi = static_cast<float>(i);
    const float at[3] = {e.position[0] + 80.0f * fi * GameCos(e.angle), e.position[1] + 80.0f * fi * GameSin(e.angle),
                         e.position[2]};
    const int d = e.age - i;
    float k = 0.0f;
    if (d > 0 && d < 5) {
      k = 0.2f * static_cast<float>(d);
    } else if (d >= 5) {
      k = 1.0f - 0.025f * static_cast<float>(d - 5);
      if (k < 0.0f) k = 0.0f;
    }
    const uint32_t colour = EffectColour(64, 255, 255, 255);
    Quad(core, at, 150.0f, (1.5f * fi * fi + 200.0f) * k, 0, 0, 63, 63, colour, kAdd, e.angle);
    Quad(glow, at, 280.0f, (0.5f * fi * fi + 60.0f) * k, 0, 0, 63, 63, colour, kAdd, e.angle);
  }
}

void DrawFlare(const EffectData& e) {
  // The flare narrows by 0.1 per frame of age. Slot 0 gives full red and green 0x40, any other
  // slot the reverse, and blue is always full.
  const float hw = (24.0f - 0.1f * static_cast<float>(e.age)) * e.scale;
  const float hh = 128.0f * e.scale;
  const bool red = SideSlot(e) == 0;
  const int r = red ? 255 : 0x40;
  const int g = red ? 0x40 : 255;
  Quad(EffectSpriteTexture(e.side, kImpact, 0), e.position, hw, hh, 0, 0, 255, 255,
       EffectColour(EffectAlphaByte(256.0f, e.alpha), r, g, 255), kAdd, e.angle);
  Quad(EffectSpriteTexture(e.side, kImpact, 1), e.position, hw, hh, 0, 0, 255, 255,
       EffectColour(EffectAlphaByte(128.0f, e.alpha), r, g, 255), kAdd, e.angle);
}

}  // namespace

// Flames and code 800 replace the angle the record was built with.
EffectData* RotorEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  EffectData* e = CharaEffectCreate(CHARA_ROTOR, kRotorInit, code, sub, pos, angle, ownerKey, delay, side);
  if (e != nullptr && StartsTurned(code)) e->angle = kiva::RandFloat(-kPi, kPi);
  return e;
}

bool RotorEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
    case 150: return UpdateExplosion(e);
    // Lives only while age is under 2.
    case 200: return e.age < 2;
    case 300: return CharaExplosionUpdate(e);
    case 500:
    case 510: return UpdateLowFlame(e);
    case 501:
    case 511: return UpdateHighFlame(e);
    case 600:
      // The growth param shrinks by 5% each frame, and fading starts after age 10.
      e.scale += e.param;
      e.param *= 0.95f;
      if (e.age > 10) return CharaEffectFade(e, 0.025f);
      return true;
    case 700: return UpdateField(e);
    case 710:
      e.alpha -= 0.025f;
      e.scale += 0.1f;
      return e.alpha > 0.0f;
    case 800: return UpdateChargeLine(e);
    case 850: return UpdateFlare(e);
    default: return true;
  }
}

// When the scaled size is under the flame's floor (30 low, 25 high), the flame is drawn at aux,
// its drift direction, rather than its random angle.
float RotorFlameDrawAngle(const EffectData& e) {
  const float s = (IsLowFlame(e.code) ? 72.0f : 60.0f) * e.scale;
  return s < (IsLowFlame(e.code) ? 30.0f : 25.0f) ? e.aux : e.angle;
}

void RotorEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
    case 150:
      DrawExplosion(e);
      break;
    case 200:
      CharaExplosionDraw(e, kWallSpark);
      break;
    case 300:
      CharaExplosionDraw(e, kMissileBurst);
      break;
    case 500:
    case 501:
    case 510:
    case 511:
      DrawFlame(e);
      break;
    case 600: {
      const float s = 96.0f * e.scale;
      Quad(EffectSpriteTexture(e.side, kField, 0), e.position, s, s, 0, 0, 255, 255, White(200.0f, e.alpha), kAdd,
           e.angle);
      break;
    }
    case 700: {
      const float s = 72.0f * e.scale;
      // Wraps age into 0..49 even when it is negative; the brightness pulses between 64 and 128
      // over a 50-frame period.
      const int age = ((e.age % 50) + 50) % 50;
      const int level = static_cast<int>((0.75f + 0.25f * GameSin(kTwoPi * static_cast<float>(age) / 50.0f)) * 128.0f);
      Quad(EffectSpriteTexture(e.side, kField, 1), e.position, s, s, 0, 0, 255, 255,
           EffectColour(EffectAlphaByte(64.0f, e.alpha), level, level, level), kNormal, e.angle);
      break;
    }
    case 710: {
      const float s = 32.0f * e.scale;
      Quad(EffectSpriteTexture(e.side, kField, 0), e.position, s, s, 0, 0, 255, 255, White(128.0f, e.alpha), kAdd,
           e.angle);
      break;
    }
    case 800:
      DrawChargeLine(e);
      break;
    case 850:
      DrawFlare(e);
      break;
    default:
      break;
  }
}
