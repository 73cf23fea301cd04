// Battle captions and the arena ring: the opening and finish timelines, the
// hand-over to the closing fade and the music, the glitch offsets' random
// draws (taken in the update, never by a draw), and the ring batches.
#include <gtest/gtest.h>

#include "engine/gfx/renderstate.h"
#include "game/battle/caption.h"
#include "game/shell/fade.h"
#include "game/shell/music.h"
#include "support/hud_env.h"

namespace {

using battletest::BattleDrawTest;
using battletest::RandOutputsBetween;

class CaptionTest : public BattleDrawTest {
 protected:
  void SetUp() override {
    BattleDrawTest::SetUp();
    FadeState = FadeStateData{};
    GameResetFinishText();
  }
  // Draws both captions inside a scene; returns the draws made.
  uint64_t DrawBoth() {
    platform::gfx::ClearNullDrawLog();
    EXPECT_EQ(kiva::BeginScene(), 1);
    GameDrawRoundText();
    GameDrawFinishText();
    kiva::EndScene();
    return Draws();
  }
};

TEST_F(CaptionTest, OpeningCaptionRunsAbout210FramesAndShowsItsPartsInTurn) {
  GameStartRoundText();
  EXPECT_TRUE(GameRoundTextRunning());
  EXPECT_EQ(RoundText.letterDelay[8], 166);
  int frames = 0;
  bool bannerFull = false;
  int firstLetterFrame = -1;
  while (GameRoundTextRunning() && frames < 1000) {
    GameUpdateRoundText();
    ++frames;
    if (frames == 50) {
      EXPECT_NEAR(RoundText.level, 1.0f, 1e-5f);
    }
    if (frames <= 51) {
      EXPECT_EQ(RoundText.banner, 0.0f);
    }
    if (RoundText.banner == 1.0f) bannerFull = true;
    if (firstLetterFrame < 0 && RoundText.letterLevel[0] > 0.0f) firstLetterFrame = frames;
  }
  EXPECT_TRUE(bannerFull);
  EXPECT_EQ(firstLetterFrame, 151);  // delay 150 falls below 0 on the 151st update
  EXPECT_GE(frames, 209);
  EXPECT_LE(frames, 212);
  EXPECT_LE(RoundText.noise, 0.5f + 1e-6f);
  EXPECT_GE(RoundText.noise, 0.5f - 0.0025f);
}

TEST_F(CaptionTest, FinishRowsFollowTheirKindWithTheirOwnSpacing) {
  struct Case {
    int kind;
    int row;
    int spacing;
  };
  for (const Case c : {Case{0, 0, 3}, Case{1, 1, 2}}) {
    GameStartFinishText(c.kind);
    for (int frame = 1; frame <= 200; ++frame) {
      GameUpdateFinishText();
      for (int i = 0; i < kFinishLetterCount; ++i) {
        const bool shown = FinishText.letterLevel[c.row][i] > 0.0f;
        EXPECT_EQ(shown, frame >= 51 + c.spacing * i) << "kind " << c.kind << " letter " << i << " frame " << frame;
        EXPECT_EQ(FinishText.letterLevel[1 - c.row][i], 0.0f);
      }
    }
  }
}

TEST_F(CaptionTest, FinishCaptionLasts302FramesThenStartsTheFadeAndStopsTheMusic) {
  GameStartFinishText(0);
  for (int frame = 1; frame <= 301; ++frame) {
    GameUpdateFinishText();
    ASSERT_TRUE(GameFinishTextRunning()) << frame;
    if (frame == 50) {
      EXPECT_NEAR(GameFinishTextLevel(), 1.0f, 1e-5f);
    }
  }
  EXPECT_EQ(GameFinishTextLevel(), 0.0f);
  EXPECT_EQ(FadeState.running, 0);
  GameUpdateFinishText();
  EXPECT_FALSE(GameFinishTextRunning());
  EXPECT_EQ(FadeState.running, 1);
  EXPECT_EQ(FadeState.kind, 18u);
  EXPECT_EQ(BgmGetRequestedTrack(), 0);
  // Stopped: further updates change nothing.
  const int counter = FinishText.counter;
  GameUpdateFinishText();
  EXPECT_EQ(FinishText.counter, counter);
}

TEST_F(CaptionTest, GlitchNumbersAreDrawnOnlyForFullyShownPartsInDrawOrder) {
  // Nothing runs: nothing drawn.
  RoundText = RoundTextState{};
  kiva::SeedRandom(3);
  uint32_t from = kiva::GetRandomState();
  GameRollCaptionGlitches();
  EXPECT_EQ(kiva::GetRandomState(), from);

  // Banner full, no letter yet: five lines of (dy, dx), two outputs per RandInt.
  GameStartRoundText();
  RoundText.banner = 1.0f;
  from = kiva::GetRandomState();
  GameRollCaptionGlitches();
  EXPECT_EQ(RandOutputsBetween(from, kiva::GetRandomState()), 5 * 2 * 2);
  kiva::SetRandomState(from);
  EXPECT_EQ(RoundText.bannerGlitch[0].dy, kiva::RandInt(-30, 30));
  EXPECT_EQ(RoundText.bannerGlitch[0].dx, kiva::RandInt(-64, 64));

  // Banner just below full, two letters full, one on its way: 2 x 4 slivers.
  RoundText.banner = 0.99f;
  RoundText.letterLevel[2] = 1.0f;
  RoundText.letterLevel[5] = 1.0f;
  RoundText.letterLevel[6] = 0.9f;
  from = kiva::GetRandomState();
  GameRollCaptionGlitches();
  EXPECT_EQ(RandOutputsBetween(from, kiva::GetRandomState()), 2 * 4 * 2 * 2);
  kiva::SetRandomState(from);
  const int dx = kiva::RandInt(-30, 30);
  const int dy = kiva::RandInt(-16, 16);
  EXPECT_EQ(RoundText.letterGlitch[2][0].dx, dx);
  EXPECT_EQ(RoundText.letterGlitch[2][0].dy, dy);

  // The finish caption's full letters follow the opening caption's.
  RoundText = RoundTextState{};
  GameStartFinishText(1);
  FinishText.letterLevel[1][0] = 1.0f;
  from = kiva::GetRandomState();
  GameRollCaptionGlitches();
  EXPECT_EQ(RandOutputsBetween(from, kiva::GetRandomState()), 4 * 2 * 2);
}

TEST_F(CaptionTest, DrawsTakeNoRandomNumbersAndSurviveMissingResources) {
  GameStartRoundText();
  GameStartFinishText(0);
  for (int i = 0; i < 180; ++i) {
    GameUpdateRoundText();
    GameUpdateFinishText();
  }
  ASSERT_EQ(RoundText.letterLevel[0], 1.0f);
  GameRollCaptionGlitches();
  const uint32_t state = kiva::GetRandomState();
  // Without any battle resource.
  DrawBoth();
  GameDrawArena();
  // With them.
  CreateResources();
  MatchSetup.bgm = 12;
  EXPECT_GT(DrawBoth(), 20u);
  EXPECT_EQ(kiva::GetRandomState(), state);
  // A track number below 10 has no name cell; nothing breaks.
  MatchSetup.bgm = 3;
  DrawBoth();
}

TEST_F(CaptionTest, TheRingsFillTheirBatch) {
  CreateResources();
  GameDrawArena();
  EXPECT_EQ(GameRingBatch->GetPrimitiveCount(), 72 * 4);
  GameStartRoundText();
  DrawBoth();
  EXPECT_EQ(GameRingBatch->GetPrimitiveCount(), 120 * 2);
  // Far outside at the start, 280 from frame 100 on.
  const kiva::Vertex3D* v = GameRingBatch->GetVertices();
  EXPECT_GT(v[0].x * v[0].x + v[0].y * v[0].y, 1000.0f * 1000.0f);
  for (int i = 0; i < 120; ++i) GameUpdateRoundText();
  DrawBoth();
  float r2 = 0.0f;
  for (int i = 0; i < 3; ++i) r2 = std::max(r2, (v[i].x + 0.5f) * (v[i].x + 0.5f) + (v[i].y + 0.5f) * (v[i].y + 0.5f));
  EXPECT_NEAR(std::sqrt(r2), 285.0f, 0.5f);
}

}  // namespace
