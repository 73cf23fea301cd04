/*
 * Keeps four global object lists for graphics. The Primitive2 and Perticle lists also install
 * device-loss handlers that tell each member, in list order, when the device is lost or restored.
 * Each Initialize clears its list, and each Destroy releases every member; for those two lists
 * Destroy also removes the handlers.
 */
#include "engine/media/media.h"

#include "engine/app/app.h"
#include "engine/gfx/device.h"

namespace kiva {

namespace {

const char kInitBanner[] = "\n============================================== Initialize ";
const char kDestroyBanner[] = "\n============================================== Destroy ";

ObjectList g_fontFx;
ObjectList g_sheet;
ObjectList g_primitive2;
ObjectList g_perticle;

// Only DeviceBoundObjects enter these two lists (through the Add functions),
// so the walk may treat every member as one.
void WalkLost(const ObjectList& list) {
  for (RefObject* o = list.Head(); o != nullptr; o = o->Next()) static_cast<DeviceBoundObject*>(o)->OnLostDevice();
}
void WalkRestore(const ObjectList& list) {
  for (RefObject* o = list.Head(); o != nullptr; o = o->Next()) static_cast<DeviceBoundObject*>(o)->OnRestoreDevice();
}

void Primitive2Lost() { WalkLost(g_primitive2); }
void Primitive2Restore() { WalkRestore(g_primitive2); }
void PerticleLost() { WalkLost(g_perticle); }
void PerticleRestore() { WalkRestore(g_perticle); }

}  // namespace

// ---------------------------------------------------------------- lists

void InitializeFontFx() {
  LogPrintf("%sFontFx\n", kInitBanner);
  g_fontFx.Clear();
}
void DestroyFontFx() {
  LogPrintf("%sFontFx\n", kDestroyBanner);
  g_fontFx.ReleaseAll();
}
ObjectList& GetFontFxList() { return g_fontFx; }

// Unlike the other three lists, starting this one logs nothing.
void InitializeSheet() { g_sheet.Clear(); }
void DestroySheet() {
  LogPrintf("%sSheet\n", kDestroyBanner);
  g_sheet.ReleaseAll();
}
ObjectList& GetSheetList() { return g_sheet; }

void InitializePrimitive2() {
  LogPrintf("%sPrimitive\n", kInitBanner);
  g_primitive2.Clear();
  // Fills the LOSS_PRIMITIVE2 handler slot with the two walkers; DestroyPrimitive2 sets it back to
  // null.
  SetDeviceLossHandler(LOSS_PRIMITIVE2, Primitive2Lost, Primitive2Restore);
}
void DestroyPrimitive2() {
  LogPrintf("%sPrimitive\n", kDestroyBanner);
  g_primitive2.ReleaseAll();
  SetDeviceLossHandler(LOSS_PRIMITIVE2, nullptr, nullptr);
}
int AddPrimitive2Object(DeviceBoundObject* object) {
  // A null object adds nothing and just reports the current count; otherwise the result of
  // PushBack is returned.
  return object != nullptr ? g_primitive2.PushBack(object) : g_primitive2.Count();
}
const ObjectList& GetPrimitive2List() { return g_primitive2; }

void InitializePerticle() {
  LogPrintf("%sPerticle\n", kInitBanner);
  g_perticle.Clear();
  // Fills the LOSS_PERTICLE slot the same way; DestroyPerticle sets it back to null.
  SetDeviceLossHandler(LOSS_PERTICLE, PerticleLost, PerticleRestore);
}
void DestroyPerticle() {
  LogPrintf("%sPerticle\n", kDestroyBanner);
  g_perticle.ReleaseAll();
  SetDeviceLossHandler(LOSS_PERTICLE, nullptr, nullptr);
}
int AddPerticleObject(DeviceBoundObject* object) {
  // Uses the same null rule as AddPrimitive2Object.
  return object != nullptr ? g_perticle.PushBack(object) : g_perticle.Count();
}
const ObjectList& GetPerticleList() { return g_perticle; }

}  // namespace kiva
