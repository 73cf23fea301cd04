// JESSA through the whole game: from the title as a player, a match against
// the computer with JESSA chosen on the selection, a fight she wins, and the
// result with her own picture and win message (headless, null device). And
// one OpenGL picture of JESSA in the middle of a move, from a short scripted
// battle, saved as ${TR2_BINARY_DIR}/screens/jessa_move.bmp for a person to
// look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/battle/player.h"
#include "game/characters/jessa.h"
#include "game/shell/mainloop.h"
#include "game/weapons/beam.h"
#include "game/weapons/missile.h"
#include "support/chara_road.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the route

TEST(JessaRoad, FromTheTitleJessaWinsAndTheResultShowsHerPictureAndMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  // Her keys once the fight is on: the ring of shots every 40 frames, stepping toward the opponent in between.
  const chararoad::Seen r = chararoad::RunRoad({CHARA_JESSA, CHARA_PELLA, &chararoad::TapWaAndStepIn}, "jessa");
  EXPECT_TRUE(r.unlocked);
  chararoad::ExpectWonToHerResult(r, CHARA_JESSA, CHARA_PELLA, "WIN_JS_");
}

// ---------------------------------------------------------------- one picture mid-move

// A short scripted battle straight from the start, JESSA against a standing
// PELLA: the ring of shots, then WB held for the throw; the picture is taken
// while the grenades fly in their arcs with the ring still in flight.
constexpr int kShotFrame = 205;
constexpr int kThrowFrame = 245;
constexpr int kPictureThrowFrame = 24;

ButtonWord PictureKeys(int frame) {
  if (frame == kShotFrame) return BUTTON_WA;
  if (frame >= kThrowFrame && frame < kThrowFrame + 40) return BUTTON_WB;
  return 0;
}

size_t g_rings = 0;
size_t g_grenades = 0;

// The frame just drawn shows the throw's frame 24.
bool TakeNow() {
  const PlayerData& jessa = PlayerList[0];
  if (jessa.action != JESSA_THROW || jessa.actionFrame != kPictureThrowFrame + 1) return false;
  g_rings = BeamList.size();
  g_grenades = MissileList.size();
  return true;
}

bool RingAndGrenadesOnScreen() { return g_rings >= 30 && g_grenades >= 8; }

TEST(JessaRoad, OpenGlPictureOfJessaMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "jessa_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture(
      {CHARA_JESSA, CHARA_PELLA, &PictureKeys, &TakeNow, kThrowFrame + 200, &RingAndGrenadesOnScreen}, file,
      "jessa-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the ring of shots or the grenades were not on screen";
  const std::string bmp = enginerun::ReadFileBytes(file.string());
  ASSERT_EQ(bmp.size(), 1440054u);
  // JESSA in her colour A (pink) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(chararoad::CountNear(bmp, 0xf080b0), 150);
  EXPECT_GT(chararoad::CountNear(bmp, 0xf06a46), 100);
}

}  // namespace
