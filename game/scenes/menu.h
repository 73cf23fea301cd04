// The title menu (scene 4): the title, the main menu carousel, the match and
// difficulty sub-menus, and the exit that fills MatchSetup for the chosen
// route. The configuration and key configuration (configmenu.*, keyconfig.*),
// the ranking view, name entry and unlock notices (rankingview.*) and the
// replay list (replaylist.*) run in the same sub-state machine, on the state
// and the drawing helpers declared here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"

enum MenuStateId : int32_t {
  MENU_TITLE = 10,
  MENU_MAIN = 100,
  MENU_MATCH = 200,
  MENU_DIFFICULTY = 300,
  MENU_RANKING = 400,
  MENU_NAME_ENTRY = 410,
  MENU_UNLOCK = 420,
  MENU_REPLAY = 500,
  MENU_CONFIG = 600,
  MENU_KEYCONFIG = 650,
  MENU_KEYCONFIG_PAD = 655,
  MENU_KEYCONFIG_ASSIGN = 660,
  MENU_LEAVING = 900,
};

enum MenuChoiceId : int32_t {
  MENU_CHOICE_ARCADE = 0,
  MENU_CHOICE_MATCH = 1,
  MENU_CHOICE_MEMORY = 2,
  MENU_CHOICE_RANKING = 3,
  MENU_CHOICE_CONFIG = 4,
  MENU_CHOICE_EXIT = 5,
};

struct MenuLevels {
  float logo, band, match, difficulty, ranking, nameEntry, replay, config;
  float keyConfig[3];  // choose the pad (650), no pad (655), assign the buttons (660)
  float unlockBand, unlockCaption;
  float flash;
  float slide;  // carousel offset, -1..1
};

constexpr int kKeyConfigRows = 9;  // the seven buttons, save, cancel
constexpr int kKeyConfigSaveRow = 7;
constexpr int kKeyConfigCancelRow = 8;

struct MenuData {
  int32_t state;
  int32_t frame;
  int32_t choice;            // MenuChoiceId
  int32_t matchCursor;       // 0 two players, 1 against the computer, 2 network, 3 practice
  int32_t difficultyCursor;  // 0..2
  int32_t inputDevice;       // the device the menu reads: 0, or the pad whose buttons are assigned
  int32_t replayCursor;
  int32_t configCursor;      // configuration item 0..7
  int32_t keyCursor;         // key-configuration row 0..8
  int32_t keyWorkCopy[2][7]; // both players' pad buttons while they are assigned
  int32_t keyBlink;          // 1..200, the key-configuration screens' swing
  int32_t rankingTable;      // the difficulty whose table the ranking view shows
  int32_t nameCursor;        // letter 0..6 of the name entry
  int32_t unlockIndex;       // the unlock notice shown
  float rowSlide[10];        // sideways offset of each ranking row, 0 at rest
  float entryPulse;          // 0..1 pulse of the name-entry cursor
  ButtonStates buttons;
  uint16_t padButtons[2][16];  // edge states of the raw buttons of pads 0 and 1
  MenuLevels levels;
  kiva::Texture* texLogo;
  kiva::Texture* texMenu;
  kiva::Texture* texSubMenu;
  kiva::Texture* texConfig;
  kiva::Texture* texRanking;
  kiva::Texture* texFace;
  kiva::Texture* texVersion;
  std::vector<kiva::Texture*> letters;
  std::vector<ReplayHeader> replayHeaders;
  std::vector<std::string> replayPaths;
};
extern MenuData Menu;

void MenuUpdate();
void MenuInit();
void MenuExit();
// Releases the menu's pictures and its ground (MenuExit, and the game's exit
// when it ends in the menu); nothing when none is held.
void MenuReleaseObjects();
void MenuDraw();
void MenuAnnounceMainItem();

// ---- shared by the Menu's screens ----

// The help text of a key at y 280, kind 1, until cleared; align 1 left, 2 centred.
void MenuAnnounce(const char* key, int32_t align = 2);
// Back to the main menu with its help text and a sound.
void MenuEnterMain(int sound);
// A band across the visible screen from top to bottom, with black lines of
// the band's alpha on its edges when asked.
void MenuDrawBand(float top, float bottom, kiva::Color32 colour, bool edges);
// A heading band (24 pixels from top, colour rgb at alpha 128 x level) with
// the "ttl_menu" heading whose sheet row starts at sheetY.
void MenuDrawHeading(float top, int sheetY, uint32_t rgb, float level);
// The same band added onto what lies below it (a highlight).
void MenuDrawAddBand(float top, float bottom, kiva::Color32 colour);
// A cursor arrow of three pieces from "ttl_ranking" pointing away from
// (x, y), the pieces swinging outward with the menu frame.
enum MenuArrow : int { MENU_ARROW_LEFT, MENU_ARROW_RIGHT, MENU_ARROW_UP, MENU_ARROW_DOWN };
void MenuDrawArrow(MenuArrow direction, float x, float y, float level);
// A row label or value of the configuration screens: white when lit, else
// grey.
kiva::Color32 MenuItemColour(bool lit, float level);
// A letter picture (0..45) in a size x size square at (x, y); others draw nothing.
void MenuDrawLetter(int index, int x, int y, int size, kiva::Color32 colour);
// A number's digits with the right edge at right, one digit per step pixels;
// at least minDigits digits (leading zeros). Negative values show as 0.
void MenuDrawNumber(int value, int right, int y, int step, int size, int minDigits, kiva::Color32 colour);
// The name of a character from "ttl_face" (200 x 32 on the sheet) into the rectangle.
void MenuDrawCharaName(int chara, int left, int top, int right, int bottom, kiva::Color32 colour);
