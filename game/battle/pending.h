// Operations of neighbouring modules that the battle calls but that are not
// built yet: smoke, whips and cut-ins. Each has a do-nothing
// default in pending.cpp, defined weak, so the real module's definition takes
// its place as soon as that module is linked in. A module that arrives should
// delete its block here and in pending.cpp.
#pragma once
#include <cstdint>

#include "game/shell/mainloop.h"
#include "game/shell/tables.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/speedline.h"
#include "game/battle/hud.h"
#include "game/shell/arcade.h"

// ---- effects
void SmokeInit();
void SmokeExit();
void SmokeUpdate();
void SmokeDraw(int layer);
void WhipInit();
void WhipExit();
void WhipUpdate();
void WhipDraw();
void CutInUpdate();
void CutInDraw();

