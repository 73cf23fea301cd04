#include "game/shell/savereport.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/app/app.h"
#include "platform/sysinfo.h"

namespace {

std::string g_last;
int g_count = 0;
bool g_noSaveFolder = false;  // said once: no save of this run can be made
std::string g_lastRead;
std::set<std::string> g_readsSaid;

void Say(const std::string& text) {
  std::fprintf(stderr, "tr2: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

const char* ReportNoSaveFolder(const char* path, int error) {
  const char* reason = error != 0 ? std::strerror(error) : "unknown error";
  g_last = std::string("could not make the save folder \"") + (path != nullptr ? path : "") + "\": " + reason +
           "; nothing is saved this run";
  ++g_count;
  g_noSaveFolder = true;
  Say(g_last);
  kiva::LogPrintf("▲保存フォルダを作成できません: %s\n", g_last.c_str());
  return g_last.c_str();
}

void SaveFolderAvailable() {
  g_noSaveFolder = false;
  g_readsSaid.clear();
}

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
  }
  g_lastRead = std::string(lead) + " \"" + (path != nullptr ? path : "") + "\": " +
               (why != nullptr && why[0] != '\0' ? why : "unknown error") + "; " + instead;
  if (g_readsSaid.insert(g_lastRead).second) {
    Say(g_lastRead);
    kiva::LogPrintf("▲読み込めません: %s\n", g_lastRead.c_str());
  }
  return g_lastRead.c_str();
}

const char* ReportSaveFailure(const char* path, int error) {
  const char* file = path != nullptr ? path : "";
  const char* reason = error != 0 ? std::strerror(error) : "unknown error";
  const bool kept = file[0] != '\0' && platform::FileExists(file);
  ++g_count;
  // With no save folder the one line said so already; every save fails.
  if (g_noSaveFolder) return g_last.c_str();
  g_last = std::string("could not save \"") + file + "\": " + reason +
           (kept ? "; the previous file is kept" : "; nothing was written");
  Say(g_last);
  kiva::LogPrintf("▲保存に失敗しました: %s\n", g_last.c_str());
  return g_last.c_str();
}

int SaveFailureCount() { return g_count; }

const char* LastSaveFailure() { return g_last.c_str(); }
