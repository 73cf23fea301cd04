// The collision passes over records the tests build by hand: the order of the
// passes, each pass's rules and its edge cases, graze rewards, laser cuts and
// the push-out geometry.
#include "game/battle/collision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/battle/popup.h"
#include "game/effects/effect.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"

#include "game/actors/actor.h"

namespace {

// Every reaction slot of the test kind writes one line here.
std::vector<std::string> Log;
bool MissileKeep = false;       // result of the missile on-hit and on-destroy slots
bool FlashSparesFighter = false;  // the flash on-hit slot clears dealsDamage

constexpr CharaId kKind = CHARA_PELLA;

void OnVanish(BeamShot& b) { Log.push_back("vanish b" + std::to_string(b.id)); }
bool OnMissileHit(MissileShot& m) {
  Log.push_back("hit m" + std::to_string(m.id));
  if (MissileKeep) MissileKeepInactive(m);
  return MissileKeep;
}
bool OnMissileDestroy(MissileShot& m) {
  Log.push_back("destroy m" + std::to_string(m.id));
  if (MissileKeep) MissileKeepInactive(m);
  return MissileKeep;
}
void OnReflect(MissileShot& m, BeamShot& b) {
  Log.push_back("reflect m" + std::to_string(m.id) + " b" + std::to_string(b.id));
}
void OnFlash(FlashHit& f, PlayerData& p) {
  Log.push_back("flash f" + std::to_string(f.code) + " s" + std::to_string(p.side));
  if (FlashSparesFighter) f.dealsDamage = 0;
}
void OnLaser(LaserShot& l, int k, PlayerData& p) {
  Log.push_back("laser l" + std::to_string(l.code) + " k" + std::to_string(k) + " s" + std::to_string(p.side));
}

class CollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplicationDataInit();
    saved = {BeamOnVanishTable[kKind], MissileOnHitTable[kKind], MissileOnDestroyTable[kKind],
             MissileOnReflectTable[kKind], FlashOnHitTable[kKind], LaserOnHitTable[kKind]};
    Reset();
  }
  // The test kind's slots, an empty battle and two idle fighters.
  void Reset() {
    BeamOnVanishTable[kKind] = &OnVanish;
    MissileOnHitTable[kKind] = &OnMissileHit;
    MissileOnDestroyTable[kKind] = &OnMissileDestroy;
    MissileOnReflectTable[kKind] = &OnReflect;
    FlashOnHitTable[kKind] = &OnFlash;
    LaserOnHitTable[kKind] = &OnLaser;
    Log.clear();
    MissileKeep = false;
    FlashSparesFighter = false;

    MatchSetup = MatchSetupData{};
    MatchSetup.mode = GAMEMODE_MATCH;
    GameMatchState = 0;
    GameFrame = 0;
    BeamSerialCounter = 0;
    MissileSerialCounter = 0;
    BeamList.clear();
    MissileList.clear();
    FlashList.clear();
    LaserList.clear();
    EffectList.Clear();
    MessageList.clear();
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[i];
      p.serial = 100 + i;
      p.side = i + 1;
      p.active = 1;
      p.shape = HitShape{0.0f, 0.0f, 20.0f, 0.0f};
      p.life = p.maxLife = p.recoverableLife = p.shownLife = 10000;
      p.hyperGain = 1.0f;
      p.heat = 1.0f;
      p.action = ACTION_NEUTRAL;
    }
    // Side 1 at the origin, side 2 far away.
    Place(P1(), 0.0f, 0.0f);
    Place(P2(), 400.0f, 0.0f);
  }
  void TearDown() override {
    BeamOnVanishTable[kKind] = saved.vanish;
    MissileOnHitTable[kKind] = saved.hit;
    MissileOnDestroyTable[kKind] = saved.destroy;
    MissileOnReflectTable[kKind] = saved.reflect;
    FlashOnHitTable[kKind] = saved.flash;
    LaserOnHitTable[kKind] = saved.laser;
    PlayerList.clear();
    BeamList.clear();
    MissileList.clear();
    FlashList.clear();
    LaserList.clear();
    EffectList.Clear();
    MessageList.clear();
  }

  static PlayerData& P1() { return PlayerList[0]; }
  static PlayerData& P2() { return PlayerList[1]; }
  static void Place(PlayerData& p, float x, float y) {
    p.pos[0] = p.prevPos[0] = x;
    p.pos[1] = p.prevPos[1] = y;
  }

  // Records as the weapon creates would leave them, with the test kind's slots.
  static int Beam(int side, float x, float y, int damage, float radius = 5.0f) {
    BeamShot b{};
    const float pos[3] = {x, y, 0.0f};
    b.kind = kKind;
    BeamShotInit(b, 100, pos, 0.0f, 100 + side - 1, 0, side);
    b.shape = HitShape{0.0f, 0.0f, radius, 0.0f};
    b.damage = damage;
    b.knockback = 5.0f;
    return BeamAppend(b);
  }
  static int Missile(int side, float x, float y, int hp, int damage) {
    MissileShot m{};
    const float pos[3] = {x, y, 0.0f};
    m.kind = kKind;
    MissileShotInit(m, 100, pos, 0.0f, 100 + side - 1, 0, side, 0);
    m.hp = hp;
    m.damage = damage;
    m.bodyShape = HitShape{0.0f, 0.0f, 5.0f, 0.0f};
    m.hurtShape = HitShape{0.0f, 0.0f, 5.0f, 0.0f};
    m.knockback = 5.0f;
    return MissileAppend(m);
  }
  static int Flash(int side, float x, float y, int damage, int code = 100) {
    FlashHit f;
    const float pos[3] = {x, y, 0.0f};
    FlashHitInit(f, kKind, code, pos, 0.0f, 100 + side - 1, 0, side);
    f.shape = HitShape{0.0f, 0.0f, 10.0f, 0.0f};
    f.damage = damage;
    f.knockback = 5.0f;
    return FlashAppend(f);
  }
  // A straight chain of `count` circles of radius 5 every 10 units from (x, y) along +x.
  static int Laser(int side, float x, float y, int count, int damage, int cutMode, int code = 100) {
    LaserShot l{};
    const float pos[3] = {x, y, 0.0f};
    l.kind = kKind;
    LaserShotInit(l, code, pos, 0.0f, 100 + side - 1, side, 0);
    for (int k = 0; k < count; ++k) {
      LaserSegment s{};
      s.shape = HitShape{0.0f, 0.0f, 5.0f, 0.0f};
      s.pos[0] = x + 10.0f * static_cast<float>(k);
      s.pos[1] = y;
      l.segments.push_back(s);
    }
    l.damage = damage;
    l.cutMode = cutMode;
    l.knockback = 5.0f;
    return LaserAppend(std::move(l));
  }
  // A dash trail left by the fighter of `ownerSide`.
  static void GrazeTarget(int ownerSide, float x, float y) {
    const float pos[3] = {x, y, 0.0f};
    EffectAppend(EffectNewRecord(CHARA_NONE, 100, 0, pos, 0.0f, 100 + ownerSide - 1, 0, ownerSide));
  }

  struct Saved {
    BeamOnVanishFn vanish;
    MissileOnHitFn hit;
    MissileOnDestroyFn destroy;
    MissileOnReflectFn reflect;
    FlashOnHitFn flash;
    LaserOnHitFn laser;
  } saved{};
};

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------- order

// One frame in which every weapon pass has something to do: the reactions
// come in the passes' order.
TEST_F(CollisionTest, PassesRunInTheirOrder) {
  P2().shape.radius = 20.0f;
  // Pass 1: side-2 beam b0 shoots down side-1 missile m0 (flies on).
  Missile(1, -200.0f, 0.0f, 10, 0);
  Beam(2, -200.0f, 0.0f, 50);
  // Pass 3: side-2 beam b1 vanishes on fighter 1.
  Beam(2, 0.0f, 0.0f, 10);
  // Pass 4: side-1 beam b2 grazes fighter 2's trail (far from fighter 2).
  GrazeTarget(2, 200.0f, 200.0f);
  Beam(1, 200.0f, 200.0f, 10);
  // Pass 5: side-2 flash destroys side-1 missile m1; pass 7: side-2 flash 7 hits fighter 1.
  Missile(1, -200.0f, 100.0f, 10, 0);
  Flash(2, -200.0f, 100.0f, 50, 5);
  Flash(2, 0.0f, 0.0f, 10, 7);
  // Pass 8: missiles m2 (side 1) and m3 (side 2) destroy each other.
  Missile(1, -200.0f, -100.0f, 10, 20);
  Missile(2, -200.0f, -100.0f, 10, 20);
  // Pass 10: side-1 missile m4 strikes fighter 2.
  Missile(1, 400.0f, 0.0f, 60, 10);
  // Pass 14: side-2 laser 9 shoots down side-1 missile m5; pass 16: it is far from fighter 1.
  Missile(1, -200.0f, -200.0f, 10, 0);
  Laser(2, -200.0f, -200.0f, 1, 50, 1, 9);
  // Pass 12 and 16: side-1 laser 8 of cut mode 2 touches fighter 2 from its first segment on.
  Laser(1, 380.0f, 0.0f, 6, 10, 2, 8);

  GameCollisionPasses();

  EXPECT_EQ(Log, (Lines{"destroy m0", "vanish b1", "destroy m1", "flash f7 s1", "hit m3", "hit m2", "hit m4",
                        "destroy m5", "laser l8 k0 s2"}));
  ASSERT_EQ(MessageList.size(), 1u);  // the graze pop-up
  EXPECT_EQ(BeamList.size(), 2u);     // b0 flew on, b1 vanished, b2 grazed
  EXPECT_TRUE(MissileList.empty());
  ASSERT_EQ(LaserList.size(), 2u);
  EXPECT_EQ(LaserList[1].segments.size(), 1u);  // cut at its first touching segment
}

TEST_F(CollisionTest, NothingRunsOnceTheMatchIsDecided) {
  Beam(2, 0.0f, 0.0f, 10);
  Flash(2, 0.0f, 0.0f, 10);
  GameMatchState = 2;
  GameCollisionPasses();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(P1().life, 10000);
}

// ---------------------------------------------------------------- beams against fighters

struct BeamFighterCase {
  const char* name;
  int action;
  float speed;
  int shieldTimer;
  uint8_t vanishOnHit;
  bool damaged;
  bool vanished;
};

TEST_F(CollisionTest, BeamAgainstFighterCases) {
  const BeamFighterCase cases[] = {
      {"plain hit", ACTION_NEUTRAL, 0.0f, 0, 1, true, true},
      {"dashing evades", ACTION_DASH, 0.0f, 0, 1, false, false},
      {"moving in neutral evades", ACTION_NEUTRAL, 2.0f, 0, 1, false, false},
      {"shield up: no damage, still vanishes", ACTION_NEUTRAL, 0.0f, 30, 1, false, true},
      {"dash with shield up does not evade", ACTION_DASH, 0.0f, 30, 1, false, true},
      {"piercing beam damages and flies on", ACTION_NEUTRAL, 0.0f, 0, 0, true, false},
  };
  for (const BeamFighterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    P1().action = c.action;
    P1().speed = c.speed;
    P1().shieldTimer = c.shieldTimer;
    BeamList[Beam(2, 0.0f, 0.0f, 100)].vanishOnHit = c.vanishOnHit;
    HitBeamsPlayers();
    EXPECT_EQ(P1().life < 10000, c.damaged);
    EXPECT_EQ(BeamList.empty(), c.vanished);
    EXPECT_EQ(Log.size(), c.vanished ? 1u : 0u);
  }
}

TEST_F(CollisionTest, OnlyTheFirstOfTwoVanishingBeamsHitsInAFrame) {
  Beam(2, 0.0f, 0.0f, 100);
  Beam(2, 5.0f, 0.0f, 100);
  HitBeamsPlayers();
  EXPECT_EQ(P1().life, 9900);
  EXPECT_EQ(Log, (Lines{"vanish b0"}));
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].id, 1);
}

TEST_F(CollisionTest, BeamsOfTheFightersOwnSideAndInactiveBeamsPass) {
  Beam(1, 0.0f, 0.0f, 100);
  BeamList[Beam(2, 0.0f, 0.0f, 100)].active = 0;
  HitBeamsPlayers();
  EXPECT_EQ(P1().life, 10000);
  EXPECT_EQ(BeamList.size(), 2u);
}

// A knock-out in pass 3 ends that pass; the later passes still run and end
// their fighter scans at their first look at the match state.
TEST_F(CollisionTest, KnockOutStopsTheFighterPasses) {
  P1().life = P1().recoverableLife = 50;
  P2().shape.radius = 20.0f;
  Beam(2, 0.0f, 0.0f, 100);        // knocks fighter 1 out and vanishes
  Beam(2, 0.0f, 0.0f, 100);        // the same fighter: scan already ended
  BeamList[Beam(1, 400.0f, 0.0f, 100)].vanishOnHit = 0;  // tested for fighter 2 once, then the pass ends
  Beam(1, 400.0f, 0.0f, 100);      // never tested
  GrazeTarget(2, 200.0f, 200.0f);
  Beam(1, 200.0f, 200.0f, 10);     // pass 4 still runs
  // Pass 10: the first missile strikes fighter 2 and stays; the check after
  // it ends the pass before the second is tested.
  MissileKeep = true;
  Missile(1, 400.0f, 0.0f, 60, 10);
  Missile(1, 400.0f, 0.0f, 60, 10);

  GameCollisionPasses();

  EXPECT_EQ(GameMatchState, 2);
  EXPECT_EQ(P1().action, ACTION_KNOCK_OUT);
  EXPECT_EQ(P2().life, 10000 - 100 + 1 - 10);  // one beam, the graze heal, one missile
  EXPECT_EQ(MessageList.size(), 1u);
  EXPECT_EQ(Log, (Lines{"vanish b0", "hit m0"}));
  EXPECT_EQ(MissileList.size(), 2u);
}

// ---------------------------------------------------------------- beams against missiles

struct BeamMissileCase {
  const char* name;
  int hp;
  uint8_t reflectMode;
  bool reflectSlot;
  int hpAfter;
  bool beamStays;
  Lines log;
};

TEST_F(CollisionTest, BeamAgainstMissileCases) {
  const BeamMissileCase cases[] = {
      {"survives: beam vanishes", 60, 0, true, 10, false, {"vanish b0"}},
      {"left at exactly 0: survives, beam vanishes", 50, 0, true, 0, false, {"vanish b0"}},
      {"below 0: destroyed, beam flies on", 40, 0, true, -10, true, {"destroy m0"}},
      {"reflect mode: slot runs, beam removed silently", 60, 1, true, 60, false, {"reflect m0 b0"}},
      {"reflect mode without slot: damaged as usual", 60, 1, false, 10, false, {"vanish b0"}},
  };
  for (const BeamMissileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    if (!c.reflectSlot) MissileOnReflectTable[kKind] = saved.reflect;
    MissileList[Missile(1, -200.0f, 0.0f, c.hp, 0)].reflectMode = c.reflectMode;
    BeamList[Beam(2, -200.0f, 0.0f, 50)].vanishOnHit = 0;  // vanishing on missiles ignores the flag
    MissileKeep = true;
    HitBeamsMissiles();
    ASSERT_EQ(MissileList.size(), 1u);
    EXPECT_EQ(MissileList[0].hp, c.hpAfter);
    EXPECT_EQ(BeamList.size(), c.beamStays ? 1u : 0u);
    EXPECT_EQ(Log, c.log);
  }
}

// Three beams on one missile: the first vanishes, the second destroys it and
// flies on, the third is not tested against it.
TEST_F(CollisionTest, BeamScanStopsWhenTheMissileIsDestroyed) {
  Missile(1, -200.0f, 0.0f, 60, 0);
  Beam(2, -200.0f, 0.0f, 30);
  Beam(2, -200.0f, 0.0f, 40);
  Beam(2, -200.0f, 0.0f, 40);
  HitBeamsMissiles();
  EXPECT_EQ(Log, (Lines{"vanish b0", "destroy m0"}));
  EXPECT_TRUE(MissileList.empty());
  ASSERT_EQ(BeamList.size(), 2u);
  EXPECT_EQ(BeamList[0].id, 1);
}

// ---------------------------------------------------------------- graze

TEST_F(CollisionTest, GrazePaysHyperAndHealsOncePerShot) {
  P2().life = 5000;
  P2().recoverableLife = 8000;
  P2().hyperGain = 1.5f;
  GrazeTarget(2, 200.0f, 200.0f);
  Beam(1, 200.0f, 230.0f, 100);  // inside the 20 x 50 box, outside every fighter
  HitBeamsGraze();
  EXPECT_FLOAT_EQ(P2().hyper, 100.0f * 0.00015f * 1.5f);
  EXPECT_EQ(P2().life, 5010);
  EXPECT_EQ(BeamList[0].grazed, 1);
  ASSERT_EQ(MessageList.size(), 1u);
  EXPECT_EQ(MessageList[0].type, 1);
  EXPECT_EQ(MessageList[0].owner, P2().serial);

  HitBeamsGraze();  // the beam grazes nothing again
  EXPECT_FLOAT_EQ(P2().hyper, 100.0f * 0.00015f * 1.5f);
  EXPECT_EQ(MessageList.size(), 1u);

  Missile(1, 200.0f, 170.0f, 60, 100);
  HitMissilesGraze();
  EXPECT_FLOAT_EQ(P2().hyper, 100.0f * 0.00015f * 1.5f + 100.0f * 0.0002f * 1.5f);
  EXPECT_EQ(MissileList[0].grazed, 1);
}

TEST_F(CollisionTest, GrazeSkipsOwnSideShotsAndShotsOutsideTheBox) {
  GrazeTarget(2, 200.0f, 200.0f);
  Beam(2, 200.0f, 200.0f, 100);  // the owner's own shot
  Beam(1, 240.0f, 200.0f, 100);  // beyond the half width 20 (radius 5)
  HitBeamsGraze();
  EXPECT_EQ(P2().hyper, 0.0f);
  EXPECT_TRUE(MessageList.empty());
}

// One target rewards at most one beam per frame.
TEST_F(CollisionTest, OneGrazePerTargetPerFrame) {
  GrazeTarget(2, 200.0f, 200.0f);
  Beam(1, 200.0f, 200.0f, 100);
  Beam(1, 200.0f, 210.0f, 100);
  HitBeamsGraze();
  EXPECT_EQ(BeamList[0].grazed, 1);
  EXPECT_EQ(BeamList[1].grazed, 0);
  EXPECT_EQ(MessageList.size(), 1u);
}

// ---------------------------------------------------------------- hit areas

TEST_F(CollisionTest, HitAreasAgainstFighters) {
  struct Case {
    const char* name;
    int shieldTimer;
    int action;
    int attackType;
    bool spare;
    bool slotRan;
    bool damaged;
  } cases[] = {
      {"plain", 0, ACTION_NEUTRAL, 3, false, true, true},
      {"shield up: ignored entirely", 10, ACTION_NEUTRAL, 3, false, false, false},
      {"type 1 passes a dashing fighter", 0, ACTION_DASH, 1, false, false, false},
      {"type 3 strikes a dashing fighter", 0, ACTION_DASH, 3, false, true, true},
      {"slot spares the fighter", 0, ACTION_NEUTRAL, 3, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    P1().shieldTimer = c.shieldTimer;
    P1().action = c.action;
    FlashSparesFighter = c.spare;
    FlashList[Flash(2, 0.0f, 0.0f, 100)].attackType = c.attackType;
    HitFlashesPlayers();
    EXPECT_EQ(Log.size(), c.slotRan ? 1u : 0u);
    EXPECT_EQ(P1().life < 10000, c.damaged);
    EXPECT_EQ(FlashList.size(), 1u);  // hit areas are never erased
  }
}

TEST_F(CollisionTest, HitAreasShootDownMissilesBelowZeroOnly) {
  Missile(1, -200.0f, 0.0f, 50, 0);
  Missile(1, -200.0f, 0.0f, 49, 0);
  Flash(2, -200.0f, 0.0f, 50);
  HitFlashesMissiles();
  EXPECT_EQ(Log, (Lines{"destroy m1"}));
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].hp, 0);
}

// ---------------------------------------------------------------- missiles

TEST_F(CollisionTest, MissilesAgainstMissiles) {
  struct Case {
    const char* name;
    int hpA, damageA, hpB, damageB;
    Lines log;
    size_t left;
  } cases[] = {
      {"both die: later then earlier on-hit", 10, 20, 10, 20, {"hit m1", "hit m0"}, 0},
      {"earlier dies alone: on-destroy", 10, 5, 60, 20, {"destroy m0"}, 1},
      {"later left at exactly 0 is dead", 60, 10, 10, 5, {"hit m1"}, 1},
      {"both survive", 60, 10, 60, 10, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const int a = Missile(1, -200.0f, 0.0f, c.hpA, c.damageA);
    const int b = Missile(2, -200.0f, 0.0f, c.hpB, c.damageB);
    (void)a;
    (void)b;
    HitMissilesMissiles();
    EXPECT_EQ(Log, c.log);
    EXPECT_EQ(MissileList.size(), c.left);
  }
}

// A missile that survives a destroyed one goes on to the next in the same scan.
TEST_F(CollisionTest, MissileScanGoesOnAfterDestroyingOne) {
  Missile(1, -200.0f, 0.0f, 60, 20);
  Missile(2, -200.0f, 0.0f, 10, 5);
  Missile(2, -200.0f, 0.0f, 10, 5);
  HitMissilesMissiles();
  EXPECT_EQ(Log, (Lines{"hit m1", "hit m2"}));
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].hp, 50);
}

// A kept missile is passed over (its slot cleared `active`).
TEST_F(CollisionTest, KeptMissileLeavesTheScan) {
  MissileKeep = true;
  Missile(1, -200.0f, 0.0f, 60, 20);
  Missile(2, -200.0f, 0.0f, 10, 0);
  HitMissilesMissiles();
  EXPECT_EQ(Log, (Lines{"hit m1"}));
  EXPECT_EQ(MissileList.size(), 2u);
  EXPECT_EQ(MissileList[0].hp, 60);
}

TEST_F(CollisionTest, MissilesAgainstFighters) {
  struct Case {
    const char* name;
    int shieldTimer;
    int action;
    bool damaged;
  } cases[] = {
      {"plain", 0, ACTION_NEUTRAL, true},
      {"dashing does not evade missiles", 0, ACTION_DASH, true},
      {"shielded: no damage, on-hit still runs", 10, ACTION_NEUTRAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    P1().shieldTimer = c.shieldTimer;
    P1().action = c.action;
    Missile(2, 0.0f, 0.0f, 60, 100);
    Missile(2, 0.0f, 0.0f, 60, 100);  // the scan for this fighter ended with the first
    HitMissilesPlayers();
    EXPECT_EQ(P1().life, c.damaged ? 9900 : 10000);
    EXPECT_EQ(Log, (Lines{"hit m0"}));
    EXPECT_EQ(MissileList.size(), 1u);
  }
}

// ---------------------------------------------------------------- lasers

TEST_F(CollisionTest, LaserCutKeepsTheTouchingSegment) {
  // Fighter 2 has radius 20 at x 400: of segments at 360, 370, 380 ... (radius 5)
  // the one at 380 (k = 2) is the first that touches.
  Laser(1, 360.0f, 0.0f, 8, 100, 2);
  Laser(1, 360.0f, 0.0f, 8, 100, 1);  // cut mode 1 passes through
  HitLasersCutByPlayers();
  EXPECT_EQ(LaserList[0].segments.size(), 3u);
  EXPECT_EQ(LaserList[1].segments.size(), 8u);

  HitLasersPlayers();  // the cut laser still damages with its remaining segment
  EXPECT_EQ(Log, (Lines{"laser l100 k2 s2"}));
  EXPECT_EQ(P2().life, 9900);
  EXPECT_EQ(P2().action, ACTION_KNOCKBACK);
}

TEST_F(CollisionTest, AtMostOneLaserIsCutPerFighter) {
  Laser(1, 360.0f, 0.0f, 8, 0, 2);
  Laser(1, 360.0f, 0.0f, 8, 0, 2);
  HitLasersCutByPlayers();
  EXPECT_EQ(LaserList[0].segments.size(), 3u);
  EXPECT_EQ(LaserList[1].segments.size(), 8u);
}

TEST_F(CollisionTest, EvadingFighterIsPassedByTypeOneLasers) {
  P2().action = ACTION_DASH;
  LaserList[Laser(1, 360.0f, 0.0f, 8, 100, 2)].attackType = 1;
  Laser(1, 360.0f, 0.0f, 8, 100, 2, 101);  // type 3: cut and damaging
  HitLasersCutByPlayers();
  HitLasersPlayers();
  EXPECT_EQ(LaserList[0].segments.size(), 8u);
  EXPECT_EQ(LaserList[1].segments.size(), 3u);
  EXPECT_EQ(Log, (Lines{"laser l101 k2 s2"}));
}

// After one laser has hit, a second overlapping laser counts only when its
// first segment touches.
TEST_F(CollisionTest, SecondLaserCountsOnlyOnItsFirstSegment) {
  Laser(1, 360.0f, 0.0f, 8, 100, 1, 1);  // touches at k = 2
  Laser(1, 360.0f, 0.0f, 8, 100, 1, 2);  // would touch at k = 2: not counted
  Laser(1, 400.0f, 0.0f, 8, 100, 1, 3);  // touches at k = 0: counted
  HitLasersPlayers();
  EXPECT_EQ(Log, (Lines{"laser l1 k2 s2", "laser l3 k0 s2"}));
  EXPECT_EQ(P2().life, 9800);
  EXPECT_EQ(LaserList.size(), 3u);  // lasers stay
}

TEST_F(CollisionTest, ShieldedFighterTakesNoLaserDamageButTheSlotRuns) {
  P2().shieldTimer = 5;
  Laser(1, 400.0f, 0.0f, 2, 100, 1);
  HitLasersPlayers();
  EXPECT_EQ(P2().life, 10000);
  EXPECT_EQ(Log.size(), 1u);
}

TEST_F(CollisionTest, LasersAgainstMissiles) {
  Missile(1, -200.0f, 0.0f, 60, 0);
  Laser(2, -220.0f, 0.0f, 5, 30, 1);  // touches at k = 2
  Laser(2, -220.0f, 0.0f, 5, 30, 1);  // first segment only (20 away): misses
  Laser(2, -200.0f, 0.0f, 5, 30, 1);  // first segment touches: 60 - 30 - 30 = 0, not below
  HitLasersMissiles();
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].hp, 0);
  HitLasersMissiles();  // the next frame takes it below 0
  EXPECT_EQ(Log, (Lines{"destroy m0"}));
  EXPECT_TRUE(MissileList.empty());
}

// ---------------------------------------------------------------- push-out geometry

TEST_F(CollisionTest, PushSideFollowsTheCrossedSide) {
  const float centre[3] = {0.0f, 0.0f, 0.0f};
  struct Case {
    const char* name;
    float prevX, prevY, x, y;
    float angle;
    int side;
  } cases[] = {
      {"down through +h", 10.0f, 40.0f, 10.0f, 25.0f, 0.0f, 1},
      {"up through -h", -10.0f, -40.0f, -10.0f, -25.0f, 0.0f, 1},
      {"left through +w", 70.0f, 5.0f, 55.0f, 5.0f, 0.0f, -1},
      {"right through -w", -70.0f, 5.0f, -55.0f, 5.0f, 0.0f, -1},
      {"not moved: nearest is +w", 58.0f, 0.0f, 58.0f, 0.0f, 0.0f, -1},
      {"not moved: nearest is -h", 0.0f, -29.0f, 0.0f, -29.0f, 0.0f, 1},
      {"turned a quarter: world +x is box -h", 60.0f, 0.0f, 25.0f, 0.0f, kHalfPi, 1},
  };
  PlayerData p{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.prevPos[0] = c.prevX;
    p.prevPos[1] = c.prevY;
    p.pos[0] = c.x;
    p.pos[1] = c.y;
    EXPECT_EQ(HitPushSideBox(p, centre, 60.0f, 30.0f, c.angle), c.side);
  }
}

TEST_F(CollisionTest, FighterEntersABoxAndEndsFourUnitsOutsideThatSide) {
  const float centre[3] = {100.0f, 50.0f, 0.0f};
  const HitShape box{60.0f, 30.0f, 0.0f, 0.0f};
  PlayerData& p = P1();
  p.prevPos[0] = 120.0f;
  p.prevPos[1] = 90.0f;
  p.pos[0] = 120.0f;
  p.pos[1] = 70.0f;  // 10 inside the +h side
  HitPushOutOfShape(p, centre, box, 0.0f);
  EXPECT_NEAR(p.pos[0], 120.0f, 1e-3f);
  EXPECT_NEAR(p.pos[1], 50.0f + 30.0f + 4.0f, 1e-3f);

  p.prevPos[0] = 170.0f;
  p.prevPos[1] = 40.0f;
  p.pos[0] = 150.0f;
  p.pos[1] = 40.0f;  // through the +w side
  HitPushOutOfShape(p, centre, box, 0.0f);
  EXPECT_NEAR(p.pos[0], 100.0f + 60.0f + 4.0f, 1e-3f);
  EXPECT_NEAR(p.pos[1], 40.0f, 1e-3f);

  p.prevPos[0] = 30.0f;
  p.prevPos[1] = 30.0f;
  p.pos[0] = 60.0f;
  p.pos[1] = 30.0f;  // through the -w side
  HitPushOutOfShape(p, centre, box, 0.0f);
  EXPECT_NEAR(p.pos[0], 100.0f - 60.0f - 4.0f, 1e-3f);
  EXPECT_NEAR(p.pos[1], 30.0f, 1e-3f);
}

TEST_F(CollisionTest, FighterInsideACircleIsPutOnItsEdge) {
  const float centre[3] = {0.0f, 0.0f, 0.0f};
  PlayerData& p = P1();
  Place(p, 30.0f, 40.0f);  // 50 from the centre
  HitPushOutOfShape(p, centre, HitShape{0.0f, 0.0f, 100.0f, 0.0f}, 0.0f);
  EXPECT_NEAR(p.pos[0], 60.0f, 1e-3f);
  EXPECT_NEAR(p.pos[1], 80.0f, 1e-3f);
  Place(p, 300.0f, 0.0f);  // outside: stays
  HitPushOutOfShape(p, centre, HitShape{0.0f, 0.0f, 100.0f, 0.0f}, 0.0f);
  EXPECT_EQ(p.pos[0], 300.0f);
}

TEST_F(CollisionTest, EvasionRule) {
  PlayerData p{};
  p.action = ACTION_DASH;
  EXPECT_TRUE(HitIsEvading(p));
  p.shieldTimer = 1;
  EXPECT_FALSE(HitIsEvading(p));
  p.shieldTimer = -1;  // not above 0: the shield is down
  EXPECT_TRUE(HitIsEvading(p));
  p = PlayerData{};
  p.action = ACTION_NEUTRAL;
  EXPECT_FALSE(HitIsEvading(p));
  p.speed = 0.5f;
  EXPECT_TRUE(HitIsEvading(p));
  p.action = ACTION_KNOCKBACK;
  EXPECT_FALSE(HitIsEvading(p));
}

// ---------------------------------------------------------------- actors

int ActorsDestroyed = 0;
bool OnActorDestroy(EnemyData& a) {
  ++ActorsDestroyed;
  Log.push_back("destroy a" + std::to_string(a.id));
  return false;
}

class CollisionActorTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    savedActor = EnemyOnDestroyTable[kKind];
    EnemyOnDestroyTable[kKind] = &OnActorDestroy;
    EnemyList.clear();
    ActorsDestroyed = 0;
  }
  void TearDown() override {
    EnemyOnDestroyTable[kKind] = savedActor;
    EnemyList.clear();
    CollisionTest::TearDown();
  }
  static EnemyData& Actor(int ownerSide, float x, float y, int hp, HitShape shape) {
    EnemyData a{};
    a.kind = kKind;
    a.ownerSide = ownerSide;
    a.ownerSerial = 100 + ownerSide - 1;
    a.hp = a.hpMax = hp;
    a.collidable = 1;
    a.hitShape = shape;
    a.pos[0] = a.prevPos[0] = x;
    a.pos[1] = a.prevPos[1] = y;
    a.parentId = -1;
    a.id = static_cast<int32_t>(EnemyList.size());
    EnemyList.push_back(a);
    return EnemyList.back();
  }
  EnemyOnDestroyFn savedActor = nullptr;
};

TEST_F(CollisionActorTest, NoDamageActorKeepsItsHitPointsExceptAgainstLasers) {
  Actor(1, -200.0f, 0.0f, 100, HitShape{0.0f, 0.0f, 10.0f, 0.0f}).noDamage = 1;
  Beam(2, -200.0f, 0.0f, 30);
  Flash(2, -200.0f, 0.0f, 30);
  Missile(2, -200.0f, 0.0f, 60, 30);
  Laser(2, -200.0f, 0.0f, 1, 30, 1);
  HitBeamsEnemies();
  EXPECT_EQ(EnemyList[0].hp, 100);
  EXPECT_TRUE(BeamList.empty());  // vanished on the surviving actor
  HitFlashesEnemies();
  HitMissilesEnemies();
  EXPECT_EQ(EnemyList[0].hp, 100);
  EXPECT_EQ(Log, (Lines{"vanish b0", "hit m0"}));
  HitLasersEnemies();
  EXPECT_EQ(EnemyList[0].hp, 70);
}

// The actor passes take their places in the sequence: 2, 6, 9, 15, then the push-out.
TEST_F(CollisionActorTest, ActorPassesRunInTheirOrder) {
  const HitShape body{0.0f, 0.0f, 10.0f, 0.0f};
  Actor(1, -300.0f, 0.0f, 100, body);    // a0: a beam vanishes on it (pass 2)
  Actor(1, -300.0f, 100.0f, 20, body);   // a1: a flash destroys it (pass 6)
  Actor(1, -300.0f, -100.0f, 100, body); // a2: a missile strikes it (pass 9)
  Actor(1, -300.0f, -200.0f, 20, body);  // a3: a laser destroys it (pass 15)
  Actor(2, 0.0f, 0.0f, 100, HitShape{0.0f, 0.0f, 50.0f, 0.0f}).bodyMode = 2;  // a4 pushes fighter 1
  EnemyList.back().collidable = 1;
  Beam(2, -300.0f, 0.0f, 10);
  Flash(2, -300.0f, 100.0f, 50);
  Missile(2, -300.0f, -100.0f, 60, 10);
  Laser(2, -300.0f, -200.0f, 1, 50, 1, 5);
  Place(P1(), 0.0f, 10.0f);
  P1().shape.radius = 0.0f;  // keep fighter 1 out of the shots' way: only a point

  GameCollisionPasses();

  EXPECT_EQ(Log, (Lines{"vanish b0", "destroy a1", "hit m0", "destroy a3"}));
  ASSERT_EQ(EnemyList.size(), 3u);
  EXPECT_EQ(EnemyList[0].hp, 90);
  EXPECT_EQ(EnemyList[1].hp, 90);
  EXPECT_NEAR(P1().pos[1], 50.0f, 1e-3f);  // put on the edge of a4's circle
}

TEST_F(CollisionActorTest, BoxActorPushesThroughTheEnteredSide) {
  EnemyData& a = Actor(2, 100.0f, 50.0f, 100, HitShape{60.0f, 30.0f, 0.0f, 0.0f});
  a.bodyMode = 2;
  P1().prevPos[0] = 120.0f;
  P1().prevPos[1] = 90.0f;
  P1().pos[0] = 120.0f;
  P1().pos[1] = 70.0f;
  EXPECT_EQ(HitPushSide(P1(), EnemyList[0]), 1);
  HitPushPlayersOut();
  EXPECT_NEAR(P1().pos[0], 120.0f, 1e-3f);
  EXPECT_NEAR(P1().pos[1], 84.0f, 1e-3f);
  EnemyList[0].collidable = 0;  // not solid while not collidable
  P1().pos[1] = 70.0f;
  HitPushPlayersOut();
  EXPECT_EQ(P1().pos[1], 70.0f);
}

TEST_F(CollisionActorTest, BeamThatDestroysAnActorFliesOn) {
  Actor(1, -200.0f, 0.0f, 30, HitShape{0.0f, 0.0f, 10.0f, 0.0f});
  Beam(2, -200.0f, 0.0f, 30);
  Beam(2, -200.0f, 0.0f, 30);
  HitBeamsEnemies();
  EXPECT_EQ(ActorsDestroyed, 1);
  EXPECT_TRUE(EnemyList.empty());
  EXPECT_EQ(BeamList.size(), 2u);
}

TEST_F(CollisionActorTest, SolidActorsPushOthersButNotTheirOwner) {
  Actor(1, 0.0f, 0.0f, 100, HitShape{0.0f, 0.0f, 50.0f, 0.0f}).bodyMode = 1;
  Place(P2(), 30.0f, 0.0f);
  HitPushPlayersOut();
  EXPECT_NEAR(P2().pos[0], 50.0f, 1e-3f);
  EXPECT_EQ(P1().pos[0], 0.0f);  // the owner stays inside
  Beam(2, 0.0f, 0.0f, 30);        // body mode 1 lets weapons pass
  HitBeamsEnemies();
  EXPECT_EQ(EnemyList[0].hp, 100);
}

}  // namespace
