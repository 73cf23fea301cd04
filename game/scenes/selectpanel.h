// Drawing routines of the selection scenes: the roster ring, the portrait
// strips, the options panel, the standing poses, the stage carousel with its
// name band, the music band, the controller labels, the title plate and the
// carousel camera; and the cell layouts of the select-screen sheets. Each
// routine reads SelectWork and MatchSetup and changes nothing but its own
// glow counter. Called inside one scene pass of the 1024 x 1024 target.
#pragma once
#include <cstdint>

#include "engine/gfx/texture.h"

namespace kiva {
class Camera;
}

// A source region of a sheet (inclusive pixel rectangle), and which sheet.
struct SelectCell {
  int sheet;  // 0 or 1 where a picture spans two sheets, else 0
  int l, t, r, b;
};
// "sel_icon00/01": the icon of a CharaId.
SelectCell SelectIconCell(int32_t chara);
// "sel_chara00/01": strip k (0..3 backdrop frames, 4 the flash, c + 4 character c).
SelectCell SelectStripCell(int32_t strip);
// "sel_name0": the name plate of a CharaId (1, the random entry, uses 0,0).
SelectCell SelectNameCell(int32_t chara);
// "stagename": the plate of a BackgroundId.
SelectCell SelectStageNameCell(int32_t stage);
// "sel_bgm": the plate of a music track (10 is the random plate).
SelectCell SelectBgmCell(int32_t track);
// "sel_paraB" / "sel_paraR": spinner frame 0..3.
SelectCell SelectSpinnerCell(int frame);

// A side's panel centre x: 512 - d on side 0, 512 + d on side 1.
int SelectPanelX(int side, float d);
// The CharaId drawn for a side: the hidden entry for an undisclosed
// network opponent, else MatchSetup.chara.
int32_t SelectShownChara(int side);

void SelectSetupCamera(kiva::Camera* camera);
void SelectDrawRosterRing();
void SelectDrawPortraitStrips();
void SelectDrawOptionsPanel();
void SelectDrawStandingPoses();
void SelectDrawStageCarousel();
void SelectDrawStageName();
void SelectDrawBgmName();
void SelectDrawPlayerLabels();
void SelectDrawTitle();

// NetSelect's own panels, each drawn while its fade is above 0: the side
// choice, the accepting side's settings (and its wait to be joined), the
// connecting side's wait, its confirmation of the settings, the return wait
// after a match, the dim of a lost link and the quit confirmation.
void NetSelectDrawSideChoice();
void NetSelectDrawSettings();
void NetSelectDrawConnecting();
void NetSelectDrawConfirm();
void NetSelectDrawReturnWait();
void NetSelectDrawDisconnected();
void NetSelectDrawQuitConfirm();
// The seven in their order, as NetSelect's scene pass draws them.
void NetSelectDrawPanels();

// ArcSelect's pieces: the chosen character's strip with its name plate
// (while the character row shows), the row of icons with its cursor glow,
// and the control-scheme rows. The row's glow counter turns every frame.
void ArcSelectDrawStrip();
void ArcSelectDrawRoster();
void ArcSelectDrawCommandPanel();
