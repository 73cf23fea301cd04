// Battle input gathering.
#include "game/battle/battleinput.h"

#include "game/battle/battlenet.h"
#include "game/battle/commonact.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"

namespace {

ButtonWord LastWords[2] = {0, 0};
BattleKeyScript KeyScript = nullptr;
void* KeyScriptContext = nullptr;

void ReadLocal(int side, int device, ButtonWord* word) {
  if (KeyScript != nullptr) {
    *word = KeyScript(KeyScriptContext, side, GameFrame);
  } else {
    ReadController(device, word, false);
  }
}

CpuInputFn CpuGeneratorOf(const PlayerData& p) {
  // Difficulty 3 has no generator of its own: it plays as level 2.
  CpuInputFn fn = CharaCpuGenerator(p.chara, MatchSetup.difficulty);
  if (fn == nullptr) return &CommonCpuInput;
  return fn;
}

}  // namespace

void SetBattleKeyScript(BattleKeyScript script, void* context) {
  KeyScript = script;
  KeyScriptContext = context;
}

void GameRecordKey(int side, ButtonWord word) {
  if (side < 0 || side > 1) return;
  if (MatchSetup.playType == PLAYTYPE_REPLAY) return;
  std::vector<ButtonWord>& keys = ReplayData.keys[side];
  if (GameTimer == 999) {
    keys.push_back(word);
  } else if (GameFrame >= 0 && static_cast<size_t>(GameFrame) < keys.size()) {
    keys[static_cast<size_t>(GameFrame)] = word;
  }
}

ButtonWord GameLastInputWord(int side) { return (side == 0 || side == 1) ? LastWords[side] : 0; }

bool GameLocalDashDown() {
  const size_t n = PlayerList.size() < 2 ? PlayerList.size() : 2;
  for (size_t s = 0; s < n; ++s) {
    const PlayerData& p = PlayerList[s];
    if (p.inputSource >= CONTROLLER_NONE) continue;
    ButtonWord word = 0;
    ReadLocal(static_cast<int>(s), p.inputSource, &word);
    if ((word & BUTTON_DASH) != 0) return true;
  }
  return false;
}

void GameGatherInputs() {
  ButtonWord words[2] = {0, 0};
  const size_t n = PlayerList.size() < 2 ? PlayerList.size() : 2;
  const bool network = MatchSetup.playType == PLAYTYPE_NETWORK;

  // 1. no input
  for (size_t s = 0; s < n; ++s) {
    if (PlayerList[s].inputSource == CONTROLLER_NONE) {
      words[s] = 0;
      GameRecordKey(static_cast<int>(s), 0);
    }
  }
  // 2. computer
  for (size_t s = 0; s < n; ++s) {
    PlayerData& p = PlayerList[s];
    if (p.inputSource != CONTROLLER_CPU) continue;
    ButtonWord work = 0;
    CpuGeneratorOf(p)(&p, &work);
    if (MatchSetup.mode == GAMEMODE_PRACTICE) work = 0;
    words[s] = work;
    GameRecordKey(static_cast<int>(s), work);
  }
  // 3. remote (the exchange has brought the frame's word, or it can no
  // longer come: the marker then applies as no buttons; once the match is
  // over a remote side reads nothing, as the local sides do)
  if (network) {
    for (size_t s = 0; s < n; ++s) {
      if (PlayerList[s].inputSource != CONTROLLER_REMOTE) continue;
      if (GameMatchOver != 0) {
        GameRecordKey(static_cast<int>(s), 0);
        continue;
      }
      GameApplyKeyInfo(static_cast<int>(s), GameFrame, &words[s]);
    }
  }
  // 4. local devices
  for (size_t s = 0; s < n; ++s) {
    const PlayerData& p = PlayerList[s];
    if (p.inputSource >= CONTROLLER_NONE) continue;
    ButtonWord word = 0;
    if (network && GameMatchOver != 0) {
      // Once the match is decided the machines stop exchanging keys: a local
      // side then reads nothing, so both copies (and their replays) stay alike.
    } else if (!network) {
      ReadLocal(static_cast<int>(s), p.inputSource, &word);
    } else {
      if (GameFrame % GameNet().Delay() == 0) {
        ReadLocal(static_cast<int>(s), p.inputSource, &word);
        GameNetSample(static_cast<int>(s), word);
      }
      GameApplyKeyInfo(static_cast<int>(s), GameFrame, &word);
    }
    words[s] = word;
    GameRecordKey(static_cast<int>(s), word);
  }
  // 5. replay playback
  if (MatchSetup.playType == PLAYTYPE_REPLAY) {
    for (size_t s = 0; s < n; ++s) words[s] = ReplayGetKey(ReplayData, static_cast<int>(s), GameFrame);
  }
  // 6. edge states and the opening masks
  for (size_t s = 0; s < n; ++s) {
    ButtonStates& b = PlayerList[s].buttons;
    UpdateButtonStates(words[s], &b);
    if (GameFrame < 200 || GameMatchOver != 0) {
      b.wa = b.wb = b.guard = b.hyper = BUTTON_STATE_UP;
    }
    if (GameFrame < 100 || GameMatchOver != 0) {
      b.up = b.down = b.left = b.right = b.dash = BUTTON_STATE_UP;
    }
    LastWords[s] = words[s];
  }
  // 7.
  InputDebugHook(GameFrame, words[0], words[1]);
}
