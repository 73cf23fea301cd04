#include "game/scenes/replaylist.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/app.h"
#include "game/scenes/menu.h"
#include "game/scenes/scene.h"
#include "game/shell/sound.h"

namespace {

constexpr int kWindowRows = 10;
constexpr int kDigitSize = 24;

// WA on a replay: the file is loaded at once; one that can no longer be
// read, or whose header the battle cannot play, is refused here (sound 3 and
// the banner) instead of starting a battle from a record that was not loaded.
void Choose() {
  const int count = static_cast<int>(Menu.replayPaths.size());
  const int i = std::clamp(Menu.replayCursor, 0, count - 1);
  const char* path = Menu.replayPaths[static_cast<size_t>(i)].c_str();
  if (!ReplayLoad(path, ReplayData)) {
    kiva::LogPrintf("▲リプレイ %s を再生できません : %s\n", path, ReplayLastError());
    // Seen and told, not only heard: a machine without sound gets the banner.
    std::fprintf(stderr, "tr2: cannot play the replay \"%s\": %s\n", path, ReplayLastError());
    MenuAnnounce("ANNOUNCE_MEMORY_REFUSED");
    PlaySoundEffect(SCENE_SE_REFUSED);
    return;
  }
  Menu.replayCursor = i;
  SceneLeave(&Menu.state, MENU_LEAVING, SCENE_FADE_OUT);
  PlaySoundEffect(SCENE_SE_CONFIRM);
}

}  // namespace

int ReplayListWindowStart(int cursor, int count) {
  int first = cursor - kWindowRows / 2;
  if (count - cursor < kWindowRows / 2) first = count - kWindowRows;
  return std::max(first, 0);
}

int ReplayListKind(const ReplayHeader& h) {
  int kind = h.difficulty + 3;
  if (h.mode == GAMEMODE_ARCADE) {
    kind = h.difficulty;
  } else if (h.playType == PLAYTYPE_NETWORK) {
    kind = 7;
  } else if (h.playType != PLAYTYPE_VS_CPU) {
    kind = 6;
  }
  return std::clamp(kind, 0, 7);
}

void MenuUpdateReplayList() {
  const ButtonStates& b = Menu.buttons;
  const int count = static_cast<int>(Menu.replayPaths.size());
  if (ScenePressed(b.down) && Menu.replayCursor < count - 1) {
    ++Menu.replayCursor;
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.up) && Menu.replayCursor > 0) {
    --Menu.replayCursor;
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.dash) || (ScenePressed(b.wa) && count == 0)) {
    MenuEnterMain(SCENE_SE_BACK);
    return;
  }
  if (ScenePressed(b.wa)) Choose();
}

void MenuDrawReplayList() {
  const float level = Menu.levels.replay;
  const float shift = 480.0f * (1.0f - level);
  const int count = static_cast<int>(Menu.replayPaths.size());
  MenuDrawHeading(312.0f + shift, 120, 0x9cffa5, level);
  if (count == 0) {
    if ((Menu.frame / 25) % 2 == 0) {
      MenuDrawBand(496.0f + shift, 528.0f + shift, SceneColour(0x404040, 192.0f * level), true);
      SceneDrawTexture(Menu.texMenu, 392, static_cast<int>(500.0f + shift), 631, static_cast<int>(523.0f + shift), 0,
                       200, 239, 223, SceneWhite(level));
    }
    return;
  }
  const int first = ReplayListWindowStart(Menu.replayCursor, count);
  const kiva::Color32 white = SceneWhite(level);
  for (int r = 0; r < kWindowRows && first + r < count; ++r) {
    const int index = first + r;
    const int y = static_cast<int>(352.0f + 40.0f * static_cast<float>(r) + shift);
    const bool lit = index == Menu.replayCursor;
    MenuDrawBand(static_cast<float>(y - 16), static_cast<float>(y + 16),
                 SceneColour(lit ? 0xffffffu : 0x404040u, 192.0f * level), true);
    const ReplayHeader& h = Menu.replayHeaders[static_cast<size_t>(index)];
    const int top = y - kDigitSize / 2;
    // The digits are the ranking's letter pictures (white with a thin dark
    // rim): white on the dark bands, and black on the cursor's pale band,
    // where white would all but vanish into it, as the ranking draws them.
    const kiva::Color32 digits = lit ? SceneColour(0x000000, 255.0f * level) : white;
    MenuDrawNumber(index, 172, top, kDigitSize, kDigitSize, 2, digits);
    MenuDrawLetter(kLetterListSeparator, 172, top, kDigitSize, digits);
    const int kind = ReplayListKind(h);
    SceneDrawTexture(Menu.texRanking, 204, y - 16, 331, y + 15, 0, 256 + 32 * kind, 127, 287 + 32 * kind, white);
    const kiva::Color32 name = lit ? white : SceneColour(0x808080, 255.0f * level);
    MenuDrawCharaName(h.chara[0], 340, y - 16, 499, y + 15, name);
    MenuDrawCharaName(h.chara[1], 508, y - 16, 667, y + 15, name);
    constexpr int kStep = 18;
    MenuDrawNumber(h.year, 752, top, kStep, kDigitSize, 4, digits);
    MenuDrawLetter(kLetterDateSeparator, 752, top, kDigitSize, digits);
    MenuDrawNumber(h.month, 806, top, kStep, kDigitSize, 2, digits);
    MenuDrawLetter(kLetterDateSeparator, 806, top, kDigitSize, digits);
    MenuDrawNumber(h.day, 860, top, kStep, kDigitSize, 2, digits);
  }
  if (first > 0) MenuDrawArrow(MENU_ARROW_UP, 890.0f, 336.0f + shift, level);
  if (first + kWindowRows < count) MenuDrawArrow(MENU_ARROW_DOWN, 890.0f, 728.0f + shift, level);
}
