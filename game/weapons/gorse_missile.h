// GORSE's missile kinds, released by its creature and its hyper:
//   100 and 110, swarm shots: hover beside the creature swaying to and fro,
//     then dart off, slow down and burst (110 larger and faster);
//   150 and 160, thrusters: launched sideways, they turn their nose to the
//     opponent and push along it, with a capped speed, and burst later;
//   200 and 201, reflectors: a pair of panels that fade in, sway apart and
//     fade out; a hostile beam that touches a working one is fired back as
//     GORSE's beam 300 along the panel's angle;
//   300, the fuse: flies straight and lays a fuse link every third frame and
//     a fuse end where it leaves the arena.
#pragma once

#include "game/weapons/beam.h"
#include "game/weapons/missile.h"

// MissileCreateTable[8]: the new missile's index in MissileList, or -1.
int GorseMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
// MissileUpdateTable[8]: false ends the missile.
bool GorseMissileUpdate(MissileShot& missile);
// MissileDrawTable[8].
void GorseMissileDraw(MissileShot& missile);
// MissileOnHitTable[8]: the explosion of the shots and of reflector 200;
// always ends the missile.
bool GorseMissileOnHit(MissileShot& missile);
// MissileOnDestroyTable[8]: the small explosion; always ends the missile.
bool GorseMissileOnDestroy(MissileShot& missile);
// MissileOnReflectTable[8]: a reflector sends the beam back as GORSE's beam 300.
void GorseMissileOnReflect(MissileShot& missile, BeamShot& beam);
