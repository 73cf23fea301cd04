// What the character tests share: a loader's sprite-set list expanded frame
// by frame, the generated packs asked for an entry, and a watch on the act
// handlers of a block so that a test knows when one of them runs (to tell a
// move's own creates from those of its shots and actors).
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "game/characters/chara.h"
#include "game/shell/tables.h"

// ---------------------------------------------------------------- sprite sets

// One set: its code, the pack key of every frame in order, the plane size.
struct CharaSetRow {
  ActionCode code;
  std::vector<std::string> keys;
  float size;
};
// stem00, stem01, ... (two digits below 10).
std::vector<std::string> CharaFrameKeys(const char* stem, int frames);
// A loader's list expanded to one row per code run, keys formatted as the
// loader formats them.
std::vector<CharaSetRow> CharaExpandSets(const CharaSpriteSet* sets, size_t count);
// Frames of the code's row (0 when it has none).
int CharaFramesOf(const std::vector<CharaSetRow>& rows, ActionCode code);
// Expects the same rows: codes, keys and sizes, in order.
void ExpectSameSets(const std::vector<CharaSetRow>& got, const std::vector<CharaSetRow>& want);
// Whether the image loader reads the entry from the generated pack
// (TR2_BINARY_DIR + pack, pack starting with '/').
bool GeneratedPackHas(const char* pack, const std::string& key);

// ---------------------------------------------------------------- act watching

// Depth of act handlers of a watched block now running (0: none).
extern int g_charaActDepth;
// The handlers the watch replaced, by code.
extern ActionLogicFn g_charaWatchedActs[kActionCodeCount];
// Called after every watched act handler returns (may be null).
extern void (*g_charaAfterAct)();

template <int C>
bool CharaWatchedAct(PlayerData* p) {
  ++g_charaActDepth;
  const bool r = g_charaWatchedActs[C](p);
  --g_charaActDepth;
  if (g_charaAfterAct != nullptr) g_charaAfterAct();
  return r;
}
template <int Base, int... C>
void CharaWatchActs(std::integer_sequence<int, C...>) {
  ((g_charaWatchedActs[Base + C] = ActionLogicTable[Base + C], ActionLogicTable[Base + C] = &CharaWatchedAct<Base + C>),
   ...);
}
// Wraps ActionLogicTable[Base .. Base + Count - 1] (after the registry filled it).
template <int Base, int Count>
void CharaWatchActs() {
  g_charaActDepth = 0;
  g_charaAfterAct = nullptr;
  CharaWatchActs<Base>(std::make_integer_sequence<int, Count>{});
}
