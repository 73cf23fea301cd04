// TAVIEL through the whole game: from the title as a player, a match against
// the computer, a fight she wins, and the result with her own picture and win
// message (headless, null device). TAVIEL is an arcade opponent: no roster of
// the selection holds her, so the road picks on the selection as a player
// does and the pick becomes TAVIEL as the selection hands the match over.
// And one OpenGL picture of TAVIEL in the middle of a move, from a short
// scripted battle, saved as ${TR2_BINARY_DIR}/screens/taviel_move.bmp for a
// person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/battle/player.h"
#include "game/characters/taviel.h"
#include "game/shell/mainloop.h"
#include "game/weapons/missile.h"
#include "support/chara_road.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;

TEST(TavielRoad, FromTheTitleTavielWinsAndTheResultShowsHerPictureAndMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  // Her keys once the fight is on: a tap of WA every 40 frames (a spray of
  // small icicles at the opponent), stepping toward the opponent in between.
  chararoad::Road road{CHARA_TAVIEL, CHARA_PELLA, &chararoad::TapWaAndStepIn};
  road.arcadeOpponent = true;
  const chararoad::Seen r = chararoad::RunRoad(road, "taviel");
  EXPECT_TRUE(r.offRoster);
  chararoad::ExpectWonToHerResult(r, CHARA_TAVIEL, CHARA_PELLA, "WIN_TV_");
}

// ---------------------------------------------------------------- one picture mid-move

// A short scripted battle straight from the start, TAVIEL against a standing
// PELLA: WB held for her stream of ice blocks, then WA held for the charged
// shards; the picture is taken while the shards fly among the hanging blocks.
constexpr int kIceFrame = 205;
constexpr int kShardFrame = 300;
constexpr int kPictureShardFrame = 28;

ButtonWord PictureKeys(int frame) {
  if (frame >= kIceFrame && frame < kIceFrame + 45) return BUTTON_WB;
  if (frame >= kShardFrame && frame < kShardFrame + 30) return BUTTON_WA;
  return 0;
}

size_t g_missiles = 0;

bool TakeNow() {
  const PlayerData& taviel = PlayerList[0];
  if (taviel.action != TAVIEL_SHOT_CHARGE || taviel.actionFrame != kPictureShardFrame) return false;
  g_missiles = MissileList.size();
  return true;
}

// Seven blocks and at least two shards.
bool IceOnScreen() { return g_missiles >= 9; }

TEST(TavielRoad, OpenGlPictureOfTavielMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "taviel_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture(
      {CHARA_TAVIEL, CHARA_PELLA, &PictureKeys, &TakeNow, kShardFrame + 200, &IceOnScreen}, file, "taviel-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the blocks or the shards were not on screen";
  const std::string bmp = enginerun::ReadFileBytes(file.string());
  ASSERT_EQ(bmp.size(), 1440054u);
  // TAVIEL in her colour A (frost blue) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(chararoad::CountNear(bmp, 0xa0e0ff), 100);
  EXPECT_GT(chararoad::CountNear(bmp, 0xf06a46), 100);
}

}  // namespace
