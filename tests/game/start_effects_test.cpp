// The start of every special and hyper of the fifteen characters, as one
// table: (character, move) -> the shield it raises (kind and frames), the
// darkening it asks for (frames, strength), its speed lines (frames, spin,
// tilt), its screen blur (frames, strength, blend) and whether it lays the
// common start effect 250. Each row runs the move's first frame by itself.
//
// The fighter stands at the arena centre and the opponent up and to the left
// of it, so aiming gives a facing of 3 pi / 4, facing across gives pi, and a
// speed-line spin of 0 differs from both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/effect.h"
#include "game/effects/speedline.h"
#include "game/shell/tables.h"
#include "support/kinds_fixture.h"

namespace {

constexpr float kAim = 2.3561945f;  // the direction to the opponent
constexpr float kAcross = 3.14159265f;  // facing across: the opponent is to the left
constexpr float kTilt = 0.7853982f;

struct Lines {
  int frames;  // 0: no speed lines
  float spin, tilt;
};
struct Dark {
  int frames;  // 0: no darkening
  float strength;
};
struct Blur {
  int frames;  // 0: no blur
  float strength;
};

struct StartRow {
  const char* name;
  CharaId chara;
  int code;
  int shieldKind, shieldFrames;
  Dark dark;
  Lines lines;
  Blur blur;
  bool effect250;
};

// The usual special start (shield kind 3 for 100 frames, darkening 100 at
// 0.75, blur 20 at 0.5) with its speed lines, with or without effect 250; and
// the usual hyper shield (kind 4 for 100 frames).
StartRow Special(const char* name, CharaId chara, int code, Lines lines, bool effect250 = true) {
  return {name, chara, code, 3, 100, {100, 0.75f}, lines, {20, 0.5f}, effect250};
}
StartRow Hyper(const char* name, CharaId chara, int code, Dark dark, Lines lines, Blur blur, bool effect250 = true) {
  return {name, chara, code, 4, 100, dark, lines, blur, effect250};
}
constexpr Lines kStill{100, 0.0f, 0.0f};
constexpr Lines kNone{0, 0.0f, 0.0f};
constexpr Lines AlongAim(float tilt) { return {100, kAim, tilt}; }

std::vector<StartRow> Rows() {
  return {
      // PELLA: speed lines along her aim, tilted.
      Special("PELLA Laser", CHARA_PELLA, 22, AlongAim(kTilt)),
      Special("PELLA LaserDash", CHARA_PELLA, 23, AlongAim(kTilt)),
      Special("PELLA SwordSpecial", CHARA_PELLA, 28, AlongAim(kTilt)),
      Special("PELLA RocketSpecial", CHARA_PELLA, 32, AlongAim(kTilt)),
      Hyper("PELLA Hyper", CHARA_PELLA, 33, {150, 0.85f}, AlongAim(kTilt), {150, 0.65f}),
      // VIRNE: lines along her facing, tilted for RodSpecial and SummonCommand; the hyper darkens briefly.
      Special("VIRNE SpinSpecial", CHARA_VIRNE, 64, AlongAim(0.0f)),
      Special("VIRNE RodSpecial", CHARA_VIRNE, 68, AlongAim(kTilt)),
      Special("VIRNE Roll", CHARA_VIRNE, 72, {100, kAcross, 0.0f}),
      Special("VIRNE Summon", CHARA_VIRNE, 73, AlongAim(0.0f)),
      Special("VIRNE SummonCommand", CHARA_VIRNE, 75, AlongAim(kTilt)),
      Hyper("VIRNE Hyper", CHARA_VIRNE, 77, {50, 0.75f}, kNone, {50, 0.75f}, false),
      // QUILL: still speed lines for the specials; the hyper's along her facing across.
      Special("QUILL Jamming", CHARA_QUILL, 101, kStill),
      Special("QUILL Special1", CHARA_QUILL, 105, kStill),
      Special("QUILL Special2", CHARA_QUILL, 108, kStill),
      Special("QUILL RockSpecial", CHARA_QUILL, 112, kStill),
      Hyper("QUILL Hyper", CHARA_QUILL, 119, {120, 0.85f}, {100, kAcross, 0.0f}, {120, 0.5f}),
      // DOBRA: her own table of values per move.
      Special("DOBRA SmokeBallSpecial", CHARA_DOBRA, 142, kStill),
      Special("DOBRA Chakram", CHARA_DOBRA, 143, kStill),
      Special("DOBRA ChakramLaunchAll", CHARA_DOBRA, 146, kStill, false),
      Special("DOBRA ChakramSpecial", CHARA_DOBRA, 147, AlongAim(kTilt), false),
      Special("DOBRA Laser", CHARA_DOBRA, 148, kStill),
      Special("DOBRA InfightSpecial", CHARA_DOBRA, 154, kNone),
      Hyper("DOBRA Hyper", CHARA_DOBRA, 157, {150, 0.75f}, {100, kAcross, 0.0f}, {150, 0.75f}),
      // FENWY: no effect 250 anywhere; her hyper raises a special's shield.
      Special("FENWY Special1", CHARA_FENWY, 180, kStill, false),
      Special("FENWY Special2", CHARA_FENWY, 181, kStill, false),
      Special("FENWY DwarfSpecial", CHARA_FENWY, 184, AlongAim(kTilt), false),
      Special("FENWY CubeSpecial", CHARA_FENWY, 189, kStill, false),
      {"FENWY Hyper", CHARA_FENWY, 190, 3, 100, {150, 0.85f}, kStill, {100, 0.6f}, false},
      // GORSE: lines along his facing; the form changes face across and leave out effect 250.
      Special("GORSE Form2", CHARA_GORSE, 211, {100, kAcross, 0.0f}, false),
      Special("GORSE Form3", CHARA_GORSE, 212, {100, kAcross, 0.0f}, false),
      Special("GORSE Special3Form1", CHARA_GORSE, 217, AlongAim(0.0f)),
      Special("GORSE Special3Form3", CHARA_GORSE, 220, AlongAim(kTilt)),
      Special("GORSE Special2Form1", CHARA_GORSE, 228, AlongAim(kTilt)),
      Special("GORSE Special2Form2", CHARA_GORSE, 229, AlongAim(kTilt)),
      Special("GORSE Special2Form3", CHARA_GORSE, 230, AlongAim(0.0f)),
      Special("GORSE Special1Form1", CHARA_GORSE, 232, AlongAim(kTilt)),
      Special("GORSE Special1Form23", CHARA_GORSE, 235, AlongAim(kTilt)),
      Special("GORSE Special4Form3", CHARA_GORSE, 236, AlongAim(kTilt)),
      Special("GORSE Fuse", CHARA_GORSE, 238, AlongAim(kTilt)),
      Hyper("GORSE Hyper", CHARA_GORSE, 239, {700, 0.85f}, {100, kAcross, 0.0f}, {20, 0.5f}),
      // X-ROTOR: still lines; Catch and AtkBSpecial have none and a 200-frame shield.
      Special("X-ROTOR MissileSpecial", CHARA_ROTOR, 270, kStill),
      Special("X-ROTOR BitSpecial", CHARA_ROTOR, 273, kStill),
      {"X-ROTOR Catch", CHARA_ROTOR, 281, 3, 200, {100, 0.75f}, kNone, {20, 0.5f}, true},
      {"X-ROTOR AtkBSpecial", CHARA_ROTOR, 283, 3, 200, {100, 0.75f}, kNone, {20, 0.5f}, true},
      Hyper("X-ROTOR Hyper", CHARA_ROTOR, 285, {150, 0.85f}, {120, kAim, kTilt}, {150, 0.75f}),
      // LUMEN: every special the full sequence with lines along her aim, tilted.
      Special("LUMEN Laser", CHARA_LUMEN, 310, AlongAim(kTilt)),
      Special("LUMEN MoonSpecial", CHARA_LUMEN, 319, AlongAim(kTilt)),
      Special("LUMEN Slash", CHARA_LUMEN, 321, AlongAim(kTilt)),
      Hyper("LUMEN Hyper", CHARA_LUMEN, 323, {150, 0.85f}, AlongAim(0.0f), {150, 0.65f}),
      // JESSA: still lines everywhere.
      Special("JESSA Special1", CHARA_JESSA, 357, kStill),
      Special("JESSA WispSpecial", CHARA_JESSA, 358, kStill),
      Special("JESSA Ball", CHARA_JESSA, 359, kStill),
      Special("JESSA TambourineSpecial", CHARA_JESSA, 360, kStill),
      Hyper("JESSA Hyper", CHARA_JESSA, 361, {100, 0.85f}, kStill, {100, 0.6f}),
      // BEXIL: the bazooka has no lines and half a shield; the bit special's lines are still.
      Special("BEXIL BitSpecial", CHARA_BEXIL, 382, kStill),
      Special("BEXIL BitSpecialDash", CHARA_BEXIL, 383, AlongAim(kTilt)),
      Special("BEXIL MissileSpecial", CHARA_BEXIL, 385, AlongAim(kTilt)),
      Special("BEXIL Laser", CHARA_BEXIL, 386, AlongAim(kTilt)),
      {"BEXIL Bazooka", CHARA_BEXIL, 387, 3, 50, {100, 0.75f}, kNone, {20, 0.5f}, true},
      Hyper("BEXIL Hyper", CHARA_BEXIL, 388, {120, 0.85f}, AlongAim(kTilt), {120, 0.75f}),
      // CORVI: no effect 250 for her specials; the hyper lays it.
      Special("CORVI Special1", CHARA_CORVI, 415, kStill, false),
      Special("CORVI Special2", CHARA_CORVI, 416, AlongAim(kTilt), false),
      Special("CORVI Special4", CHARA_CORVI, 417, kStill, false),
      Special("CORVI Special3", CHARA_CORVI, 418, kStill, false),
      Hyper("CORVI Hyper", CHARA_CORVI, 419, {100, 0.85f}, kStill, {100, 0.75f}),
      // WREN: two specials leave out effect 250, the catch waits for its catch, the hyper is short.
      Special("WREN PileSpecial", CHARA_WREN, 439, kStill, false),
      Special("WREN Stance", CHARA_WREN, 440, kStill),
      Special("WREN CloneSpecial", CHARA_WREN, 448, kStill, false),
      Special("WREN Special1", CHARA_WREN, 450, kStill),
      Special("WREN StanceSpecial", CHARA_WREN, 451, kNone, false),
      Hyper("WREN Hyper", CHARA_WREN, 453, {50, 0.85f}, {50, 0.0f, 0.0f}, {50, 0.75f}, false),
      // TAVIEL: the laser leaves out effect 250; the hyper's lines lean away from the side she faces.
      Special("TAVIEL Special2", CHARA_TAVIEL, 477, kStill),
      Special("TAVIEL IceSpecial", CHARA_TAVIEL, 479, kStill),
      Special("TAVIEL MirrorSpecial", CHARA_TAVIEL, 481, kStill),
      Special("TAVIEL IcicleSpecial", CHARA_TAVIEL, 483, AlongAim(kTilt)),
      Special("TAVIEL Laser", CHARA_TAVIEL, 485, AlongAim(kTilt), false),
      Hyper("TAVIEL Hyper", CHARA_TAVIEL, 486, {150, 0.85f}, {100, -2.3561945f, kTilt}, {150, 0.6f}),
      // ROSK: tilted lines for the laser and the far swords, along his facing for the wings.
      Special("ROSK LaserSpecial", CHARA_ROSK, 513, AlongAim(kTilt)),
      Special("ROSK ChainSpecial", CHARA_ROSK, 514, kStill),
      Special("ROSK SwordSpecial", CHARA_ROSK, 515, kStill),
      Special("ROSK SwordSpecialFar", CHARA_ROSK, 516, AlongAim(kTilt)),
      Special("ROSK Wing", CHARA_ROSK, 517, {100, kAcross, 0.0f}),
      Hyper("ROSK Hyper", CHARA_ROSK, 518, {150, 0.85f}, {100, kAcross, 0.0f}, {150, 0.6f}),
      // EBBE: no hyper; Special4's lines along her aim, tilted.
      Special("EBBE Special4", CHARA_EBBE, 552, AlongAim(kTilt)),
      Special("EBBE RShield", CHARA_EBBE, 553, kStill),
      Special("EBBE Special3Dash", CHARA_EBBE, 554, kStill),
  };
}

class StartEffectsTest : public KindsTest {
 protected:
  StartEffectsTest() : KindsTest(CHARA_PELLA) {}
  void TearDown() override {
    DarkList.clear();
    SpeedlineList.clear();
    BlurStop();
    KindsTest::TearDown();
  }
};

int CountCommon250() {
  int n = 0;
  for (const EffectData& e : EffectList) n += (e.kind == CHARA_NONE && e.code == 250) ? 1 : 0;
  return n;
}

TEST_F(StartEffectsTest, EverySpecialAndHyperStartsWithItsOwnValues) {
  for (const StartRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    ClearLists();
    DarkList.clear();
    SpeedlineList.clear();
    BlurStop();
    PlayerData& p = Attacker();
    PlayerData& o = Victim();
    p.chara = row.chara;
    p.pos[0] = p.pos[1] = 0.0f;
    o.pos[0] = -150.0f;
    o.pos[1] = 150.0f;
    p.facing = p.aim = p.moveAngle = 0.0f;
    p.speed = 0.0f;
    p.shieldKind = 0;
    p.shieldTimer = 0;
    p.action = row.code;
    p.actionFrame = 0;
    p.energyA = p.energyB = 1.0f;
    ASSERT_NE(ActionLogicTable[row.code], nullptr);
    ActionLogicTable[row.code](&p);

    EXPECT_EQ(p.shieldKind, row.shieldKind) << "shield kind";
    EXPECT_EQ(p.shieldTimer, row.shieldFrames) << "shield frames";
    if (row.dark.frames > 0) {
      ASSERT_EQ(DarkList.size(), 1u) << "darkening";
      EXPECT_EQ(DarkList[0].frames, row.dark.frames) << "darkening frames";
      EXPECT_FLOAT_EQ(DarkList[0].strength, row.dark.strength) << "darkening strength";
    } else {
      EXPECT_TRUE(DarkList.empty()) << "darkening";
    }
    if (row.lines.frames > 0) {
      ASSERT_EQ(SpeedlineList.size(), 1u) << "speed lines";
      EXPECT_EQ(SpeedlineList[0].frames, row.lines.frames) << "speed-line frames";
      EXPECT_NEAR(SpeedlineList[0].spin, row.lines.spin, 1e-5f) << "speed-line spin";
      EXPECT_NEAR(SpeedlineList[0].tilt, row.lines.tilt, 1e-5f) << "speed-line tilt";
    } else {
      EXPECT_TRUE(SpeedlineList.empty()) << "speed lines";
    }
    if (row.blur.frames > 0) {
      EXPECT_TRUE(BlurScreen.active) << "blur";
      EXPECT_EQ(BlurScreen.frames, row.blur.frames) << "blur frames";
      EXPECT_FLOAT_EQ(BlurScreen.strength, row.blur.strength) << "blur strength";
      EXPECT_EQ(BlurScreen.blend, 2) << "blur blend";
    } else {
      EXPECT_FALSE(BlurScreen.active) << "blur";
    }
    EXPECT_EQ(CountCommon250(), row.effect250 ? 1 : 0) << "common effect 250";
  }
}

}  // namespace
