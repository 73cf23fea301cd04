/*
 * Checks a data folder against the list the build writes. CheckDataFolder first checks the list
 * file with CheckOne, then reads and parses it with ParseDataFileList, then passes every entry
 * through CheckOne with its recorded size, stopping at the first problem. FormatDataFileList
 * writes the same "SIZE PATH" text that ParseDataFileList reads back, and DataProblemMessage turns
 * a problem into the player's message.
 */
#include "game/shell/datacheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A path inside the folder: relative, no "." or ".." parts, no empty parts.
bool IsInsidePath(const std::string& path) {
  // A leading or trailing '/' is refused here, and "a//b" fails below as an empty part. For "a/b"
  // the loop takes "a", moves start to 2, then takes "b", and start becomes 4, which ends it.
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Whether the file can be opened and read; the reason when not.
bool Readable(const fs::path& path, std::string* why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    *why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  unsigned char byte;
  // An empty file still counts as readable: fread gets nothing, but the end-of-file flag is set.
  const bool ok = std::fread(&byte, 1, 1, f) == 1 || std::feof(f) != 0;
  // errno is kept before fclose, which may change it.
  const int err = errno;
  std::fclose(f);
  if (!ok) *why = std::string("cannot be read: ") + std::strerror(err);
  return ok;
}

// The tests run in order: exists, regular file, readable, then size (only when a size is given).
// *problem is written only on failure.
bool CheckOne(const fs::path& full, const char* name, const uint64_t* size, DataProblem* problem) {
  std::error_code ec;
  const fs::file_status st = fs::status(full, ec);
  std::string why;
  if (ec || !fs::exists(st)) {
    why = "is missing";
  } else if (!fs::is_regular_file(st)) {
    why = "is not a file";
  } else if (!Readable(full, &why)) {
    // why set
  } else if (size != nullptr) {
    const uintmax_t actual = fs::file_size(full, ec);
    if (ec || actual != *size) {
      // A size that cannot be read is reported as 0 bytes.
      why = "is damaged: " + std::to_string(ec ? 0 : actual) + " bytes instead of " + std::to_string(*size);
    }
  }
  if (why.empty()) return true;
  if (problem != nullptr) *problem = DataProblem{name, why};
  return false;
}

}  // namespace

std::string FormatDataFileList(const std::vector<DataFileEntry>& files) {
  std::string text = "# Files of the game's data folder, written by datagen: SIZE PATH\n";
  for (const DataFileEntry& f : files) text += std::to_string(f.size) + " " + f.path + "\n";
  return text;
}

bool ParseDataFileList(const std::string& text, std::vector<DataFileEntry>* files, std::string* error) {
  files->clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Lines that end in CRLF are taken as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find(' ');
    DataFileEntry e;
    // At most 19 digits keep the number below 10^19, which fits in 64 bits, so stoull cannot
    // overflow.
    bool ok = blank != std::string::npos && blank > 0 && blank <= 19;
    for (size_t i = 0; ok && i < blank; ++i) ok = line[i] >= '0' && line[i] <= '9';
    if (ok) {
      e.size = std::stoull(line.substr(0, blank));
      // The path is everything after the first blank, so "12 a b" names "a b".
      e.path = line.substr(blank + 1);
      ok = IsInsidePath(e.path);
    }
    if (!ok) {
      if (error != nullptr) *error = "line " + std::to_string(number) + " is not \"SIZE PATH\"";
      // On failure the list is emptied, so a caller never sees a partial list.
      files->clear();
      return false;
    }
    files->push_back(std::move(e));
  }
  return true;
}

bool CheckDataFolder(const std::string& dir, DataProblem* problem) {
  const fs::path base(dir.empty() ? "." : dir);
  // The list itself has no recorded size, so it is only checked for being present and readable.
  if (!CheckOne(base / kDataFileList, kDataFileList, nullptr, problem)) return false;
  std::ifstream in(base / kDataFileList, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<DataFileEntry> files;
  std::string error;
  // A read error is told apart from simply reaching the end of the file.
  if (!in.good() && !in.eof()) error = "cannot be read";
  if (error.empty() && !ParseDataFileList(text, &files, &error)) error = "is damaged: " + error;
  // A list with no entries is treated as damaged, not as an empty folder.
  if (error.empty() && files.empty()) error = "is damaged: it names no file";
  if (!error.empty()) {
    if (problem != nullptr) *problem = DataProblem{kDataFileList, error};
    return false;
  }
  for (const DataFileEntry& f : files) {
    if (!CheckOne(base / f.path, f.path.c_str(), &f.size, problem)) return false;
  }
  // On success *problem is reset, so its file is empty, as the header promises.
  if (problem != nullptr) *problem = DataProblem{};
  return true;
}

std::string DataProblemMessage(const std::string& dir, const DataProblem& problem) {
  const std::string folder = dir.empty() ? "." : dir;
  return "The game's data file \"" + problem.file + "\" " + problem.reason + " (data folder: " + folder +
         ").\nMake the data again with:\n  cmake --build '" + folder + "' --target gamedata";
}
