// The registry: fixes the screen settings and the save folder, fills
// ColourTable and every per-character table (tables.h, charparam.h) once at
// start-up. Nothing is read from files here; after ApplicationDataInit the
// tables are never written again.
#pragma once
#include <cstdint>

#include "game/shell/tables.h"

constexpr int kColourCount = 14;
constexpr int kCharaNameSize = 64;

// Window, view and pacing handed to the engine.
struct ScreenSettingsData {
  int32_t windowWidth, windowHeight;  // client and back-buffer size, 800 x 600
  int32_t viewWidth, viewHeight;      // where each 800 x 600 picture is stretched to
  int32_t frameRate;                  // 60
};

extern ScreenSettingsData ScreenSettings;
// Red, green, blue (0..255) of each colour index of CharacterParam.
extern int32_t ColourTable[kColourCount][3];
// Character names by CharaId (replay trailer).
extern const char CharaNames[kCharaCount][kCharaNameSize];
// The number of the next screenshot; reset at every start.
extern int32_t ScreenshotNumber;

// Fills everything above, the tables of tables.h and charparam.h, and the
// save folder (savepath.h).
void ApplicationDataInit();

// Sets the view size from a full-screen flag and an aspect (0 4:3, 1 16:10,
// 2 16:9): 800 x 600 in a window or at 4:3, 666 x 600 at 16:10, 600 x 600 at
// 16:9. ApplicationDataInit applies it to the configuration as it stands;
// start-up applies it again once the configuration is final.
void ApplyViewSize(int fullScreen, int aspect);
