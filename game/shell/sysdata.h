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
// file gives the record at its start. True only when the record was read.
bool SystemDataLoad();
// Writes the record through the engine's QSV writer. False when it could not.
bool SystemDataSave();
// Clears progress and unlocks and sets the default unlocks (characters 3, 4,
// 10 and 11, stages 6 and 15, tracks 12 and 16). Keeps head.
void SystemDataSetDefaults();
