// Whole battles are a pure function of the match setup and the key words:
// run twice, in two processes, and recorded, saved, loaded and played back,
// they give the same state hash on every frame and the same result.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "game/battle/pending.h"
#include "game/shell/replay.h"
#include "support/battle_fixture.h"

namespace {

class BattleReplayTest : public BattleTest {
 protected:
  static MatchSetupData CpuSetup() {
    MatchSetupData m = LocalSetup();
    m.playType = PLAYTYPE_VS_CPU;
    m.controller[1] = CONTROLLER_CPU;
    return m;
  }
  void Script() {
    script.Hold(0, 100, 130, BUTTON_RIGHT | BUTTON_DASH);
    script.Hold(0, 250, 252, BUTTON_GUARD);
    script.Hold(0, 400, 460, BUTTON_UP | BUTTON_DASH);
    script.Hold(0, 700, 705, BUTTON_LEFT | BUTTON_DASH);
    script.Hold(0, 900, 902, BUTTON_GUARD);
  }
  HeadlessBattleResult Run(const MatchSetupData& m, bool scripted) {
    return RunBattleHeadless(m, scripted ? &KeyScript::Read : nullptr, &script, 20000);
  }
};

TEST_F(BattleReplayTest, SameBattleTwiceGivesEqualHashes) {
  Script();
  const HeadlessBattleResult a = Run(CpuSetup(), true);
  const BattleResult ra = ResultData;
  const HeadlessBattleResult b = Run(CpuSetup(), true);
  ASSERT_TRUE(a.ended);
  EXPECT_EQ(a.nextScene, 3);
  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_EQ(std::memcmp(&ra, &ResultData, sizeof ra), 0);
  // The computer side moved (its recorded keys press something) through a
  // battle of its own length (ROSK's computer wins it before the time is up).
  size_t pressing = 0;
  for (ButtonWord w : ReplayData.keys[1]) pressing += (w & 0x3FF) != 0 ? 1 : 0;
  EXPECT_GT(pressing, ReplayData.keys[1].size() / 4);
  EXPECT_GT(a.hashes.size(), 1000u);
}

TEST_F(BattleReplayTest, RecordSaveLoadPlayBack) {
  Script();
  const HeadlessBattleResult rec = Run(CpuSetup(), true);
  ASSERT_TRUE(rec.ended);
  const BattleResult recorded = ResultData;
  const std::string path = SaveFile("battle.rpl").string();
  ASSERT_TRUE(ReplaySave(path.c_str(), ReplayData));

  ReplayRecord loaded{};
  ASSERT_TRUE(ReplayLoad(path.c_str(), loaded)) << ReplayLastError();
  ReplayData = loaded;
  const MatchSetupData m = ReplayMatchSetup(loaded.header);
  ResultData = BattleResult{};
  const HeadlessBattleResult play = Run(m, false);
  ASSERT_TRUE(play.ended);
  EXPECT_EQ(play.hashes, rec.hashes);
  EXPECT_EQ(std::memcmp(&recorded, &ResultData, sizeof recorded), 0);
}

TEST_F(BattleReplayTest, TwoProcessesAgree) {
  Script();
  const HeadlessBattleResult mine = Run(CpuSetup(), true);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    const HeadlessBattleResult child = Run(CpuSetup(), true);
    const size_t n = child.hashes.size();
    (void)!write(fds[1], &n, sizeof n);
    (void)!write(fds[1], child.hashes.data(), n * sizeof(uint64_t));
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  size_t n = 0;
  ASSERT_EQ(read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
  std::vector<uint64_t> theirs(n);
  size_t got = 0;
  while (got < n * sizeof(uint64_t)) {
    const ssize_t r = read(fds[0], reinterpret_cast<char*>(theirs.data()) + got, n * sizeof(uint64_t) - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(theirs, mine.hashes);
}

TEST_F(BattleReplayTest, ComputerSideRecordsZeroInPractice) {
  MatchSetupData m = CpuSetup();
  m.mode = GAMEMODE_PRACTICE;
  const HeadlessBattleResult r = Run(m, true);
  EXPECT_FALSE(r.ended);  // practice ends only through the pause menu
  for (size_t f = 0; f < ReplayData.keys[1].size(); ++f) ASSERT_EQ(ReplayData.keys[1][f], 0) << f;
}

}  // namespace
