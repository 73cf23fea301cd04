/*
 * Creates, steps and draws FENWY's effect records, choosing each one's behaviour by its code.
 * FenwyEffectCreate builds a record from kFenwyInit through CharaEffectCreate. FenwyEffectUpdate
 * advances it by one step and returns whether it stays alive, and FenwyEffectDraw renders it. The
 * explosion codes go through the shared CharaExplosionUpdate and CharaExplosionDraw with
 * kExplosion. While stepping, some records spawn others: the orb makes six bolts and a 1301 record
 * at age 99, the blast makes flashes, particles and puffs, and 600 makes a flash at age 100. The
 * glow and field records follow an actor found through their owner key.
 */
#include "game/effects/fenwy_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/effects/charaeffect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/shell/tables.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

// Sprite sets: wisp field, impact glow, the arach's blast.
constexpr int kFieldSet = 192, kImpactSet = 194, kBlastSet = 199;

// Starting values for each code. CharaEffectCreate looks a record up here by its code; a code
// missing from this table is one the set does not have.
const CharaEffectInit kFenwyInit[] = {
    // code layer scale alpha aux         auxValue param param2
    {100, 1, 0.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 1, 2.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 1, 2.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {400, 1, 1.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {500, 1, 0.0f, 0.5f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {550, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {600, 1, 2.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {610, 0, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.175f, 0.0f},
};

const CharaExplosionLook kExplosion{180.0f, 200.0f};

// Scale and alpha each rise by 0.05 a step and are capped at 1, so from the table's 0 they reach 1
// after 20 steps. The angle is re-rolled every step, so the glow flickers. The record keeps to its
// owner actor's position and stays alive only while that actor exists and its state is 10.
bool UpdateActorGlow(EffectData& e) {
  e.scale += 0.05f;
  if (e.scale > 1.0f) e.scale = 1.0f;
  e.alpha += 0.05f;
  if (e.alpha > 1.0f) e.alpha = 1.0f;
  e.angle = kiva::RandFloat(-kPi, kPi);
  const int i = EnemyFindIndex(e.ownerKey);
  if (i < 0) return false;
  const EnemyData& a = EnemyList[static_cast<size_t>(i)];
  e.position[0] = a.pos[0];
  e.position[1] = a.pos[1];
  e.position[2] = a.pos[2];
  return a.state == 10;
}

// Below age 100 the orb fades in by 0.005 and grows by 0.01 a step, so scale goes from 0 to about
// 1. Over the same steps param (speed) and angle (turn rate) lose 5% a step, and aux sums the
// turns into a heading, so the path curls and slows. From age 100 scale drops by 0.05 a step, and
// the record dies once scale reaches 0, about 20 steps later.
bool UpdateOrb(EffectData& e) {
  if (e.age >= 100) {
    e.scale -= 0.05f;
    return e.scale > 0.0f;
  }
  e.alpha += 0.005f;
  e.scale += 0.01f;
  e.param *= 0.95f;
  e.angle *= 0.95f;
  e.aux += e.angle;
  e.position[0] += GameCos(e.aux) * e.param;
  e.position[1] += GameSin(e.aux) * e.param;
  // Age 99 is the last growing step. Here angle stops being a turn rate and becomes an aim: the
  // direction to the opponent, or the decayed turn rate if there is no opponent. Six bolts leave
  // at the aim plus i·π/3 for i = -3..2, a full circle in 60° steps. Even i gives code 300 and odd
  // i gives 350, so i = -3 gives 350, because -3 % 2 is -1, and i = -2 gives 300.
  if (e.age == 99) {
    if (const PlayerData* o = PlayerGetOpponent(e.side)) {
      e.angle = GameAtan2(o->pos[1] - e.position[1], o->pos[0] - e.position[0]);
    }
    const float at[3] = {e.position[0], e.position[1], e.position[2]};
    for (int i = -3; i <= 2; ++i) {
      const float d = static_cast<float>(i) / 3.0f * kPi + e.angle;
      const int code = i % 2 == 0 ? 300 : 350;
      (void)BeamCreateTable[CHARA_FENWY](code, at, d, e.ownerKey, 0, e.side);
    }
    (void)CharaEffectSpawnEffect(e, CHARA_NONE, 1301, e.sub, at, 0.0f);
    PlaySoundEffectTimed(15, 3);
  }
  return true;
}

// Below age 50 the blast grows by param, and param shrinks to 0.8 of itself each step. Starting
// from the table's 0.175, scale therefore approaches 0.175 / 0.2 = 0.875. From age 50 it fades by
// 0.01 a step, and it ends when CharaEffectFade returns false.
bool UpdateBlast(EffectData& e) {
  if (e.age < 50) {
    e.scale += e.param;
    e.param *= 0.8f;
  } else if (!CharaEffectFade(e, 0.01f)) {
    return false;
  }
  const float at[3] = {e.position[0], e.position[1], e.position[2]};
  // A 410 flash is spawned at each age up to 20 that is divisible by 5: 0, 5, 10, 15 and 20.
  if (e.age <= 20 && e.age % 5 == 0) (void)CharaEffectSpawnFlash(e, CHARA_FENWY, 410, at, e.angle);
  // Through age 10, each step scatters two particles at random angles within 100 units and returns
  // early. The alternating 200/210 puffs therefore only run from age 11 to 49.
  if (e.age <= 10) {
    for (int i = 0; i < 2; ++i) {
      const float a = kiva::RandFloat(-kPi, kPi);
      const float r = kiva::RandFloat(0.0f, 100.0f);
      const float p[3] = {at[0] + r * GameCos(a), at[1] + r * GameSin(a), at[2]};
      ParticleCreate(1000, e.sub, p, a, e.ownerKey, 0, 1);
    }
    return true;
  }
  if (e.age < 50) {
    const float a = kiva::RandFloat(-kPi, kPi);
    (void)CharaEffectSpawnEffect(e, CHARA_NONE, e.age % 2 == 0 ? 200 : 210, 0, at, a);
  }
  return true;
}

// A quad of a sprite set of the record's side, rotated by minus angle.
void SpriteQuad(const EffectData& e, int set, int frame, float half, uint32_t colour, int blend) {
  EffectDrawQuad(EffectSpriteTexture(e.side, set, frame), e.position, half, half, 0, 0, 255, 255, colour, blend,
                 kiva::RadToAngle(-e.angle), 1.0f);
}

// Draws the field between the screen positions of the owner's three child actors. It draws nothing
// if any child is missing or the texture is not loaded. Each quad repeats its first corner as the
// fourth, so all three quads cover the same triangle, starting from a different corner each time.
void DrawField(const EffectData& e) {
  int ids[3];
  if (!FenwyFieldCorners(e, ids)) return;
  kiva::Texture* tex = EffectSpriteTexture(e.side, kFieldSet, 0);
  if (tex == nullptr) return;
  kiva::PointI corner[3];
  for (int i = 0; i < 3; ++i) {
    const EnemyData* c = EnemyFind(ids[i]);
    float screen[3];
    // c is not null here: FenwyFieldCorners has just checked each of these ids.
    WorldToScreen(c->pos, screen);
    corner[i] = kiva::PointI{static_cast<int32_t>(screen[0]), static_cast<int32_t>(screen[1])};
  }
  // wave runs from 0.5 to 1.0 with a 100-frame period, so at full alpha the field's alpha byte
  // pulses between 82 and 164.
  const float wave = 0.75f + 0.25f * GameSin(kTwoPi * static_cast<float>(GameFrame % 100) / 100.0f);
  const uint32_t colour = WhiteAlpha(static_cast<int>(wave * 164.0f * e.alpha));
  const kiva::RectI src{0, 0, 255, 255};
  for (int i = 0; i < 3; ++i) {
    const kiva::PointI quad[4] = {corner[i], corner[(i + 1) % 3], corner[(i + 2) % 3], corner[i]};
    tex->DrawQuad(quad, 0.0f, src, colour, kAdd);
  }
}

// The 90×scale glow is drawn with normal blending at up to alpha 128, and the 30×scale core is
// drawn over it additively at up to 255.
void DrawOrb(const EffectData& e) {
  const kiva::RectI glow = SphereGlowCell(e.sub);
  const kiva::RectI core = SphereCoreCell(e.sub);
  EffectDrawQuadUnrotated(BeamSphereTexture, e.position, 90.0f * e.scale, 90.0f * e.scale, glow.left, glow.top,
                          glow.right, glow.bottom, WhiteAlpha(AlphaByte(e.alpha, 128.0f)), kNormal, 1.0f);
  EffectDrawQuadUnrotated(BeamSphereTexture, e.position, 30.0f * e.scale, 30.0f * e.scale, core.left, core.top,
                          core.right, core.bottom, WhiteAlpha(AlphaByte(e.alpha, 255.0f)), kAdd, 1.0f);
}

// The bolt's flare is a glow stretched 80 by 12 and a core of 30 by 6, both turned by minus the
// angle. The glow's alpha is capped at 64, so (2a) & 0xFF is at most 128.
void DrawFlare(const EffectData& e) {
  const kiva::RectI glow = SphereGlowCell(e.sub);
  const kiva::RectI core = SphereCoreCell(e.sub);
  const kiva::Angle16 turn = kiva::RadToAngle(-e.angle);
  const int a = AlphaByte(e.alpha, 64.0f);
  EffectDrawQuad(BeamSphereTexture, e.position, 80.0f * e.scale, 12.0f * e.scale, glow.left, glow.top, glow.right,
                 glow.bottom, ColourAlpha(a, 255, (2 * a) & 0xFF, 255), kNormal, turn, 1.0f);
  EffectDrawQuad(BeamSphereTexture, e.position, 30.0f * e.scale, 6.0f * e.scale, core.left, core.top, core.right,
                 core.bottom, WhiteAlpha(AlphaByte(e.alpha, 255.0f)), kAdd, turn, 1.0f);
}

// The ring is drawn at 720×scale. The core flickers with the parity of the age: on odd ages it is
// at full 960×scale with alpha up to 192, on even ages at 0.85 of that with alpha up to 225. soft
// is 255 − a/2, so for a = 225 it is 143. Side colour slot 3 decides which channel takes soft and
// which takes 255.
void DrawBlast(const EffectData& e) {
  kiva::Texture* ring = EffectSpriteTexture(e.side, kBlastSet, 0);
  kiva::Texture* core = EffectSpriteTexture(e.side, kBlastSet, 1);
  const kiva::Angle16 turn = kiva::RadToAngle(e.angle);
  EffectDrawQuad(ring, e.position, 720.0f * e.scale, 720.0f * e.scale, 0, 0, 255, 255,
                 WhiteAlpha(AlphaByte(e.alpha, 128.0f)), kAdd, turn, 1.0f);
  const bool odd = e.age % 2 != 0;
  const float half = odd ? 960.0f * e.scale : 960.0f * e.scale * 0.85f;
  const int a = AlphaByte(e.alpha, odd ? 192.0f : 225.0f);
  const int soft = (255 - a / 2) & 0xFF;
  const uint32_t colour = SideColour(e.side, 3) == 0 ? ColourAlpha(a, a, 255, soft) : ColourAlpha(a, a, soft, 255);
  EffectDrawQuad(core, e.position, half, half, 0, 0, 255, 255, colour, kAdd, turn, 1.0f);
}

}  // namespace

// Only the orb (500) gets random values: a speed between 10 and 15 and a turn rate between ±0.25,
// which replaces the angle that was passed in.
EffectData* FenwyEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  EffectData* e = CharaEffectCreate(CHARA_FENWY, kFenwyInit, code, sub, pos, angle, ownerKey, delay, side);
  if (e != nullptr && code == 500) {
    e->param = kiva::RandFloat(10.0f, 15.0f);
    e->angle = kiva::RandFloat(-0.25f, 0.25f);
  }
  return e;
}

bool FenwyEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      return UpdateActorGlow(e);
    case 200:
    case 300:
      return CharaExplosionUpdate(e);
    case 600: {
      // landing is read before CharaExplosionUpdate runs. The flash therefore fires only on the
      // step where the age goes from below 100 to exactly 100, once per record.
      const bool landing = e.age < 100;
      const bool keep = CharaExplosionUpdate(e);
      if (landing && e.age == 100) {
        const float at[3] = {e.position[0], e.position[1], e.position[2]};
        (void)CharaEffectSpawnFlash(e, CHARA_FENWY, 400, at, e.angle);
      }
      return keep;
    }
    case 400:
      // The field lives only while its owner actor exists; it fades in by 0.05 a step up to 1.
      if (EnemyFind(e.ownerKey) == nullptr) return false;
      e.alpha += 0.05f;
      if (e.alpha > 1.0f) e.alpha = 1.0f;
      return true;
    case 500:
      return UpdateOrb(e);
    case 550:
      return CharaEffectFade(e, 0.05f);
    case 610:
      return UpdateBlast(e);
    // A code with no case returns false, so the record is not kept.
    default:
      return false;
  }
}

// The loop stops at the first empty or dead slot, and ids after that slot are left as they were.
bool FenwyFieldCorners(const EffectData& e, int ids[3]) {
  const EnemyData* a = EnemyFind(e.ownerKey);
  if (a == nullptr) return false;
  for (int i = 0; i < 3; ++i) {
    ids[i] = a->childIds[i];
    if (ids[i] < 0 || EnemyFind(ids[i]) == nullptr) return false;
  }
  return true;
}

// The layer argument is ignored, and a code with no case draws nothing.
void FenwyEffectDraw(const EffectData& e, int) {
  switch (e.code) {
    case 100: {
      // Frames 0 and 1 of the impact set are drawn additively at the same place and size, both
      // with the same colour.
      const uint32_t white = WhiteAlpha(AlphaByte(e.alpha, 255.0f));
      SpriteQuad(e, kImpactSet, 0, 48.0f * e.scale, white, kAdd);
      SpriteQuad(e, kImpactSet, 1, 48.0f * e.scale, white, kAdd);
      break;
    }
    case 200:
    case 300:
    case 600:
      CharaExplosionDraw(e, kExplosion);
      break;
    case 400:
      DrawField(e);
      break;
    case 500:
      DrawOrb(e);
      break;
    case 550:
      DrawFlare(e);
      break;
    case 610:
      DrawBlast(e);
      break;
    default:
      break;
  }
}
