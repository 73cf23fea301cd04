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

// JESSA's keys once the fight is on: the ring of shots every 40 frames,
// stepping toward the opponent in between.
ButtonWord FightKeys(int f) {
  const int t = f % 40;
  if (t == 0) return BUTTON_WA;
  if (t >= 25 && t < 35) return PlayerList[0].pos[0] < PlayerList[1].pos[0] ? BUTTON_RIGHT : BUTTON_LEFT;
  return 0;
}

std::string Describe(const std::vector<int32_t>& v) {
  std::string s;
  for (int32_t x : v) s += std::to_string(x) + " ";
  return s;
}

TEST(JessaRoad, FromTheTitleJessaWinsAndTheResultShowsHerPictureAndMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const chararoad::Seen r = chararoad::RunRoad({CHARA_JESSA, CHARA_PELLA, &FightKeys}, "jessa");
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  EXPECT_EQ(r.visits, chararoad::RoadScenes()) << Describe(r.visits);
  EXPECT_EQ(CurrentScene, SCENE_QUIT);
  EXPECT_TRUE(r.unlocked);
  EXPECT_EQ(r.chosen[0], CHARA_JESSA);
  EXPECT_EQ(r.chosen[1], CHARA_PELLA);
  // She won, and the result is hers.
  EXPECT_EQ(r.result.winner, 0);
  EXPECT_EQ(r.result.winnerChara, CHARA_JESSA);
  EXPECT_EQ(std::string(r.result.winMessage).rfind("WIN_JS_", 0), 0u) << r.result.winMessage;
  EXPECT_TRUE(r.picture);
  EXPECT_TRUE(r.caption);
  EXPECT_TRUE(r.backdrop);
  EXPECT_TRUE(r.font);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(r.message, r.expectedMessage);
  // Every picture, font and sound was found.
  for (const std::string& line : r.logFailures) ADD_FAILURE() << "log: " << line;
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
