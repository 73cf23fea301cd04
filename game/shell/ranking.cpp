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

// Replaces the scores, letters and characters out of range; the first one
// replaced is named on stderr with how many more of each kind there were and
// what they became. Returns how many it replaced.
int SanitizeRanking(const char* path, RankingEntry (&tables)[kRankingTableCount][kRankingEntryCount]) {
  enum Kind { kScore, kLetter, kChara, kKinds };
  static const ReplacedValueKind kKindNames[kKinds] = {{"score", "scores", "0", "0"},
                                                       {"name letter", "name letters", "45 (a blank)", "45 (a blank)"},
                                                       {"character", "characters", "0 (none)", "0 (none)"}};
  static_assert(kRankingBlankLetter == 45 && CHARA_NONE == 0, "the texts name the values used");
  static const char* const kRange[kKinds] = {"0 or more", "0..45", "0..18"};
  ReplacedValues tally;
  ReplacedValuesBegin(&tally, kKindNames, kKinds);
  auto note = [&](int t, int i, const std::string& what, int32_t value, Kind kind) {
    ReplacedValueNote(&tally, kind, "table " + std::to_string(t) + " entry " + std::to_string(i + 1) + " " + what,
                      std::to_string(value), std::string("is out of range (") + kRange[kind] + ")",
                      kKindNames[kind].usedOne);
  };
  for (int t = 0; t < kRankingTableCount; ++t) {
    for (int i = 0; i < kRankingEntryCount; ++i) {
      RankingEntry& e = tables[t][i];
      if (e.score < 0) {
        note(t, i, "score", e.score, kScore);
        e.score = 0;
      }
      for (int k = 0; k < kRankingNameLength; ++k) {
        int32_t& letter = e.name[k];
        if (letter < 0 || letter >= kRankingLetterCount) {
          note(t, i, "name letter " + std::to_string(k + 1), letter, kLetter);
          letter = kRankingBlankLetter;
        }
      }
      if (e.chara < 0 || e.chara >= kCharaCount) {
        note(t, i, "character", e.chara, kChara);
        e.chara = CHARA_NONE;
      }
    }
  }
  return ReplacedValuesReport(path, tally);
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
  // The record's 1440 bytes, and one more to find a longer file (read for
  // its first 1440, said, and kept aside before the next save).
  std::string bytes;
  platform::FileReadStatus status;
  const bool read = platform::ReadRegularFile(path, &bytes, &status, sizeof tables + 1);
  if (!read && status.fault == platform::ReadFault::Missing) {
    g_fileRefused = false;
    RankingSetDefaults();
    RankingSave();
    return false;
  }
  const bool longer = read && CutToRecord(path, status, &bytes, sizeof tables);
  g_fileRefused = !read || bytes.size() != sizeof tables;
  if (g_fileRefused) {
    // Kept on disk as it is; the player's next ranked save keeps it aside.
    kiva::LogPrintf("▲ランキングデータの読み込みに失敗しました。\n");
    const std::string why = !read              ? platform::ReadFaultText(status)
                            : bytes.empty() ? std::string(kEmptyFileText)
                                            : "only " + std::to_string(bytes.size()) + " of its " +
                                                  std::to_string(sizeof tables) + " bytes";
    ReportReadRefusal(path, why.c_str(), ReadFallback::Defaults);
    RankingSetDefaults();
    return false;
  }
  std::memcpy(tables, bytes.data(), sizeof tables);
  // Values out of range are not what the game wrote: the file as it is will be
  // kept aside before a save replaces it.
  g_fileRefused = SanitizeRanking(path, tables) > 0 || longer;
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
  std::string failedAt;
  if (!WriteFileReplacing(path, RankingTables, sizeof RankingTables, &failedAt)) {
    const int error = errno;
    kiva::LogPrintf("▲ランキングデータの保存に失敗しました。\n");
    ReportSaveFailure(path, error, failedAt.c_str());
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
