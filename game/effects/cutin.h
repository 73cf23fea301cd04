// Cut-ins: timed pictures of side 1's fighter shown over a darkened band in
// the middle of the screen, drawn over the stage and under every battle
// object. A cut-in lasts 50 frames.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct CutInData {
  int32_t timer;     // frames shown; the cut-in ends when it reaches 50
  int32_t shown;     // 1 from the add on
  int32_t spare[3];  // 0
  int32_t last;      // 0
};

constexpr int32_t kCutInFrames = 50;

// Live cut-ins in the order they were added.
extern std::vector<CutInData> CutInList;
constexpr size_t kCutInListReserve = 8;

// Empty CutInList (with their log lines).
void CutInInit();
void CutInExit();
// Appends a cut-in with its timer at 0.
void CutInAdd();
// Every cut-in's timer +1; a cut-in whose timer reaches 50 is erased.
void CutInUpdate();
// Per cut-in: the band in black at half opacity, then the cut-in picture of
// side 1's fighter (texture 0 of its character's cut-in set) over it, once
// plainly and once added. Nothing when the list is empty.
void CutInDraw();
