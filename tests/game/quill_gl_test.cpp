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
#include "support/chara_road.h"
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

ButtonWord PictureKeys(int frame) {
  if (frame >= kShotFrame && frame < kShotFrame + 20) return BUTTON_WA;
  if (frame == kRockFrame) return BUTTON_WB;
  return 0;
}

size_t g_orbs = 0;
size_t g_rocks = 0;
size_t g_tethers = 0;

bool TakeNow() {
  const PlayerData& quill = PlayerList[0];
  // The frame just drawn shows the rock's frame 22.
  if (quill.action != QUILL_ROCK || quill.actionFrame != kPictureRockFrame + 1) return false;
  g_orbs = BeamList.size();
  g_rocks = 0;
  for (const EnemyData& e : EnemyList) g_rocks += e.kind == CHARA_QUILL ? 1 : 0;
  g_tethers = LaserList.size();
  return true;
}

bool OrbsRocksAndTethersOnScreen() { return g_orbs >= 30 && g_rocks >= 2 && g_tethers >= 2; }

TEST(QuillPicture, OpenGlPictureOfQuillMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "quill_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture(
      {CHARA_QUILL, CHARA_PELLA, &PictureKeys, &TakeNow, kRockFrame + 200, &OrbsRocksAndTethersOnScreen}, file, "quill-gl");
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
