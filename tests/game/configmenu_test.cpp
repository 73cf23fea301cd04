// The title menu's configuration and key configuration, driven by key
// scripts from the title: every setting changed, limits, the music sample,
// the save into "game.cfg" and its reload, the pad choice and the button
// assignment of either player, and the new buttons driving the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/scenes/configmenu.h"
#include "game/scenes/keyconfig.h"
#include "game/shell/music.h"
#include "game/shell/savepath.h"
#include "support/menu_fixture.h"

namespace {

namespace fs = std::filesystem;

class ConfigMenuTest : public menutest::MenuFixture {
 protected:
  // From the title to the configuration screen (CONFIG is two to the left of ARCADE).
  static void ToConfig() {
    ToMain();
    Presses({BUTTON_LEFT, BUTTON_LEFT, BUTTON_WA});
    ASSERT_EQ(Menu.state, MENU_CONFIG);
    ASSERT_EQ(Menu.configCursor, 0);
  }
  static void CursorTo(int item) {
    while (Menu.configCursor < item) Press(BUTTON_DOWN);
    while (Menu.configCursor > item) Press(BUTTON_UP);
  }
  // The settings the first test's script leaves.
  static void ExpectTheChangedSettings() {
    EXPECT_EQ(ConfigData.fullScreen, 1);
    EXPECT_EQ(ConfigData.fullColourScreen, 0);
    EXPECT_EQ(ConfigData.fullColourTexture, 0);
    EXPECT_EQ(ConfigData.noTimeLimit, 1);
    EXPECT_EQ(ConfigData.seLevel, 7);
    EXPECT_EQ(ConfigData.bgmLevel, 9);
  }
  static ConfigRecord SavedRecord() {
    ConfigRecord r{};
    std::ifstream in(fs::path(SavePath) / kConfigFileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), sizeof r);
    if (bytes.size() == sizeof r) std::memcpy(&r, bytes.data(), sizeof r);
    return r;
  }
};

TEST_F(ConfigMenuTest, EverySettingChangesAndSurvivesARestartThroughTheSave) {
  ToConfig();
  EXPECT_EQ(Announced(), "ANNOUNCE_CONFIG_WINDOWMODE");
  fs::remove(fs::path(SavePath) / kConfigFileName);
  Press(BUTTON_LEFT);  // full screen
  CursorTo(CONFIG_ITEM_SCREEN_COLOUR);
  EXPECT_EQ(Announced(), "ANNOUNCE_CONFIG_TEXTURECOLOR");
  Press(BUTTON_RIGHT);
  CursorTo(CONFIG_ITEM_TEXTURE_COLOUR);
  Press(BUTTON_RIGHT);
  CursorTo(CONFIG_ITEM_TIME);
  Press(BUTTON_RIGHT);  // no time limit
  CursorTo(CONFIG_ITEM_SE);
  Presses({BUTTON_LEFT, BUTTON_LEFT, BUTTON_LEFT});
  CursorTo(CONFIG_ITEM_BGM);
  Press(BUTTON_LEFT);
  EXPECT_EQ(BgmGetRequestedTrack(), kConfigSampleTrack);  // the sample plays at the new level
  ExpectTheChangedSettings();
  EXPECT_FALSE(fs::exists(fs::path(SavePath) / kConfigFileName));  // nothing saved before EXIT

  // DASH only moves to EXIT, and stops the sample; WA there saves and leaves.
  Press(BUTTON_DASH);
  EXPECT_EQ(Menu.state, MENU_CONFIG);
  EXPECT_EQ(Menu.configCursor, CONFIG_ITEM_EXIT);
  EXPECT_EQ(BgmGetRequestedTrack(), 0);
  Press(BUTTON_DASH);
  EXPECT_EQ(Menu.state, MENU_CONFIG);
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.state, MENU_MAIN);
  EXPECT_EQ(Announced(), "ANNOUNCE_MENU_CONFIG");
  const ConfigRecord saved = SavedRecord();
  EXPECT_EQ(std::memcmp(&saved, &ConfigData, sizeof saved), 0);

  // A restart reads them back.
  ConfigDataSetDefaults();
  ConfigDataInit();
  ExpectTheChangedSettings();
}

// A "game.cfg" that cannot be written: EXIT still leaves (the settings hold
// for this run), and the help line of the main menu says they were not kept
// until the cursor moves; stderr says why.
TEST_F(ConfigMenuTest, AFailedSaveIsShownOnLeaving) {
  KeysAsAnnouncements({"ANNOUNCE_CONFIG_SAVE_FAILED"});
  ToConfig();
  Press(BUTTON_RIGHT);  // full screen
  BreakSaveFolder();
  Press(BUTTON_DASH);
  testing::internal::CaptureStderr();
  Press(BUTTON_WA);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Menu.state, MENU_MAIN);
  EXPECT_EQ(Announced(), "ANNOUNCE_CONFIG_SAVE_FAILED");
  EXPECT_NE(err.find(std::string("could not save \"") + SavePath + "/game.cfg\": Not a directory"), std::string::npos)
      << err;
  EXPECT_EQ(ConfigData.fullScreen, 0);
  Press(BUTTON_RIGHT);
  EXPECT_NE(Announced(), "ANNOUNCE_CONFIG_SAVE_FAILED");
}

// Values stop at their limits; the cursor neither wraps nor changes a value
// on the CONTROLLER and EXIT rows.
TEST_F(ConfigMenuTest, ValuesAndCursorStopAtTheirLimits) {
  ToConfig();
  Press(BUTTON_UP);
  EXPECT_EQ(Menu.configCursor, 0);
  Press(BUTTON_RIGHT);  // window already
  EXPECT_EQ(ConfigData.fullScreen, 0);
  CursorTo(CONFIG_ITEM_TIME);
  Press(BUTTON_LEFT);  // a time limit already
  EXPECT_EQ(ConfigData.noTimeLimit, 0);
  CursorTo(CONFIG_ITEM_SE);
  Press(BUTTON_RIGHT);
  EXPECT_EQ(ConfigData.seLevel, 10);
  for (int i = 0; i < 12; ++i) Press(BUTTON_LEFT);
  EXPECT_EQ(ConfigData.seLevel, 0);
  CursorTo(CONFIG_ITEM_BGM);
  for (int i = 0; i < 12; ++i) Press(BUTTON_LEFT);
  EXPECT_EQ(ConfigData.bgmLevel, 0);
  Press(BUTTON_RIGHT);
  EXPECT_EQ(ConfigData.bgmLevel, 1);
  EXPECT_EQ(BgmGetRequestedTrack(), kConfigSampleTrack);
  Press(BUTTON_DOWN);  // the sample stops when the cursor moves
  EXPECT_EQ(BgmGetRequestedTrack(), 0);
  const ConfigRecord before = ConfigData;
  Presses({BUTTON_LEFT, BUTTON_RIGHT, BUTTON_DOWN, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT});
  EXPECT_EQ(Menu.configCursor, CONFIG_ITEM_EXIT);
  EXPECT_EQ(std::memcmp(&before, &ConfigData, sizeof before), 0);
}

// A music level changed is heard at once, whatever the sample was doing: the
// sample is asked for again from its start when it is not sounding (asked
// for with no restart, a piece made while the level was 0 stayed silent, and
// one fading out after the cursor left stayed at the volume the fade reached).
TEST_F(ConfigMenuTest, TheMusicSampleIsHeardAtEveryNewLevel) {
  struct Case {
    const char* what;
    int16_t level;                   // before the first press
    std::vector<ButtonWord> before;  // leave the sample in its state
    bool playingBefore;
  };
  const Case cases[] = {
      {"made while the level was 0", 1, {BUTTON_LEFT}, false},
      {"fading out after the cursor left and came back", 5, {BUTTON_RIGHT, BUTTON_DOWN, BUTTON_UP}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuExit();  // a fresh menu for each case
    BgmInit();
    Enter(SCENE_LOGO);
    ToConfig();
    CursorTo(CONFIG_ITEM_BGM);
    ConfigData.bgmLevel = c.level;
    Presses(c.before);
    EXPECT_EQ(BgmIsPiecePlaying(), c.playingBefore);
    EXPECT_LT(BgmGetFadeCounter(), kBgmFadeFrames);
    Press(BUTTON_RIGHT);
    Frames(kBgmFadeFrames + 10);
    EXPECT_EQ(BgmGetRequestedTrack(), kConfigSampleTrack);
    EXPECT_TRUE(BgmIsPiecePlaying());
    EXPECT_EQ(BgmGetFadeCounter(), kBgmFadeFrames);
    BgmExit();
  }
}

TEST_F(ConfigMenuTest, WithoutAControllerTheKeyConfigurationIsRefused) {
  ToConfig();
  CursorTo(CONFIG_ITEM_CONTROLLER);
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.state, MENU_KEYCONFIG_PAD);
  EXPECT_EQ(Announced(), "ANNOUNCE_KEYCON_ERROR");
  Press(BUTTON_DASH);
  EXPECT_EQ(Menu.state, MENU_CONFIG);
  EXPECT_EQ(Announced(), "ANNOUNCE_KEYCON_ERROR");  // until the cursor moves
  Press(BUTTON_UP);
  EXPECT_EQ(Announced(), "ANNOUNCE_CONFIG_BGM");
}

// Player 2's pad: chosen by its first raw button, assigned row by row, driving
// the menu while its buttons are assigned, saved into game.cfg, and then
// driving the battle input.
TEST_F(ConfigMenuTest, SecondPlayersPadButtonsAreAssignedSavedAndUsed) {
  menutest::g_pads[0].present = true;
  menutest::g_pads[1].present = true;
  ToConfig();
  CursorTo(CONFIG_ITEM_CONTROLLER);
  Press(BUTTON_WA);
  ASSERT_EQ(Menu.state, MENU_KEYCONFIG);
  EXPECT_EQ(Announced(), "ANNOUNCE_KEYCON_PLAYER");
  Presses({BUTTON_DOWN, BUTTON_WA});  // keys do nothing while the pad is chosen
  EXPECT_EQ(Menu.state, MENU_KEYCONFIG);
  PressPad(1, 9);
  ASSERT_EQ(Menu.state, MENU_KEYCONFIG_ASSIGN);
  EXPECT_EQ(Menu.inputDevice, 1);
  EXPECT_EQ(Menu.keyCursor, 0);
  EXPECT_EQ(Announced(), "ANNOUNCE_KEYCON_BUTTON");

  // The first player's keys no longer drive the menu; the second pad does.
  Press(BUTTON_DOWN);
  EXPECT_EQ(Menu.keyCursor, 0);
  PressPad(0, 12);
  EXPECT_EQ(Menu.keyCursor, 0);  // pad 0's buttons are not taken either

  const int raw[7] = {9, 8, 12, 13, 14, 15, 10};
  for (int k = 0; k < 7; ++k) PressPad(1, raw[k]);
  EXPECT_EQ(Menu.keyCursor, kKeyConfigSaveRow);
  // Raw 0 is still WA of pad 1 until the rows are saved: it saves, and pad 0
  // (through the first player's keys) drives the menu again.
  PressPad(1, 0);
  ASSERT_EQ(Menu.state, MENU_CONFIG);
  EXPECT_EQ(Menu.inputDevice, 0);
  EXPECT_EQ(Announced(), "ANNOUNCE_CONFIG_CONTROLLER");
  for (int k = 0; k < 7; ++k) EXPECT_EQ(ConfigData.padButton[1][k], raw[k]) << k;
  for (int k = 0; k < 7; ++k) EXPECT_EQ(ConfigData.padButton[0][k], k) << k;  // player 1 untouched
  Press(BUTTON_DOWN);
  Press(BUTTON_WA);
  ASSERT_EQ(Menu.state, MENU_MAIN);
  const ConfigRecord saved = SavedRecord();
  for (int k = 0; k < 7; ++k) EXPECT_EQ(saved.padButton[1][k], raw[k]) << k;

  // The battle reads player 2's WA from raw button 9 now, and no longer from 0.
  ButtonWord w = 0;
  menutest::g_pads[1].button[9] = 1;
  ReadController(1, &w, true);
  EXPECT_EQ(w & BUTTON_WA, BUTTON_WA);
  menutest::g_pads[1].button[9] = 0;
  menutest::g_pads[1].button[0] = 1;
  ReadController(1, &w, true);
  EXPECT_EQ(w & BUTTON_WA, 0);
}

// CANCEL drops the working copy; the cursor stops at both ends; a row moved
// back to is assigned again and the cursor moves on.
TEST_F(ConfigMenuTest, CancelDropsTheAssignmentAndRowsCanBeRedone) {
  menutest::g_pads[0].present = true;
  ToConfig();
  CursorTo(CONFIG_ITEM_CONTROLLER);
  Press(BUTTON_WA);
  PressPad(0, 5);
  ASSERT_EQ(Menu.state, MENU_KEYCONFIG_ASSIGN);
  EXPECT_EQ(Menu.inputDevice, 0);
  Press(BUTTON_UP);
  EXPECT_EQ(Menu.keyCursor, 0);
  PressPad(0, 11);
  PressPad(0, 12);
  EXPECT_EQ(Menu.keyCursor, 2);
  Press(BUTTON_UP);
  PressPad(0, 13);  // row 1 again
  EXPECT_EQ(Menu.keyCursor, 2);
  EXPECT_EQ(Menu.keyWorkCopy[0][0], 11);
  EXPECT_EQ(Menu.keyWorkCopy[0][1], 13);
  for (int i = 0; i < 10; ++i) Press(BUTTON_DOWN);
  EXPECT_EQ(Menu.keyCursor, kKeyConfigCancelRow);
  PressPad(0, 14);  // no row to assign on SAVE and CANCEL
  EXPECT_EQ(Menu.keyCursor, kKeyConfigCancelRow);
  Press(BUTTON_WA);
  ASSERT_EQ(Menu.state, MENU_CONFIG);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(ConfigData.padButton[0][k], k) << k;
}

}  // namespace

namespace {

// The value pictures of the configuration: the two choices of items 0..3 with
// the whole separator cell between them, the ten pips of items 4 and 5, each
// group centred on x 712, the current choice and the pips up to the level lit.
TEST(ConfigValuePictures, ChoicesSeparatorAndPipsFromTheirSheetCells) {
  ConfigDataSetDefaults();
  ConfigData.fullScreen = 0;
  ConfigData.fullColourScreen = 1;
  ConfigData.fullColourTexture = 0;
  ConfigData.noTimeLimit = 0;
  ConfigData.seLevel = 3;
  ConfigData.bgmLevel = 10;
  struct Row {
    int item;
    ConfigValuePicture first, separator, second;
  };
  constexpr int y = 380;
  const Row rows[] = {
      {CONFIG_ITEM_WINDOW, {524, y, 695, y + 23, 130, 200, 301, 223, false}, {648, y, 775, y + 23, 0, 248, 127, 271, true},
       {728, y, 899, y + 23, 130, 224, 301, 247, true}},
      {CONFIG_ITEM_SCREEN_COLOUR, {568, y, 695, y + 23, 0, 200, 127, 223, true}, {648, y, 775, y + 23, 0, 248, 127, 271, true},
       {728, y, 855, y + 23, 0, 224, 127, 247, false}},
      {CONFIG_ITEM_TEXTURE_COLOUR, {568, y, 695, y + 23, 0, 200, 127, 223, false},
       {648, y, 775, y + 23, 0, 248, 127, 271, true}, {728, y, 855, y + 23, 0, 224, 127, 247, true}},
      {CONFIG_ITEM_TIME, {632, y, 695, y + 23, 430, 0, 493, 23, true}, {648, y, 775, y + 23, 0, 248, 127, 271, true},
       {728, y, 791, y + 23, 430, 24, 493, 47, false}},
  };
  const auto same = [](const ConfigValuePicture& a, const ConfigValuePicture& b) {
    return a.dl == b.dl && a.dt == b.dt && a.dr == b.dr && a.db == b.db && a.sl == b.sl && a.st == b.st &&
           a.sr == b.sr && a.sb == b.sb && a.lit == b.lit;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    ConfigValuePicture v[kConfigValuePicturesMax];
    ASSERT_EQ(ConfigValuePictures(r.item, y, v), 3);
    EXPECT_TRUE(same(v[0], r.first));
    EXPECT_TRUE(same(v[1], r.separator)) << "separator from " << v[1].sl << "," << v[1].st << "-" << v[1].sr << ","
                                         << v[1].sb << " at x " << v[1].dl << ".." << v[1].dr;
    EXPECT_TRUE(same(v[2], r.second));
  }
  // The pips: 24 apart from x 592 to 831 (centred on 712), lit up to the level.
  for (int item : {CONFIG_ITEM_SE, CONFIG_ITEM_BGM}) {
    ConfigValuePicture v[kConfigValuePicturesMax];
    ASSERT_EQ(ConfigValuePictures(item, y, v), 10);
    const int level = item == CONFIG_ITEM_SE ? 3 : 10;
    for (int k = 0; k < 10; ++k) {
      EXPECT_TRUE(same(v[k], ConfigValuePicture{592 + 24 * k, y, 615 + 24 * k, y + 23, 400, 0, 423, 23, k < level}))
          << "pip " << k + 1 << " of item " << item;
    }
  }
  ConfigValuePicture v[kConfigValuePicturesMax];
  EXPECT_EQ(ConfigValuePictures(CONFIG_ITEM_CONTROLLER, y, v), 0);
  EXPECT_EQ(ConfigValuePictures(CONFIG_ITEM_EXIT, y, v), 0);
}

}  // namespace
