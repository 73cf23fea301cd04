// Whole battles are a pure function of the match setup and the key words:
// run twice, in two processes, and recorded, saved, loaded and played back,
// they give the same state hash on every frame and the same result.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <cmath>

#include "game/shell/mainloop.h"
#include "game/battle/replaycheck.h"
#include "game/shell/config.h"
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

// A saved replay holds the frames its battle ran: the frame count is the
// battle's last frame (not the room the key vectors had for a whole time
// limit), with and without a time limit, and played back the battle ends on
// that frame with the same final state.
TEST_F(BattleReplayTest, FrameCountIsTheLastFrameOfTheBattle) {
  for (const bool timeLimit : {true, false}) {
    SCOPED_TRACE(timeLimit ? "180 seconds" : "no time limit");
    ConfigData.noTimeLimit = timeLimit ? 0 : 1;
    Script();
    // Without a time limit only a knock-out ends it: two computers at their
    // hardest see to that.
    MatchSetupData m = CpuSetup();
    if (!timeLimit) {
      m.controller[0] = CONTROLLER_CPU;
      m.difficulty = DIFFICULTY_HARD;
    }
    const HeadlessBattleResult rec = Run(m, true);
    ASSERT_TRUE(rec.ended);
    EXPECT_GT(rec.lastFrame, 300);
    EXPECT_LT(rec.lastFrame, 12000);
    EXPECT_EQ(ReplayData.header.frameCount, rec.lastFrame);
    EXPECT_EQ(ReplayData.keys[0].size(), static_cast<size_t>(rec.lastFrame));
    EXPECT_EQ(ReplayData.keys[1].size(), static_cast<size_t>(rec.lastFrame));
    EXPECT_EQ(rec.finalHash, BattleFinalStateHash());
    EXPECT_EQ(ReplayStateHash(ReplayData.header), rec.finalHash);
    const std::string path = SaveFile("frames.rpl").string();
    ASSERT_TRUE(ReplaySave(path.c_str(), ReplayData));
    ReplayRecord loaded{};
    ASSERT_TRUE(ReplayLoad(path.c_str(), loaded)) << ReplayLastError();
    EXPECT_EQ(loaded.header.frameCount, rec.lastFrame);
    EXPECT_EQ(loaded.header.timeLimit, timeLimit ? 180 : 999);

    ConfigData.noTimeLimit = timeLimit ? 1 : 0;  // playback reads the header, not the settings
    const BattleOutcome play = PlayReplayHeadless(loaded);
    EXPECT_TRUE(play.ended);
    EXPECT_EQ(play.lastFrame, rec.lastFrame);
    EXPECT_EQ(play.finalHash, rec.finalHash);
    EXPECT_EQ(ReplayDifferences(loaded.header, play), "");
    script.spans.clear();
  }
}

// The check compares the end, not just the winner: a file longer than its
// battle, a recorded winner or win message the battle does not give, and keys
// changed by one word after the fighters met are all told apart.
TEST_F(BattleReplayTest, TheCheckTellsWhatDiffers) {
  Script();
  // Against a stand-in computer the battle runs to its time-up, so one changed
  // word below changes the final state and nothing else.
  MatchSetupData m = CpuSetup();
  m.chara[1] = CHARA_QUILL;
  Start(m);
  int met = -1;
  int free = -1;  // a frame after that, all buttons live, with side 1 standing and pressing nothing
  while (!Ended()) {
    Step(1);
    if (Ended() || PlayerList.size() != 2) continue;
    const float dx = PlayerList[0].pos[0] - PlayerList[1].pos[0];
    const float dy = PlayerList[0].pos[1] - PlayerList[1].pos[1];
    if (met < 0 && std::sqrt(dx * dx + dy * dy) < 100.0f) met = GameFrame;
    if (met >= 0 && free < 0 && GameFrame >= 200 && PlayerList[0].action == ACTION_NEUTRAL &&
        KeyScript::Read(&script, 0, GameFrame) == 0)
      free = GameFrame;
  }
  ASSERT_GT(met, 0) << "the fighters never met";
  ASSERT_GT(free, 0) << "side 1 never stood free after they met";
  const ReplayRecord rec = ReplayData;
  ASSERT_EQ(rec.header.frameCount, GameFrame);
  EXPECT_EQ(ReplayDifferences(rec.header, PlayReplayHeadless(rec)), "");

  ReplayRecord longer = rec;
  for (auto& keys : longer.keys) keys.insert(keys.end(), 50, 0);
  longer.header.frameCount += 50;
  const std::string tooLong = ReplayDifferences(longer.header, PlayReplayHeadless(longer));
  EXPECT_NE(tooLong.find("the battle ended on frame " + std::to_string(rec.header.frameCount) +
                         ", the recording on frame " + std::to_string(rec.header.frameCount + 50)),
            std::string::npos)
      << tooLong;

  ReplayRecord otherEnd = rec;
  otherEnd.header.winner = 1 - rec.header.winner;
  otherEnd.header.winMessage = -1;  // none chosen: the playback draws one
  const std::string end = ReplayDifferences(otherEnd.header, PlayReplayHeadless(otherEnd));
  EXPECT_NE(end.find("winner side"), std::string::npos) << end;
  EXPECT_NE(end.find("win message"), std::string::npos) << end;
  EXPECT_EQ(end.find("frame"), std::string::npos) << end;

  // A file without a final state (older builds) is checked by its end alone.
  ReplayRecord noHash = rec;
  ReplaySetStateHash(noHash.header, 0);
  EXPECT_EQ(ReplayDifferences(noHash.header, PlayReplayHeadless(noHash)), "");
  // Such a file may hold more frames than the battle ran (a timed battle's key
  // arrays at their full length): it matches when the battle ends within them.
  ReplayRecord noHashLonger = longer;
  ReplaySetStateHash(noHashLonger.header, 0);
  EXPECT_EQ(ReplayDifferences(noHashLonger.header, PlayReplayHeadless(noHashLonger)), "");

  // A dash where the recording stood still.
  ReplayRecord changed = rec;
  changed.keys[0][static_cast<size_t>(free)] = BUTTON_DASH | BUTTON_UP;
  const BattleOutcome play = PlayReplayHeadless(changed);
  const std::string differs = ReplayDifferences(changed.header, play);
  EXPECT_NE(differs.find("final state"), std::string::npos) << "one word changed on frame " << free << ": " << differs;
}

}  // namespace
