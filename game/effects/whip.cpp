/*
 * Keeps the live whips in WhipList, together with a texture and strip for each colour slot and
 * variant, and runs each whip through its owner's slots. WhipUpdate ages every whip and calls its
 * kind's update slot. That slot checks that the variant is its own, then FollowAnchor looks the
 * anchor up by id through ReadAnchor and writes one new cross-section into the whip's history.
 * WhipDraw calls the draw slot, which lays one quad between each two written neighbouring
 * sections, using the entries that WhipLoadVariant filled. WhipInit releases every entry, so it
 * has to run before the loaders fill the tables.
 */
#include "game/effects/whip.h"

#include "engine/app/app.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/missile.h"

// Erasing a whip in WhipUpdate shifts every later whip down one place, so an index returned by a
// create slot names its whip only until an earlier whip is erased.
std::vector<WhipData> WhipList;
// Each entry holds a reference that is released and set to null before it is replaced or when the
// tables are cleared.
kiva::Texture* WhipTextureTable[kWhipColourSlotCount][kWhipVariantCount];
kiva::Primitive3D* WhipPrimitiveTable[kWhipColourSlotCount][kWhipVariantCount];

static_assert(kWhipColourSlotCount == kColourSlotCount, "one texture row per colour slot");

namespace {

// Picks the list ReadAnchor searches for the whip's anchorId.
enum class Anchor { Missile, Beam, Actor };

// How the heading of a variant is read off its anchor.
enum class Heading { MissileAngle, MissileMove, BeamMove, ActorAngle, ActorLastMove };

// One row per variant: the owner whose slots may create and run it, the list its anchor lives in,
// how its heading is read, and the base half width of a cross-section.
struct WhipVariant {
  CharaId owner;
  Anchor anchor;
  Heading heading;
  float halfWidth;  // variant 4: times the missile's fade-in factor
};

// Indexed by WhipData::variant. OwnsVariant and DrawStrip check the index is in 0..6 before
// reading a row, and ReadAnchor is reached only after UpdateOwned's owner check has done so.
constexpr WhipVariant kVariants[kWhipVariantCount] = {
    {CHARA_DOBRA, Anchor::Missile, Heading::MissileAngle, 7.5f},
    {CHARA_DOBRA, Anchor::Missile, Heading::MissileAngle, 5.0f},
    {CHARA_FENWY, Anchor::Actor, Heading::ActorAngle, 5.0f},
    {CHARA_FENWY, Anchor::Beam, Heading::BeamMove, 30.0f},
    {CHARA_ROTOR, Anchor::Missile, Heading::MissileMove, 30.0f},
    {CHARA_CORVI, Anchor::Actor, Heading::ActorAngle, 5.0f},
    {CHARA_BEXIL, Anchor::Actor, Heading::ActorLastMove, 10.0f},
};

// The variant drawn in two layers with the texture turned along the whip.
constexpr int kTwoLayerVariant = 3;
// Texels of the texture along the whip per history index, and across it.
constexpr float kTexelsPerIndex = 12.8f;
// The one-layer draw runs u from 0 to 256 across the ribbon; along it, the section at index 19
// sits at 12.8 x 19 = 243.2 texels.
constexpr float kTexelsAcross = 256.0f;
// Half white is used for every one-layer quad and for the back layer of variant 3; full white is
// used for its front, additive layer.
constexpr kiva::Color32 kHalfWhite = 0x80FFFFFFu;
constexpr kiva::Color32 kWhite = 0xFFFFFFFFu;

// True only for an index in 0..6 whose row names this owner, so a slot never handles another
// owner's variant and never reads past the table.
bool OwnsVariant(CharaId owner, int variant) {
  return variant >= 0 && variant < kWhipVariantCount && kVariants[variant].owner == owner;
}

// Nulls the entry after releasing it, so a second call on the same entry does nothing.
template <class T>
void ReleaseEntry(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Leaves every entry of both tables null; running it again on emptied tables does nothing more.
void ReleaseTables() {
  for (int slot = 0; slot < kWhipColourSlotCount; ++slot) {
    for (int v = 0; v < kWhipVariantCount; ++v) {
      ReleaseEntry(WhipPrimitiveTable[slot][v]);
      ReleaseEntry(WhipTextureTable[slot][v]);
    }
  }
}

// The anchor's position and the heading of the variant; false when the
// anchor is gone. Anchors are looked up by id: a list index would name
// another record once anything before it is erased.
bool ReadAnchor(const WhipData& whip, float pos[2], float* heading, float* halfWidth) {
  const WhipVariant& v = kVariants[whip.variant];
  *halfWidth = v.halfWidth;
  // Each case fills pos and heading only when the anchor is found; on false, only halfWidth has
  // been written.
  switch (v.anchor) {
    case Anchor::Missile: {
      const MissileShot* m = MissileFindById(whip.anchorId);
      if (m == nullptr) return false;
      pos[0] = m->pos[0];
      pos[1] = m->pos[1];
      // Variant 4 follows the missile's direction of motion rather than its facing, and its width
      // grows with appear; for example, appear 0.5 gives a half width of 15.
      if (v.heading == Heading::MissileMove) {
        *heading = m->moveAngle;
        *halfWidth = v.halfWidth * m->appear;
      } else {
        *heading = m->angle;
      }
      return true;
    }
    case Anchor::Beam: {
      const BeamShot* b = BeamFindById(whip.anchorId);
      if (b == nullptr) return false;
      pos[0] = b->pos[0];
      pos[1] = b->pos[1];
      *heading = b->moveAngle;
      return true;
    }
    case Anchor::Actor: {
      const EnemyData* e = EnemyFind(whip.anchorId);
      if (e == nullptr) return false;
      pos[0] = e->pos[0];
      pos[1] = e->pos[1];
      if (v.heading == Heading::ActorLastMove) {
        // The direction of the actor's last move. The actor pass has already
        // set prevPos to pos when whips update, so the move is measured from
        // where this whip last found the actor (from prevPos on its first
        // update).
        const bool sampled = whip.points[kWhipPointCount - 1].present != 0;
        // points[19] is the first section ever written, so its present flag means anchorLast
        // already holds a position from an earlier update.
        const float fromX = sampled ? whip.anchorLast[0] : e->prevPos[0];
        const float fromY = sampled ? whip.anchorLast[1] : e->prevPos[1];
        *heading = GameAtan2(pos[1] - fromY, pos[0] - fromX);
      } else {
        *heading = e->angle;
      }
      return true;
    }
  }
  // Reached only for an Anchor value outside the three cases, which ends the whip.
  return false;
}

// edgeA lies on the side the normal points to and edgeB on the opposite side; z is always 0.
void WriteSection(WhipPoint& point, const float pos[2], float nx, float ny, float halfWidth) {
  point.edgeA[0] = pos[0] + halfWidth * nx;
  point.edgeA[1] = pos[1] + halfWidth * ny;
  point.edgeA[2] = 0.0f;
  point.edgeB[0] = pos[0] - halfWidth * nx;
  point.edgeB[1] = pos[1] - halfWidth * ny;
  point.edgeB[2] = 0.0f;
  point.present = 1;
}

// Returns false when the anchor is gone, so WhipUpdate erases the whip; otherwise it adds exactly
// one section.
bool FollowAnchor(WhipData& whip) {
  float pos[2];
  float heading = 0.0f;
  float halfWidth = 0.0f;
  if (!ReadAnchor(whip, pos, &heading, &halfWidth)) return false;
  // The normal is the heading turned a quarter turn, so the section lies across the path; heading
  // 0 gives normal (0,1) and edges at y ± halfWidth.
  const float nx = GameCos(heading + kHalfPi);
  const float ny = GameSin(heading + kHalfPi);
  int slot = -1;
  // The history fills from index 19 downward, so the first unwritten index found from the end is
  // the next one to fill.
  for (int i = kWhipPointCount - 1; i >= 0; --i) {
    if (whip.points[i].present == 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    // When the history is full, every section moves one index toward 19, dropping the oldest at
    // 19, and the new section goes in at 0, so a lower index is always newer.
    for (int i = kWhipPointCount - 1; i > 0; --i) whip.points[i] = whip.points[i - 1];
    slot = 0;
  }
  WriteSection(whip.points[slot], pos, nx, ny, halfWidth);
  // Kept for the ActorLastMove heading on the next update.
  whip.anchorLast[0] = pos[0];
  whip.anchorLast[1] = pos[1];
  return true;
}

// The vertex's z is always 0, whatever edge[2] holds.
void SetVertex(kiva::Vertex3D& v, const float edge[3], kiva::Color32 colour, float u, float tv) {
  v = kiva::Vertex3D{edge[0], edge[1], 0.0f, colour, u, tv};
}

// The one shared strip is cleared and refilled for every quad, so each quad is rendered by its own
// call.
void Submit(kiva::Primitive3D* strip, const kiva::Vertex3D quad[4]) {
  strip->Clear();
  strip->ResetTransform();
  strip->Update();
  strip->AddQuad(quad);
  strip->Render();
}

// Draws nothing for a colour slot or variant outside the tables, or for an entry not yet loaded.
void DrawStrip(const WhipData& whip) {
  if (whip.colourSlot < 0 || whip.colourSlot >= kWhipColourSlotCount) return;
  if (whip.variant < 0 || whip.variant >= kWhipVariantCount) return;
  kiva::Primitive3D* strip = WhipPrimitiveTable[whip.colourSlot][whip.variant];
  if (strip == nullptr || WhipTextureTable[whip.colourSlot][whip.variant] == nullptr) return;
  kiva::Vertex3D quad[4];
  // Only pairs whose two sections are both written are drawn, so a whip with a single section
  // draws nothing.
  for (int i = 0; i + 1 < kWhipPointCount; ++i) {
    const WhipPoint& near = whip.points[i];
    const WhipPoint& far = whip.points[i + 1];
    if (near.present == 0 || far.present == 0) continue;
    // The texture coordinate along the whip follows the history index; for example, pair (3,4)
    // spans 38.4 to 51.2 texels, so the pattern is tied to the index, not to the distance
    // travelled.
    const float along0 = kTexelsPerIndex * static_cast<float>(i);
    const float along1 = kTexelsPerIndex * static_cast<float>(i + 1);
    if (whip.variant != kTwoLayerVariant) {
      SetVertex(quad[0], near.edgeB, kHalfWhite, 0.0f, along0);
      SetVertex(quad[1], far.edgeB, kHalfWhite, 0.0f, along1);
      SetVertex(quad[2], far.edgeA, kHalfWhite, kTexelsAcross, along1);
      SetVertex(quad[3], near.edgeA, kHalfWhite, kTexelsAcross, along0);
      Submit(strip, quad);
      continue;
    }
    // The texture turned: along the whip in u, the two layers from two bands in v.
    SetVertex(quad[0], near.edgeB, kHalfWhite, along0, 63.0f);
    SetVertex(quad[1], far.edgeB, kHalfWhite, along1, 63.0f);
    SetVertex(quad[2], far.edgeA, kHalfWhite, along1, 127.0f);
    SetVertex(quad[3], near.edgeA, kHalfWhite, along0, 127.0f);
    Submit(strip, quad);
    // The front layer takes band 0..64 at full white and is drawn additively; the blend mode is
    // set back to normal afterwards.
    SetVertex(quad[0], near.edgeB, kWhite, along0, 0.0f);
    SetVertex(quad[1], far.edgeB, kWhite, along1, 0.0f);
    SetVertex(quad[2], far.edgeA, kWhite, along1, 64.0f);
    SetVertex(quad[3], near.edgeA, kWhite, along0, 64.0f);
    kiva::SetBlendMode(kiva::BlendAdd);
    Submit(strip, quad);
    kiva::SetBlendMode(kiva::BlendNormal);
  }
}

// Appends nothing and returns -1 for a variant that is not the owner's.
int CreateOwned(CharaId owner, int variant, int colourSlot, int anchorId) {
  if (!OwnsVariant(owner, variant)) return -1;
  // Value-initialised, so every present flag starts at 0 and the new whip draws nothing until it
  // has two sections.
  WhipData whip{};
  whip.variant = variant;
  whip.kind = owner;
  whip.colourSlot = colourSlot;
  whip.age = 0;
  whip.anchorId = anchorId;
  WhipList.push_back(whip);
  return static_cast<int>(WhipList.size()) - 1;
}

bool UpdateOwned(CharaId owner, WhipData* whip) {
  // A null whip or another owner's variant returns true, so WhipUpdate keeps it.
  if (whip == nullptr || !OwnsVariant(owner, whip->variant)) return true;
  return FollowAnchor(*whip);
}

void DrawOwned(CharaId owner, WhipData* whip) {
  if (whip != nullptr && OwnsVariant(owner, whip->variant)) DrawStrip(*whip);
}

}  // namespace

// Releases the entries before the loaders refill them, so nothing from an earlier battle stays in
// the tables.
void WhipInit() {
  kiva::LogPrintf("-------------------------->> Whip Init start <<--------------------------\n");
  ReleaseTables();
  WhipList.clear();
  // While the list stays within 256 whips, appending does not reallocate it.
  WhipList.reserve(kWhipListReserve);
  kiva::LogPrintf("-------------------------->> Whip Init orver <<--------------------------\n");
}

void WhipExit() {
  kiva::LogPrintf("-------------------------->> Whip Exit start <<--------------------------\n");
  ReleaseTables();
  WhipList.clear();
  kiva::LogPrintf("-------------------------->> Whip Exit orver <<--------------------------\n");
}

void WhipUpdate() {
  // i advances only when the whip is kept, because an erase moves the next whip into index i.
  for (size_t i = 0; i < WhipList.size();) {
    WhipData& whip = WhipList[i];
    whip.age += 1;
    // The slot is chosen by the whip's kind, its owner's CharaId, and its return value decides
    // whether the whip stays.
    if (CallKindSlot(WhipUpdateTable, whip.kind, &whip)) {
      ++i;
    } else {
      WhipList.erase(WhipList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void WhipDraw() {
  for (WhipData& whip : WhipList) CallKindSlot(WhipDrawTable, whip.kind, &whip);
}

// Both old entries are released first. If no strip is made, the texture is still stored, but
// DrawStrip needs both entries, so the whip draws nothing.
void WhipLoadVariant(int colourSlot, int variant, const char* pack, const char* key) {
  if (colourSlot < 0 || colourSlot >= kWhipColourSlotCount || variant < 0 || variant >= kWhipVariantCount) return;
  ReleaseEntry(WhipPrimitiveTable[colourSlot][variant]);
  ReleaseEntry(WhipTextureTable[colourSlot][variant]);
  kiva::Texture* texture = kiva::CreateTextureFromPack(pack, key, 1, nullptr);
  kiva::Primitive3D* strip = kiva::CreatePrimitive3D(2, kiva::BlendAdd, 0);
  if (strip != nullptr) strip->SetTexture(texture);
  WhipTextureTable[colourSlot][variant] = texture;
  WhipPrimitiveTable[colourSlot][variant] = strip;
}

// The five owners' slots: one shared whip, each slot taking its own variants.
#define WHIP_OWNER_SLOTS(Owner, Id)                                                                            \
  int Owner##WhipCreate(int variant, int colourSlot, int anchorId) {                                           \
    return CreateOwned(Id, variant, colourSlot, anchorId);                                                     \
  }                                                                                                            \
  bool Owner##WhipUpdate(WhipData* whip) { return UpdateOwned(Id, whip); }                                     \
  void Owner##WhipDraw(WhipData* whip) { DrawOwned(Id, whip); }

// Each expansion defines one owner's three public slots, each passing that owner's CharaId to the
// shared helpers.
WHIP_OWNER_SLOTS(Dobra, CHARA_DOBRA)
WHIP_OWNER_SLOTS(Fenwy, CHARA_FENWY)
WHIP_OWNER_SLOTS(Rotor, CHARA_ROTOR)
WHIP_OWNER_SLOTS(Bexil, CHARA_BEXIL)
WHIP_OWNER_SLOTS(Corvi, CHARA_CORVI)

#undef WHIP_OWNER_SLOTS
