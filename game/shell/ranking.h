// The high scores of the arcade course, kept in "game.rkg" in the save folder.
#pragma once
#include <cstdint>

#include "game/shell/tables.h"

constexpr int kRankingTableCount = 4;  // one per Difficulty
constexpr int kRankingEntryCount = 10; // best first
constexpr int kRankingNameLength = 7;
constexpr int kRankingLetterCount = 46;  // 0..25 A..Z, 26..35 digits, 36..45 symbols
constexpr int32_t kRankingBlankLetter = 45;
constexpr int kRankingNotRanked = 10;

struct RankingEntry {
  int32_t score;
  int32_t name[kRankingNameLength];  // letter indices 0..45
  int32_t chara;                     // the CharaId that made the score
};
static_assert(sizeof(RankingEntry) == 36, "a ranking entry holds 36 bytes");

constexpr const char kRankingFileName[] = "game.rkg";

// The image of "game.rkg" (1440 bytes, little-endian).
extern RankingEntry RankingTables[kRankingTableCount][kRankingEntryCount];
static_assert(sizeof(RankingTables) == 1440, "game.rkg holds 1440 bytes");

// Reads "game.rkg": its first 1440 bytes. A missing file gives the default
// tables, which are saved. A shorter or unreadable file gives the defaults and
// is left untouched until the next save, which keeps it aside first
// (KeepRefusedFileAside). Letters outside 0..45 read as blanks and characters
// outside 0..18 as 0. True only when the file was read.
bool RankingLoad();
// Writes the tables (through a temporary file). False when it could not.
bool RankingSave();
// Builds the default tables.
void RankingSetDefaults();
// Ranks a score into table t (0..3): returns the place 0..9 where it now
// stands with a blank name, or 10 when it is not ranked (or t is no table).
// A score equal to an existing one ranks below it.
int RankingInsert(int table, int score, int chara);
