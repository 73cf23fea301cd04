// The data manifest: what datagen writes. The line format is documented at the
// top of data/manifest.txt; this reader turns it into packs of entries (each
// with its drawing steps), sound packs of waves, the music file and its
// pieces, model files and text tables.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace datagen {

// One drawing step: an operation word and its arguments, variables already
// replaced ("$i" the frame index, "$n" the frame count, "$name" a pack
// variable).
struct DrawOp {
  std::vector<std::string> words;
  int line = 0;
};

struct ImageEntry {
  std::string name;  // as the game asks for it (stored folded to lower case)
  int width = 0;
  int height = 0;
  int format = 5;
  std::string layout;  // cell layout, for readers of the manifest
  std::vector<DrawOp> ops;
  int line = 0;
};

struct ImagePack {
  std::string path;  // relative to the data folder, '/' separated
  std::vector<ImageEntry> entries;
};

struct WaveEntry {
  std::string name;  // stored in capitals
  std::map<std::string, std::string> params;
  int line = 0;
};

struct SoundPack {
  std::string path;
  std::vector<WaveEntry> waves;
};

struct MusicPiece {
  int track = 0;
  unsigned offset = 0;
  unsigned size = 0;
  std::map<std::string, std::string> params;
  int line = 0;
};

struct MusicFile {
  std::string path;
  std::vector<MusicPiece> pieces;
};

struct ModelFile {
  std::string path;
  std::map<std::string, std::string> params;
  int line = 0;
};

struct TextTable {
  std::string path;
  std::vector<std::pair<std::string, std::string>> lines;  // key (may be empty), UTF-8 text
  // form=lines: the texts are written as they stand, one a line (scripts and
  // the face table), keys unused.
  bool lineForm = false;
};

struct FontFile {
  std::string qfn;
  std::string pack;
  std::string text;  // UTF-8 characters the font must hold
  int line = 0;
};

// One binding of a key-binding file: for player 1P or 2P, the key row named
// as the game's file names it ("UP" .. "PAUSE", "InputBorder") and its value
// as written there (hexadecimal key code, or the decimal threshold).
struct KeySetting {
  int device = 0;
  std::string row;
  std::string value;
  int line = 0;
};

// The key-binding file (exoption.txt): what the manifest binds; every other
// row keeps the game's default.
struct KeyFile {
  std::string path;
  std::vector<KeySetting> settings;
};

struct Manifest {
  std::vector<ImagePack> packs;
  std::vector<SoundPack> soundPacks;
  std::vector<MusicFile> music;
  std::vector<ModelFile> models;
  std::vector<TextTable> texts;
  std::vector<FontFile> fonts;
  std::vector<KeyFile> keyFiles;
};

// Every file the manifest makes, relative to the data folder: sorted, each once.
// The key-binding files are not among them: the player edits those.
std::vector<std::string> GeneratedFiles(const Manifest& m);

// Reads the manifest (into an emptied *out) and the files it includes ("include FILE", relative to
// the including file). On failure returns false and a message naming the
// file and line. The `line` of every record counts over the whole expansion.
bool ReadManifest(const std::string& path, Manifest* out, std::string* error);
// "FILE:LINE" of a `line` of the last manifest read.
std::string ManifestWhere(int line);

// Splits a line into words; "..." keeps spaces, \" and \\ escape inside.
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace datagen
