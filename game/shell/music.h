// Background music: one piece at a time, cut out of "bgm.dat" by the track
// table. Scenes request a track by number; once per frame BgmUpdate fades the
// playing piece out (up to 100 frames) and then begins the requested one. The
// volume follows the configuration's BGM level.
//
// Without a sound device every request and update keeps its bookkeeping (the
// current track, the fade counter, the piece that would play) and nothing is
// heard.
#pragma once
#include <cstdint>

// A piece's byte range inside "bgm.dat".
struct BgmTrack {
  uint32_t offset;
  uint32_t size;
};
constexpr int kBgmTrackCount = 22;
// Entries of size 0 are pieces the data file does not hold.
extern const BgmTrack BgmTrackTable[kBgmTrackCount];
// Volume scale by BGM level 0..10 (the sound effects share it).
extern const float kBgmLevelScale[11];
constexpr int kBgmFadeFrames = 100;

// Opens the music output.
void BgmInit();
// Stops and releases the playing piece and closes the music output.
void BgmExit();
// Asks for a track (0 silence). With repeatIfSame set and the track playing,
// it is played again from its beginning (after the fade-out).
void BgmRequest(int track, bool repeatIfSame, bool loop);
// BgmRequest with repeatIfSame set.
void BgmRequestNow(int track, bool loop);
// When the requested track is current (and not 0): fade counter = percent.
void BgmSetVolume(int percent);
// Sets the piece's volume again from the fade counter and the present level.
void BgmApplyVolume();
// Once per frame: fade out, then begin the requested piece.
void BgmUpdate();

// The table index a track number names: (track mod 1000), kept inside the
// table.
int BgmTrackIndex(int track);

// ---- what the module keeps (inspection) ----
int BgmGetCurrentTrack();
int BgmGetRequestedTrack();
int BgmGetFadeCounter();
// The piece object: whether one exists, its byte range, whether it was
// started (and loops), the volume handed to it (0..100).
bool BgmHasPiece();
BgmTrack BgmGetPieceRange();
bool BgmIsPiecePlaying();
bool BgmPieceLoops();
float BgmGetPieceVolume();
// The bytes read for the piece (null when none could be read).
const uint8_t* BgmGetPieceBytes(uint32_t* size);
// Pieces started since BgmInit.
int BgmGetStartCount();
