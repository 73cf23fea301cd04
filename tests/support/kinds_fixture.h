// What the weapon-kind and effect-set tests of a character share: the
// registry's tables, empty module lists and counters, the camera at zoom 1,
// fixed side colours (side 1: 2, 6, 9 in colour slot 0; side 2: 1, 7, 3 in
// slot 1), two active fighters 400 apart (the attacker of side 1 at x -200
// with serial 100, a ROSK of side 2 at x 200 with serial 101) and the random
// sequence seeded with 0 (GameFrame 0). The recording textures are in
// draw_recorders.h.
#pragma once
#include <vector>

#include "game/battle/player.h"
#include "support/draw_recorders.h"
#include "support/savepath_fixture.h"

constexpr int kSerial1 = 100;
constexpr int kSerial2 = 101;

class KindsTest : public SaveFolderTest {
 protected:
  explicit KindsTest(CharaId attacker) : attacker_(attacker) {}
  void SetUp() override;
  void TearDown() override;
  // Every list of the weapon, effect and actor modules emptied.
  static void ClearLists();
  static PlayerData& Attacker() { return PlayerList[0]; }
  static PlayerData& Victim() { return PlayerList[1]; }
  // The attacker on frame `frame` of `action`, with full energy and hyper
  // and no buttons held: how a handler is run frame by frame.
  static void AttackerAt(ActionCode action, int frame) {
    PlayerData& p = Attacker();
    p.action = action;
    p.actionFrame = frame;
    p.energyA = p.energyB = 3.0f;
    p.hyper = 3.0f;
    p.buttons = ButtonStates{};
  }
  static int CountEffects(int kind, int code);
  // Each fighter in its own colour slot (side 1 slot 0, side 2 slot 1), and the
  // fighters' distance measured again.
  static void SlotPerSide();
  // Recording textures as the frames 0.. of a sprite set of a colour slot
  // (owned by the fixture; the set is emptied at the end of the test).
  std::vector<QuadRecorder*> SheetRecorders(int actionCode, int frames = 1, int slot = 0);

 private:
  CharaId attacker_;
  std::vector<int> sheets_;
  std::vector<QuadRecorder*> recorders_;
};
