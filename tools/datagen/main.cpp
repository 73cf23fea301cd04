// datagen: writes the game's data folder from data/manifest.txt: resource
// packs of generated placeholder pictures, the sound pack of synthesised
// waves, the music file, model files and text tables.
//
//   datagen MANIFEST OUTDIR [--stamp FILE] [--fontgen PATH] [--png FOLDER]
//
// --png also writes every picture as a PNG file into FOLDER, to look at.
//
// The output depends only on the manifest and this program: no time stamps,
// fixed seeds, so two runs give the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/resource/imageloader.h"
#include "engine/resource/qpkwriter.h"
#include "game/shell/datacheck.h"
#include "platform/textcode.h"
#include "tools/datagen/audio.h"
#include "tools/datagen/keyfile.h"
#include "tools/datagen/manifest.h"
#include "tools/datagen/models.h"
#include "tools/datagen/painter.h"

namespace {

std::mutex g_convertLock;
std::string g_preview;  // folder for PNG copies of every picture (--png), or empty

bool WritePack(const std::string& folder, const datagen::ImagePack& pack, std::string* error) {
  kiva::QpkWriter writer;
  std::vector<uint8_t> bgra;
  for (const datagen::ImageEntry& e : pack.entries) {
    if (!datagen::PaintEntry(e, &bgra, error)) return false;
    if (!g_preview.empty()) {
      std::filesystem::create_directories(g_preview);
      std::string file = pack.path + "_" + e.name + ".png";
      for (char& c : file) {
        if (c == '/') c = '_';
      }
      datagen::SavePreviewPng(bgra, e.width, e.height, g_preview + "/" + file);
    }
    std::string stored = e.name;
    for (char& c : stored) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    std::string why;
    bool added;
    if (e.format == kiva::PACK_FORMAT_8BIT || e.format == kiva::PACK_FORMAT_8BIT_LZSS) {
      // already in the layout of the code: no conversion needed
      added = writer.AddEntry(stored, e.width, e.height, e.format, bgra.data(), bgra.size(), &why);
    } else {
      // the engine's converter goes through an image loader, whose list is
      // not shared between threads
      std::lock_guard<std::mutex> lock(g_convertLock);
      added = writer.AddImage(stored, e.width, e.height, e.format, bgra.data(), &why);
    }
    if (!added) {
      *error = datagen::ManifestWhere(e.line) + ": " + why;
      return false;
    }
  }
  const std::filesystem::path path = std::filesystem::path(folder) / pack.path;
  std::filesystem::create_directories(path.parent_path());
  return writer.Save(path.string(), error);
}

// Bitmap fonts come from tools/fontgen: the characters go into a CP932 text
// file beside the output, and fontgen renders them with the common sets.
bool MakeFont(const std::string& folder, const std::string& fontgen, const datagen::FontFile& f,
              std::string* error) {
  if (fontgen.empty()) {
    *error = "no --fontgen given";
    return false;
  }
  const std::filesystem::path base(folder);
  const std::filesystem::path textFile =
      base / "data" / "fonttext" / (std::filesystem::path(f.qfn).stem().string() + ".txt");
  std::filesystem::create_directories(textFile.parent_path());
  std::filesystem::create_directories((base / f.qfn).parent_path());
  const std::string bytes = platform::Utf8ToCp932(f.text);
  std::FILE* out = std::fopen(textFile.c_str(), "wb");
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    if (out != nullptr) std::fclose(out);
    *error = "cannot write " + textFile.string();
    return false;
  }
  std::fclose(out);
  const std::string cmd = "'" + fontgen + "' --qfn '" + (base / f.qfn).string() + "' --pack '" +
                          (base / f.pack).string() + "' --sets kana,alphabet,digits --height 32 --text '" +
                          textFile.string() + "' > /dev/null";
  if (std::system(cmd.c_str()) != 0) {
    *error = "fontgen failed";
    return false;
  }
  return true;
}

// The list of every file written, with its size, which the game checks at
// start (data/files.txt). Written last, so a list exists only for a folder
// that was made whole.
bool WriteFileList(const std::string& folder, const datagen::Manifest& m, std::string* error) {
  std::vector<DataFileEntry> files;
  for (const std::string& p : datagen::GeneratedFiles(m)) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(std::filesystem::path(folder) / p, ec);
    if (ec) {
      *error = p + ": " + ec.message();
      return false;
    }
    files.push_back(DataFileEntry{p, static_cast<uint64_t>(size)});
  }
  const std::filesystem::path list = std::filesystem::path(folder) / kDataFileList;
  std::filesystem::create_directories(list.parent_path());
  const std::string text = FormatDataFileList(files);
  const std::string temp = list.string() + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, list, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    *error = "cannot write " + list.string();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: datagen MANIFEST OUTDIR [--stamp FILE]\n");
    return 2;
  }
  const std::string manifestPath = argv[1];
  const std::string out = argv[2];
  std::string stamp;
  std::string fontgen;
  for (int i = 3; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--stamp") stamp = argv[i + 1];
    if (std::string(argv[i]) == "--png") g_preview = argv[i + 1];
    if (std::string(argv[i]) == "--fontgen") fontgen = argv[i + 1];
  }
  datagen::Manifest m;
  std::string error;
  if (!datagen::ReadManifest(manifestPath, &m, &error)) {
    std::fprintf(stderr, "datagen: %s\n", error.c_str());
    return 1;
  }
  // A run that stops half way leaves no list: the game then refuses the
  // folder instead of starting with a mix of old and new files.
  {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(out) / kDataFileList, ec);
  }
  if (!datagen::PainterInit(&error)) {
    std::fprintf(stderr, "datagen: %s\n", error.c_str());
    return 1;
  }
  // Packs are independent: paint them on a few threads, each pack whole.
  // cairo and the shared font face are safe to use from several threads.
  const size_t workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::string> errors(m.packs.size());
  {
    std::vector<std::thread> pool;
    for (size_t w = 0; w < workers; ++w) {
      pool.emplace_back([&, w] {
        for (size_t i = w; i < m.packs.size(); i += workers) {
          if (!WritePack(out, m.packs[i], &errors[i]) && errors[i].empty()) errors[i] = "cannot write";
        }
      });
    }
    for (std::thread& t : pool) t.join();
  }
  int failures = 0;
  size_t entries = 0;
  for (size_t i = 0; i < m.packs.size(); ++i) {
    entries += m.packs[i].entries.size();
    if (!errors[i].empty()) {
      std::fprintf(stderr, "datagen: %s: %s\n", m.packs[i].path.c_str(), errors[i].c_str());
      ++failures;
    }
  }
  for (const auto& s : m.soundPacks) {
    if (!datagen::WriteSoundPack(out, s, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", s.path.c_str(), error.c_str());
      ++failures;
    }
  }
  for (const auto& mu : m.music) {
    if (!datagen::WriteMusicFile(out, mu, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", mu.path.c_str(), error.c_str());
      ++failures;
    }
  }
  for (const auto& md : m.models) {
    if (!datagen::WriteModel(out, md, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", md.path.c_str(), error.c_str());
      ++failures;
    }
  }
  for (const auto& t : m.texts) {
    if (!datagen::WriteTextTable(out, t, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", t.path.c_str(), error.c_str());
      ++failures;
    }
  }
  for (const auto& f : m.fonts) {
    if (!MakeFont(out, fontgen, f, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", f.qfn.c_str(), error.c_str());
      ++failures;
    }
  }
  for (const auto& k : m.keyFiles) {
    if (!datagen::WriteKeyFile(out, k, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", k.path.c_str(), error.c_str());
      ++failures;
    }
  }
  datagen::PainterExit();
  if (failures != 0) return 1;
  if (!WriteFileList(out, m, &error)) {
    std::fprintf(stderr, "datagen: %s: %s\n", kDataFileList, error.c_str());
    return 1;
  }
  std::printf("datagen: %zu packs (%zu entries), %zu sound packs, %zu music files, %zu models, %zu text tables\n",
              m.packs.size(), entries, m.soundPacks.size(), m.music.size(), m.models.size(), m.texts.size());
  if (!stamp.empty()) {
    std::FILE* f = std::fopen(stamp.c_str(), "wb");
    if (f == nullptr) return 1;
    std::fclose(f);
  }
  return 0;
}
