// Shared by the weapon-kind tests of the characters: the registry's tables,
// empty battle lists, the camera at the origin with zoom 1, fixed side
// colours, and two fighters facing each other 400 apart, with every module
// loop and collision pass live.
#pragma once
#include <gtest/gtest.h>

#include "game/battle/player.h"
#include "game/shell/tables.h"
#include "support/savepath_fixture.h"

class WeaponKindTest : public SaveFolderTest {
 protected:
  static constexpr int kSerial1 = 100;
  static constexpr int kSerial2 = 101;
  // The set-up above with `attacker` on side 1 (serial 100, x -200) and ROSK
  // on side 2 (serial 101, x 200), both with 10000 life; side 1 has colours
  // 2, 6, 9 in slot 0, side 2 colours 1, 7, 3 in slot 1; random seed 0.
  void SetUpFighters(CharaId attacker);
  void TearDown() override;
  // Empties the effect, particle, spark, laser, flash, beam and missile lists
  // and the camera requests.
  static void ClearLists();
  static PlayerData& Attacker() { return PlayerList[0]; }
  static PlayerData& Victim() { return PlayerList[1]; }
  // The effects of a set (0 the common set) and code in EffectList.
  static int CountEffects(int kind, int code);
};
