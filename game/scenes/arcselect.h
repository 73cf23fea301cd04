// The ArcSelect scene (SceneId 8): the start of an arcade run. The first
// player chooses a control scheme, then a character from a row of icons;
// the arcade course is built for that character and its first step entered.
// DASH on the scheme rows goes back to the title menu.
#pragma once
#include "game/shell/padinput.h"

// Sub-states of the scene.
enum ArcSelectSubState : int32_t {
  ARCSELECT_STATE_SCHEME = 100,     // control scheme A or B
  ARCSELECT_STATE_CHARA = 200,      // the character row
  ARCSELECT_STATE_TO_COURSE = 900,  // fading out to the course's first step
  ARCSELECT_STATE_TO_MENU = 950,    // fading out to the title menu
};

// The main loop's entry: one frame, reading pad slot 0.
void ArcSelectUpdate();
// The same frame with pad slot 0's word given.
void ArcSelectUpdateWithInput(ButtonWord word);
void ArcSelectInit();
void ArcSelectExit();
void ArcSelectDraw();
// The roster of this scene from the unlock flags: X-ROTOR, GORSE, FENWY,
// DOBRA, QUILL, VIRNE, PELLA, LUMEN, JESSA, BEXIL, CORVI, WREN, TAVIEL, ROSK,
// each when unlocked. A roster with nothing unlocked (a damaged game.sys)
// holds LUMEN alone, so the choice never reads an empty list.
void ArcSelectBuildRoster();
