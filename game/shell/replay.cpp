#include "game/shell/replay.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/app/app.h"
#include "game/battle/player.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/registry.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"
#include "platform/file.h"
#include "platform/textcode.h"

static_assert(std::endian::native == std::endian::little, "replay files are stored as the record's bytes");

ReplayRecord ReplayData;

const char GameModeNames[10][20] = {"ARCADE", "STORY", "MATCH", "PRACTICE"};
const char DifficultyNames[10][20] = {"EASY", "NORMAL", "HARD", "SPECIAL"};

namespace {

constexpr const char kVersionText[] = "Tempest Rondo 2 ver1.0 Trial";
constexpr int kColourLimit = 2;  // colour slots 0..2
constexpr int kDifficultyLimit = DIFFICULTY_HARD;

std::string g_lastError;

bool IsPlayableChara(int32_t id) { return (id >= CHARA_PELLA && id <= CHARA_ROSK) || id == CHARA_EBBE; }

// asctime's form: "Wed Jun 30 21:49:08 1993\n".
std::string AscTime(const std::tm& t) {
  static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[(t.tm_wday % 7 + 7) % 7],
                kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
  return text;
}

const char* NameOr(const char (*names)[20], int count, int32_t index) {
  return index >= 0 && index < count ? names[index] : "";
}

const char* CharaNameOf(int32_t id) { return id >= 0 && id < kCharaCount ? CharaNames[id] : ""; }

// The trailer in UTF-8 with '\n' line breaks.
std::string TrailerText(const ReplayHeader& h, const std::tm& now) {
  const std::string rule(75, '-');
  std::string t;
  t += "\n" + rule + "\n";
  t += "-FILE INFO.\n";
  t += std::string("■Version:\t") + kVersionText + "\n";
  t += "■Time:\t\t" + AscTime(now) + "\n";
  t += "-GAME INFO.\n";
  t += std::string("■GameMode:\t") + NameOr(GameModeNames, 10, h.mode) + "\n";
  if (h.mode == GAMEMODE_ARCADE) t += std::string("■Difficulty:\t") + NameOr(DifficultyNames, 10, h.difficulty) + "\n";
  t += std::string("■1P-side:\t") + CharaNameOf(h.chara[0]) + (h.winner == 0 ? "\t[W]" : "") + "\n";
  t += std::string("■2P-side:\t") + CharaNameOf(h.chara[1]) + (h.winner == 1 ? "\t[W]" : "") + "\n";
  t += "\n" + rule + "\n";
  t += "※注意　：このファイルを保存し直すとデータが破損する場合があります。\n"
       "　　　　　テキストエディタ等による編集は行わないでください。\n";
  return t;
}

// The trailer's form on disk: every line break is CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 64);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

void Refuse(const char* path, const char* reason) {
  g_lastError = reason;
  kiva::LogPrintf("▲リプレイファイルを読み込めません: %s (%s)\n", path, reason);
}

// Opens a replay and reads its header after checking it against the file's
// size. The file stays open (positioned after the header) on success.
std::FILE* OpenChecked(const char* path, ReplayHeader* h) {
  platform::FileReadStatus status;
  std::FILE* f = platform::OpenRegularFile(path, &status);
  if (f == nullptr) {
    Refuse(path, status.fault == platform::ReadFault::NotRegular ? "通常のファイルではありません"
                 : status.fault == platform::ReadFault::Missing  ? "ファイルを開けません"
                                                                 : "ファイルを読めません");
    return nullptr;
  }
  const int64_t size = status.size;
  if (size < kReplayHeaderBytes || std::fread(h, 1, sizeof *h, f) != sizeof *h) {
    std::fclose(f);
    Refuse(path, "ファイルが短すぎます");
    return nullptr;
  }
  if (const char* reason = ReplayCheckHeader(*h, static_cast<uint64_t>(size))) {
    std::fclose(f);
    Refuse(path, reason);
    return nullptr;
  }
  return f;
}

// The trailer's first bytes: its empty line and the start of its rule. As a
// pair of key words (0x0A0D, 0x2D2D) they set bits that no control has, so
// no pair of recorded keys looks like them.
constexpr unsigned char kTrailerStart[4] = {'\r', '\n', '-', '-'};

const char* CheckKeysEndBeforeTrailer(const ReplayHeader& h, const std::vector<unsigned char>& words) {
  for (size_t at = 0; at + 4 <= words.size(); at += 4) {
    if (std::memcmp(words.data() + at, kTrailerStart, sizeof kTrailerStart) != 0) continue;
    static char reason[160];
    std::snprintf(reason, sizeof reason, "フレーム数がキーデータの終わりを超えています (frameCount = %d, keys for %zu frames)",
                  h.frameCount, at / 4);
    return reason;
  }
  return nullptr;
}

bool HasReplayExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".rpl";
}

// The path of replay number n (0..999) in the replay folder: "tmr2_000.rpl"
// to "tmr2_999.rpl". False with no save folder or when it does not fit.
bool ReplayNumberPath(char* out, size_t size, int n) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (n < 0 || n >= kReplayFileCount) return false;
  char name[32];
  std::snprintf(name, sizeof name, "replay/tmr2_%03d.rpl", n);
  return MakeSaveFilePath(out, size, name);
}

// The file's bytes: header (with today's date, also stored into r, and the
// frame count of the words written), keys, trailer.
std::vector<unsigned char> ReplayFileBytes(ReplayRecord& r) {
  const std::time_t clock = std::time(nullptr);
  std::tm now{};
  now.tm_year = 70;
  now.tm_mday = 1;  // 1970-01-01 when the local time cannot be had
  if (const std::tm* local = std::localtime(&clock)) now = *local;
  r.header.year = 1900 + now.tm_year;
  r.header.month = now.tm_mon + 1;
  r.header.day = now.tm_mday;
  // The file holds one pair per frame of side 1; the header says how many.
  const size_t frames = r.keys[0].size();
  r.header.frameCount = static_cast<int32_t>(frames);

  std::vector<unsigned char> bytes(kReplayHeaderBytes + frames * 4);
  std::memcpy(bytes.data(), &r.header, kReplayHeaderBytes);
  unsigned char* p = bytes.data() + kReplayHeaderBytes;
  for (size_t i = 0; i < frames; ++i) {
    const ButtonWord a = r.keys[0][i];
    // A side 2 shorter than side 1 is stored as keys never received.
    const ButtonWord b = i < r.keys[1].size() ? r.keys[1][i] : static_cast<ButtonWord>(BUTTON_NOT_RECEIVED);
    p[0] = static_cast<unsigned char>(a);
    p[1] = static_cast<unsigned char>(a >> 8);
    p[2] = static_cast<unsigned char>(b);
    p[3] = static_cast<unsigned char>(b >> 8);
    p += 4;
  }
  const std::string trailer = WithCrLf(platform::Utf8ToCp932(TrailerText(r.header, now)));
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

// Logs a save of the replay file at target, and says why on stderr when it
// failed (error: the reason; failedAt: the file that failed). Returns saved.
bool Saved(const char* target, bool saved, int error, const std::string& failedAt) {
  if (!saved) {
    kiva::LogPrintf("▲リプレイファイルを保存できません: %s\n", target);
    ReportSaveFailure(target, error, failedAt.c_str());
    return false;
  }
  kiva::LogPrintf("●リプレイファイルを保存しました: %s\n", target);
  return true;
}

}  // namespace

const char* ReplayCheckHeader(const ReplayHeader& h, uint64_t fileSize) {
  static std::string reason;
  // The first field out of its range, with its name and value.
  auto refuse = [](const char* what, const char* field, int64_t value) {
    char text[160];
    std::snprintf(text, sizeof text, "%s (%s = %lld)", what, field, static_cast<long long>(value));
    reason = text;
    return reason.c_str();
  };
  auto outside = [](int32_t v, int32_t lo, int32_t hi) { return v < lo || v > hi; };
  if (fileSize < static_cast<uint64_t>(kReplayHeaderBytes)) return "ファイルが短すぎます";
  if (h.magic != kReplayMagic) return refuse("リプレイファイルではありません", "magic", h.magic);
  if (h.magic2 != kReplayMagic2) return refuse("リプレイファイルではありません", "magic2", h.magic2);
  if (h.frameCount < 0) return refuse("フレーム数が不正です", "frameCount", h.frameCount);
  if (static_cast<uint64_t>(kReplayHeaderBytes) + static_cast<uint64_t>(h.frameCount) * 4 > fileSize)
    return refuse("フレーム数がファイルの長さを超えています", "frameCount", h.frameCount);
  static const char* const kSide[2][5] = {
      {"chara[0]", "controller[0]", "colour[0]", "handicap[0]", "controlScheme[0]"},
      {"chara[1]", "controller[1]", "colour[1]", "handicap[1]", "controlScheme[1]"}};
  for (int side = 0; side < 2; ++side) {
    if (!IsPlayableChara(h.chara[side])) return refuse("キャラクター番号が不正です", kSide[side][0], h.chara[side]);
    if (outside(h.controller[side], 0, CONTROLLER_REMOTE))
      return refuse("操作デバイスが不正です", kSide[side][1], h.controller[side]);
    if (outside(h.colour[side], 0, kColourLimit)) return refuse("カラー番号が不正です", kSide[side][2], h.colour[side]);
    if (outside(h.handicap[side], 0, kReplayHandicapLimit - 1))
      return refuse("ハンディキャップが不正です", kSide[side][3], h.handicap[side]);
    if (outside(h.controlScheme[side], 0, 1))
      return refuse("操作タイプが不正です", kSide[side][4], h.controlScheme[side]);
  }
  if (outside(h.stage, kReplayStageFirst, kReplayStageLast)) return refuse("ステージ番号が不正です", "stage", h.stage);
  if (outside(h.bgm, 0, kReplayMusicLimit - 1)) return refuse("BGM 番号が不正です", "bgm", h.bgm);
  if (outside(h.mode, GAMEMODE_ARCADE, GAMEMODE_PRACTICE)) return refuse("ゲームモードが不正です", "mode", h.mode);
  if (outside(h.playType, PLAYTYPE_VS_CPU, PLAYTYPE_REPLAY)) return refuse("対戦形式が不正です", "playType", h.playType);
  if (outside(h.difficulty, 0, kDifficultyLimit)) return refuse("難易度が不正です", "difficulty", h.difficulty);
  // A limit of 0 would end the battle on its first frame.
  if (outside(h.timeLimit, 1, kReplayTimeLimitMax)) return refuse("制限時間が不正です", "timeLimit", h.timeLimit);
  if (outside(h.winner, 0, 1)) return refuse("勝者が不正です", "winner", h.winner);
  // -1 (not chosen), the three common lines, the three rival lines.
  const int32_t m = h.winMessage;
  if (!(m == -1 || (m >= 0 && m <= 2) || (m >= 10 && m <= 12)))
    return refuse("勝利メッセージ番号が不正です", "winMessage", m);
  if (outside(h.year, 0, 9999)) return refuse("保存日が不正です", "year", h.year);
  if (outside(h.month, 1, 12)) return refuse("保存日が不正です", "month", h.month);
  if (outside(h.day, 1, 31)) return refuse("保存日が不正です", "day", h.day);
  return nullptr;
}

const char* ReplayLastError() { return g_lastError.c_str(); }

int ReplayFindFreeName(char* path, size_t size) {
  // No save folder this run (said at start): nowhere to save.
  if (path == nullptr || size == 0 || SavePath[0] == '\0') return kReplayNoName;
  char candidate[kSavePathSize * 2];
  for (int n = 0; n < kReplayFileCount; ++n) {
    if (!ReplayNumberPath(candidate, sizeof candidate, n)) return kReplayNoName;
    // Whatever lies there (a replay that cannot be read, a pipe, a link to
    // nowhere) takes the number: it is looked at, never opened or followed.
    if (platform::NameTaken(candidate)) continue;
    if (std::strlen(candidate) + 1 > size) return kReplayNoName;
    std::memcpy(path, candidate, std::strlen(candidate) + 1);
    return n;
  }
  return kReplayNumbersTaken;
}

bool ReplaySave(const char* path, ReplayRecord& r) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::vector<unsigned char> bytes = ReplayFileBytes(r);
  char target[kSavePathSize * 2];
  std::snprintf(target, sizeof target, "%s", path);
  ToSlashPath(target);
  std::string failedAt;
  const bool saved = WriteFileReplacing(target, bytes.data(), bytes.size(), &failedAt);
  return Saved(target, saved, errno, failedAt);
}

int ReplaySaveUnderFreeNumber(ReplayRecord& r, char* path, size_t size) {
  // No save folder this run (said at start), or no room for the longest name.
  char longest[kSavePathSize * 2];
  if (path == nullptr || !ReplayNumberPath(longest, sizeof longest, kReplayFileCount - 1) ||
      std::strlen(longest) + 1 > size)
    return kReplayNoName;
  const std::vector<unsigned char> bytes = ReplayFileBytes(r);
  std::string saved;
  std::string failedAt;
  const int number = platform::SaveFileUnderFreeNumber(ReplayNumberPath, 0, kReplayFileCount - 1, bytes.data(),
                                                       bytes.size(), &saved, &failedAt);
  const int error = errno;
  if (number < 0 && saved.empty()) return error == EEXIST ? kReplayNumbersTaken : kReplayNoName;
  if (!Saved(saved.c_str(), number >= 0, error, failedAt)) return kReplaySaveFailed;
  std::memcpy(path, saved.c_str(), saved.size() + 1);
  return number;
}

bool ReplayLoad(const char* path, ReplayRecord& r) {
  if (path == nullptr) return false;
  char source[kSavePathSize * 2];
  std::snprintf(source, sizeof source, "%s", path);
  ToSlashPath(source);
  ReplayHeader h;
  std::FILE* f = OpenChecked(source, &h);
  if (f == nullptr) return false;
  const size_t frames = static_cast<size_t>(h.frameCount);
  std::vector<unsigned char> words(frames * 4);
  const bool ok = frames == 0 || std::fread(words.data(), 1, words.size(), f) == words.size();
  std::fclose(f);
  if (!ok) {
    Refuse(source, "キーデータを読めません");
    return false;
  }
  // The keys end where the text trailer begins: a frame count that reaches
  // into it would play the trailer's bytes as keys.
  if (const char* reason = CheckKeysEndBeforeTrailer(h, words)) {
    Refuse(source, reason);
    return false;
  }
  r.header = h;
  r.keys[0].clear();
  r.keys[1].clear();
  r.keys[0].reserve(frames);
  r.keys[1].reserve(frames);
  for (size_t i = 0; i < frames; ++i) {
    const unsigned char* q = words.data() + i * 4;
    r.keys[0].push_back(static_cast<ButtonWord>(q[0] | q[1] << 8));
    r.keys[1].push_back(static_cast<ButtonWord>(q[2] | q[3] << 8));
  }
  g_lastError.clear();
  return true;
}

void ReplayMakeHeader(ReplayRecord& r, const MatchSetupData& m) {
  ReplayHeader& h = r.header;
  h.magic = kReplayMagic;
  h.magic2 = kReplayMagic2;
  for (int side = 0; side < 2; ++side) {
    h.chara[side] = m.chara[side];
    h.colour[side] = m.colour[side];
    h.controller[side] = m.controller[side];
    h.handicap[side] = 0;
  }
  h.stage = m.stage;
  h.mode = m.mode;
  h.playType = m.playType;
  h.difficulty = m.difficulty;
  h.winner = 0;
  for (int32_t& v : h.reserved) v = 0;
  r.keys[0].clear();
  r.keys[1].clear();
}

bool ReplayList(std::vector<ReplayHeader>& headers, std::vector<std::string>& paths) {
  headers.clear();
  paths.clear();
  if (SavePath[0] == '\0') return true;
  char folder[kSavePathSize * 2];
  std::snprintf(folder, sizeof folder, "%s\\replay", SavePath);
  ToSlashPath(folder);
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (HasReplayExtension(name)) names.push_back(name);
  }
  // In name order, whatever order the folder is read in.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (headers.size() >= static_cast<size_t>(kReplayListMax)) break;
    const std::string path = std::string(folder) + "/" + name;
    ReplayHeader h;
    std::FILE* f = OpenChecked(path.c_str(), &h);
    if (f == nullptr) continue;
    std::fclose(f);
    headers.push_back(h);
    paths.push_back(path);
  }
  return true;
}

ButtonWord ReplayGetKey(const ReplayRecord& r, int side, int frame) {
  if (side < 0 || side > 1 || frame < 0 || static_cast<size_t>(frame) >= r.keys[side].size())
    return BUTTON_NOT_RECEIVED;
  return r.keys[side][frame];
}

void DumpReplayKeys() {}
void InputDebugHook(int, int, int) {}

uint64_t ReplayStateHash(const ReplayHeader& h) {
  return static_cast<uint64_t>(static_cast<uint32_t>(h.reserved[0])) |
         static_cast<uint64_t>(static_cast<uint32_t>(h.reserved[1])) << 32;
}

void ReplaySetStateHash(ReplayHeader& h, uint64_t hash) {
  h.reserved[0] = static_cast<int32_t>(static_cast<uint32_t>(hash));
  h.reserved[1] = static_cast<int32_t>(static_cast<uint32_t>(hash >> 32));
}

MatchSetupData ReplayMatchSetup(const ReplayHeader& h) {
  MatchSetupData m{};
  // Played back as a match: an arcade battle neither adds to a course's score
  // nor moves the course on.
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_REPLAY;
  m.difficulty = h.difficulty;
  for (int i = 0; i < 2; ++i) {
    m.controller[i] = h.controller[i];
    m.controlScheme[i] = h.controlScheme[i];
    m.chara[i] = h.chara[i];
    m.colour[i] = h.colour[i];
    m.handicap[i] = h.handicap[i];
  }
  m.stage = h.stage;
  m.bgm = h.bgm;
  return m;
}

void ReplaySetUpPlayback() {
  MatchSetup = ReplayMatchSetup(ReplayData.header);
  GameTimer = ReplayData.header.timeLimit;
}
