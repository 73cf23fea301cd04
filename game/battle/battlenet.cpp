// The network key exchange, as far as a battle without a link needs it: the
// words come from the key vectors and nothing is sent or waited for.
#include "game/battle/battlenet.h"

#include "game/shell/padinput.h"
#include "game/shell/replay.h"

int GameNetInputDelay() { return 1; }

bool GameNetStartSync() { return true; }

bool GamePollNetPackets(int) { return true; }

bool GameApplyKeyInfo(int side, int frame, ButtonWord* out) {
  *out = BUTTON_NOT_RECEIVED;
  if (side < 0 || side > 1 || frame < 0) return true;
  const std::vector<ButtonWord>& keys = ReplayData.keys[side];
  if (static_cast<size_t>(frame) < keys.size()) *out = keys[static_cast<size_t>(frame)];
  return true;
}

void GameSendKeyInfo(int, ButtonWord) {}

void GameNetDisconnect() {}
