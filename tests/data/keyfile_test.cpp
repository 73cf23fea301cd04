// The key-binding file the data tool writes from a manifest: what it refuses
// (a key code the file cannot hold, a threshold out of range), what it writes
// (the game reads it back as the manifest's table and the game's shipped
// keys), and when a file already there is written anew (empty) or kept (a
// player's own).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/shell/padinput.h"
#include "game/shell/savereport.h"
#include "support/file_size_limit.h"
// The data tool's key-file writer and manifest reader, as it runs them.
#include "tools/datagen/keyfile.cpp"
#include "tools/datagen/manifest.cpp"

namespace {

namespace fs = std::filesystem;

// 2P on keys of its own: without them every 2P key is F, bound eleven times.
constexpr char kKeys2P[] = "keyboard 2P UP=49 DOWN=4B LEFT=4A RIGHT=4C WA=51 WB=57 SP=44 DASH=52 GUARD=46 HYPER=45 PAUSE=50\n";

class KeyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tr2-keyfile-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    ExtOptionSetDefaults();
  }
  // Reads a manifest of the given key block; false with error when the
  // manifest reader itself refuses it.
  bool Read(const std::string& block, datagen::KeyFile* keys, std::string* error) {
    const fs::path manifest = folder_ / "manifest.txt";
    std::ofstream(manifest) << "keys exoption.txt\n" << block;
    datagen::Manifest m;
    if (!datagen::ReadManifest(manifest.string(), &m, error)) return false;
    if (m.keyFiles.size() != 1) return false;
    *keys = m.keyFiles[0];
    return true;
  }
  std::string Held() const {
    std::ifstream in(folder_ / "exoption.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Place(const std::string& bytes) { std::ofstream(folder_ / "exoption.txt", std::ios::binary) << bytes; }
  fs::path folder_;
};

// A value the file cannot hold as the manifest means it is refused, naming
// the manifest's line, and nothing is written: a key code beyond one byte is
// not cut to its last digits.
TEST_F(KeyFileTest, ValuesTheFileCannotHoldAreRefused) {
  struct Row {
    const char* setting;
    const char* said;  // after "manifest.txt:2: "; "" written
  };
  const Row rows[] = {
      {"keyboard 1P UP=100000026", "UP=100000026 is no key code the file holds (hexadecimal 01..FE)"},
      {"keyboard 2P WA=FFFFFFFFFFFFFFFFFFFF", "WA=FFFFFFFFFFFFFFFFFFFF is no key code the file holds (hexadecimal 01..FE)"},
      {"keyboard 1P UP=FF", "UP=FF is no key code the file holds (hexadecimal 01..FE)"},
      {"keyboard 1P UP=0", "UP=0 is no key code the file holds (hexadecimal 01..FE)"},
      {"keyboard 1P UP=-26", "UP=-26 is no key code the file holds (hexadecimal 01..FE)"},
      {"keyboard 1P UP=26Z", "UP=26Z is no key code the file holds (hexadecimal 01..FE)"},
      {"keyboard 1P UP=07", "UP=07 is no key code of the keyboard (hexadecimal)"},
      {"keyboard 1P JUMP=26", "JUMP=26 is no key row"},
      {"controller 2P InputBorder=99999999999", "InputBorder=99999999999 is no threshold (1..65535)"},
      {"controller 2P InputBorder=0", "InputBorder=0 is no threshold (1..65535)"},
      {"keyboard 1P WA=49", "key 49 is bound twice"},
      {"keyboard 1P UP=59\ncontroller 1P InputBorder=65535", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    fs::remove(folder_ / "exoption.txt");
    datagen::KeyFile keys;
    std::string error;
    ASSERT_TRUE(Read(std::string(row.setting) + "\n" + kKeys2P, &keys, &error)) << error;
    const bool written = datagen::WriteKeyFile(folder_.string(), keys, &error);
    if (row.said[0] == '\0') {
      EXPECT_TRUE(written) << error;
      ExtOptionSetDefaults();
      ASSERT_TRUE(ExtOptionLoadFrom((folder_ / "exoption.txt").c_str()));
      EXPECT_EQ(KeyTable[KEY_ROW_UP][0], 0x59);
      EXPECT_EQ(KeyTable[KEY_ROW_INPUT_BORDER][0], 65535);
      continue;
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(row.said), std::string::npos) << error;
    // The key-file errors name the manifest's line; "bound twice" is of the whole table.
    if (std::string(row.said).find("twice") == std::string::npos) {
      EXPECT_NE(error.find("manifest.txt:2: "), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(folder_ / "exoption.txt"));
  }
}

// An empty file beside the program holds no player's keys: the tool writes
// the manifest's again. A file holding other bindings is the player's and is
// kept byte for byte (said on stdout).
TEST_F(KeyFileTest, AnEmptyFileIsWrittenAgainAndAPlayersFileIsKept) {
  datagen::KeyFile keys;
  std::string error;
  ASSERT_TRUE(Read(kKeys2P, &keys, &error)) << error;
  ASSERT_TRUE(datagen::WriteKeyFile(folder_.string(), keys, &error)) << error;
  const std::string shipped = Held();
  ASSERT_FALSE(shipped.empty());

  Place("");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(datagen::WriteKeyFile(folder_.string(), keys, &error)) << error;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Held(), shipped);

  const std::string players = "\xEF\xBB\xBF-<KeyBoard 1P>-\r\nUP\t= [ 57 ]\r\n";
  Place(players);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(datagen::WriteKeyFile(folder_.string(), keys, &error)) << error;
  EXPECT_NE(testing::internal::GetCapturedStdout().find("holds other bindings than the manifest's: kept as it is"),
            std::string::npos);
  EXPECT_EQ(Held(), players);
}

// A build cut off while it writes the file (here the disk fills up after 100
// bytes: a file size limit, in a child) leaves no file cut short, which every
// later build would keep as a player's: the next build writes it whole.
TEST_F(KeyFileTest, ABuildCutOffLeavesNoFileCutShort) {
  datagen::KeyFile keys;
  std::string error;
  ASSERT_TRUE(Read(kKeys2P, &keys, &error)) << error;
  const int written = RunWithFileSizeLimit(100, [&keys, this] {
    std::string failure;
    return datagen::WriteKeyFile(folder_.string(), keys, &failure) ? 1 : 0;
  });
  EXPECT_EQ(written, 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "exoption.txt")));
  for (const auto& e : fs::directory_iterator(folder_)) EXPECT_EQ(e.path().filename(), "manifest.txt");

  testing::internal::CaptureStdout();
  ASSERT_TRUE(datagen::WriteKeyFile(folder_.string(), keys, &error)) << error;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Held(), ExtOptionText(KeyTable));
}

// The game's manifest gives every binding the key the game falls back to for
// a key of a player's file that is no key code: the shipped table.
TEST_F(KeyFileTest, TheManifestsKeysAreTheGamesShippedKeys) {
  const char* source = std::getenv("TR2_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  datagen::Manifest m;
  std::string error;
  ASSERT_TRUE(datagen::ReadManifest(std::string(source) + "/data/manifest.txt", &m, &error)) << error;
  ASSERT_EQ(m.keyFiles.size(), 1u);
  ASSERT_TRUE(datagen::WriteKeyFile(folder_.string(), m.keyFiles[0], &error)) << error;
  ExtOptionSetDefaults();
  SaveFolderAvailable();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ExtOptionLoadFrom((folder_ / m.keyFiles[0].path).c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row)
    for (int device = 0; device < kLocalDeviceCount; ++device)
      EXPECT_EQ(KeyTable[row][device], ShippedKey(row, device)) << row << " " << device;
}

}  // namespace
