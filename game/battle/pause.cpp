// The pause menu.
#include "game/battle/pause.h"

#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/shell/announce.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/music.h"
#include "game/shell/sound.h"

// The one menu state that PauseCheck, PauseUpdate and PauseDraw share; PauseInit zeroes it,
// including both devices' edge states.
PauseState Pause{};

namespace {

// Practice and replay playback drop the retry row, so their menu is only return and one leaving
// row, and that row 1 ends the match with END_REASON_QUIT.
bool TwoRowMenu() { return MatchSetup.mode == GAMEMODE_PRACTICE || MatchSetup.playType == PLAYTYPE_REPLAY; }

// The local device's word for this frame into its own edge states.
void ReadDevice(int device) {
  // The edge states in Pause.buttons[device] carry over between frames, so each device is read
  // once per frame, here or in PauseCheck.
  ButtonWord word = 0;
  ReadController(device, &word, true);
  UpdateButtonStates(word, &Pause.buttons[device]);
}

// Setting GameMatchOver also stops PauseCheck from opening the menu again before the battle ends
// the match.
void EndMatch(int32_t reason) {
  GameMatchOver = 1;
  GameEndReason = reason;
  BgmRequest(0, true, true);  // stops the music
  FadeSet(3);
}

// Rounded to the nearest integer.
int32_t Round(float v) { return static_cast<int32_t>(std::lround(v)); }

// Only the low 8 bits of a are kept, so the alpha wraps above 255 instead of saturating. For
// example, a = Round(0.5 * 192) = 96 over black gives 0x60000000.
uint32_t Argb(int32_t a, uint32_t rgb) { return (static_cast<uint32_t>(a & 0xFF) << 24) | (rgb & 0xFFFFFFu); }

// Rows are 50 apart and centred on 512: a three-row menu sits at 462, 512 and 562, and a two-row
// menu at 487 and 537.
int RowY(int k) { return (TwoRowMenu() ? 487 : 462) + 50 * k; }

// Each label is a 200 x 20 cell of the system texture. The three-row menu takes cells 0, 20 and 40
// in order, while the two-row menu takes cell 0 and then the cell at 80.
kiva::RectI RowLabel(int k) {
  if (TwoRowMenu()) return k == 0 ? kiva::RectI{0, 0, 199, 19} : kiva::RectI{0, 80, 199, 99};
  return kiva::RectI{0, 20 * k, 199, 20 * k + 19};
}

}  // namespace

void PauseInit() {
  kiva::LogPrintf("-------------------------->> Pause Init start <<--------------------------\n");
  Pause = PauseState{};
  kiva::LogPrintf("-------------------------->> Pause Init orver <<--------------------------\n");
}

void PauseExit() {
  kiva::LogPrintf("-------------------------->> Pause Exit start <<--------------------------\n");
  kiva::LogPrintf("-------------------------->> Pause Exit orver <<--------------------------\n");
}

bool PauseIsOpen() { return Pause.active != 0; }

int PauseRowCount() { return TwoRowMenu() ? 2 : 3; }

void PauseCheck() {
  if (GameMatchOver != 0 || GameFrame < kPauseFirstFrame) return;
  if (MatchSetup.playType == PLAYTYPE_NETWORK || GameFinishTextRunning()) return;
  // Device 0 is tested first: if both press PAUSE on the same frame, device 0 owns the menu, and
  // device 1 is not read this frame because of the early return.
  for (int device = 0; device < kLocalDeviceCount; ++device) {
    ReadDevice(device);
    if (Pause.buttons[device].pause == BUTTON_STATE_PRESSED) {
      Pause.active = 1;
      Pause.state = PAUSE_STATE_OPENING;
      Pause.frames = 0;
      Pause.alpha = 0.0f;
      Pause.cursor = 0;
      Pause.owner = device;
      return;
    }
  }
}

// A cursor of 0, or any value outside 1 and 2, announces the return line; row 2 exists only in the
// three-row menu.
void PauseAnnounce() {
  const char* key = "ANNOUNCE_PAUSE_RETURN";
  if (Pause.cursor == 1) {
    if (MatchSetup.mode == GAMEMODE_PRACTICE) {
      key = "ANNOUNCE_PAUSE_EXIT";
    } else if (MatchSetup.playType == PLAYTYPE_REPLAY) {
      key = "ANNOUNCE_PAUSE_STOP";
    } else {
      key = "ANNOUNCE_PAUSE_RETRY";
    }
  } else if (Pause.cursor == 2) {
    key = "ANNOUNCE_PAUSE_SURRENDER";
  }
  int32_t params[kAnnounceParamCount] = {};
  params[0] = 200;  // y
  params[1] = 1;    // kind
  params[2] = 2;    // centred
  params[3] = -1;   // until cleared
  AnnounceSet(key, params);
}

void PauseUpdate() {
  // Any owner value other than 1 steers as device 0.
  const int owner = Pause.owner == 1 ? 1 : 0;
  ReadDevice(owner);
  // The other device is read too (and ignored), so that its edge states
  // follow its keys while the menu is open.
  ReadDevice(1 - owner);
  const ButtonStates& b = Pause.buttons[owner];

  switch (Pause.state) {
    case PAUSE_STATE_OPENING:
      // Exact equality works because the fade below clamps alpha to exactly 1.0f. Alpha reaches
      // the clamp on the 14th update (13 × 0.075 = 0.975), and the 15th update enters the menu.
      if (Pause.alpha == 1.0f) {
        Pause.state = PAUSE_STATE_MENU;
        PauseAnnounce();
      }
      break;
    case PAUSE_STATE_MENU:
      // The cursor stops at the top and bottom rows; it does not wrap.
      if (b.up == BUTTON_STATE_PRESSED && Pause.cursor > 0) {
        Pause.cursor -= 1;
        PlaySoundEffect(2);
        PauseAnnounce();
      }
      if (b.down == BUTTON_STATE_PRESSED && Pause.cursor < PauseRowCount() - 1) {
        Pause.cursor += 1;
        PlaySoundEffect(2);
        PauseAnnounce();
      }
      // PAUSE closes the menu like choosing return, with no further effect.
      if (b.pause == BUTTON_STATE_PRESSED) {
        Pause.state = PAUSE_STATE_CLOSING;
        AnnounceClear();
      }
      // Every WA press closes the menu, but row 0 (return) ends nothing.
      if (b.wa == BUTTON_STATE_PRESSED) {
        if (TwoRowMenu()) {
          if (Pause.cursor == 1) EndMatch(END_REASON_QUIT);
        } else if (Pause.cursor == 1) {
          EndMatch(END_REASON_RETRY);
        } else if (Pause.cursor == 2) {
          EndMatch(END_REASON_QUIT);
        }
        AnnounceClear();
        Pause.state = PAUSE_STATE_CLOSING;
      }
      break;
    case PAUSE_STATE_CLOSING:
      // Alpha reaches exactly 0 through the clamp below; clearing active resumes the battle, and
      // state stays CLOSING until the next PauseCheck resets it.
      if (Pause.alpha == 0.0f) Pause.active = 0;
      break;
    default:
      break;
  }

  // The fade runs after the switch, so a state change on this update already moves this update's
  // alpha.
  Pause.frames += 1;
  if (Pause.state == PAUSE_STATE_OPENING || Pause.state == PAUSE_STATE_MENU) {
    Pause.alpha += kPauseAlphaStep;
    if (Pause.alpha > 1.0f) Pause.alpha = 1.0f;
  } else if (Pause.state == PAUSE_STATE_CLOSING) {
    Pause.alpha -= kPauseAlphaStep;
    if (Pause.alpha < 0.0f) Pause.alpha = 0.0f;
  }
}

void PauseDrawRow(int d) {
  // Frames mod 4 cycles through four noise quads; the second modulo keeps the index in 0..3 even
  // for a negative count.
  kiva::Primitive3D* quad = GameNoiseQuads[((Pause.frames % 4) + 4) % 4];
  if (quad == nullptr) return;
  const float a = Pause.alpha;
  const float half = 16.0f * a;
  // The screen view's y axis points up: the strip's top edge (d - half on
  // the target) lies at -(d - half).
  const float top = -(static_cast<float>(d) - half);
  const float bottom = -(static_cast<float>(d) + half);
  constexpr uint32_t kColour = 0xFF404040u;
  for (int i = 0; i < 4; ++i) {
    // Four 256-wide pieces start at x = -512, -256, 0 and 256, spanning 1024 across. The texture
    // rows 128 ± half keep the texel scale matched to the strip's height.
    const float x = -512.0f + 256.0f * static_cast<float>(i);
    const kiva::Vertex3D v[4] = {
        {x, top, 0.0f, kColour, 0.0f, 128.0f - half},
        {x + 256.0f, top, 0.0f, kColour, 256.0f, 128.0f - half},
        {x + 256.0f, bottom, 0.0f, kColour, 256.0f, 128.0f + half},
        {x, bottom, 0.0f, kColour, 0.0f, 128.0f + half},
    };
    // One primitive is reused for all four pieces, so each piece is cleared, filled and rendered
    // on its own.
    quad->Clear();
    quad->AddQuad(v);
    quad->Render();
  }
}

void PauseDraw() {
  if (Pause.active == 0) return;
  const float a = Pause.alpha;
  const int rows = PauseRowCount();
  // The title sits 35 above the first row: 427 for rows starting at 462, and 452 for rows starting
  // at 487.
  const int title = rows == 3 ? 427 : 452;

  kiva::Begin2DBlend(kiva::BlendNormal);
  // Dark bands at the top and bottom fade in up to 192 of 255 opacity.
  kiva::DrawRect(kiva::gfx::Rect{112, 212, 912, 292}, Argb(Round(a * 192.0f), 0));
  kiva::DrawRect(kiva::gfx::Rect{112, 732, 912, 812}, Argb(Round(a * 192.0f), 0));
  kiva::DrawRect(kiva::gfx::Rect{112, title - 8, 912, title + 8}, Argb(Round(a * 128.0f), 0x97CBFFu));
  kiva::End2DBlend();
  if (GameTexSystem != nullptr) {
    GameTexSystem->Draw(kiva::RectI{112, title - 12, 368, title + 12}, 0.0f, kiva::RectI{0, 100, 255, 123},
                        Argb(Round(a * 255.0f), 0xFFFFFFu), kiva::BlendNormal);
  }

  // RowY(k) - 512 turns a row's screen y into the offset from the centre line that PauseDrawRow
  // expects.
  for (int k = 0; k < rows; ++k) PauseDrawRow(RowY(k) - 512);

  for (int k = 0; k < rows; ++k) {
    const int y = RowY(k);
    // The label opens from a flat rectangle 400 wide at a = 0 to 200 × 20 at a = 1 (412..612 by y
    // ± 10), which is the size of its texture cell.
    const int w = Round((1.0f - a) * 100.0f) + 100;
    const int h = Round(a * 10.0f);
    if (GameTexSystem != nullptr) {
      const uint32_t colour = k == Pause.cursor ? 0xFFFFFFFFu : 0xFF808080u;
      GameTexSystem->Draw(kiva::RectI{512 - w, y - h, 512 + w, y + h}, 0.0f, RowLabel(k), colour,
                          kiva::BlendNormal);
    }
    const float fy = static_cast<float>(y);
    const uint32_t line = Argb(Round(a * 255.0f), 0xFFFFFFu);
    kiva::Begin2DBlend(kiva::BlendNormal);
    // The two lines at ±16a frame the noise strip, whose half-height is also 16a.
    kiva::DrawLine(112.0f, fy - 16.0f * a, 912.0f, fy - 16.0f * a, line);
    kiva::DrawLine(112.0f, fy + 16.0f * a, 912.0f, fy + 16.0f * a, line);
    kiva::End2DBlend();
  }
}
