/*
 * Supplies VIRNE's create, update and draw slots and a large-blast helper. Many codes follow the
 * summon, found on each update from the record's side by VirneFindKind100, or the owner, found by
 * ownerKey; the cones end when what they follow is gone. The gunfire code charges the side's
 * player weapon energy on each frame it fires and spawns flash hits whose damage it rewrites. The
 * explosion code spawns particles, puffs (360) and streaks (370) from this same set. Update
 * returns false once a record is spent, and Draw ignores the layer.
 */
#include "game/effects/virne_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/virne.h"
#include "game/effects/charaeffect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"
#include "game/shell/sound.h"
#include "game/shell/tables.h"
#include "game/weapons/flash.h"

namespace {

constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

// The flash of the summon's guard fire and the cost row it pays.
constexpr int kGuardFlash = 100;
constexpr int kGuardCost = VIRNE_SUMMON_GUARD_COST;

// 350's param of 0.175 is its first growth step, and 610 and 611 carry their speed in param.
const CharaEffectInit kVirneInit[] = {
    // code layer scale alpha aux              auxValue param   param2
    {100, 0, 0.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {150, 0, 0.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {250, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {260, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {350, 0, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.175f, 0.0f},
    {360, 1, 0.0f, 1.0f, CharaAux::RandomAspect, 0.0f, 0.175f, 1.0f},
    {370, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {400, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {500, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {600, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {610, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 8.0f, 0.0f},
    {611, 1, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 6.0f, 0.0f},
    {700, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

constexpr CharaPuffLook kPuff{0.05f, VIRNE_SET_BLAST, 2, 360.0f, 128.0f};

// The summon of the record's side, or null.
const EnemyData* Summon(const EffectData& e) {
  // A negative index means the side has no summon.
  const int i = VirneFindKind100(e.side);
  return i < 0 ? nullptr : &EnemyList[static_cast<size_t>(i)];
}

// A ramp toward 1.0 by step, clamped.
void RampUp(float& v, float step) {
  if (v < 1.0f) {
    v += step;
    if (v > 1.0f) v = 1.0f;
  }
}

// Maps any integer, negatives included, onto a 50-step cycle of 0..2pi: -3 gives 47, so 2pi x
// 47/50.
float Phase50(int n) {
  const int m = ((n % 50) + 50) % 50;
  return kTwoPi * static_cast<float>(m) / 50.0f;
}

void StepBy(float pos[3], float angle, float distance) {
  pos[0] += GameCos(angle) * distance;
  pos[1] += GameSin(angle) * distance;
}

// 100 and 150 share the grow-in of their cone.
void ConeGrow(EffectData& e) {
  // Starting from 0, scale and alpha both reach 1 after 40 updates.
  RampUp(e.scale, 0.025f);
  RampUp(e.alpha, 0.025f);
}

bool UpdateSummonCone(EffectData& e) {
  ConeGrow(e);
  const EnemyData* s = Summon(e);
  // The cone ends when its summon is gone.
  if (s == nullptr) return false;
  e.position[0] = s->pos[0];
  e.position[1] = s->pos[1];
  e.position[2] = s->pos[2];
  e.angle = s->angle;
  // While the summon is in state 20 or 30, param2 is 0, which zeroes the cone's alpha in draw.
  e.param2 = (s->state == 20 || s->state == 30) ? 0.0f : 1.0f;
  return true;
}

bool UpdateActorCone(EffectData& e) {
  ConeGrow(e);
  const EnemyData* a = EnemyFind(e.ownerKey);
  // Follows the owner by ownerKey and ends when the owner is gone.
  if (a == nullptr) return false;
  e.position[0] = a->pos[0];
  e.position[1] = a->pos[1];
  e.position[2] = a->pos[2];
  e.angle = a->angle;
  return true;
}

// 250 and 260: a glow that sits `back` x scale behind the summon's muzzle.
bool UpdateMuzzleGlow(EffectData& e, float back) {
  const EnemyData* s = Summon(e);
  // Tracks the summon only while both it and the side's player exist; otherwise the glow stays
  // where it is and keeps growing and fading.
  if (s != nullptr && PlayerGetBySide(e.side) != nullptr) {
    e.aux = s->angle;
    e.angle = kiva::RandFloat(-kPi, kPi);
    // The offset back along the summon's heading scales with the glow: back 20 at scale 2 puts the
    // glow 40 units behind the summon.
    e.position[0] = s->pos[0] - back * e.scale * GameCos(e.aux);
    e.position[1] = s->pos[1] - back * e.scale * GameSin(e.aux);
    e.position[2] = s->pos[2];
  }
  // Growth slows as the glow fades: 0.1 a frame at alpha 1, 0.025 at alpha 0.5.
  e.scale += 0.1f * e.alpha * e.alpha;
  if (e.age > 5) return CharaEffectFade(e, 0.05f);
  return true;
}

// 300: fires while the summon stands guard and the owner can pay for it.
bool UpdateGunfire(EffectData& e) {
  const EnemyData* s = Summon(e);
  PlayerData* owner = PlayerGetBySide(e.side);
  const bool firing = s != nullptr && owner != nullptr;
  if (firing) {
    e.position[0] = s->pos[0];
    e.position[1] = s->pos[1];
    e.position[2] = s->pos[2];
    e.aux = s->angle;
    e.angle = kiva::RandFloat(-kPi, kPi);
  }
  // The && order means energy is charged only when a summon exists and is in state 20. A failed
  // charge drops to the fade branch below.
  if (firing && s->state == 20 && PlayerUseWeaponEnergy(owner, kGuardCost)) {
    // Scale ramps by 0.2, so from 0 the flashes start on about the fifth update of firing.
    RampUp(e.scale, 0.2f);
    if (e.scale >= 1.0f) {
      const int k = CharaEffectSpawnFlash(e, CHARA_VIRNE, kGuardFlash, e.position, e.aux);
      // The returned index is checked against FlashList before the flash is touched.
      if (k >= 0 && static_cast<size_t>(k) < FlashList.size()) {
        FlashHit& f = FlashList[static_cast<size_t>(k)];
        // Only the flash on every fifth age keeps its damage. At 10 or more combo hits, every
        // flash deals 100 with knockback 15, overriding the zero.
        if (e.age % 5 != 0) f.damage = 0;
        if (owner->comboHits >= 10) {
          f.damage = 100;
          f.knockback = 15.0f;
        }
      }
    }
    // Ages 0, 1 and 2 of every 15 each spawn a 400 spark, a third of a turn apart (2.094 rad) with
    // up to 0.5 rad of jitter.
    if (e.age % 15 <= 2) {
      const float a = static_cast<float>(e.age % 15) * 2.0943952f + kiva::RandFloat(-0.5f, 0.5f);
      CharaEffectSpawnEffect(e, CHARA_VIRNE, 400, 0, e.position, a);
    }
    return true;
  }
  // When not firing, scale and alpha fall by 0.1, and the record ends once alpha runs out.
  e.alpha -= 0.1f;
  e.scale -= 0.1f;
  return e.alpha > 0.0f;
}

bool UpdateExplosion(EffectData& e) {
  if (const EnemyData* s = Summon(e)) {
    e.position[0] = s->pos[0];
    e.position[1] = s->pos[1];
    e.position[2] = s->pos[2];
  }
  // Before age 50 the growth step shrinks by 0.8 each update, so from param 0.175 the scale
  // approaches 0.175 / 0.2 = 0.875. From age 50 the explosion fades by 0.01 a frame and ends when
  // the fade returns false.
  if (e.age < 50) {
    e.scale += e.param;
    e.param *= 0.8f;
  } else if (!CharaEffectFade(e, 0.01f)) {
    return false;
  }
  // For ages up to 10, two particles a frame appear at random points within 100 units.
  if (e.age <= 10) {
    for (int n = 0; n < 2; ++n) {
      const float a = kiva::RandFloat(-kPi, kPi);
      const float r = kiva::RandFloat(0.0f, 100.0f);
      const float at[3] = {e.position[0] + r * GameCos(a), e.position[1] + r * GameSin(a), e.position[2]};
      ParticleCreate(1000, e.sub, at, a, e.ownerKey, 0, 1);
    }
  }
  const float at[3] = {e.position[0], e.position[1], e.position[2]};
  // Every fifth age up to 40 spawns a puff (360) instead of a streak. The other ages before 50
  // spawn a 370 streak along aux, which VirneEffectCreate turns by a random amount.
  if (e.age <= 40 && e.age % 5 == 0) {
    const float a = kiva::RandFloat(-kPi, kPi);
    CharaEffectSpawnEffect(e, CHARA_VIRNE, 360, 0, at, a);
    return true;
  }
  if (e.age < 50) CharaEffectSpawnEffect(e, CHARA_VIRNE, 370, 0, at, e.aux);
  return true;
}

// 370, 610, 611: a streak that grows, fades and moves `speed` a frame.
bool UpdateStreak(EffectData& e, float step, float speed) {
  // At a step of 0.03 a streak lasts about 34 updates; at 0.05, about 20.
  e.scale += step;
  e.alpha -= step;
  StepBy(e.position, e.angle, speed);
  return e.alpha > 0.0f;
}

// ---------------------------------------------------------------- drawing

kiva::Texture* Sprite(const EffectData& e, int set, int frame) { return EffectSpriteTexture(e.side, set, frame); }

void Quad(const EffectData& e, kiva::Texture* tex, float hw, float hh, int right, int bottom, uint32_t colour,
          int blend, float angle) {
  EffectDrawQuad(tex, e.position, hw, hh, 0, 0, right, bottom, colour, blend, kiva::RadToAngle(-angle));
}

uint32_t White(int a) { return EffectColour(a, 255, 255, 255); }

// The cone: one additive triangle in arena space from the record's point
// along its angle, opaque at the apex and clear at the rim.
void DrawCone(const EffectData& e, float reach, float half, int alpha) {
  kiva::Primitive3D* batch = GameRingBatch;
  // Nothing is drawn without the shared ring batch, or when sub lies outside ColourTable.
  if (batch == nullptr || e.sub < 0 || e.sub >= kColourCount) return;
  const int32_t* rgb = ColourTable[e.sub];
  const uint32_t apex = EffectColour(alpha, rgb[0], rgb[1], rgb[2]);
  const uint32_t rim = EffectColour(0, rgb[0], rgb[1], rgb[2]);
  const float x = e.position[0], y = e.position[1];
  // The apex sits at the record's point; the two rim corners lie reach away at angle plus and
  // minus half, all at z 0.
  const kiva::Vertex3D v[3] = {
      {x, y, 0.0f, apex, 0.0f, 0.0f},
      {x + reach * GameCos(e.angle + half), y + reach * GameSin(e.angle + half), 0.0f, rim, 0.0f, 0.0f},
      {x + reach * GameCos(e.angle - half), y + reach * GameSin(e.angle - half), 0.0f, rim, 0.0f, 0.0f},
  };
  kiva::SetBlendMode(kNormal);
  // The shared batch is cleared first, so it renders only this triangle.
  batch->Clear();
  batch->AddTriangle(v);
  batch->Render();
}

void DrawMuzzleGlow(const EffectData& e, float size) {
  // Driven by GameFrame rather than age, so all glows pulse in step, once every 50 frames.
  const float g = GameSin(Phase50(GameFrame));
  const float hw = 0.5f * size * e.scale, hh = 1.5f * size * e.scale;
  // The base pass swings between 70% and 100% of 192 x alpha and the additive pass between 50% and
  // 100%; the additive pass's green follows a1.
  const int a0 = static_cast<int>(192.0f * e.alpha * (0.85f + 0.15f * g));
  const int a1 = static_cast<int>(192.0f * e.alpha * (0.75f + 0.25f * g));
  Quad(e, Sprite(e, VIRNE_SET_IMPACT, 0), hw, hh, 255, 255, White(a0), kNormal, e.aux);
  Quad(e, Sprite(e, VIRNE_SET_IMPACT, 1), hw, hh, 255, 255, EffectColour(a1, 255, a1, 255), kAdd, e.aux);
}

void DrawExplosion(const EffectData& e) {
  const kiva::Angle16 rot = kiva::RadToAngle(e.angle);  // turned by its own angle, not negated
  const float ring = 360.0f * e.scale;
  EffectDrawQuad(Sprite(e, VIRNE_SET_BLAST, 0), e.position, ring, ring, 0, 0, 255, 255,
                 White(EffectAlphaByte(128.0f, e.alpha)), kAdd, rot);
  // Odd ages draw the core at full size with 192, even ages at 85% size with 225, which makes the
  // core flicker.
  const bool odd = e.age % 2 != 0;
  const float core = odd ? 480.0f * e.scale : 480.0f * e.scale * 0.85f;
  const int a = EffectAlphaByte(odd ? 192.0f : 225.0f, e.alpha);
  EffectDrawQuad(Sprite(e, VIRNE_SET_BLAST, 1), e.position, core, core, 0, 0, 255, 255, EffectColour(a, 255, a, 255),
                 kAdd, rot);
}

// A streak of the "hyper" strip; grey streaks carry their alpha byte in every channel.
void DrawStreak(const EffectData& e, float hw, float hh, bool grey, uint32_t rgb) {
  const int a = EffectAlphaByte(255.0f, e.alpha);
  // A coloured streak puts its alpha byte over ColourRgb's colour, whose own alpha byte is 0.
  const uint32_t colour = grey ? EffectColour(a, a, a, a) : (static_cast<uint32_t>(a) << 24) | rgb;
  // Uses the 255 x 29 source rectangle of the hyper strip.
  Quad(e, EffectTextures.hyper, hw, hh, 255, 29, colour, kAdd, e.angle);
}

uint32_t ColourRgb(int index) {
  // An index out of range gives white.
  if (index < 0 || index >= kColourCount) return 0x00FFFFFFu;
  return EffectColour(0, ColourTable[index][0], ColourTable[index][1], ColourTable[index][2]);
}

}  // namespace

EffectData* VirneEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  EffectData* e = CharaEffectCreate(CHARA_VIRNE, kVirneInit, code, sub, pos, angle, ownerKey, delay, side);
  // Other codes keep what CharaEffectCreate set, and a null from a failed create is returned
  // unchanged.
  if (e != nullptr && code == 370) {
    // The streak leaves at a random turn; its length follows an ellipse of that turn.
    const float t = kiva::RandFloat(-kPi, kPi);
    e->angle = angle + t;
    e->aux = e->angle;
    const float cx = 0.1f * GameCos(t);
    const float sy = GameSin(t);
    // Length is 500 x sqrt((0.1 cos t)^2 + (sin t)^2): 50 for t = 0 and 500 for t = pi/2. Update
    // then moves the streak param/250 a frame, from 0.2 to 2 units.
    e->param = 500.0f * GameSqrt(cx * cx + sy * sy);
  }
  return e;
}

bool VirneEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      return UpdateSummonCone(e);
    case 150:
      return UpdateActorCone(e);
    case 200:
      // The guard sprite fades out in 20 updates and eases backward by 2 x alpha a frame, slowing
      // as it fades.
      e.alpha -= 0.05f;
      e.scale += 0.25f;
      StepBy(e.position, e.angle, -2.0f * e.alpha);
      return e.alpha > 0.0f;
    case 250:
      return UpdateMuzzleGlow(e, 20.0f);
    case 260:
      return UpdateMuzzleGlow(e, 40.0f);
    case 300:
      return UpdateGunfire(e);
    case 350:
      return UpdateExplosion(e);
    case 360:
      return CharaPuffUpdate(e, kPuff);
    case 370:
      return UpdateStreak(e, 0.03f, e.param / 250.0f);
    case 400:
      e.alpha -= 0.05f;
      e.scale += 0.1f;
      // The backward drift speeds up as alpha falls: 0.35 after the first update, 3.5 at alpha
      // 0.5.
      StepBy(e.position, e.angle, -(1.0f - e.alpha) * 7.0f);
      return e.alpha > 0.0f;
    case 500:
      // Lives until age 3 and halves its scale at age 2.
      if (e.age == 2) e.scale = 0.5f;
      return e.age < 3;
    case 600:
      return e.age < 2;
    case 610:
      return UpdateStreak(e, 0.03f, e.param);
    case 611:
      return UpdateStreak(e, 0.05f, e.param);
    case 700:
      e.scale += 0.001f;
      return CharaEffectFade(e, 0.02f);
    default:
      return true;
  }
}

void VirneEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100: {
      const float pulse = 0.65f + 0.35f * GameSin(Phase50(e.age));
      // The pulse runs from 0.3 to 1 over 50 ages. The alpha also scales with growth and is 0
      // whenever param2 is.
      DrawCone(e, 300.0f, 0.2f * e.scale, static_cast<int>(pulse * 128.0f * e.scale * e.param2));
      break;
    }
    case 150: {
      const float pulse = 0.65f + 0.35f * GameSin(Phase50(e.age));
      DrawCone(e, 250.0f, 0.15f * e.scale, static_cast<int>(pulse * 128.0f * e.scale));
      break;
    }
    case 200: {
      const float h = 36.0f * e.scale;
      Quad(e, Sprite(e, VIRNE_SET_GUARD, 0), h, h, 255, 255, White(EffectAlphaByte(128.0f, e.alpha)), kAdd, e.angle);
      break;
    }
    case 250:
      DrawMuzzleGlow(e, 100.0f);
      break;
    case 260:
      DrawMuzzleGlow(e, 200.0f);
      break;
    case 300: {
      const float h = 100.0f * e.scale;
      Quad(e, Sprite(e, VIRNE_SET_IMPACT, 2), h, h, 255, 255, White(EffectAlphaByte(255.0f, e.alpha)), kAdd, e.angle);
      break;
    }
    case 350:
      DrawExplosion(e);
      break;
    case 360:
      CharaPuffDraw(e, kPuff);
      break;
    case 370:
      DrawStreak(e, e.param * e.scale, 12.0f, true, 0u);
      break;
    case 400: {
      const float h = 24.0f * e.scale;
      const int a = e.alpha >= 0.75f ? 255 : static_cast<int>(e.alpha / 0.25f * 255.0f);
      // The sprite cycles through four frames of the set by age.
      Quad(e, Sprite(e, VIRNE_SET_ELECT, e.age % 4), h, h, 127, 127, White(a), kAdd, e.angle);
      break;
    }
    case 500: {
      const float h = 48.0f * e.scale;
      Quad(e, Sprite(e, VIRNE_SET_GUNFIRE, 0), h, h, 127, 127, White(255), kNormal, e.angle);
      Quad(e, Sprite(e, VIRNE_SET_GUNFIRE, 1), h, h, 127, 127, White(255), kAdd, e.angle);
      break;
    }
    case 600: {
      const float inner = 64.0f * e.scale, outer = 240.0f * e.scale;
      Quad(e, Sprite(e, VIRNE_SET_IMPACT, 0), inner, inner, 255, 255, White(EffectAlphaByte(64.0f, e.alpha)), kNormal,
           e.angle);
      Quad(e, Sprite(e, VIRNE_SET_IMPACT, 2), outer, outer, 255, 255, White(EffectAlphaByte(255.0f, e.alpha)), kAdd,
           e.angle);
      break;
    }
    case 610:
      // Length is param x scale x 12, which is 96 x scale with 610's param of 8.
      DrawStreak(e, e.param * e.scale * 12.0f, 6.0f, false, ColourRgb(e.sub));
      break;
    case 611:
      DrawStreak(e, e.param * e.scale * 12.0f, 4.0f, false, ColourRgb(e.sub));
      break;
    case 700: {
      const float h = 1600.0f * e.scale;
      const int a = EffectAlphaByte(e.age % 2 == 0 ? 255.0f : 192.0f, e.alpha);
      // The base alpha is 255 on even ages and 192 on odd ones. Green falls and blue rises with
      // the alpha byte.
      Quad(e, Sprite(e, VIRNE_SET_BLAST, 0), h, h, 255, 255, EffectColour(a, 255, 255 - a / 2, a), kAdd, e.angle);
      break;
    }
    default:
      break;
  }
}

void VirneLargeBlast(const float pos[3], int ownerKey, int side) {
  // Builds the blast from the shared set (CHARA_NONE): one 600 record, then two scatters, then
  // sound 26.
  EffectCreateTable[CHARA_NONE](600, 0, pos, 0.0f, ownerKey, 0, side);
  CharaEffectScatter(CHARA_NONE, 2100, 0, pos, 50.0f, 5, 0, 0, ownerKey, side);
  CharaEffectScatter(CHARA_NONE, 500, 0, pos, 30.0f, 5, -10, 3, ownerKey, side);
  PlaySoundEffect(26);
}
