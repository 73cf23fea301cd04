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

// The handler of MENU_CONFIG.
void MenuUpdateConfig();
// The help text of the item under the cursor (left-aligned, until cleared).
void MenuAnnounceConfigItem();
// The screen, while its level is above 0.
void MenuDrawConfig();
