// The title menu (scene 4): the title, the main menu carousel, the match and
// difficulty sub-menus, and the exit that fills MatchSetup for the chosen
// route. The configuration, key-configuration, ranking, name-entry, unlock
// and replay-list screens run in the same sub-state machine; until their own
// handlers arrive, plain handlers keep their routes working (DASH back to the
// main menu; WA on a replay starts it).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/padinput.h"
#include "game/shell/replay.h"

namespace kiva {
class Texture;
}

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
  float logo, band, match, difficulty, ranking, nameEntry, unlock, replay, config, keyConfig[3];
  float flash;
  float slide;  // carousel offset, -1..1
};

struct MenuData {
  int32_t state;
  int32_t frame;
  int32_t choice;            // MenuChoiceId
  int32_t matchCursor;       // 0 two players, 1 against the computer, 2 network, 3 practice
  int32_t difficultyCursor;  // 0..2
  int32_t inputDevice;
  int32_t replayCursor;
  int32_t configCursor;
  int32_t rankingTable;
  int32_t unlockIndex;
  ButtonStates buttons;
  uint16_t padButtons[2][16];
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
void MenuDraw();
void MenuAnnounceMainItem();
