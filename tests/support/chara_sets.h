// What the character tests share about sprite sets: the loader's list
// expanded frame by frame, compared with the move tables' list, and checked
// against the generated packs of both colours; and the fighter states every
// draw handler is tried in.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "game/characters/chara.h"

struct PlayerData;

// One set: its code, the pack entry of every frame, the plane size.
struct CharaSetRow {
  ActionCode code;
  std::vector<std::string> keys;
  float size;
};

// stem00, stem01, ... (frames below 10); stem0, stem1, ... without `twoDigits`.
std::vector<std::string> CharaSetKeys(const char* stem, int frames, bool twoDigits = true);
// The loader's list expanded to one row per code (consecutive entries of one
// code join), in load order.
std::vector<CharaSetRow> CharaLoaderRows(const CharaSpriteSet* sets, size_t count);
// Frames of a code in the rows (0: no such set).
int CharaRowFrames(const std::vector<CharaSetRow>& rows, ActionCode code);
// Code, keys and size of every row, in order.
void ExpectSameRows(const std::vector<CharaSetRow>& got, const std::vector<CharaSetRow>& want);
// Every key loads from both generated packs ("/mdl/..." under TR2_BINARY_DIR).
// False when TR2_BINARY_DIR is not set (the caller skips).
bool ExpectPacksHoldRows(const std::vector<CharaSetRow>& rows, const char* packA, const char* packB);

// The fighter states a draw handler is tried in: frames 0 to 300 of the
// action, each with twelve variants of facing, side and held direction
// (GameFrame follows). `check` is called with the fighter of each.
constexpr int kCharaDrawLastFrame = 300;
constexpr int kCharaDrawVariants = 12;
void ForEachCharaDrawState(void (*check)(const PlayerData& p, void* context), void* context);

// The one layer a draw handler lists for the fighter, by the character's
// layer list (false when it lists none; more than one fails).
bool CharaPoseOf(CharaLayersFn layers, ActionCode handler, const PlayerData& p, CharaLayer* out);
// (handler, frame) -> set and index, each tried on a fighter with that
// actionFrame and every other field 0.
struct CharaPoseCase {
  ActionCode handler;
  int frame;
  ActionCode set;
  int index;
};
void ExpectPoseTable(CharaLayersFn layers, const std::vector<CharaPoseCase>& cases);
