// One OpenGL picture of QUILL in the middle of a move, from a short scripted
// battle, saved as ${TR2_BINARY_DIR}/screens/quill_move.bmp for a person to
// look at. (Her route from the title through the arcade to her result is a
// row of the road test's arcade routes.)
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/battleinput.h"
#include "game/battle/player.h"
#include "game/actors/actor.h"
#include "game/characters/quill.h"
#include "game/effects/effect.h"
#include "game/shell/mainloop.h"
#include "game/weapons/beam.h"
#include "game/weapons/laser.h"
#include "support/engine_run.h"
#include "support/game_run.h"
#include "support/picture_check.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- one picture mid-move

// A short scripted battle straight from the start, QUILL against a standing
// PELLA: WA held for the ring of 32 orbs, then WB for two tethered rocks; the
// picture is taken while the rocks hang on their tethers, just before their
// launch, with the orbs still braking around her.
constexpr int kShotFrame = 205;
constexpr int kRockFrame = 240;
constexpr int kPictureRockFrame = 22;

ButtonWord PictureKeys(void*, int side, int frame) {
  if (side != 0) return 0;
  if (frame >= kShotFrame && frame < kShotFrame + 20) return BUTTON_WA;
  if (frame == kRockFrame) return BUTTON_WB;
  return 0;
}

struct Picture {
  fs::path file;
  int saved = -1;  // SaveScreenshot's result
  size_t orbs = 0;
  size_t rocks = 0;
  size_t tethers = 0;
};
Picture g_picture;

void PictureLogo() {
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_LOCAL;
  m.difficulty = DIFFICULTY_EASY;
  m.controller[0] = 0;
  m.controller[1] = 1;
  m.chara[0] = CHARA_QUILL;
  m.chara[1] = CHARA_PELLA;
  m.colour[1] = 1;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 6;  // BF
  m.bgm = 10;
  MatchSetup = m;
  SetBattleKeyScript(&PictureKeys, nullptr);
  SceneChange(SCENE_LOGO, SCENE_BATTLE);
}

void PictureBattle() {
  gamerun::Original(SCENE_BATTLE)();
  if (SceneNeedsInit != 0 || PlayerList.size() < 2) return;
  const PlayerData& quill = PlayerList[0];
  if (quill.action == QUILL_ROCK && quill.actionFrame == kPictureRockFrame + 1 && g_picture.saved < 0) {
    // The frame just drawn shows the rock's frame 22: save it.
    g_picture.orbs = BeamList.size();
    for (const EnemyData& e : EnemyList) g_picture.rocks += e.kind == CHARA_QUILL ? 1 : 0;
    g_picture.tethers = LaserList.size();
    g_picture.saved = kiva::SaveScreenshot(g_picture.file.string().c_str());
    kiva::RequestExit();
  }
  if (GameFrame > kRockFrame + 200) kiva::RequestExit();
}

constexpr SceneUpdateFn kPictureRun[kSceneCount] = {nullptr, &PictureLogo, &PictureBattle, nullptr, nullptr,
                                                    nullptr, nullptr,      nullptr,        nullptr, nullptr,
                                                    nullptr, nullptr,      nullptr};

TEST(QuillPicture, OpenGlPictureOfQuillMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "quill_move.bmp";
  fs::remove(file);
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("quill-gl");
  // The engine runs in a child: the GL driver leaves allocations behind in
  // code it unloads, which the leak checker cannot tell from ours.
  const int code = enginerun::RunInChild([&] {
    g_picture = Picture{};
    g_picture.file = file;
    const int rc = gamerun::RunGame(dirs, true, kPictureRun, 2000);
    SetBattleKeyScript(nullptr, nullptr);
    if (GetMainLoopFrames() == 0) return 77;  // no OpenGL context
    if (rc != 0) return 2;
    if (g_picture.saved != 1) return 3;
    return g_picture.orbs >= 30 && g_picture.rocks >= 2 && g_picture.tethers >= 2 ? 0 : 4;
  });
  fs::remove_all(dirs.root);
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the orbs, rocks or tethers were not on screen";
  const picturecheck::Bmp bmp = picturecheck::Bmp::Load(file.string());
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "quill_move.bmp"), "");
  // QUILL in her colour A (sky blue) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 800, 0x60, 0xc0, 0xe0, 40), 150);
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 800, 0xf0, 0x6a, 0x46, 40), 100);
}

}  // namespace
