// What the character tests share about sprite sets: a loader's list expanded
// to the pack keys of every frame, and the check that generated packs hold
// every one of them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "game/characters/chara.h"

// One sprite set: its code, the pack key of each frame, its plane size.
struct CharaSetRow {
  ActionCode code;
  std::vector<std::string> keys;
  float size;
};

// stem00, stem01, ... (stem0, stem1, ... without two digits): `frames` keys.
std::vector<std::string> FrameKeys(const char* stem, int frames, bool twoDigits = true);
// A loader's list expanded per code (consecutive entries of one code joined).
std::vector<CharaSetRow> ExpandSets(const CharaSpriteSet* sets, size_t count);
// Frames of a code in the rows (0 when absent).
int FramesOf(const std::vector<CharaSetRow>& rows, ActionCode code);
// Expects every key of the rows in each pack (paths relative to the data
// folder); returns the number of keys checked, or -1 when TR2_BINARY_DIR is
// not set.
int ExpectPacksHoldEveryFrame(const std::vector<const char*>& packs, const std::vector<CharaSetRow>& rows);
