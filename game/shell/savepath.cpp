/*
 * Builds the save folder path under the documents folder and keeps it in SavePath, and gives the
 * other save modules path joining, whole-file replacement, the moving aside of refused files and
 * the removal of stale temporaries. SavePathInit must run first: while SavePath is empty,
 * MakeSaveFilePath fails and RemoveStaleSaveTemps removes nothing. Fixed-size records are read
 * through ReadFileExact, and writes go through platform::ReplaceFile. Every problem is said
 * through the savereport functions.
 */
#include "game/shell/savepath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/config.h"
#include "game/shell/netconfig.h"
#include "game/shell/ranking.h"
#include "game/shell/savereport.h"
#include "game/shell/sysdata.h"
#include "platform/file.h"
#include "platform/sysinfo.h"

// Zero-terminated. It is empty until SavePathInit succeeds, and the helpers here take an empty
// SavePath to mean there is no save folder.
char SavePath[kSavePathSize];

namespace {

constexpr const char kMakerFolder[] = "Brackwater";
constexpr const char kProductFolder[] = "TmR2体験版";

// The save files of the save folder written through "<name>.tmp".
constexpr const char* kSaveFileNames[] = {kConfigFileName, kSystemFileName, kRankingFileName, kNetConfigFileName};

// A refused file is kept as "<path>.bad", then ".bad.1" to ".bad.999".
constexpr int kLastKeptCopy = 999;

}  // namespace

void ToSlashPath(char* path) {
  if (path == nullptr) return;
  for (char* p = path; *p != '\0'; ++p) {
    if (*p == '\\') *p = '/';
  }
}

// When the result does not fit, snprintf still writes a cut string, so out is cleared again. For
// example, with size 8, "ab" and "cdefg" give n 8 (for "ab/cdefg"), which is not below 8, so the
// call fails with out empty. The '\' to '/' turn covers the folder part too.
bool JoinPath(char* out, size_t size, const char* folder, const char* name) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (folder == nullptr || name == nullptr) return false;
  const int n = std::snprintf(out, size, "%s/%s", folder, name);
  if (n < 0 || static_cast<size_t>(n) >= size) {
    out[0] = '\0';
    return false;
  }
  ToSlashPath(out);
  return true;
}

bool MakeSaveFilePath(char* out, size_t size, const char* name) {
  if (SavePath[0] == '\0') {
    if (out != nullptr && size > 0) out[0] = '\0';
    return false;
  }
  return JoinPath(out, size, SavePath, name);
}

// All four paths are formed before any folder is made, so a path too long for kSavePathSize fails
// the whole init. It is reported with ENAMETOOLONG, naming the product path rebuilt as a
// std::string, which has no length limit.
bool SavePathInit() {
  SavePath[0] = '\0';
  const std::string documents = platform::GetDocumentsDirectory();
  char maker[kSavePathSize];
  char product[kSavePathSize];
  char replay[kSavePathSize];
  char screen[kSavePathSize];
  if (!JoinPath(maker, sizeof maker, documents.c_str(), kMakerFolder) ||
      !JoinPath(product, sizeof product, maker, kProductFolder) ||
      !JoinPath(replay, sizeof replay, product, "replay") || !JoinPath(screen, sizeof screen, product, "screen")) {
    ReportNoSaveFolder((documents + "/" + kMakerFolder + "/" + kProductFolder).c_str(), ENAMETOOLONG);
    return false;
  }
  // Every missing level, the documents folder included (a home may have none).
  if (!platform::MakeDirectories(product)) {
    ReportNoSaveFolder(product, errno);
    return false;
  }
  // The product path already fitted a kSavePathSize buffer, so it and its terminator fit SavePath.
  std::memcpy(SavePath, product, std::strlen(product) + 1);
  // A sub-folder that cannot be made fails the saves into it, which say so.
  platform::MakeDirectory(replay);
  platform::MakeDirectory(screen);
  // Clears the no-save-folder note and the memory of read lines already said, so later problems
  // are reported afresh.
  SaveFolderAvailable();
  return true;
}

std::string SaveTempPath(const char* path) { return platform::TempPathFor(path != nullptr ? path : ""); }

bool WriteFileReplacing(const char* path, const void* data, size_t size, std::string* failedAt) {
  return platform::ReplaceFile(path, data, size, failedAt);
}

bool KeepRefusedFileAside(const char* path, bool* refused) {
  if (path == nullptr) return true;
  namespace fs = std::filesystem;
  std::error_code ec;
  // symlink_status does not follow a link, so a link is seen as itself and not as what it points
  // to.
  const fs::file_status status = fs::symlink_status(path, ec);
  // A symbolic link that leads nowhere (a linked settings folder on a disk
  // not mounted) reads as no file, but the save would replace the link: it is
  // kept as a refused file is, whatever the load noted.
  const bool linkToNowhere = !ec && fs::is_symlink(status) && !platform::FileExists(path);
  std::string linkTarget;
  if (linkToNowhere) {
    std::error_code linkError;
    linkTarget = fs::read_symlink(path, linkError).string();
  } else {
    // Apart from a link that leads nowhere, only a file that the loader marked refused is moved.
    if (refused == nullptr || !*refused) return true;
    // An error from file_size counts too: a size that cannot be read is treated like an empty
    // file, and nothing is moved.
    if (ec || !fs::is_regular_file(status) || fs::file_size(path, ec) == 0 || ec) {
      // Nothing the player could lose is there (any more).
      *refused = false;
      return true;
    }
  }
  const char* link = linkToNowhere ? linkTarget.c_str() : nullptr;
  // Tries ".bad", then ".bad.1" up to ".bad.999", in order. Only EEXIST moves on to the next name;
  // any other error stops at once and is reported with that error.
  for (int n = 0; n <= kLastKeptCopy; ++n) {
    const std::string kept = std::string(path) + ".bad" + (n == 0 ? "" : "." + std::to_string(n));
    // Moved only onto a free name: an earlier copy, or one made while we
    // look, is never replaced.
    if (platform::MoveFileNoReplace(path, kept.c_str())) {
      platform::SyncFolderOf(path);
      ReportRefusedFileKept(path, kept, 0, link);
      if (refused != nullptr) *refused = false;
      return true;
    }
    if (errno != EEXIST) {
      ReportRefusedFileKept(path, "", errno, link);
      return false;
    }
  }
  // All 1000 names are taken. This is reported as EEXIST, which the report words as the whole
  // range being taken.
  ReportRefusedFileKept(path, "", EEXIST, link);
  return false;
}

bool IsStaleSaveTempName(const std::string& name, SaveFolderKind folder) {
  std::string target;
  if (!platform::SplitTempName(name, &target, nullptr)) return false;
  bool ours = false;
  if (folder == SaveFolderKind::Main) {
    for (const char* own : kSaveFileNames) ours = ours || target == own;
  } else {
    // "tmr2_" or "screen", three or more digits, then ".rpl" or ".bmp".
    const std::string head = folder == SaveFolderKind::Replay ? "tmr2_" : "screen";
    const std::string tail = folder == SaveFolderKind::Replay ? ".rpl" : ".bmp";
    // For example, "tmr2_042.rpl" has 12 characters, exactly the minimum 5 + 3 + 4. Its head and
    // tail match, and the loop below checks that positions 5 to 7 are digits.
    ours = target.size() >= head.size() + 3 + tail.size() && target.compare(0, head.size(), head) == 0 &&
           target.compare(target.size() - tail.size(), tail.size(), tail) == 0;
    for (size_t i = head.size(); ours && i < target.size() - tail.size(); ++i)
      ours = target[i] >= '0' && target[i] <= '9';
  }
  // The name is matched first; platform::IsStaleTempName then decides whether it is a stale
  // temporary.
  return ours && platform::IsStaleTempName(name, nullptr);
}

int RemoveStaleTempsOf(const char* path, std::vector<std::string>* removed) {
  if (path == nullptr || path[0] == '\0') return 0;
  const std::filesystem::path file(platform::NativePath(path));
  const std::string name = file.filename().string();
  // A bare file name is looked for in the current folder.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::vector<std::string> stale;
  std::error_code ec;
  // If the folder cannot be listed, or an error comes part-way through, the scan ends quietly with
  // what it found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::string target;
    if (platform::IsStaleTempName(entry, &target) && target == name) stale.push_back((folder / entry).string());
  }
  int count = 0;
  // Removal waits until the listing is done, so the directory iterator never meets its own
  // removals. A file that cannot be removed is skipped and not counted.
  for (const std::string& p : stale) {
    if (!platform::RemoveFile(p.c_str())) continue;
    ++count;
    if (removed != nullptr) removed->push_back(p);
  }
  return count;
}

// Only the three known folders are scanned, each against its own name pattern. A failed removal is
// neither counted nor reported.
int RemoveStaleSaveTemps() {
  if (SavePath[0] == '\0') return 0;
  int removed = 0;
  const struct {
    std::string path;
    SaveFolderKind kind;
  } folders[] = {{SavePath, SaveFolderKind::Main},
                 {std::string(SavePath) + "/replay", SaveFolderKind::Replay},
                 {std::string(SavePath) + "/screen", SaveFolderKind::Screen}};
  for (const auto& folder : folders) {
    std::vector<std::string> stale;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.path, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (IsStaleSaveTempName(name, folder.kind)) stale.push_back(folder.path + "/" + name);
    }
    for (const std::string& path : stale)
      if (platform::RemoveFile(path.c_str())) ++removed;
  }
  return removed;
}

FileReadResult ReadFileExact(const char* path, void* buffer, size_t size, std::string* why) {
  if (why != nullptr) why->clear();
  std::string bytes;
  platform::FileReadStatus status;
  // One byte more than wanted tells a longer file from an exact one.
  if (!platform::ReadRegularFile(path, &bytes, &status, size + 1)) {
    // A missing file gives no text: why stays as cleared above.
    if (status.fault == platform::ReadFault::Missing) return FileReadResult::Missing;
    if (why != nullptr) *why = platform::ReadFaultText(status);
    return FileReadResult::Refused;
  }
  // A longer file was read only to size + 1 bytes, so its real size comes from status.size. For
  // example, a 200-byte file read for 108 gives "200 bytes, longer than its 108".
  if (bytes.size() != size) {
    if (why != nullptr)
      *why = status.size > static_cast<int64_t>(size)
                 ? std::to_string(status.size) + " bytes, longer than its " + std::to_string(size)
                 : "only " + std::to_string(bytes.size()) + " of its " + std::to_string(size) + " bytes";
    return FileReadResult::WrongSize;
  }
  if (size > 0) std::memcpy(buffer, bytes.data(), size);
  return FileReadResult::Ok;
}
