// A character loader's sprite sets as its tests check them: each set's code,
// the pack keys of its frames and its plane size, against the set table of
// the character and against the generated packs.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "game/characters/chara.h"

struct SpriteSetKeys {
  ActionCode code;
  std::vector<std::string> keys;
  float size;
};

// "stem00", "stem01", ... "stem09", "stem10", ...: the keys of n frames.
std::vector<std::string> FrameKeys(const char* stem, int frames);
// A loader's list expanded to its frame keys; consecutive sets of one code
// make one row (their sizes must agree).
std::vector<SpriteSetKeys> ExpandSpriteSets(const CharaSpriteSet* sets, size_t count);
// The frame count of a code's row (0 when the rows have no such code).
int FramesOfSet(const std::vector<SpriteSetKeys>& rows, ActionCode code);
// The rows the loader builds are the wanted rows, in order.
void ExpectSpriteSets(const std::vector<SpriteSetKeys>& got, const std::vector<SpriteSetKeys>& want);
// Every key of the rows loads from each of the generated packs (paths
// relative to TR2_BINARY_DIR). Returns the keys checked; 0 without the data.
size_t ExpectKeysInPacks(const std::vector<std::string>& packs, const std::vector<SpriteSetKeys>& rows);
