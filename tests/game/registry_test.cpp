/*
 * Checks what program start sets up and what each dispatch table holds. RegistryTest runs
 * ApplicationDataInit over a fresh save folder with the default configuration, and the tests then
 * read the folders, screen settings, colours and names it leaves. For the handler tables, Handlers
 * turns each non-null slot into its function's symbol name through HandlerName. The expectation is
 * built from the listed move codes (ListedActions) or from character ids and a stem (Named).
 * Mismatches turns the two maps into one line per differing slot, so an empty result means the
 * table holds exactly what is listed.
 */
#include "game/shell/registry.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/commonact.h"
#include "game/effects/smoke.h"
#include "game/effects/whip.h"
#include "game/shell/config.h"
#include "game/shell/savepath.h"
#include "game/shell/tables.h"
#include "support/savepath_fixture.h"

namespace {

// The moves of each character block, as listed for the action tables: code
// and move name.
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
// Gives the first slot of each block's five standard actions, in the same order as kMoveRows and
// kShortForms. Block i owns slots kBases[i] to kBases[i] + 4, so the Pella block fills 8 to 12 and
// its moves start at 18.
const int kBases[] = {8, 50, 91, 124, 167, 200, 257, 296, 339, 366, 397, 425, 464, 495, 538};
// The short form of each block's character, in the same order.
const char* const kShortForms[] = {"Pella", "Virne", "Quill", "Dobra", "Fenwy", "Gorse", "Rotor", "Lumen",
                                   "Jessa", "Bexil", "Corvi", "Wren",  "Taviel", "Rosk", "Ebbe"};

// The short form of a CharaId ("Common" for the common entry 0).
std::string ShortForm(int id) {
  // Holds the CharaId of each short form, index for index with kShortForms: 3 gives Pella and 18
  // gives Ebbe, and 17 is not among them.
  const int ids[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
  for (size_t i = 0; i < std::size(ids); ++i) {
    if (ids[i] == id) return kShortForms[i];
  }
  // Any other id gives "?", so Named builds a name that no resolved handler can have, and an
  // expectation at an unknown id shows up as a mismatch.
  return id == 0 ? "Common" : "?";
}

// A table's filled slots by index, each with its handler's name.
using Slots = std::map<int, std::string>;
// Mismatches is compared against this empty list, so on failure gtest prints the lines that differ
// rather than a bare false.
const std::vector<std::string> kNone;

// The name of the function in a slot, from the program's own symbols: "" for
// an empty slot, "?" for an address that starts no named function.
template <typename Fn>
std::string HandlerName(Fn fn) {
  // A null slot counts as empty; Handlers never passes one here, but the direct calls in the last
  // test could.
  if (fn == nullptr) return "";
  Dl_info info{};
  void* address = reinterpret_cast<void*>(fn);
  // dladdr reports the nearest symbol at or below the address. Requiring dli_saddr to equal the
  // address rejects a pointer into the middle of a function, and a symbol with no name also gives
  // "?".
  if (dladdr(address, &info) == 0 || info.dli_sname == nullptr || info.dli_saddr != address) return "?";
  int status = 0;
  // Demangling turns a C++ symbol into its readable signature; a name that is not mangled fails
  // with a nonzero status and is used as it stands.
  char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string name = status == 0 && plain != nullptr ? plain : info.dli_sname;
  // The runtime allocates the demangled buffer with malloc, and free on a null pointer does
  // nothing.
  std::free(plain);
  // Cuts off the parameter list, so "DobraWhipCreate(...)" becomes "DobraWhipCreate"; a name with
  // no '(' is kept whole.
  return name.substr(0, name.find('('));
}

// Every filled slot of a table by index, named.
template <typename Fn, int N>
Slots Handlers(Fn (&table)[N]) {
  Slots names;
  for (int i = 0; i < N; ++i) {
    // Empty slots stay out of the map, and Mismatches then reads them as "empty".
    if (table[i] != nullptr) names[i] = HandlerName(table[i]);
  }
  return names;
}

// The slots where a table differs from what it should hold, one line each
// ("377: BexilDrawRifle, not BexilDrawRifleCharge").
std::vector<std::string> Mismatches(const Slots& held, const Slots& expected) {
  // Takes the union of both maps' slots, in ascending order, so a slot filled on only one side is
  // reported too. With held {377: "BexilDrawRifle"} and expected {377: "BexilDrawRifleCharge",
  // 380: "BexilDrawBit"}, the lines are "377: BexilDrawRifle, not BexilDrawRifleCharge" and "380:
  // empty, not BexilDrawBit".
  std::set<int> slots;
  for (const auto& [slot, name] : held) slots.insert(slot);
  for (const auto& [slot, name] : expected) slots.insert(slot);
  std::vector<std::string> lines;
  for (int slot : slots) {
    const auto h = held.find(slot);
    const auto e = expected.find(slot);
    const std::string got = h == held.end() ? "empty" : h->second;
    const std::string want = e == expected.end() ? "empty" : e->second;
    if (got != want) lines.push_back(std::to_string(slot) + ": " + got + ", not " + want);
  }
  return lines;
}

// What a table indexed by CharaId holds: at each id the character's short
// form and the table's stem ("PellaLaserCreate"), nothing elsewhere.
Slots Named(const std::set<int>& ids, const std::string& stem) {
  // For ids {3, 5} and stem "LaserCreate" this gives {3: "PellaLaserCreate", 5:
  // "QuillLaserCreate"}, and every id outside the set is expected to be empty.
  Slots names;
  for (int id : ids) names[id] = ShortForm(id) + stem;
  return names;
}

// The action tables as listed: the common actions, each block's five
// standard slots and its moves; `kind` is "Act" or "Draw".
Slots ListedActions(const std::string& kind) {
  Slots names;
  const char* const common[] = {"Neutral", "Knockback", "Dash", "Shield", "ShieldPush", "BlownAway", "KnockOut"};
  // Slots 0 to 6 hold the common actions, each named "Common" + kind + action, such as
  // "CommonActNeutral".
  for (int c = 0; c <= 6; ++c) names[c] = "Common" + kind + common[c];
  const char* const standard[] = {"Std", "Dash", "Lose", "Knockback", "Shield"};
  for (size_t i = 0; i < std::size(kBases); ++i) {
    const std::string owner = kShortForms[i];
    // The five standard slots of block i follow its base, so slot 8 is "PellaActStd" and slot 12
    // is "PellaActShield".
    for (int k = 0; k < 5; ++k) names[kBases[i] + k] = owner + kind + standard[k];
    std::istringstream in(kMoveRows[i]);
    int code = 0;
    std::string move;
    // Each row reads as a code and then a name with a trailing comma: "18 Rifle, 19 RifleDash"
    // gives 18 and "Rifle," and then 19 and "RifleDash". The last name has no comma, and the loop
    // stops when no code is left.
    while (in >> code >> move) {
      if (move.back() == ',') move.pop_back();
      // Names are written by code, so different codes can share one name: Quill's 109, 110 and 111
      // all expect QuillActRock.
      names[code] = owner + kind + move;
    }
  }
  return names;
}

std::set<int> Ids(std::initializer_list<int> ids) { return std::set<int>(ids); }
// Holds the fifteen character ids, the same list that ShortForm maps.
const std::set<int> kAll15 = Ids({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18});

class RegistryTest : public SaveFolderTest {
 protected:
  // Each test starts from the fixture's fresh save folder with the default configuration, and
  // ApplicationDataInit runs once before it, so the folders and screen settings checked below are
  // the ones it set.
  void SetUp() override {
    SaveFolderTest::SetUp();
    ConfigDataSetDefaults();
    ApplicationDataInit();
  }
};

TEST_F(RegistryTest, MakesTheSaveFoldersUnderTheDocumentsFolderAndToleratesThemExisting) {
  // ApplicationDataInit points SavePath at the product folder two levels below the fixture's
  // documents folder, with replay and screen folders inside it.
  const std::filesystem::path product = documents_ / "Brackwater" / "TmR2体験版";
  EXPECT_EQ(std::filesystem::path(SavePath), product);
  EXPECT_TRUE(std::filesystem::is_directory(product / "replay"));
  EXPECT_TRUE(std::filesystem::is_directory(product / "screen"));
  ScreenshotNumber = 7;
  // A second init must accept folders that already exist, and it resets the screenshot counter to
  // 0.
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
  // Windowed (first field 0) keeps 800 by 600 for every aspect. Full screen narrows the view width
  // to 666 for aspect 1 and to 600 for aspect 2, and the height stays 600 in every case.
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
  // Requires exactly fourteen RGB rows, so a row added or removed fails before any value is
  // compared.
  ASSERT_EQ(sizeof ColourTable / sizeof ColourTable[0], 14u);
  for (int i = 0; i < 14; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ColourTable[i][c], expected[i][c]) << i;
  EXPECT_STREQ(CharaNames[9], "X-ROTOR");
  EXPECT_STREQ(CharaNames[17], "EBBE");
  EXPECT_STREQ(CharaNames[18], "EBBE");
}

// Every slot holds the handler its table names, and every other slot is
// empty: a handler left out, put in the wrong slot or taken from another
// character fails here by name.
TEST_F(RegistryTest, ActionTablesHoldTheListedHandlers) {
  const Slots logic = ListedActions("Act");
  // The count is 7 common actions, plus 15 blocks of 5 standard slots, plus 242 listed moves,
  // giving 324 distinct codes. A parse error or a code listed twice changes this count.
  EXPECT_EQ(logic.size(), 324u);
  EXPECT_EQ(logic.at(18), "PellaActRifle");
  // The logic table is checked against the "Act" listing, and the draw table against the same
  // codes named with "Draw". The three rock codes below already expect the same name; these lines
  // compare the addresses themselves.
  EXPECT_EQ(Mismatches(Handlers(ActionLogicTable), logic), kNone);
  EXPECT_EQ(Mismatches(Handlers(ActionDrawTable), ListedActions("Draw")), kNone);
  // QUILL's three rock codes share one pair.
  EXPECT_EQ(ActionLogicTable[109], ActionLogicTable[110]);
  EXPECT_EQ(ActionLogicTable[110], ActionLogicTable[111]);
  EXPECT_EQ(ActionDrawTable[109], ActionDrawTable[111]);
}

TEST_F(RegistryTest, CharacterTablesHoldEachCharactersHandlers) {
  std::set<int> withCommon = kAll15;
  withCommon.insert(0);
  // The load table also fills id 0, with "CommonLoad".
  EXPECT_EQ(Mismatches(Handlers(CharaLoadTable), Named(withCommon, "Load")), kNone);
  EXPECT_EQ(Mismatches(Handlers(SelectActionTableA), Named(kAll15, "SelectActionA")), kNone);
  EXPECT_EQ(Mismatches(Handlers(SelectActionTableB), Named(kAll15, "SelectActionB")), kNone);

  // Easy, normal and hard; EBBE has one computer player for all three, and
  // SPECIAL has none.
  Slots cpu;
  for (int id : kAll15) {
    // Each character has four slots, indexed id * 4 + difficulty. Ebbe's easy slot takes the same
    // EbbeCpuInput as its others, and each character's remaining slot must stay empty because
    // Mismatches reports any slot not listed here.
    cpu[id * 4 + DIFFICULTY_EASY] = ShortForm(id) + (id == CHARA_EBBE ? "CpuInput" : "CpuInputEasy");
    cpu[id * 4 + DIFFICULTY_NORMAL] = ShortForm(id) + "CpuInput";
    cpu[id * 4 + DIFFICULTY_HARD] = ShortForm(id) + "CpuInput";
  }
  EXPECT_EQ(Mismatches(Handlers(CpuInputTable), cpu), kNone);

  // Only conditions 1, 2, 3, 4 and 7 have handlers, and every other slot must be empty.
  const Slots conditions = {
      {1, "ConditionHeat"}, {2, "ConditionDrain"}, {3, "ConditionNoDash"}, {4, "ConditionSlow"}, {7, "ConditionOverheat"}};
  EXPECT_EQ(Mismatches(Handlers(ConditionTable), conditions), kNone);
}

TEST_F(RegistryTest, ModuleSlotTablesHoldEachModulesHandlers) {
  const std::set<int> lasers = Ids({3, 5, 6, 7, 8, 9, 10, 12, 13, 15, 16, 18});  // not VIRNE, JESSA, WREN
  std::set<int> effects = kAll15;
  effects.insert(0);
  const std::set<int> actors = Ids({4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18});  // not PELLA, JESSA
  // These ids are Dobra, Fenwy, Rotor, Bexil and Corvi, the same five rows the last test checks by
  // pointer.
  const std::set<int> whips = Ids({6, 7, 9, 12, 13});
  // Each row pairs a stem with the table's named slots and the ids expected to be filled. Named
  // builds the expectation from these, so a handler at any other id is reported too.
  struct Row {
    const char* stem;
    Slots held;
    std::set<int> filled;
  };
  const Row rows[] = {
      {"LaserCreate", Handlers(LaserCreateTable), lasers},
      {"LaserUpdate", Handlers(LaserUpdateTable), lasers},
      {"LaserDraw", Handlers(LaserDrawTable), lasers},
      {"LaserOnHit", Handlers(LaserOnHitTable), lasers},
      {"FlashCreate", Handlers(FlashCreateTable), kAll15},
      {"FlashOnHit", Handlers(FlashOnHitTable), kAll15},
      {"BeamCreate", Handlers(BeamCreateTable), kAll15},
      {"BeamUpdate", Handlers(BeamUpdateTable), kAll15},
      {"BeamDraw", Handlers(BeamDrawTable), kAll15},
      {"BeamOnVanish", Handlers(BeamOnVanishTable), kAll15},
      {"MissileCreate", Handlers(MissileCreateTable), kAll15},
      {"MissileUpdate", Handlers(MissileUpdateTable), kAll15},
      {"MissileDraw", Handlers(MissileDrawTable), kAll15},
      {"MissileOnHit", Handlers(MissileOnHitTable), kAll15},
      {"MissileOnDestroy", Handlers(MissileOnDestroyTable), kAll15},
      {"MissileOnReflect", Handlers(MissileOnReflectTable), Ids({CHARA_GORSE, CHARA_TAVIEL})},
      {"EffectCreate", Handlers(EffectCreateTable), effects},
      {"EffectUpdate", Handlers(EffectUpdateTable), effects},
      {"EffectDraw", Handlers(EffectDrawTable), effects},
      {"EnemyCreate", Handlers(EnemyCreateTable), actors},
      {"EnemyUpdate", Handlers(EnemyUpdateTable), actors},
      {"EnemyDraw", Handlers(EnemyDrawTable), actors},
      {"EnemyOnDestroy", Handlers(EnemyOnDestroyTable), actors},
      {"WhipCreate", Handlers(WhipCreateTable), whips},
      {"WhipUpdate", Handlers(WhipUpdateTable), whips},
      {"WhipDraw", Handlers(WhipDrawTable), whips},
      {"SmokeCreate", Handlers(SmokeCreateTable), Ids({CHARA_ROTOR})},
      {"SmokeUpdate", Handlers(SmokeUpdateTable), Ids({CHARA_ROTOR})},
      {"SmokeDraw", Handlers(SmokeDrawTable), Ids({CHARA_ROTOR})},
  };
  // The stem in the failure message names the table that broke.
  for (const Row& r : rows) EXPECT_EQ(Mismatches(r.held, Named(r.filled, r.stem)), kNone) << r.stem;
}

// The names above come from the program's symbols: a handler's address reads
// as its own name.
TEST_F(RegistryTest, WhipAndSmokeTablesHoldTheirModulesSlots) {
  // These rows compare addresses directly, so they hold even if symbol lookup fails. The last
  // three lines then check that HandlerName resolves known handlers, which tells a wrong table
  // apart from a broken lookup in the tests above.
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
  // A whip handler, a smoke handler and a common action each resolve to their plain name with the
  // parameter list cut off.
  EXPECT_EQ(HandlerName(&DobraWhipCreate), "DobraWhipCreate");
  EXPECT_EQ(HandlerName(&RotorSmokeDraw), "RotorSmokeDraw");
  EXPECT_EQ(HandlerName(&CommonActNeutral), "CommonActNeutral");
}

}  // namespace
