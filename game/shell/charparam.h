// Fixed per-character parameters and per-action energy costs. Filled once by
// ApplicationDataInit (registry.h); read-only afterwards.
#pragma once
#include <cstdint>

#include "game/shell/tables.h"

constexpr int kCharaFileNameSize = 256;

struct CharacterParam {
  float moveSpeed;             // normal movement, arena units per frame
  float dashSpeed;             // at the start of a dash
  float dashHoldSpeed;         // while a dash is held
  int32_t colourIndex[2][3];   // per colour slot (pack A, pack B): indices into ColourTable
  int32_t actionCode[3];       // b+7 ring set, b+8 cut-in set, b+9 system set
  char modelPackA[kCharaFileNameSize];
  char modelPackB[kCharaFileNameSize];
  char reserved[kCharaFileNameSize];
  char winFontFile[kCharaFileNameSize];
  char winFontPack[kCharaFileNameSize];
  int32_t resultX, resultY;    // placement of the result picture, pixels
  float resultFactor;          // factor of the result picture's animation
  int32_t rgb[3];
  int32_t themeBgm;            // the character's own music track (0 for all)
};

// Energy costs and hyper gain of one action.
struct ActionCost {
  float costA;      // taken from the first weapon energy
  float costB;      // taken from the second weapon energy
  float hyperGain;  // added to the hyper gauge, times the fighter's gain factor
};

extern CharacterParam CharacterParamTable[kCharaCount];
extern ActionCost ActionCostTable[kActionCodeCount];

// Called by ApplicationDataInit only.
void FillCharacterParams();
void FillActionCosts();
