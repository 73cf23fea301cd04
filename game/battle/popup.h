// Message pop-ups: small word pictures that rise from a fighter's position
// when something notable happens (a dash cancel, a graze, a charged shot, a
// guard), blink, stretch flat and vanish. One growable list for the battle.
#pragma once
#include <cstdint>
#include <vector>

namespace kiva {
class Texture;
}

// Pictures by type.
enum : int32_t {
  MESSAGE_CANCEL = 0,   // "msg_canl": a dash cancels an action
  MESSAGE_GRAZE = 1,    // "msg_pass": a passing shot grazes
  MESSAGE_CHARGE = 2,   // "msg_chrg": a charged shot
  MESSAGE_GUARD = 3,    // "msg_gurd"
  MESSAGE_GUARD_B = 4,  // "msg_gurd" again: the common knock-back and shield actions
};
constexpr int kMessageTypeCount = 5;
constexpr int kMessageSlotCount = 7;
// A pop-up is erased by the update that finds its frame above this.
constexpr int32_t kMessageLastFrame = 40;

struct MessageData {
  int32_t type;   // 0..4
  float x, y, z;  // arena units
  int32_t frame;  // 0 at creation
  int32_t owner;  // serial of the fighter that added it
};

extern std::vector<MessageData> MessageList;
// The pictures (slots 5 and 6 stay empty).
extern kiva::Texture* MessageTextures[kMessageSlotCount];

void MessageInit();
void MessageExit();
void MessageAdd(int type, const float pos[3], int owner);
void MessageUpdate();
void MessageDraw();

// Where and how a pop-up is drawn this frame: the destination rectangle on
// the scene target and the opacity (0 when it is not drawn).
struct MessageQuad {
  int32_t left, top, right, bottom;
  uint32_t alpha;
};
MessageQuad MessageGetQuad(const MessageData& m);
