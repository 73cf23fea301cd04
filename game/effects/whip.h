// Whips: textured ribbons that trail behind a moving anchor (a knife or
// gimlet on a chain, a drone on a cord, a bomb on a wire, a beam). Every
// frame a whip looks its anchor up by id, lays a cross-section of its half
// width across the anchor's heading at the anchor's position, and pushes it
// onto a history of 20 sections; the draw lays one textured quad between each
// two neighbouring sections. A whip ends in the frame its anchor is gone.
//
// The variant (0..6) names the anchor type, width and texture:
//   0 DOBRA knife   missile  7.5       1 DOBRA gimlet  missile  5
//   2 FENWY wisp    actor    5         3 FENWY         beam     30 (two layers)
//   4 X-ROTOR bomb  missile  30 x the missile's fade-in factor
//   5 CORVI bit     actor    5         6 BEXIL bit     actor    10
// Each owner's create, update and draw slots sit in the Whip tables of
// tables.h at its CharaId; a slot handles only its owner's variants.
//
// The textures and strips a whip is drawn with are filled per colour slot
// and variant by the owners' character loaders (WhipLoadVariant) and released
// by WhipInit and WhipExit. A whip whose row is empty draws nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/shell/tables.h"

namespace kiva {
class Texture;
class Primitive3D;
}  // namespace kiva

constexpr int kWhipPointCount = 20;
constexpr int kWhipVariantCount = 7;
constexpr int kWhipColourSlotCount = 3;

// One cross-section: its two edge points (only x and y are used).
struct WhipPoint {
  float edgeA[3];   // anchor + halfWidth x the heading's left normal
  float edgeB[3];   // anchor - halfWidth x that normal
  uint8_t present;  // 1 once the section has been written
};

struct WhipData {
  int32_t variant;     // 0..6
  int32_t kind;        // owner's CharaId: the update and draw slots
  int32_t colourSlot;  // row of the texture tables
  int32_t age;         // frames since creation (counted by WhipUpdate)
  int32_t anchorId;    // id of the actor, beam or missile followed
  // The history: index 0 the newest section once all 20 are written; before
  // that the sections fill from index 19 downward.
  WhipPoint points[kWhipPointCount];
  float anchorLast[2];  // the anchor's position at the previous update
};

// Live whips in creation order.
extern std::vector<WhipData> WhipList;
constexpr size_t kWhipListReserve = 256;

// Per colour slot and variant: the whip's texture and the two-polygon strip
// (additive) bound to it. Filled by the character loaders.
extern kiva::Texture* WhipTextureTable[kWhipColourSlotCount][kWhipVariantCount];
extern kiva::Primitive3D* WhipPrimitiveTable[kWhipColourSlotCount][kWhipVariantCount];

// Battle start (before the character loaders) and end: both release every
// filled table entry and empty WhipList.
void WhipInit();
void WhipExit();
// One battle frame: every whip ages by 1 and runs its update slot; a whip
// whose slot returns false is erased.
void WhipUpdate();
// Every whip's draw slot, in list order.
void WhipDraw();

// For a character loader: the texture `key` of `pack` (alpha on) into
// WhipTextureTable[colourSlot][variant], and a new strip bound to it into
// WhipPrimitiveTable at the same place (what the entry held is released).
// A slot or variant outside the tables loads nothing.
void WhipLoadVariant(int colourSlot, int variant, const char* pack, const char* key);

// The per-character slots. A create appends a fresh whip when the variant is
// one of the owner's and returns its index in WhipList, else -1. An update
// returns false when the anchor is gone; an update or draw of another owner's
// variant does nothing (the update returns true).
int DobraWhipCreate(int variant, int colourSlot, int anchorId);  // variants 0, 1
int FenwyWhipCreate(int variant, int colourSlot, int anchorId);  // 2, 3
int RotorWhipCreate(int variant, int colourSlot, int anchorId);  // 4
int BexilWhipCreate(int variant, int colourSlot, int anchorId);  // 6
int CorviWhipCreate(int variant, int colourSlot, int anchorId);  // 5
bool DobraWhipUpdate(WhipData* whip);
bool FenwyWhipUpdate(WhipData* whip);
bool RotorWhipUpdate(WhipData* whip);
bool BexilWhipUpdate(WhipData* whip);
bool CorviWhipUpdate(WhipData* whip);
void DobraWhipDraw(WhipData* whip);
void FenwyWhipDraw(WhipData* whip);
void RotorWhipDraw(WhipData* whip);
void BexilWhipDraw(WhipData* whip);
void CorviWhipDraw(WhipData* whip);
