// Text tables: the game's player-facing sentences, one entry a line
// ("< KEY > < TEXT >"), kept as CP932 files in the data folder
// ("<program folder>/data/text/<NAME>.txt", NAME being the table's name such as
// "TEXT_ANNOUNCE"). The reader fills key -> text maps (text as UTF-32), and the
// Comment module keeps the winners' messages ("TEXT_WINMSG").
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

using TextTableMap = std::map<std::string, std::u32string>;

// Longest key or text, in bytes, that an entry may hold; longer words make
// the line unreadable (it is skipped and logged).
constexpr size_t kTextTableWordMax = 1023;
// Longest text kept, in characters (longer texts are cut).
constexpr size_t kTextTableTextMax = 1024;

// The folder of the table files, relative to the program's folder (the
// current directory once the engine runs) or absolute. Default "data/text".
void SetTextTableFolder(const char* folder);
const char* GetTextTableFolder();
// "<folder>/<name>.txt".
std::string TextTablePath(const char* name);

enum class TextTableLog { Announce, WinMessage };

// Parses table bytes into map (emptied first). Reading stops at a line whose
// first word is "[EOF]", at a zero byte, at a byte 0xFF or at the end of the
// bytes. An entry whose key is already there keeps the first text. Lines that
// are not of the entry form are skipped with a log line. Returns the entries
// added.
int TextTableParse(std::string_view bytes, TextTableMap& map, TextTableLog log);
// The bytes of the table file of that name (TextTablePath); false when it is
// missing, not a regular file or cannot be read (bytes left empty, the reason
// in the log).
bool TextTableReadFile(const char* name, std::string* bytes);
// Reads the table file of that name into map (emptied first). False when the
// file cannot be read (logged; the map stays empty).
bool TextTableLoad(const char* name, TextTableMap& map, TextTableLog log);

// ---- text conversion ----
// UTF-32 of CP932 bytes, at most maxChars characters.
std::u32string Cp932ToWide(std::string_view cp932, size_t maxChars = kTextTableTextMax);
// CP932 bytes of UTF-32 text, at most maxBytes bytes (never half a character).
std::string WideToCp932(std::u32string_view text, size_t maxBytes = 1024);
// UTF-8 of UTF-32 text (log lines and tests).
std::string WideToUtf8(std::u32string_view text);
std::u32string Utf8ToWide(std::string_view utf8);

// ---- Comment: the win messages ----
extern TextTableMap CommentTable;
void CommentInit();
void CommentExit();
// Reads the table of that name into map (emptied first).
bool CommentLoadTable(const char* name, TextTableMap& map);
// The message of a key, or null.
const std::u32string* CommentFind(const char* key);
