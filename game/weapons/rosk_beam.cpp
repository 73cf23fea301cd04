/*
 * Registers ROSK's single beam row and otherwise leaves the beam alone: update always keeps it,
 * draw does nothing, and a vanishing code 100 gets a hit burst.
 */
#include "game/weapons/rosk_beam.h"

#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kRoskBeams[] = {
    {100, 16.0f, ShapeBox(24.0f, 8.0f), 120, 10.0f},
};

}  // namespace

int RoskBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_ROSK, kRoskBeams, code, pos, angle, ownerKey, initialAge, side, NoExtra{});
}

bool RoskBeamUpdate(BeamShot&) { return true; }

void RoskBeamDraw(BeamShot&) {}

void RoskBeamOnVanish(BeamShot& beam) {
  if (beam.code == 100) BeamHitBurst(beam, BeamBurst{1000, 6, 6, 6});
}
