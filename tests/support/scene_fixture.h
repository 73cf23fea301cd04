// Front-end scene tests: the null graphics device of the battle draw tests,
// a throw-away save folder, and the first player's keys driven by a button
// word per frame. Frames run through RunSceneFrame, as MainLoop runs them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/savepath.h"
#include "platform/gfx/nulldev.h"
#include "support/hud_env.h"

namespace scenetest {

inline ButtonWord g_held = 0;

inline int FakeKeyDown(int vk) {
  static constexpr ButtonWord kRowBits[KEY_ROW_INPUT_BORDER] = {
      BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_WA,   BUTTON_WB,
      BUTTON_SP, BUTTON_DASH, BUTTON_GUARD, BUTTON_HYPER, BUTTON_PAUSE};
  for (int r = 0; r < KEY_ROW_INPUT_BORDER; ++r)
    if (KeyTable[r][0] == vk && (g_held & kRowBits[r]) != 0) return 1;
  return 0;
}
inline void FakeUpdate() {}
inline int FakeActive() { return 1; }
inline int FakeJoystick(int, kiva::JoystickState*) { return 0; }
inline constexpr PadInputBackend kSceneInput = {&FakeUpdate, &FakeActive, &FakeJoystick, &FakeKeyDown};

class SceneTest : public battletest::BattleDrawTest {
 protected:
  void SetUp() override {
    BattleDrawTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "tr2-scene-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    documents_ = pattern;
    setenv("TR2_DOCUMENTS_DIR", documents_.c_str(), 1);
    ASSERT_TRUE(SavePathInit());
    ExtOptionSetDefaults();
    SetPadInputBackend(&kSceneInput);
    g_held = 0;
    FadeInit();
    // The scene logic needs the draw calls, not their pixels.
    platform::gfx::SetNullRasterisation(false);
  }
  void TearDown() override {
    FadeExit();
    platform::gfx::SetNullRasterisation(true);
    SetPadInputBackend(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(documents_, ec);
    unsetenv("TR2_DOCUMENTS_DIR");
    BattleDrawTest::TearDown();
  }
  // One frame with these buttons held.
  static void Frame(ButtonWord held = 0) {
    g_held = held;
    RunSceneFrame();
  }
  // A press: one frame down, one frame up.
  static void Press(ButtonWord button) {
    Frame(button);
    Frame(0);
  }
  static void Frames(int n, ButtonWord held = 0) {
    for (int i = 0; i < n; ++i) Frame(held);
  }
  // Frames until the scene changes (at most limit); returns the frames run.
  static int RunUntilSceneChanges(int limit = 2000) {
    const int32_t start = CurrentScene;
    for (int i = 1; i <= limit; ++i) {
      Frame(0);
      if (CurrentScene != start) return i;
    }
    return -1;
  }
  std::filesystem::path documents_;
};

}  // namespace scenetest
