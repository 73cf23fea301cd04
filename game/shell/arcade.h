// The arcade course: six battles against opponents drawn from a pool, a
// final battle against a fixed opponent, a result after each battle and the
// staff roll at the end; then the ranking and the unlock rules.
#pragma once
#include <cstdint>
#include <vector>

// One step of the course (seven ints).
struct ArcadeStep {
  int32_t type;     // 0 battle, 1 conversation, 2 result, 3 staff roll
  int32_t arg1;     // battle: the player's CharaId; conversation: its number
  int32_t arg2;     // battle: the opponent (1: draw from the pool); conversation: a background id
  int32_t zero[2];
  int32_t stage;    // background id
  int32_t bgm;      // music track (0: the opponent's own)
};

enum ArcadeStepType : int32_t {
  ARCADE_STEP_BATTLE = 0,
  ARCADE_STEP_CONVERSATION = 1,
  ARCADE_STEP_RESULT = 2,
  ARCADE_STEP_ENDROLL = 3,
};

struct ArcadeCourseData {
  int32_t chara = 0;
  int32_t stepIndex = 0;
  std::vector<ArcadeStep> steps;
  std::vector<int32_t> pool;
  int32_t continues = 0;
  int32_t totalScore = 0;
  int32_t rankPlace = 10;  // 0..9, 10 not ranked
  std::vector<int32_t> unlockNotices;  // 1000 + CharaId, 2000 + background id, 3000 + track
  bool recordSaveFailed = false;       // the unlock check could not save "game.sys"
};
extern ArcadeCourseData ArcadeCourse;

// Rebuilds the course for a character (3..16; others leave it empty).
void ArcadeCourseBuild(int chara);
// Runs the next step; flag 1 when the caller is the normal end of a battle.
void ArcadeCourseNext(int flag);
// Adds a won battle's score to the run.
void ArcadeCourseAddScore(int score);
// The background id of the step just entered (battle: its stage;
// conversation: its background), -1 when none.
int ArcadeCourseStepStage();
// The unlock rules on SystemData; fills unlockNotices and saves "game.sys"
// (recordSaveFailed tells whether that failed).
void ArcadeCheckUnlocks();
// The end of a run: CurrentScene 4, the ranking place, the unlock check.
void ArcadeCourseFinish();
