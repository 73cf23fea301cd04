// The collision passes (no weapons or actors exist yet, so nothing collides).
#include "game/battle/collision.h"

void GameCollisionPasses() {}

void HitDrawShapes() {}
