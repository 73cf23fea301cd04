/*
 * Reads text-table files into key-to-text maps and converts text between CP932, UTF-8 and UTF-32.
 * TextTableLoad joins the shared folder setting and the table name into a path and reads the file.
 * TextTableParse then keeps each six-word line shaped "< KEY > < TEXT >", turning TEXT from CP932
 * into UTF-32 by way of UTF-8. The Comment functions share one map, CommentTable: CommentInit
 * fills it from "TEXT_WINMSG", CommentFind reads it and CommentExit empties it.
 */
#include "game/shell/texttable.h"

#include <cstdio>
#include <vector>

#include "engine/app/app.h"
#include "platform/file.h"
#include "platform/textcode.h"

namespace {

std::string g_folder = "data/text";

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Splits one line into at most maxWords words of non-blank bytes.
int SplitWords(std::string_view line, std::string_view* words, int maxWords) {
  int count = 0;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && !IsSpace(static_cast<unsigned char>(line[i]))) ++i;
    // Returns maxWords + 1 at the first word past the limit without scanning on, which is enough
    // for the caller to see that the line is not six words.
    if (count == maxWords) return count + 1;  // more words than the form holds
    words[count++] = line.substr(start, i - start);
  }
  return count;
}

// Picks 1 to 4 bytes by range: U+00E9 is below 0x800, so it gives 0xC0 | 0x03 = 0xC3 and then 0x80
// | 0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

TextTableMap CommentTable;

void SetTextTableFolder(const char* folder) { g_folder = folder != nullptr ? folder : ""; }
const char* GetTextTableFolder() { return g_folder.c_str(); }

std::string TextTablePath(const char* name) {
  std::string path = g_folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name != nullptr ? name : "";
  path += ".txt";
  return path;
}

std::u32string Utf8ToWide(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out += U'?';
      ++i;
      continue;
    }
    // A lead byte whose continuation bytes would run past the end adds one '?' and ends decoding.
    // A bad lead byte or a non-continuation byte adds '?', and decoding resumes one byte on.
    if (i + static_cast<size_t>(extra) >= s.size()) {
      out += U'?';
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out += U'?';
      ++i;
      continue;
    }
    out += cp;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string WideToUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::u32string Cp932ToWide(std::string_view cp932, size_t maxChars) {
  std::u32string wide = Utf8ToWide(platform::Cp932ToUtf8(cp932));
  // The cut comes after conversion, so maxChars counts UTF-32 code points, not CP932 bytes.
  if (wide.size() > maxChars) wide.resize(maxChars);
  return wide;
}

std::string WideToCp932(std::u32string_view text, size_t maxBytes) {
  std::string out;
  std::string one;
  for (char32_t c : text) {
    one.clear();
    AppendUtf8(one, c);
    // Converting one character at a time lets the limit fall between characters: with maxBytes
    // 1024 and 1023 bytes already written, a two-byte character is left out along with everything
    // after it.
    const std::string bytes = platform::Utf8ToCp932(one);
    if (out.size() + bytes.size() > maxBytes) break;
    out += bytes;
  }
  return out;
}

int TextTableParse(std::string_view bytes, TextTableMap& map, TextTableLog log) {
  map.clear();
  // The table ends at a zero byte or a byte 0xFF wherever it stands.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0 || c == 0xFF) {
      bytes = bytes.substr(0, i);
      break;
    }
  }
  int added = 0;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(pos, end - pos);
    // A last line with no newline ends at the end of the bytes; a '\r' before a newline is dropped
    // as a blank by SplitWords.
    pos = end + 1;
    ++lineNo;
    std::string_view w[6];
    // Words split at blanks, so TEXT must itself be one blank-free word: "< K > < a b >" has seven
    // words and is skipped.
    const int n = SplitWords(line, w, 6);
    if (n == 0) continue;
    if (w[0] == "[EOF]") break;
    if (n != 6 || w[0] != "<" || w[2] != ">" || w[3] != "<" || w[5] != ">" || w[1].size() > kTextTableWordMax ||
        w[4].size() > kTextTableWordMax) {
      kiva::LogPrintf("▲テキストの%d行目を読めませんでした。\n", lineNo);
      continue;
    }
    const std::string key(w[1]);
    std::u32string text = Cp932ToWide(w[4]);
    const std::string textUtf8 = WideToUtf8(text);
    // A duplicate key is still logged below, though the map keeps its first text and only new keys
    // count toward the return value.
    if (map.emplace(key, std::move(text)).second) ++added;
    kiva::LogPrintf(log == TextTableLog::Announce ? "・－コメントの出力 [%s][%s] \n" : "●－コメントの出力 [%s][%s] \n",
                    key.c_str(), textUtf8.c_str());
  }
  return added;
}

bool TextTableReadFile(const char* name, std::string* bytes) {
  platform::FileReadStatus status;
  if (platform::ReadRegularFile(TextTablePath(name).c_str(), bytes, &status)) return true;
  kiva::LogPrintf("▲%s: %s\n", TextTablePath(name).c_str(), platform::ReadFaultText(status).c_str());
  return false;
}

bool TextTableLoad(const char* name, TextTableMap& map, TextTableLog log) {
  map.clear();
  std::string bytes;
  if (!TextTableReadFile(name, &bytes)) {
    kiva::LogPrintf(log == TextTableLog::Announce ? "▲コメントファイルの読み込みに失敗しました。\n"
                                                  : "▲スクリプトファイルの読み込みに失敗しました。\n");
    return false;
  }
  // The entry count is not checked, so a readable file with no valid line gives true and an empty
  // map.
  TextTableParse(bytes, map, log);
  return true;
}

// ---------------------------------------------------------------- Comment

void CommentInit() {
  kiva::LogPrintf("-------------------------->> Comment Init start <<--------------------------\n");
  // The result is ignored; on failure CommentTable stays empty and CommentFind gives null for
  // every key.
  CommentLoadTable("TEXT_WINMSG", CommentTable);
  kiva::LogPrintf("-------------------------->> Comment Init orver <<--------------------------\n");
}

void CommentExit() {
  kiva::LogPrintf("-------------------------->> Comment Exit start <<--------------------------\n");
  CommentTable.clear();
  kiva::LogPrintf("-------------------------->> Comment Exit orver <<--------------------------\n");
}

bool CommentLoadTable(const char* name, TextTableMap& map) { return TextTableLoad(name, map, TextTableLog::WinMessage); }

const std::u32string* CommentFind(const char* key) {
  // A null key is searched as the empty string, a key TextTableParse never adds, since SplitWords
  // makes no empty word.
  const auto it = CommentTable.find(key != nullptr ? key : "");
  return it == CommentTable.end() ? nullptr : &it->second;
}
