/*
 * Says every save and read problem as one line on stderr, after the program name, and also through
 * kiva::LogPrintf; it keeps the last failure text and a count of failures for callers to query.
 * Read problems go through SayReadOnce, which says each exact text once, until SaveFolderAvailable
 * clears that memory. After ReportNoSaveFolder, later save failures are counted but not said
 * again. A ReplacedValues tally gathers the out-of-range values of one file read, so that one line
 * names the first and counts the rest by kind.
 */
#include "game/shell/savereport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/app/app.h"

namespace {

// The text of the last failure said. Pointers that the failure reports return point into it until
// the next failure.
std::string g_last;
// Counts failed saves, including those not said while there is no save folder.
int g_count = 0;
bool g_noSaveFolder = false;  // said once: no save of this run can be made
std::string g_lastRead;
// The read lines said so far, by exact text. g_lastRead keeps the latest, whether it was said or
// not.
std::set<std::string> g_readsSaid;

// The prefix of every line; SetReportProgramName replaces it, and falls back to this value when
// given null or "".
std::string g_program = "tr2";

void Say(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", g_program.c_str(), text.c_str());
  // Flushed at once, so each line is out before the program goes on.
  std::fflush(stderr);
}

// A line about a file read, said once (a file read twice in a run is told
// about once).
const char* SayReadOnce(std::string text) {
  g_lastRead = std::move(text);
  // insert returns false for a text already said; that text is then only stored and returned.
  if (g_readsSaid.insert(g_lastRead).second) {
    Say(g_lastRead);
    kiva::LogPrintf("▲読み込めません: %s\n", g_lastRead.c_str());
  }
  return g_lastRead.c_str();
}

}  // namespace

// Makes a found value printable inside quotes. At most 40 bytes are kept, then "...". NUL and tab
// become \0 and \t; other control bytes, bytes from 0x7F up, the quote and the backslash become
// \xHH. For example, a"b becomes a\x22b. The bytes of multi-byte text are escaped one by one.
std::string ShownAsFound(const std::string& value) {
  constexpr size_t kMaxShown = 40;
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // The limit is checked before each byte, so a value of exactly 40 bytes gets no "...".
    if (i == kMaxShown) {
      out += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c == '\0') {
      out += "\\0";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

const char* ReportNoSaveFolder(const char* path, int error) {
  const char* reason = error != 0 ? std::strerror(error) : "unknown error";
  g_last = std::string("could not make the save folder \"") + (path != nullptr ? path : "") + "\": " + reason +
           "; nothing is saved this run";
  ++g_count;
  // From here on, ReportSaveFailure counts failures but says nothing, until SaveFolderAvailable.
  g_noSaveFolder = true;
  Say(g_last);
  kiva::LogPrintf("▲保存フォルダを作成できません: %s\n", g_last.c_str());
  return g_last.c_str();
}

void SaveFolderAvailable() {
  g_noSaveFolder = false;
  g_readsSaid.clear();
}

// The fallback chooses the lead and the ending. For example, PartRead gives: read only part of
// "<full path>": <why>; the values it holds are used, the others keep theirs. A null or empty why
// reads "unknown error".
const char* ReportReadRefusal(const char* path, const char* why, ReadFallback fallback) {
  const char* lead = "could not read";
  const char* instead = "";
  switch (fallback) {
    case ReadFallback::Defaults: instead = "the defaults are used and the file is left as it is"; break;
    case ReadFallback::Kept: instead = "the values in use are kept and the file is left as it is"; break;
    case ReadFallback::PartRead:
      lead = "read only part of";
      instead = "the values it holds are used, the others keep theirs";
      break;
    case ReadFallback::RecordAtStart:
      lead = "read only the start of";
      instead = "the record at its start is used, the bytes after it are not";
      break;
  }
  return SayReadOnce(std::string(lead) + " \"" + FullPathOf(path) + "\": " +
                     (why != nullptr && why[0] != '\0' ? why : "unknown error") + "; " + instead);
}

bool CutToRecord(const char* path, const platform::FileReadStatus& status, std::string* bytes, size_t recordBytes) {
  // Only a read longer than recordBytes is cut and reported. An exact or shorter one is left as it
  // is, and the call returns false.
  if (bytes == nullptr || bytes->size() <= recordBytes) return false;
  // The size the file had when it was opened; only its first bytes were read.
  const uint64_t size = std::max<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(status.size, 0)), bytes->size());
  const std::string why = std::to_string(size) + " bytes, longer than its " + std::to_string(recordBytes);
  ReportReadRefusal(path, why.c_str(), ReadFallback::RecordAtStart);
  bytes->resize(recordBytes);
  return true;
}

const char* ReportValueReplaced(const char* path, const char* key, const std::string& found, const char* why,
                                const std::string& used) {
  return SayReadOnce("\"" + FullPathOf(path) + "\": " + (key != nullptr ? key : "") + " \"" + ShownAsFound(found) + "\" " +
                     (why != nullptr ? why : "cannot be used") + "; " + used + " is used");
}

// The whole tally is reset before kinds is set, and more gets one zero counter per kind. Only the
// kinds pointer is kept, so the array must outlive the tally.
void ReplacedValuesBegin(ReplacedValues* tally, const ReplacedValueKind* kinds, int kindCount) {
  *tally = ReplacedValues{};
  tally->kinds = kinds;
  tally->kindCount = kindCount;
  tally->more.assign(static_cast<size_t>(kindCount), 0);
}

void ReplacedValueNote(ReplacedValues* tally, int kind, const std::string& key, const std::string& found,
                       const std::string& why, const std::string& used) {
  // The first note is kept in full. Each later one only raises its kind's counter; a kind outside
  // 0 to kindCount - 1 adds to count but to no kind.
  if (tally->count++ > 0) {
    if (kind >= 0 && kind < tally->kindCount) ++tally->more[static_cast<size_t>(kind)];
    return;
  }
  tally->key = key;
  tally->found = found;
  tally->why = why;
  tally->used = used;
}

int ReplacedValuesReport(const char* path, const ReplacedValues& tally) {
  if (tally.count == 0) return 0;
  std::string why = tally.why;
  if (tally.count > 1) {
    // "(and 3 more values out of range: 2 name letters become 45 (a blank),
    // 1 character becomes 0 (none))"
    std::string tail;
    for (int k = 0; k < tally.kindCount; ++k) {
      const int n = tally.more[static_cast<size_t>(k)];
      if (n == 0) continue;
      const ReplacedValueKind& kind = tally.kinds[k];
      tail += tail.empty() ? "" : ", ";
      tail += std::to_string(n) + " " + (n > 1 ? kind.names : kind.name) +
              (n > 1 ? std::string(" become ") + kind.usedMany : std::string(" becomes ") + kind.usedOne);
    }
    // count - 1 can exceed the sum in the tail when some notes had kinds out of range.
    why += " (and " + std::to_string(tally.count - 1) + " more values out of range: " + tail + ")";
  }
  ReportValueReplaced(path, tally.key.c_str(), tally.found, why.c_str(), tally.used);
  return tally.count;
}

const char* ReportRefusedFileKept(const char* path, const std::string& keptAs, int error, const char* linkTarget) {
  // Holds the kept-aside line, apart from g_last, so the returned text stays valid after a later
  // failure overwrites g_last.
  static std::string kept;
  const std::string file = FullPathOf(path);
  if (keptAs.empty()) {
    // The save does not happen: a failure like any other.
    ++g_count;
    // EEXIST means every name from ".bad" to ".bad.999" was tried.
    const std::string why = error == EEXIST ? "\"" + file + ".bad\" to \"" + file + ".bad.999\" are all taken"
                            : error != 0    ? std::string(std::strerror(error))
                                            : std::string("unknown error");
    const std::string there = linkTarget != nullptr
                                  ? "the symbolic link there leads to \"" + std::string(linkTarget) +
                                        "\", which is not there, and"
                                  : std::string("the file there was not used when it was loaded and");
    g_last = "could not save \"" + file + "\": " + there + " cannot be kept aside (" + why + "); it is not replaced";
    Say(g_last);
    kiva::LogPrintf("▲保存に失敗しました: %s\n", g_last.c_str());
    return g_last.c_str();
  }
  // What lay at path, and why the save did not simply replace it.
  const std::string what = linkTarget != nullptr
                               ? "is a symbolic link to \"" + std::string(linkTarget) + "\", which is not there"
                               : std::string("was not used as it was when it was loaded");
  kept = "\"" + file + "\" " + what + ": it is kept as \"" + FullPathOf(keptAs.c_str()) + "\" and the save writes a new one";
  Say(kept);
  kiva::LogPrintf("●読み込めなかったファイルを残しました: %s\n", kept.c_str());
  return kept.c_str();
}

void SetReportProgramName(const char* name) { g_program = name != nullptr && name[0] != '\0' ? name : "tr2"; }

std::string FullPathOf(const char* path) {
  const std::string given = path != nullptr ? path : "";
  // An empty path, or one starting with '/', is returned as given. Any other is made absolute
  // against the current folder, or returned as given when that fails.
  if (given.empty() || given[0] == '/') return given;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(given, ec);
  return ec ? given : full.string();
}

const char* ReportSaveFailure(const char* path, int error, const char* failedAt) {
  const char* file = path != nullptr ? path : "";
  const char* reason = error != 0 ? std::strerror(error) : "unknown error";
  // What the failed save left at the file's name.
  const char* left = "nothing was written";
  struct stat st {};
  // lstat does not follow a link, so a link left at path counts as "something that is not a file".
  if (file[0] != '\0' && lstat(file, &st) == 0) {
    left = S_ISREG(st.st_mode)   ? "the previous file is kept"
           : S_ISDIR(st.st_mode) ? "a folder is in its place and nothing was written"
                                 : "something that is not a file is in its place and nothing was written";
  }
  // Counted before the no-folder check, so SaveFailureCount includes the failures that are not
  // said.
  ++g_count;
  // With no save folder the one line said so already; every save fails.
  if (g_noSaveFolder) return g_last.c_str();
  // The temporary is named when the failure lies at its name (a folder there
  // that could not be removed); a folder that cannot be written fails it
  // too, and is said as a failure of the file.
  struct stat tempStat {};
  // The temporary is named only when failedAt differs from path and something can be found at its
  // name now.
  const bool aside = failedAt != nullptr && failedAt[0] != '\0' && std::strcmp(failedAt, file) != 0 &&
                     lstat(failedAt, &tempStat) == 0;
  g_last = std::string("could not save \"") + file + "\": " +
           (aside ? std::string("its temporary file \"") + failedAt + "\" cannot be written (" + reason + ")"
                  : std::string(reason)) +
           "; " + left;
  Say(g_last);
  kiva::LogPrintf("▲保存に失敗しました: %s\n", g_last.c_str());
  return g_last.c_str();
}

int SaveFailureCount() { return g_count; }

const char* LastSaveFailure() { return g_last.c_str(); }
