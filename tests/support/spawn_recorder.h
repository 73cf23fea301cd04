// Notes what a character's act handlers create, for the scripted-move tests:
// every weapon, effect (its own set and the common set) and actor made while
// one of the character's act handlers runs for the fighter of one side, with
// the fighter's action, frame, energies and gauge at that moment. What the
// shots, effects and actors create later by themselves is not noted.
#pragma once
#include <vector>

#include "game/shell/tables.h"

struct Spawn {
  char module;  // B beam, L laser, M missile, F flash, E own effect, C common effect, A actor
  int code;
  int action;
  int frame;
  float energyA, energyB, hyper;
};

// Wraps the create slots of `chara` (and the common effect slot) and the act
// handlers of the codes [first, last]. The registry's tables hold the wrappers
// until they are filled again (ApplicationDataInit).
void SpawnRecorderAttach(CharaId chara, ActionCode first, ActionCode last, int side = 1);
// What was noted since the last attach or clear.
std::vector<Spawn>& SpawnLog();
void SpawnLogClear();
