// Stage RI (BackgroundId 9): rain over the sea under stacked clouds, with the sound of the rain in the battle
// (the scene of game/battle/stagerain.h).
#pragma once

#include "game/battle/stagerain.h"

extern RainSeaState BackgroundRI;
extern const RainSeaVariant kRainSeaRI;

// The five entries of the manager.
void BackgroundRIInit();
void BackgroundRIReload();
void BackgroundRIExit();
void BackgroundRIUpdate();
void BackgroundRIDraw(int layer);
// Set-up steps of the draw.
void BackgroundRISetCamera();
void BackgroundRISetRenderState();
void BackgroundRISetLight();
