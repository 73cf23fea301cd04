// The computer opponents' rules of LUMEN, CORVI, JESSA (her close-range,
// chain and Ball-special rules), GORSE (the third form's rule), FENWY and
// EBBE, one table row per rule: the situation, the frame and the level, and
// what the key word then holds (always, for some random rolls, or never).
// Rows that show a rule's edge sit beside it.
//
// Unless a row says otherwise: the fighter stands at the arena centre, the
// opponent 300 to its right in neutral with no shield, both at full life and
// energies, no hyper stock, the NORMAL level (CharaCpuRuleTest).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/characters/corvi.h"
#include "game/characters/ebbe.h"
#include "game/characters/fenwy.h"
#include "game/characters/gorse.h"
#include "game/characters/jessa.h"
#include "game/characters/lumen.h"
#include "game/shell/charparam.h"
#include "support/chara_battle.h"
#include "support/random_log.h"

namespace {

constexpr ButtonWord LEFT = BUTTON_LEFT;
constexpr int kDown = ACTION_KNOCKBACK;  // the opponent "down": in knock-back
constexpr int kOpenAction = ACTION_SHIELD + 1;  // an action that is neither neutral, knock-back nor dash
constexpr auto Always = CpuOften::Always;
constexpr auto Sometimes = CpuOften::Sometimes;
constexpr auto Never = CpuOften::Never;

using Set = std::function<void(PlayerData&, PlayerData&)>;
// The opponent `d` to the right.
Set At(float d, Set more = [](PlayerData&, PlayerData&) {}) {
  return [d, more](PlayerData& me, PlayerData& o) {
    o.pos[0] = me.pos[0] + d;
    more(me, o);
  };
}
// The fighter in its own action at a frame.
void Doing(PlayerData& me, int action, int frame) {
  me.action = action;
  me.actionFrame = frame;
}

// ================================================================ LUMEN

class LumenCpuRulesTest : public CharaCpuRuleTest {
 protected:
  LumenCpuRulesTest() : CharaCpuRuleTest(CHARA_LUMEN, &LumenCpuInput, &LumenCpuInputEasy, 2, 300.0f) {}
  void SetUp() override {
    CharaCpuRuleTest::SetUp();
    FillActionCosts();  // MissileCharge's energy B cost (0.1) and RifleC's energy A cost (0.4)
  }
};

TEST_F(LumenCpuRulesTest, NormalRules) {
  ExpectRules({
      // 1. SP and farther than 500: SP is let go.
      {"1 SP far", false, 1040, At(600), KeyLacks(SP)},
      {"1 SP at 400", false, 1040, At(400), KeyHas(SP), Sometimes},
      // 2. The chase: the opponent down (behind a shield) on (t + 333) % 50 == 0: DASH.
      {"2 chase", false, 1017, At(300, [](PlayerData&, PlayerData& o) { o.action = kDown; o.shieldTimer = 10; }),
       KeyHas(DASH)},
      {"2 no chase a frame later", false, 1018,
       At(300, [](PlayerData&, PlayerData& o) { o.action = kDown; o.shieldTimer = 10; }), KeyHas(DASH), Sometimes},
      // 3. Far in the first 30 frames of 500 with energy B above five MissileCharges, or far and short of energy B: WB.
      {"3 far, early in 500", false, 1010, At(600), KeyIs(WB)},
      {"3 far, energy B short", false, 1040, At(600, [](PlayerData& me, PlayerData&) { me.energyB = 0.3f; }),
       KeyIs(WB)},
      {"3 far, energy B exactly five costs", false, 1010,
       At(600, [](PlayerData& me, PlayerData&) { me.energyB = 0.5f; }), KeyIs(WB), Never},
      // 4. Energy A below 0.4: WA is let go.
      {"4 energy A short", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.energyA = 0.3f; }),
       KeyLacks(WA)},
      {"4 energy A at 0.4", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.energyA = 0.4f; }), KeyHas(WA),
       Sometimes},
      // 5. Cancel attempts from frame 20 of a move, every fourth frame: cool, or hot against a downed opponent.
      {"5 cancel while cool", false, 1040, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 306, 24); }),
       KeyHas(DASH)},
      {"5 cancel while hot at a downed opponent", false, 1040, At(300, [](PlayerData& me, PlayerData& o) {
         Doing(me, 306, 24);
         me.heat = 1.5f;
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyHas(DASH)},
      // 6. The opponent down, open, nearer than 500: SwordD (WB + SP).
      {"6 SwordD", false, 1040, At(300, [](PlayerData&, PlayerData& o) { o.action = kDown; }), KeyIs(WB | SP)},
      {"6 SwordD at 500 (steering)", false, 1000, At(500, [](PlayerData&, PlayerData& o) { o.action = kDown; }), KeyIs(WB | SP),
       Never},
      // 7. The opponent acting and open, between 200 and 400, on t % 60 == 0, now and then: the Laser special.
      {"7 Laser", false, 1020, At(300, [](PlayerData&, PlayerData& o) { o.action = ACTION_DASH; }), KeyIs(HYPER),
       Sometimes},
      {"7 Laser at 400", false, 1020, At(400, [](PlayerData&, PlayerData& o) { o.action = ACTION_DASH; }),
       KeyIs(HYPER), Never},
      {"7 Laser at 200", false, 1020, At(200, [](PlayerData&, PlayerData& o) { o.action = ACTION_DASH; }),
       KeyIs(HYPER), Never},
      // 8. Frames 36 to 50 of her Laser: DASH every third frame (the cancel), nothing between.
      {"8 Laser cancel", false, 1040, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 310, 36); }), KeyIs(DASH)},
      {"8 Laser between", false, 1040, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 310, 37); }), KeyIs(0)},
      {"8 Laser cancel at 50 (the last)", false, 1040, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 310, 50); }),
       KeyIs(0)},
      // Outside frames 36 to 50 rule 6's SwordD at a far downed opponent stays.
      {"8 no Laser rule at 35", false, 1040, At(450, [](PlayerData& me, PlayerData& o) {
         Doing(me, 310, 35);
         o.action = kDown;
       }),
       KeyIs(WB | SP)},
      {"8 no Laser rule at 51", false, 1040, At(450, [](PlayerData& me, PlayerData& o) {
         Doing(me, 310, 51);
         o.action = kDown;
       }),
       KeyIs(WB | SP)},
      {"8 Laser held at a far downed opponent", false, 1040, At(450, [](PlayerData& me, PlayerData& o) {
         Doing(me, 310, 36);
         o.action = kDown;
       }),
       KeyIs(0)},
      // 9. Close to an acting opponent: SwordA (WA + SP), or Slash (SP + HYPER) early in 300 frames with a stock.
      {"9 SwordA at a downed opponent", false, 1040, At(150, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(WA | SP)},
      {"9 SwordD kept at 200", false, 1040, At(200, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(WB | SP)},
      {"9 Slash", false, 1200, At(150, [](PlayerData& me, PlayerData& o) {
         o.action = ACTION_DASH;
         me.hyper = 1.0f;
       }),
       KeyIs(SP | HYPER), Sometimes},
      {"9 no Slash without a stock", false, 1200, At(150, [](PlayerData& me, PlayerData& o) {
         o.action = ACTION_DASH;
         me.hyper = 0.9f;
       }),
       KeyIs(SP | HYPER), Never},
      // 10. SwordA's chain: let go at frame 14, WA + SP at 15.
      {"10 SwordA frame 14", false, 1040, At(150, [](PlayerData& me, PlayerData& o) {
         Doing(me, 313, 14);
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(0)},
      {"10 SwordA frame 15", false, 1040, At(150, [](PlayerData& me, PlayerData& o) {
         Doing(me, 313, 15);
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(WA | SP)},
      // 11. SwordB's chain at 15: SwordC, or now and then RifleC (WA) when energy A pays for it.
      {"11 SwordB to SwordC without energy", false, 1040, At(150, [](PlayerData& me, PlayerData& o) {
         Doing(me, 314, 15);
         me.energyA = 0.1f;
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(WA | SP)},
      {"11 SwordB to RifleC", false, 1040, At(150, [](PlayerData& me, PlayerData& o) {
         Doing(me, 314, 15);
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(WA), Sometimes},
      // 12. SwordC at frame 10 with a stock, the opponent down: HYPER (the Laser).
      {"12 SwordC to the Laser", false, 1040, At(150, [](PlayerData& me, PlayerData& o) {
         Doing(me, 315, 10);
         me.hyper = 1.0f;
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(HYPER)},
      {"12 SwordC without a stock", false, 1040, At(150, [](PlayerData& me, PlayerData& o) {
         Doing(me, 315, 10);
         me.hyper = 0.9f;
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(HYPER), Never},
      // 13. RifleCharge: nothing before frame 115; after a hit at a downed opponent, WB.
      {"13 RifleCharge holds", false, 1040, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 307, 50); }),
       KeyIs(0)},
      {"13 RifleCharge hit", false, 1040, At(300, [](PlayerData& me, PlayerData& o) {
         Doing(me, 307, 120);
         me.meleeConnected = 1;
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(WB)},
      // 14. RifleC: nothing before frame 30; after a hit at a downed opponent, WB.
      {"14 RifleC holds", false, 1040, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 308, 10); }), KeyIs(0)},
      {"14 RifleC hit", false, 1040, At(300, [](PlayerData& me, PlayerData& o) {
         Doing(me, 308, 40);
         me.meleeConnected = 1;
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(WB)},
      // 15. HARD, three stocks, the opponent down: now and then the hyper.
      {"15 hyper", false, 1040, At(300, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(WB | SP | HYPER), Sometimes, DIFFICULTY_HARD},
      {"15 no hyper at NORMAL", false, 1040, At(300, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(WB | SP | HYPER), Never},
      // 16. In knock-back WB is let go unless hot and below a third of her life.
      {"16 recovery let go", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.action = kDown; }),
       KeyLacks(WB)},
      {"16 recovery burst", false, 1040, At(300, [](PlayerData& me, PlayerData&) {
         me.action = kDown;
         me.heat = 1.5f;
         me.life = 3000;
       }),
       KeyHas(WB), Sometimes},
  });
}

// Rule 11's roll, seed by seed: SwordB's chain at frame 15 goes on to SwordC
// (WA + SP) exactly when its RandInt(0, 100) is below 60, else to RifleC (WA).
// The seeds run until both rolls at the edge, 59 and 60, have come up.
TEST_F(LumenCpuRulesTest, SwordBChainGoesToSwordCOnRollsBelow60) {
  bool seen59 = false, seen60 = false;
  RandomLog log;
  for (uint32_t seed = 0; seed < 5000 && !(seen59 && seen60 && seed >= 60); ++seed) {
    CharaCpuRuleTest::SetUp();
    At(150, [](PlayerData& me, PlayerData& o) {
      Doing(me, 314, 15);
      o.action = kDown;
      o.shieldTimer = 10;
    })(P(), O());
    log.Start();
    const ButtonWord k = Key(false, 1040, seed);
    log.Stop();
    // The routine's draws made again from the same seed: the roll is the one of range 0..100.
    const std::vector<RandomLog::Draw>& draws = log.Draws();
    int roll = -1, rolls = 0;
    kiva::SeedRandom(seed);
    for (const RandomLog::Draw& d : draws) {
      if (d.kind == 'f') {
        (void)kiva::RandFloat(d.min, d.max);
        continue;
      }
      const int v = kiva::RandInt(static_cast<int>(d.min), static_cast<int>(d.max));
      if (d.min == 0.0f && d.max == 100.0f) {
        roll = v;
        ++rolls;
      }
    }
    ASSERT_EQ(rolls, 1) << "seed " << seed << ": " << log.Text();
    EXPECT_EQ(k, roll < 60 ? (WA | SP) : WA) << "seed " << seed << ", roll " << roll;
    seen59 = seen59 || roll == 59;
    seen60 = seen60 || roll == 60;
  }
  EXPECT_TRUE(seen59 && seen60);
}

TEST_F(LumenCpuRulesTest, EasyRules) {
  ExpectRules({
      // WA and WB only while t % 170 is at most 70.
      {"easy WA and WB let go", true, 1095, At(300), KeyLacks(WA | WB)},
      {"easy WA and WB kept", true, 1050, At(300), KeyHas(WA), Sometimes},
      // 7 on t % 90 == 0.
      {"easy 7 Laser", true, 1080, At(300, [](PlayerData&, PlayerData& o) { o.action = ACTION_DASH; }), KeyIs(HYPER),
       Sometimes},
      {"easy 7 not on t % 60", true, 1020, At(300, [](PlayerData&, PlayerData& o) { o.action = ACTION_DASH; }),
       KeyIs(HYPER), Never},
      // 11: SwordC always.
      {"easy 11 SwordB to SwordC", true, 1050, At(150, [](PlayerData& me, PlayerData& o) {
         Doing(me, 314, 15);
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(WA | SP)},
      // No Laser cancel rule.
      {"easy no Laser rule (steering)", true, 1110, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 310, 37); }), KeyIs(0),
       Never},
      // In knock-back WB is let go always.
      {"easy recovery", true, 1050, At(300, [](PlayerData& me, PlayerData&) {
         me.action = kDown;
         me.heat = 1.5f;
         me.life = 3000;
       }),
       KeyLacks(WB)},
  });
}

// ================================================================ CORVI

class CorviCpuRulesTest : public CharaCpuRuleTest {
 protected:
  CorviCpuRulesTest() : CharaCpuRuleTest(CHARA_CORVI, &CorviCpuInput, &CorviCpuInputEasy, 1, 300.0f) {}
};

std::function<bool(ButtonWord, const PlayerData&)> SpWithAShot() {
  return [](ButtonWord k, const PlayerData&) { return (k & SP) != 0 && (k & (WA | WB)) != 0; };
}

TEST_F(CorviCpuRulesTest, NormalRules) {
  ExpectRules({
      // 1. SP with WA or WB farther than 400: SP is let go.
      {"1 SP far", false, 1040, At(500), SpWithAShot(), Never},
      {"1 SP at 400", false, 1040, At(400), SpWithAShot(), Sometimes},
      // 2. Short energies let their buttons go.
      {"2 energy A short", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.energyA = 0.3f; }),
       KeyLacks(WA)},
      {"2 energy B short", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.energyB = 0.3f; }),
       KeyLacks(WB)},
      // 3. SubCharge at frame 10: let go, except when (t / 10) % 4 == 1.
      {"3 SubCharge let go", false, 1000, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 412, 10); }), KeyIs(0)},
      {"3 SubCharge held", false, 1010, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 412, 10); }), KeyIs(0),
       Never},
      // 4. ShotCharge at frame 12: let go, except when (t / 10) % 3 == 1.
      {"4 ShotCharge let go", false, 1020, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 409, 12); }),
       KeyIs(0)},
      {"4 ShotCharge held", false, 1000, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 409, 12); }), KeyIs(0),
       Never},
      // 5. On t % 80 == 39, now and then: the SP special in mode 1, the plain special in mode 2.
      {"5 SP special in mode 1", false, 1079, At(300), KeyIs(SP | HYPER), Sometimes},
      {"5 plain special in mode 2", false, 1079, At(300, [](PlayerData& me, PlayerData&) { me.cpuMode = 2; }),
       KeyIs(HYPER), Sometimes},
      {"5 none at a downed opponent", false, 1079, At(300, [](PlayerData&, PlayerData& o) {
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(SP | HYPER), Never},
      // 6. Close to an acting, open opponent: AltSub (WB + SP), or the WB special early in 300 frames.
      {"6 AltSub at a downed opponent", false, 1040, At(150, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(WB | SP)},
      {"6 no AltSub at 200", false, 1040, At(200, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(WB | SP), Never},
      {"6 WB special", false, 1200, At(150, [](PlayerData& me, PlayerData& o) {
         o.action = ACTION_DASH;
         me.hyper = 1.0f;
       }),
       KeyIs(WB | HYPER), Sometimes},
      // 7. A downed, open opponent farther than 400, more than one stock, t % 60 == 1: the DASH special.
      {"7 DASH special", false, 1021, At(500, [](PlayerData& me, PlayerData& o) {
         o.action = kDown;
         me.hyper = 1.5f;
       }),
       KeyIs(DASH | HYPER)},
      {"7 not with one stock", false, 1021, At(500, [](PlayerData& me, PlayerData& o) {
         o.action = kDown;
         me.hyper = 1.0f;
       }),
       KeyIs(DASH | HYPER), Never},
      {"7 not at 400", false, 1021, At(400, [](PlayerData& me, PlayerData& o) {
         o.action = kDown;
         me.hyper = 1.5f;
       }),
       KeyIs(DASH | HYPER), Never},
      // 8. The hyper attempt nearer than 300.
      {"8 hyper", false, 1040, At(250, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
       }),
       KeyIs(WB | SP | HYPER), Sometimes, DIFFICULTY_HARD},
      {"8 no hyper at 300", false, 1040, At(300, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
       }),
       KeyIs(WB | SP | HYPER), Never, DIFFICULTY_HARD},
      // 9. Recovery.
      {"9 recovery let go", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.action = kDown; }),
       KeyLacks(WB)},
      {"9 recovery burst", false, 1040, At(300, [](PlayerData& me, PlayerData&) {
         me.action = kDown;
         me.heat = 1.5f;
         me.life = 3000;
       }),
       KeyHas(WB), Sometimes},
  });
}

TEST_F(CorviCpuRulesTest, EasyRules) {
  ExpectRules({
      {"easy WA and WB let go", true, 1095, At(300), KeyLacks(WA | WB)},
      // 5 on t % 160 == 39.
      {"easy 5 SP special", true, 1159, At(300), KeyIs(SP | HYPER), Sometimes},
      {"easy 5 not on t % 80", true, 1079, At(300), KeyIs(SP | HYPER), Never},
      // 7 on t % 90 == 1.
      {"easy 7 DASH special", true, 1081, At(500, [](PlayerData& me, PlayerData& o) {
         o.action = kDown;
         me.hyper = 1.5f;
       }),
       KeyIs(DASH | HYPER)},
      // No hyper attempt.
      {"easy no hyper", true, 1050, At(250, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
       }),
       KeyIs(WB | SP | HYPER), Never, DIFFICULTY_EASY},
      {"easy recovery", true, 1050, At(300, [](PlayerData& me, PlayerData&) {
         me.action = kDown;
         me.heat = 1.5f;
         me.life = 3000;
       }),
       KeyLacks(WB)},
  });
}

// ================================================================ JESSA (rules 7 to 12)

class JessaCpuRulesTest : public CharaCpuRuleTest {
 protected:
  JessaCpuRulesTest() : CharaCpuRuleTest(CHARA_JESSA, &JessaCpuInput, &JessaCpuInputEasy, 1, 300.0f) {}
};

TEST_F(JessaCpuRulesTest, CloseRangeAndChainRules) {
  ExpectRules({
      // 7. Close to an acting, open opponent with energy A: SwingDash (208) beyond 120, Hammer-side SP + WB nearer,
      // the SP special on t % 3 == 0 with a stock.
      {"7 SwingDash", false, 1042, At(150, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(DASH | SP | WA)},
      {"7 SP + WB close", false, 1042, At(100, [](PlayerData&, PlayerData& o) { o.action = kDown; }), KeyIs(SP | WB)},
      {"7 SP + WB at 120", false, 1042, At(120, [](PlayerData&, PlayerData& o) { o.action = kDown; }), KeyIs(SP | WB)},
      {"7 not at 200", false, 1042, At(200, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(DASH | SP | WA), Never},
      {"7 SP special", false, 1041, At(150, [](PlayerData& me, PlayerData& o) {
         o.action = kDown;
         me.hyper = 1.0f;
       }),
       KeyIs(SP | HYPER)},
      {"7 not short of energy A", false, 1042, At(150, [](PlayerData& me, PlayerData& o) {
         o.action = kDown;
         me.energyA = 0.7f;
       }),
       KeyIs(DASH | SP | WA), Never},
      // 8. A downed, open opponent between 100 and 360 on t % 4 == 0: SwingDash.
      {"8 SwingDash", false, 1044, At(300, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(DASH | SP | WA)},
      {"8 not at 360", false, 1044, At(360, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(DASH | SP | WA), Never},
      {"8 not at 100: 7's SP + WB stays", false, 1044, At(100, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(SP | WB)},
      // 9. TambourineAlt at frame 14 after a hit: let go.
      {"9 TambourineAlt frame 14", false, 1040, At(300, [](PlayerData& me, PlayerData&) {
         Doing(me, 353, 14);
         me.meleeConnected = 1;
       }),
       KeyIs(0)},
      // 10. At frame 15: WA (the chain into Hammer), or the SP special on t % 3 == 0 with a stock.
      {"10 TambourineAlt to Hammer", false, 1040, At(300, [](PlayerData& me, PlayerData&) {
         Doing(me, 353, 15);
         me.meleeConnected = 1;
       }),
       KeyIs(WA)},
      {"10 TambourineAlt to the SP special", false, 1041, At(300, [](PlayerData& me, PlayerData&) {
         Doing(me, 353, 15);
         me.meleeConnected = 1;
         me.hyper = 1.0f;
       }),
       KeyIs(SP | HYPER)},
      {"10 not without a hit", false, 1040, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 353, 15); }),
       KeyIs(WA), Never},
      // 11. TambourineSpecial at frame 45: let go, and steer in mode 2.
      {"11 TambourineSpecial frame 45", false, 1040,
       At(300, [](PlayerData& me, PlayerData&) { Doing(me, 360, 45); }),
       [](ButtonWord k, const PlayerData& me) { return k == 0 && me.cpuMode == 2; }},
      // 12. At frame 46: DASH (the cancel).
      {"12 TambourineSpecial frame 46", false, 1040,
       At(300, [](PlayerData& me, PlayerData&) { Doing(me, 360, 46); }), KeyIs(DASH)},
      // At EASY, 9 and 10 stay; 11 and 12 do not exist.
      {"easy 9", true, 1050, At(300, [](PlayerData& me, PlayerData&) {
         Doing(me, 353, 14);
         me.meleeConnected = 1;
       }),
       KeyIs(0)},
      {"easy 10", true, 1050, At(300, [](PlayerData& me, PlayerData&) {
         Doing(me, 353, 15);
         me.meleeConnected = 1;
       }),
       KeyIs(WA)},
      {"easy no 12", true, 1050, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 360, 46); }), KeyIs(DASH),
       Never},
  });
}

// ================================================================ GORSE (the third form)

class GorseCpuRulesTest : public CharaCpuRuleTest {
 protected:
  GorseCpuRulesTest() : CharaCpuRuleTest(CHARA_GORSE, &GorseCpuInput, &GorseCpuInputEasy, 2, 300.0f) {}
};

Set Form(int form, float d, Set more) {
  return At(d, [form, more](PlayerData& me, PlayerData& o) {
    me.charaState = form;
    more(me, o);
  });
}

TEST_F(GorseCpuRulesTest, ThirdFormRule) {
  ExpectRules({
      // 4. Form 3 on t % 5 == 3: the SP special (the lunge) at a downed opponent nearer than 240.
      {"4 lunge", false, 1003, Form(3, 200, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(SP | HYPER)},
      {"4 lunge only on t % 5 == 3", false, 1004, Form(3, 200, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(SP | HYPER), Never},
      {"4 lunge only in form 3", false, 1003, Form(2, 200, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(SP | HYPER), Never},
      // Farther: now and then the SP + WA move, never the lunge.
      {"4 SP + WA beyond 240", false, 1003, Form(3, 300, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(SP | WA), Sometimes},
      {"4 no lunge beyond 240", false, 1003, Form(3, 300, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(SP | HYPER), Never},
      // An opponent not down, early in 300 frames, a stock: now and then the plain special.
      {"4 plain special", false, 1203, Form(3, 300, [](PlayerData& me, PlayerData& o) {
         o.action = ACTION_DASH;
         me.hyper = 1.0f;
       }),
       KeyIs(HYPER), Sometimes},
      {"4 no plain special later in 300", false, 1103, Form(3, 300, [](PlayerData& me, PlayerData& o) {
         o.action = ACTION_DASH;
         me.hyper = 1.0f;
       }),
       KeyIs(HYPER), Never},
      {"4 nothing at a shielded opponent", false, 1003, Form(3, 200, [](PlayerData&, PlayerData& o) {
         o.action = kDown;
         o.shieldTimer = 10;
       }),
       KeyIs(SP | HYPER), Never},
      // EASY: the plain special also needs an even frame.
      {"easy 4 lunge", true, 1003, Form(3, 200, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(SP | HYPER)},
      {"easy 4 no plain special on an odd frame", true, 1203, Form(3, 300, [](PlayerData& me, PlayerData& o) {
         o.action = ACTION_DASH;
         me.hyper = 1.0f;
       }),
       KeyIs(HYPER), Never},
  });
}

// ================================================================ FENWY

class FenwyCpuRulesTest : public CharaCpuRuleTest {
 protected:
  FenwyCpuRulesTest() : CharaCpuRuleTest(CHARA_FENWY, &FenwyCpuInput, &FenwyCpuInputEasy, 1, 300.0f) {}
  void SetUp() override {
    CharaCpuRuleTest::SetUp();
    FillActionCosts();  // Dwarf's energy B cost and Wisp's energy A cost
  }
};

// An idle dwarf of the fighter's.
void IdleDwarf(PlayerData& me, PlayerData&) {
  EnemyData d{};
  d.ownerSerial = me.serial;
  d.kind = CHARA_FENWY;
  d.type = d.behaviour = 200;
  EnemyList.push_back(d);
}

// In `mode`, 350 left of the arena centre, the opponent `d` to the right in
// the first frame of a move.
Set OffCentre(float d, int mode) {
  return At(d, [d, mode](PlayerData& me, PlayerData& o) {
    me.cpuMode = mode;
    me.pos[0] = -350.0f;
    o.pos[0] = -350.0f + d;
    o.action = kOpenAction;
  });
}

TEST_F(FenwyCpuRulesTest, NormalRules) {
  ExpectRules({
      // 1. Energy A below 0.4: WA is let go.
      {"1 energy A short", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.energyA = 0.3f; }),
       KeyLacks(WA)},
      // 2. SP farther than 500: let go.
      {"2 SP far", false, 1040, At(600), KeyLacks(SP)},
      {"2 SP at 500", false, 1040, At(500), KeyHas(SP), Sometimes},
      // 3. Far on t % 60 == 59 without an idle dwarf, now and then: Dwarf (WB + SP).
      {"3 Dwarf", false, 1079, At(600), KeyIs(WB | SP), Sometimes},
      {"3 no Dwarf beside an idle one", false, 1079, At(600, &IdleDwarf), KeyIs(WB | SP), Never},
      {"3 no Dwarf at 500", false, 1079, At(500), KeyIs(WB | SP), Never},
      // 4. Wisp at frame 16 with energy A, the opponent neutral, down or dashing: WA held.
      {"4 Wisp repeats", false, 1040, At(300, [](PlayerData& me, PlayerData&) { Doing(me, 177, 16); }), KeyIs(WA)},
      {"4 not at a shielding opponent", false, 1040, At(300, [](PlayerData& me, PlayerData& o) {
         Doing(me, 177, 16);
         o.action = ACTION_SHIELD;
         o.shieldTimer = 10;
       }),
       KeyIs(WA), Never},
      // 5. Early in the opponent's move, on (t / 10) % 3 == 1, now and then: DwarfSpecial (SP + HYPER) in mode 2
      // between 200 and 400, or near the arena centre; else Special1 (HYPER).
      {"5 DwarfSpecial in mode 2", false, 1000, OffCentre(300, 2), KeyIs(SP | HYPER), Sometimes},
      {"5 Special1 in mode 2 at 400", false, 1000, OffCentre(400, 2), KeyIs(HYPER), Sometimes},
      {"5 no DwarfSpecial in mode 2 at 400", false, 1000, OffCentre(400, 2), KeyIs(SP | HYPER), Never},
      {"5 Special1 in mode 2 at 200", false, 1000, OffCentre(200, 2), KeyIs(HYPER), Sometimes},
      {"5 no DwarfSpecial in mode 2 at 200", false, 1000, OffCentre(200, 2), KeyIs(SP | HYPER), Never},
      {"5 DwarfSpecial near the centre", false, 1000,
       At(300, [](PlayerData&, PlayerData& o) { o.action = kOpenAction; }), KeyIs(SP | HYPER), Sometimes},
      {"5 Special1 away from the centre", false, 1000, OffCentre(300, 1), KeyIs(HYPER), Sometimes},
      {"5 no DwarfSpecial away from the centre", false, 1000, OffCentre(300, 1), KeyIs(SP | HYPER), Never},
      {"5 not late in the opponent's move", false, 1000, At(300, [](PlayerData&, PlayerData& o) {
         o.action = kOpenAction;
         o.actionFrame = 21;
       }),
       KeyIs(SP | HYPER), Never},
      // 6. Close to an acting, open opponent: Impact (WA + SP), or Special2 (DASH + HYPER) early in 300 with a stock.
      {"6 Impact at a downed opponent", false, 1040, At(150, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(WA | SP)},
      {"6 no Impact at 200", false, 1040, At(200, [](PlayerData&, PlayerData& o) { o.action = kDown; }),
       KeyIs(WA | SP), Never},
      {"6 Special2", false, 1200, At(150, [](PlayerData& me, PlayerData& o) {
         me.hyper = 1.0f;
         o.action = kOpenAction;
       }),
       KeyIs(DASH | HYPER), Sometimes},
      // 7. HARD, three stocks, the opponent down at any distance: now and then the hyper.
      {"7 hyper", false, 1040, At(600, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
       }),
       KeyIs(WB | SP | HYPER), Sometimes, DIFFICULTY_HARD},
      {"7 no hyper at NORMAL", false, 1040, At(600, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
       }),
       KeyIs(WB | SP | HYPER), Never},
      // 8. Recovery.
      {"8 recovery let go", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.action = kDown; }),
       KeyLacks(WB)},
      {"8 recovery burst", false, 1040, At(300, [](PlayerData& me, PlayerData&) {
         me.action = kDown;
         me.heat = 1.5f;
         me.life = 3000;
       }),
       KeyHas(WB), Sometimes},
  });
}

TEST_F(FenwyCpuRulesTest, EasyRules) {
  ExpectRules({
      // Her easy routine keeps WA and WB after the renewal.
      {"easy WA kept late in 170", true, 1095, At(300), KeyHas(WA), Sometimes},
      // 3 on t % 120 == 59 only.
      {"easy 3 Dwarf", true, 1139, At(600), KeyIs(WB | SP), Sometimes},
      {"easy 3 not on t % 60", true, 1079, At(600), KeyIs(WB | SP), Never},
      // No hyper attempt; in knock-back WB is let go always.
      {"easy no hyper", true, 1050, At(600, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
       }),
       KeyIs(WB | SP | HYPER), Never, DIFFICULTY_HARD},
      {"easy recovery", true, 1050, At(300, [](PlayerData& me, PlayerData&) {
         me.action = kDown;
         me.heat = 1.5f;
         me.life = 3000;
       }),
       KeyLacks(WB)},
  });
}

// ================================================================ EBBE

class EbbeCpuRulesTest : public CharaCpuRuleTest {
 protected:
  EbbeCpuRulesTest() : CharaCpuRuleTest(CHARA_EBBE, &EbbeCpuInput, &EbbeCpuInput, 0, 300.0f) {}
};

TEST_F(EbbeCpuRulesTest, OnlyTheRandomWord) {
  ExpectRules({
      // No override: a downed opponent close by with three stocks at HARD never brings HYPER or GUARD.
      {"no specials", false, 1040, At(150, [](PlayerData& me, PlayerData& o) {
         me.hyper = 3.0f;
         o.action = kDown;
       }),
       KeyLacks(HYPER | GUARD), Always, DIFFICULTY_HARD},
      // No steering: with the opponent far to the right the word still holds LEFT now and then.
      {"no steering", false, 1043, At(500), KeyHas(LEFT), Sometimes},
      // No energy rule: WA stays in the word without energy.
      {"no energy rule", false, 1040, At(300, [](PlayerData& me, PlayerData&) { me.energyA = 0.0f; }), KeyHas(WA),
       Sometimes},
  });
}

}  // namespace
