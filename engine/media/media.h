// Kiva media lists and the thread table. Graphics starts four object lists
// (FontFx, Sheet, Primitive2, Perticle); no object kind of theirs exists in
// this game, so they stay empty. The sound, music, show, play, stream and MCI
// services are not provided on this platform. The thread table serves the
// thread-only mode and the window procedure's suspend and resume calls.
#pragma once
#include <cstdint>

#include "engine/app/refobject.h"

namespace kiva {

// Members of the Primitive2 and Perticle lists drop and rebuild their device
// resources when the device is lost and restored.
class DeviceBoundObject : public RefObject {
 public:
  virtual void OnLostDevice() {}
  virtual void OnRestoreDevice() {}
};

// ---- always-started lists (with graphics) ----
void InitializeFontFx();
void DestroyFontFx();
ObjectList& GetFontFxList();

void InitializeSheet();  // no banner
void DestroySheet();
ObjectList& GetSheetList();

void InitializePrimitive2();
void DestroyPrimitive2();
int AddPrimitive2Object(DeviceBoundObject* object);  // new count
const ObjectList& GetPrimitive2List();

void InitializePerticle();
void DestroyPerticle();
int AddPerticleObject(DeviceBoundObject* object);  // new count
const ObjectList& GetPerticleList();

// Logs one line for every optional service (0x4 to 0x80) that the flags ask
// for: none of them exists on this platform.
void ReportUnprovidedServices(uint32_t serviceFlags);

// ---- thread table ----
constexpr int kMaxThreadSlots = 16;

int InitializeThread();
void DestroyThread();
void SuspendAllThreads();
void ResumeAllThreads();
// 1 when the slot held a thread (now ended and cleared), else 0.
int AbortThread(int slot);
int IsThreadTableSuspended();
int GetThreadCount();

}  // namespace kiva
