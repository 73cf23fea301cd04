// Progress, unlocks and play counts, kept in "game.sys" (QSV form) in the save
// folder.
#pragma once
#include <cstdint>

#include "game/shell/tables.h"

constexpr int kStageUnlockCount = 20;  // by background id
constexpr int kBgmUnlockCount = 22;    // by music track
constexpr int32_t kSystemDataHead = 900;

// The 164-byte record of "game.sys" (little-endian).
struct SystemRecord {
  int32_t head;                                       // 900
  uint8_t charaUnlocked[kCharaCount];                 // 1 = selectable
  uint8_t stageUnlocked[kStageUnlockCount];
  uint8_t bgmUnlocked[kBgmUnlockCount];
  uint8_t padding[3];
  int32_t playCount;                                  // arcade progress counter
  int32_t arcadeClears[kDifficultyCount];             // courses cleared per difficulty
  uint8_t arcadeCleared[kDifficultyCount][kCharaCount];  // 1 once that character cleared it
};
static_assert(sizeof(SystemRecord) == 164, "game.sys holds 164 bytes");

constexpr const char kSystemFileName[] = "game.sys";

extern SystemRecord SystemData;

// head = 900, then SystemDataLoad.
void SystemDataInit();
// Reads "game.sys". A missing file gives the defaults, which are saved at
// once. A file the reader refuses (wrong signature, length or size) also
// gives the defaults but is left on disk untouched until the next
// SystemDataSave, which keeps it aside first (KeepRefusedFileAside). A longer
// file gives the record at its start (said; only one byte more is read).
// Every value is checked against the values the game writes (head 900,
// unlock and cleared marks 0 or 1, padding 0, counters 0 or more): one
// outside them takes its default (0 for the counters and cleared marks), said
// on stderr, and the file is kept aside before the next save as a refused
// one is. True only when the record was read.
bool SystemDataLoad();
// Writes the record through the engine's QSV writer. False when it could not.
bool SystemDataSave();
// Adds one to a counter of the record (playCount, arcadeClears); a counter at
// its largest value stays there.
void SystemDataCountUp(int32_t* counter);
// Clears progress and unlocks and sets the default unlocks (characters 3, 4,
// 10 and 11, stages 6 and 15, tracks 12 and 16); head = 900, as every
// record the game writes holds.
void SystemDataSetDefaults();
