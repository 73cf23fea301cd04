#include "game/shell/convscript.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/app/app.h"
#include "game/shell/texttable.h"
#include "platform/textcode.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The bytes up to the first zero or 0xFF byte: the text ends there.
std::string_view TextPart(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0 || c == 0xFF) return bytes.substr(0, i);
  }
  return bytes;
}

// Hands out the lines that hold a word, with their numbers; never past the end.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(TextPart(bytes)) {}
  bool Next(std::string_view* line, int* number) {
    while (pos_ < bytes_.size()) {
      const size_t next = ConversationSkipLine(bytes_, pos_);
      std::string_view l = bytes_.substr(pos_, next - pos_);
      pos_ = next;
      ++number_;
      if (!l.empty() && l.back() == '\n') l.remove_suffix(1);
      if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
      size_t i = 0;
      while (i < l.size() && IsBlank(l[i])) ++i;
      if (i == l.size()) continue;
      *line = l;
      *number = number_;
      return true;
    }
    return false;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
  int number_ = 0;
};

void SkipBlanks(std::string_view s, size_t* i) {
  while (*i < s.size() && IsBlank(s[*i])) ++*i;
}

// The first whitespace-free word of a line.
std::string_view FirstWord(std::string_view line) {
  size_t i = 0;
  SkipBlanks(line, &i);
  const size_t start = i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  return line.substr(start, i - start);
}

// Reads "open word close" at *i (blanks allowed around the word). The word
// runs to a blank or to `close`; with stopAtClose false only to a blank (for
// a closing byte that may also be the second byte of a CP932 character).
bool ReadGroup(std::string_view s, size_t* i, char open, char close, bool stopAtClose, std::string_view* word) {
  SkipBlanks(s, i);
  if (*i >= s.size() || s[*i] != open) return false;
  ++*i;
  SkipBlanks(s, i);
  const size_t start = *i;
  while (*i < s.size() && !IsBlank(s[*i]) && !(stopAtClose && s[*i] == close)) ++*i;
  *word = s.substr(start, *i - start);
  SkipBlanks(s, i);
  if (*i >= s.size() || s[*i] != close) return false;
  ++*i;
  return !word->empty() && word->size() <= kConversationWordMax;
}

// "< w0 >< w1 >...": exactly `count` groups (anything after them is ignored).
// '>' is never the second byte of a CP932 character, so words stop at it.
bool ReadAngleWords(std::string_view line, std::string_view* words, int count) {
  size_t i = 0;
  for (int k = 0; k < count; ++k)
    if (!ReadGroup(line, &i, '<', '>', true, &words[k])) return false;
  return true;
}

bool ReadInt(std::string_view word, int32_t* out) {
  const std::string s(word);
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// A speaker line: key and band word.
bool ReadSpeaker(std::string_view line, ConversationAct& act, int side) {
  std::string_view w[2];
  if (!ReadAngleWords(line, w, 2)) return false;
  act.speaker[side] = platform::Cp932ToUtf8(w[0]);
  act.band[side] = platform::Cp932ToUtf8(w[1]) == kConversationNoBand ? 0 : 1;
  return true;
}

// A text line: its first word, cut to the longest text, every "＠" a line feed.
bool ReadText(std::string_view line, ConversationAct& act, int side) {
  const std::string_view word = FirstWord(line);
  if (word.empty()) return false;
  std::u32string text = Cp932ToWide(word, kConversationTextMax);
  for (char32_t& c : text)
    if (c == U'＠') c = U'\n';
  act.textBytes[side] = WideToCp932(text, kConversationTextBytesMax);
  act.text[side] = std::move(text);
  return true;
}

bool ReadClosing(std::string_view line, ConversationAct& act) {
  std::string_view w[4];
  if (!ReadAngleWords(line, w, 4)) return false;
  if (!ReadInt(w[3], &act.wait)) return false;
  act.ground = platform::Cp932ToUtf8(w[0]);
  act.music = platform::Cp932ToUtf8(w[1]);
  act.sound = platform::Cp932ToUtf8(w[2]);
  return true;
}

}  // namespace

size_t ConversationSkipLine(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  const size_t end = text.find('\n', pos);
  return end == std::string_view::npos ? text.size() : end + 1;
}

std::string ConversationScriptName(int number) {
  char name[48];
  std::snprintf(name, sizeof name, number >= 0 && number < 10 ? "TEXT_CONVERSATION0%d" : "TEXT_CONVERSATION%d",
                number);
  return name;
}

bool ConversationTextKeeps(const std::u32string& text) { return text == U"＄"; }

int ConversationParseScript(std::string_view bytes, std::vector<ConversationAct>& acts, std::string& glyphs) {
  acts.clear();
  LineReader reader(bytes);
  std::string_view tagLine;
  int tagNumber = 0;
  while (reader.Next(&tagLine, &tagNumber)) {
    if (tagLine.size() <= kConversationLineMax && FirstWord(tagLine) == "[EOF]") break;
    std::string_view lines[5];
    int numbers[5] = {};
    bool whole = true;
    for (int i = 0; i < 5 && whole; ++i) whole = reader.Next(&lines[i], &numbers[i]);
    if (!whole) {
      kiva::LogPrintf("▲会話スクリプトが%d行目の幕の途中で終わっています。\n", tagNumber);
      break;
    }
    int bad = tagLine.size() > kConversationLineMax ? tagNumber : 0;
    for (int i = 0; i < 5 && bad == 0; ++i)
      if (lines[i].size() > kConversationLineMax) bad = numbers[i];
    if (bad != 0) {
      kiva::LogPrintf("▲会話スクリプトの%d行目が長すぎます。幕を読み飛ばします。\n", bad);
      continue;
    }
    kiva::LogPrintf("TAG=%s\n", platform::Cp932ToUtf8(FirstWord(tagLine)).c_str());
    ConversationAct act{};
    for (int side = 0; side < 2 && bad == 0; ++side) {
      if (!ReadSpeaker(lines[side * 2], act, side)) {
        bad = numbers[side * 2];
      } else if (!ReadText(lines[side * 2 + 1], act, side)) {
        bad = numbers[side * 2 + 1];
      } else {
        kiva::LogPrintf("<%s>[%s]\n", act.speaker[side].c_str(), WideToUtf8(act.text[side]).c_str());
      }
    }
    if (bad == 0 && !ReadClosing(lines[4], act)) bad = numbers[4];
    if (bad != 0) {
      kiva::LogPrintf("▲会話スクリプトの%d行目を読めませんでした。幕を読み飛ばします。\n", bad);
      continue;
    }
    kiva::LogPrintf("< %s >< %s >< %s >< %d >\n", act.ground.c_str(), act.music.c_str(), act.sound.c_str(),
                    static_cast<int>(act.wait));
    glyphs += act.textBytes[0];
    glyphs += act.textBytes[1];
    acts.push_back(std::move(act));
  }
  return static_cast<int>(acts.size());
}

int ConversationParseFaces(std::string_view bytes, std::vector<ConversationFace>& faces) {
  faces.clear();
  LineReader reader(bytes);
  std::string_view line;
  int number = 0;
  while (reader.Next(&line, &number)) {
    if (line.size() <= kConversationLineMax && FirstWord(line) == "[EOF]") break;
    size_t i = 0;
    std::string_view key, picture;
    // ']' may be the second byte of a CP932 character: the picture name runs
    // to a blank.
    if (line.size() > kConversationLineMax || !ReadGroup(line, &i, '<', '>', true, &key) ||
        !ReadGroup(line, &i, '[', ']', false, &picture)) {
      kiva::LogPrintf("▲顔テーブルの%d行目を読めませんでした。\n", number);
      continue;
    }
    std::string k = platform::Cp932ToUtf8(key);
    bool known = false;
    for (const ConversationFace& f : faces) known = known || f.first == k;
    if (known) {
      kiva::LogPrintf("▲顔テーブルの%d行目：キー[%s]は二度目です。\n", number, k.c_str());
      continue;
    }
    faces.emplace_back(std::move(k), std::string(picture));
  }
  return static_cast<int>(faces.size());
}
