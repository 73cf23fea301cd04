// The tr2 program from the command line: a headless run of the main loop, a
// computer battle recorded as a replay, and that replay played back and
// checked, each as a separate process like a player or CI would start it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>

#include "game/battle/battle.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/registry.h"
#include "game/shell/replay.h"
#include "support/battle_fixture.h"

namespace {

namespace fs = std::filesystem;

class Tr2CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tr2_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    tr2_ = std::string(std::getenv("TR2_BINARY_DIR")) + "/tr2";
    if (access(tr2_.c_str(), X_OK) != 0) GTEST_SKIP() << "tr2 not built at " << tr2_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs tr2 with the arguments; returns its exit code and its output.
  int Run(const std::string& args, std::string* output) {
    const std::string cmd = "TR2_DOCUMENTS_DIR='" + dir_.string() + "' TR2_LOCK_DIR='" + dir_.string() + "' '" +
                            tr2_ + "' " + args + " 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string tr2_;
};

TEST_F(Tr2CommandLine, HeadlessRunStartsAndStops) {
  std::string out;
  EXPECT_EQ(Run("--headless --frames 60", &out), 0) << out;
  EXPECT_NE(out.find("tr2: headless run: 60 frames, null device, exit 0"), std::string::npos) << out;
}

TEST_F(Tr2CommandLine, RecordedComputerBattlePlaysBackToTheSameEnd) {
  const std::string replay = (dir_ / "demo.rpl").string();
  std::string recorded;
  ASSERT_EQ(Run("--record-demo '" + replay + "'", &recorded), 0) << recorded;
  ASSERT_TRUE(fs::exists(replay));

  std::string played;
  EXPECT_EQ(Run("--replay '" + replay + "'", &played), 0) << played;
  EXPECT_NE(played.find("replay: matches its recording"), std::string::npos) << played;
  // The same frames and the same final state, as printed by both runs.
  const auto line = [](const std::string& text, const char* prefix) {
    const size_t at = text.find(prefix);
    return at == std::string::npos ? std::string() : text.substr(at + std::string(prefix).size(),
                                                                 text.find('\n', at) - at - std::string(prefix).size());
  };
  EXPECT_FALSE(line(recorded, "demo battle: ").empty());
  EXPECT_EQ(line(recorded, "demo battle: "), line(played, "replay: "));
}

// A ROSK battle recorded in this process (the demo recorder fights its own
// pair) and checked by the program: it ends as recorded, on the same state.
TEST_F(Tr2CommandLine, RecordedRoskBattlePlaysBackToTheSameState) {
  setenv("TR2_DOCUMENTS_DIR", dir_.c_str(), 1);
  ApplicationDataInit();
  ConfigDataSetDefaults();
  FadeInit();
  const MatchSetupData m = TwoFighterMatch(CHARA_ROSK, CHARA_PELLA, CONTROLLER_CPU, CONTROLLER_CPU, DIFFICULTY_HARD);
  const HeadlessBattleResult run = RunBattleHeadless(m, nullptr, nullptr, 20000);
  FadeExit();
  unsetenv("TR2_DOCUMENTS_DIR");
  ASSERT_TRUE(run.ended);
  const std::string replay = (dir_ / "rosk.rpl").string();
  ASSERT_TRUE(ReplaySave(replay.c_str(), ReplayData));

  std::string played;
  EXPECT_EQ(Run("--replay '" + replay + "'", &played), 0) << played;
  EXPECT_NE(played.find("replay: matches its recording"), std::string::npos) << played;
  char state[32];
  std::snprintf(state, sizeof state, "final state %016" PRIx64, run.hashes.back());
  EXPECT_NE(played.find(state), std::string::npos) << played << " (want " << state << ")";
}

TEST_F(Tr2CommandLine, DamagedReplayIsRefused) {
  const std::string replay = (dir_ / "bad.rpl").string();
  std::FILE* f = std::fopen(replay.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a replay", f);
  std::fclose(f);
  std::string out;
  EXPECT_EQ(Run("--replay '" + replay + "'", &out), 2) << out;
  EXPECT_NE(out.find("refused"), std::string::npos) << out;
}

}  // namespace
