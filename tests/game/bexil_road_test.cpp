// BEXIL through the whole game: from the title as a player, the arcade course
// with BEXIL unlocked in the run's own game.sys, her pick on the arcade
// selection, a fight against the course's first opponent that she wins, and
// the result with her own picture and win message (headless, null device).
// And one OpenGL picture of BEXIL in the middle of a move, from a short
// scripted battle, saved as ${TR2_BINARY_DIR}/screens/bexil_move.bmp for a
// person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/bexil.h"
#include "game/shell/mainloop.h"
#include "game/weapons/missile.h"
#include "support/chara_road.h"
#include "support/engine_run.h"
#include "support/picture_check.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the road

// A rifle shot whenever she is free, stepping toward the opponent between.
ButtonWord FightKeys(int f) {
  const PlayerData& me = PlayerList[0];
  const PlayerData& opponent = PlayerList[1];
  const int t = f % 60;
  if (t == 0) return me.action == ACTION_NEUTRAL ? BUTTON_WA : 0;
  if (t >= 40 && t < 50) return me.pos[0] < opponent.pos[0] ? BUTTON_RIGHT : BUTTON_LEFT;
  return 0;
}

TEST(BexilRoad, FromTheTitleBexilWinsHerFirstArcadeBattleAndTheResultShowsHerPictureAndMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const chararoad::Seen s = chararoad::RunArcadeRoad({CHARA_BEXIL, CHARA_NONE, &FightKeys}, "bexil");
  EXPECT_EQ(s.exitCode, 0);
  for (const std::string& e : s.errors) ADD_FAILURE() << e;
  EXPECT_EQ(s.visits, chararoad::ArcadeRoadScenes());
  EXPECT_TRUE(s.unlocked);
  // The course's first battle: BEXIL against an opponent of her pool.
  EXPECT_EQ(s.battleSetup.mode, GAMEMODE_ARCADE);
  EXPECT_EQ(s.battleSetup.chara[0], CHARA_BEXIL);
  EXPECT_EQ(s.battleSetup.controller[1], CONTROLLER_CPU);
  // She won, and the result is hers.
  EXPECT_EQ(s.result.winner, 0);
  EXPECT_EQ(s.result.winnerChara, CHARA_BEXIL);
  EXPECT_EQ(std::string(s.result.winMessage).rfind("WIN_BX_", 0), 0u) << s.result.winMessage;
  EXPECT_TRUE(s.picture);
  EXPECT_TRUE(s.caption);
  EXPECT_TRUE(s.backdrop);
  EXPECT_TRUE(s.font);
  EXPECT_FALSE(s.message.empty());
  EXPECT_EQ(s.message, s.expectedMessage);
  // Every picture, font and sound was found.
  for (const std::string& line : s.logFailures) ADD_FAILURE() << "log: " << line;
}

// ---------------------------------------------------------------- one picture mid-move

// A short scripted battle straight from the start, BEXIL against a standing
// PELLA: a bit dropped beside her, then WB held for the wide fan of rockets;
// the picture is taken while the rockets brake on both sides and the bit's
// field pulses.
constexpr int kBitFrame = 205;
constexpr int kRocketFrame = 250;
constexpr int kPictureRocketFrame = 30;

ButtonWord PictureKeys(int frame) {
  if (frame == kBitFrame) return BUTTON_SP | BUTTON_WA;
  if (frame >= kRocketFrame && frame < kRocketFrame + 40) return BUTTON_WB;
  return 0;
}

size_t g_bits = 0;
size_t g_rockets = 0;

bool TakeNow() {
  const PlayerData& bexil = PlayerList[0];
  if (bexil.action != BEXIL_ROCKET_CHARGE || bexil.actionFrame != kPictureRocketFrame) return false;
  g_bits = EnemyList.size();
  g_rockets = MissileList.size();
  return true;
}

bool BitAndRocketsOnScreen() { return g_bits == 1 && g_rockets >= 8; }

TEST(BexilRoad, OpenGlPictureOfBexilMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "bexil_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture(
      {CHARA_BEXIL, CHARA_PELLA, &PictureKeys, &TakeNow, kRocketFrame + 200, &BitAndRocketsOnScreen}, file,
      "bexil-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the bit or the rockets were not on screen";
  const picturecheck::Bmp bmp = picturecheck::Bmp::Load(file.string());
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "bexil_move"), "");
  // BEXIL in her colour A (khaki) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 400, 0xc8, 0xc0, 0x78, 40), 100);
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 400, 0xf0, 0x6a, 0x46, 40), 100);
}

}  // namespace
