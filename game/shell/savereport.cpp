#include "game/shell/savereport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/app.h"
#include "platform/sysinfo.h"

namespace {

std::string g_last;
int g_count = 0;

}  // namespace

const char* ReportSaveFailure(const char* path, int error) {
  const char* file = path != nullptr ? path : "";
  const char* reason = error != 0 ? std::strerror(error) : "unknown error";
  const bool kept = file[0] != '\0' && platform::FileExists(file);
  g_last = std::string("could not save \"") + file + "\": " + reason +
           (kept ? "; the previous file is kept" : "; nothing was written");
  ++g_count;
  std::fprintf(stderr, "tr2: %s\n", g_last.c_str());
  std::fflush(stderr);
  kiva::LogPrintf("▲保存に失敗しました: %s\n", g_last.c_str());
  return g_last.c_str();
}

int SaveFailureCount() { return g_count; }

const char* LastSaveFailure() { return g_last.c_str(); }
