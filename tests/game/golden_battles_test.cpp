// The committed table of computer battles (tests/golden/battles.txt), written
// from a Release build by scripts/golden.sh: this build (sanitizers on) must
// run every row's battle to the same last frame, winner and final state hash,
// and its replay must play back to the same end. Same code, same battle,
// whatever the compiler's optimisation.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/replaycheck.h"
#include "support/savepath_fixture.h"

namespace {

namespace fs = std::filesystem;

struct GoldenRow {
  int line = 0;
  std::string text;
  DemoBattleOptions options;
  bool hasResult = false;
  int32_t lastFrame = 0;
  int32_t winnerSide = 0;  // 1 or 2
  uint64_t hash = 0;
};

std::vector<GoldenRow> ReadTable(const std::string& path, std::vector<std::string>* errors) {
  std::vector<GoldenRow> rows;
  std::ifstream in(path);
  if (!in) {
    errors->push_back("cannot read " + path);
    return rows;
  }
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::istringstream words(text);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    GoldenRow row;
    row.line = line;
    row.text = text;
    std::string second, level, stage, frames, winner, hash;
    words >> second >> level >> stage;
    const std::string where = path + ":" + std::to_string(line) + ": ";
    if (!ParseDemoCharas((first + "," + second).c_str(), row.options.chara) ||
        !ParseDemoNumber(level.c_str(), 0, 2, &row.options.level) ||
        !ParseDemoNumber(stage.c_str(), kReplayStageFirst, kReplayStageLast, &row.options.stage)) {
      errors->push_back(where + "not a match (characters, level 0..2, stage 5..19): " + text);
      continue;
    }
    if (words >> frames >> winner >> hash) {
      row.hasResult = ParseDemoNumber(frames.c_str(), 1, 1000000, &row.lastFrame) &&
                      ParseDemoNumber(winner.c_str(), 1, 2, &row.winnerSide) &&
                      std::sscanf(hash.c_str(), "%" SCNx64, &row.hash) == 1;
    }
    if (!row.hasResult) errors->push_back(where + "no expected result: run scripts/golden.sh --write");
    rows.push_back(row);
  }
  return rows;
}

std::string Describe(const BattleOutcome& o) {
  char text[128];
  std::snprintf(text, sizeof text, "last frame %d, winner side %d, final state %016" PRIx64, o.lastFrame, o.winner + 1,
                o.finalHash);
  return text;
}

// The battles run in an empty folder, without the generated data: what they
// load only draws and plays, so the Release build's results (taken with the
// data beside tr2) must come out the same, and nothing is decoded for nothing.
class GoldenBattles : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    home_ = fs::current_path();
    fs::current_path(documents_);
  }
  void TearDown() override {
    fs::current_path(home_);
    SaveFolderTest::TearDown();
  }
  fs::path home_;
};

TEST_F(GoldenBattles, EveryRowEndsAsTheReleaseBuildRecorded) {
  std::vector<std::string> errors;
  const std::vector<GoldenRow> rows = ReadTable(std::string(std::getenv("TR2_SOURCE_DIR")) + "/tests/golden/battles.txt", &errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  EXPECT_FALSE(rows.empty());
  for (const GoldenRow& row : rows) {
    if (!row.hasResult) continue;
    SCOPED_TRACE("row " + std::to_string(row.line) + ": " + row.text);
    HeadlessBattleServicesInit();
    const BattleOutcome run = RunDemoBattleHeadless(row.options);
    const ReplayRecord replay = ReplayData;
    const BattleOutcome play = PlayReplayHeadless(replay);
    HeadlessBattleServicesExit();

    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.lastFrame, row.lastFrame) << Describe(run);
    EXPECT_EQ(run.winner + 1, row.winnerSide) << Describe(run);
    EXPECT_EQ(run.finalHash, row.hash) << Describe(run);
    EXPECT_EQ(replay.header.frameCount, run.lastFrame);
    EXPECT_EQ(ReplayDifferences(replay.header, play), "");
    EXPECT_EQ(play.finalHash, run.finalHash) << Describe(play);
  }
}

}  // namespace
