/*
 * The arcade select scene, run one frame per call: the pad slot 0 word drives the handler of the
 * current sub-state, the panel levels are stepped, and the frame is either drawn or, once a
 * leaving sub-state's fade is ready, ends in Exit. Its state lives in the shared SelectWork and
 * MatchSetup. Init runs on the first frame while SceneNeedsInit is 1 and rebuilds the roster from
 * the unlock flags. Exit sets SceneNeedsInit back to 1 and picks the next scene from the sub-state
 * it left in.
 */
#include "game/scenes/arcselect.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/stage.h"
#include "game/scenes/scene.h"
#include "game/scenes/select.h"
#include "game/scenes/selectpanel.h"
#include "game/scenes/selectstate.h"
#include "game/shell/announce.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/music.h"
#include "game/shell/sysdata.h"

namespace {

constexpr int kTrackSelect = 3;

// commandCursor takes only 0 and 1: UP moves it only from above 0, DOWN only from 0 or less. WA
// stores scheme 1 when the cursor is not 0, else scheme 0, and opens the character row. DASH fades
// out to the menu.
void StateScheme(const ButtonStates& b) {
  SelectWorkData& w = SelectWork;
  if (ScenePressed(b.up) && w.commandCursor > 0) {
    --w.commandCursor;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.down) && w.commandCursor <= 0) {
    ++w.commandCursor;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.wa)) {
    w.subState = ARCSELECT_STATE_CHARA;
    w.stateTimer = 0;
    MatchSetup.controlScheme[0] = w.commandCursor != 0 ? 1 : 0;
    SelectPlaySound(SCENE_SE_CONFIRM);
    SelectAnnounce("ANNOUNCE_SELECT_CHARA");
  } else if (ScenePressed(b.dash)) {
    w.stateTimer = 0;
    SceneLeave(&w.subState, ARCSELECT_STATE_TO_MENU, SCENE_FADE_OUT);
    SelectPlaySound(SCENE_SE_BACK);
  }
}

void StateChara(const ButtonStates& b) {
  SelectWorkData& w = SelectWork;
  const int32_t n = static_cast<int32_t>(w.RosterList.size());
  // RIGHT brings the icon right of the centre to the centre: the lower index.
  if (ScenePressed(b.right)) {
    // RIGHT lowers the index with wrap, so with 14 icons cursor 0 becomes 13. ringSpin is set to
    // +1 or -1 and decays by 0.1 a frame in AnimationStep, settling in 10 frames. cursorGlow
    // restarts from 0.
    w.rosterCursor[0] = SelectWrapIndex(w.rosterCursor[0] - 1, n);
    SelectPlaySound(SCENE_SE_CURSOR);
    w.ringSpin[0] = 1.0f;
    w.cursorGlow[0] = 0.0f;
  }
  if (ScenePressed(b.left)) {
    w.rosterCursor[0] = SelectWrapIndex(w.rosterCursor[0] + 1, n);
    SelectPlaySound(SCENE_SE_CURSOR);
    w.ringSpin[0] = -1.0f;
    w.cursorGlow[0] = 0.0f;
  }
  // The choice follows the cursor every frame, so it is already stored when WA leaves. The cursor
  // is wrapped again in case it lies outside 0..n-1.
  if (n > 0) MatchSetup.chara[0] = w.RosterList[static_cast<size_t>(SelectWrapIndex(w.rosterCursor[0], n))];
  if (ScenePressed(b.wa)) {
    if (n == 0) {  // nothing to choose (the roster is never left empty)
      SelectPlaySound(SCENE_SE_REFUSED);
      return;
    }
    w.stateTimer = 0;
    SceneLeave(&w.subState, ARCSELECT_STATE_TO_COURSE, SCENE_FADE_OUT_SLOW);
    SelectPlaySound(SCENE_SE_CONFIRM);
  } else if (ScenePressed(b.dash)) {
    w.subState = ARCSELECT_STATE_SCHEME;
    w.stateTimer = 0;
    SelectPlaySound(SCENE_SE_BACK);
    SelectAnnounce("ANNOUNCE_SELECT_COMMAND");
  }
}

// The panels' levels after the sub-state (clamped to 0..1; a leaving scene
// keeps them as they are).
void AnimationStep() {
  SelectWorkData& w = SelectWork;
  const int32_t st = w.subState;
  const bool leaving = st == ARCSELECT_STATE_TO_COURSE || st == ARCSELECT_STATE_TO_MENU;
  // Only while the scene is not leaving is the command panel's level stepped, by whether the
  // scheme rows are the current sub-state.
  if (!leaving) SceneStepLevel(&w.commandPanelAlpha, st == ARCSELECT_STATE_SCHEME);
  if (st == ARCSELECT_STATE_CHARA) {
    // On the character row the ring fades in at 0.05 a frame (20 frames to full), while the glow
    // and strip take 0.1 (10 frames). Outside it, all three fade out at 0.05.
    w.ringAlpha[0] = SceneApproach(w.ringAlpha[0], 0.05f, 0.0f, 1.0f);
    w.cursorGlow[0] = SceneApproach(w.cursorGlow[0], 0.1f, 0.0f, 1.0f);
    w.stripAlpha = SceneApproach(w.stripAlpha, 0.1f, 0.0f, 1.0f);
  } else if (!leaving) {
    for (float* level : {&w.ringAlpha[0], &w.cursorGlow[0], &w.stripAlpha}) *level = SceneApproach(*level, -0.05f, 0.0f, 1.0f);
  }
  const float spin = w.ringSpin[0];
  // The spin moves toward 0 by 0.1 a frame and stops at 0 without crossing it.
  w.ringSpin[0] = spin > 0.0f ? std::max(spin - 0.1f, 0.0f) : std::min(spin + 0.1f, 0.0f);
}

}  // namespace

void ArcSelectBuildRoster() {
  SelectWorkData& w = SelectWork;
  SelectClearLists();
  static constexpr CharaId kOrder[14] = {CHARA_ROTOR, CHARA_GORSE, CHARA_FENWY, CHARA_DOBRA, CHARA_QUILL,
                                         CHARA_VIRNE, CHARA_PELLA, CHARA_LUMEN, CHARA_JESSA, CHARA_BEXIL,
                                         CHARA_CORVI, CHARA_WREN,  CHARA_TAVIEL, CHARA_ROSK};
  // kOrder fixes the icon order. An entry joins the roster only when its flag is exactly 1.
  for (CharaId c : kOrder)
    if (SystemData.charaUnlocked[c] == 1) w.RosterList.push_back(c);
  if (w.RosterList.empty()) {
    kiva::LogPrintf("▲選択できるキャラクターがありません。\n");
    w.RosterList.push_back(CHARA_LUMEN);
  }
}

void ArcSelectInit() {
  SceneLogBanner("ArcSelect", "Init", true);
  SelectWorkData& w = SelectWork;
  w.animCounter = 0;
  w.subState = ARCSELECT_STATE_SCHEME;
  w.stateTimer = 0;
  SceneClearButtons(&w.pads[0]);
  SceneClearButtons(&w.pads[1]);
  for (int i = 0; i < kSelectSides; ++i) {
    w.sideState[i] = SELECT_SIDE_CHARA;
    w.flash[i] = w.ringSpin[i] = w.cursorGlow[i] = 0.0f;
    w.poseAlpha[i] = w.ringAlpha[i] = w.optionsAlpha[i] = 0.0f;
    w.rosterCursor[i] = 0;
    w.optionRow[i] = 0;
  }
  w.commandPanelAlpha = w.stripAlpha = 0.0f;
  w.joinConfirmRow = w.quitConfirmRow = 0;
  w.settingsRow = 0;
  w.stageCursor = 0;
  SelectLoadResources();
  ArcSelectBuildRoster();
  kiva::LogPrintf("■キャラクター登録数[%d]\n", static_cast<int>(w.RosterList.size()));
  // Arriving from the menu, the cursor starts on LUMEN's last place in the roster when LUMEN is
  // there, else on index 0.
  if (PreviousScene == SCENE_MENU) {
    const int32_t lumen = SelectFindLast(w.RosterList, CHARA_LUMEN);
    if (lumen >= 0) w.rosterCursor[0] = lumen;
  }
  SelectAnnounce("ANNOUNCE_SELECT_COMMAND");
  FadeSet(SCENE_FADE_IN);
  BgmRequestNow(kTrackSelect, true);
  // Cleared here, so the next frame's update does not run Init again.
  SceneNeedsInit = 0;
  SceneLogBanner("ArcSelect", "Init", false);
}

void ArcSelectExit() {
  SceneLogBanner("ArcSelect", "Exit", true);
  SelectReleaseResources();
  SelectClearLists();
  BgmRequest(0, true, true);
  // Only a TO_COURSE exit builds the course for the chosen character and enters its first step.
  // Any other sub-state returns to the menu.
  if (SelectWork.subState == ARCSELECT_STATE_TO_COURSE) {
    ArcadeCourseBuild(MatchSetup.chara[0]);
    ArcadeCourseNext(0);
  } else {
    CurrentScene = SCENE_MENU;
  }
  PreviousScene = SCENE_SELECT;
  SceneNeedsInit = 1;
  SceneLogBanner("ArcSelect", "Exit", false);
}

void ArcSelectDraw() {
  Mode3DBegin();
  SelectDrawScreenBackground();
  // Nothing is drawn this frame when BeginScene returns 0. Fade and announcement come last so they
  // lie over the rest.
  if (kiva::BeginScene() != 0) {
    BackgroundDrawAll(1);
    SelectSetupCamera(SelectWork.SelectResources.camera);
    SelectDrawWhiteOverlay();
    ArcSelectDrawStrip();
    ArcSelectDrawRoster();
    ArcSelectDrawCommandPanel();
    SelectDrawScreenBars();
    SelectDrawTitle();
    FadeDraw();
    AnnounceDraw();
    kiva::EndScene();
  }
  Mode3DEnd();
}

void ArcSelectUpdateWithInput(ButtonWord word) {
  if (SceneNeedsInit == 1) ArcSelectInit();
  SelectWorkData& w = SelectWork;
  UpdateMenuButtonStates(word, &w.pads[0], 0);
  switch (w.subState) {
    case ARCSELECT_STATE_SCHEME:
      StateScheme(w.pads[0]);
      break;
    case ARCSELECT_STATE_CHARA:
      StateChara(w.pads[0]);
      break;
    default:
      break;
  }
  // The leave test is read before AnimationStep, and on that frame Exit runs instead of the draw.
  // The background update and both counters still advance afterwards.
  const bool leave = SceneLeaveReady(w.subState);
  AnimationStep();
  if (leave) {
    ArcSelectExit();
  } else {
    ArcSelectDraw();
  }
  BackgroundUpdateAll();
  ++w.animCounter;
  ++w.stateTimer;
}

void ArcSelectUpdate() {
  ButtonWord word = 0;
  // Slot 0's word is read here and handed on. ArcSelectUpdateWithInput takes a word given
  // directly.
  ReadController(0, &word, true);
  ArcSelectUpdateWithInput(word);
}
