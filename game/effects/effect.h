// The Effect module: the battle's short-lived visual effects (hit flashes,
// explosions, smoke, trails, auras, the dash trail that doubles as a graze
// target). Every effect is one EffectData record in EffectList; what it looks
// like is decided by its effect set, three plain functions stored at the set's
// CharaId in EffectCreateTable, EffectUpdateTable and EffectDrawTable
// (tables.h). Entry 0 is the common set (commoneffect.h).
//
// Creating an effect: call the create slot of a set, for example
//   EffectData* e = EffectCreateTable[0](1300, colour, pos, angle, serial, 0,
//   side);
// The pointer stays valid until the update pass erases that record; callers
// may change its fields at once (before the next update pass). A code the set
// does not have appends nothing and returns null.
//
// Also here: PooledList, the stable linked list behind EffectList,
// ParticleList and SparkList, and the draw helpers every effect set shares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>

#include "engine/app/math.h"
#include "game/shell/tables.h"

namespace kiva {
class Texture;
struct RectI;
}  // namespace kiva

// ---------------------------------------------------------------- PooledList

// A doubly linked list whose nodes come from a pool that only grows. A record
// never moves while it lives, so pointers and references to it stay valid
// until it is erased; erased nodes go back to a free list and are reused by
// later appends, so a list that has reached its working size appends and
// erases without allocating. Records are kept in append order.
template <class T>
class PooledList {
 public:
  struct Node {
    T value{};
    Node *prev = nullptr;
    Node *next = nullptr;
  };

  template <class N, class V>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = V *;
    using reference = V &;
    Iter() = default;
    explicit Iter(N *node) : node_(node) {}
    V &operator*() const { return node_->value; }
    V *operator->() const { return &node_->value; }
    // Reads the successor now, so records appended after this one since the
    // iterator was made are reached.
    Iter &operator++() {
      node_ = node_->next;
      return *this;
    }
    Iter operator++(int) {
      Iter old = *this;
      node_ = node_->next;
      return old;
    }
    bool operator==(const Iter &o) const { return node_ == o.node_; }
    bool operator!=(const Iter &o) const { return node_ != o.node_; }
    N *node() const { return node_; }

   private:
    N *node_ = nullptr;
  };
  using iterator = Iter<Node, T>;
  using const_iterator = Iter<const Node, const T>;

  PooledList() = default;
  PooledList(const PooledList &) = delete;
  PooledList &operator=(const PooledList &) = delete;

  // Grows the pool so that n records fit without further allocation.
  void Reserve(size_t n) {
    while (pool_.size() < n) {
      pool_.emplace_back();
      Node *node = &pool_.back();
      node->next = free_;
      free_ = node;
    }
  }
  size_t capacity() const { return pool_.size(); }

  // Appends a node and returns its record as it was left by its last use (or
  // value-initialised for a fresh node): the caller sets every field. Lets
  // records that own buffers (a spark's trail) keep their capacity.
  T &AppendRecycled() {
    if (free_ == nullptr) Reserve(pool_.size() + 1);
    Node *node = free_;
    free_ = node->next;
    node->prev = tail_;
    node->next = nullptr;
    if (tail_ != nullptr) {
      tail_->next = node;
    } else {
      head_ = node;
    }
    tail_ = node;
    ++size_;
    return node->value;
  }
  // Appends a copy of the record; returns the stored record.
  T &PushBack(const T &value) {
    T &slot = AppendRecycled();
    slot = value;
    return slot;
  }

  // Erases the record at it; returns the record that followed it.
  iterator Erase(iterator it) {
    Node *node = it.node();
    Node *next = node->next;
    if (node->prev != nullptr) {
      node->prev->next = next;
    } else {
      head_ = next;
    }
    if (next != nullptr) {
      next->prev = node->prev;
    } else {
      tail_ = node->prev;
    }
    node->prev = nullptr;
    node->next = free_;
    free_ = node;
    --size_;
    return iterator(next);
  }

  // Erases every record (the pool keeps its nodes).
  void Clear() {
    while (head_ != nullptr) Erase(iterator(head_));
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator begin() { return iterator(head_); }
  iterator end() { return iterator(nullptr); }
  const_iterator begin() const { return const_iterator(head_); }
  const_iterator end() const { return const_iterator(nullptr); }
  T &front() { return head_->value; }
  T &back() { return tail_->value; }

 private:
  std::deque<Node> pool_;  // grows at the back only: nodes never move
  Node *free_ = nullptr;
  Node *head_ = nullptr;
  Node *tail_ = nullptr;
  size_t size_ = 0;
};

// ---------------------------------------------------------------- records

// One effect.
struct EffectData {
  int32_t kind;      // CharaId of its effect set (0 the common set)
  int32_t code;      // EffectCode: which effect of the set
  int32_t sub;       // create's second argument: colour index or variant
  int32_t ownerKey;  // owner fighter's serial (or an actor's id for some codes)
  int32_t side;      // owner's side, 1 or 2
  int32_t layer;     // 1 drawn over fighters and weapons, 0 under the fighters
  float position[3];
  int32_t age;  // begins at the create's delay; negative = dormant
  float scale;
  float alpha;
  float aux;    // per code (the heading of moving common effects)
  float angle;  // rotation of the drawn quads; the graze shape's turn
  float param;
  float param2;
};

// The live effects in creation order.
extern PooledList<EffectData> EffectList;
// The list's pool is grown to this at EffectInit.
constexpr size_t kEffectListReserve = 2048;

// The effect textures from "mdl\effectMdl.dat", shared by every set's draw
// (null outside a battle). Arrays are indexed by frame or atlas number.
struct EffectTextureSet {
  kiva::Texture *bomb;
  kiva::Texture *hyper;
  kiva::Texture *gaze;
  kiva::Texture *halo;
  kiva::Texture *circle;
  kiva::Texture *spread[2];
  kiva::Texture *diffuse[4];
  kiva::Texture *slash[2];
  kiva::Texture *explosion[2];
  kiva::Texture *burst[4];
  kiva::Texture *impact[4];  // impact0, impact1, impactD0, impactD1
  kiva::Texture *smoke[8];
  kiva::Texture *graySmoke[4];
  kiva::Texture *flameR[6];
  kiva::Texture *flameB[6];
  kiva::Texture *blade[32];
  kiva::Texture *elect[4];
};
extern EffectTextureSet EffectTextures;
extern const char kEffectPack[];  // "mdl\\effectMdl.dat"

// ---------------------------------------------------------------- module

// Battle start: empties EffectList and loads the texture set.
void EffectInit();
// Battle end: releases the texture set and empties EffectList.
void EffectExit();
// One battle frame: ages every record and calls its set's update slot;
// records appended meanwhile are updated in the same pass.
void EffectUpdate();
// Draws the records of one layer (0 or 1) that are not dormant, in list order.
void EffectDraw(int layer);
// Sets the scale of a record a create slot returned (null is ignored).
void EffectSetScale(EffectData *effect, float scale);

// ---------------------------------------------------------------- for effect
// sets

// A zeroed record of a set built from a create's arguments: kind, code, sub,
// ownerKey, side, age := delay, position copied, layer 1, aux and angle both
// the angle argument.
EffectData EffectNewRecord(int kind, int code, int sub, const float pos[3], float angle, int ownerKey, int delay,
                           int side);
// Appends the record to the back of EffectList; returns the stored record.
EffectData *EffectAppend(const EffectData &record);

// The low 8 bits of trunc(maximum * alpha): the alpha byte of a colour word.
inline int EffectAlphaByte(float maximum, float alpha) { return static_cast<int>(maximum * alpha) & 0xFF; }
// An ARGB word from four integers, each taken by its low 8 bits.
inline uint32_t EffectColour(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
         (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}
// The screen rectangle of a quad centred on an arena position: the position
// through GameWorldToScreen, the arena half sizes divided by CameraZoom, each
// edge truncated toward zero.
kiva::RectI EffectScreenRect(const float pos[3], float halfWidth, float halfHeight);
// Draws one quad of a texture centred on an arena position. Rotated quads go
// through Texture::DrawRotate with the given 16-bit angle; a null texture
// draws nothing.
void EffectDrawQuad(kiva::Texture *texture, const float pos[3], float halfWidth, float halfHeight, int srcLeft,
                    int srcTop, int srcRight, int srcBottom, uint32_t colour, int blend, kiva::Angle16 rotation,
                    float depth = 1.0f);
void EffectDrawQuadUnrotated(kiva::Texture *texture, const float pos[3], float halfWidth, float halfHeight, int srcLeft,
                             int srcTop, int srcRight, int srcBottom, uint32_t colour, int blend, float depth = 1.0f);
// Texture k of the sprite set (colour slot of the side's SideColourTable row,
// ActionCode), or null when the set has no such texture.
kiva::Texture *EffectSpriteTexture(int side, int actionCode, int k);
