// Conversation scripts and the face table, kept as CP932 text files beside the
// text tables ("TEXT_CONVERSATION00".."TEXT_CONVERSATION03", "TEXT_FACE").
//
// A script is a row of six-line acts closed by a line "[EOF]" (what follows
// it is notes):
//   [ACT]                              the tag (any word but "[EOF]")
//   < KEY >< BAND >                    lower speaker: a face-table key and its band word
//   TEXT                               lower text ("＠" a line break, "＄" keep the previous text)
//   < KEY >< BAND >                    upper speaker
//   TEXT                               upper text
//   < GROUND >< MUSIC >< SOUND >< N >  ground word, music word, sound name, an integer
// Every line is read as whitespace-free words; blank lines are passed over.
// The face table holds "< KEY >[ PICTURE ]" lines up to "[EOF]".
//
// Bounds: a line may hold at most kConversationLineMax bytes and a key or word
// at most kConversationWordMax bytes; an act with a line over either bound, or
// a line not of its form, is dropped (logged) and reading goes on with the
// next act. Texts are cut to kConversationTextMax characters. An act cut off
// by the end of the bytes (or a zero or 0xFF byte) is dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr size_t kConversationLineMax = 1024;
constexpr size_t kConversationWordMax = 63;
constexpr size_t kConversationTextMax = 256;
// Bytes a text's CP932 form may take (two a character at most).
constexpr size_t kConversationTextBytesMax = kConversationTextMax * 2;

// The words the scene reads (kept as UTF-8).
inline constexpr const char kConversationNone[] = "なし";         // no sound, no speaker
inline constexpr const char kConversationNoBand[] = "帯なし";     // band word: no noise band
inline constexpr const char kConversationKeep[] = "＄";           // text: keep the previous one
inline constexpr const char kConversationGroundDark[] = "黒地";   // ground: dark grey
inline constexpr const char kConversationGroundWhite[] = "白地";  // ground: white

struct ConversationAct {
  std::string speaker[2];    // face-table keys (UTF-8), 0 lower, 1 upper
  std::u32string text[2];    // "＠" made line feeds; "＄" stays "＄"
  std::string textBytes[2];  // the same texts as CP932, what the font draws
  uint8_t band[2];           // 1 band shown, 0 "帯なし"
  std::string sound;         // a "se.dat" entry or "なし"
  std::string ground;
  std::string music;
  int32_t wait;
};

// One face-table line: speaker key (UTF-8) and picture name.
using ConversationFace = std::pair<std::string, std::string>;

// "TEXT_CONVERSATION0%d" below 10, "TEXT_CONVERSATION%d" from 10 on.
std::string ConversationScriptName(int number);

// Parses script bytes into acts (emptied first) and appends the CP932 form of
// every text to glyphs. Returns the acts kept.
int ConversationParseScript(std::string_view bytes, std::vector<ConversationAct>& acts, std::string& glyphs);
// Parses face-table bytes into faces (emptied first), in the file's order.
// Returns the entries kept.
int ConversationParseFaces(std::string_view bytes, std::vector<ConversationFace>& faces);

// The position just after the next line feed from pos, or the end of the
// text when no line feed follows.
size_t ConversationSkipLine(std::string_view text, size_t pos);

// True when the text is the "keep the previous text" mark.
bool ConversationTextKeeps(const std::u32string& text);
