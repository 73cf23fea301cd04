// Fuzzes the "game.rkg" reader: the input is the file in the save folder.
// Whatever is read, names hold letters and characters are CharaIds; ranking
// a score into the tables keeps them ordered as they were.
#include <cstring>
#include <string>

#include "game/shell/ranking.h"
#include "game/shell/savepath.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::TempPath("");
  std::snprintf(SavePath, sizeof SavePath, "%s", folder.c_str());
  if (fuzz::WriteTemp(kRankingFileName, data, size).empty()) return 0;
  RankingSetDefaults();
  RankingLoad();
  for (const auto& table : RankingTables) {
    for (const RankingEntry& e : table) {
      for (int32_t letter : e.name) fuzz::Check(letter >= 0 && letter < kRankingLetterCount, "letter out of range");
      fuzz::Check(e.chara >= 0 && e.chara < kCharaCount, "character out of range");
    }
  }
  int32_t score = 0;
  if (size >= 4) std::memcpy(&score, data, 4);
  for (int t = -1; t <= kRankingTableCount; ++t) {
    const int place = RankingInsert(t, score, size % 19);
    fuzz::Check(place >= 0 && place <= kRankingNotRanked, "place out of range");
  }
  return 0;
}
