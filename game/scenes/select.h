// The Select scene (SceneId 6): a match against the computer, two players on
// one machine, or practice. Each side chooses a character, then its
// handicap, colour and control scheme; then the first player chooses the
// stage and the music, and a white flash hands over to the battle. DASH on a
// side's own character choice goes back to the title menu.
#pragma once
#include "game/shell/padinput.h"

// Sub-states of the scene.
enum SelectSubState : int32_t {
  SELECT_STATE_CHARA = 100,    // characters and options
  SELECT_STATE_STAGE = 200,    // stage and music (pad slot 0)
  SELECT_STATE_FLASH = 300,    // white flash in
  SELECT_STATE_VERSUS = 310,   // versus, flash out
  SELECT_STATE_TO_BATTLE = 900,
  SELECT_STATE_TO_MENU = 950,
};

// The main loop's entry: one frame, reading pad slots 0 and 1.
void SelectUpdate();
// The same frame with the two pad slots' words given.
void SelectUpdateWithInput(const ButtonWord words[2]);
void SelectInit();
void SelectExit();
void SelectDraw();
// The selection screen's scene pass, shared with NetSelect: its own panels
// (null: none) are drawn over the standing poses, under the screen bars.
void SelectDrawPass(void (*panels)());
// The pieces of the selection screens' frame, shared with ArcSelect: the
// first scene pass (the target cleared to white, "SL_bgp" on the visible
// screen), the additive white overlay of the hand-over flash (nothing while
// it is 0) and the opaque white bars above and below the panels.
void SelectDrawScreenBackground();
// The colour of the screen bars (x 112..912, y 212..262 and 762..812).
constexpr uint32_t kSelectBarColour = 0xffffffffu;
void SelectDrawWhiteOverlay();
void SelectDrawScreenBars();
// A side choosing its character, shared with NetSelect: UP and DOWN turn its
// roster ring, MatchSetup.chara follows the cursor; WA opens its options
// panel (on the OK row) and returns true.
bool SelectRosterInput(const ButtonStates& b, int side);
// Sub-states 300 (the white flash in, then the hand-over to the battle's
// stage, with a random character drawn now) and 310 (the versus, then the
// slow fade to the battle), shared with NetSelect.
void SelectVersusStep();
// Sub-state 200's keys, shared with NetSelect: LEFT and RIGHT turn the stage
// carousel, UP and DOWN the music; WA starts the white flash (300) with
// MatchSetup.stage resolved (a random entry drawn now), the confirm sound,
// the notice cleared and the music stopped, and returns true.
bool SelectStageInput(const ButtonStates& b);
// The roster and stage lists of this scene from the unlock flags.
void SelectBuildLists();
