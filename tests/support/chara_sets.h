// What the character tests share about sprite sets and draws: the loader's
// list expanded frame by frame, the check of every frame against the
// generated packs, and the fighter states every draw handler is tried in.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/characters/chara.h"

struct PlayerData;

struct CharaSetRow {
  ActionCode code;
  std::vector<std::string> keys;
  float size;
};

// stem followed by the frame numbers 0 .. frames-1, two digits ("x00") or plain ("x0").
std::vector<std::string> CharaFrameNames(const char* stem, int frames, bool twoDigits = true);
// A loader's list as rows of (code, every frame's key, size); consecutive sets
// of one code make one row.
std::vector<CharaSetRow> CharaLoaderRows(const CharaSpriteSet* sets, size_t count);
// The frame count of a code's row (0 when absent).
int CharaRowFrames(const std::vector<CharaSetRow>& rows, ActionCode code);
// Expects the loader's rows to be the wanted rows, in order.
void ExpectCharaRows(const std::vector<CharaSetRow>& got, const std::vector<CharaSetRow>& want);
// Loads every key of the rows from each pack of the build folder
// (TR2_BINARY_DIR + pack) and expects each to load; false (nothing loaded)
// when TR2_BINARY_DIR is not set.
bool ExpectCharaRowsInPacks(const std::vector<CharaSetRow>& rows, std::initializer_list<const char*> packs);

// The fighter states a draw handler is tried in: frames 0 to 300 of the
// action, each with twelve variants of facing, side and held direction
// (GameFrame follows). `check` is called with the fighter of each.
constexpr int kCharaDrawLastFrame = 300;
constexpr int kCharaDrawVariants = 12;
void ForEachCharaDrawState(void (*check)(const PlayerData& p, void* context), void* context);
