/*
 * Lists the saved replays and plays the one chosen. MemoryInit builds a small font from the
 * separator characters plus the alphabet and digits, fills the header and path lists through
 * ReplayList, and fades in. In MEMORY_LIST a cursor moves over the paths; WA loads the replay
 * under it at once. A loaded replay sets MEMORY_PLAY and DASH sets MEMORY_BACK, each with a tile
 * fade-out. When SceneLeaveReady allows, MemoryExit either sets up playback and goes to the battle
 * or returns to the menu.
 */
#include "game/scenes/memory.h"

#include "engine/app/app.h"
#include "engine/sprite/fontsprite.h"
#include "game/scenes/scene.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"

MemoryData Memory{};

namespace {

constexpr kiva::Color32 kMemoryClear = 0xff55aa00u;
// The path's own separators ('/' and '_' of "tmr2_000.rpl") with the rest.
constexpr const char kFontCharacters[] = ".:<>()=-[]/_";

// WA on a replay: the file is loaded at once, so one that can no longer be
// read, or that is refused, keeps the list on screen and changes nothing.
void Choose() {
  const int count = static_cast<int>(Memory.replayPaths.size());
  // With an empty list, count is 0 and cursor 0 is out of range, so WA does nothing.
  if (Memory.cursor < 0 || Memory.cursor >= count) return;
  const std::string& path = Memory.replayPaths[static_cast<size_t>(Memory.cursor)];
  if (!ReplayLoad(path.c_str(), ReplayData)) {
    kiva::LogPrintf("▲リプレイ %s を再生できません : %s\n", path.c_str(), ReplayLastError());
    return;
  }
  Memory.state = MEMORY_PLAY;
  FadeSet(SCENE_FADE_TILES_OUT);
}

void UpdateList() {
  const ButtonStates& b = Memory.buttons;
  const int count = static_cast<int>(Memory.replayPaths.size());
  if (ScenePressed(b.up) && Memory.cursor > 0) --Memory.cursor;
  // The cursor stays within 0 to count − 1, with no wrap.
  if (ScenePressed(b.down) && Memory.cursor < count - 1) ++Memory.cursor;
  // DASH is tested first, so pressing both leaves instead of loading.
  if (ScenePressed(b.dash)) {
    Memory.state = MEMORY_BACK;
    FadeSet(SCENE_FADE_TILES_OUT);
  } else if (ScenePressed(b.wa)) {
    Choose();
  }
}

}  // namespace

void MemoryInit() {
  SceneLogBanner("Memory", "Init", true);
  Memory.state = MEMORY_OPENING;
  Memory.frame = 0;
  Memory.cursor = 0;
  SceneClearButtons(&Memory.buttons);
  Memory.fontBuffer = kiva::CreateFontBuffer(kFontCharacters);
  if (Memory.fontBuffer != nullptr) {
    Memory.fontBuffer->AppendAlphabet();
    Memory.fontBuffer->AppendDigits();
    // The font is built only after every character set is appended. If the buffer fails, the font
    // stays null and no list is drawn, though the keys still work.
    Memory.fontBuffer->Build();
    Memory.font = kiva::CreateFontSpriteFromBuffer(Memory.fontBuffer, 1024, 1, "ＭＳゴシック", 16, 0, nullptr);
  }
  ReplayList(Memory.replayHeaders, Memory.replayPaths);
  FadeSet(SCENE_FADE_IN);
  SceneNeedsInit = 0;
  SceneLogBanner("Memory", "Init", false);
}

void MemoryReleaseObjects() {
  SceneRelease(Memory.font);
  SceneRelease(Memory.fontBuffer);
}

void MemoryExit() {
  SceneLogBanner("Memory", "Exit", true);
  MemoryReleaseObjects();
  // The state set in the list decides where the scene goes.
  if (Memory.state == MEMORY_PLAY) {
    ReplaySetUpPlayback();
    SceneChange(SCENE_MEMORY, SCENE_BATTLE);
  } else {
    SceneChange(SCENE_MEMORY, SCENE_MENU);
  }
  Memory.replayHeaders.clear();
  Memory.replayPaths.clear();
  SceneLogBanner("Memory", "Exit", false);
}

void MemoryUpdate() {
  if (SceneNeedsInit) MemoryInit();
  SceneReadInput(0, &Memory.buttons, false);
  switch (Memory.state) {
    case MEMORY_OPENING:
      if (!FadeRunning()) Memory.state = MEMORY_LIST;
      break;
    case MEMORY_LIST: UpdateList(); break;
    default: break;
  }
  if (SceneLeaveReady(Memory.state)) {
    MemoryExit();
  } else {
    MemoryDraw();
  }
  ++Memory.frame;
}

void MemoryDraw() {
  if (SceneDrawBegin(kMemoryClear)) {
    if (Memory.font != nullptr) {
      Memory.font->Clear();
      for (size_t i = 0; i < Memory.replayPaths.size(); ++i) {
        // The row under the cursor is white, the others grey. Rows are 30 apart, so the third path
        // sits at top + 70.
        const kiva::Color32 c = static_cast<int>(i) == Memory.cursor ? 0xffffffffu : 0xff808080u;
        Memory.font->DrawText(Memory.replayPaths[i].c_str(), kSceneScreenLeft + 10,
                              kSceneScreenTop + 10 + 30 * static_cast<int32_t>(i), 0.0f, c);
      }
      Memory.font->Render();
    }
    FadeDraw();
  }
  SceneDrawEnd();
}
