/*
 * Keeps the battle's pop-ups in one vector. MessageInit loads one picture per type from the model
 * pack and reserves room in the list. MessageAdd appends a pop-up at frame 0, and MessageUpdate
 * raises each by 1.5 units and ages it until it expires. MessageDraw turns each pop-up into a
 * screen rectangle through MessageGetQuad. The textures are held here from MessageInit until
 * MessageExit releases them and empties the list.
 */
#include "game/battle/popup.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/gfx/texture.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"

std::vector<MessageData> MessageList;
kiva::Texture* MessageTextures[kMessageSlotCount];

namespace {

constexpr const char* kMessagePack = "mdl\\msgMdl.dat";
// Entry of each type's picture; types 3 and 4 show the same picture.
constexpr const char* kMessageEntries[kMessageTypeCount] = {"msg_canl", "msg_pass", "msg_chrg", "msg_gurd",
                                                            "msg_gurd"};

// Releases each loaded picture and nulls its slot, so a second call, or a draw after it, finds
// only null slots and does nothing.
void ReleaseTextures() {
  for (kiva::Texture*& t : MessageTextures) {
    if (t != nullptr) t->Release();
    t = nullptr;
  }
}

}  // namespace

void MessageInit() {
  kiva::LogPrintf("-------------------------->> Message Init start <<--------------------------\n");
  for (kiva::Texture*& t : MessageTextures) t = nullptr;
  for (int i = 0; i < kMessageTypeCount; ++i) {
    MessageTextures[i] = kiva::CreateTextureFromPack(kMessagePack, kMessageEntries[i], 1, nullptr);
    // A texture object that failed to load stays in its slot; only the log records the failure.
    if (MessageTextures[i] != nullptr && !MessageTextures[i]->IsValid())
      kiva::LogPrintf("▲メッセージ画像[%s]を読み込めませんでした。\n", kMessageEntries[i]);
  }
  MessageList.clear();
  // A few pop-ups at once is the most a battle shows; room for them up front
  // keeps the frame free of allocation.
  MessageList.reserve(32);
  kiva::LogPrintf("-------------------------->> Message Init orver <<--------------------------\n");
}

void MessageExit() {
  kiva::LogPrintf("-------------------------->> Message Exit start <<--------------------------\n");
  ReleaseTextures();
  MessageList.clear();
  MessageList.shrink_to_fit();
  kiva::LogPrintf("-------------------------->> Message Exit orver <<--------------------------\n");
}

void MessageAdd(int type, const float pos[3], int owner) {
  MessageList.push_back(MessageData{type, pos[0], pos[1], pos[2], 0, owner});
}

void MessageUpdate() {
  // Every type rises and expires alike, the guard pop-up of the common
  // actions (type 4) included: it is kept through 41 updates and erased by
  // the 42nd.
  for (size_t i = 0; i < MessageList.size();) {
    MessageData& m = MessageList[i];
    m.y += 1.5f;
    if (m.frame <= kMessageLastFrame) {
      ++m.frame;
      ++i;
    } else {
      // The index is not advanced after an erase, because the next pop-up has moved into slot i.
      MessageList.erase(MessageList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

MessageQuad MessageGetQuad(const MessageData& m) {
  float p[3] = {m.x, m.y, m.z};
  GameWorldToScreen(p);
  const float zoom = CameraZoom;
  float halfW = 50.0f / zoom;
  float halfH = 50.0f / zoom;
  // After frame 20 the picture widens by 1.5 and flattens by 2.5 per frame. At frame 40 (f = 20)
  // the half sizes are 80 and 0 before the zoom division, so it ends as a flat line.
  if (m.frame > 20) {
    const float f = static_cast<float>(m.frame - 20);
    halfW = (50.0f + 1.5f * f) / zoom;
    halfH = (50.0f - 2.5f * f) / zoom;
  }
  MessageQuad q;
  q.left = static_cast<int32_t>(std::lround(p[0] - halfW));
  q.top = static_cast<int32_t>(std::lround(p[1] - halfH));
  q.right = static_cast<int32_t>(std::lround(p[0] + halfW));
  q.bottom = static_cast<int32_t>(std::lround(p[1] + halfH));
  // Odd frames draw at opacity 96 and even frames at 225, so the pop-up blinks on every frame.
  q.alpha = (m.frame % 2 != 0) ? 96u : 225u;
  return q;
}

void MessageDraw() {
  for (const MessageData& m : MessageList) {
    // Types outside the picture table and null pictures are skipped instead of drawn.
    if (m.type < 0 || m.type >= kMessageTypeCount) continue;
    kiva::Texture* t = MessageTextures[m.type];
    if (t == nullptr) continue;
    const MessageQuad q = MessageGetQuad(m);
    const kiva::RectI dst{q.left, q.top, q.right, q.bottom};
    const kiva::RectI src{0, 0, 127, 127};
    t->Draw(dst, 0.0f, src, (q.alpha << 24) | 0x00ffffffu, 1);
  }
}
