// Darkening: a black rectangle over the stage background whose opacity rises
// quickly, holds and ebbs slowly. Requests are queued with DarkAdd; several
// can run at once and the darkest one wins. Drawn right after the stage
// background, so everything else of the battle stays undimmed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct DarkRequest {
  int32_t frames;  // hold frames left; counted down every update, also below 0
  float level;     // 0 at the request, 0..1
  float strength;  // the opacity reached at level 1
};

// The ramp of a screen overlay request (the darkening's, which the speed
// lines share): frames counts down; the level rises by 0.1 while frames are
// left, then falls by 0.01, and never passes 1. True while the level is above 0.
inline bool OverlayRampStep(int32_t& frames, float& level) {
  frames -= 1;
  if (frames > 0) {
    level += 0.1f;
  } else {
    level -= 0.01f;
  }
  if (level > 1.0f) level = 1.0f;
  return level > 0.0f;
}

extern std::vector<DarkRequest> DarkList;
constexpr size_t kDarkListReserve = 64;

void DarkInit();
void DarkExit();
void DarkAdd(int frames, float strength);
// One ramp step for every request: up by 0.1 while frames are left, then down
// by 0.01; a request at level 0 or below is erased.
void DarkUpdate();
// The rectangle's alpha byte: trunc(255 x the largest strength x level).
int DarkAlpha();
void DarkDraw();
