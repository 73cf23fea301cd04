// Stage SE (BackgroundId 10): the same rain over the sea in its own colours, on the battle's clock and without sound
// (the scene of game/battle/stagerain.h).
#pragma once

#include "game/battle/stagerain.h"

extern RainSeaState BackgroundSE;
extern const RainSeaVariant kRainSeaSE;

// The five entries of the manager.
void BackgroundSEInit();
void BackgroundSEReload();
void BackgroundSEExit();
void BackgroundSEUpdate();
void BackgroundSEDraw(int layer);
// Set-up steps of the draw.
void BackgroundSESetCamera();
void BackgroundSESetRenderState();
void BackgroundSESetLight();
