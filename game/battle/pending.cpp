// Weak do-nothing defaults of the operations declared in pending.h.
#include "game/battle/pending.h"

#define WEAK __attribute__((weak))

WEAK void SmokeInit() {}
WEAK void SmokeExit() {}
WEAK void SmokeUpdate() {}
WEAK void SmokeDraw(int) {}
WEAK void WhipInit() {}
WEAK void WhipExit() {}
WEAK void WhipUpdate() {}
WEAK void WhipDraw() {}
WEAK void CutInUpdate() {}
WEAK void CutInDraw() {}
