// The collision passes.
#include "game/battle/collision.h"

#include <cstddef>

#include "engine/gfx/renderstate.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/popup.h"
#include "game/effects/effect.h"
#include "game/shell/sound.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"

#include "game/actors/actor.h"

namespace {

// ---------------------------------------------------------------- helpers

bool Decided() { return GameMatchState == 2; }

// Fighters: the shield is "up" for the passes that skip shielded fighters
// while it is above 0, and "shielded" for the damage rules while it is not 0.
bool ShieldUp(const PlayerData& p) { return p.shieldTimer > 0; }
// A negative timer counts as shielded but not up. For example, -1 makes ShieldUp false and
// Shielded true.
bool Shielded(const PlayerData& p) { return p.shieldTimer != 0; }

bool TestBeamFighter(const BeamShot& b, const PlayerData& p) {
  return HitTestShapes(b.pos, p.pos, b.shape, p.shape, b.angle, p.facing);
}
bool TestBeamMissile(const BeamShot& b, const MissileShot& m) {
  return HitTestShapes(b.pos, m.pos, b.shape, m.hurtShape, b.angle, m.angle);
}
bool TestFlashMissile(const FlashHit& f, const MissileShot& m) {
  return HitTestShapes(f.pos, m.pos, f.shape, m.hurtShape, f.angle, m.angle);
}
// The segment is turned by the laser's angle; `turn` is the target's own angle.
bool TestSegment(const LaserShot& l, const LaserSegment& s, const float pos[3], const HitShape& shape, float turn) {
  return HitTestShapes(s.pos, pos, s.shape, shape, l.angle, turn);
}

// Erasing helpers for the actor list (the actor module keeps a plain array).
bool StruckByShots(const EnemyData& a) { return a.collidable != 0 && a.bodyMode != 1; }

// Erasing shifts the later actors down one place, so callers step their index back to visit the
// actor that moved into slot i.
void EraseActor(size_t i) { EnemyList.erase(EnemyList.begin() + static_cast<std::ptrdiff_t>(i)); }

// After a pass has tested an actor: a destroyed actor's destroy slot; false
// erases it. Returns true when the actor at i was erased.
bool SettleActor(size_t i, bool destroyed) {
  // A destroy slot that returns true keeps the actor in the list. The caller's --a on a size_t
  // index may wrap below 0; its ++a then wraps back to 0, which unsigned arithmetic defines.
  if (!destroyed) return false;
  if (CallKindSlot(EnemyOnDestroyTable, EnemyList[i].kind, EnemyList[i])) return false;
  EraseActor(i);
  return true;
}

bool TestActor(const float pos[3], const HitShape& shape, float turn, const EnemyData& a) {
  return HitTestShapes(pos, a.pos, shape, a.hitShape, turn, a.angle);
}

// After a pass has tested a missile: a destroyed missile's destroy slot;
// false erases it. Returns true when the missile at i was erased.
bool SettleMissile(size_t i, bool destroyed) {
  // Same rule as SettleActor: a destroy slot returning true keeps the missile.
  if (!destroyed) return false;
  if (CallKindSlot(MissileOnDestroyTable, MissileList[i].kind, MissileList[i])) return false;
  MissileErase(static_cast<int>(i));
  return true;
}

// The beam's vanish slot, then the beam leaves the list.
void VanishBeam(size_t b) {
  // The vanish slot runs while the beam is still in the list, before the erase shifts the later
  // beams.
  CallKindSlot(BeamOnVanishTable, BeamList[b].kind, BeamList[b]);
  BeamErase(static_cast<int>(b));
}

// The reward of one graze: sound, the "pass" pop-up, hyper and healing for
// the fighter who left the target.
void PayGraze(const EffectData& target, int damage, float rate) {
  // The sound and pop-up play even when no fighter owns the target. Hyper rises by damage x rate x
  // hyperGain: damage 100, rate 0.00015 and gain 1 add 0.015. The fighter also heals by the full
  // damage.
  PlaySoundEffectTimed(9, 3);
  MessageAdd(1, target.position, target.ownerKey);
  PlayerData* p = PlayerFindBySerial(target.ownerKey);
  if (p == nullptr) return;
  p->hyper += static_cast<float>(damage) * rate * p->hyperGain;
  PlayerHeal(p, damage);
}

}  // namespace

// A raised shield cancels evasion. Otherwise a fighter evades while dashing, or while neutral and
// moving.
bool HitIsEvading(const PlayerData& p) {
  if (ShieldUp(p)) return false;
  return p.action == ACTION_DASH || (p.action == ACTION_NEUTRAL && p.speed > 0.0f);
}

// Only effects of kind CHARA_NONE with codes 100 to 103 inclusive can be grazed.
bool HitIsGrazeTarget(const EffectData& e) { return e.kind == CHARA_NONE && e.code >= 100 && e.code <= 103; }

// ---------------------------------------------------------------- 1 to 4: beams

void HitBeamsMissiles() {
  // b advances only past beams that stay in the list, because an erase moves the next beam into
  // slot b.
  for (size_t m = 0; m < MissileList.size(); ++m) {
    if (MissileList[m].active == 0) continue;
    bool destroyed = false;
    size_t b = 0;
    while (b < BeamList.size()) {
      // The references are taken again each time because a reflect slot may append to BeamList and
      // each erase shifts it.
      MissileShot& missile = MissileList[m];
      const BeamShot& beam = BeamList[b];
      if (beam.active == 0 || beam.side == missile.side || !TestBeamMissile(beam, missile)) {
        ++b;
        continue;
      }
      const MissileOnReflectFn reflect = KindSlot(MissileOnReflectTable, missile.kind);
      if (missile.reflectMode == 1 && reflect != nullptr) {
        // The slot may append a reflected beam; it is handed a copy of the
        // touching beam, which leaves the list without its vanish slot.
        BeamShot touching = beam;
        reflect(missile, touching);
        BeamErase(static_cast<int>(b));
        continue;
      }
      // A missile is destroyed only below 0; at exactly 0 it survives and the beam vanishes. A
      // destroyed missile leaves the beam in flight and ends its scan.
      missile.hp -= beam.damage;
      if (missile.hp < 0) {
        destroyed = true;  // the beam flies on
        break;
      }
      VanishBeam(b);  // whatever its vanish-on-hit flag
    }
    // When SettleMissile erases, --m revisits the missile that moved into slot m.
    if (SettleMissile(m, destroyed)) --m;
  }
}

void HitBeamsEnemies() {
  for (size_t a = 0; a < EnemyList.size(); ++a) {
    if (!StruckByShots(EnemyList[a])) continue;
    bool destroyed = false;
    size_t b = 0;
    // The scan stops at the first beam that destroys the actor.
    while (b < BeamList.size() && !destroyed) {
      EnemyData& actor = EnemyList[a];
      const BeamShot& beam = BeamList[b];
      if (beam.active == 0 || beam.side == actor.ownerSide || !TestActor(beam.pos, beam.shape, beam.angle, actor)) {
        ++b;
        continue;
      }
      // A no-damage actor keeps its hp but still takes the test below, so one already at 0 or less
      // is destroyed by any touch.
      if (actor.noDamage == 0) actor.hp -= beam.damage;
      if (actor.hp > 0) {
        // A beam without vanishOnHit passes through and can hit the same actor again on later
        // frames.
        if (beam.vanishOnHit != 0) {
          VanishBeam(b);
          continue;
        }
      } else {
        destroyed = true;  // the beam flies on
      }
      ++b;
    }
    if (SettleActor(a, destroyed)) --a;
  }
}

void HitBeamsPlayers() {
  for (PlayerData& p : PlayerList) {
    if (p.active == 0) continue;
    size_t b = 0;
    // b advances only when the beam at b stays in the list.
    while (b < BeamList.size()) {
      const BeamShot& beam = BeamList[b];
      if (beam.active == 0 || beam.side == p.side) {
        ++b;
        continue;
      }
      // An evading fighter neither takes damage nor removes the beam. A shielded one takes no
      // damage, but the beam still vanishes on it. Knockback follows only when PlayerDamage
      // returns true.
      if (TestBeamFighter(beam, p) && !HitIsEvading(p)) {
        if (p.shieldTimer == 0 && PlayerDamage(&p, beam.damage, beam.attackType, beam.weight)) {
          PlayerStartKnockback(&p, beam.moveAngle, beam.knockback);
        }
        if (beam.vanishOnHit != 0) {
          VanishBeam(b);
          break;  // at most one beam vanishes on a fighter per frame
        }
      }
      // After each beam, a match decided by this damage ends the whole pass at once.
      if (Decided()) return;
      ++b;
    }
  }
}

void HitBeamsGraze() {
  // Each graze target pays out for at most one beam per frame. The beam's grazed flag keeps this
  // pass from paying for it again.
  for (const EffectData& target : EffectList) {
    if (!HitIsGrazeTarget(target)) continue;
    for (BeamShot& beam : BeamList) {
      if (beam.grazed != 0 || beam.active == 0 || beam.side == target.side) continue;
      if (!HitTestShapes(beam.pos, target.position, beam.shape, kGrazeShape, beam.angle, target.angle)) continue;
      beam.grazed = 1;
      PayGraze(target, beam.damage, 0.00015f);
      break;
    }
  }
}

// ---------------------------------------------------------------- 5 to 7: hit areas

void HitFlashesMissiles() {
  for (size_t m = 0; m < MissileList.size(); ++m) {
    if (MissileList[m].active == 0) continue;
    bool destroyed = false;
    // Flash hit areas are never removed or used up here; one flash can damage many missiles in the
    // same frame.
    for (size_t f = 0; f < FlashList.size(); ++f) {
      MissileShot& missile = MissileList[m];
      const FlashHit& flash = FlashList[f];
      if (flash.side == missile.side || !TestFlashMissile(flash, missile)) continue;
      missile.hp -= flash.damage;
      if (missile.hp < 0) {
        destroyed = true;
        break;
      }
    }
    if (SettleMissile(m, destroyed)) --m;
  }
}

void HitFlashesEnemies() {
  for (size_t a = 0; a < EnemyList.size(); ++a) {
    if (!StruckByShots(EnemyList[a])) continue;
    bool destroyed = false;
    for (size_t f = 0; f < FlashList.size(); ++f) {
      EnemyData& actor = EnemyList[a];
      const FlashHit& flash = FlashList[f];
      if (flash.side == actor.ownerSide || !TestActor(flash.pos, flash.shape, flash.angle, actor)) continue;
      if (actor.noDamage == 0) actor.hp -= flash.damage;
      // Unlike missiles, actors are destroyed at 0 hp.
      if (actor.hp <= 0) {
        destroyed = true;
        break;
      }
    }
    if (SettleActor(a, destroyed)) --a;
  }
}

void HitFlashesPlayers() {
  for (PlayerData& p : PlayerList) {
    // Only a positive shield timer skips flashes; a negative one does not. Flashes of attack type
    // 1 miss evading fighters.
    if (p.active == 0 || ShieldUp(p)) continue;
    for (size_t f = 0; f < FlashList.size(); ++f) {
      {
        const FlashHit& flash = FlashList[f];
        if (flash.side == p.side) continue;
        if (flash.attackType == 1 && HitIsEvading(p)) continue;
        if (!HitTestShapes(flash.pos, p.pos, flash.shape, p.shape, flash.angle, p.facing)) continue;
        // The on-hit slot runs before any damage, and only flashes that pass all three tests reach
        // it.
        CallKindSlot(FlashOnHitTable, flash.kind, FlashList[f], p);
      }
      // The slot may have laid further hit areas: read the record again.
      const FlashHit& flash = FlashList[f];
      // Damage needs the flash's dealsDamage flag. Knockback uses the flash's facing angle.
      if (flash.dealsDamage != 0 && PlayerDamage(&p, flash.damage, flash.attackType, flash.weight)) {
        PlayerStartKnockback(&p, flash.angle, flash.knockback);
      }
    }
  }
}

// ---------------------------------------------------------------- 8 to 11: missiles

void HitMissilesMissiles() {
  // Starting j at i + 1 tests each pair of missiles once, with i the earlier index.
  for (size_t i = 0; i < MissileList.size(); ++i) {
    if (MissileList[i].active == 0) continue;
    bool deadA = false;
    bool deadB = false;  // of the last contact
    size_t j = i + 1;
    while (j < MissileList.size()) {
      MissileShot& a = MissileList[i];
      MissileShot& b = MissileList[j];
      deadB = false;
      if (b.active == 0 || b.side == a.side ||
          !HitTestShapes(a.pos, b.pos, a.hurtShape, b.hurtShape, a.angle, b.angle)) {
        ++j;
        continue;
      }
      const int damageA = a.damage;
      const int damageB = b.damage;
      // Both missiles lose the other's damage in the same step, so neither hit depends on which
      // one is A.
      a.hp -= damageB;
      b.hp -= damageA;
      deadA = a.hp <= 0;
      deadB = b.hp <= 0;
      // The dead B's on-hit slot runs at once. If A is also dead, A's slot is left to the code
      // after the scan.
      if (deadB) {
        const bool kept = CallKindSlot(MissileOnHitTable, b.kind, b);
        if (!kept) MissileErase(static_cast<int>(j));  // j > i: A keeps its index
        if (deadA) break;
        // The scan goes on with the missile now at j. A kept missile has left
        // the passes (its slot clears `active`); stepping past it also keeps a
        // slot that forgot to from being struck again and again.
        if (kept) ++j;
        continue;
      }
      if (deadA) break;
      ++j;
    }
    // deadB holds the outcome of the contact that ended the scan. If that contact also killed B,
    // A's on-hit slot runs; otherwise A's destroy slot does. For example, A with hp 5 against B
    // with hp 20, each dealing 10, leaves A at -5 and B at 10, so A's destroy slot runs.
    if (deadA) {
      bool kept;
      if (deadB) {
        kept = CallKindSlot(MissileOnHitTable, MissileList[i].kind, MissileList[i]);
      } else {
        kept = CallKindSlot(MissileOnDestroyTable, MissileList[i].kind, MissileList[i]);
      }
      if (!kept) {
        MissileErase(static_cast<int>(i));
        // This revisits the missile that moved into slot i, relying on the same unsigned wrap as
        // the other passes.
        --i;
      }
    }
  }
}

void HitMissilesEnemies() {
  for (size_t a = 0; a < EnemyList.size(); ++a) {
    if (!StruckByShots(EnemyList[a])) continue;
    bool destroyed = false;
    size_t m = 0;
    while (m < MissileList.size() && !destroyed) {
      EnemyData& actor = EnemyList[a];
      MissileShot& missile = MissileList[m];
      if (missile.active == 0 || missile.side == actor.ownerSide ||
          !TestActor(missile.pos, missile.bodyShape, missile.angle, actor)) {
        ++m;
        continue;
      }
      if (actor.noDamage == 0) actor.hp -= missile.damage;
      if (actor.hp <= 0) destroyed = true;
      // The missile's on-hit slot runs on every contact. A false result erases the missile and
      // ends this actor's scan.
      if (!CallKindSlot(MissileOnHitTable, missile.kind, missile)) {
        MissileErase(static_cast<int>(m));
        break;
      }
      ++m;
    }
    if (SettleActor(a, destroyed)) --a;
  }
}

void HitMissilesPlayers() {
  for (PlayerData& p : PlayerList) {
    if (p.active == 0) continue;
    size_t m = 0;
    while (m < MissileList.size()) {
      MissileShot& missile = MissileList[m];
      if (missile.active == 0 || missile.side == p.side) {
        ++m;
        continue;
      }
      if (HitTestShapes(missile.pos, p.pos, missile.bodyShape, p.shape, missile.angle, p.facing)) {
        // Any nonzero shield timer blocks damage here. The missile's on-hit slot still runs below.
        if (!Shielded(p) && PlayerDamage(&p, missile.damage, missile.attackType, missile.weight)) {
          PlayerStartKnockback(&p, missile.moveAngle, missile.knockback);
        }
        if (!CallKindSlot(MissileOnHitTable, MissileList[m].kind, MissileList[m])) {
          MissileErase(static_cast<int>(m));
          // An erased missile ends this fighter's scan and skips the Decided check for it; the
          // next fighter begins at missile 0.
          break;  // ends this fighter's missile scan
        }
      }
      if (Decided()) return;
      ++m;
    }
  }
}

void HitMissilesGraze() {
  for (const EffectData& target : EffectList) {
    if (!HitIsGrazeTarget(target)) continue;
    for (MissileShot& missile : MissileList) {
      if (missile.grazed != 0 || missile.active == 0 || missile.side == target.side) continue;
      // The missile's bodyShape is tested against the graze shape, and the missile pays a larger
      // rate than a beam.
      if (!HitTestShapes(missile.pos, target.position, missile.bodyShape, kGrazeShape, missile.angle,
                         target.angle)) {
        continue;
      }
      missile.grazed = 1;
      PayGraze(target, missile.damage, 0.0002f);
      break;
    }
  }
}

// ---------------------------------------------------------------- 12 to 16: lasers

void HitLasersCutByPlayers() {
  for (PlayerData& p : PlayerList) {
    if (p.active == 0) continue;
    const bool evading = HitIsEvading(p);
    for (LaserShot& laser : LaserList) {
      // Lasers with cutMode 1 pass through fighters uncut.
      if (laser.side == p.side || laser.cutMode == 1) continue;
      if (laser.attackType == 1 && evading) continue;
      bool cut = false;
      for (size_t k = 0; k < laser.segments.size(); ++k) {
        if (TestSegment(laser, laser.segments[k], p.pos, p.shape, p.facing)) {
          // The first touched segment stays and every later one is dropped. For example, a hit on
          // segment 3 of 10 leaves 4.
          laser.segments.resize(k + 1);  // shrinking keeps the storage
          cut = true;
          break;
        }
      }
      if (cut) break;  // at most one laser is cut per fighter per frame
    }
  }
}

void HitLasersReserved() {}

void HitLasersMissiles() {
  for (size_t m = 0; m < MissileList.size(); ++m) {
    if (MissileList[m].active == 0) continue;
    bool destroyed = false;
    bool touched = false;
    // The scan over lasers stops once the missile is destroyed, which, as for beams, needs hp
    // below 0.
    for (size_t l = 0; l < LaserList.size() && !destroyed; ++l) {
      const LaserShot& laser = LaserList[l];
      MissileShot& missile = MissileList[m];
      if (laser.side == missile.side) continue;
      for (const LaserSegment& s : laser.segments) {
        // Each laser damages a missile at most once, on its first touching segment.
        if (TestSegment(laser, s, missile.pos, missile.hurtShape, missile.angle)) {
          missile.hp -= laser.damage;
          touched = true;
          if (missile.hp < 0) destroyed = true;
        }
        if (touched) break;  // once touched, later lasers count on their first segment only
      }
    }
    if (SettleMissile(m, destroyed)) --m;
  }
}

void HitLasersEnemies() {
  for (size_t a = 0; a < EnemyList.size(); ++a) {
    if (!StruckByShots(EnemyList[a])) continue;
    bool destroyed = false;
    bool touched = false;
    // Unlike missiles, the actor's scan goes on after it is destroyed, so later lasers keep
    // lowering its hp.
    for (const LaserShot& laser : LaserList) {
      EnemyData& actor = EnemyList[a];
      if (laser.side == actor.ownerSide) continue;
      for (const LaserSegment& s : laser.segments) {
        if (TestSegment(laser, s, actor.pos, actor.hitShape, actor.angle)) {
          actor.hp -= laser.damage;  // lasers ignore the no-damage flag
          touched = true;
          if (actor.hp <= 0) destroyed = true;
        }
        if (touched) break;
      }
    }
    if (SettleActor(a, destroyed)) --a;
  }
}

void HitLasersPlayers() {
  for (PlayerData& p : PlayerList) {
    if (p.active == 0) continue;
    // touched carries across lasers. After the first contact, each later laser is tested on its
    // first segment only.
    bool touched = false;
    for (size_t l = 0; l < LaserList.size(); ++l) {
      if (LaserList[l].side == p.side) continue;
      if (LaserList[l].attackType == 1 && HitIsEvading(p)) continue;
      for (size_t k = 0; k < LaserList[l].segments.size(); ++k) {
        LaserShot& laser = LaserList[l];
        if (TestSegment(laser, laser.segments[k], p.pos, p.shape, p.facing)) {
          // A shield stops the knockback and the damage. The laser's on-hit slot still runs, with
          // the index of the segment that touched.
          if (!Shielded(p)) {
            PlayerStartKnockback(&p, laser.angle, laser.knockback);
            (void)PlayerDamage(&p, laser.damage, laser.attackType, static_cast<float>(laser.weight));
          }
          CallKindSlot(LaserOnHitTable, laser.kind, laser, static_cast<int>(k), p);
          touched = true;
        }
        // The Decided check runs after every segment test, so a deciding hit ends the pass at
        // once.
        if (Decided()) return;
        if (touched) break;
      }
    }
  }
}

// ---------------------------------------------------------------- 17: push-out

namespace {

// The four side lines of a box, in the order +h, -h, +w, -w; each with its two
// ends and the length of the side.
struct BoxSides {
  // end[i][0] and end[i][1] are the two corners of side i.
  float end[4][2][2];
  // Side lengths, used to turn a cross product into a distance from the side's line.
  float length[4];
};

// u is the box's width axis and v its height axis; each corner is c plus or minus w u plus or
// minus h v. At angle 0 with w 10 and h 5, side +h runs from (10, 5) to (-10, 5) around c.
BoxSides MakeBoxSides(const float c[3], float w, float h, float angle) {
  const float u[2] = {GameCos(angle), GameSin(angle)};
  const float v[2] = {GameCos(angle + kHalfPi), GameSin(angle + kHalfPi)};
  auto corner = [&](float sw, float sh, float out[2]) {
    out[0] = c[0] + sw * w * u[0] + sh * h * v[0];
    out[1] = c[1] + sw * w * u[1] + sh * h * v[1];
  };
  BoxSides s{};
  corner(1.0f, 1.0f, s.end[0][0]);    // +h: from +w ...
  corner(-1.0f, 1.0f, s.end[0][1]);   //     ... to -w
  corner(1.0f, -1.0f, s.end[1][0]);   // -h
  corner(-1.0f, -1.0f, s.end[1][1]);
  corner(1.0f, 1.0f, s.end[2][0]);    // +w: from +h ...
  corner(1.0f, -1.0f, s.end[2][1]);   //     ... to -h
  corner(-1.0f, 1.0f, s.end[3][0]);   // -w
  corner(-1.0f, -1.0f, s.end[3][1]);
  s.length[0] = s.length[1] = 2.0f * w;
  s.length[2] = s.length[3] = 2.0f * h;
  return s;
}

}  // namespace

// Returns 1 for a height side (+h or -h) and -1 for a width side. A fighter that moved this frame
// gets the first side, in +h, -h, +w, -w order, for which SideProduct of the side and the move
// from prevPos is not positive. Otherwise the side whose line is nearest wins.
int HitPushSideBox(const PlayerData& p, const float centre[3], float w, float h, float angle) {
  const BoxSides s = MakeBoxSides(centre, w, h, angle);
  if (p.pos[0] != p.prevPos[0] || p.pos[1] != p.prevPos[1]) {
    for (int i = 0; i < 4; ++i) {
      if (SideProduct(s.end[i][0], s.end[i][1], p.prevPos, p.pos) <= 0.0f) return i < 2 ? 1 : -1;
    }
  }
  // With the strict < below, a tie goes to the earlier side in this order.
  static constexpr int kNearestOrder[4] = {0, 2, 1, 3};  // +h, +w, -h, -w
  int best = -1;
  float bestDistance = 0.0f;
  for (int i : kNearestOrder) {
    const float edge[2] = {s.end[i][1][0] - s.end[i][0][0], s.end[i][1][1] - s.end[i][0][1]};
    const float toPos[2] = {p.pos[0] - s.end[i][0][0], p.pos[1] - s.end[i][0][1]};
    float cross = 0.0f;
    Cross2D(edge, toPos, cross);
    // The cross product's size is the parallelogram area, so dividing by the side's length gives
    // the perpendicular distance to its line.
    const float distance = GameAbs(cross) / s.length[i];
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best < 2 ? 1 : -1;
}

void HitPushOutOfShape(PlayerData& p, const float c[3], const HitShape& shape, float angle) {
  static constexpr HitShape kProbe{0.0f, 0.0f, 1.0f, 0.0f};
  // The probe is a circle of radius 1 at the fighter's position. Any touch moves the fighter
  // straight out from the centre onto the shape's radius.
  if (shape.radius > 0.0f && HitTestShapes(c, p.pos, shape, kProbe, angle, p.facing)) {
    const float phi = GameAtan2(p.pos[1] - c[1], p.pos[0] - c[0]);
    p.pos[0] = c[0] + GameCos(phi) * shape.radius;
    p.pos[1] = c[1] + GameSin(phi) * shape.radius;
  }
  // The box is tested again from the position the circle step may have changed.
  if (!(shape.halfWidth > 0.0f) || !HitTestShapes(c, p.pos, shape, kProbe, angle, p.facing)) return;

  const float u[2] = {GameCos(angle), GameSin(angle)};
  const float v[2] = {GameCos(angle + kHalfPi), GameSin(angle + kHalfPi)};
  const float w = shape.halfWidth;
  const float h = shape.halfHeight;
  constexpr float kMargin = 4.0f;
  // When the pick is a height side, the fighter moves along v to clear +h or -h; otherwise it
  // moves along u to clear +w or -w.
  const bool acrossHeight = HitPushSideBox(p, c, w, h, angle) == 1;
  // Moved along `along`, onto the line through the centre along `line`.
  const float* along = acrossHeight ? v : u;
  const float* line = acrossHeight ? u : v;
  const float here[2] = {p.pos[0], p.pos[1]};
  // The fighter's move line, 100 back along `along`, crosses a 2000-long line through the centre.
  // The crossing `foot` is where the fighter's line meets the box's centre line.
  const float back[2] = {here[0] - 100.0f * along[0], here[1] - 100.0f * along[1]};
  const float q1[2] = {c[0] - 1000.0f * line[0], c[1] - 1000.0f * line[1]};
  const float q2[2] = {c[0] + 1000.0f * line[0], c[1] + 1000.0f * line[1]};
  float foot[2] = {0.0f, 0.0f};
  LineIntersection(here, back, q1, q2, foot);
  // The triangle's orientation tells which side of the centre line the fighter is on and so
  // decides which way to push. Height and width use opposite sign rules because u and v swap
  // roles.
  const int orientation = TriangleOrientation(here, q1, q2);
  float sign;
  float reach;
  if (acrossHeight) {
    sign = orientation <= 0 ? -1.0f : 1.0f;
    reach = h + kMargin;
  } else {
    sign = orientation < 0 ? 1.0f : -1.0f;
    reach = w + kMargin;
  }
  // The fighter ends one half-size plus 4 from the centre line. For example, h 20 puts it 24 from
  // the line along v, just clear of the box.
  p.pos[0] = foot[0] + sign * along[0] * reach;
  p.pos[1] = foot[1] + sign * along[1] * reach;
}

int HitPushSide(const PlayerData& fighter, const EnemyData& actor) {
  return HitPushSideBox(fighter, actor.pos, actor.hitShape.halfWidth, actor.hitShape.halfHeight, actor.angle);
}

void HitPushPlayersOut() {
  for (PlayerData& p : PlayerList) {
    for (const EnemyData& actor : EnemyList) {
      // Every fighter in the list is pushed out of each body of a collidable actor it does not
      // own, one actor after another.
      if (actor.bodyMode == 0 || actor.collidable == 0 || actor.ownerSerial == p.serial) continue;
      HitPushOutOfShape(p, actor.pos, actor.hitShape, actor.angle);
    }
  }
}

// ---------------------------------------------------------------- the sequence

void GameCollisionPasses() {
  // Order matters: each pass sees only the shots and actors that earlier passes left. Push-out
  // comes last, so fighters are moved only after all damage. A decided match skips every pass.
  if (Decided()) return;
  HitBeamsMissiles();
  HitBeamsEnemies();
  HitBeamsPlayers();
  HitBeamsGraze();
  HitFlashesMissiles();
  HitFlashesEnemies();
  HitFlashesPlayers();
  HitMissilesMissiles();
  HitMissilesEnemies();
  HitMissilesPlayers();
  HitMissilesGraze();
  HitLasersCutByPlayers();
  HitLasersReserved();
  HitLasersMissiles();
  HitLasersEnemies();
  HitLasersPlayers();
  HitPushPlayersOut();
}

// ---------------------------------------------------------------- debug outline

void HitDrawShape(const float pos[3], const HitShape& shape, uint32_t colour) {
  // The shape is projected to the screen and its sizes are divided by the camera zoom, so the
  // outline matches the zoomed view.
  float s[3] = {pos[0], pos[1], pos[2]};
  GameWorldToScreen(s);
  const float zoom = CameraZoom;
  const float r = shape.radius / zoom;
  const float w = shape.halfWidth / zoom;
  const float h = shape.halfHeight / zoom;
  if (shape.radius > 0.0f) {
    kiva::Begin2DBlend(kiva::BlendNormal);
    // The circle is drawn as 36 lines of 10 degrees; the modulo closes the last one on the first
    // point.
    for (int i = 0; i < 36; ++i) {
      const float a0 = kTwoPi * static_cast<float>(i) / 36.0f;
      const float a1 = kTwoPi * static_cast<float>((i + 1) % 36) / 36.0f;
      kiva::DrawLine(s[0] + GameCos(a0) * r, s[1] + GameSin(a0) * r, s[0] + GameCos(a1) * r,
                     s[1] + GameSin(a1) * r, colour);
    }
    kiva::End2DBlend();
  }
  if (shape.halfWidth > 0.0f) {
    // The screen's y axis points down: corners turn the other way.
    float corner[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    for (auto& c : corner) RotateVector(c, -shape.angle);
    kiva::Begin2DBlend(kiva::BlendNormal);
    for (int i = 0; i < 4; ++i) {
      const float* a = corner[i];
      const float* b = corner[(i + 1) % 4];
      kiva::DrawLine(s[0] + a[0], s[1] + a[1], s[0] + b[0], s[1] + b[1], colour);
    }
    kiva::End2DBlend();
  }
}

namespace {
// Side 1 and side 2 get their own colours; every other side is drawn magenta.
uint32_t ShotColour(int side) {
  if (side == 1) return 0xFF0080FFu;
  if (side == 2) return 0xFFFF8000u;
  return 0xFFFF00FFu;
}
uint32_t LaserColour(int side) {
  if (side == 1) return 0xFF00FF00u;
  if (side == 2) return 0xFFFFFF00u;
  return 0xFF000000u;
}
}  // namespace

void HitDrawShapes() {
  for (PlayerData& p : PlayerList) HitDrawShape(p.pos, p.shape, 0xFFFF00FFu);
  for (EnemyData& a : EnemyList) {
    // The drawing writes each record's current angle, or move angle for beams and missiles, into
    // its live hit shape before drawing it. The records are changed, not copied.
    a.hitShape.angle = a.angle;
    HitDrawShape(a.pos, a.hitShape, 0xFFFF8000u);
  }
  for (BeamShot& b : BeamList) {
    b.shape.angle = b.moveAngle;
    HitDrawShape(b.pos, b.shape, ShotColour(b.side));
  }
  for (MissileShot& m : MissileList) {
    m.bodyShape.angle = m.moveAngle;
    m.hurtShape.angle = m.moveAngle;
    HitDrawShape(m.pos, m.bodyShape, ShotColour(m.side));
    HitDrawShape(m.pos, m.hurtShape, ShotColour(m.side));
  }
  for (FlashHit& f : FlashList) {
    f.shape.angle = f.angle;
    HitDrawShape(f.pos, f.shape, ShotColour(f.side));
  }
  for (LaserShot& l : LaserList) {
    for (LaserSegment& s : l.segments) {
      s.shape.angle = l.angle;
      HitDrawShape(s.pos, s.shape, LaserColour(l.side));
    }
  }
}
