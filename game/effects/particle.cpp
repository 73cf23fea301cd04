/*
 * Keeps every live particle in one pooled list and the drawables for twelve colours in four
 * tables. ParticleInit empties the list, nulls the tables and loads a core and a glow plane per
 * colour from the particle pack. ParticleCreate appends particles, ParticleUpdate ages, fades,
 * moves and grows each one and erases it once its alpha reaches zero, and ParticleDraw renders
 * each as a dim glow under an additive core. ParticleExit releases the drawables and empties the
 * list. Draw skips colours whose drawables failed to load.
 */
#include "game/effects/particle.h"

#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

PooledList<ParticleData> ParticleList;
kiva::Texture *ParticleCoreTexture[kParticleTableSize];
kiva::Model *ParticleCoreModel[kParticleTableSize];
kiva::Texture *ParticleGlowTexture[kParticleTableSize];
kiva::Model *ParticleGlowModel[kParticleTableSize];
const char kParticlePack[] = "mdl\\particleMdl.dat";
const char *const kParticleColourNames[kParticleColourCount] = {
    "Blue", "Red", "Green", "Yellow", "Violet", "Magenta", "Aqua", "Orange", "Emerald", "YGreen", "Cobalt", "Carmine",
};

namespace {

// Only these types are accepted; any other makes ParticleCreate append nothing.
bool IsParticleType(int type) {
  switch (type) {
    case 1000:
    case 1001:
    case 1002:
    case 1100:
    case 1110:
    case 1200:
    case 1210:
      return true;
    default:
      return false;
  }
}

// Builds a size by size plane with 2 x 2 segments and the pack texture named by key. If either one
// fails, it logs and returns before binding the texture or building the shader, leaving any
// pointer that failed as null.
void LoadDrawable(const char *key, float size, kiva::Texture *&texture, kiva::Model *&model) {
  texture = kiva::CreateTextureFromPack(kParticlePack, key, 1, nullptr);
  model = kiva::CreatePlaneModelXY(size, size, 2, 2, 1.0f, nullptr);
  if (texture == nullptr || model == nullptr) {
    kiva::LogPrintf("▲ particle [%s] not created\n", key);
    return;
  }
  model->SetTexture(0, texture, -1, -1);
  model->SetLightType(0x400, -1);
  model->BuildShader(-1);
}

template <class T>
void ReleaseTable(T *(&table)[kParticleTableSize]) {
  for (T *&o : table) {
    if (o != nullptr) o->Release();
    o = nullptr;
  }
}

// A null model is skipped, which covers failed loads and the empty entries 12 and 13. The plane is
// scaled only in x and y and drawn at z 0.
void RenderPlane(kiva::Model *model, const ParticleData &p, float diffuseAlpha, float rgb) {
  if (model == nullptr) return;
  model->ResetTransform();
  model->SetDiffuse(diffuseAlpha, rgb, rgb, rgb, -1);
  model->SetScale(p.scale, p.scale, 1.0f);
  model->SetPosition(p.position[0], p.position[1], 0.0f);
  model->Update(0);
  model->Render();
}

}  // namespace

void ParticleInit() {
  kiva::LogPrintf(
      "-------------------------->> Particle Init start "
      "<<--------------------------\n");
  ParticleList.Clear();
  ParticleList.Reserve(kParticleListReserve);
  // Every entry is nulled before loading, so entries never loaded and failed loads read as null in
  // ParticleDraw and ParticleExit.
  for (int i = 0; i < kParticleTableSize; ++i) {
    ParticleCoreTexture[i] = nullptr;
    ParticleCoreModel[i] = nullptr;
    ParticleGlowTexture[i] = nullptr;
    ParticleGlowModel[i] = nullptr;
  }
  for (int i = 0; i < kParticleColourCount; ++i) {
    char key[32];
    // For colour 0 this gives "sphBlue" for the 16-unit core, then "sphBlueB" for the 24-unit
    // glow.
    std::snprintf(key, sizeof(key), "sph%s", kParticleColourNames[i]);
    LoadDrawable(key, 16.0f, ParticleCoreTexture[i], ParticleCoreModel[i]);
    std::snprintf(key, sizeof(key), "sph%sB", kParticleColourNames[i]);
    LoadDrawable(key, 24.0f, ParticleGlowTexture[i], ParticleGlowModel[i]);
  }
  kiva::LogPrintf(
      "-------------------------->> Particle Init orver "
      "<<--------------------------\n");
}

void ParticleExit() {
  kiva::LogPrintf(
      "-------------------------->> Particle Exit start "
      "<<--------------------------\n");
  ReleaseTable(ParticleCoreModel);
  ReleaseTable(ParticleCoreTexture);
  ReleaseTable(ParticleGlowModel);
  ReleaseTable(ParticleGlowTexture);
  ParticleList.Clear();
  kiva::LogPrintf(
      "-------------------------->> Particle Exit orver "
      "<<--------------------------\n");
}

void ParticleCreate(int type, int colour, const float pos[3], float angle, int ownerKey, int age, int count) {
  if (!IsParticleType(type)) return;
  // Bursts fly faster, start fully opaque and are stored as type 1000, so the update fades all
  // three burst types alike.
  const bool burst = type == 1000 || type == 1001 || type == 1002;
  for (int i = 0; i < count; ++i) {
    ParticleData p{};
    if (type == 1000) {
      // Type 1000 spreads up to 1.2 rad either side of the angle, 1002 goes in any direction and
      // jets and showers spread up to 0.5 rad.
      p.heading = angle + kiva::RandFloat(-1.2f, 1.2f);
    } else if (type == 1001) {
      p.heading = angle;
    } else if (type == 1002) {
      p.heading = kiva::RandFloat(-kPi, kPi);
    } else {
      p.heading = angle + kiva::RandFloat(-0.5f, 0.5f);
    }
    p.spinA = kiva::RandFloat(-kPi, kPi);
    p.spinB = kiva::RandFloat(-kPi, kPi);
    // The scale changes by at most 0.02 per frame, in either direction.
    p.growth = kiva::RandFloat(-1.0f, 1.0f) * 0.02f;
    p.speed = burst ? kiva::RandFloat(2.5f, 6.5f) : kiva::RandFloat(0.5f, 3.5f);
    p.type = burst ? 1000 : type;
    p.colour = colour;
    p.age = age;
    p.ownerKey = ownerKey;
    p.position[0] = pos[0];
    p.position[1] = pos[1];
    p.position[2] = pos[2];
    p.alpha = burst ? 1.0f : 0.5f;
    p.scale = 1.0f;
    ParticleList.PushBack(p);
  }
}

void ParticleUpdate() {
  for (auto it = ParticleList.begin(); it != ParticleList.end();) {
    ParticleData &p = *it;
    // The age starts from the caller's age argument. Worked example: a burst at alpha 1.0 loses
    // 0.04 a frame from age 26, so it lasts about 25 more frames. A jet starting at 0.5 loses 0.05
    // from age 11 (about 10 frames), and a shower loses 0.1 from age 5 (about 5 frames).
    p.age += 1;
    switch (p.type) {
      case 1000:
        if (p.age > 25) p.alpha -= 0.04f;
        break;
      case 1100:
      case 1110:
        if (p.age > 10) p.alpha -= 0.05f;
        break;
      case 1200:
      case 1210:
        if (p.age > 4) p.alpha -= 0.1f;
        break;
      default:
        break;
    }
    p.spinA += 0.2f;
    p.spinB += 0.1f;
    p.position[0] += GameCos(p.heading) * p.speed;
    p.position[1] += GameSin(p.heading) * p.speed;
    p.scale += p.growth;
    if (p.alpha <= 0.0f) {
      // Erase returns the next element, so the iterator is not advanced here.
      it = ParticleList.Erase(it);
    } else {
      ++it;
    }
  }
}

void ParticleDraw() {
  // Depth and fog are turned off, so particles are drawn over the scene without depth testing.
  kiva::SetRenderStateCached(platform::gfx::RS_ZWRITEENABLE, 0);
  kiva::SetRenderStateCached(platform::gfx::RS_ZENABLE, 0);
  kiva::SetRenderStateCached(platform::gfx::RS_FOGENABLE, 0);
  kiva::SetRenderStateCached(platform::gfx::RS_ALPHABLENDENABLE, 1);
  for (const ParticleData &p : ParticleList) {
    // Colours 12 and 13 pass this check, but their models are null and RenderPlane skips them.
    if (p.colour < 0 || p.colour >= kParticleTableSize) continue;
    kiva::SetBlendMode(kiva::BlendNormal);
    // The glow is drawn at a quarter of the alpha with normal blending and darkens as the particle
    // fades. The core is then added on top at full brightness.
    RenderPlane(ParticleGlowModel[p.colour], p, 0.25f * p.alpha, p.alpha);
    kiva::SetBlendMode(kiva::BlendAdd);
    RenderPlane(ParticleCoreModel[p.colour], p, p.alpha, 1.0f);
  }
  // Normal blending is restored only when the loop ran and left additive blending set.
  if (!ParticleList.empty()) kiva::SetBlendMode(kiva::BlendNormal);
}
