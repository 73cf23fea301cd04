// The Memory scene (scene 10): a plain list of the saved replays, one of
// which starts playing. No scene of the game selects it. Built so far: its
// states, cursor, leaving, the list of paths as plain text, and the playback
// it starts (set up from the replay header through ReplaySetUpPlayback, like
// the title menu's replay list).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/padinput.h"
#include "game/shell/replay.h"

namespace kiva {
class FontBuffer;
class FontSprite;
}  // namespace kiva

enum MemoryStateId : int32_t {
  MEMORY_OPENING = 0,   // the fade in runs
  MEMORY_LIST = 100,
  MEMORY_PLAY = 900,    // leaving for the chosen replay
  MEMORY_BACK = 950,    // leaving for the title menu
};

struct MemoryData {
  int32_t state;
  int32_t frame;
  int32_t cursor;
  ButtonStates buttons;
  std::vector<ReplayHeader> replayHeaders;
  std::vector<std::string> replayPaths;
  kiva::FontBuffer* fontBuffer;  // the characters of the list's text
  kiva::FontSprite* font;
};
extern MemoryData Memory;

void MemoryUpdate();
void MemoryInit();
void MemoryExit();
// Releases the font (MemoryExit, and the game's exit in this scene).
void MemoryReleaseObjects();
void MemoryDraw();
