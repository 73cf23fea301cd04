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
  static const char* const kNames[kKinds][2] = {{"score", "scores"}, {"name letter", "name letters"},
                                                {"character", "characters"}};
  static const char* const kRange[kKinds] = {"0 or more", "0..45", "0..18"};
  const std::string kUsed[kKinds] = {"0", std::to_string(kRankingBlankLetter) + " (a blank)",
                                     std::to_string(CHARA_NONE) + " (none)"};
  int replaced = 0;
  int more[kKinds] = {};
  std::string key, found, why, used;
  auto note = [&](int t, int i, const std::string& what, int32_t value, Kind kind) {
    if (replaced++ > 0) {
      ++more[kind];
      return;
    }
    key = "table " + std::to_string(t) + " entry " + std::to_string(i + 1) + " " + what;
    found = std::to_string(value);
    why = std::string("is out of range (") + kRange[kind] + ")";
    used = kUsed[kind];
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
  if (replaced > 1) {
    // "(and 3 more values out of range: 2 name letters become 45 (a blank),
    // 1 character becomes 18 (none))"
    std::string tail;
    for (int k = 0; k < kKinds; ++k) {
      if (more[k] == 0) continue;
      tail += tail.empty() ? "" : ", ";
      tail += std::to_string(more[k]) + " " + kNames[k][more[k] > 1 ? 1 : 0] +
              (more[k] > 1 ? " become " : " becomes ") + kUsed[k];
    }
    why += " (and " + std::to_string(replaced - 1) + " more values out of range: " + tail + ")";
  }
  if (replaced > 0) ReportValueReplaced(path, key.c_str(), found, why.c_str(), used);
  return replaced;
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
  g_fileRefused = SanitizeRanking(path, tables) > 0;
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
