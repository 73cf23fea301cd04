// The tr2 program from the command line: a headless run of the main loop, a
// computer battle recorded as a replay, and that replay played back and
// checked, each as a separate process like a player or CI would start it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/tr2_run.h"

namespace {

namespace fs = std::filesystem;
using tr2run::Quote;

class Tr2CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tr2_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    if (tr2run::Tr2Path().empty()) GTEST_SKIP() << "tr2 not built beside the tests";
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string* output) { return tr2run::RunTr2(args, dir_.string(), output); }

  // Records the demo battle (with the extra options) into name; its report.
  std::string Record(const std::string& name, const std::string& options = "") {
    std::string out;
    EXPECT_EQ(Run("--record-demo " + Quote((dir_ / name).string()) + " " + options, &out), 0) << out;
    return out;
  }

  static std::vector<unsigned char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static int32_t IntAt(const std::vector<unsigned char>& b, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
  }

  fs::path dir_;
};

TEST_F(Tr2CommandLine, HeadlessRunStartsAndStops) {
  std::string out;
  EXPECT_EQ(Run("--headless --frames 60", &out), 0) << out;
  EXPECT_NE(out.find("tr2: headless run: 60 frames, null device, exit 0"), std::string::npos) << out;
}

TEST_F(Tr2CommandLine, RecordedComputerBattlePlaysBackToTheSameEnd) {
  const std::string recorded = Record("demo.rpl");
  ASSERT_TRUE(fs::exists(dir_ / "demo.rpl"));

  std::string played;
  EXPECT_EQ(Run("--replay " + Quote((dir_ / "demo.rpl").string()), &played), 0) << played;
  EXPECT_NE(played.find("replay: matches its recording"), std::string::npos) << played;
  // The same last frame and the same final state, as printed by both runs;
  // the file's frame count is that last frame.
  int32_t frameA = 0, frameB = 0;
  uint64_t hashA = 0, hashB = 0;
  ASSERT_TRUE(tr2run::ReadBattleEnd(recorded, "demo battle", &frameA, &hashA)) << recorded;
  ASSERT_TRUE(tr2run::ReadBattleEnd(played, "replay", &frameB, &hashB)) << played;
  EXPECT_EQ(frameA, frameB);
  EXPECT_EQ(hashA, hashB);
  const std::vector<unsigned char> bytes = Bytes(dir_ / "demo.rpl");
  ASSERT_GT(bytes.size(), 108u);
  EXPECT_EQ(IntAt(bytes, 68), frameA);
}

// --chara, --level and --stage choose the demo battle; the header shows them.
TEST_F(Tr2CommandLine, DemoBattleOfChosenCharactersLevelAndStage) {
  Record("chosen.rpl", "--chara pella,PELLA --level 2 --stage 15");
  const std::vector<unsigned char> bytes = Bytes(dir_ / "chosen.rpl");
  ASSERT_GT(bytes.size(), 108u);
  EXPECT_EQ(IntAt(bytes, 8), 3);    // PELLA
  EXPECT_EQ(IntAt(bytes, 12), 3);
  EXPECT_EQ(IntAt(bytes, 16), 10);  // both the computer
  EXPECT_EQ(IntAt(bytes, 20), 10);
  EXPECT_EQ(IntAt(bytes, 48), 15);
  EXPECT_EQ(IntAt(bytes, 64), 2);
  std::string played;
  EXPECT_EQ(Run("--replay " + Quote((dir_ / "chosen.rpl").string()), &played), 0) << played;

  struct Bad {
    std::string args;
    const char* says;
  };
  const std::string demo = "--record-demo " + Quote((dir_ / "x.rpl").string());
  for (const Bad& b : {Bad{demo + " --chara PELLA", "--chara"}, Bad{demo + " --chara PELLA,NET", "--chara"},
                       Bad{demo + " --level 3", "--level"}, Bad{demo + " --stage 4", "--stage"},
                       Bad{demo + " --stage", "--stage"}, Bad{"--chara PELLA,PELLA", "--record-demo"}}) {
    SCOPED_TRACE(b.args);
    std::string out;
    EXPECT_EQ(Run(b.args, &out), 2) << out;
    EXPECT_NE(out.find(b.says), std::string::npos) << out;
  }
  EXPECT_FALSE(fs::exists(dir_ / "x.rpl"));
  std::string help;
  EXPECT_EQ(Run("--help", &help), 0);
  EXPECT_NE(help.find("--chara A,B"), std::string::npos) << help;
}

// A replay that records another end than its battle reaches: not a match,
// and the check says how it differs.
TEST_F(Tr2CommandLine, AReplayThatDoesNotEndAsRecordedDoesNotMatch) {
  Record("demo.rpl");
  std::vector<unsigned char> bytes = Bytes(dir_ / "demo.rpl");
  const int32_t winner = IntAt(bytes, 76);
  const int32_t other = 1 - winner;
  std::memcpy(bytes.data() + 76, &other, 4);
  Write(dir_ / "changed.rpl", bytes);
  std::string out;
  EXPECT_EQ(Run("--replay " + Quote((dir_ / "changed.rpl").string()), &out), 1) << out;
  EXPECT_NE(out.find("replay: DIFFERS from its recording: winner side " + std::to_string(winner + 1) +
                     ", recorded side " + std::to_string(other + 1)),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("matches"), std::string::npos) << out;
}

TEST_F(Tr2CommandLine, DamagedReplaysAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    size_t offset;  // an int of the header, or SIZE_MAX for a non-replay
    int32_t value;
    const char* says;
  };
  Record("demo.rpl");
  const std::vector<unsigned char> valid = Bytes(dir_ / "demo.rpl");
  for (const Case& c : {Case{"not a replay", SIZE_MAX, 0, "refused"},
                        Case{"winner INT_MAX", 76, 2147483647, "winner = 2147483647"},
                        Case{"time limit 0", 72, 0, "timeLimit = 0"},
                        Case{"handicap 9", 32, 9, "handicap[0] = 9"},
                        Case{"frame count past the end", 68, 100000, "frameCount = 100000"}}) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = valid;
    if (c.offset == SIZE_MAX) {
      bytes.assign({'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'p', 'l', 'a', 'y'});
    } else {
      std::memcpy(bytes.data() + c.offset, &c.value, 4);
    }
    Write(dir_ / "bad.rpl", bytes);
    std::string out;
    const fs::path log = dir_ / "replay.log";
    fs::remove(log);
    EXPECT_EQ(Run("--replay " + Quote((dir_ / "bad.rpl").string()) + " --log " + Quote(log.string()), &out), 2)
        << out;
    EXPECT_NE(out.find("refused: "), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    // ... and logged with the same reason.
    const std::vector<unsigned char> logged = Bytes(log);
    EXPECT_NE(std::string(logged.begin(), logged.end()).find(c.offset == SIZE_MAX ? "bad.rpl" : c.says),
              std::string::npos);
  }
}

}  // namespace
