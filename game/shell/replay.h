// Replays: the record of one battle (the match settings and both sides'
// button words of every frame), its file form in the "replay" folder of the
// save folder, the naming of new files and the list of saved ones.
//
// File (".rpl", little-endian): the 108-byte ReplayHeader; frameCount pairs of
// 16-bit words (side 1, side 2); a Shift-JIS text trailer with CR LF line
// breaks, which loading ignores.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/tables.h"

constexpr int32_t kReplayMagic = 1100;
constexpr int32_t kReplayMagic2 = 900;
constexpr int kReplayFileCount = 1000;   // tmr2_000 .. tmr2_999
constexpr int kReplayListMax = 100;
constexpr int kReplayHeaderBytes = 108;
constexpr int kReplayMusicLimit = 22;    // music tracks 0..21
constexpr int kReplayStageFirst = 5;     // battle stages (background ids 5..19)
constexpr int kReplayStageLast = 19;
constexpr int kReplayHandicapLimit = 6;  // handicaps 0..5
constexpr int kReplayTimeLimitMax = 999; // seconds; 999 is no limit

struct ReplayHeader {
  int32_t magic;             // 1100
  int32_t magic2;            // 900
  int32_t chara[2];          // CharaId per side
  int32_t controller[2];     // ControllerKind per side
  int32_t colour[2];         // 0 pack A, 1 pack B
  int32_t handicap[2];
  int32_t controlScheme[2];
  int32_t stage;             // background id
  int32_t bgm;               // music track
  int32_t mode;              // GameMode
  int32_t playType;          // PlayType
  int32_t difficulty;        // Difficulty
  int32_t frameCount;        // key words per side in the file
  int32_t timeLimit;         // seconds: 180, or 999 for none
  int32_t winner;            // 0 side 1, 1 side 2
  int32_t reserved[3];       // 0 and 1: the final state's hash (see ReplayStateHash); 2: 0
  int32_t winMessage;        // the chosen win message, -1 until the battle end
  int32_t year;              // date of saving
  int32_t month;
  int32_t day;
};
static_assert(sizeof(ReplayHeader) == kReplayHeaderBytes, "the replay header holds 108 bytes");

struct ReplayRecord {
  ReplayHeader header;
  std::vector<ButtonWord> keys[2];  // index 0 is side 1; one word per battle frame
};

// The live replay of every battle.
extern ReplayRecord ReplayData;

// Names as the trailer writes them (the first four of ten are used).
extern const char GameModeNames[10][20];
extern const char DifficultyNames[10][20];

constexpr int kReplayNumbersTaken = -1;  // every number from 000 to 999 is taken
constexpr int kReplayNoName = -2;        // no save folder, or the path does not fit
constexpr int kReplaySaveFailed = -3;    // the file could not be written (said on stderr)
// The first number 0..999 with no file of its name (a name that is there is
// taken whatever it is: it is never opened); its path (with '/') goes into
// path (size bytes). kReplayNumbersTaken or kReplayNoName (path untouched)
// when there is none. Only a look: ReplaySaveUnderFreeNumber is how a new
// replay takes its number.
int ReplayFindFreeName(char* path, size_t size);

// Writes the record as path: header (with today's date, also stored into r,
// and the frame count of the words written), keys, trailer; whole, through a
// temporary renamed over path (WriteFileReplacing), so a failed save leaves
// no half file. False on failure (said on stderr).
bool ReplaySave(const char* path, ReplayRecord& r);

// Writes the record as ReplaySave does, under the first free number 0..999
// (tmr2_000.rpl ...), without ever replacing a file: whatever lies at a name
// takes its number, and when another copy of the game saves under the number
// first, the next free one is taken (platform::SaveFileUnderFreeNumber).
// Returns the number, its path (with '/') in path (size bytes);
// kReplayNumbersTaken, kReplayNoName or kReplaySaveFailed (path untouched).
int ReplaySaveUnderFreeNumber(ReplayRecord& r, char* path, size_t size);

// Reads a saved record. False, with r untouched and ReplayLastError() telling
// why (also logged), when the file cannot be read, is not a replay, is shorter
// than its frame count says, has a frame count that reaches into its text
// trailer, or holds a header value out of its range.
bool ReplayLoad(const char* path, ReplayRecord& r);

// Why the last ReplayLoad (or the last file ReplayList skipped) was refused.
const char* ReplayLastError();

// Checks every header field against its range, and the frame count against
// the file size: nullptr when the replay can be played, else the reason,
// naming the field and its value (valid until the next call).
const char* ReplayCheckHeader(const ReplayHeader& h, uint64_t fileSize);

// Starts a new record from the match setup: magics, per side chara, colour
// and controller, handicaps 0, stage, mode, play type, difficulty, winner and
// reserved 0, both key arrays emptied; other fields keep their values.
void ReplayMakeHeader(ReplayRecord& r, const MatchSetupData& m);

// The hash of the battle's final state (BattleStateHash) that the battle's
// end keeps in the first two reserved ints (low word first), so that a check
// of the replay can tell a battle that ends on the recorded frame with the
// recorded winner, but otherwise differently, from the recorded one. 0: not
// recorded (files of other writers, which keep these ints 0, and of older builds).
uint64_t ReplayStateHash(const ReplayHeader& h);
void ReplaySetStateHash(ReplayHeader& h, uint64_t hash);

// The match a replay header describes, set up for playing it back: every
// field of the header (difficulty, controllers, control schemes, characters,
// colours, handicaps, stage, music), play type replay and mode MATCH, whatever
// mode was recorded.
MatchSetupData ReplayMatchSetup(const ReplayHeader& header);

// Makes the replay in ReplayData the next battle: MatchSetup from its header
// (ReplayMatchSetup) and the battle's timer from its time limit. The one road
// into a playback: the replay list, the Memory scene, the command-line check
// and the tests all start playbacks here, so one file gives one battle.
void ReplaySetUpPlayback();

// The headers and full paths of the replays in the "replay" folder, in
// file-name order, at most 100. Only each file's header is read: a file that
// cannot be opened as a regular file, is shorter than a header, or whose
// header ReplayCheckHeader refuses (a value out of its range, or a frame count
// for more key words than the file holds) is skipped (and logged). The keys
// are not read, so a file whose frame count reaches into its text trailer is
// listed; ReplayLoad refuses it when it is chosen, and the list says so with
// its refusal banner. Returns true.
bool ReplayList(std::vector<ReplayHeader>& headers, std::vector<std::string>& paths);

// The key word of a side at a frame of playback; past the recorded frames
// (or for a side outside 0..1) the word of a key not received (0x4000).
ButtonWord ReplayGetKey(const ReplayRecord& r, int side, int frame);

// Debug hooks the battle calls; they do nothing.
void DumpReplayKeys();
void InputDebugHook(int a, int b, int c);
