/*
 * Owns EffectList and the shared effect textures. EffectInit clears the list, grows its pool and
 * loads every texture from kEffectPack, and EffectExit releases the textures and clears the list
 * again. Each frame, EffectUpdate ages every record and sends it by kind to EffectUpdateTable,
 * erasing it when the slot returns false; EffectDraw sends the records of one layer by kind to
 * EffectDrawTable. Effect sets build records with EffectNewRecord, store them with EffectAppend,
 * and draw through EffectScreenRect, EffectDrawQuad and EffectSpriteTexture, which skip null
 * textures.
 */
#include "game/effects/effect.h"

#include <cstdio>

#include "engine/app/app.h"
#include "engine/gfx/texture.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"

PooledList<EffectData> EffectList;
EffectTextureSet EffectTextures;
const char kEffectPack[] = "mdl\\effectMdl.dat";

namespace {

kiva::Texture *LoadEffectTexture(const char *name) {
  kiva::Texture *t = kiva::CreateTextureFromPack(kEffectPack, name, 1, nullptr);
  // A missing texture is logged and left null; the draw helpers then skip it, so the effect is
  // invisible rather than fatal.
  if (t == nullptr) kiva::LogPrintf("▲ effect texture [%s] not created\n", name);
  return t;
}

kiva::Texture *LoadEffectFrame(const char *pattern, int n) {
  char name[32];
  // The name is built in a 32-byte buffer, for example pattern "smoke_0%d" with n 3 gives
  // "smoke_03"; snprintf truncates anything longer.
  std::snprintf(name, sizeof(name), pattern, n);
  return LoadEffectTexture(name);
}

void Release(kiva::Texture *&t) {
  if (t != nullptr) t->Release();
  // The pointer is nulled, so releasing it a second time finds null and does nothing.
  t = nullptr;
}

template <int N>
void ReleaseAll(kiva::Texture *(&set)[N]) {
  for (kiva::Texture *&t : set) Release(t);
}

}  // namespace

void EffectInit() {
  kiva::LogPrintf(
      "-------------------------->> Effect Init start "
      "<<--------------------------\n");
  EffectList.Clear();
  // Clear keeps the pool's nodes, and Reserve then grows the pool to kEffectListReserve so appends
  // reuse nodes without allocating.
  EffectList.Reserve(kEffectListReserve);

  EffectTextureSet &s = EffectTextures;
  s.bomb = LoadEffectTexture("bomb");
  s.hyper = LoadEffectTexture("hyper");
  s.gaze = LoadEffectTexture("gaze");
  s.halo = LoadEffectTexture("halo");
  s.circle = LoadEffectTexture("circle");
  s.spread[0] = LoadEffectTexture("spread0");
  s.spread[1] = LoadEffectTexture("spread1");
  for (int n = 0; n < 4; ++n) s.diffuse[n] = LoadEffectFrame("diffuse%d", n);
  s.slash[0] = LoadEffectTexture("slash0");
  s.slash[1] = LoadEffectTexture("slash1");
  s.explosion[0] = LoadEffectTexture("explosion0");
  s.explosion[1] = LoadEffectTexture("explosion1");
  for (int n = 0; n < 4; ++n) s.burst[n] = LoadEffectFrame("burst%d", n);
  s.impact[0] = LoadEffectTexture("impact0");
  s.impact[1] = LoadEffectTexture("impact1");
  // Slots 2 and 3 hold the "D" variants of the impact pictures.
  s.impact[2] = LoadEffectTexture("impactD0");
  s.impact[3] = LoadEffectTexture("impactD1");
  for (int n = 0; n < 8; ++n) s.smoke[n] = LoadEffectFrame("smoke_0%d", n);
  for (int n = 0; n < 4; ++n) s.graySmoke[n] = LoadEffectFrame("gray_smoke_0%d", n);
  for (int n = 0; n < 6; ++n) {
    s.flameR[n] = LoadEffectFrame("flameR_0%d", n);
    s.flameB[n] = LoadEffectFrame("flameB_0%d", n);
  }
  // Below 10 the pattern adds a leading zero, so the names run blade00 to blade09 and then blade10
  // to blade31.
  for (int n = 0; n < 32; ++n) s.blade[n] = LoadEffectFrame(n < 10 ? "blade0%d" : "blade%d", n);
  for (int n = 0; n < 4; ++n) s.elect[n] = LoadEffectFrame("elect0%d", n);

  kiva::LogPrintf(
      "-------------------------->> Effect Init orver "
      "<<--------------------------\n");
}

void EffectExit() {
  kiva::LogPrintf(
      "-------------------------->> Effect Exit start "
      "<<--------------------------\n");
  EffectTextureSet &s = EffectTextures;
  Release(s.bomb);
  Release(s.hyper);
  Release(s.gaze);
  Release(s.halo);
  Release(s.circle);
  ReleaseAll(s.spread);
  ReleaseAll(s.diffuse);
  ReleaseAll(s.slash);
  ReleaseAll(s.explosion);
  ReleaseAll(s.burst);
  ReleaseAll(s.impact);
  ReleaseAll(s.smoke);
  ReleaseAll(s.graySmoke);
  for (int n = 0; n < 6; ++n) {
    Release(s.flameR[n]);
    Release(s.flameB[n]);
  }
  ReleaseAll(s.blade);
  ReleaseAll(s.elect);
  // The list is cleared only after the textures are released.
  EffectList.Clear();
  kiva::LogPrintf(
      "-------------------------->> Effect Exit orver "
      "<<--------------------------\n");
}

void EffectUpdate() {
  for (auto it = EffectList.begin(); it != EffectList.end();) {
    EffectData &e = *it;
    e.age += 1;
    // A negative delay keeps a record dormant: with delay -3, ages -2 and -1 are skipped, and the
    // slot first runs at age 0 on the third pass.
    if (e.age < 0) {
      ++it;
      continue;
    }
    // The successor is read only after the slot ran, so records it appended
    // are reached in this pass. A kind without an update slot ends here.
    if (!CallKindSlot(EffectUpdateTable, e.kind, e)) {
      // Erase hands back the successor, so the loop goes on without reading the erased node.
      it = EffectList.Erase(it);
    } else {
      ++it;
    }
  }
}

void EffectDraw(int layer) {
  for (const EffectData &e : EffectList) {
    // Only records on the requested layer whose age is 0 or more are drawn.
    if (e.layer != layer || e.age < 0) continue;
    CallKindSlot(EffectDrawTable, e.kind, e, layer);
  }
}

void EffectSetScale(EffectData *effect, float scale) {
  if (effect != nullptr) effect->scale = scale;
}

EffectData EffectNewRecord(int kind, int code, int sub, const float pos[3], float angle, int ownerKey, int delay,
                           int side) {
  // Value-initialised, so scale, alpha, param and param2 start at 0 unless the effect set changes
  // them.
  EffectData e{};
  e.kind = kind;
  e.code = code;
  e.sub = sub;
  e.ownerKey = ownerKey;
  e.side = side;
  e.layer = 1;
  e.position[0] = pos[0];
  e.position[1] = pos[1];
  e.position[2] = pos[2];
  e.age = delay;
  e.aux = angle;
  e.angle = angle;
  return e;
}

// The returned pointer stays valid until the record is erased, because PooledList nodes never
// move.
EffectData *EffectAppend(const EffectData &record) { return &EffectList.PushBack(record); }

kiva::RectI EffectScreenRect(const float pos[3], float halfWidth, float halfHeight) {
  float p[3] = {pos[0], pos[1], pos[2]};
  // Only the copy is converted, so the caller's position is left unchanged.
  GameWorldToScreen(p);
  // Arena half sizes are divided by the zoom, for example 32 at zoom 2 gives 16; a centre at x
  // 100.7 then gives left 84 and right 116 after truncation.
  const float hw = halfWidth / CameraZoom;
  const float hh = halfHeight / CameraZoom;
  return kiva::RectI{static_cast<int32_t>(p[0] - hw), static_cast<int32_t>(p[1] - hh), static_cast<int32_t>(p[0] + hw),
                     static_cast<int32_t>(p[1] + hh)};
}

void EffectDrawQuad(kiva::Texture *texture, const float pos[3], float halfWidth, float halfHeight, int srcLeft,
                    int srcTop, int srcRight, int srcBottom, uint32_t colour, int blend, kiva::Angle16 rotation,
                    float depth) {
  if (texture == nullptr) return;
  const kiva::RectI dst = EffectScreenRect(pos, halfWidth, halfHeight);
  const kiva::RectI src{srcLeft, srcTop, srcRight, srcBottom};
  texture->DrawRotate(dst, depth, src, rotation, colour, blend);
}

void EffectDrawQuadUnrotated(kiva::Texture *texture, const float pos[3], float halfWidth, float halfHeight, int srcLeft,
                             int srcTop, int srcRight, int srcBottom, uint32_t colour, int blend, float depth) {
  if (texture == nullptr) return;
  const kiva::RectI dst = EffectScreenRect(pos, halfWidth, halfHeight);
  const kiva::RectI src{srcLeft, srcTop, srcRight, srcBottom};
  texture->Draw(dst, depth, src, colour, blend);
}

kiva::Texture *EffectSpriteTexture(int side, int actionCode, int k) {
  // Only sides 1 and 2 are accepted; any other side, an action code out of range or a negative k
  // gives null.
  if (side < 1 || side > 2 || actionCode < 0 || actionCode >= kActionCodeCount || k < 0) return nullptr;
  // The colour slot comes from column 3 of the side's row and is range-checked before it indexes
  // ModelTable.
  const int slot = SideColourTable[side][3];
  if (slot < 0 || slot >= kColourSlotCount) return nullptr;
  const ModelSet &set = ModelTable[slot][actionCode];
  // A frame index past the end of the set's textures gives null, so its quad is skipped.
  if (static_cast<size_t>(k) >= set.textures.size()) return nullptr;
  return set.textures[static_cast<size_t>(k)];
}
