// The full-screen fade that covers scene changes: to or from black or white
// at four speeds (kinds 1..16), and a grid of rotating squares closing over
// the picture (17, 18) or opening from it (19, 20). Scenes start one with
// FadeSet, wait for FadeRunning to drop, and end their draw with FadeDraw.
#pragma once
#include <cstdint>

constexpr int kFadeColumns = 20;
constexpr int kFadeRows = 15;

struct FadeTile {
  float alpha;
  float unused1;  // set to 1, not read
  float unused0;  // set to 0, not read
  int32_t delay;
};

struct FadeStateData {
  uint8_t running;  // 1 from FadeSet until one update after the fade completed
  uint32_t kind;    // 1..20; any other kind is no fade
  float step;
  float progress;   // kinds 1..16
  uint8_t done;
  FadeTile tiles[kFadeColumns][kFadeRows];
};

extern FadeStateData FadeState;

void FadeInit();
void FadeExit();
void FadeSet(uint32_t kind);
void FadeUpdate();
void FadeDraw();
inline bool FadeRunning() { return FadeState.running != 0; }
