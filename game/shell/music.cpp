/*
 * Plays one background-music piece at a time from one data file, switching pieces with a
 * frame-counted fade. Callers post a track with BgmRequest. BgmUpdate, run once per frame, lowers
 * the fade counter by one per frame. When the counter reaches zero, or no piece exists, it
 * releases the old piece and reads the new track's byte range into a shared buffer. It then loads
 * music from that buffer and starts playback at kBgmFadeFrames. Volume is always the fade counter
 * times the configured level's scale. All state lives in g; BgmInit opens audio, BgmExit closes
 * it, and the getters expose state for checks.
 */
#include "game/shell/music.h"
#include "platform/file.h"

#include <cstdio>
#include <vector>

#include "engine/app/app.h"
#include "game/shell/config.h"
#include "platform/audio.h"

// The pieces lie back to back with one spare byte after each.
const BgmTrack BgmTrackTable[kBgmTrackCount] = {
    {0, 0},               // 0
    {0, 317507},          // 1
    {317508, 352171},     // 2
    {669680, 5752551},    // 3
    {6422232, 0},         // 4
    {0, 0},               // 5
    {0, 0},               // 6
    {0, 0},               // 7
    {0, 0},               // 8
    {0, 0},               // 9
    {0, 0},               // 10
    {6422232, 0},         // 11
    {6422232, 15311462},  // 12
    {21733695, 0},        // 13
    {21733695, 0},        // 14
    {21733695, 0},        // 15
    {21733695, 13709596}, // 16
    {35443292, 0},        // 17
    {35443292, 0},        // 18
    {35443292, 0},        // 19
    {35443292, 0},        // 20
    {35443292, 0},        // 21
};

const float kBgmLevelScale[11] = {0.0f, 0.3f, 0.5f, 0.6f, 0.65f, 0.7f, 0.75f, 0.85f, 0.9f, 0.95f, 1.0f};

namespace {

constexpr const char kBgmFileName[] = "bgm.dat";

// exists means a track was taken up even when nothing can sound: size 0, a failed read, or no
// audio output. The fade and switch logic still treats such a piece as present.
struct Piece {
  bool exists = false;
  bool playing = false;
  bool loop = false;
  float volume = 0.0f;
  BgmTrack range{0, 0};
  bool haveBytes = false;
  platform::AudioMusic* music = nullptr;
};

// A track of 0 means none. fade is the fade counter and also the volume factor. starts counts the
// pieces begun.
struct BgmState {
  bool ready = false;
  bool output = false;
  int currentTrack = 0;
  int requestedTrack = 0;
  bool loop = false;
  int fade = 0;
  int starts = 0;
  Piece piece;
  std::vector<uint8_t> bytes;  // outlives the music made from it
};
BgmState g;

// The clamp keeps an out-of-range configuration value from indexing past kBgmLevelScale.
float LevelScale() {
  int level = ConfigData.bgmLevel;
  if (level < 0) level = 0;
  if (level > kVolumeLevelMax) level = kVolumeLevelMax;
  return kBgmLevelScale[level];
}

// The volume is recorded even without loaded music, so BgmGetPieceVolume reflects it.
void SetPieceVolume(float volume) {
  if (!g.piece.exists) return;
  g.piece.volume = volume;
  if (g.piece.music != nullptr) platform::AudioSetMusicVolume(volume);
}

void ReleasePiece() {
  if (!g.piece.exists) return;
  if (g.piece.music != nullptr) {
    platform::AudioHaltMusic();
    platform::AudioFreeMusic(g.piece.music);
  }
  g.piece = Piece{};
}

// Reads the piece's bytes; a range that the file does not hold is refused.
bool ReadPieceBytes(const BgmTrack& range) {
  char path[520];
  const char* base = kiva::GetModuleDirectory();
  // An empty module directory falls back to the working folder.
  std::snprintf(path, sizeof path, "%s/%s", base[0] != '\0' ? base : ".", kBgmFileName);
  std::FILE* f = platform::OpenFile(path, "rb");
  if (f == nullptr) {
    kiva::LogPrintf("▲%s を開けません\n", kBgmFileName);
    return false;
  }
  bool ok = false;
  long fileSize = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
  // The sum is taken in 64 bits so that offset plus size cannot wrap before it is compared with
  // the file size.
  if (fileSize >= 0 && static_cast<uint64_t>(range.offset) + range.size <= static_cast<uint64_t>(fileSize) &&
      std::fseek(f, static_cast<long>(range.offset), SEEK_SET) == 0) {
    // This reuses the one shared buffer. BgmUpdate releases the old piece's music before
    // CreatePiece, so no music still reads the bytes being replaced.
    g.bytes.resize(range.size);
    ok = std::fread(g.bytes.data(), 1, range.size, f) == range.size;
  }
  std::fclose(f);
  if (!ok) kiva::LogPrintf("▲%s に曲がありません (offset %u, size %u)\n", kBgmFileName, range.offset, range.size);
  return ok;
}

void CreatePiece(int track) {
  const BgmTrack& range = BgmTrackTable[BgmTrackIndex(track)];
  g.piece = Piece{};
  g.piece.exists = true;
  g.piece.range = range;
  if (range.size == 0) return;  // not in this data file: nothing to hear
  if (!ReadPieceBytes(range)) return;
  g.piece.haveBytes = true;
  // Without audio output the piece keeps its bytes but gets no music object.
  if (g.output) g.piece.music = platform::AudioLoadMusic(g.bytes.data(), g.bytes.size());
}

}  // namespace

// Only the last three digits choose the entry, clamped to the table. Example: 1003 gives 3; -5
// gives -5 % 1000 = -5, which becomes 0; 999 becomes kBgmTrackCount - 1.
int BgmTrackIndex(int track) {
  int index = track % 1000;
  if (index < 0) index = 0;
  if (index >= kBgmTrackCount) index = kBgmTrackCount - 1;
  return index;
}

void BgmInit() {
  kiva::LogPrintf("-------------------------->> Bgm Init start <<--------------------------\n");
  // Calling init again closes the earlier audio and piece first.
  if (g.ready) BgmExit();
  g = BgmState{};
  g.output = platform::AudioOpen(1);
  if (!g.output) kiva::LogPrintf("▲ドライバーの初期化に失敗\n");
  g.ready = true;
  kiva::LogPrintf("-------------------------->> Bgm Init orver <<--------------------------\n");
}

void BgmExit() {
  kiva::LogPrintf("-------------------------->> Bgm Exit start <<--------------------------\n");
  if (g.ready) {
    ReleasePiece();
    platform::AudioClose();
    kiva::LogPrintf("●ドライバ終了\n");
    g.bytes.clear();
    g.bytes.shrink_to_fit();
    g.ready = false;
    g.output = false;
    kiva::LogPrintf("●ライブラリ解放\n");
  }
  kiva::LogPrintf("-------------------------->> Bgm Exit orver <<--------------------------\n");
}

// Re-requesting the playing track with repeatIfSame clears currentTrack, so BgmUpdate sees a
// change and restarts it. Example: with 5 playing, BgmRequest(5, true, ...) leaves current 0 and
// requested 5.
void BgmRequest(int track, bool repeatIfSame, bool loop) {
  if (repeatIfSame && track == g.currentTrack) g.currentTrack = 0;
  g.requestedTrack = track;
  g.loop = loop;
}

void BgmRequestNow(int track, bool loop) { BgmRequest(track, true, loop); }

void BgmSetVolume(int percent) {
  // Applies only while the requested track is the one playing; it is ignored during a switch or
  // when silent.
  if (g.requestedTrack != g.currentTrack || g.currentTrack == 0) return;
  g.fade = percent;
  SetPieceVolume(static_cast<float>(g.fade) * LevelScale());
}

void BgmApplyVolume() {
  if (g.currentTrack == 0) return;
  SetPieceVolume(static_cast<float>(g.fade) * LevelScale());
}

// Example: track 2 plays with fade 3 and track 4 is requested. The next frames set fade to 2, 1
// and 0, and the volume follows. On the frame fade reaches 0 the switch happens. With no piece
// present, the switch happens in the same frame.
void BgmUpdate() {
  if (!g.ready) return;
  if (g.requestedTrack == g.currentTrack) return;
  if (g.fade > 0) {
    --g.fade;
    SetPieceVolume(static_cast<float>(g.fade) * LevelScale());
  }
  // The fade-out goes on while a piece is there to fade (also the piece
  // whose track was forgotten by a repeat request).
  if (g.fade > 0 && g.piece.exists) return;
  g.currentTrack = g.requestedTrack;
  ReleasePiece();
  if (g.currentTrack == 0) return;
  CreatePiece(g.currentTrack);
  // A music level of zero or less still reads the piece but does not start it or count it.
  if (ConfigData.bgmLevel <= 0) return;  // created, left unplayed
  g.piece.playing = true;
  g.piece.loop = g.loop;
  ++g.starts;
  g.fade = kBgmFadeFrames;
  if (g.piece.music != nullptr) {
    platform::AudioSetMusicVolume(static_cast<float>(g.fade) * LevelScale());
    platform::AudioPlayMusic(g.piece.music, g.loop);
  }
  // This also stores the starting volume in the piece, including when it has no music.
  SetPieceVolume(static_cast<float>(g.fade) * LevelScale());
}

int BgmGetCurrentTrack() { return g.currentTrack; }
int BgmGetRequestedTrack() { return g.requestedTrack; }
int BgmGetFadeCounter() { return g.fade; }
bool BgmHasPiece() { return g.piece.exists; }
BgmTrack BgmGetPieceRange() { return g.piece.range; }
bool BgmIsPiecePlaying() { return g.piece.playing; }
bool BgmPieceLoops() { return g.piece.loop; }
float BgmGetPieceVolume() { return g.piece.volume; }
// Returns null with size 0 until a piece's bytes have been read.
const uint8_t* BgmGetPieceBytes(uint32_t* size) {
  if (!g.piece.haveBytes) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<uint32_t>(g.bytes.size());
  return g.bytes.data();
}
int BgmGetStartCount() { return g.starts; }
