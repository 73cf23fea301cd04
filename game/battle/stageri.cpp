#include "game/battle/stageri.h"

RainSeaState BackgroundRI;

const RainSeaVariant kRainSeaRI = {
    "RI_rain", "RI_cloud", "RI_sea", "RI_horizon",
    480.0f,  // rain tube radius
    true,    // horizon lit by its material, no fog
    70.0f,   // field of view outside the battle
    true,    // its own clock
    500,     // the sway runs 500 frames ahead
    false,   // the sea runs along v only
    true,    // two horizon panels, drawn normally
    true,    // depth and fog set again
    54,      // "rain1(fade).wav"
};

void BackgroundRIInit() { RainSeaInit(BackgroundRI, kRainSeaRI); }
void BackgroundRIReload() { RainSeaReload(BackgroundRI); }
void BackgroundRIExit() { RainSeaExit(BackgroundRI); }
void BackgroundRIUpdate() { RainSeaUpdate(BackgroundRI); }
void BackgroundRIDraw(int layer) { RainSeaDraw(BackgroundRI, layer); }
void BackgroundRISetCamera() { RainSeaSetCamera(BackgroundRI); }
void BackgroundRISetRenderState() { RainSeaSetRenderState(); }
void BackgroundRISetLight() { RainSeaSetLight(BackgroundRI); }
