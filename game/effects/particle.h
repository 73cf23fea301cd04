// Particles: small glowing balls thrown in bursts, jets and showers. Each
// flies straight on at its own speed, grows or shrinks slowly and fades after
// a time set by its type; drawn as two camera-facing planes (a dim glow and an
// additive core) in one of twelve colours.
#pragma once
#include <cstdint>

#include "game/effects/effect.h"

namespace kiva {
class Model;
class Texture;
}  // namespace kiva

// Particle colour index 0..11 (the fighters' colour numbering).
constexpr int kParticleColourCount = 12;
// Room in the drawable tables (12 and 13 stay empty).
constexpr int kParticleTableSize = 14;

struct ParticleData {
  int32_t type;      // 1000, 1100, 1110, 1200 or 1210 (1001 and 1002 are stored as 1000)
  int32_t colour;    // 0..11
  int32_t age;       // frames lived
  int32_t ownerKey;  // kept, not read
  float alpha;
  float spinB;        // random at creation, +0.1 per frame
  float spinA;        // random at creation, +0.2 per frame
  float position[3];  // z is not used by the draw
  float heading;
  float speed;
  float growth;  // added to scale every frame
  float scale;
};

extern PooledList<ParticleData> ParticleList;
constexpr size_t kParticleListReserve = 4096;

// Per colour: the core ("sphBlue", 16 x 16 plane) and the glow ("sphBlueB",
// 24 x 24 plane) from "mdl\particleMdl.dat".
extern kiva::Texture *ParticleCoreTexture[kParticleTableSize];
extern kiva::Model *ParticleCoreModel[kParticleTableSize];
extern kiva::Texture *ParticleGlowTexture[kParticleTableSize];
extern kiva::Model *ParticleGlowModel[kParticleTableSize];
extern const char kParticlePack[];  // "mdl\\particleMdl.dat"
// Colour names by index ("Blue" .. "Carmine").
extern const char *const kParticleColourNames[kParticleColourCount];

void ParticleInit();
void ParticleExit();
void ParticleUpdate();
void ParticleDraw();
// Appends count particles of the type at the position; angle is the burst's
// direction. Types: 1000 burst, 1001 burst exactly along the angle, 1002 burst
// in any direction, 1100 1110 jets, 1200 1210 short showers; any other type
// appends nothing.
void ParticleCreate(int type, int colour, const float pos[3], float angle, int ownerKey, int age, int count);
