#include "game/scenes/configmenu.h"

#include <cstdint>

#include "game/scenes/menu.h"
#include "game/scenes/scene.h"
#include "game/shell/config.h"
#include "game/shell/music.h"
#include "game/shell/sound.h"

namespace {

constexpr int kValueCentre = 712;

// Asks for the sample piece at the present level. The sample is asked for
// again from its beginning when it is not playing at its full fade: one
// created while the level was 0 was never started, and one being faded out
// (the cursor moved away and back) would stay at the volume the fade reached.
// Either way the new level is heard.
void PlayMusicSample() {
  const bool sounding = BgmGetRequestedTrack() == kConfigSampleTrack && BgmIsPiecePlaying();
  BgmRequest(kConfigSampleTrack, !sounding, true);
  BgmApplyVolume();
}

void MoveCursor(int step) {
  Menu.configCursor += step;
  MenuAnnounceConfigItem();
  PlaySoundEffect(SCENE_SE_CURSOR);
  BgmRequest(0, false, false);  // the sample stops
}

uint8_t* SwitchOf(int item) {
  switch (item) {
    case CONFIG_ITEM_WINDOW: return &ConfigData.fullScreen;
    case CONFIG_ITEM_SCREEN_COLOUR: return &ConfigData.fullColourScreen;
    case CONFIG_ITEM_TEXTURE_COLOUR: return &ConfigData.fullColourTexture;
    default: return nullptr;
  }
}

// LEFT (toward the first choice or a lower level) or RIGHT on items 0..5;
// nothing, and no sound, at a limit.
void ChangeValue(bool right) {
  const int item = Menu.configCursor;
  if (uint8_t* flag = SwitchOf(item)) {
    // The first choice (full screen, 32-bit) is 1, the second 0.
    if (*flag != (right ? 1 : 0)) return;
    *flag = right ? 0 : 1;
  } else if (item == CONFIG_ITEM_TIME) {
    if (right ? ConfigData.noTimeLimit >= 1 : ConfigData.noTimeLimit <= 0) return;
    ConfigData.noTimeLimit = right ? 1 : 0;
  } else if (item == CONFIG_ITEM_SE) {
    if (right ? ConfigData.seLevel >= kVolumeLevelMax : ConfigData.seLevel <= 0) return;
    ConfigData.seLevel = static_cast<int16_t>(ConfigData.seLevel + (right ? 1 : -1));
    SoundEffectApplyVolumeAll();
  } else if (item == CONFIG_ITEM_BGM) {
    if (right ? ConfigData.bgmLevel >= kVolumeLevelMax : ConfigData.bgmLevel <= 0) return;
    ConfigData.bgmLevel = static_cast<int16_t>(ConfigData.bgmLevel + (right ? 1 : -1));
    PlayMusicSample();
  } else {
    return;
  }
  PlaySoundEffect(SCENE_SE_VALUE);
}

void OpenKeyConfig() {
  if (IsPadPresent(0)) {
    Menu.keyCursor = 0;
    Menu.state = MENU_KEYCONFIG;
    for (int p = 0; p < 2; ++p) {
      for (int k = 0; k < kPadMappedControls; ++k) Menu.keyWorkCopy[p][k] = ConfigData.padButton[p][k];
    }
    PlaySoundEffect(SCENE_SE_CONFIRM);
    MenuAnnounce("ANNOUNCE_KEYCON_PLAYER");
  } else {
    Menu.state = MENU_KEYCONFIG_PAD;
    PlaySoundEffect(SCENE_SE_REFUSED);
    MenuAnnounce("ANNOUNCE_KEYCON_ERROR");
  }
}

// One of two choices, from sheet rectangles a and b (w wide), either side of
// the separator (the whole 128-pixel cell of the sheet, its mark in the
// middle), the group centred on the value column.
int Choices(int y, int ax, int ay, int bx, int by, int w, bool first, ConfigValuePicture* out) {
  out[0] = {kValueCentre - 16 - w, y, kValueCentre - 17, y + 23, ax, ay, ax + w - 1, ay + 23, first};
  out[1] = {kValueCentre - 64, y, kValueCentre + 63, y + 23, 0, 248, 127, 271, true};
  out[2] = {kValueCentre + 16, y, kValueCentre + 15 + w, y + 23, bx, by, bx + w - 1, by + 23, !first};
  return 3;
}

// Ten pips, pip k lit while the level is k or more. The row is centred on the
// value column like the choices above it.
int Pips(int y, int value, ConfigValuePicture* out) {
  for (int k = 1; k <= kVolumeLevelMax; ++k) {
    const int x = kValueCentre - 12 * kVolumeLevelMax + 24 * (k - 1);
    out[k - 1] = {x, y, x + 23, y + 23, 400, 0, 423, 23, value >= k};
  }
  return kVolumeLevelMax;
}

}  // namespace

int ConfigValuePictures(int item, int y, ConfigValuePicture out[kConfigValuePicturesMax]) {
  switch (item) {
    case CONFIG_ITEM_WINDOW: return Choices(y, 130, 200, 130, 224, 172, ConfigData.fullScreen == 1, out);
    case CONFIG_ITEM_SCREEN_COLOUR: return Choices(y, 0, 200, 0, 224, 128, ConfigData.fullColourScreen == 1, out);
    case CONFIG_ITEM_TEXTURE_COLOUR: return Choices(y, 0, 200, 0, 224, 128, ConfigData.fullColourTexture == 1, out);
    case CONFIG_ITEM_TIME: return Choices(y, 430, 0, 430, 24, 64, ConfigData.noTimeLimit == 0, out);
    case CONFIG_ITEM_SE: return Pips(y, ConfigData.seLevel, out);
    case CONFIG_ITEM_BGM: return Pips(y, ConfigData.bgmLevel, out);
    default: return 0;
  }
}

void MenuAnnounceConfigItem() {
  static constexpr const char* kKeys[kConfigItemCount] = {
      "ANNOUNCE_CONFIG_WINDOWMODE", "ANNOUNCE_CONFIG_TEXTURECOLOR", "ANNOUNCE_CONFIG_TEXTURESCREEN",
      "ANNOUNCE_CONFIG_TIME",       "ANNOUNCE_CONFIG_SE",           "ANNOUNCE_CONFIG_BGM",
      "ANNOUNCE_CONFIG_CONTROLLER", "ANNOUNCE_CONFIG_EXIT"};
  const int item = Menu.configCursor;
  if (item >= 0 && item < kConfigItemCount) MenuAnnounce(kKeys[item], 1);
}

void MenuUpdateConfig() {
  const ButtonStates& b = Menu.buttons;
  if (ScenePressed(b.down) && Menu.configCursor < CONFIG_ITEM_EXIT) MoveCursor(1);
  if (ScenePressed(b.up) && Menu.configCursor > 0) MoveCursor(-1);
  if (ScenePressed(b.dash)) {
    // DASH only moves to EXIT: every visit ends with a save.
    Menu.configCursor = CONFIG_ITEM_EXIT;
    PlaySoundEffect(SCENE_SE_BACK);
    BgmRequest(0, false, false);
  }
  if (ScenePressed(b.wa) && Menu.configCursor == CONFIG_ITEM_EXIT) {
    if (ConfigDataSave()) {
      MenuEnterMain(SCENE_SE_CONFIRM);
    } else {
      // The settings hold for this run; the help line says they were not
      // kept (stderr says why) until the cursor moves.
      MenuEnterMain(SCENE_SE_REFUSED);
      MenuAnnounce("ANNOUNCE_CONFIG_SAVE_FAILED");
    }
    return;
  }
  if (ScenePressed(b.wa) && Menu.configCursor == CONFIG_ITEM_CONTROLLER) {
    OpenKeyConfig();
    return;
  }
  if (Menu.configCursor > CONFIG_ITEM_BGM) return;
  if (ScenePressed(b.left)) ChangeValue(false);
  if (ScenePressed(b.right)) ChangeValue(true);
}

void MenuDrawConfig() {
  const float level = Menu.levels.config;
  const float shift = 480.0f * (1.0f - level);
  MenuDrawHeading(302.0f + shift, 72, 0xffd09c, level);
  for (int i = 0; i < kConfigItemCount; ++i) {
    const int y = static_cast<int>(332.0f + 48.0f * static_cast<float>(i) + (i == CONFIG_ITEM_EXIT ? 48.0f : 0.0f) +
                                   shift);
    MenuDrawBand(static_cast<float>(y - 4), static_cast<float>(y + 28), SceneColour(0xffffff, 144.0f * level), true);
    const kiva::Color32 c = MenuItemColour(i == Menu.configCursor, level);
    SceneDrawTexture(Menu.texConfig, 132, y, 531, y + 23, 0, 24 * i, 399, 24 * i + 23, c);
    ConfigValuePicture values[kConfigValuePicturesMax];
    const int n = ConfigValuePictures(i, y, values);
    for (int k = 0; k < n; ++k) {
      const ConfigValuePicture& v = values[k];
      SceneDrawTexture(Menu.texConfig, v.dl, v.dt, v.dr, v.db, v.sl, v.st, v.sr, v.sb, MenuItemColour(v.lit, level));
    }
  }
}
