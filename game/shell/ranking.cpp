#include "game/shell/ranking.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/app/app.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"
#include "platform/file.h"

RankingEntry RankingTables[kRankingTableCount][kRankingEntryCount];

namespace {

// The file on disk was there but refused: the next save keeps it aside.
bool g_fileRefused = false;

void SanitizeRanking(RankingEntry (&tables)[kRankingTableCount][kRankingEntryCount]) {
  for (auto& table : tables) {
    for (RankingEntry& e : table) {
      for (int32_t& letter : e.name) {
        if (letter < 0 || letter >= kRankingLetterCount) letter = kRankingBlankLetter;
      }
      if (e.chara < 0 || e.chara >= kCharaCount) e.chara = CHARA_NONE;
    }
  }
}

}  // namespace

void RankingSetDefaults() {
  std::memset(RankingTables, 0, sizeof RankingTables);
  for (int t = 0; t < 3; ++t) {
    for (int i = 0; i < kRankingEntryCount; ++i) {
      RankingEntry& e = RankingTables[t][i];
      e.score = 10000 - 1000 * i;
      for (int32_t& letter : e.name) letter = i;
      e.chara = (i % 2 == 0) ? CHARA_LUMEN : CHARA_PELLA;
    }
  }
}

bool RankingLoad() {
  char path[kSavePathSize];
  RankingEntry tables[kRankingTableCount][kRankingEntryCount];
  if (!MakeSaveFilePath(path, sizeof path, kRankingFileName)) {
    // No save folder this run: the default tables, nothing to write.
    RankingSetDefaults();
    return false;
  }
  // The record's 1440 bytes: a longer file gives its first 1440, as the
  // other save files do.
  std::string bytes;
  platform::FileReadStatus status;
  const bool read = platform::ReadRegularFile(path, &bytes, &status, sizeof tables);
  if (!read && status.fault == platform::ReadFault::Missing) {
    g_fileRefused = false;
    RankingSetDefaults();
    RankingSave();
    return false;
  }
  g_fileRefused = !read || bytes.size() != sizeof tables;
  if (g_fileRefused) {
    // Kept on disk as it is; the player's next ranked save keeps it aside.
    kiva::LogPrintf("▲ランキングデータの読み込みに失敗しました。\n");
    const std::string why = !read ? platform::ReadFaultText(status)
                                  : "only " + std::to_string(bytes.size()) + " of its " +
                                        std::to_string(sizeof tables) + " bytes";
    ReportReadRefusal(path, why.c_str(), ReadFallback::Defaults);
    RankingSetDefaults();
    return false;
  }
  std::memcpy(tables, bytes.data(), sizeof tables);
  SanitizeRanking(tables);
  std::memcpy(RankingTables, tables, sizeof tables);
  kiva::LogPrintf("●ランキングデータを読み込みました。\n");
  return true;
}

bool RankingSave() {
  char path[kSavePathSize];
  if (!MakeSaveFilePath(path, sizeof path, kRankingFileName)) {
    kiva::LogPrintf("▲ランキングデータの保存に失敗しました。\n");
    ReportSaveFailure(kRankingFileName, ENAMETOOLONG);
    return false;
  }
  if (!KeepRefusedFileAside(path, &g_fileRefused)) {
    kiva::LogPrintf("▲ランキングデータの保存に失敗しました。\n");
    return false;
  }
  if (!WriteFileReplacing(path, RankingTables, sizeof RankingTables)) {
    const int error = errno;
    kiva::LogPrintf("▲ランキングデータの保存に失敗しました。\n");
    ReportSaveFailure(path, error);
    return false;
  }
  kiva::LogPrintf("●ランキングデータを保存しました。\n");
  return true;
}

int RankingInsert(int table, int score, int chara) {
  if (table < 0 || table >= kRankingTableCount) return kRankingNotRanked;
  RankingEntry* entries = RankingTables[table];
  for (int i = 0; i < kRankingEntryCount; ++i) {
    if (entries[i].score >= score) continue;
    for (int j = kRankingEntryCount - 2; j >= i; --j) entries[j + 1] = entries[j];
    entries[i].score = score;
    entries[i].chara = chara;
    for (int32_t& letter : entries[i].name) letter = kRankingBlankLetter;
    return i;
  }
  return kRankingNotRanked;
}
