// WREN from the title to her result (the match selection's roster does not
// offer her, so the pick becomes WREN as the selection hands the match over),
// and one OpenGL picture of her in the middle of a move, from a short scripted
// battle, saved as ${TR2_BINARY_DIR}/screens/wren_move.bmp for a person to
// look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/battle/player.h"
#include "game/characters/wren.h"
#include "game/shell/mainloop.h"
#include "game/weapons/beam.h"
#include "game/weapons/missile.h"
#include "support/chara_road.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;

// A short scripted battle straight from the start, WREN against a standing
// PELLA: WB held for the six pairs of piles, then WA for the moons; the
// picture is taken while the moons fly and the piles brake and speed up.
constexpr int kPileFrame = 205;
constexpr int kMoonFrame = 260;
constexpr int kPictureMoonFrame = 22;

ButtonWord PictureKeys(int frame) {
  if (frame >= kPileFrame && frame < kPileFrame + 30) return BUTTON_WB;
  if (frame == kMoonFrame) return BUTTON_WA;
  return 0;
}

size_t g_moons = 0;
size_t g_piles = 0;

bool TakeNow() {
  const PlayerData& wren = PlayerList[0];
  if (wren.action != WREN_MOON || wren.actionFrame != kPictureMoonFrame) return false;
  g_moons = BeamList.size();
  g_piles = MissileList.size();
  return true;
}

bool MoonsAndPilesOnScreen() { return g_moons >= 4 && g_piles >= 8; }

TEST(WrenRoad, FromTheTitleWrenWinsAndTheResultShowsHerPictureAndMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  // An arcade opponent: the pick becomes WREN as the selection hands the
  // match over. Her keys: a tap of WA every 40 frames, stepping in between.
  chararoad::Road road{CHARA_WREN, CHARA_PELLA, &chararoad::TapWaAndStepIn};
  road.arcadeOpponent = true;
  const chararoad::Seen r = chararoad::RunRoad(road, "wren");
  EXPECT_TRUE(r.offRoster);
  chararoad::ExpectWonToHerResult(r, CHARA_WREN, CHARA_PELLA, "WIN_WN_");
}

TEST(WrenRoad, OpenGlPictureOfWrenMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "wren_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture(
      {CHARA_WREN, CHARA_PELLA, &PictureKeys, &TakeNow, kMoonFrame + 200, &MoonsAndPilesOnScreen}, file, "wren-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the moons or the piles were not on screen";
  const std::string bmp = enginerun::ReadFileBytes(file.string());
  ASSERT_EQ(bmp.size(), 1440054u);
  // WREN in her colour A (pale lilac) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(chararoad::CountNear(bmp, 0xd0d0ff), 100);
  EXPECT_GT(chararoad::CountNear(bmp, 0xf06a46), 100);
}

}  // namespace
