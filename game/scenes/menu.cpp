/*
 * Runs the title menu scene one frame at a time. MenuUpdate initialises on the first frame, reads
 * input, dispatches on Menu.state to a sub-state handler, steps the panel levels, and then either
 * draws or exits. Every panel fades rather than switches: each level in Menu.levels climbs toward
 * 1 while its state is current and falls otherwise, and the drawing uses those levels as alpha and
 * offsets. MenuExit releases what MenuInit loaded and fills MatchSetup from Menu.choice and the
 * cursors to pick the next scene. The band, arrow, heading, letter and number helpers draw from
 * the textures MenuInit loads.
 */
#include "game/scenes/menu.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/scenes/configmenu.h"
#include "game/scenes/keyconfig.h"
#include "game/scenes/rankingview.h"
#include "game/scenes/replaylist.h"
#include "game/scenes/scene.h"
#include "game/shell/announce.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/netconfig.h"
#include "game/shell/sound.h"

// Zero-initialised. The cursors and levels persist across visits and are reset only on the
// MenuInit branches that call the reset helpers.
MenuData Menu{};

namespace {

namespace gfx = platform::gfx;

// MenuInit loads this background and MenuReleaseObjects unloads it, so both must use the same id.
constexpr BackgroundId kMenuStage = 15;
constexpr const char kMenuPack[] = "mdl\\menuMdl.dat";
constexpr const char kVersionPack[] = "mdl\\ver.dat";
constexpr kiva::Color32 kMenuClear = 0xff0055aau;
// The grey of items away from the cursor. A grey tint can set the lit item
// apart from the others only by the ratio of the two greys: 0xa4a4a4 leaves
// white at most 2.5 times as bright, 0x808080 (the selection screens' grey)
// almost 4 times, over any band.
constexpr kiva::Color32 kGrey = 0x808080u;

// Sets every panel's level to 0, so nothing shows until AdvanceLevels raises the current state's
// panel.
void ResetLevels() {
  Menu.levels = MenuLevels{};
  for (float& r : Menu.rowSlide) r = 0.0f;
}

// Called only on the plain entry to the title, so returning from a replay or an arcade run keeps
// the previous cursors.
void ResetCursors() {
  Menu.choice = 0;
  Menu.matchCursor = 0;
  Menu.difficultyCursor = 0;
  Menu.inputDevice = 0;
  Menu.replayCursor = 0;
  Menu.configCursor = 0;
  Menu.keyCursor = 0;
  Menu.rankingTable = 0;
  Menu.nameCursor = 0;
  Menu.unlockIndex = 0;
  Menu.entryPulse = 0.0f;
}

// A modulo that stays in 0..count-1 for negative values too, for example Wrap(-1, 6) = (-1 + 6) %
// 6 = 5. It needs count > 0.
int Wrap(int value, int count) { return (value % count + count) % count; }

// The menu fades out and the scene ends (to the route MatchSetup names).
void LeaveMenu() { SceneLeave(&Menu.state, MENU_LEAVING, SCENE_FADE_OUT); }

// A vertical list: down and up move the wrapping cursor over `count` rows
// (cursor sound); DASH goes back to the main menu. True when it went back
// (the caller returns at once).
bool ListCursorOrBack(int& cursor, int count) {
  const ButtonStates& b = Menu.buttons;
  if (ScenePressed(b.down) || ScenePressed(b.up)) {
    // When down and up are pressed in the same frame, down wins.
    cursor = Wrap(cursor + (ScenePressed(b.down) ? 1 : -1), count);
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  // DASH is checked after the cursor move, so a move and a back in the same frame both take
  // effect.
  if (!ScenePressed(b.dash)) return false;
  MenuEnterMain(SCENE_SE_BACK);  // the main menu, also from DIFFICULTY entered through MATCH
  return true;
}

// ---------------------------------------------------------------- sub-states

void UpdateTitle() {
  // The title gives way to the main menu after 300 frames, counted from the frame reset in
  // MenuInit, or at once on WA.
  if (Menu.frame >= 300 || ScenePressed(Menu.buttons.wa)) {
    // The white flash then decays by 0.025 a frame in AdvanceLevels, so it lasts 40 frames.
    Menu.levels.flash = 1.0f;
    Menu.state = MENU_MAIN;
    Menu.frame = 0;
    FadeState.running = 0;  // a fade in still running ends at once
    MenuAnnounceMainItem();
    PlaySoundEffect(SCENE_SE_CONFIRM);
  }
}

void UpdateMain() {
  const ButtonStates& b = Menu.buttons;
  if (ScenePressed(b.right) || ScenePressed(b.left)) {
    const bool right = ScenePressed(b.right);
    Menu.choice = Wrap(Menu.choice + (right ? 1 : -1), 6);
    // The slide is drawn as 200 * slide pixels and decays by 0.1 a frame. After a press of right,
    // the new centre item starts at x 712, where the next slot was, and glides to 512 over 10
    // frames.
    Menu.levels.slide = right ? 1.0f : -1.0f;
    MenuAnnounceMainItem();
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  if (!ScenePressed(b.wa)) return;
  // Menu.choice is not changed by the sub-menus, so MenuExit later reads the item that was centred
  // when the sub-menu opened.
  switch (Menu.choice) {
    case MENU_CHOICE_ARCADE:
      Menu.state = MENU_DIFFICULTY;
      MenuAnnounce("ANNOUNCE_SMENU_DIF");
      break;
    case MENU_CHOICE_MATCH:
      // The mode is set here so that MenuExit sees MATCH. The practice row overrides it below.
      MatchSetup.mode = GAMEMODE_MATCH;
      Menu.state = MENU_MATCH;
      MenuAnnounce("ANNOUNCE_SMENU_MATCH");
      break;
    case MENU_CHOICE_MEMORY:
      Menu.state = MENU_REPLAY;
      Menu.replayCursor = 0;
      MenuAnnounce("ANNOUNCE_MEMORY");
      break;
    case MENU_CHOICE_RANKING:
      MenuEnterRankingView(1.0f);  // the table last shown, sliding in from the right
      break;
    case MENU_CHOICE_CONFIG:
      Menu.state = MENU_CONFIG;
      Menu.configCursor = 0;
      MenuAnnounceConfigItem();
      break;
    default:  // EXIT
      LeaveMenu();
      break;
  }
  PlaySoundEffect(SCENE_SE_CONFIRM);
}

void UpdateMatch() {
  if (ListCursorOrBack(Menu.matchCursor, 4)) return;
  if (!ScenePressed(Menu.buttons.wa)) return;
  // The rows map to the playType and mode branches in MenuExit. Row 1 only moves on to the
  // difficulty list, whose cursor MenuExit then reads.
  switch (Menu.matchCursor) {
    case 0:
      MatchSetup.playType = PLAYTYPE_VS_LOCAL;
      LeaveMenu();
      break;
    case 1:
      MatchSetup.playType = PLAYTYPE_VS_CPU;
      Menu.state = MENU_DIFFICULTY;
      MenuAnnounce("ANNOUNCE_SMENU_DIF");
      break;
    case 2:
      MatchSetup.playType = PLAYTYPE_NETWORK;
      LeaveMenu();
      break;
    default:
      MatchSetup.mode = GAMEMODE_PRACTICE;
      MatchSetup.playType = PLAYTYPE_VS_CPU;
      LeaveMenu();
      break;
  }
  PlaySoundEffect(SCENE_SE_CONFIRM);
}

void UpdateDifficulty() {
  // The same list serves arcade and the match against the computer. Which one follows is decided
  // in MenuExit by Menu.choice and MatchSetup.playType.
  if (ListCursorOrBack(Menu.difficultyCursor, 3)) return;
  if (ScenePressed(Menu.buttons.wa)) {
    LeaveMenu();
    PlaySoundEffect(SCENE_SE_CONFIRM);
  }
}

// ---------------------------------------------------------------- levels

bool BandRises(int s) {
  // These states keep the main band up. TITLE and UNLOCK lower it, and LEAVING never reaches this
  // test.
  switch (s) {
    case MENU_MAIN: case MENU_MATCH: case MENU_DIFFICULTY: case MENU_RANKING: case MENU_NAME_ENTRY:
    case MENU_REPLAY: case MENU_CONFIG: case MENU_KEYCONFIG: case MENU_KEYCONFIG_PAD: case MENU_KEYCONFIG_ASSIGN:
      return true;
    default:
      return false;
  }
}

void AdvanceLevels() {
  MenuLevels& l = Menu.levels;
  const int s = Menu.state;
  // The flash keeps decaying while leaving, but none of the panel levels below do.
  l.flash = std::max(l.flash - 0.025f, 0.0f);
  // While leaving, the panels hold their levels, so the screen stays still under the fade-out.
  if (s != MENU_LEAVING) {
    SceneStepLevel(&l.logo, s == MENU_MAIN);
    if (BandRises(s)) {
      SceneStepLevel(&l.band, true);
    } else if (s == MENU_TITLE || s == MENU_UNLOCK) {
      SceneStepLevel(&l.band, false);
    }
    SceneStepLevel(&l.match, s == MENU_MATCH);
    SceneStepLevel(&l.difficulty, s == MENU_DIFFICULTY);
    SceneStepLevel(&l.ranking, s == MENU_RANKING);
    SceneStepLevel(&l.nameEntry, s == MENU_NAME_ENTRY);
    MenuAdvanceUnlockLevels();
    SceneStepLevel(&l.replay, s == MENU_REPLAY);
    SceneStepLevel(&l.config, s == MENU_CONFIG);
    SceneStepLevel(&l.keyConfig[0], s == MENU_KEYCONFIG);
    SceneStepLevel(&l.keyConfig[1], s == MENU_KEYCONFIG_PAD);
    SceneStepLevel(&l.keyConfig[2], s == MENU_KEYCONFIG_ASSIGN);
  }
  if (s == MENU_RANKING) MenuAdvanceRowSlides();
  // The carousel offset falls back toward 0 by 0.1 a frame from either side, and never crosses 0.
  if (l.slide > 0.0f) {
    l.slide = std::max(l.slide - 0.1f, 0.0f);
  } else if (l.slide < 0.0f) {
    l.slide = std::min(l.slide + 0.1f, 0.0f);
  }
}

// ---------------------------------------------------------------- draw

void DrawMainMenu() {
  const MenuLevels& l = Menu.levels;
  // The sum of the sub-panel levels lifts the band. With none up, y is 752; with one fully up, y
  // is 752 - 490 = 262.
  const float sub = l.match + l.difficulty + l.config + l.ranking + l.nameEntry + l.replay + l.keyConfig[0] +
                    l.keyConfig[1] + l.keyConfig[2];
  const float y = 752.0f - 490.0f * sub;
  MenuDrawBand(y - 30.0f, y - 14.0f, SceneColour(0x97cbff, 128.0f * l.band), false);
  SceneDrawTexture(Menu.texMenu, 112, static_cast<int>(y - 30.0f), 368, static_cast<int>(y - 7.0f), 256, 0, 512, 23,
                   SceneWhite(l.band));
  MenuDrawBand(y, y + 30.0f, SceneColour(0xffffff, 144.0f * l.band), true);
  // Seven slots are drawn 200 pixels apart around x 512. With six items, the slots at i = -3 and i
  // = 3 show the same item, for example item 3 when choice is 0.
  for (int i = -3; i <= 3; ++i) {
    const int item = (Menu.choice + i + 6) % 6;
    const float x = 512.0f + 200.0f * static_cast<float>(i) + 200.0f * l.slide;
    // Only the centre item is lit, and only in MENU_MAIN, so the whole carousel greys while a
    // sub-menu is open.
    const bool lit = i == 0 && Menu.state == MENU_MAIN;
    const kiva::Color32 c = SceneColour(lit ? 0xffffffu : kGrey, 255.0f * l.band);
    // Each carousel item is a 32-pixel row of "ttl_menu", x 0..179, with row index equal to the
    // item number.
    SceneDrawTexture(Menu.texMenu, static_cast<int>(x - 90.0f), static_cast<int>(y - 1.0f),
                     static_cast<int>(x + 90.0f), static_cast<int>(y + 31.0f), 0, 32 * item, 179, 32 * item + 31, c);
  }
}

void DrawRows(float level, int rows, float top, int cursor, int sheetX, int sheetW, int headingY, uint32_t headingRgb) {
  // At level 0 the panel sits 480 pixels lower, and it rises into place as the level reaches 1.
  const float shift = 480.0f * (1.0f - level);
  MenuDrawBand(top - 60.0f + shift, top - 36.0f + shift, SceneColour(headingRgb, 192.0f * level), false);
  SceneDrawTexture(Menu.texMenu, 112, static_cast<int>(top - 60.0f + shift), 368,
                   static_cast<int>(top - 37.0f + shift), 256, headingY, 512, headingY + 23, SceneWhite(level));
  for (int i = 0; i < rows; ++i) {
    // Rows are 80 pixels apart. For the match list, starting at 392, the rows sit at 392, 472, 552
    // and 632, and row i uses sheet row 64 * i of "ttl_smenu".
    const float y = top + 80.0f * static_cast<float>(i) + shift;
    MenuDrawBand(y - 32.0f, y + 32.0f, SceneColour(0xffffff, 144.0f * level), true);
    const kiva::Color32 c = SceneColour(i == cursor ? 0xffffffu : kGrey, 255.0f * level);
    SceneDrawTexture(Menu.texSubMenu, 512 - sheetW / 2, static_cast<int>(y - 32.0f), 512 + sheetW / 2,
                     static_cast<int>(y + 31.0f), sheetX, 64 * i, sheetX + sheetW - 1, 64 * i + 63, c);
  }
}

}  // namespace

void MenuAnnounce(const char* key, int32_t align) {
  const int32_t params[kAnnounceParamCount] = {280, 1, align, -1};
  AnnounceSet(key, params);
}

// Menu.choice is left alone, so the carousel comes back on the item it was left on.
void MenuEnterMain(int sound) {
  Menu.state = MENU_MAIN;
  MenuAnnounceMainItem();
  PlaySoundEffect(sound);
}

void MenuDrawBand(float top, float bottom, kiva::Color32 colour, bool edges) {
  kiva::Begin2DBlend(kiva::BlendNormal);
  // The rectangle truncates top and bottom to integers, while the edge lines below keep the float
  // positions.
  kiva::DrawRect(gfx::Rect{kSceneScreenLeft, static_cast<int32_t>(top), kSceneScreenRight, static_cast<int32_t>(bottom)},
                 colour);
  if (edges) {
    kiva::DrawLine(kSceneScreenLeft, top, kSceneScreenRight, top, colour & 0xff000000u);
    kiva::DrawLine(kSceneScreenLeft, bottom, kSceneScreenRight, bottom, colour & 0xff000000u);
  }
  kiva::End2DBlend();
}

void MenuDrawAddBand(float top, float bottom, kiva::Color32 colour) {
  kiva::Begin2DBlend(kiva::BlendAdd);
  kiva::DrawRect(gfx::Rect{kSceneScreenLeft, static_cast<int32_t>(top), kSceneScreenRight, static_cast<int32_t>(bottom)},
                 colour);
  kiva::End2DBlend();
}

void MenuDrawArrow(MenuArrow direction, float x, float y, float level) {
  // Swing runs through one sine period every 100 menu frames.
  const float swing = GameSin(2.0f * kPi * static_cast<float>(Menu.frame % 100) / 100.0f);
  for (int k = 0; k < 3; ++k) {
    const float fk = static_cast<float>(k);
    // The outward offsets of the three pieces are 5 * swing + 5, 8 * swing + 10 and 11 * swing +
    // 15. At swing 1 they are 10, 18 and 26; at swing -1 they are 0, 2 and 4. So the pieces spread
    // apart and bunch together as the swing runs.
    const float out = swing * (3.0f * fk + 5.0f) + 5.0f * fk + 5.0f;
    float cx = x;
    float cy = y;
    int sx = 0;
    int sy = 0;
    switch (direction) {
      case MENU_ARROW_LEFT: cx -= out + 15.0f; sx = 100 + 30 * k; sy = 180; break;
      case MENU_ARROW_RIGHT: cx += out + 15.0f; sx = 190 + 30 * k; sy = 180; break;
      case MENU_ARROW_UP: cy -= out + 15.0f; sx = 280; sy = 100 + 30 * k; break;
      default: cy += out + 15.0f; sx = 310; sy = 100 + 30 * k; break;
    }
    // Each piece is a 30 x 30 square centred on (cx, cy).
    const int l = static_cast<int>(cx - 15.0f);
    const int t = static_cast<int>(cy - 15.0f);
    SceneDrawTexture(Menu.texRanking, l, t, l + 29, t + 29, sx, sy, sx + 29, sy + 29, SceneWhite(level));
  }
}

void MenuDrawHeading(float top, int sheetY, uint32_t rgb, float level) {
  MenuDrawBand(top, top + 24.0f, SceneColour(rgb, 128.0f * level), false);
  SceneDrawTexture(Menu.texMenu, kSceneScreenLeft, static_cast<int>(top), kSceneScreenLeft + 256,
                   static_cast<int>(top) + 23, 256, sheetY, 512, sheetY + 23, SceneWhite(level));
}

// Uses the same white and grey pair as the carousel and DrawRows.
kiva::Color32 MenuItemColour(bool lit, float level) { return SceneColour(lit ? 0xffffffu : kGrey, 255.0f * level); }

void MenuDrawLetter(int index, int x, int y, int size, kiva::Color32 colour) {
  // Nothing is drawn before LoadLetterSprites fills Menu.letters or after the letters are
  // released.
  if (index < 0 || index >= static_cast<int>(Menu.letters.size())) return;
  SceneDrawTexture(Menu.letters[static_cast<size_t>(index)], x, y, x + size - 1, y + size - 1, 0, 0, 63, 63, colour);
}

void MenuDrawNumber(int value, int right, int y, int step, int size, int minDigits, kiva::Color32 colour) {
  const int n = std::max(value, 0);
  // Digit k is drawn at right - step * k. For example, with right 300 and step 20, three digits
  // sit at x 280, 260 and 240, the ones digit rightmost.
  const int digits = std::max(GetDigitCount(n), minDigits);
  for (int k = 1; k <= digits; ++k) {
    MenuDrawLetter(kLetterDigitFirst + GetDigitAt(n, k), right - step * k, y, size, colour);
  }
}

void MenuDrawCharaName(int chara, int left, int top, int right, int bottom, kiva::Color32 colour) {
  if (chara < 0 || chara >= kCharaCount) return;
  // The sheet holds 16 names per 200-pixel column, so chara 17 is read from x 200, y 32.
  const int sx = 200 * (chara / 16);
  const int sy = 32 * (chara % 16);
  SceneDrawTexture(Menu.texFace, left, top, right, bottom, sx, sy, sx + 199, sy + 31, colour);
}

void MenuAnnounceMainItem() {
  static constexpr const char* kKeys[6] = {"ANNOUNCE_MENU_ARCADE",  "ANNOUNCE_MENU_MATCH",  "ANNOUNCE_MENU_MEMORY",
                                           "ANNOUNCE_MENU_RANKING", "ANNOUNCE_MENU_CONFIG", "ANNOUNCE_MENU_EXIT"};
  MenuAnnounce(kKeys[Wrap(Menu.choice, 6)]);
}

void MenuInit() {
  SceneLogBanner("Menu", "Init", true);
  // A replay's result brings the player back to the replay list. Its levels are not reset, so the
  // list panel carries the level it held.
  if (PreviousScene == SCENE_RESULT && MatchSetup.playType == PLAYTYPE_REPLAY) {
    Menu.state = MENU_REPLAY;
    MenuAnnounce("ANNOUNCE_MEMORY");
  } else if ((PreviousScene == SCENE_RESULT || PreviousScene == SCENE_ENDROLL) && MatchSetup.mode == GAMEMODE_ARCADE) {
    ResetLevels();
    MenuEnterAfterArcadeRun();
  } else if (PreviousScene == SCENE_BATTLE && MatchSetup.playType == PLAYTYPE_REPLAY) {
    Menu.state = MENU_REPLAY;
    MenuAnnounce("ANNOUNCE_MEMORY");
    ResetLevels();
    Menu.levels.replay = 1.0f;
  } else {
    Menu.state = MENU_TITLE;
    ResetCursors();
    ResetLevels();
    ArcadeCourse.rankPlace = 10;
  }
  // The title's 300-frame wait counts from here.
  Menu.frame = 0;
  SceneClearButtons(&Menu.buttons);
  Menu.texLogo = SceneLoadTexture(kMenuPack, "ttl_logo");
  Menu.texMenu = SceneLoadTexture(kMenuPack, "ttl_menu");
  Menu.texSubMenu = SceneLoadTexture(kMenuPack, "ttl_smenu");
  Menu.texConfig = SceneLoadTexture(kMenuPack, "ttl_config");
  Menu.texRanking = SceneLoadTexture(kMenuPack, "ttl_ranking");
  Menu.texFace = SceneLoadTexture(kMenuPack, "ttl_face");
  Menu.texVersion = SceneLoadTexture(kVersionPack, "ver");
  LoadLetterSprites(Menu.letters);
  BackgroundLoad(kMenuStage);
  // The list is read again on every entry. The clamp that follows keeps the cursor within it; with
  // an empty list the cursor becomes 0.
  ReplayList(Menu.replayHeaders, Menu.replayPaths);
  // The list may have shrunk since the cursor was last used.
  Menu.replayCursor = std::clamp(Menu.replayCursor, 0, std::max(0, static_cast<int>(Menu.replayPaths.size()) - 1));
  FadeSet(SCENE_FADE_IN);
  // Cleared so that MenuUpdate does not run MenuInit again on the next frame.
  SceneNeedsInit = 0;
  SceneLogBanner("Menu", "Init", false);
}

void MenuReleaseObjects() {
  SceneRelease(Menu.texLogo);
  SceneRelease(Menu.texMenu);
  SceneRelease(Menu.texSubMenu);
  SceneRelease(Menu.texConfig);
  SceneRelease(Menu.texRanking);
  SceneRelease(Menu.texFace);
  SceneRelease(Menu.texVersion);
  ReleaseLetterSprites(Menu.letters);
  BackgroundUnload(kMenuStage);
}

void MenuExit() {
  SceneLogBanner("Menu", "Exit", true);
  MenuReleaseObjects();
  SceneChange(SCENE_MENU, SCENE_MENU);

  // Sets the fields shared by every route that starts a match. It clears both sides' characters
  // and control schemes, sets handicap 2 and sets stage 0, so no earlier choice carries into the
  // selection.
  auto common = [](int mode, int playType, int difficulty, int c1, int c2) {
    MatchSetupData& m = MatchSetup;
    m.mode = mode;
    m.playType = playType;
    m.difficulty = difficulty;
    m.controller[0] = c1;
    m.controller[1] = c2;
    m.chara[0] = m.chara[1] = 0;
    m.controlScheme[0] = m.controlScheme[1] = 0;
    m.handicap[0] = m.handicap[1] = 2;
    m.stage = 0;
  };
  const MatchSetupData& m = MatchSetup;
  switch (Menu.choice) {
    case MENU_CHOICE_ARCADE:
      // Side 1 reads controller 0 and side 2 is played by the computer.
      common(GAMEMODE_ARCADE, PLAYTYPE_VS_CPU, Menu.difficultyCursor, 0, CONTROLLER_CPU);
      CurrentScene = SCENE_ARCSELECT;
      break;
    case MENU_CHOICE_MATCH:
      if (m.mode == GAMEMODE_PRACTICE) {
        common(GAMEMODE_PRACTICE, PLAYTYPE_VS_CPU, DIFFICULTY_NORMAL, 0, CONTROLLER_CPU);
        CurrentScene = SCENE_SELECT;
      } else if (m.playType == PLAYTYPE_VS_CPU) {
        common(GAMEMODE_MATCH, PLAYTYPE_VS_CPU, Menu.difficultyCursor, 0, CONTROLLER_CPU);
        CurrentScene = SCENE_SELECT;
      } else if (m.playType == PLAYTYPE_VS_LOCAL) {
        common(GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, DIFFICULTY_NORMAL, 0, 1);
        CurrentScene = SCENE_SELECT;
      } else {
        // With playSide 0 this machine is side 1, and the peer is side 2; with any other playSide
        // the roles swap.
        const bool side1 = NetConfig.playSide == 0;
        common(GAMEMODE_MATCH, PLAYTYPE_NETWORK, DIFFICULTY_NORMAL, side1 ? 0 : CONTROLLER_REMOTE,
               side1 ? CONTROLLER_REMOTE : 0);
        CurrentScene = SCENE_NETSELECT;
      }
      break;
    case MENU_CHOICE_MEMORY:
      // ReplayData was loaded (and checked) when the replay was chosen.
      ReplaySetUpPlayback();
      CurrentScene = SCENE_BATTLE;
      break;
    default:
      CurrentScene = SCENE_QUIT;
      break;
  }
  // Freed here because MenuInit reads both lists again.
  Menu.replayHeaders.clear();
  Menu.replayPaths.clear();
  SceneLogBanner("Menu", "Exit", false);
}

void MenuUpdate() {
  if (SceneNeedsInit) MenuInit();
  // Reads the device chosen by inputDevice into the menu's button states. The raw edges of both
  // pads are read every frame as well.
  SceneReadInput(Menu.inputDevice, &Menu.buttons, true);
  ReadPadButtons(0, Menu.padButtons[0]);
  ReadPadButtons(1, Menu.padButtons[1]);
  switch (Menu.state) {
    case MENU_TITLE: UpdateTitle(); break;
    case MENU_MAIN: UpdateMain(); break;
    case MENU_MATCH: UpdateMatch(); break;
    case MENU_DIFFICULTY: UpdateDifficulty(); break;
    case MENU_RANKING: MenuUpdateRankingView(); break;
    case MENU_NAME_ENTRY: MenuUpdateRankingEntry(); break;
    case MENU_UNLOCK: MenuUpdateUnlockNotices(); break;
    case MENU_REPLAY: MenuUpdateReplayList(); break;
    case MENU_CONFIG: MenuUpdateConfig(); break;
    case MENU_KEYCONFIG:
    case MENU_KEYCONFIG_PAD:
    case MENU_KEYCONFIG_ASSIGN: MenuUpdateKeyConfig(); break;
    default: break;
  }
  // Tested before the levels advance. On the frame the scene leaves, MenuExit runs instead of
  // MenuDraw, so nothing is drawn with the textures it has just released.
  const bool leave = SceneLeaveReady(Menu.state);
  AdvanceLevels();
  if (leave) {
    MenuExit();
  } else {
    MenuDraw();
  }
  BackgroundUpdateAll();
  ++Menu.frame;
}

void MenuDraw() {
  // When SceneDrawBegin fails, nothing is drawn but SceneDrawEnd is still called.
  if (SceneDrawBegin(kMenuClear)) {
    const MenuLevels& l = Menu.levels;
    BackgroundDrawAll(1);
    // The key configuration is drawn first, beneath the logo and every band.
    if (Menu.state == MENU_KEYCONFIG || Menu.state == MENU_KEYCONFIG_PAD || Menu.state == MENU_KEYCONFIG_ASSIGN) {
      MenuDrawKeyConfig();
    }
    if (l.logo > 0.0f) {
      SceneDrawTexture(Menu.texLogo, 256, 256, 768, 768, 0, 0, 511, 511, SceneWhite(l.logo));
      SceneDrawTexture(Menu.texVersion, 788, 628, 916, 756, 0, 0, 127, 127, SceneWhite(l.logo));
    }
    if (l.band > 0.0f) DrawMainMenu();
    if (l.match > 0.0f) DrawRows(l.match, 4, 392.0f, Menu.matchCursor, 256, 256, 48, 0x9cffa5);
    if (l.difficulty > 0.0f) DrawRows(l.difficulty, 3, 432.0f, Menu.difficultyCursor, 0, 256, 24, 0xffed97);
    if (l.config > 0.0f) MenuDrawConfig();
    if (l.ranking > 0.0f) MenuDrawRankingView();
    if (l.nameEntry > 0.0f) MenuDrawRankingEntry();
    if (l.unlockBand > 0.0f) MenuDrawUnlockNotices();
    if (l.replay > 0.0f) MenuDrawReplayList();
    // The flash adds white over everything except the help text and the fade.
    if (l.flash > 0.0f) {
      kiva::Begin2DBlend(kiva::BlendAdd);
      kiva::DrawRect(gfx::Rect{kSceneScreenLeft, kSceneScreenTop, kSceneScreenRight, kSceneScreenBottom},
                     SceneColour(0xffffff, 255.0f * l.flash));
      kiva::End2DBlend();
    }
    AnnounceDraw();
    FadeDraw();
  }
  SceneDrawEnd();
}
