/*
 * Runs the character and stage selection scene. Each frame, SelectUpdate reads pads 0 and 1, and
 * SelectUpdateWithInput turns them into edge states, dispatches on SelectWork.subState, then
 * either exits or draws. In the character step, each pad slot drives the side it is mapped to
 * through choosing, options and ready. When both sides are ready, pad 0 picks a stage and track,
 * and a white flash hands over to the versus display and then the battle. All state lives in
 * SelectWork and MatchSetup, and SelectExit writes the remaining choices into MatchSetup when
 * leaving for battle.
 */
#include "game/scenes/select.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/surface.h"
#include "game/battle/stage.h"
#include "game/scenes/scene.h"
#include "game/scenes/selectpanel.h"
#include "game/scenes/selectstate.h"
#include "game/shell/announce.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/music.h"
#include "game/shell/netconfig.h"
#include "game/shell/sysdata.h"

namespace gfx = platform::gfx;

namespace {

// BgmRequest track numbers: the versus track is requested in HandOver, and the selection track
// when the scene starts.
constexpr int kTrackVersus = 2;
constexpr int kTrackSelect = 3;

// Network play counts as local versus here: each side keeps its own slot, so backing out from
// either leaves the scene and readying never hands the pad over.
bool TwoLocalPlayers() { return MatchSetup.playType == PLAYTYPE_VS_LOCAL || MatchSetup.playType == PLAYTYPE_NETWORK; }

bool Pressed(int32_t state) { return ScenePressed(state); }

// One pad slot's turn in the character loop; true when it took an action
// that ends the loop for this frame.
bool SideTurn(int a) {
  SelectWorkData& w = SelectWork;
  // padSide maps the pad slot to the side it drives; a slot with no side (-1) or an out-of-range
  // side does nothing.
  const int d = w.padSide[a];
  if (d < 0 || d >= kSelectSides) return false;
  const ButtonStates& b = w.pads[a];
  const int other = 1 - d;
  switch (w.sideState[d]) {
    case SELECT_SIDE_CHARA:
      // Only a confirmed character ends the turn; cursor moves alone do not, so DASH is still
      // checked in the same frame.
      if (SelectRosterInput(b, d)) return true;
      if (Pressed(b.dash)) {
        // d == a means the slot is on its own side, so backing out of the character choice leaves
        // for the menu.
        if (TwoLocalPlayers() || d == a) {
          w.stateTimer = 0;
          SceneLeave(&w.subState, SELECT_STATE_TO_MENU, SCENE_FADE_OUT);
        } else {
          // Slot 0 was choosing for the computer: back to its own options.
          w.sideState[d] = SELECT_SIDE_IDLE;
          w.padSide[a] = other;
          w.sideState[other] = SELECT_SIDE_OPTIONS;
        }
        SelectPlaySound(SCENE_SE_BACK);
        return true;
      }
      return false;
    case SELECT_SIDE_OPTIONS:
      SelectOptionsInput(a, d);
      if (Pressed(b.wa)) {
        w.sideState[d] = SELECT_SIDE_READY;
        w.flash[d] = 1.0f;
        // With one player, readying hands the pad to the other side. After slot 0 readies side 0
        // it chooses for side 1, and readying side 1 hands it back to side 0, which is already
        // ready and stays so.
        if (!TwoLocalPlayers()) {
          w.padSide[a] = other;
          if (w.sideState[other] != SELECT_SIDE_READY) w.sideState[other] = SELECT_SIDE_CHARA;
        }
        SelectPlaySound(SCENE_SE_CONFIRM);
        return true;
      }
      if (Pressed(b.dash)) {
        w.sideState[d] = SELECT_SIDE_CHARA;
        SelectPlaySound(SCENE_SE_BACK);
        return true;
      }
      return false;
    case SELECT_SIDE_READY:
      if (Pressed(b.dash)) {
        w.sideState[d] = SELECT_SIDE_OPTIONS;
        SelectPlaySound(SCENE_SE_BACK);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void StateChara() {
  SelectWorkData& w = SelectWork;
  for (int a = 0; a < 2; ++a) {
    // Stopping after the first slot that acted keeps both slots from acting in one frame.
    if (SideTurn(a)) break;
  }
  // Only from the character step: once both sides are ready, the stage step starts with both
  // flashes set.
  if (w.subState == SELECT_STATE_CHARA && w.sideState[0] == SELECT_SIDE_READY &&
      w.sideState[1] == SELECT_SIDE_READY) {
    w.subState = SELECT_STATE_STAGE;
    w.stateTimer = 0;
    w.flash[0] = w.flash[1] = 1.0f;
    SelectAnnounce("ANNOUNCE_SELECT_STAGE");
  }
}

void StateStage() {
  SelectWorkData& w = SelectWork;
  const ButtonStates& b = w.pads[0];
  // Each line is taken in turn: a WA and a DASH in one frame confirm the stage
  // (it stays written, the music stays stopped) and then go back to the
  // characters.
  (void)SelectStageInput(b);
  if (Pressed(b.dash)) {
    w.subState = SELECT_STATE_CHARA;
    w.stateTimer = 0;
    if (TwoLocalPlayers()) {
      w.sideState[0] = w.sideState[1] = SELECT_SIDE_OPTIONS;
    } else {
      // With one player, the pad returns to side 1, the last side it readied, in its options.
      w.padSide[0] = 1;
      w.sideState[1] = SELECT_SIDE_OPTIONS;
    }
    SelectPlaySound(SCENE_SE_BACK);
    SelectAnnounce("ANNOUNCE_SELECT_CHARA");
  }
}

void HandOver() {
  SelectWorkData& w = SelectWork;
  // Background 4 is swapped for the chosen stage's background before the versus display.
  BackgroundUnload(4);
  BackgroundLoad(MatchSetup.stage);
  w.subState = SELECT_STATE_VERSUS;
  w.stateTimer = 0;
  w.whiteOverlay = 1.0f;
  BgmRequest(kTrackVersus, true, false);
  // Random characters are resolved here, after the stage confirm. The side's flash and pose fade
  // restart so the drawn character changes.
  for (int i = 0; i < kSelectSides; ++i) {
    if (MatchSetup.chara[i] != kSelectRandomChara) continue;
    MatchSetup.chara[i] = SelectRandomChara();
    w.flash[i] = 1.0f;
    w.poseAlpha[i] = 0.0f;
  }
}

}  // namespace

void SelectBuildLists() {
  SelectWorkData& w = SelectWork;
  SelectClearLists();
  // The roster holds two copies, each listing the unlocked characters in fixed order and then the
  // random entry. With all four unlocked it has 10 entries; with none, only the two random
  // entries.
  for (int copy = 0; copy < 2; ++copy) {
    for (CharaId c : {CHARA_VIRNE, CHARA_PELLA, CHARA_LUMEN, CHARA_JESSA}) {
      if (SystemData.charaUnlocked[c] == 1) w.RosterList.push_back(c);
    }
    w.RosterList.push_back(kSelectRandomChara);
  }
  // The stage list is stage 6 when unlocked, then the random entry, then stage 15 when unlocked,
  // so it never comes out empty.
  if (SystemData.stageUnlocked[6] == 1) w.StageList.push_back(6);
  w.StageList.push_back(kSelectRandomStage);
  if (SystemData.stageUnlocked[15] == 1) w.StageList.push_back(15);
  SelectBuildBgmList();
}

void SelectInit() {
  SceneLogBanner("Select", "Init", true);
  SelectWorkData& w = SelectWork;
  w.animCounter = 0;
  w.subState = SELECT_STATE_CHARA;
  w.stateTimer = 0;
  SceneClearButtons(&w.pads[0]);
  SceneClearButtons(&w.pads[1]);
  // Coming from the menu, the choices and cursors start fresh; from any other scene they keep the
  // values of the last selection.
  const bool fromMenu = PreviousScene == SCENE_MENU;
  if (fromMenu) {
    for (int i = 0; i < kSelectSides; ++i) {
      w.handicapChoice[i] = 2;
      w.colourChoice[i] = 0;
      w.schemeChoice[i] = 0;
      w.rosterCursor[i] = 0;
      w.optionRow[i] = 0;
    }
    w.joinConfirmRow = w.quitConfirmRow = 0;
    w.settingsRow = 0;
    w.stageCursor = 0;
    w.commandCursor = 0;
  }
  w.showOpponentChoice = 1;
  w.colourAllowed = 1;
  w.handicapAllowed = 1;
  // delayChoice holds one less than the configured input delay.
  w.delayChoice = NetConfig.inputDelay - 1;
  for (int n = 0; n < kSelectSides; ++n) {
    // The handicap cannot be edited in practice mode, and the control scheme cannot be edited for
    // a computer side.
    w.handicapEditable[n] = MatchSetup.mode == GAMEMODE_PRACTICE ? 0 : 1;
    w.colourEditable[n] = 1;
    w.schemeEditable[n] = MatchSetup.controller[n] == CONTROLLER_CPU ? 0 : 1;
  }
  w.settingsPanelAlpha = w.stagePanelAlpha = w.whiteOverlay = w.stripAlpha = 0.0f;
  w.stageSpin = w.stageSlide = 0.0f;
  for (int i = 0; i < kSelectSides; ++i) {
    w.flash[i] = w.ringSpin[i] = w.cursorGlow[i] = 0.0f;
    w.poseAlpha[i] = w.ringAlpha[i] = w.optionsAlpha[i] = 0.0f;
  }
  for (int n = 0; n < kSelectSides; ++n) {
    // A controller number above 9 leaves the slot with no side and idle. Otherwise the slot's side
    // is set to the controller number, which SideTurn ignores unless it is 0 or 1.
    if (MatchSetup.controller[n] > 9) {
      w.padSide[n] = -1;
      w.sideState[n] = SELECT_SIDE_IDLE;
    } else {
      w.padSide[n] = MatchSetup.controller[n];
      w.sideState[n] = SELECT_SIDE_CHARA;
    }
  }
  SelectLoadResources();
  SelectBuildLists();
  // Menu defaults: side 0 on LUMEN, side 1 on PELLA, stage 15 and the random track, each applied
  // only when SelectFindLast returns a non-negative index.
  if (fromMenu) {
    const int32_t lumen = SelectFindLast(w.RosterList, CHARA_LUMEN);
    if (lumen >= 0) w.rosterCursor[0] = lumen;
    const int32_t pella = SelectFindLast(w.RosterList, CHARA_PELLA);
    if (pella >= 0) w.rosterCursor[1] = pella;
    const int32_t stage = SelectFindLast(w.StageList, 15);
    if (stage >= 0) w.stageCursor = stage;
    const int32_t bgm = SelectFindLast(w.BgmList, kSelectRandomBgm);
    if (bgm >= 0) w.bgmCursor = bgm;
  }
  // Kept cursors from an earlier selection may point past a shorter list.
  w.rosterCursor[0] = SelectWrapIndex(w.rosterCursor[0], static_cast<int32_t>(w.RosterList.size()));
  w.rosterCursor[1] = SelectWrapIndex(w.rosterCursor[1], static_cast<int32_t>(w.RosterList.size()));
  w.stageCursor = SelectWrapIndex(w.stageCursor, static_cast<int32_t>(w.StageList.size()));
  w.bgmCursor = SelectWrapIndex(w.bgmCursor, static_cast<int32_t>(w.BgmList.size()));
  SelectAnnounce("ANNOUNCE_SELECT_CHARA");
  FadeSet(SCENE_FADE_IN);
  // Clearing SceneNeedsInit keeps SelectUpdateWithInput from running the init again next frame.
  SceneNeedsInit = 0;
  BgmRequestNow(kTrackSelect, true);
  SceneLogBanner("Select", "Init", false);
}

void SelectExit() {
  SceneLogBanner("Select", "Exit", true);
  SelectWorkData& w = SelectWork;
  SelectReleaseResources();
  int32_t next = SCENE_MENU;
  // Only leaving for battle writes scheme, colour, handicap and track into MatchSetup; the
  // character and stage were written while choosing.
  if (w.subState == SELECT_STATE_TO_BATTLE) {
    for (int i = 0; i < kSelectSides; ++i) {
      MatchSetup.controlScheme[i] = w.schemeChoice[i];
      MatchSetup.colour[i] = SelectResolveColour(i);
      MatchSetup.handicap[i] = w.handicapChoice[i];
    }
    const int32_t tracks = static_cast<int32_t>(w.BgmList.size());
    // An empty track list falls back to the random entry, so a track is always resolved.
    const int32_t t = tracks > 0 ? w.BgmList[static_cast<size_t>(SelectWrapIndex(w.bgmCursor, tracks))]
                                 : kSelectRandomBgm;
    MatchSetup.bgm = t == kSelectRandomBgm ? SelectRandomBgm() : t;
    next = SCENE_BATTLE;
  }
  // The lists are cleared only after SceneChange, followed by the same track-0 request that the
  // stage confirm makes.
  SceneChange(SCENE_SELECT, next);
  SelectClearLists();
  BgmRequest(0, true, true);
  SceneLogBanner("Select", "Exit", false);
}

void SelectDraw() { SelectDrawPass(nullptr); }

void SelectDrawScreenBackground() {
  // Runs as a scene of its own before the main one: the target is cleared to white, then the
  // background is copied into the visible 800 x 600 area at (112, 212). Without a background, only
  // the white remains.
  if (kiva::BeginScene() == 0) return;
  kiva::ClearTarget(0xffffffffu);
  kiva::ClearDepth(1.0f);
  kiva::Surface* background = SelectWork.SelectResources.background;
  if (background != nullptr) background->CopyToRenderTarget(112, 212, 0, 0, 800, 600);
  kiva::EndScene();
}

void SelectDrawWhiteOverlay() {
  const float level = SelectWork.whiteOverlay;
  if (level <= 0.0f) return;  // added at alpha 0 it changes nothing
  kiva::Begin2DBlend(kiva::BlendAdd);
  // The white is added over the whole visible screen, so at level 1 the screen reads as white.
  kiva::DrawRect(gfx::Rect{112, 212, 912, 812}, SceneWhite(level));
  kiva::End2DBlend();
}

// The frame of the selection screens: opaque white bars across the top (under
// the title plate) and the bottom of the visible screen.
void SelectDrawScreenBars() {
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawRect(gfx::Rect{112, 212, 912, 262}, kSelectBarColour);
  kiva::DrawRect(gfx::Rect{112, 762, 912, 812}, kSelectBarColour);
  kiva::End2DBlend();
}

void SelectDrawPass(void (*panels)()) {
  SelectWorkData& w = SelectWork;
  Mode3DBegin();
  SelectDrawScreenBackground();
  // Layers are drawn back to front; the announcement comes after the fade here, so it stays on top
  // of it. When BeginScene fails, only Mode3DEnd runs.
  if (kiva::BeginScene() != 0) {
    BackgroundDrawAll(1);
    SelectDrawStageCarousel();
    SelectSetupCamera(w.SelectResources.camera);
    SelectDrawWhiteOverlay();
    SelectDrawStageName();
    SelectDrawBgmName();
    SelectDrawPortraitStrips();
    SelectDrawRosterRing();
    SelectDrawOptionsPanel();
    SelectDrawStandingPoses();
    // Extra panels, when given, draw above the poses and under the bars, labels and title;
    // SelectDraw passes none.
    if (panels != nullptr) panels();
    SelectDrawScreenBars();
    SelectDrawPlayerLabels();
    SelectDrawTitle();
    FadeDraw();
    AnnounceDraw();
    kiva::EndScene();
  }
  Mode3DEnd();
}

bool SelectRosterInput(const ButtonStates& b, int side) {
  SelectWorkData& w = SelectWork;
  const int32_t n = static_cast<int32_t>(w.RosterList.size());
  if (ScenePressed(b.up)) {
    // Cursor moves wrap over the list. ringSpin records the direction (-1 up, +1 down) and the
    // cursor glow restarts.
    w.rosterCursor[side] = SelectWrapIndex(w.rosterCursor[side] - 1, n);
    w.ringSpin[side] = -1.0f;
    w.cursorGlow[side] = 0.0f;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.down)) {
    w.rosterCursor[side] = SelectWrapIndex(w.rosterCursor[side] + 1, n);
    w.ringSpin[side] = 1.0f;
    w.cursorGlow[side] = 0.0f;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  // The character under the cursor is written every frame, before any confirm, so MatchSetup.chara
  // follows the cursor; an empty roster leaves it unchanged.
  if (n > 0) MatchSetup.chara[side] = w.RosterList[static_cast<size_t>(SelectWrapIndex(w.rosterCursor[side], n))];
  if (!ScenePressed(b.wa)) return false;
  w.sideState[side] = SELECT_SIDE_OPTIONS;
  w.optionRow[side] = SELECT_ROW_OK;
  w.flash[side] = 1.0f;
  SelectPlaySound(SCENE_SE_CONFIRM);
  return true;
}

bool SelectStageInput(const ButtonStates& b) {
  SelectWorkData& w = SelectWork;
  const int32_t stages = static_cast<int32_t>(w.StageList.size());
  const int32_t tracks = static_cast<int32_t>(w.BgmList.size());
  // Left and right move the stage and up and down move the track, each wrapping over its own list.
  if (ScenePressed(b.left)) {
    w.stageCursor = SelectWrapIndex(w.stageCursor - 1, stages);
    w.stageSpin = -1.0f;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.right)) {
    w.stageCursor = SelectWrapIndex(w.stageCursor + 1, stages);
    w.stageSpin = 1.0f;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.up)) {
    w.bgmCursor = SelectWrapIndex(w.bgmCursor - 1, tracks);
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.down)) {
    w.bgmCursor = SelectWrapIndex(w.bgmCursor + 1, tracks);
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (!ScenePressed(b.wa)) return false;
  // Confirming starts the white flash from 0, resolves a random stage immediately, clears the
  // announcement and makes the track-0 request.
  w.subState = SELECT_STATE_FLASH;
  w.whiteOverlay = 0.0f;
  const int32_t v = stages > 0 ? w.StageList[static_cast<size_t>(SelectWrapIndex(w.stageCursor, stages))]
                               : kSelectRandomStage;
  MatchSetup.stage = v == kSelectRandomStage ? SelectRandomStage() : v;
  SelectPlaySound(SCENE_SE_CONFIRM);
  AnnounceClear();
  BgmRequest(0, true, true);
  return true;
}

void SelectVersusStep() {
  SelectWorkData& w = SelectWork;
  if (w.subState == SELECT_STATE_FLASH) {
    // The flash rises 0.01 a frame, so it fills in 100 frames and then HandOver runs.
    w.whiteOverlay = std::min(w.whiteOverlay + 0.01f, 1.0f);
    if (w.whiteOverlay >= 1.0f) HandOver();
  } else if (w.subState == SELECT_STATE_VERSUS) {
    // The versus display clears the white in 40 frames. Because HandOver zeroed stateTimer, it
    // moves on with the 100-frame fade once the timer passes 100.
    w.whiteOverlay = std::max(w.whiteOverlay - 0.025f, 0.0f);
    if (w.stateTimer > 100) {
      w.subState = SELECT_STATE_TO_BATTLE;
      FadeSet(SCENE_FADE_OUT_SLOW);
    }
  }
}

void SelectUpdateWithInput(const ButtonWord words[2]) {
  if (SceneNeedsInit == 1) SelectInit();
  SelectWorkData& w = SelectWork;
  // The third argument is the pad index; both slots use menu auto-repeat.
  UpdateMenuButtonStates(words[0], &w.pads[0], 0);
  UpdateMenuButtonStates(words[1], &w.pads[1], 1);
  switch (w.subState) {
    case SELECT_STATE_CHARA:
      StateChara();
      break;
    case SELECT_STATE_STAGE:
      StateStage();
      break;
    case SELECT_STATE_FLASH:
    case SELECT_STATE_VERSUS:
      SelectVersusStep();
      break;
    default:
      break;
  }
  // leave is taken before the animation step, so the frame that sees the fade finish still
  // animates, then exits instead of drawing.
  const bool leave = SceneLeaveReady(w.subState);
  SelectAnimationStep();
  if (leave) {
    SelectExit();
  } else {
    SelectDraw();
  }
  // The backgrounds and both counters advance even on the exit frame, so a stateTimer zeroed in a
  // step reads 1 on the next frame.
  BackgroundUpdateAll();
  ++w.animCounter;
  ++w.stateTimer;
}

void SelectUpdate() {
  ButtonWord words[2] = {0, 0};
  // Both devices are read with the single-axis flag, as SceneReadInput does for one device.
  ReadController(0, &words[0], true);
  ReadController(1, &words[1], true);
  SelectUpdateWithInput(words);
}
