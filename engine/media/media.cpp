#include "engine/media/media.h"

#include <cstdint>
#include <cstring>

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

// ---- thread table ----
// No service of this platform runs a worker thread, so the slots stay empty;
// the table keeps its bookkeeping so the window procedure's calls have their
// meaning.
struct ThreadSlot {
  int run;
  void* handle;
  void* handle2;
  char name[64];
};
ThreadSlot g_threads[kMaxThreadSlots];
int g_threadsSuspended = 0;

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

void InitializeSheet() { g_sheet.Clear(); }
void DestroySheet() {
  LogPrintf("%sSheet\n", kDestroyBanner);
  g_sheet.ReleaseAll();
}
ObjectList& GetSheetList() { return g_sheet; }

void InitializePrimitive2() {
  LogPrintf("%sPrimitive\n", kInitBanner);
  g_primitive2.Clear();
  SetDeviceLossHandler(LOSS_PRIMITIVE2, Primitive2Lost, Primitive2Restore);
}
void DestroyPrimitive2() {
  LogPrintf("%sPrimitive\n", kDestroyBanner);
  g_primitive2.ReleaseAll();
  SetDeviceLossHandler(LOSS_PRIMITIVE2, nullptr, nullptr);
}
int AddPrimitive2Object(DeviceBoundObject* object) {
  return object != nullptr ? g_primitive2.PushBack(object) : g_primitive2.Count();
}
const ObjectList& GetPrimitive2List() { return g_primitive2; }

void InitializePerticle() {
  LogPrintf("%sPerticle\n", kInitBanner);
  g_perticle.Clear();
  SetDeviceLossHandler(LOSS_PERTICLE, PerticleLost, PerticleRestore);
}
void DestroyPerticle() {
  LogPrintf("%sPerticle\n", kDestroyBanner);
  g_perticle.ReleaseAll();
  SetDeviceLossHandler(LOSS_PERTICLE, nullptr, nullptr);
}
int AddPerticleObject(DeviceBoundObject* object) {
  return object != nullptr ? g_perticle.PushBack(object) : g_perticle.Count();
}
const ObjectList& GetPerticleList() { return g_perticle; }

void ReportUnprovidedServices(uint32_t serviceFlags) {
  static const struct {
    uint32_t flag;
    const char* name;
  } kOptional[] = {
      {SERVICE_SOUND, "DirectSound"},          {SERVICE_MUSIC, "DirectMusic"},
      {SERVICE_SHOW, "DirectShow(Audio)"},     {SERVICE_PLAY, "DirectPlay"},
      {SERVICE_STREAM, "MediaStream"},         {SERVICE_MCI, "MCI / Audio Mixer"},
  };
  for (const auto& s : kOptional) {
    if ((serviceFlags & s.flag) != 0) LogPrintf("  ■ %s is not provided on this platform (ignored)\n", s.name);
  }
}

// ---------------------------------------------------------------- thread table

int InitializeThread() {
  LogPrintf("%sThread\n", kInitBanner);
  std::memset(g_threads, 0, sizeof g_threads);
  g_threadsSuspended = 0;
  return 1;
}

void DestroyThread() {
  LogPrintf("%sThread\n", kDestroyBanner);
  for (int slot = kMaxThreadSlots - 1; slot >= 0; --slot) AbortThread(slot);
  std::memset(g_threads, 0, sizeof g_threads);
  g_threadsSuspended = 0;
}

void SuspendAllThreads() {
  if (g_threadsSuspended != 0) return;
  g_threadsSuspended = 1;
  // Every slot with its run flag set would be suspended here; no thread of
  // this platform is ever put into the table.
}

void ResumeAllThreads() {
  if (g_threadsSuspended == 0) return;
  g_threadsSuspended = 0;
}

int AbortThread(int slot) {
  if (slot < 0 || slot >= kMaxThreadSlots) return 0;
  ThreadSlot& t = g_threads[slot];
  if (t.handle == nullptr) return 0;
  LogPrintf("■ Thread Abort No.%02d [0x%08X] [%s]\n", slot,
            static_cast<unsigned>(reinterpret_cast<uintptr_t>(t.handle)), t.name);
  t.run = 0;
  std::memset(&t, 0, sizeof t);
  return 1;
}

int IsThreadTableSuspended() { return g_threadsSuspended; }

int GetThreadCount() {
  int n = 0;
  for (const ThreadSlot& t : g_threads) n += t.handle != nullptr ? 1 : 0;
  return n;
}

}  // namespace kiva
