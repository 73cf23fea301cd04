// What belongs to the fighters and is not a character's own sprite work: the
// call of each fighter's pose, the shield bubble, the weapon-energy rings, and
// the heads-up display of the overlay pass (timer, one panel per fighter with
// portrait, life bars, hyper stocks and arcs, heat, and the combo panel).
//
// Every draw reads the battle's state only; a missing texture, model or
// batch leaves its part out.
#pragma once
#include <cstdint>

struct PlayerData;

// World pass: each fighter's action draw, in PlayerList order.
void PlayerDraw();
// World pass: the open shields.
void PlayerDrawShields();
// End of the world pass (battle view): both weapon-energy rings of each fighter.
void PlayerDrawEnergyRings();
// Overlay pass (screen view): the timer and both panels, then both combo panels.
void PlayerDrawHud();
// The fighter's three hyper arcs around centre (screen view: origin at the
// middle of the scene target, y up).
void PlayerDrawHyperArcs(const PlayerData& fighter, const float centre[2]);
// The fighter's combo panel.
void PlayerDrawCombo(const PlayerData& fighter);

// ---- the values the HUD shows (also read by the tests) ----
// The timer's digit colours: units, tens, hundreds.
void HudTimerDigitColours(int timer, uint32_t out[3]);
// The heat read-out's colour for a heat gauge value.
uint32_t HudHeatColour(float heat);
// The stock icon of stock l (1..3) for a hyper gauge value: the icon count
// (1..3 full icons), -1 for the half-charged icon, 0 for the empty icon.
int HudHyperStockIcon(float hyper, int l);
// The life bar of third k (0..2): its length (0..300, -1 when not drawn), the
// recoverable part's length (-1 when not drawn), the bar's colour and whether
// the glint follows.
struct HudLifeBar {
  int length;
  int recoverable;
  uint32_t colour;
  bool glint;
};
HudLifeBar HudGetLifeBar(const PlayerData& fighter, int k);
