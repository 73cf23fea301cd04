// The fade's timing by kind (drawing is checked with the drawing target).
#include <gtest/gtest.h>

#include "game/shell/fade.h"

namespace {

// Updates until the running flag drops; -1 when it never does.
int UpdatesUntilIdle(int limit) {
  for (int n = 1; n <= limit; ++n) {
    FadeUpdate();
    if (!FadeRunning()) return n;
  }
  return -1;
}

TEST(FadeTest, KindOneIsBlackOnUpdateTwentyAndIdleOnTwentyOne) {
  FadeSet(1);
  for (int n = 1; n < 20; ++n) {
    FadeUpdate();
    ASSERT_EQ(FadeState.done, 0) << n;
  }
  FadeUpdate();
  EXPECT_EQ(FadeState.done, 1);
  EXPECT_EQ(FadeState.progress, 1.0f);
  EXPECT_TRUE(FadeRunning());
  FadeUpdate();
  EXPECT_FALSE(FadeRunning());
}

TEST(FadeTest, EveryKindReachesItsEnd) {
  // Kinds 1..16: 20, 100, 200, 400 updates (float steps may take one more),
  // then one to drop the flag.
  const int speeds[4] = {20, 100, 200, 400};
  for (uint32_t kind = 1; kind <= 16; ++kind) {
    FadeSet(kind);
    const int n = UpdatesUntilIdle(1000);
    const int want = speeds[(kind - 1) % 4] + 1;
    EXPECT_GE(n, want) << "kind " << kind;
    EXPECT_LE(n, want + 1) << "kind " << kind;
    EXPECT_EQ(FadeState.progress, 1.0f);
  }
  for (uint32_t kind = 17; kind <= 20; ++kind) {
    FadeSet(kind);
    EXPECT_GT(UpdatesUntilIdle(1000), 0) << "kind " << kind;
    const float end = kind <= 18 ? 1.0f : 0.0f;
    for (int i = 0; i < kFadeColumns; ++i)
      for (int j = 0; j < kFadeRows; ++j) ASSERT_EQ(FadeState.tiles[i][j].alpha, end) << kind;
  }
}

TEST(FadeTest, TilesCloseDiagonallyFromTheTopLeft) {
  FadeSet(17);
  int firstChange[2] = {-1, -1};
  for (int n = 1; n <= 200 && (firstChange[0] < 0 || firstChange[1] < 0); ++n) {
    FadeUpdate();
    if (firstChange[0] < 0 && FadeState.tiles[0][0].alpha > 0.0f) firstChange[0] = n;
    if (firstChange[1] < 0 && FadeState.tiles[19][14].alpha > 0.0f) firstChange[1] = n;
  }
  EXPECT_EQ(firstChange[0], 2);
  EXPECT_EQ(firstChange[1] - firstChange[0], 33);
}

TEST(FadeTest, KindsOutsideOneToTwentyAreNoFade) {
  for (uint32_t kind : {0u, 21u, 0xFFFFFFFFu}) {
    FadeSet(kind);
    EXPECT_FALSE(FadeRunning()) << kind;
    FadeUpdate();
    EXPECT_FALSE(FadeRunning()) << kind;
  }
  // A new fade restarts at once from any state.
  FadeSet(2);
  for (int i = 0; i < 50; ++i) FadeUpdate();
  FadeSet(1);
  EXPECT_EQ(FadeState.progress, 0.0f);
  EXPECT_EQ(UpdatesUntilIdle(100), 21);
}

}  // namespace
