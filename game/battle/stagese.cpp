#include "game/battle/stagese.h"

RainSeaState BackgroundSE;

const RainSeaVariant kRainSeaSE = {
    "SE_rain", "SE_cloud", "SE_sea", "SE_horizon",
    600.0f,  // rain tube radius
    false,   // horizon in the depth fog
    50.0f,   // field of view outside the battle
    false,   // the battle's clock
    0,       // no offset of the sway
    true,    // the sea runs along u and v
    false,   // one horizon panel, added
    false,   // depth and fog stay as they are
    -1,      // no sound
};

void BackgroundSEInit() { RainSeaInit(BackgroundSE, kRainSeaSE); }
void BackgroundSEReload() { RainSeaReload(BackgroundSE); }
void BackgroundSEExit() { RainSeaExit(BackgroundSE); }
void BackgroundSEUpdate() { RainSeaUpdate(BackgroundSE); }
void BackgroundSEDraw(int layer) { RainSeaDraw(BackgroundSE, layer); }
void BackgroundSESetCamera() { RainSeaSetCamera(BackgroundSE); }
void BackgroundSESetRenderState() { RainSeaSetRenderState(); }
void BackgroundSESetLight() { RainSeaSetLight(BackgroundSE); }
