// Title-menu scene tests: the scene fixture with the menu's stage registered,
// the menu entered from a chosen scene, default settings and ranking, and two
// game controllers whose presence and raw buttons a test sets per frame.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/battle/stage.h"
#include "game/scenes/menu.h"
#include "game/shell/announce.h"
#include "game/shell/arcade.h"
#include "game/shell/config.h"
#include "game/shell/netconfig.h"
#include "game/shell/ranking.h"
#include "game/shell/savepath.h"
#include "support/scene_fixture.h"

namespace menutest {

// Pads 0 and 1: present or not, and the raw buttons held this frame.
struct FakePad {
  bool present = false;
  uint8_t button[kPadButtonCount] = {};
};
inline FakePad g_pads[2];

inline int FakePadState(int index, kiva::JoystickState* out) {
  if (index < 0 || index > 1 || !g_pads[index].present) return 0;
  std::memset(out, 0, sizeof *out);
  for (int32_t& p : out->pov) p = -1;
  std::memcpy(out->button, g_pads[index].button, sizeof out->button);
  return 1;
}
inline constexpr PadInputBackend kMenuInput = {&scenetest::FakeUpdate, &scenetest::FakeActive, &FakePadState,
                                               &scenetest::FakeKeyDown};

class MenuFixture : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    for (FakePad& p : g_pads) p = FakePad{};
    SetPadInputBackend(&kMenuInput);
    BackgroundRegisterAll();
    ConfigDataSetDefaults();
    RankingSetDefaults();
    ArcadeCourse.totalScore = 0;
    ArcadeCourse.rankPlace = kRankingNotRanked;
    ArcadeCourse.unlockNotices.clear();
    ArcadeCourse.recordSaveFailed = false;
    MatchSetup = MatchSetupData{};
    MatchSetup.colour[0] = 1;
    MatchSetup.bgm = 7;
    NetConfig.playSide = 0;
    KeysAsAnnouncements({"ANNOUNCE_MENU_ARCADE", "ANNOUNCE_MENU_MATCH", "ANNOUNCE_MENU_MEMORY",
                         "ANNOUNCE_MENU_RANKING", "ANNOUNCE_MENU_CONFIG", "ANNOUNCE_MENU_EXIT",
                         "ANNOUNCE_CONFIG_WINDOWMODE", "ANNOUNCE_CONFIG_TEXTURECOLOR", "ANNOUNCE_CONFIG_TEXTURESCREEN",
                         "ANNOUNCE_CONFIG_TIME", "ANNOUNCE_CONFIG_SE", "ANNOUNCE_CONFIG_BGM",
                         "ANNOUNCE_CONFIG_CONTROLLER", "ANNOUNCE_CONFIG_EXIT", "ANNOUNCE_KEYCON_PLAYER",
                         "ANNOUNCE_KEYCON_ERROR", "ANNOUNCE_KEYCON_BUTTON", "ANNOUNCE_RANKING", "ANNOUNCE_RANKIN",
                         "ANNOUNCE_MEMORY"});
    Enter(SCENE_LOGO);
  }
  void TearDown() override {
    if (CurrentScene == SCENE_MENU && SceneNeedsInit == 0) MenuExit();  // release what it holds
    AnnounceExit();  // the banner's font goes before the services end
    BackgroundExitAll();
    SceneTest::TearDown();
  }
  static void Enter(int32_t from) {
    PreviousScene = from;
    CurrentScene = SCENE_MENU;
    SceneNeedsInit = 1;
    Frame();
  }
  // From the title to the main menu.
  static void ToMain() {
    Press(BUTTON_WA);
    ASSERT_EQ(Menu.state, MENU_MAIN);
  }
  static void Presses(const std::vector<ButtonWord>& keys) {
    for (ButtonWord k : keys) Press(k);
  }
  // Every help text reads as its own key, so a test sees which one shows.
  static void KeysAsAnnouncements(std::initializer_list<const char*> keys) {
    for (const char* k : keys) AnnounceTable[k] = std::u32string(k, k + std::strlen(k));
  }
  static std::string Announced() {
    const std::u32string& t = AnnounceGetFullText();
    return std::string(t.begin(), t.end());
  }
  // Every save fails from here on (the next test's set-up makes the folder
  // again): the save folder lies under a plain file, which stops root too.
  static void BreakSaveFolder() {
    const std::filesystem::path file = std::filesystem::path(SavePath) / "not-a-folder";
    std::ofstream(file) << "x";
    std::snprintf(SavePath, sizeof SavePath, "%s/saves", file.c_str());
  }
  // A raw button of a pad: one frame down, one frame up.
  static void PressPad(int pad, int raw) {
    g_pads[pad].button[raw] = 1;
    Frame();
    g_pads[pad].button[raw] = 0;
    Frame();
  }
};

}  // namespace menutest
