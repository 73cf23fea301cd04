// The Memory scene (scene 10): its list of saved replays, the way back to the
// title menu, and the playback it starts, set up from the whole header as the
// title menu's replay list sets it up.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sprite/fontsprite.h"
#include "game/battle/player.h"
#include "game/scenes/memory.h"
#include "game/shell/replay.h"
#include "support/scene_fixture.h"

namespace {

using scenetest::SceneTest;

class MemoryTest : public SceneTest {
 protected:
  void TearDown() override {
    if (CurrentScene == SCENE_MEMORY && SceneNeedsInit == 0) MemoryExit();
    SceneTest::TearDown();
  }
  // A replay whose header differs from today's MatchSetup in every field.
  static std::string SaveReplay(int32_t opponent) {
    ReplayRecord r{};
    MatchSetupData m{};
    m.mode = GAMEMODE_ARCADE;
    m.playType = PLAYTYPE_VS_CPU;
    m.difficulty = 2;
    m.controller[0] = 0;
    m.controller[1] = CONTROLLER_CPU;
    m.chara[0] = CHARA_PELLA;
    m.chara[1] = opponent;
    m.colour[0] = 2;
    m.colour[1] = 1;
    m.stage = 6;
    ReplayMakeHeader(r, m);
    r.header.handicap[0] = 4;
    r.header.handicap[1] = 1;
    r.header.controlScheme[1] = 1;
    r.header.bgm = 12;
    r.header.timeLimit = 99;
    r.header.winMessage = 0;
    r.keys[0].assign(30, 0);
    r.keys[1].assign(30, 0);
    char path[1024];
    EXPECT_GE(ReplayFindFreeName(path, sizeof path), 0);
    EXPECT_TRUE(ReplaySave(path, r));
    return path;
  }
  static void Enter() {
    PreviousScene = SCENE_MENU;
    CurrentScene = SCENE_MEMORY;
    SceneNeedsInit = 1;
    Frame();
  }
  // Through the fade in to the list.
  static void ToList() {
    for (int i = 0; i < 100 && Memory.state != MEMORY_LIST; ++i) Frame();
    ASSERT_EQ(Memory.state, MEMORY_LIST);
  }
};

TEST_F(MemoryTest, ASpoiledReplayIsRefusedAndAValidOnePlaysAsTheMenuWouldPlayIt) {
  const std::string spoiled = SaveReplay(CHARA_LUMEN);
  SaveReplay(CHARA_JESSA);
  MatchSetup = MatchSetupData{GAMEMODE_PRACTICE, PLAYTYPE_VS_LOCAL, 0, {1, 1}, {0, 0}, {5, 5}, {0, 0}, {2, 2}, 9, 3};
  GameTimer = 180;
  Enter();
  ASSERT_EQ(Memory.replayPaths.size(), 2u);
  ToList();
  std::filesystem::resize_file(spoiled, 20);  // no longer a replay
  Press(BUTTON_WA);
  EXPECT_EQ(Memory.state, MEMORY_LIST);  // refused: still on the list, nothing changed
  EXPECT_EQ(MatchSetup.mode, GAMEMODE_PRACTICE);
  Press(BUTTON_UP);
  EXPECT_EQ(Memory.cursor, 0);  // no wrap
  Press(BUTTON_DOWN);
  Press(BUTTON_DOWN);
  EXPECT_EQ(Memory.cursor, 1);
  Press(BUTTON_WA);
  ASSERT_EQ(Memory.state, MEMORY_PLAY);
  ASSERT_GT(RunUntilSceneChanges(200), 0);
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);
  EXPECT_EQ(PreviousScene, SCENE_MEMORY);
  EXPECT_TRUE(Memory.replayPaths.empty());
  // Every field of the header, as the title menu's replay list takes it.
  const MatchSetupData want = ReplayMatchSetup(ReplayData.header);
  EXPECT_EQ(std::memcmp(&MatchSetup, &want, sizeof want), 0);
  EXPECT_EQ(MatchSetup.mode, GAMEMODE_MATCH);
  EXPECT_EQ(MatchSetup.playType, PLAYTYPE_REPLAY);
  EXPECT_EQ(MatchSetup.chara[1], CHARA_JESSA);
  EXPECT_EQ(MatchSetup.colour[0], 2);
  EXPECT_EQ(MatchSetup.handicap[0], 4);
  EXPECT_EQ(MatchSetup.controlScheme[1], 1);
  EXPECT_EQ(MatchSetup.bgm, 12);
  EXPECT_EQ(GameTimer, 99);
}

TEST_F(MemoryTest, DashGoesBackToTheTitleMenuAndWaOnAnEmptyListDoesNothing) {
  Enter();
  ASSERT_TRUE(Memory.replayPaths.empty());
  ToList();
  Press(BUTTON_WA);
  EXPECT_EQ(Memory.state, MEMORY_LIST);
  Press(BUTTON_DASH);
  EXPECT_EQ(Memory.state, MEMORY_BACK);
  ASSERT_GT(RunUntilSceneChanges(200), 0);
  EXPECT_EQ(CurrentScene, SCENE_MENU);
  EXPECT_EQ(PreviousScene, SCENE_MEMORY);
}

// The list is the files' paths as text: the font holds every character of
// a saved replay's path (the folder of the test's save folder included).
TEST_F(MemoryTest, TheFontHoldsEveryCharacterOfTheListedPaths) {
  SaveReplay(10);
  Enter();
  ASSERT_EQ(Memory.replayPaths.size(), 1u);
  ASSERT_NE(Memory.font, nullptr);
  for (char c : Memory.replayPaths[0]) {
    EXPECT_GE(Memory.font->GlyphIndex(static_cast<uint8_t>(c)), 0) << "no glyph for '" << c << "'";
  }
  MemoryExit();
  EXPECT_EQ(Memory.font, nullptr);
  EXPECT_EQ(Memory.fontBuffer, nullptr);
  CurrentScene = SCENE_MENU;
}

}  // namespace
