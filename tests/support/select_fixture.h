// The selection scenes' tests (Select, NetSelect, ArcSelect) on the null
// graphics device: the 3D mode, the fade and the stage registry (the stages'
// own drawing stubbed out: it is tested with the stages), every character,
// stage and music piece unlocked, and the scenes' sounds recorded. Nobody
// looks at their pixels: the null device only counts the draws.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/stage.h"
#include "game/scenes/selectstate.h"
#include "game/shell/fade.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound.h"
#include "game/shell/sysdata.h"
#include "platform/gfx/nulldev.h"
#include "support/model_env.h"

namespace selecttest {

// The sounds the selection scenes played since the test began.
inline std::vector<int> g_sounds;
inline void RecordSound(int id) { g_sounds.push_back(id); }

class SelectScreenTest : public kiva::modeltest::ModelTest {
 protected:
  void SetUp() override {
    kiva::modeltest::ModelTest::SetUp();
    platform::gfx::SetNullRasterisation(false);
    Mode3DInit();
    FadeInit();
    BackgroundRegisterAll();
    for (auto& draw : BackgroundDrawTable)
      if (draw != nullptr) draw = [](int) {};
    SystemDataSetDefaults();
    for (auto& f : SystemData.charaUnlocked) f = 1;
    for (auto& f : SystemData.stageUnlocked) f = 1;
    for (auto& f : SystemData.bgmUnlocked) f = 1;
    g_sounds.clear();
    SelectPlaySound = &RecordSound;
  }
  // After the test's own scene has left.
  void TearDown() override {
    BackgroundExitAll();
    SelectPlaySound = &PlaySoundEffect;
    FadeExit();
    Mode3DExit();
    platform::gfx::SetNullRasterisation(true);
    kiva::modeltest::ModelTest::TearDown();
  }
};

}  // namespace selecttest
