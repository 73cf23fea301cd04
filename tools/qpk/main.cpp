// qpk: writes a QPK resource pack from PNG (or JPEG) images.
//
//   qpk OUTPUT.dat [--lzss] [--plain] [--format N] NAME=IMAGE ...
//   qpk OUTPUT.dat --list LIST.txt
//
// Options apply to the entries that follow them. --format N picks the pixel
// format code (0 4-bit, 1 8-bit, 2 16-bit, 3 float per channel; 4-7 the same
// compressed); --lzss compresses the following entries, --plain stops it.
// Entry names are stored in lower case (lookups fold the requested name).
// A list file holds the same words as the command line, separated by
// white space, one entry per line by custom; '#' starts a comment line.
// Image paths in a list file are relative to the list file's folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resource/imageloader.h"
#include "engine/resource/qpkwriter.h"

namespace fs = std::filesystem;

namespace {

struct Word {
  std::string text;
  fs::path base;  // folder that relative image paths are resolved against
};

void Usage() {
  std::fprintf(stderr,
               "usage: qpk OUTPUT.dat [--lzss] [--plain] [--format N] NAME=IMAGE ...\n"
               "       qpk OUTPUT.dat --list LIST.txt\n");
}

bool ReadListFile(const fs::path& path, std::vector<Word>* words) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "qpk: cannot open list %s\n", path.string().c_str());
    return false;
  }
  const fs::path base = fs::absolute(path).parent_path();
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream tokens(line);
    std::string token;
    while (tokens >> token) words->push_back({token, base});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    Usage();
    return 2;
  }
  // The engine's loader makes the program's folder current, so every path is
  // made absolute before the first load.
  const fs::path cwd = fs::current_path();
  const fs::path output = fs::absolute(argv[1]);

  std::vector<Word> words;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--list") {
      if (i + 1 >= argc) {
        Usage();
        return 2;
      }
      if (!ReadListFile(cwd / argv[++i], &words)) return 1;
    } else {
      words.push_back({arg, cwd});
    }
  }

  kiva::QpkWriter writer;
  int format = kiva::PACK_FORMAT_8BIT;
  bool lzss = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i].text;
    if (w == "--lzss") {
      lzss = true;
    } else if (w == "--plain") {
      lzss = false;
    } else if (w == "--format") {
      if (i + 1 >= words.size()) {
        Usage();
        return 2;
      }
      const std::string& n = words[++i].text;
      if (n.size() != 1 || n[0] < '0' || n[0] > '7') {
        std::fprintf(stderr, "qpk: format must be 0 to 7, not \"%s\"\n", n.c_str());
        return 2;
      }
      format = n[0] - '0';
    } else {
      const size_t eq = w.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == w.size()) {
        std::fprintf(stderr, "qpk: expected NAME=IMAGE, got \"%s\"\n", w.c_str());
        return 2;
      }
      char folded[256];
      kiva::FoldPackName(w.substr(0, eq).c_str(), folded, sizeof folded);
      const fs::path image = words[i].base / w.substr(eq + 1);

      kiva::ImageLoader* loader = kiva::CreateImageLoader();
      if (loader == nullptr) {
        std::fprintf(stderr, "qpk: out of memory\n");
        return 1;
      }
      const char* message = loader->LoadFromFile(image.string().c_str(), nullptr);
      if (message != nullptr) {
        std::fprintf(stderr, "qpk: %s: %s\n", image.string().c_str(), message);
        loader->Release();
        return 1;
      }
      const uint8_t* pixels = nullptr;
      int width = 0;
      int height = 0;
      loader->GetPixels(&pixels, nullptr);
      loader->GetSize(&width, &height);
      std::string error;
      const int code = lzss ? (format | 4) : format;
      const bool added = writer.AddImage(folded, width, height, code, pixels, &error);
      loader->Release();
      if (!added) {
        std::fprintf(stderr, "qpk: %s: %s\n", folded, error.c_str());
        return 1;
      }
    }
  }
  if (writer.EntryCount() == 0) {
    std::fprintf(stderr, "qpk: no entries\n");
    return 2;
  }
  std::string error;
  if (!writer.Save(output.string(), &error)) {
    std::fprintf(stderr, "qpk: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
