#include "game/shell/config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "game/shell/savepath.h"
#include "support/savepath_fixture.h"

namespace {

void PutInt32(std::vector<unsigned char>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
}
void PutInt16(std::vector<unsigned char>& out, int16_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<unsigned char>(static_cast<uint16_t>(v) >> (8 * i)));
}

std::vector<unsigned char> DefaultConfigBytes() {
  std::vector<unsigned char> b;
  for (int d = 0; d < 2; ++d)
    for (int k = 0; k < 7; ++k) PutInt32(b, k);
  b.insert(b.end(), {0, 1, 1, 1});  // window, 32-bit screen, 32-bit textures, show dialog
  PutInt16(b, 10);                  // music
  PutInt16(b, 10);                  // sound effects
  PutInt32(b, 0);                   // time limit on
  PutInt16(b, 0);                   // 4:3
  PutInt16(b, 0);
  return b;
}

using ConfigTest = SaveFolderTest;

TEST_F(ConfigTest, FirstStartWritesTheDefaultsByteForByte) {
  std::memset(&ConfigData, 0, sizeof ConfigData);
  ConfigDataInit();
  const std::vector<unsigned char> bytes = ReadBytes(SaveFile("game.cfg"));
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(bytes, DefaultConfigBytes());
  EXPECT_FALSE(std::filesystem::exists(SaveFile("game.cfg.tmp")));
}

TEST_F(ConfigTest, SavedSettingsLoadBack) {
  ConfigDataSetDefaults();
  ConfigData.fullScreen = 1;
  ConfigData.aspect = 2;
  ConfigData.bgmLevel = 3;
  ConfigData.padButton[1][6] = 15;
  ConfigData.noTimeLimit = 1;
  ASSERT_TRUE(ConfigDataSave());
  const ConfigRecord saved = ConfigData;
  ConfigDataSetDefaults();
  ASSERT_TRUE(ConfigDataLoad());
  EXPECT_EQ(std::memcmp(&ConfigData, &saved, sizeof saved), 0);
  // A second init keeps what is on disk.
  ConfigDataInit();
  EXPECT_EQ(std::memcmp(&ConfigData, &saved, sizeof saved), 0);
}

TEST_F(ConfigTest, FieldsThatSelectTableEntriesAreBroughtIntoRange) {
  ConfigDataSetDefaults();
  ConfigData.padButton[0][2] = 16;
  ConfigData.padButton[1][4] = -1;
  ConfigData.padButton[1][5] = 12;  // valid, kept
  ConfigData.bgmLevel = -3;
  ConfigData.seLevel = 11;
  ConfigData.aspect = 7;
  ConfigData.fullScreen = 1;  // no table behind it, kept
  ASSERT_TRUE(ConfigDataSave());
  ConfigDataSetDefaults();
  ASSERT_TRUE(ConfigDataLoad());
  EXPECT_EQ(ConfigData.padButton[0][2], 2);
  EXPECT_EQ(ConfigData.padButton[1][4], 4);
  EXPECT_EQ(ConfigData.padButton[1][5], 12);
  EXPECT_EQ(ConfigData.bgmLevel, 10);
  EXPECT_EQ(ConfigData.seLevel, 10);
  EXPECT_EQ(ConfigData.aspect, 0);
  EXPECT_EQ(ConfigData.fullScreen, 1);
}

TEST_F(ConfigTest, AFileOfTheWrongSizeIsNotLoadedAndInitWritesTheDefaults) {
  for (size_t size : {size_t{0}, size_t{10}, size_t{71}, size_t{73}}) {
    WriteBytes(SaveFile("game.cfg"), std::vector<unsigned char>(size, 0x7F));
    ConfigDataSetDefaults();
    ConfigData.bgmLevel = 4;
    EXPECT_FALSE(ConfigDataLoad()) << size;
    EXPECT_EQ(ConfigData.bgmLevel, 4) << size;  // the record is left as it was
    ConfigDataInit();
    EXPECT_EQ(ReadBytes(SaveFile("game.cfg")), DefaultConfigBytes()) << size;
  }
}

TEST_F(ConfigTest, ASaveThatCannotWriteReportsFailureAndKeepsTheRecord) {
  ConfigDataSetDefaults();
  std::filesystem::remove_all(SavePath);
  ConfigData.seLevel = 5;
  EXPECT_FALSE(ConfigDataSave());
  EXPECT_EQ(ConfigData.seLevel, 5);
  EXPECT_FALSE(ConfigDataLoad());
}

}  // namespace
