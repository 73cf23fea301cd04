// The select screens' shared rules: the colour rule for two fighters of one
// character, the options panel (handicap stops, colour and scheme wraps,
// locked rows), the random picks, the music list, the pose frames and the
// per-frame animation step.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/math.h"
#include "game/scenes/selectstate.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/shell/sysdata.h"

namespace {

// g_sounds collects, in call order, every sound id the select code plays while SetUp points
// SelectPlaySound at RecordSound, so a test can compare the exact list an input produced.
std::vector<int> g_sounds;
void RecordSound(int id) { g_sounds.push_back(id); }

class SelectRulesTest : public ::testing::Test {
 protected:
  // SelectWork and MatchSetup are shared globals that every test changes, so each test starts from
  // cleared lists, the character state on both sides and automatic colours; otherwise results
  // would depend on which test ran before.
  void SetUp() override {
    SelectWork.RosterList.clear();
    SelectWork.StageList.clear();
    SelectWork.BgmList.clear();
    SelectWork.sideState[0] = SelectWork.sideState[1] = SELECT_SIDE_CHARA;
    SelectWork.colourChoice[0] = SelectWork.colourChoice[1] = 0;
    MatchSetup = MatchSetupData{};
    g_sounds.clear();
    // Sounds go to the recorder instead of the real player. TearDown puts PlaySoundEffect back so
    // later suites are not left recording.
    SelectPlaySound = &RecordSound;
  }
  void TearDown() override { SelectPlaySound = &PlaySoundEffect; }
};

// ---------------------------------------------------------------- colour rule

TEST_F(SelectRulesTest, ColourRuleForTwoFightersOfOneCharacter) {
  struct Case {
    // colourChoice 0 is automatic, 1 is A and 2 is B, while the expected result is 0 for A and 1
    // for B. sideStateO is a raw int so the cases can use -1, 0, 1 and 2 directly. Example
    // {10,10,2,0,2,1,0}: side 1 is automatic, side 0 chose B, so side 1 resolves to A (0).
    int charaS, charaO, sideStateO, colourS, colourO, side, expected;
  };
  const Case cases[] = {
      // Same character, both automatic: 1P colour A, 2P colour B.
      {10, 10, 2, 0, 0, 0, 0},
      {10, 10, 2, 0, 0, 1, 1},
      // 1P explicitly B: the automatic 2P side takes A.
      {10, 10, 2, 0, 2, 1, 0},
      // The other side explicitly A: the automatic side takes B (also as side 0).
      {10, 10, 1, 0, 1, 0, 1},
      // Both explicitly A: both A.
      {10, 10, 2, 1, 1, 0, 0},
      {10, 10, 2, 1, 1, 1, 0},
      // An explicit choice always wins.
      {3, 10, 2, 2, 0, 0, 1},
      // Different characters: automatic is A whatever the other side chose.
      {3, 10, 2, 0, 1, 1, 0},
      // The other side still choosing (0) or idle (-1): automatic is A.
      {10, 10, 0, 0, 2, 1, 0},
      {10, 10, 0, 0, 0, 1, 0},
      {10, 10, -1, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // o = 1 - side gives the opposite side for side 0 or 1.
    const int s = c.side, o = 1 - c.side;
    MatchSetup.chara[s] = c.charaS;
    MatchSetup.chara[o] = c.charaO;
    // The side being resolved is always READY, so only the other side's state and choice vary
    // between cases.
    SelectWork.sideState[s] = SELECT_SIDE_READY;
    SelectWork.sideState[o] = c.sideStateO;
    SelectWork.colourChoice[s] = c.colourS;
    SelectWork.colourChoice[o] = c.colourO;
    EXPECT_EQ(SelectResolveColour(s), c.expected)
        << "chara " << c.charaS << "/" << c.charaO << " state " << c.sideStateO << " colour " << c.colourS << "/"
        << c.colourO << " side " << s;
  }
}

// ---------------------------------------------------------------- options panel

struct OptionsCase {
  int row, start;
  bool editable;
  bool right;          // false: LEFT
  int expected;        // the value afterwards
  std::vector<int> sounds;
};

// Every button is cleared first so only the one direction reads as pressed; a state left over from
// the previous case would otherwise count as input.
void PressOnly(ButtonStates& b, bool right) {
  b = ButtonStates{};
  (right ? b.right : b.left) = BUTTON_STATE_PRESSED;
}

TEST_F(SelectRulesTest, HandicapStopsColourAndSchemeWrapLockedRowsRefuse) {
  // Handicap runs 0 to 5 and stops at both ends without a sound. Colour wraps over 0 to 2 (0 LEFT
  // gives 2, 2 RIGHT gives 0). Scheme wraps over 0 and 1. Sound 4 marks a change. A locked row
  // keeps its value and plays 3, except handicap already at a stop, which stays silent. The OK row
  // ignores left and right.
  const OptionsCase cases[] = {
      {SELECT_ROW_HANDICAP, 2, true, false, 1, {4}},
      {SELECT_ROW_HANDICAP, 0, true, false, 0, {}},  // stop at 0: no sound
      {SELECT_ROW_HANDICAP, 5, true, true, 5, {}},   // stop at 5: no sound
      {SELECT_ROW_HANDICAP, 4, true, true, 5, {4}},
      {SELECT_ROW_HANDICAP, 2, false, true, 2, {3}},
      {SELECT_ROW_HANDICAP, 0, false, false, 0, {}},  // locked at the stop: still nothing
      {SELECT_ROW_COLOUR, 0, true, false, 2, {4}},
      {SELECT_ROW_COLOUR, 2, true, true, 0, {4}},
      {SELECT_ROW_COLOUR, 1, false, true, 1, {3}},
      {SELECT_ROW_SCHEME, 0, true, false, 1, {4}},
      {SELECT_ROW_SCHEME, 1, true, true, 0, {4}},
      {SELECT_ROW_SCHEME, 0, false, false, 0, {3}},
      {SELECT_ROW_OK, 0, true, true, 0, {}},
  };
  for (const OptionsCase& c : cases) {
    g_sounds.clear();
    // Pad 0 drives side 1, so the pad index and the side index are passed to SelectOptionsInput
    // separately.
    const int side = 1;
    SelectWork.optionRow[side] = c.row;
    // Rows not under test get fixed starting values so every case begins from a known state; 2
    // sits inside the handicap range.
    SelectWork.handicapChoice[side] = c.row == SELECT_ROW_HANDICAP ? c.start : 2;
    SelectWork.colourChoice[side] = c.row == SELECT_ROW_COLOUR ? c.start : 0;
    SelectWork.schemeChoice[side] = c.row == SELECT_ROW_SCHEME ? c.start : 0;
    // One flag locks or unlocks all three rows because each case reads only one row.
    SelectWork.handicapEditable[side] = SelectWork.colourEditable[side] = SelectWork.schemeEditable[side] =
        c.editable ? 1 : 0;
    PressOnly(SelectWork.pads[0], c.right);
    SelectOptionsInput(0, side);
    // For the OK row no value is read, so value stays 0, matching that case's expected 0.
    int value = 0;
    if (c.row == SELECT_ROW_HANDICAP) value = SelectWork.handicapChoice[side];
    if (c.row == SELECT_ROW_COLOUR) value = SelectWork.colourChoice[side];
    if (c.row == SELECT_ROW_SCHEME) value = SelectWork.schemeChoice[side];
    EXPECT_EQ(value, c.expected) << "row " << c.row << " from " << c.start;
    EXPECT_EQ(g_sounds, c.sounds) << "row " << c.row << " from " << c.start;
  }
}

// Up at HANDICAP and Down at OK stay put, showing these are the first and last rows; Up from OK
// lands on SCHEME with sound 2.
TEST_F(SelectRulesTest, RowCursorStopsAtHandicapAndOk) {
  SelectWork.optionRow[0] = SELECT_ROW_HANDICAP;
  SelectWork.pads[0] = ButtonStates{};
  SelectWork.pads[0].up = BUTTON_STATE_PRESSED;
  SelectOptionsInput(0, 0);
  EXPECT_EQ(SelectWork.optionRow[0], SELECT_ROW_HANDICAP);
  EXPECT_TRUE(g_sounds.empty());
  SelectWork.optionRow[0] = SELECT_ROW_OK;
  SelectWork.pads[0] = ButtonStates{};
  SelectWork.pads[0].down = BUTTON_STATE_PRESSED;
  SelectOptionsInput(0, 0);
  EXPECT_EQ(SelectWork.optionRow[0], SELECT_ROW_OK);
  SelectWork.pads[0] = ButtonStates{};
  SelectWork.pads[0].up = BUTTON_STATE_PRESSED;
  SelectOptionsInput(0, 0);
  EXPECT_EQ(SelectWork.optionRow[0], SELECT_ROW_SCHEME);
  EXPECT_EQ(g_sounds, std::vector<int>{2});
  // A held (not pressed) direction does nothing.
  SelectWork.pads[0].up = BUTTON_STATE_HELD;
  SelectOptionsInput(0, 0);
  EXPECT_EQ(SelectWork.optionRow[0], SELECT_ROW_SCHEME);
}

// ---------------------------------------------------------------- random picks

// r as the pick will draw it from the generator state `seed` leaves.
int DrawR(uint32_t seed) {
  // Seeding and then drawing RandInt(0, 100) reproduces the first number the pick takes; the test
  // then reseeds the same seed so the pick reads that same r.
  kiva::SeedRandom(seed);
  return kiva::RandInt(0, 100);
}

// The roster pick takes index r % (n - 1), so the last entry is never chosen, and an entry of 1
// comes back as CHARA_LUMEN. Example: list {3, 1, 1}, n = 3, r = 5 gives index 1, value 1, result
// CHARA_LUMEN.
TEST_F(SelectRulesTest, RandomCharaTakesIndexRModNMinusOneAndMapsTheMarkerToLumen) {
  const std::vector<std::vector<int32_t>> lists = {
      {4, 3, 10, 11, 1, 4, 3, 10, 11, 1},
      {1, 1},
      {3, 1, 1},
      {4, 1, 3, 10, 1},
  };
  for (const auto& list : lists) {
    SelectWork.RosterList = list;
    const int n = static_cast<int>(list.size());
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      const int r = DrawR(seed);
      kiva::SeedRandom(seed);
      const CharaId got = SelectRandomChara();
      const int32_t want = list[static_cast<size_t>(r % (n - 1))];
      EXPECT_EQ(got, want == 1 ? CHARA_LUMEN : want) << "seed " << seed;
      EXPECT_NE(got, 1);
    }
  }
  // Fewer than two entries: LUMEN, no division by zero.
  SelectWork.RosterList = {3};
  EXPECT_EQ(SelectRandomChara(), CHARA_LUMEN);
  SelectWork.RosterList.clear();
  EXPECT_EQ(SelectRandomChara(), CHARA_LUMEN);
}

TEST_F(SelectRulesTest, RandomStageTakesIndexRModNAndMapsTheMarkerTo15) {
  // The stage pick uses r % n over every entry and maps 1 to 15. Example: r = 4 gives index 1,
  // value 1, result 15.
  SelectWork.StageList = {6, 1, 15};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const int r = DrawR(seed);
    kiva::SeedRandom(seed);
    const int32_t want = SelectWork.StageList[static_cast<size_t>(r % 3)];
    EXPECT_EQ(SelectRandomStage(), want == 1 ? 15 : want);
  }
  SelectWork.StageList = {1};
  EXPECT_EQ(SelectRandomStage(), 15);
  SelectWork.StageList.clear();
  EXPECT_EQ(SelectRandomStage(), 15);
}

TEST_F(SelectRulesTest, RandomBgmNeverTakesTheRandomEntry) {
  // Index r % (n - 1) + 1 never reaches index 0, where 10 is held. Example: n = 5, r = 7 gives 7 %
  // 4 + 1 = 4, track 19.
  SelectWork.BgmList = {10, 11, 12, 20, 19};
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const int r = DrawR(seed);
    kiva::SeedRandom(seed);
    const int32_t got = SelectRandomBgm();
    EXPECT_EQ(got, SelectWork.BgmList[static_cast<size_t>(r % 4 + 1)]);
    EXPECT_NE(got, 10);
  }
  // Only the random entry (or none): track 12.
  SelectWork.BgmList = {10};
  EXPECT_EQ(SelectRandomBgm(), 12);
  SelectWork.BgmList.clear();
  EXPECT_EQ(SelectRandomBgm(), 12);
}

TEST_F(SelectRulesTest, MusicListPutsTwentyBeforeNineteen) {
  // Defaults are set first so the unlock flags start from a known state before they are
  // overwritten.
  SystemDataSetDefaults();
  for (auto& f : SystemData.bgmUnlocked) f = 1;
  SelectBuildBgmList();
  EXPECT_EQ(SelectWork.BgmList, (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 19}));
  for (auto& f : SystemData.bgmUnlocked) f = 0;
  // Only 12 and 19 are unlocked, yet 10 still heads the list, so 10 is added whatever its flag
  // says.
  SystemData.bgmUnlocked[19] = 1;
  SystemData.bgmUnlocked[12] = 1;
  SelectBuildBgmList();
  EXPECT_EQ(SelectWork.BgmList, (std::vector<int32_t>{10, 12, 19}));
}

TEST_F(SelectRulesTest, WrapAndFindLast) {
  // SelectWrapIndex wraps -1 to n - 1 and n to 0, and returns 0 for n = 0 rather than dividing.
  EXPECT_EQ(SelectWrapIndex(-1, 5), 4);
  EXPECT_EQ(SelectWrapIndex(5, 5), 0);
  EXPECT_EQ(SelectWrapIndex(3, 5), 3);
  EXPECT_EQ(SelectWrapIndex(-1, 0), 0);
  // SelectFindLast returns the last matching index (7, not 2), or -1 when the value is absent.
  EXPECT_EQ(SelectFindLast({4, 3, 10, 11, 1, 4, 3, 10, 11, 1}, 10), 7);
  EXPECT_EQ(SelectFindLast({4, 3}, 10), -1);
}

// ---------------------------------------------------------------- poses and animation

TEST_F(SelectRulesTest, PoseFramesPlayZeroOneTwoOneAndQuillCyclesEight) {
  // Each pose step lasts 8 counts; sub 0 and 7 test both ends of a step. Characters other than
  // QUILL play 0,1,2,1 twice, while QUILL shows frames 0 to 7. Example: count 24 is step 3, frame
  // 1 for LUMEN and frame 3 for QUILL.
  const int others[] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int step = 0; step < 8; ++step) {
    for (int sub : {0, 7}) {
      EXPECT_EQ(SelectPortraitFrameIndex(CHARA_LUMEN, step * 8 + sub), others[step]) << step;
      EXPECT_EQ(SelectPortraitFrameIndex(CHARA_QUILL, step * 8 + sub), step) << step;
    }
  }
  // Count 64 is step 8, which wraps QUILL back to frame 0.
  EXPECT_EQ(SelectPortraitFrameIndex(CHARA_QUILL, 64), 0);
}

TEST_F(SelectRulesTest, AnimationStepHoldsOutsideTheChoiceStates) {
  // Sub-state 300 is outside the choice states, so the ring, pose, glow and stage slide keep their
  // values. The strip still rises by 0.1, and the small flash and spin values come out as exactly
  // 0.
  SelectWork.subState = 300;
  SelectWork.sideState[0] = SELECT_SIDE_IDLE;
  SelectWork.ringAlpha[0] = SelectWork.optionsAlpha[0] = SelectWork.poseAlpha[0] = 0.5f;
  SelectWork.cursorGlow[0] = 0.5f;
  SelectWork.stageSlide = 0.5f;
  SelectWork.stripAlpha = 0.5f;
  SelectWork.flash[0] = 0.01f;
  SelectWork.ringSpin[0] = -0.05f;
  SelectAnimationStep();
  EXPECT_EQ(SelectWork.ringAlpha[0], 0.5f);
  EXPECT_EQ(SelectWork.poseAlpha[0], 0.5f);
  EXPECT_EQ(SelectWork.cursorGlow[0], 0.5f);
  EXPECT_EQ(SelectWork.stageSlide, 0.5f);
  EXPECT_FLOAT_EQ(SelectWork.stripAlpha, 0.6f);  // below 400 it rises
  EXPECT_EQ(SelectWork.flash[0], 0.0f);
  EXPECT_EQ(SelectWork.ringSpin[0], 0.0f);
  // In 900 the strips hold; in 100 the idle side's layers fall.
  SelectWork.subState = 900;
  SelectAnimationStep();
  EXPECT_FLOAT_EQ(SelectWork.stripAlpha, 0.6f);
  SelectWork.subState = 100;
  SelectAnimationStep();
  // The idle side's layers fall by 0.1 per step, from 0.5 to 0.4, and the stage slide falls with
  // them.
  EXPECT_FLOAT_EQ(SelectWork.ringAlpha[0], 0.4f);
  EXPECT_FLOAT_EQ(SelectWork.cursorGlow[0], 0.4f);
  EXPECT_FLOAT_EQ(SelectWork.stageSlide, 0.4f);
  EXPECT_EQ(SelectWork.stagePanelAlpha, 0.0f);
}

}  // namespace
