// The character move tests' spawn log: a character's create slots (beam,
// laser, missile, flash, its own effects, actors, and when asked the common
// effect set) are wrapped so that every
// create made while one of its act handlers runs for the fighter of side 1 is
// noted with the move, the move's frame and the gauges at that moment. Shots'
// and actors' own later spawns (made in their updates) are not noted.
#pragma once
#include <vector>

#include "game/shell/tables.h"

struct Spawn {
  char module;  // B beam, L laser, M missile, F strike, E own effect, C common effect, A actor
  int code;     // attack or effect code, or the actor's variant
  int action;
  int frame;
  float energyA, energyB, hyper = 0.0f;
};

extern std::vector<Spawn> g_spawns;

// The watch on the act handlers: how many watched handlers are running now
// (0: none), and a call after every watched handler returns (may be null; a
// new watch clears it).
extern int g_charaActDepth;
extern void (*g_charaAfterAct)();

// Wraps the slots of `chara` and the act handlers of the codes
// [firstCode, firstCode + count) (the registry's tables must be filled);
// with `commonEffects` the common effect slot too (noted as C).
void WatchCharacterSpawns(CharaId chara, ActionCode firstCode, int count, bool commonEffects = false);
