/*
 * Handles the key-configuration states of the title menu. ChoosePad waits for any raw button on
 * pad 0 or 1 and switches to assignment for that pad. AssignButtons moves a cursor over the rows,
 * writes each new raw press into Menu.keyWorkCopy for the row under the cursor and steps down. It
 * copies the working copy into ConfigData.padButton only on the save row; both the save row and
 * the cancel row return to MENU_CONFIG and re-announce its item. MenuDrawKeyConfig advances the
 * blink counter that swings the pad picture and draws each screen while its level is above zero.
 */
#include "game/scenes/keyconfig.h"

#include <cmath>

#include "game/scenes/configmenu.h"
#include "game/scenes/menu.h"
#include "game/scenes/scene.h"
#include "game/shell/config.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"

namespace {

constexpr int kBlinkCycle = 200;

// The first raw button of the pad pressed this frame, or -1.
int FirstPressed(int pad) {
  // Only a press this frame counts, not a hold. When several buttons are pressed together, the
  // lowest index wins.
  for (int i = 0; i < kPadButtonCount; ++i) {
    if (Menu.padButtons[pad][i] == BUTTON_STATE_PRESSED) return i;
  }
  return -1;
}

void BackToConfig(int sound) {
  Menu.inputDevice = 0;
  Menu.state = MENU_CONFIG;
  PlaySoundEffect(sound);
  MenuAnnounceConfigItem();
}

void ChoosePad() {
  for (int pad = 0; pad < 2; ++pad) {
    // Pad 0 is tried first, so it wins when both pads press on the same frame.
    if (FirstPressed(pad) < 0) continue;
    Menu.inputDevice = pad;
    Menu.keyCursor = 0;
    Menu.state = MENU_KEYCONFIG_ASSIGN;
    PlaySoundEffect(SCENE_SE_CONFIRM);
    MenuAnnounce("ANNOUNCE_KEYCON_BUTTON");
    return;
  }
}

// The buttons of pad p; the menu's own keys come from that pad through its
// present mapping, read before a raw press is taken, so the press that
// assigns the seventh button does not also save.
void AssignButtons() {
  const ButtonStates& b = Menu.buttons;
  // Any inputDevice other than 1 means pad 0.
  const int p = Menu.inputDevice == 1 ? 1 : 0;
  if (ScenePressed(b.up) && Menu.keyCursor > 0) {
    --Menu.keyCursor;
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.down) && Menu.keyCursor < kKeyConfigRows - 1) {
    ++Menu.keyCursor;
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.wa) && Menu.keyCursor == kKeyConfigSaveRow) {
    // Copies all mapped controls at once. The cancel row below leaves ConfigData untouched.
    for (int k = 0; k < kPadMappedControls; ++k) ConfigData.padButton[p][k] = Menu.keyWorkCopy[p][k];
    BackToConfig(SCENE_SE_CONFIRM);
    return;
  }
  if (ScenePressed(b.wa) && Menu.keyCursor == kKeyConfigCancelRow) {
    BackToConfig(SCENE_SE_BACK);
    return;
  }
  const int raw = FirstPressed(p);
  // Raw presses on the save and cancel rows are ignored. On a mapped row the press is stored and
  // the cursor moves on: assigning row 2 puts it on row 3.
  if (raw < 0 || Menu.keyCursor >= kPadMappedControls) return;
  Menu.keyWorkCopy[p][Menu.keyCursor] = raw;
  ++Menu.keyCursor;
  PlaySoundEffect(SCENE_SE_VALUE);
}

// The pad picture, turning to and fro with the blink counter.
void DrawPad(float cx, float cy, float level) {
  // One full swing to and fro every 200 blink steps, scaled by 0.125.
  const float swing = GameSin(2.0f * kPi * static_cast<float>(Menu.keyBlink) / static_cast<float>(kBlinkCycle)) * 0.125f;
  SceneDrawTextureRotate(Menu.texConfig, cx, cy, 72.0f, 72.0f, 400, 48, 511, 159, swing, SceneWhite(0.5f * level));
}

void DrawTwoDigits(int value, int x, int y, kiva::Color32 colour) {
  // Only the last two decimal digits are shown: 7 draws "07" and 123 draws "23". Digit glyphs sit
  // 32 apart on source row 480.
  const int digits[2] = {(value / 10) % 10, value % 10};
  for (int d = 0; d < 2; ++d) {
    const int sx = 32 * digits[d];
    SceneDrawTexture(Menu.texConfig, x + 32 * d, y, x + 32 * d + 30, y + 30, sx, 480, sx + 30, 510, colour);
  }
}

void DrawChoosePad(float level) {
  DrawPad(512.0f, 512.0f, level);
  MenuDrawBand(480.0f, 544.0f, SceneColour(0x404040, 192.0f * level), true);
  // The prompt blinks: shown for 25 menu frames, hidden for 25.
  if ((Menu.frame / 25) % 2 == 0) {
    SceneDrawTexture(Menu.texConfig, 384, 500, 639, 523, 256, 348, 511, 371, SceneWhite(level));
  }
}

void DrawAssign(float level) {
  const int p = Menu.inputDevice == 1 ? 1 : 0;
  MenuDrawHeading(302.0f, 96, 0x9cffa5, level);
  DrawPad(752.0f, 702.0f, level);
  SceneDrawTexture(Menu.texConfig, 132, 700, 387, 723, 256, 372, 511, 395, SceneWhite(level));
  DrawTwoDigits(p, 392, 696, SceneWhite(level));
  for (int i = 0; i < kKeyConfigRows; ++i) {
    // Rows are 32 apart from 332 (row 0 at 332, row 1 at 364). The rows from the save row down are
    // pushed a further 24 down.
    const int y = 332 + 32 * i + (i >= kKeyConfigSaveRow ? 24 : 0);
    MenuDrawBand(static_cast<float>(y - 4), static_cast<float>(y + 26), SceneColour(0xffffff, 144.0f * level), true);
    const kiva::Color32 c = MenuItemColour(i == Menu.keyCursor, level);
    if (i < kPadMappedControls) {
      SceneDrawTexture(Menu.texConfig, 132, y, 387, y + 23, 0, 300 + 24 * i, 255, 323 + 24 * i, c);
      DrawTwoDigits(Menu.keyWorkCopy[p][i], 420, y - 4, c);
    } else {
      const int sy = i == kKeyConfigSaveRow ? 300 : 324;
      SceneDrawTexture(Menu.texConfig, 132, y, 387, y + 23, 256, sy, 511, sy + 23, c);
    }
  }
}

}  // namespace

void MenuUpdateKeyConfig() {
  switch (Menu.state) {
    case MENU_KEYCONFIG: ChoosePad(); break;
    case MENU_KEYCONFIG_PAD:
      // The refusal's help text stays until the configuration cursor moves.
      if (ScenePressed(Menu.buttons.wa) || ScenePressed(Menu.buttons.dash)) Menu.state = MENU_CONFIG;
      break;
    case MENU_KEYCONFIG_ASSIGN: AssignButtons(); break;
    default: break;
  }
}

void MenuDrawKeyConfig() {
  // Wraps from 200 back to 1, so the counter cycles through 1 to 200.
  Menu.keyBlink = Menu.keyBlink >= kBlinkCycle ? 1 : Menu.keyBlink + 1;
  const MenuLevels& l = Menu.levels;
  if (l.keyConfig[0] > 0.0f) DrawChoosePad(l.keyConfig[0]);
  if (l.keyConfig[2] > 0.0f) DrawAssign(l.keyConfig[2]);
}
