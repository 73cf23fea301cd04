#include "game/shell/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/effects/smoke.h"
#include "game/effects/whip.h"
#include "game/shell/config.h"
#include "game/shell/savepath.h"
#include "game/shell/tables.h"
#include "support/savepath_fixture.h"

namespace {

// The move codes of each character block, as listed for the action tables
// (name words are skipped, only the codes count).
const char* const kMoveRows[] = {
    "18 Rifle, 19 RifleDash, 20 RifleCharge, 21 RifleC, 22 Laser, 23 LaserDash, 24 SwordA, 25 SwordB, 26 SwordC, "
    "27 SwordRifle, 28 SwordSpecial, 29 SwordSpecialEnd, 30 Missile, 31 Rocket, 32 RocketSpecial, 33 Hyper",
    "60 Smg, 61 SmgDash, 62 Spin, 63 SpinCharge, 64 SpinSpecial, 65 Rod, 66 Rod2, 68 RodSpecial, 69 RodSpecial2, "
    "70 RodSpecial3, 71 RodSpecialEnd, 72 Roll, 73 Summon, 75 SummonCommand, 76 AltSub, 77 Hyper, 78 HyperHold",
    "101 Jamming, 102 JammingEnd, 103 ShotTap, 104 DashShot, 105 Special1, 106 ShotCharge, 107 AltShot, "
    "108 Special2, 109 Rock, 110 Rock, 111 Rock, 112 RockSpecial, 113 Laser, 115 Swing, 116 Swing2, 117 Swing3, "
    "118 SwingEnd, 119 Hyper",
    "134 Blade, 136 Caltrap, 137 KnifeA, 138 KnifeB, 139 KnifeC, 140 Gimlet, 141 SmokeBall, 142 SmokeBallSpecial, "
    "143 Chakram, 144 ChakramLaunch, 145 Lunge, 146 ChakramLaunchAll, 147 ChakramSpecial, 148 Laser, 149 Infight, "
    "150 InfightDecoy, 151 InfightA, 152 InfightB, 153 InfightC, 154 InfightSpecial, 155 InfightSpecial2, "
    "156 InfightSpecialEnd, 157 Hyper",
    "177 Wisp, 178 WispLaunch, 179 WispB, 180 Special1, 181 Special2, 182 Dwarf, 183 DwarfLinked, 184 DwarfSpecial, "
    "185 DashShotNoWisp, 186 Impact, 187 Cube, 188 CubeCharge, 189 CubeSpecial, 190 Hyper",
    "210 Summon, 211 Form2, 212 Form3, 213 Shot, 216 SubForm1, 217 Special3Form1, 218 SubForm23, "
    "220 Special3Form3, 221 DashShotForm1, 223 AltSub, 227 DashShotForm23, 228 Special2Form1, 229 Special2Form2, "
    "230 Special2Form3, 231 AltShotForm1, 232 Special1Form1, 233 AltShotForm2, 234 AltShotForm3, "
    "235 Special1Form23, 236 Special4Form3, 237 Special4Form3End, 238 Fuse, 239 Hyper, 240 Hyper2, 241 Hyper3",
    "267 Scatter, 268 MissileDash, 269 Missile, 270 MissileSpecial, 271 MissileCharge, 272 Bit, 273 BitSpecial, "
    "275 AtkB, 276 AtkB2, 277 AtkB3, 278 AtkBAlt, 279 AtkBAlt2, 280 AtkBAlt3, 281 Catch, 282 Catch2, "
    "283 AtkBSpecial, 284 AtkBSpecialEnd, 285 Hyper",
    "306 Rifle, 307 RifleCharge, 308 RifleC, 309 RifleDash, 310 Laser, 311 Missile, 312 MissileCharge, 313 SwordA, "
    "314 SwordB, 315 SwordC, 316 MoonA, 317 MoonB, 318 MoonC, 319 MoonSpecial, 320 SwordD, 321 Slash, 323 Hyper",
    "349 Shot, 350 Wisp, 351 Throw, 352 Tambourine, 353 TambourineAlt, 354 Hammer, 355 Swing, 356 SwingDash, "
    "357 Special1, 358 WispSpecial, 359 Ball, 360 TambourineSpecial, 361 Hyper",
    "376 Rifle, 377 RifleCharge, 378 Rocket, 379 RocketCharge, 380 Bit, 381 BitDash, 382 BitSpecial, "
    "383 BitSpecialDash, 384 Missile, 385 MissileSpecial, 386 Laser, 387 Bazooka, 388 Hyper",
    "407 BitSummon, 408 ShotTap, 409 ShotCharge, 410 DashShot, 411 SubTap, 412 SubCharge, 413 AltSub, "
    "414 AltSubCharge, 415 Special1, 416 Special2, 417 Special4, 418 Special3, 419 Hyper",
    "435 Moon, 436 MoonDash, 437 Pile, 438 PileCharge, 439 PileSpecial, 440 Stance, 441 MoonDashB, 442 StanceSub, "
    "443 InfightA, 444 InfightB, 445 InfightC, 446 InfightD, 447 Clone, 448 CloneSpecial, 449 CloneSpecialEnd, "
    "450 Special1, 451 StanceSpecial, 452 StanceSpecialEnd, 453 Hyper, 454 HyperEnd",
    "474 ShotTap, 475 DashShot, 476 ShotCharge, 477 Special2, 478 Ice, 479 IceSpecial, 480 Mirror, "
    "481 MirrorSpecial, 482 Icicle, 483 IcicleSpecial, 484 Crystal, 485 Laser, 486 Hyper",
    "505 Lance, 506 LanceCharge, 507 LanceDash, 508 Sword, 509 Laser, 510 Chain, 511 Chain2, 512 AtkB, "
    "513 LaserSpecial, 514 ChainSpecial, 515 SwordSpecial, 516 SwordSpecialFar, 517 Wing, 518 Hyper",
    "548 Shot, 549 DashSub, 550 RHammer, 551 RPunch, 552 Special4, 553 RShield, 554 Special3Dash, 556 DashShot",
};
const int kBases[] = {8, 50, 91, 124, 167, 200, 257, 296, 339, 366, 397, 425, 464, 495, 538};

std::set<int> ExpectedActionCodes() {
  std::set<int> codes;
  for (int c = 0; c <= 6; ++c) codes.insert(c);
  for (int b : kBases)
    for (int k = 0; k < 5; ++k) codes.insert(b + k);
  for (const char* row : kMoveRows) {
    std::istringstream in(row);
    std::string word;
    while (in >> word) {
      if (std::isdigit(static_cast<unsigned char>(word[0]))) codes.insert(std::stoi(word));
    }
  }
  return codes;
}

std::set<int> Ids(std::initializer_list<int> ids) { return std::set<int>(ids); }
const std::set<int> kAll15 = Ids({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18});

template <typename Fn, int N>
std::set<int> FilledIds(Fn (&table)[N]) {
  std::set<int> ids;
  for (int i = 0; i < N; ++i)
    if (IsSlotFilled(table[i])) ids.insert(i);
  return ids;
}
template <typename Fn, int N>
bool NoNullSlot(Fn (&table)[N]) {
  for (Fn fn : table)
    if (fn == nullptr) return false;
  return true;
}

class RegistryTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    ConfigDataSetDefaults();
    ApplicationDataInit();
  }
};

TEST_F(RegistryTest, MakesTheSaveFoldersUnderTheDocumentsFolderAndToleratesThemExisting) {
  const std::filesystem::path product = documents_ / "Brackwater" / "TmR2体験版";
  EXPECT_EQ(std::filesystem::path(SavePath), product);
  EXPECT_TRUE(std::filesystem::is_directory(product / "replay"));
  EXPECT_TRUE(std::filesystem::is_directory(product / "screen"));
  ScreenshotNumber = 7;
  ApplicationDataInit();  // a second start finds them there
  EXPECT_EQ(std::filesystem::path(SavePath), product);
  EXPECT_EQ(ScreenshotNumber, 0);
}

TEST_F(RegistryTest, ScreenSettingsAndViewSizeByConfiguration) {
  EXPECT_EQ(ScreenSettings.windowWidth, 800);
  EXPECT_EQ(ScreenSettings.windowHeight, 600);
  EXPECT_EQ(ScreenSettings.frameRate, 60);
  struct Case {
    int fullScreen, aspect, width, height;
  };
  const Case cases[] = {{0, 0, 800, 600}, {0, 1, 800, 600}, {0, 2, 800, 600},
                        {1, 0, 800, 600}, {1, 1, 666, 600}, {1, 2, 600, 600}};
  for (const Case& c : cases) {
    ApplyViewSize(c.fullScreen, c.aspect);
    EXPECT_EQ(ScreenSettings.viewWidth, c.width) << c.fullScreen << "/" << c.aspect;
    EXPECT_EQ(ScreenSettings.viewHeight, c.height) << c.fullScreen << "/" << c.aspect;
  }
}

TEST_F(RegistryTest, ColourTableAndNames) {
  const int expected[14][3] = {{128, 144, 255}, {255, 144, 128}, {128, 255, 128}, {255, 255, 144},
                               {225, 128, 255}, {255, 128, 225}, {144, 225, 255}, {255, 225, 128},
                               {128, 255, 225}, {225, 255, 128}, {128, 128, 255}, {255, 164, 164},
                               {32, 32, 32},    {255, 255, 255}};
  ASSERT_EQ(sizeof ColourTable / sizeof ColourTable[0], 14u);
  for (int i = 0; i < 14; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ColourTable[i][c], expected[i][c]) << i;
  EXPECT_STREQ(CharaNames[9], "X-ROTOR");
  EXPECT_STREQ(CharaNames[17], "EBBE");
  EXPECT_STREQ(CharaNames[18], "EBBE");
}

TEST_F(RegistryTest, ActionTablesHoldExactlyTheListedCodes) {
  const std::set<int> expected = ExpectedActionCodes();
  EXPECT_EQ(expected.size(), 324u);
  EXPECT_EQ(FilledIds(ActionLogicTable), expected);
  EXPECT_EQ(FilledIds(ActionDrawTable), expected);
  EXPECT_TRUE(NoNullSlot(ActionLogicTable));
  EXPECT_TRUE(NoNullSlot(ActionDrawTable));
  // No functions at b+5..b+9, nor in the empty block 528..537.
  for (int b : kBases)
    for (int k = 5; k <= 9; ++k) EXPECT_FALSE(IsSlotFilled(ActionLogicTable[b + k])) << b + k;
  for (int c = 528; c <= 537; ++c) EXPECT_FALSE(IsSlotFilled(ActionDrawTable[c])) << c;
  // QUILL's three rock codes share one pair.
  EXPECT_EQ(ActionLogicTable[109], ActionLogicTable[110]);
  EXPECT_EQ(ActionLogicTable[110], ActionLogicTable[111]);
}

TEST_F(RegistryTest, CharacterTablesByCharaId) {
  std::set<int> withCommon = kAll15;
  withCommon.insert(0);
  EXPECT_EQ(FilledIds(CharaLoadTable), withCommon);
  EXPECT_EQ(FilledIds(SelectActionTableA), kAll15);
  EXPECT_EQ(FilledIds(SelectActionTableB), kAll15);

  std::set<int> cpu;
  for (int id : kAll15)
    for (int level = 0; level < 3; ++level) cpu.insert(id * 4 + level);
  EXPECT_EQ(FilledIds(CpuInputTable), cpu);
  EXPECT_EQ(CpuInputTable[18 * 4 + 0], CpuInputTable[18 * 4 + 2]);
  EXPECT_EQ(FilledIds(ConditionTable), Ids({1, 2, 3, 4, 7}));
}

TEST_F(RegistryTest, ModuleSlotTablesByCharaId) {
  const std::set<int> lasers = Ids({3, 5, 6, 7, 8, 9, 10, 12, 13, 15, 16, 18});
  std::set<int> effects = kAll15;
  effects.insert(0);
  const std::set<int> actors = Ids({4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18});
  const std::set<int> whips = Ids({6, 7, 9, 12, 13});
  struct Row {
    const char* name;
    std::set<int> filled;
    std::set<int> expected;
    bool noNull;
  };
  const Row rows[] = {
      {"LaserCreate", FilledIds(LaserCreateTable), lasers, NoNullSlot(LaserCreateTable)},
      {"LaserUpdate", FilledIds(LaserUpdateTable), lasers, NoNullSlot(LaserUpdateTable)},
      {"LaserDraw", FilledIds(LaserDrawTable), lasers, NoNullSlot(LaserDrawTable)},
      {"LaserOnHit", FilledIds(LaserOnHitTable), lasers, NoNullSlot(LaserOnHitTable)},
      {"FlashCreate", FilledIds(FlashCreateTable), kAll15, NoNullSlot(FlashCreateTable)},
      {"FlashOnHit", FilledIds(FlashOnHitTable), kAll15, NoNullSlot(FlashOnHitTable)},
      {"BeamCreate", FilledIds(BeamCreateTable), kAll15, NoNullSlot(BeamCreateTable)},
      {"BeamUpdate", FilledIds(BeamUpdateTable), kAll15, NoNullSlot(BeamUpdateTable)},
      {"BeamDraw", FilledIds(BeamDrawTable), kAll15, NoNullSlot(BeamDrawTable)},
      {"BeamOnVanish", FilledIds(BeamOnVanishTable), kAll15, NoNullSlot(BeamOnVanishTable)},
      {"MissileCreate", FilledIds(MissileCreateTable), kAll15, NoNullSlot(MissileCreateTable)},
      {"MissileUpdate", FilledIds(MissileUpdateTable), kAll15, NoNullSlot(MissileUpdateTable)},
      {"MissileDraw", FilledIds(MissileDrawTable), kAll15, NoNullSlot(MissileDrawTable)},
      {"MissileOnHit", FilledIds(MissileOnHitTable), kAll15, NoNullSlot(MissileOnHitTable)},
      {"MissileOnDestroy", FilledIds(MissileOnDestroyTable), kAll15, NoNullSlot(MissileOnDestroyTable)},
      {"MissileOnReflect", FilledIds(MissileOnReflectTable), Ids({8, 15}), NoNullSlot(MissileOnReflectTable)},
      {"EffectCreate", FilledIds(EffectCreateTable), effects, NoNullSlot(EffectCreateTable)},
      {"EffectUpdate", FilledIds(EffectUpdateTable), effects, NoNullSlot(EffectUpdateTable)},
      {"EffectDraw", FilledIds(EffectDrawTable), effects, NoNullSlot(EffectDrawTable)},
      {"EnemyCreate", FilledIds(EnemyCreateTable), actors, NoNullSlot(EnemyCreateTable)},
      {"EnemyUpdate", FilledIds(EnemyUpdateTable), actors, NoNullSlot(EnemyUpdateTable)},
      {"EnemyDraw", FilledIds(EnemyDrawTable), actors, NoNullSlot(EnemyDrawTable)},
      {"EnemyOnDestroy", FilledIds(EnemyOnDestroyTable), actors, NoNullSlot(EnemyOnDestroyTable)},
      {"WhipCreate", FilledIds(WhipCreateTable), whips, NoNullSlot(WhipCreateTable)},
      {"WhipUpdate", FilledIds(WhipUpdateTable), whips, NoNullSlot(WhipUpdateTable)},
      {"WhipDraw", FilledIds(WhipDrawTable), whips, NoNullSlot(WhipDrawTable)},
      {"SmokeCreate", FilledIds(SmokeCreateTable), Ids({9}), NoNullSlot(SmokeCreateTable)},
      {"SmokeUpdate", FilledIds(SmokeUpdateTable), Ids({9}), NoNullSlot(SmokeUpdateTable)},
      {"SmokeDraw", FilledIds(SmokeDrawTable), Ids({9}), NoNullSlot(SmokeDrawTable)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.filled, r.expected) << r.name;
    EXPECT_TRUE(r.noNull) << r.name;
  }
}

TEST_F(RegistryTest, WhipAndSmokeTablesHoldTheirModulesSlots) {
  struct Row {
    int id;
    WhipCreateFn create;
    WhipUpdateFn update;
    WhipDrawFn draw;
  };
  const Row rows[] = {
      {CHARA_DOBRA, &DobraWhipCreate, &DobraWhipUpdate, &DobraWhipDraw},
      {CHARA_FENWY, &FenwyWhipCreate, &FenwyWhipUpdate, &FenwyWhipDraw},
      {CHARA_ROTOR, &RotorWhipCreate, &RotorWhipUpdate, &RotorWhipDraw},
      {CHARA_BEXIL, &BexilWhipCreate, &BexilWhipUpdate, &BexilWhipDraw},
      {CHARA_CORVI, &CorviWhipCreate, &CorviWhipUpdate, &CorviWhipDraw},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(WhipCreateTable[r.id], r.create) << r.id;
    EXPECT_EQ(WhipUpdateTable[r.id], r.update) << r.id;
    EXPECT_EQ(WhipDrawTable[r.id], r.draw) << r.id;
  }
  EXPECT_EQ(SmokeCreateTable[CHARA_ROTOR], &RotorSmokeCreate);
  EXPECT_EQ(SmokeUpdateTable[CHARA_ROTOR], &RotorSmokeUpdate);
  EXPECT_EQ(SmokeDrawTable[CHARA_ROTOR], &RotorSmokeDraw);
}

// The characters built in full: none of their slots may hold a pending
// stand-in (add a character's id here when its module lands).
const std::set<int> kBuiltCharacters = Ids({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18});

// The action block [first, last] of a CharaId (the next block's base - 1).
std::pair<int, int> BlockOf(int id) {
  const int order[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
  const int next[] = {50, 91, 124, 167, 200, 257, 296, 339, 366, 397, 425, 464, 495, 528, 562};
  for (size_t i = 0; i < std::size(order); ++i) {
    if (order[i] == id) return {kBases[i], next[i] - 1};
  }
  return {0, -1};
}

TEST_F(RegistryTest, BuiltCharactersHoldNoPendingSlot) {
  for (int id : kBuiltCharacters) {
    SCOPED_TRACE(CharaNames[id]);
    const auto [first, last] = BlockOf(id);
    ASSERT_LE(first, last);
    for (int code = first; code <= last; ++code) {
      EXPECT_FALSE(IsSlotPending(ActionLogicTable[code])) << "logic " << code;
      EXPECT_FALSE(IsSlotPending(ActionDrawTable[code])) << "draw " << code;
    }
    EXPECT_FALSE(IsSlotPending(CharaLoadTable[id]));
    EXPECT_FALSE(IsSlotPending(SelectActionTableA[id]));
    EXPECT_FALSE(IsSlotPending(SelectActionTableB[id]));
    for (int level = 0; level < 3; ++level) EXPECT_FALSE(IsSlotPending(CpuInputTable[id * 4 + level])) << level;
    const bool pending[] = {
        IsSlotPending(LaserCreateTable[id]),      IsSlotPending(LaserUpdateTable[id]),
        IsSlotPending(LaserDrawTable[id]),        IsSlotPending(LaserOnHitTable[id]),
        IsSlotPending(FlashCreateTable[id]),      IsSlotPending(FlashOnHitTable[id]),
        IsSlotPending(BeamCreateTable[id]),       IsSlotPending(BeamUpdateTable[id]),
        IsSlotPending(BeamDrawTable[id]),         IsSlotPending(BeamOnVanishTable[id]),
        IsSlotPending(MissileCreateTable[id]),    IsSlotPending(MissileUpdateTable[id]),
        IsSlotPending(MissileDrawTable[id]),      IsSlotPending(MissileOnHitTable[id]),
        IsSlotPending(MissileOnDestroyTable[id]), IsSlotPending(MissileOnReflectTable[id]),
        IsSlotPending(EffectCreateTable[id]),     IsSlotPending(EffectUpdateTable[id]),
        IsSlotPending(EffectDrawTable[id]),       IsSlotPending(EnemyCreateTable[id]),
        IsSlotPending(EnemyUpdateTable[id]),      IsSlotPending(EnemyDrawTable[id]),
        IsSlotPending(EnemyOnDestroyTable[id]),   IsSlotPending(WhipCreateTable[id]),
        IsSlotPending(WhipUpdateTable[id]),       IsSlotPending(WhipDrawTable[id]),
        IsSlotPending(SmokeCreateTable[id]),      IsSlotPending(SmokeUpdateTable[id]),
        IsSlotPending(SmokeDrawTable[id]),
    };
    for (size_t i = 0; i < std::size(pending); ++i) EXPECT_FALSE(pending[i]) << "module slot " << i;
  }
}

// Calls the slot when it holds a stand-in (real handlers need real records).
template <typename Fn, typename... A>
bool CallIfStandIn(Fn fn, A... args) {
  if (!IsStandIn(fn)) return false;
  fn(args...);
  return true;
}

TEST_F(RegistryTest, EveryStandInIsSafeToCallForAnyCharaId) {
  const float pos[3] = {1.0f, 2.0f, 0.0f};
  for (int id = 0; id < kCharaCount; ++id) {
    CallIfStandIn(CharaLoadTable[id], 0);
    // A fighter handler lets the fighter stand on; a computer player presses nothing.
    if (IsStandIn(SelectActionTableA[id])) {
      EXPECT_TRUE(SelectActionTableA[id](nullptr)) << id;
    }
    for (int level = 0; level < 4; ++level) {
      ButtonWord key = 0;
      if (CallIfStandIn(CpuInputTable[id * 4 + level], static_cast<PlayerData*>(nullptr), &key)) {
        EXPECT_EQ(key, 0);
      }
    }
    // Creates make nothing.
    if (IsStandIn(LaserCreateTable[id])) {
      EXPECT_EQ(LaserCreateTable[id](100, pos, 0.0f, 0, 1, 0), -1) << id;
    }
    if (IsStandIn(FlashCreateTable[id])) {
      EXPECT_EQ(FlashCreateTable[id](100, pos, 0.0f, 0, 0, 1), -1) << id;
    }
    if (IsStandIn(BeamCreateTable[id])) {
      EXPECT_EQ(BeamCreateTable[id](100, pos, 0.0f, 0, 0, 1), -1) << id;
    }
    if (IsStandIn(MissileCreateTable[id])) {
      EXPECT_EQ(MissileCreateTable[id](100, pos, 0.0f, 0, 0, 1, 0), -1) << id;
    }
    if (IsStandIn(EffectCreateTable[id])) {
      EXPECT_EQ(EffectCreateTable[id](100, 0, pos, 0.0f, 0, 0, 1), nullptr) << id;
    }
    if (IsStandIn(EnemyCreateTable[id])) {
      EXPECT_EQ(EnemyCreateTable[id](100, 0, 1, 0), -1) << id;
    }
    if (IsStandIn(WhipCreateTable[id])) {
      EXPECT_EQ(WhipCreateTable[id](0, 0, 0), -1) << id;
    }
    if (IsStandIn(SmokeCreateTable[id])) {
      EXPECT_EQ(SmokeCreateTable[id](100, pos, 0.0f, 0, 1, 0), nullptr) << id;
    }
  }
  for (int code = 0; code < kActionCodeCount; ++code) {
    if (IsStandIn(ActionLogicTable[code])) {
      EXPECT_TRUE(ActionLogicTable[code](nullptr)) << code;
    }
    CallIfStandIn(ActionDrawTable[code], static_cast<PlayerData*>(nullptr));
  }
}

TEST(StandInTest, PendingAndUnfilledAreToldApart) {
  using Fn = ActionLogicFn;
  EXPECT_NE(&StandIn<Fn>::Pending, &StandIn<Fn>::Unfilled);
  EXPECT_TRUE(IsSlotFilled<Fn>(&StandIn<Fn>::Pending));
  EXPECT_TRUE(IsSlotPending<Fn>(&StandIn<Fn>::Pending));
  EXPECT_FALSE(IsSlotFilled<Fn>(&StandIn<Fn>::Unfilled));
  EXPECT_FALSE(IsSlotFilled<Fn>(nullptr));
  const int before = StandIn<Fn>::pendingCalls;
  StandIn<Fn>::Pending(nullptr);
  StandIn<Fn>::Unfilled(nullptr);
  EXPECT_EQ(StandIn<Fn>::pendingCalls, before + 1);
  // Bool results: fighter handlers go on, record handlers end their record.
  EXPECT_TRUE(StandIn<Fn>::Unfilled(nullptr));
  alignas(16) unsigned char record[64] = {};
  EXPECT_FALSE(StandIn<MissileOnHitFn>::Unfilled(*reinterpret_cast<MissileShot*>(record)));
  EXPECT_FALSE(StandIn<EnemyUpdateFn>::Pending(*reinterpret_cast<EnemyData*>(record)));
}

}  // namespace
