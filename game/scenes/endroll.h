// The staff roll (scene 11) at the end of an arcade course: the roll rises
// over a dark screen; its exit records a clear without continues in the
// system data and hands control back to the arcade course.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/padinput.h"

namespace kiva {
class Texture;
}

struct EndrollItem {
  int32_t sheet;      // 0 "ED_staff1", 1 "ED_staff2"
  int32_t source[4];  // left, top, right, bottom (inclusive)
  float x, y;         // centre on the target
};

struct EndrollData {
  int32_t state;  // 0, 100, 900
  int32_t frame;
  ButtonStates buttons;
  kiva::Texture* sheets[2];
  std::vector<EndrollItem> items;
};
extern EndrollData Endroll;

void EndrollUpdate();
void EndrollInit();
void EndrollExit();
// Releases the staff sheets (EndrollExit, and the game's exit in the roll).
void EndrollReleaseObjects();
void EndrollDraw();
