/*
 * Parses the manifest text into a Manifest. ReadManifest first expands include lines through
 * ExpandIncludes, recording each line's file and line in g_origins so that ManifestWhere can turn
 * an expanded line number into "file:line" for messages. It then walks the lines as a small state
 * machine: a header line appends a new item and opens its block, and member lines append to the
 * last item of the open block. Image packs are gathered raw and expanded only at the end by
 * ExpandPack, which fans numbered entries out and fills $ variables into their drawing steps.
 * GeneratedFiles lists the output paths.
 */
#include "tools/datagen/manifest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace datagen {

namespace {

// An entry line kept unexpanded: packcopy duplicates it, and $ variables are filled in only later,
// per numbered instance.
struct RawEntry {
  std::vector<std::string> head;  // the entry line's words
  std::vector<std::pair<int, std::string>> ops;  // line number, raw op text
  int line = 0;
};

// vars holds the pack line's key=value words, which packcopy inherits and ExpandPack offers as $
// variables.
struct RawPack {
  std::string path;
  std::map<std::string, std::string> vars;
  std::vector<RawEntry> entries;
};

// Where each line of the expanded manifest came from: the statements of
// included files are read in place of their include line, and line numbers
// are counted over the whole expansion (index = number - 1).
std::vector<std::pair<std::string, int>> g_origins;

std::string Fail(int line, const std::string& what) { return ManifestWhere(line) + ": " + what; }

// Reads `path` into `lines`, replacing each "include FILE" line (FILE relative
// to the including file's folder) by that file's lines. Refuses include loops
// and nesting deeper than 8.
bool ExpandIncludes(const std::string& path, int depth, std::vector<std::string>* lines, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  const size_t slash = path.find_last_of('/');
  // The folder keeps its trailing slash so FILE can be appended; a bare name resolves against the
  // working folder.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    // Strips the CR of CRLF line ends.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    // Matches only "include" followed by a space, so a bare "include" falls through as an ordinary
    // line.
    if (start != std::string::npos && text.compare(start, 8, "include ") == 0) {
      const std::vector<std::string> w = SplitWords(text.substr(start));
      // The top file is depth 0; an include loop keeps recursing until this limit stops it with
      // this message.
      if (w.size() != 2 || depth >= 8) {
        *error = path + ":" + std::to_string(lineNo) + ": include needs one FILE (nested at most 8 deep)";
        return false;
      }
      if (!ExpandIncludes(folder + w[1], depth + 1, lines, error)) return false;
      continue;
    }
    // lines and g_origins grow together, keeping index = expanded line number - 1.
    lines->push_back(text);
    g_origins.emplace_back(path, lineNo);
  }
  return true;
}

// Base 0: "0x10" reads as 16 and "010" as 8; trailing characters make it fail.
bool ParseInt(const std::string& s, long long* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  *v = std::strtoll(s.c_str(), &end, 0);
  return end != nullptr && *end == '\0';
}

// key=value words into a map; other words are left in `rest`.
std::map<std::string, std::string> KeyValues(const std::vector<std::string>& words, size_t from,
                                             std::vector<std::string>* rest = nullptr) {
  std::map<std::string, std::string> kv;
  for (size_t i = from; i < words.size(); ++i) {
    const size_t eq = words[i].find('=');
    // eq > 0 sends a word starting with '=' to rest; "a=" gives an empty value, and a repeated key
    // keeps its last value.
    if (eq != std::string::npos && eq > 0) {
      kv[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    } else if (rest != nullptr) {
      rest->push_back(words[i]);
    }
  }
  return kv;
}

// Replaces $name (letters, digits, '_') by its value; unknown names stay.
std::string Substitute(const std::string& text, const std::map<std::string, std::string>& vars) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '$') {
      size_t j = i + 1;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      const auto it = vars.find(text.substr(i + 1, j - i - 1));
      // A lone '$' or an unknown name is copied as it stands.
      if (j > i + 1 && it != vars.end()) {
        out += it->second;
        i = j;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

bool ExpandPack(const RawPack& raw, ImagePack* pack, std::string* error) {
  pack->path = raw.path;
  for (const RawEntry& e : raw.entries) {
    // entry NAME W H FMT LAYOUT [first=K] [count=N]
    if (e.head.size() < 6) {
      *error = Fail(e.line, "entry needs NAME WIDTH HEIGHT FORMAT LAYOUT");
      return false;
    }
    std::vector<std::string> rest;
    // The head is entry NAME W H FMT LAYOUT; the key=value words after LAYOUT go to kv.
    const auto kv = KeyValues(e.head, 6, &rest);
    long long w = 0, h = 0, fmt = 0, first = 0, count = 1;
    if (!ParseInt(e.head[2], &w) || !ParseInt(e.head[3], &h) || !ParseInt(e.head[4], &fmt) ||
        w <= 0 || h <= 0 || w > 4096 || h > 4096 || fmt < 0 || fmt > 7) {
      *error = Fail(e.line, "bad size or format");
      return false;
    }
    // An unparsable value becomes -1 so the range check below refuses it.
    if (kv.count("first") && !ParseInt(kv.at("first"), &first)) first = -1;
    if (kv.count("count") && !ParseInt(kv.at("count"), &count)) count = -1;
    if (first < 0 || count < 1 || count > 100) {
      *error = Fail(e.line, "bad first= or count=");
      return false;
    }
    const bool numbered = e.head[1].find("%d") != std::string::npos;
    if (!numbered && count != 1) {
      *error = Fail(e.line, "count= needs a %d in the name");
      return false;
    }
    // E.g. NAME tile%d with first=3 count=2 gives tile3 and tile4, with $i 3 and 4, $k 0 and 1, $n
    // 2.
    for (long long i = first; i < first + count; ++i) {
      ImageEntry out;
      if (numbered) {
        char name[64];
        std::snprintf(name, sizeof name, e.head[1].c_str(), static_cast<int>(i));
        out.name = name;
      } else {
        out.name = e.head[1];
      }
      // The limit applies after formatting, to each generated name.
      if (out.name.size() > 15) {
        *error = Fail(e.line, "entry name longer than 15 characters: " + out.name);
        return false;
      }
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
      out.format = static_cast<int>(fmt);
      out.layout = e.head[5];
      out.line = e.line;
      // A fresh copy per instance; the built-ins i, k, n and name override pack variables of the
      // same name.
      std::map<std::string, std::string> vars = raw.vars;
      vars["i"] = std::to_string(i);
      vars["k"] = std::to_string(i - first);
      vars["n"] = std::to_string(count);
      vars["name"] = out.name;
      for (const auto& [line, text] : e.ops) {
        DrawOp op;
        op.words = SplitWords(Substitute(text, vars));
        op.line = line;
        // Steps that expand to no words are dropped.
        if (!op.words.empty()) out.ops.push_back(std::move(op));
      }
      pack->entries.push_back(std::move(out));
    }
  }
  return true;
}

}  // namespace

// Splits on spaces and tabs; a word starting with a quote runs to the next quote, a backslash
// takes the next character literally, and an unclosed quote runs to the end. A quote inside a bare
// word is an ordinary character, and an empty quoted pair yields an empty word.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        w += line[i++];
      }
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    words.push_back(w);
  }
  return words;
}

std::string ManifestWhere(int line) {
  // Out of range, e.g. 0 or before ReadManifest has run, the expanded number is reported as it is.
  if (line < 1 || static_cast<size_t>(line) > g_origins.size()) return "manifest line " + std::to_string(line);
  const auto& [file, number] = g_origins[static_cast<size_t>(line) - 1];
  return file + ":" + std::to_string(number);
}

bool ReadManifest(const std::string& path, Manifest* out, std::string* error) {
  // Drops the origins of any earlier run, since ManifestWhere indexes them by the new expanded
  // line numbers.
  g_origins.clear();
  *out = Manifest{};
  std::vector<std::string> lines;
  if (!ExpandIncludes(path, 0, &lines, error)) return false;
  std::vector<RawPack> raw;
  // The block opened by the last header line decides which member lines are allowed and which item
  // they append to.
  enum class Block { None, Pack, Sounds, Music, Text, Keys } block = Block::None;
  int lineNo = 0;
  for (const std::string& text : lines) {
    ++lineNo;
    size_t start = text.find_first_not_of(" \t");
    // Only lines whose first non-blank character is # are comments.
    if (start == std::string::npos || text[start] == '#') continue;
    if (text[start] == '+') {
      // A step belongs to the last entry of the current pack; the empty check also keeps back()
      // off an empty vector.
      if (block != Block::Pack || raw.back().entries.empty()) {
        *error = Fail(lineNo, "drawing step outside an entry");
        return false;
      }
      raw.back().entries.back().ops.emplace_back(lineNo, text.substr(start + 1));
      continue;
    }
    const std::vector<std::string> w = SplitWords(text);
    // The line has a non-blank character, so it holds at least one word.
    const std::string& cmd = w[0];
    if (cmd == "pack" || cmd == "packcopy") {
      if (w.size() < 2) {
        *error = Fail(lineNo, "pack needs a path");
        return false;
      }
      RawPack p;
      p.path = w[1];
      auto kv = KeyValues(w, 2);
      if (cmd == "packcopy") {
        const auto from = kv.find("from");
        const RawPack* src = nullptr;
        if (from != kv.end()) {
          // The loop keeps going, so the last earlier pack with that path wins.
          for (const RawPack& r : raw) {
            if (r.path == from->second) src = &r;
          }
        }
        if (src == nullptr) {
          *error = Fail(lineNo, "packcopy needs from= naming an earlier pack");
          return false;
        }
        // Copies the raw entries and variables; the new pack's own key=values, from= included,
        // then override them.
        p.entries = src->entries;
        p.vars = src->vars;
      }
      for (const auto& [k, v] : kv) p.vars[k] = v;
      raw.push_back(std::move(p));
      block = Block::Pack;
    } else if (cmd == "entry") {
      if (block != Block::Pack) {
        *error = Fail(lineNo, "entry outside a pack");
        return false;
      }
      RawEntry e;
      e.head = w;
      e.line = lineNo;
      raw.back().entries.push_back(std::move(e));
    } else if (cmd == "sounds") {
      if (w.size() < 2) {
        *error = Fail(lineNo, "sounds needs a path");
        return false;
      }
      out->soundPacks.push_back(SoundPack{w[1], {}});
      block = Block::Sounds;
    } else if (cmd == "wave") {
      if (block != Block::Sounds || w.size() < 2) {
        *error = Fail(lineNo, "wave needs a name inside a sounds block");
        return false;
      }
      WaveEntry e;
      e.name = w[1];
      // Names are upper-cased here, so Synth's noise seed and the pack record both use the
      // upper-case form.
      for (char& c : e.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      e.params = KeyValues(w, 2);
      e.line = lineNo;
      out->soundPacks.back().waves.push_back(std::move(e));
    } else if (cmd == "music") {
      if (w.size() < 2) {
        *error = Fail(lineNo, "music needs a path");
        return false;
      }
      out->music.push_back(MusicFile{w[1], {}});
      block = Block::Music;
    } else if (cmd == "piece") {
      long long t = 0, o = 0, s = 0;
      // offset + size is capped at 2^31 - 1, so each piece ends within 31 bits.
      if (block != Block::Music || w.size() < 4 || !ParseInt(w[1], &t) || !ParseInt(w[2], &o) ||
          !ParseInt(w[3], &s) || o < 0 || s < 0 || o + s > 0x7fffffffLL) {
        *error = Fail(lineNo, "piece needs TRACK OFFSET SIZE inside a music block");
        return false;
      }
      MusicPiece p;
      p.track = static_cast<int>(t);
      p.offset = static_cast<unsigned>(o);
      p.size = static_cast<unsigned>(s);
      p.params = KeyValues(w, 4);
      p.line = lineNo;
      out->music.back().pieces.push_back(std::move(p));
    } else if (cmd == "model") {
      if (w.size() < 2) {
        *error = Fail(lineNo, "model needs a path");
        return false;
      }
      out->models.push_back(ModelFile{w[1], KeyValues(w, 2), lineNo});
      // Models and fonts are single lines; resetting the block refuses a member line after them.
      block = Block::None;
    } else if (cmd == "text") {
      if (w.size() < 2) {
        *error = Fail(lineNo, "text needs a path");
        return false;
      }
      TextTable t{w[1], {}};
      const auto kv = KeyValues(w, 2);
      const auto form = kv.find("form");
      if (form != kv.end()) {
        if (form->second != "lines") {
          *error = Fail(lineNo, "text form= must be lines");
          return false;
        }
        t.lineForm = true;
      }
      out->texts.push_back(std::move(t));
      block = Block::Text;
    } else if (cmd == "line") {
      // In a form=lines block a line carries only TEXT, and its key is left empty.
      if (block == Block::Text && out->texts.back().lineForm) {
        if (w.size() != 2) {
          *error = Fail(lineNo, "line needs one \"TEXT\" inside a form=lines text block");
          return false;
        }
        out->texts.back().lines.emplace_back(std::string(), w[1]);
        continue;
      }
      if (block != Block::Text || w.size() < 3) {
        *error = Fail(lineNo, "line needs KEY \"TEXT\" inside a text block");
        return false;
      }
      // The key "-" stands for an empty key; words past the third are ignored.
      out->texts.back().lines.emplace_back(w[1] == "-" ? std::string() : w[1], w[2]);
    } else if (cmd == "keys") {
      if (w.size() != 2) {
        *error = Fail(lineNo, "keys needs a path");
        return false;
      }
      out->keyFiles.push_back(KeyFile{w[1], {}});
      block = Block::Keys;
    } else if (cmd == "keyboard" || cmd == "controller") {
      if (block != Block::Keys || w.size() < 3 || (w[1] != "1P" && w[1] != "2P")) {
        *error = Fail(lineNo, cmd + " needs 1P or 2P and ROW=VALUE settings inside a keys block");
        return false;
      }
      std::vector<std::string> rest;
      // kv is a map: a row repeated on one line keeps its last value, and settings come out in
      // row-name order.
      const auto kv = KeyValues(w, 2, &rest);
      if (!rest.empty()) {
        *error = Fail(lineNo, "'" + rest[0] + "' is no ROW=VALUE setting");
        return false;
      }
      for (const auto& [row, value] : kv) {
        // InputBorder goes only on controller lines and every other row only on keyboard lines;
        // row names themselves are checked when the key file is written.
        if ((row == "InputBorder") != (cmd == "controller")) {
          *error = Fail(lineNo, "a keyboard binds keys, a controller only its InputBorder");
          return false;
        }
        // 1P is device 0, 2P device 1.
        out->keyFiles.back().settings.push_back(KeySetting{w[1] == "1P" ? 0 : 1, row, value, lineNo});
      }
    } else if (cmd == "font") {
      if (w.size() < 4) {
        *error = Fail(lineNo, "font needs QFN PACK \"TEXT\"");
        return false;
      }
      out->fonts.push_back(FontFile{w[1], w[2], w[3], lineNo});
      block = Block::None;
    } else {
      *error = Fail(lineNo, "unknown word '" + cmd + "'");
      return false;
    }
  }
  // Packs are expanded after every line is read, so entry errors show only once the rest has
  // parsed; pack order follows the manifest.
  for (const RawPack& r : raw) {
    ImagePack p;
    if (!ExpandPack(r, &p, error)) return false;
    out->packs.push_back(std::move(p));
  }
  return true;
}

// Paths of the files written from m; key files are not among them, and each font adds both its QFN
// and its pack path.
std::vector<std::string> GeneratedFiles(const Manifest& m) {
  std::vector<std::string> paths;
  for (const auto& p : m.packs) paths.push_back(p.path);
  for (const auto& s : m.soundPacks) paths.push_back(s.path);
  for (const auto& mu : m.music) paths.push_back(mu.path);
  for (const auto& md : m.models) paths.push_back(md.path);
  for (const auto& t : m.texts) paths.push_back(t.path);
  for (const auto& f : m.fonts) {
    paths.push_back(f.qfn);
    paths.push_back(f.pack);
  }
  // Sorted and deduplicated, so a path named twice is listed once.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

}  // namespace datagen
