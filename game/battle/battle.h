// The battle scene (scene 2): start, per-frame update and draw, timer, end of
// the match with its winner, score and grade, and the next scene.
#pragma once
#include <cstdint>
#include <vector>

#include "game/battle/battleinput.h"
#include "game/battle/player.h"
#include "game/shell/tables.h"

// One frame of the battle; the main loop's entry for scene 2.
void GameUpdate();
// The scene-table name of the same entry.
inline void BattleScene() { GameUpdate(); }

void GameInit();
void GameDraw();
// Whether GameUpdate draws this frame (null: every frame). The battle's state
// never depends on its drawing, so a run that keeps the picture of only some
// frames may leave the others undrawn.
extern bool (*GameDrawWanted)();
void GameExit();
// Releases what a battle holds (its pictures, cameras and batches, the
// fighters and their models, the battle modules' objects) and unloads its
// stage, with the modules' log lines; nothing, and no line, when no battle
// holds anything. For the game's exit in the middle of a battle, which never
// reaches GameExit.
void GameReleaseObjects();
int GameSelectWinMessage(int winner, int stored);
int GameComputeGrade(BattleResult result);
void GameDrawLoading();
void GameDrawConnecting();
void GameSetRenderState();
float* GameWorldToScreen(float pos[3]);
float GameGetPlayerDistance(bool recompute);
bool GameIsInsideArena(const float pos[2], float margin);

// The time bonus of a battle of s whole seconds (0..10000).
int GameTimeBonus(int seconds);

// A hash of the battle state after a frame: both fighters, the battle
// counters, the camera, the random state and the module list sizes.
uint64_t BattleStateHash();

// The BattleStateHash of the final frame of the last battle, kept by GameExit
// before it releases the battle (0 before any battle ended).
uint64_t BattleFinalStateHash();

struct HeadlessBattleResult {
  int frames = 0;          // battle frames updated
  int heldFrames = 0;      // calls of GameUpdate that held the frame (network waits, disconnect notice)
  bool ended = false;      // the battle reached its own end (GameExit)
  int lastFrame = 0;       // GameFrame at the end: the frames the battle ran
  uint64_t finalHash = 0;  // BattleFinalStateHash()
  int32_t nextScene = 0;   // CurrentScene after the end
  int overFrame = -1;      // the first frame the match was decided on (-1: never)
  std::vector<uint64_t> hashes;  // BattleStateHash after every update
};
// True when the last GameUpdate held its frame: the network link is waited on
// or the disconnect notice shows; the battle drew and did not advance.
bool GameLastFrameHeld();
// Runs a whole battle of the setup without the main loop, at most maxFrames
// calls of GameUpdate that advance the battle (a held call sleeps a
// millisecond on the platform clock and is counted apart). Local sides read the script (when given). A battle that
// has not ended by then is closed as a quit. The fade is advanced as the main
// loop would.
HeadlessBattleResult RunBattleHeadless(const MatchSetupData& setup, BattleKeyScript script, void* context,
                                       int maxFrames);
