// Network settings ("netcfg.ini") and connection codes.
//
// "netcfg.ini" lies in the save folder and is written by the separate
// "peerset" program, not by the game. It is a private-profile (INI) text with
// one section, "BODY":
//   PLAYMATE CODE  the peer's six-letter connection code
//   PORT           the UDP port of both machines (1..65535, else 14142)
//   INTERVAL       the input delay less one (0..29, else 0)
//   PLAYSIDE       the side this machine plays in a network match (0 or 1, else 0)
//   BIND ADDRESS   optional: the dotted IPv4 address the link binds to; empty
//                  or missing means every interface. Lets two copies of the
//                  game meet on one machine (127.0.0.1 and 127.0.0.2).
//
// A connection code is six symbols of kConnectionCodeAlphabet, each a 6-bit
// group; together they carry the 32 bits of an IPv4 address: groups 0 to 4
// hold bits 31-26, 25-20, 19-14, 13-8 and 7-2, group 5 holds bits 1-0 shifted
// left by 4 (so its symbol is always 'A', 'Q', 'g' or 'w').
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int kNetDefaultPort = 14142;
constexpr int kNetMaxInterval = 29;  // input delay at most 30 frames
constexpr int kConnectionCodeLength = 6;
constexpr int kIpTextSize = 16;  // "255.255.255.255" and the terminator
constexpr int kNetCodeValueMax = 511;  // characters of "PLAYMATE CODE" read
constexpr size_t kNetOtherKeysKept = 8;  // keys that are none of the file's, named

// The 64 symbols, value 0 first. The game and peerset share it.
inline constexpr char kConnectionCodeAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?";
static_assert(sizeof kConnectionCodeAlphabet == 65);

inline constexpr char kNetConfigFileName[] = "netcfg.ini";
inline constexpr char kNetConfigSection[] = "BODY";
inline constexpr char kNetKeyCode[] = "PLAYMATE CODE";
inline constexpr char kNetKeyPort[] = "PORT";
inline constexpr char kNetKeyInterval[] = "INTERVAL";
inline constexpr char kNetKeyPlaySide[] = "PLAYSIDE";
inline constexpr char kNetKeyBindAddress[] = "BIND ADDRESS";

// The settings the game uses.
struct NetConfigData {
  char peerAddress[kIpTextSize];  // dotted address decoded from the code
  int port;
  int inputDelay;                 // d of the key exchange: INTERVAL + 1, 1..30
  int playSide;                   // 0 or 1
  char bindAddress[kIpTextSize];  // empty: every interface
};
extern NetConfigData NetConfig;

// The values of "netcfg.ini" as written, before they are checked.
struct NetConfigFile {
  std::string code;         // "PLAYMATE CODE" (at most 511 characters)
  int port = kNetDefaultPort;
  int interval = 0;
  int playSide = 0;
  std::string bindAddress;  // "BIND ADDRESS"
  bool hasSection = false;  // the file holds a "BODY" section
  bool empty = false;       // the file holds no bytes at all
  // The texts of the three numbers as found (none when the key is missing).
  std::optional<std::string> portText;
  std::optional<std::string> intervalText;
  std::optional<std::string> playSideText;
  // The lines of "BODY" whose key is none of the above: how many, and the
  // names of the first kNetOtherKeysKept as found (a line without '=' is
  // named whole).
  size_t otherKeyCount = 0;
  std::vector<std::string> otherKeys;
};

// Fills NetConfig from "netcfg.ini" in the save folder. A missing file or key
// gives the defaults. A "PLAYMATE CODE" that is not a connection code (other
// characters, shorter or longer than six, a last letter no address gives) is
// decoded as the game always did (its first six characters, others as 'A')
// and said on stderr with the code and address used. A value that is not a
// whole number or is out of range, a key of "BODY" that is none of the
// file's keys (CheckNetConfigFile),
// and a file without a "BODY" section or that is there but cannot be read (a
// folder, unreadable), are said on stderr with what is used instead: the
// default of an out-of-range value, the number a value starts with when it
// is in range, the defaults for a file. Always true.
bool NetworkConfigLoad();
// The same from the file at path ('\' is read as '/').
bool NetworkConfigLoadFile(const char* path);
// NetConfig's values before any file is read.
void NetworkConfigSetDefaults();

// Reads the keys of "BODY" from the file; missing keys keep the defaults of
// NetConfigFile. False when the file cannot be read (out has the defaults);
// then *why (when given) says why, or is empty when there is no such file.
bool ReadNetConfigFile(const char* path, NetConfigFile* out, std::string* why = nullptr);
// Says on stderr every value of a file read by ReadNetConfigFile that the
// game does not use as it was found, one line each, naming the file at path:
// a "PLAYMATE CODE" that is not a connection code, a number out of range or
// not a whole number, a "BIND ADDRESS" that is no IPv4 address, and each key
// of "BODY" that is none of the file's keys (the first eight named, the
// eighth line counting the rest). The numbers become the values the game
// uses (the default for one out of range, the number a value starts with
// otherwise) and an unusable bind address becomes empty (every interface);
// a code that is not a connection code becomes the code of the address the
// game decodes from it. Returns how many values it named.
int CheckNetConfigFile(const char* path, NetConfigFile* file);
// Writes the file (section "BODY", every key; "BIND ADDRESS" only when set),
// replacing any earlier file as a whole (WriteFileReplacing). True when
// written; on failure errno holds the reason and *failedAt (when given) the
// file that failed.
bool WriteNetConfigFile(const char* path, const NetConfigFile& values, std::string* failedAt = nullptr);

// ---- private-profile reading ----
// The value of key in section of an INI text: section and key names compare
// without case, spaces around names and values are dropped, as are matching
// quotes around a value; lines starting with ';' or '#' are comments. The
// first match counts. False when the section or key is missing.
bool IniFindValue(const std::string& text, const char* section, const char* key, std::string* value);
// True when the text holds the section.
bool IniHasSection(const std::string& text, const char* section);
// A value read as an integer: optional spaces and sign, then decimal digits up
// to the first other character; no digits reads as 0; saturates at the int
// range.
int IniParseInt(const std::string& value);
// True when the value is exactly one integer as IniParseInt reads it: an
// optional sign and decimal digits, with spaces only around them.
bool IniIsWholeNumber(const std::string& value);

// ---- connection codes and addresses ----
// Each character's position in the alphabet; a character outside it, or the
// end of a shorter text, gives 0. Reads at most six characters.
void IpCodeToGroups(const char* code, uint8_t groups[kConnectionCodeLength]);
// The six symbols of the groups (low 6 bits) and a terminator.
void IpCodeFromGroups(const uint8_t groups[kConnectionCodeLength], char code[kConnectionCodeLength + 1]);
void IpToCode(uint32_t address, uint8_t groups[kConnectionCodeLength]);
void CodeToIp(const uint8_t groups[kConnectionCodeLength], uint32_t* address);
// Reads a dotted IPv4 text: exactly four parts separated by dots, each of one
// to three decimal digits with a value 0..255. False (value untouched) for
// anything else.
bool ParseIpAddress(const char* text, uint32_t* address);
// The four bytes from the highest, in decimal, separated by dots.
void FormatIpAddress(uint32_t address, char text[kIpTextSize]);
bool IpTextToCode(const char* text, uint8_t groups[kConnectionCodeLength]);
void CodeToIpText(const uint8_t groups[kConnectionCodeLength], char text[kIpTextSize]);
// True for a code that IpToCode can produce: exactly six symbols of the
// alphabet, the last one 'A', 'Q', 'g' or 'w'.
bool IsConnectionCode(const char* code);
// What keeps a "PLAYMATE CODE" value from being such a code, in a few words
// ("" for a code, and for an empty value: no peer set).
std::string ConnectionCodeFault(const std::string& code);
