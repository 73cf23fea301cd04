// Message pop-ups: lifetime (every type, the guard pop-up included), the
// rise, the stretch and blink of the picture, the zoom, and a missing pack.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/popup.h"
#include "support/hud_env.h"

namespace {

using battletest::BattleDrawTest;

class PopupTest : public BattleDrawTest {
 protected:
  // The pictures are looked up under the working folder: start in the test's
  // own empty folder, so that game data generated into the build folder
  // (where the tests run) is not found.
  void SetUp() override {
    BattleDrawTest::SetUp();
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    MessageInit();
    std::filesystem::current_path(cwd);
  }
  void TearDown() override {
    MessageExit();
    BattleDrawTest::TearDown();
  }
};

TEST_F(PopupTest, EveryTypeRisesAndIsErasedByTheFortySecondUpdate) {
  for (int type = 0; type < kMessageTypeCount; ++type) {
    const float pos[3] = {10.0f, 20.0f, 0.0f};
    MessageAdd(type, pos, 100 + type);
    for (int u = 1; u <= 41; ++u) {
      MessageUpdate();
      ASSERT_EQ(MessageList.size(), 1u) << "type " << type << " update " << u;
      EXPECT_EQ(MessageList[0].frame, u);
    }
    EXPECT_FLOAT_EQ(MessageList[0].y, 20.0f + 41 * 1.5f);
    EXPECT_EQ(MessageList[0].owner, 100 + type);
    MessageUpdate();
    EXPECT_TRUE(MessageList.empty()) << "type " << type;
  }
}

TEST_F(PopupTest, EraseInTheMiddleKeepsTheOrderOfTheRest) {
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  MessageAdd(0, pos, 1);
  for (int i = 0; i < 10; ++i) MessageUpdate();
  MessageAdd(4, pos, 2);
  MessageAdd(1, pos, 3);
  for (int i = 0; i < 32; ++i) MessageUpdate();  // the first is erased now
  ASSERT_EQ(MessageList.size(), 2u);
  EXPECT_EQ(MessageList[0].owner, 2);
  EXPECT_EQ(MessageList[1].owner, 3);
}

TEST_F(PopupTest, PictureHoldsThenWidensAndFlattensAndBlinks) {
  CameraCentre[0] = 100.0f;
  CameraCentre[1] = 50.0f;
  struct Case {
    float zoom;
    int frame;
    int halfW, halfH;
    uint32_t alpha;
  };
  const Case cases[] = {
      {1.0f, 0, 50, 50, 225},   {1.0f, 19, 50, 50, 96},  {1.0f, 20, 50, 50, 225}, {1.0f, 30, 65, 25, 225},
      {1.0f, 40, 80, 0, 225},   {2.0f, 0, 25, 25, 225},  {2.0f, 30, 33, 13, 225}, {0.5f, 21, 103, 95, 96},
  };
  for (const Case& c : cases) {
    CameraZoom = c.zoom;
    const MessageData m{0, 100.0f + 40.0f * c.zoom, 50.0f + 20.0f * c.zoom, 0.0f, c.frame, 0};
    const MessageQuad q = MessageGetQuad(m);
    // (140, 70) in arena units, zoom 1: 40 right and 20 up of the centre.
    const int cx = 552, cy = 492;
    EXPECT_NEAR(q.right - cx, c.halfW, 1) << c.zoom << " " << c.frame;
    EXPECT_NEAR(cx - q.left, c.halfW, 1) << c.zoom << " " << c.frame;
    EXPECT_NEAR(q.bottom - cy, c.halfH, 1) << c.zoom << " " << c.frame;
    EXPECT_NEAR(cy - q.top, c.halfH, 1) << c.zoom << " " << c.frame;
    EXPECT_EQ(q.alpha, c.alpha);
  }
}

TEST_F(PopupTest, MissingPackLogsEachEntryAndDrawsNothing) {
  const std::string log = ReadLog();
  EXPECT_NE(log.find("-------------------------->> Message Init start <<--------------------------\n"), std::string::npos);
  EXPECT_NE(log.find("▲メッセージ画像[msg_canl]"), std::string::npos);
  EXPECT_NE(log.find("▲メッセージ画像[msg_gurd]"), std::string::npos);
  EXPECT_EQ(MessageTextures[5], nullptr);
  EXPECT_EQ(MessageTextures[6], nullptr);
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  for (int type = 0; type < kMessageTypeCount; ++type) MessageAdd(type, pos, 0);
  MessageAdd(9, pos, 0);  // no picture of its own: skipped by the draw
  platform::gfx::ClearNullDrawLog();
  ASSERT_EQ(kiva::BeginScene(), 1);
  MessageDraw();
  kiva::EndScene();
  EXPECT_EQ(Draws(), 0u);
  const int textures = kiva::GetTextureCount();
  MessageExit();
  EXPECT_EQ(kiva::GetTextureCount(), textures - kMessageTypeCount);
  EXPECT_TRUE(MessageList.empty());
  EXPECT_NE(ReadLog().find("-------------------------->> Message Exit orver <<--------------------------\n"),
            std::string::npos);
  MessageInit();
}

TEST_F(PopupTest, PicturesFromThePackAreDrawnInListOrder) {
  MessageExit();
  std::vector<Entry> entries;
  for (const char* name : {"msg_canl", "msg_pass", "msg_chrg", "msg_gurd"})
    entries.push_back(Entry{name, 128, 128, kiva::testenv::MakeImage(128, 128, [](int, int) { return 0xffffffffu; })});
  // The pack under the working folder, both as "mdl/msgMdl.dat" and under
  // the literal name, whichever way the loader spells the path.
  namespace fs = std::filesystem;
  const std::string pack = WritePack("msgMdl.dat", entries);
  fs::create_directories(dir_ / "mdl");
  fs::copy_file(pack, dir_ / "mdl" / "msgMdl.dat");
  fs::copy_file(pack, dir_ / "mdl\\msgMdl.dat");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  MessageInit();
  fs::current_path(cwd);
  for (int type = 0; type < kMessageTypeCount; ++type) {
    ASSERT_NE(MessageTextures[type], nullptr);
    EXPECT_TRUE(MessageTextures[type]->IsValid()) << type;
  }
  EXPECT_NE(MessageTextures[3], MessageTextures[4]);
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  MessageAdd(2, pos, 0);
  MessageAdd(4, pos, 0);
  platform::gfx::ClearNullDrawLog();
  ASSERT_EQ(kiva::BeginScene(), 1);
  MessageDraw();
  kiva::EndScene();
  EXPECT_EQ(Draws(), 2u);
}

}  // namespace
