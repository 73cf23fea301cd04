// The configuration screen of the title menu (MENU_CONFIG): window mode,
// colour depths, time limit, sound-effect and music levels, the way into the
// key configuration, and EXIT, which saves "game.cfg" and returns to the main
// menu. Volume changes apply at once (the music level plays a sample piece);
// the window and colour settings take effect at the next start.
#pragma once

enum ConfigItem : int {
  CONFIG_ITEM_WINDOW = 0,        // ConfigData.fullScreen: LEFT full screen, RIGHT window
  CONFIG_ITEM_SCREEN_COLOUR = 1, // fullColourScreen: LEFT 32-bit, RIGHT not
  CONFIG_ITEM_TEXTURE_COLOUR = 2,// fullColourTexture: LEFT 32-bit, RIGHT not
  CONFIG_ITEM_TIME = 3,          // noTimeLimit: LEFT a time limit, RIGHT none
  CONFIG_ITEM_SE = 4,            // seLevel 0..10
  CONFIG_ITEM_BGM = 5,           // bgmLevel 0..10
  CONFIG_ITEM_CONTROLLER = 6,    // the key configuration
  CONFIG_ITEM_EXIT = 7,          // save and return
};
constexpr int kConfigItemCount = 8;
// The music piece played as a sample while the music level changes.
constexpr int kConfigSampleTrack = 3;

// One value picture of the configuration: the rectangle of "ttl_config" and
// where it goes on the target (both inclusive), and whether it shows lit
// (white) or not (grey).
struct ConfigValuePicture {
  int dl, dt, dr, db;
  int sl, st, sr, sb;
  bool lit;
};
constexpr int kConfigValuePicturesMax = 10;
// The value pictures of item 0..5 on the row whose top is y, with the
// settings in ConfigData, in drawing order: the first choice, the separator
// and the second choice (items 0..3), or the ten pips (items 4 and 5), each
// group centred on x 712. Returns how many (0 for items 6 and 7).
int ConfigValuePictures(int item, int y, ConfigValuePicture out[kConfigValuePicturesMax]);

// The handler of MENU_CONFIG.
void MenuUpdateConfig();
// The help text of the item under the cursor (left-aligned, until cleared).
void MenuAnnounceConfigItem();
// The screen, while its level is above 0.
void MenuDrawConfig();
