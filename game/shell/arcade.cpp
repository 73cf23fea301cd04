/*
 * Builds and steps the arcade course for one character. ArcadeCourseBuild fills a list of steps,
 * with each battle followed by a result step and the ending roll last, plus a pool of random
 * opponents. ArcadeCourseNext reads the step at stepIndex, sets the match setup and the scene for
 * it, and advances. Once the index passes the end, ArcadeCourseFinish enters the score in the
 * ranking. ArcadeCheckUnlocks then opens characters, stages and music by clear counts or play
 * count, and saves the system data.
 */
#include "game/shell/arcade.h"

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/scenes/conversation.h"
#include "game/shell/charparam.h"
#include "game/shell/mainloop.h"
#include "game/shell/ranking.h"
#include "game/shell/sysdata.h"

ArcadeCourseData ArcadeCourse;

namespace {

constexpr int32_t kCharaLumen = 10;

// Each battle is paired with a result step, so the battles built here sit at the even indices 0 to
// 12.
void AddBattle(int chara, int opponent, int stage, int bgm) {
  ArcadeCourse.steps.push_back(ArcadeStep{ARCADE_STEP_BATTLE, chara, opponent, {0, 0}, stage, bgm});
  ArcadeCourse.steps.push_back(ArcadeStep{ARCADE_STEP_RESULT, 0, 0, {0, 0}, 0, 0});
}

// A character counts as cleared if it is marked in any of the three rows of arcadeCleared.
bool Cleared(int chara) {
  for (int d = 0; d < 3; ++d)
    if (SystemData.arcadeCleared[d][chara] == 1) return true;
  return false;
}

int ClearedCount(int first, int last) {
  int n = 0;
  for (int c = first; c <= last; ++c) n += Cleared(c) ? 1 : 0;
  return n;
}

}  // namespace

void ArcadeCourseBuild(int c) {
  ArcadeCourseData& a = ArcadeCourse;
  a.stepIndex = 0;
  a.steps.clear();
  a.pool.clear();
  a.unlockNotices.clear();
  a.recordSaveFailed = false;
  a.chara = c;
  a.continues = 0;
  a.totalScore = 0;
  a.rankPlace = kRankingNotRanked;
  // Characters outside 3..16 get an empty course, so the first ArcadeCourseNext finishes at once.
  if (c < 3 || c > 16) return;
  static constexpr int32_t kPool[10] = {4, 5, 6, 7, 8, 11, 12, 13, 14, 15};
  // The chosen character is left out of the pool. That gives 9 opponents for characters in the
  // pool and 10 for the rest, enough for the six random battles.
  for (int32_t id : kPool)
    if (id != c) a.pool.push_back(id);
  static constexpr int32_t kStages[6] = {15, 6, 7, 8, 9, 11};
  static constexpr int32_t kBgms[6] = {16, 12, 13, 11, 17, 15};
  // Opponent 1 marks a random battle; ArcadeCourseNext replaces it with a pick from the pool.
  for (int i = 0; i < 6; ++i) AddBattle(c, 1, kStages[i], kBgms[i]);
  // The seventh battle has a fixed opponent: 9 for characters up to 9 (3 for 9 itself), and 16 for
  // the rest (10 for 16 itself).
  if (c <= 9) {
    AddBattle(c, c == 9 ? 3 : 9, 12, 14);
  } else {
    AddBattle(c, c == 16 ? 10 : 16, 17, 14);
  }
  a.steps.push_back(ArcadeStep{ARCADE_STEP_ENDROLL, 0, 0, {0, 0}, 0, 0});
}

void ArcadeCourseFinish() {
  CurrentScene = SCENE_MENU;
  ArcadeCourse.rankPlace = RankingInsert(MatchSetup.difficulty, ArcadeCourse.totalScore, MatchSetup.chara[0]);
  ArcadeCheckUnlocks();
}

void ArcadeCourseNext(int flag) {
  ArcadeCourseData& a = ArcadeCourse;
  if (a.stepIndex < 0 || a.stepIndex >= static_cast<int32_t>(a.steps.size())) {
    ArcadeCourseFinish();
    return;
  }
  // A lost battle (winner 1) goes to the result scene without advancing stepIndex, so the next
  // call runs the same step again.
  if (flag == 1 && ResultData.winner == 1) {
    CurrentScene = SCENE_RESULT;
    return;
  }
  ArcadeStep& s = a.steps[static_cast<size_t>(a.stepIndex)];
  switch (s.type) {
    case ARCADE_STEP_BATTLE: {
      MatchSetup.chara[0] = s.arg1;
      int32_t opponent = s.arg2;
      if (opponent == 1) {
        const int n = static_cast<int>(a.pool.size());
        if (n > 0) {
          // The modulo keeps the index in 0..n-1; e.g. with n of 9, a draw of 47 picks index 2.
          const int i = kiva::RandInt(0, n * 10) % n;
          opponent = a.pool[static_cast<size_t>(i)];
          a.pool.erase(a.pool.begin() + i);
        } else {
          // An emptied pool (more random battles than opponents) meets LUMEN.
          kiva::LogPrintf("▲対戦相手の候補がありません。\n");
          opponent = kCharaLumen;
        }
        // Written back into the step, so a retry after a loss meets the same opponent instead of
        // drawing again.
        s.arg2 = opponent;
      }
      MatchSetup.chara[1] = opponent;
      // A step bgm of 0 falls back to the opponent's theme from the character table.
      MatchSetup.bgm = s.bgm != 0 ? s.bgm : CharacterParamTable[opponent].themeBgm;
      // With no continues used, final stages 12 and 17 become 13 and 18. The step keeps the
      // swapped stage for any retry.
      if (s.stage == 12 && a.continues == 0) s.stage = 13;
      if (s.stage == 17 && a.continues == 0) s.stage = 18;
      MatchSetup.stage = s.stage;
      CurrentScene = SCENE_BATTLE;
      break;
    }
    case ARCADE_STEP_CONVERSATION:
      ConversationInit(s.arg1);
      BackgroundLoad(s.arg2);
      CurrentScene = SCENE_CONVERSATION;
      break;
    case ARCADE_STEP_RESULT:
      CurrentScene = SCENE_RESULT;
      break;
    case ARCADE_STEP_ENDROLL:
      CurrentScene = SCENE_ENDROLL;
      break;
    default:
      break;
  }
  ++a.stepIndex;
}

void ArcadeCourseAddScore(int score) { ArcadeCourse.totalScore += score; }

// Looks at the step last started, stepIndex - 1. Returns a battle's stage, a conversation's
// background, or -1 for other steps or before the first call.
int ArcadeCourseStepStage() {
  const ArcadeCourseData& a = ArcadeCourse;
  const int i = a.stepIndex - 1;
  if (i < 0 || i >= static_cast<int>(a.steps.size())) return -1;
  const ArcadeStep& s = a.steps[static_cast<size_t>(i)];
  if (s.type == ARCADE_STEP_BATTLE) return s.stage;
  if (s.type == ARCADE_STEP_CONVERSATION) return s.arg2;
  return -1;
}

void ArcadeCheckUnlocks() {
  ArcadeCourseData& a = ArcadeCourse;
  a.unlockNotices.clear();
  const int p = SystemData.playCount;
  struct Rule {
    uint8_t* target;
    bool open;
    int32_t notice;
  };
  // Each rule opens its flag when either its clear count or the play count reaches the threshold.
  // For example, a play count of 30 alone opens character 16 and stage 12.
  const Rule rules[8] = {
      {&SystemData.charaUnlocked[16], ClearedCount(10, 15) >= 1 || p >= 30, 1016},
      {&SystemData.charaUnlocked[9], ClearedCount(3, 8) >= 1 || p >= 60, 1009},
      {&SystemData.stageUnlocked[17], ClearedCount(10, 16) >= 2 || p >= 15, 2017},
      {&SystemData.stageUnlocked[12], ClearedCount(3, 9) >= 2 || p >= 30, 2012},
      {&SystemData.stageUnlocked[18], ClearedCount(10, 16) >= 4 || p >= 45, 2018},
      {&SystemData.stageUnlocked[13], ClearedCount(3, 9) >= 4 || p >= 60, 2013},
      {&SystemData.bgmUnlocked[14], ClearedCount(3, 16) >= 5 || p >= 90, 3014},
      {&SystemData.bgmUnlocked[20], ClearedCount(3, 16) >= 10 || p >= 120, 3020},
  };
  for (const Rule& r : rules) {
    // Flags that are already open are skipped, so each notice is queued only the first time its
    // flag opens.
    if (*r.target != 0 || !r.open) continue;
    *r.target = 1;
    a.unlockNotices.push_back(r.notice);
  }
  // The save runs even when nothing opened; a failed save only sets recordSaveFailed.
  a.recordSaveFailed = !SystemDataSave();
}
