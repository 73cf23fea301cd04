/*
 * Holds X-ROTOR's single beam row (code 100) and creates it at scale 3. The update keeps it
 * unmoved, and drawing and vanishing do nothing.
 */
#include "game/weapons/xrotor_beam.h"

#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kRotorBeams[] = {
    {100, 12.0f, ShapeCircle(10.0f), 120, 5.0f},
};

}  // namespace

int RotorBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_ROTOR, kRotorBeams, code, pos, angle, ownerKey, initialAge, side,
                            [](BeamShot& b) { b.scale = 3.0f; });
}

bool RotorBeamUpdate(BeamShot&) { return true; }

void RotorBeamDraw(BeamShot&) {}

void RotorBeamOnVanish(BeamShot&) {}
