// Kiva media lists. Graphics starts four object lists (FontFx, Sheet,
// Primitive2, Perticle); no object kind of theirs exists in this game, so they
// stay empty. The optional sound, music, player, peer, stream and MCI services
// are in mediaservices.h, the thread table in thread.h.
#pragma once
#include <cstdint>

#include "engine/app/refobject.h"
#include "engine/media/mediaservices.h"
#include "engine/media/thread.h"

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

}  // namespace kiva
