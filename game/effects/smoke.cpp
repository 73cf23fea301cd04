/*
 * Holds every smoke puff in one pooled list, and drives updates and draws through per-kind handler
 * tables indexed by each puff's kind. SmokeUpdate ages each puff and calls its kind's update,
 * erasing the puff when that returns false. Puffs with a negative age only count up, and both the
 * update and the draw skip them. SmokeDraw calls the kind's draw for puffs on the requested layer
 * and then restores normal blending. The rotor functions create, update and draw the two rotor
 * codes, and a fading puff moves from layer 0 to layer 1.
 */
#include "game/effects/smoke.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/model.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"

PooledList<SmokeData> SmokeList;

namespace {

constexpr int kRotorSmokeSmall = 100;
constexpr int kRotorSmokeLarge = 101;
// Fading begins after this age.
constexpr int kFadeAfter = 10;
constexpr float kDrift = 2.0f;
constexpr float kJitter = 2.0f;

// Frame of the six-frame set for an age: 0, 1, 0, 3, 2, 3, then 4 and 5 in turn.
int RotorSmokeFrame(int age) { return std::min(2 * (age / 3), 4) + age % 2; }

void RenderPuff(kiva::Model* model, const SmokeData& puff, float a, float r, float g, float b) {
  model->ResetTransform();
  model->SetScale(1.0f, 1.0f, 1.0f);
  model->SetDiffuse(a, r, g, b, -1);
  model->SetPosition(puff.position[0], puff.position[1], 0.0f);
  model->RotateZ(kiva::RadToAngle(puff.spin));
  model->Update(0.0f);
  model->Render();
}

}  // namespace

void SmokeInit() {
  kiva::LogPrintf("-------------------------->> Smoke Init start <<--------------------------\n");
  SmokeList.Clear();
  SmokeList.Reserve(kSmokeListReserve);
  kiva::LogPrintf("-------------------------->> Smoke Init orver <<--------------------------\n");
}

void SmokeExit() {
  kiva::LogPrintf("-------------------------->> Smoke Exit start <<--------------------------\n");
  SmokeList.Clear();
  kiva::LogPrintf("-------------------------->> Smoke Exit orver <<--------------------------\n");
}

void SmokeUpdate() {
  for (auto it = SmokeList.begin(); it != SmokeList.end();) {
    SmokeData& puff = *it;
    puff.age += 1;
    // A negative age counts up towards zero before the kind's handler is ever called.
    if (puff.age < 0) {
      ++it;
      continue;
    }
    if (!CallKindSlot(SmokeUpdateTable, puff.kind, &puff)) {
      it = SmokeList.Erase(it);
    } else {
      ++it;
    }
  }
}

void SmokeDraw(int layer) {
  for (SmokeData& puff : SmokeList) {
    if (puff.layer != layer || puff.age < 0) continue;
    CallKindSlot(SmokeDrawTable, puff.kind, &puff, layer);
  }
  // Restores normal blending regardless of what each handler left set.
  kiva::SetBlendMode(kiva::BlendNormal);
}

SmokeData* RotorSmokeCreate(int code, const float pos[3], float heading, int ownerKey, int side, int colourSlot) {
  // Any other code appends nothing and returns null.
  if (code != kRotorSmokeSmall && code != kRotorSmokeLarge) return nullptr;
  SmokeData puff{};
  puff.kind = CHARA_ROTOR;
  puff.colourSlot = colourSlot;
  puff.code = code;
  puff.ownerKey = ownerKey;
  puff.side = side;
  puff.layer = 0;
  puff.position[0] = pos[0];
  puff.position[1] = pos[1];
  puff.position[2] = pos[2];
  puff.age = 0;
  // RenderPuff always sets a unit scale, so this starting scale is not read by the draw.
  puff.scale = code == kRotorSmokeSmall ? 0.1f : 0.3f;
  puff.alpha = 1.0f;
  puff.spin = kiva::RandFloat(-kPi, kPi);
  puff.heading = heading;
  return &SmokeList.PushBack(puff);
}

bool RotorSmokeUpdate(SmokeData* smoke) {
  if (smoke == nullptr) return false;
  SmokeData& puff = *smoke;
  // Codes other than the two rotor codes are kept alive unchanged.
  if (puff.code != kRotorSmokeSmall && puff.code != kRotorSmokeLarge) return true;
  const bool small = puff.code == kRotorSmokeSmall;
  // A puff fades from age 11 and moves to layer 1. Starting from alpha 1.0, a small puff (0.03 per
  // update) lasts about 34 more updates and a large one (0.04) about 25.
  const bool fading = puff.age > kFadeAfter;
  if (fading) {
    puff.alpha -= small ? 0.03f : 0.04f;
    puff.layer = 1;
  }
  // The small puff's spin is re-rolled every update; the large one's only once it fades.
  if (small || fading) puff.spin = kiva::RandFloat(-kPi, kPi);
  puff.position[0] += kDrift * GameCos(puff.heading);
  puff.position[1] += kDrift * GameSin(puff.heading);
  if (!small) {
    // Only large puffs get random jitter of up to 2 units on each axis.
    puff.position[0] += kiva::RandFloat(-kJitter, kJitter);
    puff.position[1] += kiva::RandFloat(-kJitter, kJitter);
  }
  return puff.alpha > 0.0f;
}

void RotorSmokeDraw(SmokeData* smoke, int) {
  kiva::SetBlendMode(kiva::BlendNormal);
  if (smoke == nullptr || smoke->age < 0) return;
  const SmokeData& puff = *smoke;
  if (puff.code != kRotorSmokeSmall && puff.code != kRotorSmokeLarge) return;
  // An out-of-range colour slot, a frame past the end of the set or a missing model each skip
  // drawing.
  if (puff.colourSlot < 0 || puff.colourSlot >= kColourSlotCount) return;
  const ModelSet& set = ModelTable[puff.colourSlot][kRotorSmokeSet];
  const size_t frame = static_cast<size_t>(RotorSmokeFrame(puff.age));
  if (frame >= set.models.size() || set.models[frame] == nullptr) return;
  kiva::Model* model = set.models[frame];
  if (puff.code == kRotorSmokeSmall) {
    // Reddens as it fades.
    RenderPuff(model, puff, puff.alpha, 1.0f, puff.alpha, puff.alpha);
    return;
  }
  kiva::SetBlendMode(kiva::BlendAdd);
  // The large puff is drawn white and additive at 80% of its alpha.
  RenderPuff(model, puff, 0.8f * puff.alpha, 1.0f, 1.0f, 1.0f);
  kiva::SetBlendMode(kiva::BlendNormal);
}
