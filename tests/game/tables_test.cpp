// The per-character slot tables read through their one slot test: an entry
// that is empty (every slot of CHARA_EMPTY, JESSA's laser slots) or outside a
// table is met alike by every reader. A create through it makes nothing, and
// a record of such a kind ends in its module's next update pass, as a puff of
// smoke always did.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/actors/actor.h"
#include "game/characters/chara.h"
#include "game/effects/charaeffect.h"
#include "game/effects/effect.h"
#include "game/effects/smoke.h"
#include "game/effects/whip.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"
#include "support/kinds_fixture.h"

namespace {

constexpr float kAt[3] = {0.0f, 0.0f, 0.0f};
// Kinds without a single slot: the parameters-only id and ids outside the tables.
constexpr int kNoSlots[] = {CHARA_EMPTY, -1, kCharaCount};

// A zeroed record of a kind.
template <typename Record>
Record OfKind(int kind) {
  Record r{};
  r.kind = kind;
  return r;
}

class SlotTablesTest : public KindsTest {
 protected:
  SlotTablesTest() : KindsTest(CHARA_JESSA) {}
  void TearDown() override {
    WhipList.clear();
    KindsTest::TearDown();
  }
  static bool ListsEmpty() {
    return EffectList.empty() && SmokeList.empty() && WhipList.empty() && LaserList.empty() && BeamList.empty() &&
           MissileList.empty() && FlashList.empty() && EnemyList.empty();
  }
};

TEST_F(SlotTablesTest, RecordOfAKindWithoutSlotsEndsInItsModulesNextUpdatePass) {
  struct Module {
    const char* name;
    std::function<void(int kind)> add;
    std::function<void()> pass;  // the draw (nothing to draw), then the update
    std::function<size_t()> size;
  };
  const Module modules[] = {
      {"effects", [](int k) { EffectAppend(EffectNewRecord(k, 1, 0, kAt, 0.0f, kSerial1, 0, 1)); },
       [] { EffectDraw(1); EffectUpdate(); }, [] { return EffectList.size(); }},
      {"smoke", [](int k) { SmokeList.PushBack(OfKind<SmokeData>(k)); }, [] { SmokeDraw(0); SmokeUpdate(); },
       [] { return SmokeList.size(); }},
      {"whips", [](int k) { WhipList.push_back(OfKind<WhipData>(k)); }, [] { WhipDraw(); WhipUpdate(); },
       [] { return WhipList.size(); }},
      {"lasers", [](int k) { LaserList.push_back(OfKind<LaserShot>(k)); }, [] { LaserDraw(); LaserUpdate(); },
       [] { return LaserList.size(); }},
      {"beams", [](int k) { BeamList.push_back(OfKind<BeamShot>(k)); }, [] { BeamDraw(); BeamUpdate(); },
       [] { return BeamList.size(); }},
      {"missiles", [](int k) { MissileList.push_back(OfKind<MissileShot>(k)); }, [] { MissileDraw(); MissileUpdate(); },
       [] { return MissileList.size(); }},
      {"actors",
       [](int k) {
         EnemyList.push_back(OfKind<EnemyData>(k));
         EnemyList.back().parentId = -1;
       },
       [] { EnemyDraw(1); EnemyUpdate(); }, [] { return EnemyList.size(); }},
  };
  for (const Module& m : modules) {
    for (int kind : kNoSlots) {
      SCOPED_TRACE(std::string(m.name) + ", kind " + std::to_string(kind));
      ClearLists();
      WhipList.clear();
      m.add(kind);
      ASSERT_EQ(m.size(), 1u);
      m.pass();
      EXPECT_EQ(m.size(), 0u);
    }
  }
}

TEST_F(SlotTablesTest, CreateThroughAnEmptySlotMakesNothing) {
  using Make = std::function<bool(PlayerData& p, int kind)>;  // true: nothing was made
  struct Create {
    const char* name;
    Make make;
  };
  const Create creates[] = {
      {"CharaBeam", [](PlayerData& p, int) { return CharaBeam(&p, 100, kAt, 0.0f) == -1; }},
      {"CharaLaser", [](PlayerData& p, int) { return CharaLaser(&p, 100, kAt, 0.0f) == -1; }},
      {"CharaMissile", [](PlayerData& p, int) { return CharaMissile(&p, 100, kAt, 0.0f) == -1; }},
      {"CharaFlash", [](PlayerData& p, int) { return CharaFlash(&p, 100, kAt, 0.0f) == -1; }},
      {"CharaOwnEffect", [](PlayerData& p, int) { return CharaOwnEffect(&p, 100, 0, kAt, 0.0f) == nullptr; }},
      {"CharaEnemy", [](PlayerData& p, int) { return CharaEnemy(&p, 100) == -1; }},
      {"WeaponBeam", [](PlayerData&, int k) { return WeaponBeam(k, 100, kAt, 0.0f, kSerial1, 1) == -1; }},
      {"WeaponFlash", [](PlayerData&, int k) { return WeaponFlash(k, 100, kAt, 0.0f, kSerial1, 1) == -1; }},
      {"WeaponEffect",
       [](PlayerData&, int k) { return WeaponEffect(k, 100, 0, kAt, 0.0f, kSerial1, 1) == nullptr; }},
      {"CharaEffectSpawnEffect",
       [](PlayerData&, int k) { return CharaEffectSpawnEffect(EffectData{}, k, 100, 0, kAt, 0.0f) == nullptr; }},
      {"CharaEffectSpawnFlash",
       [](PlayerData&, int k) { return CharaEffectSpawnFlash(EffectData{}, k, 100, kAt, 0.0f) == -1; }},
      {"CharaEffectScatter",
       [](PlayerData&, int k) {
         CharaEffectScatter(k, 100, 0, kAt, 10.0f, 3, 0, 1, kSerial1, 1);
         return true;
       }},
      {"CharaCpuGenerator", [](PlayerData&, int k) { return CharaCpuGenerator(k, DIFFICULTY_NORMAL) == nullptr; }},
  };
  for (int kind : kNoSlots) {
    for (const Create& c : creates) {
      SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(kind));
      Attacker().chara = kind;
      EXPECT_TRUE(c.make(Attacker(), kind));
      EXPECT_TRUE(ListsEmpty());
    }
  }
  // A character's own empty slot: JESSA has no lasers.
  Attacker().chara = CHARA_JESSA;
  EXPECT_EQ(CharaLaser(&Attacker(), 100, kAt, 0.0f), -1);
  EXPECT_TRUE(ListsEmpty());
}

}  // namespace
