/*
 * Helpers shared by the character tests. CharaLoaderRows expands a loader's sprite-set list into
 * one row of frame keys per action code, ExpectSameRows compares two such row lists, and
 * ExpectPacksHoldRows loads every key from two packs. ForEachCharaDrawState feeds a callback a
 * fixed grid of fighter states, setting the global GameFrame along the way. CharaPoseOf and
 * ExpectPoseTable check the single layer that a draw handler lists.
 */
#include "support/chara_sets.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/resource/imageloader.h"
#include "game/battle/player.h"

std::vector<std::string> CharaSetKeys(const char* stem, int frames, bool twoDigits) {
  std::vector<std::string> out;
  for (int i = 0; i < frames; ++i) {
    // A zero is added only below ten, so stem "run" with 12 frames gives run00 … run09, run10,
    // run11.
    out.push_back(stem + std::string(twoDigits && i < 10 ? "0" : "") + std::to_string(i));
  }
  return out;
}

std::vector<CharaSetRow> CharaLoaderRows(const CharaSpriteSet* sets, size_t count) {
  std::vector<CharaSetRow> out;
  for (size_t s = 0; s < count; ++s) {
    // A new row starts only when the code differs from the last row's, so entries of one code that
    // are not consecutive make two rows. The row keeps the first entry's size.
    if (out.empty() || out.back().code != sets[s].code) out.push_back({sets[s].code, {}, sets[s].size});
    // Every later entry joined to the row must have the same plane size.
    EXPECT_EQ(out.back().size, sets[s].size) << sets[s].key;
    for (int i = 0; i < sets[s].frames; ++i) {
      char key[64];
      // A false return from CharaFrameKey fails the test.
      EXPECT_TRUE(CharaFrameKey(key, sizeof key, sets[s].key, i));
      out.back().keys.push_back(key);
    }
  }
  return out;
}

int CharaRowFrames(const std::vector<CharaSetRow>& rows, ActionCode code) {
  for (const CharaSetRow& r : rows) {
    // The first row with the code wins; 0 means no row has it.
    if (r.code == code) return static_cast<int>(r.keys.size());
  }
  return 0;
}

void ExpectSameRows(const std::vector<CharaSetRow>& got, const std::vector<CharaSetRow>& want) {
  // Stops when the counts differ, so the indexing below stays in range.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].code, want[i].code) << i;
    EXPECT_EQ(got[i].keys, want[i].keys) << want[i].code;
    EXPECT_EQ(got[i].size, want[i].size) << want[i].code;
  }
}

bool ExpectPacksHoldRows(const std::vector<CharaSetRow>& rows, const char* packA, const char* packB) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  // Without the build folder there are no packs, and the caller skips.
  if (bin == nullptr) return false;
  size_t checked = 0;
  for (const char* pack : {packA, packB}) {
    // The pack name is appended directly, so it carries its own leading "/".
    const std::string path = std::string(bin) + pack;
    for (const CharaSetRow& r : rows) {
      for (const std::string& key : r.keys) {
        kiva::ImageLoader* loader = kiva::CreateImageLoader();
        EXPECT_NE(loader, nullptr);
        // Returns true so the caller does not skip; the failure is already recorded.
        if (loader == nullptr) return true;
        EXPECT_EQ(loader->LoadFromPack(path.c_str(), key.c_str(), nullptr), nullptr) << pack << " " << key;
        loader->Release();
        ++checked;
      }
    }
  }
  size_t frames = 0;
  for (const CharaSetRow& r : rows) frames += r.keys.size();
  // Each key is tried once per pack, so 3 rows of 8 frames give 48 loads.
  EXPECT_EQ(checked, 2u * frames);
  return true;
}

void ForEachCharaDrawState(void (*check)(const PlayerData& p, void* context), void* context) {
  const float facings[] = {0.3f, 2.5f, -2.0f};
  for (int f = 0; f <= kCharaDrawLastFrame; ++f) {
    for (int variant = 0; variant < kCharaDrawVariants; ++variant) {
      PlayerData p{};
      p.actionFrame = f;
      // Variant v uses facing v%3, side v/3%2, GameFrame f + v/6 and input v%4. For example, v=7
      // gives facing 2.5, side 0, GameFrame f+1 and right pressed.
      p.facing = facings[variant % 3];
      p.opponentOnRight = static_cast<uint8_t>(variant / 3 % 2);
      // GameFrame is a global, and it is set before each call so that handlers reading it see the
      // matching value.
      GameFrame = f + variant / 6;
      if (variant % 4 == 1) p.buttons.left = BUTTON_STATE_HELD;
      if (variant % 4 == 2) p.buttons.up = BUTTON_STATE_HELD;
      if (variant % 4 == 3) p.buttons.right = BUTTON_STATE_PRESSED;
      check(p, context);
    }
  }
}

bool CharaPoseOf(CharaLayersFn layers, ActionCode handler, const PlayerData& p, CharaLayer* out) {
  CharaLayer list[kCharaMaxLayers];
  const size_t n = layers(handler, &p, list);
  // More than one layer fails the test, but the first layer is still returned.
  EXPECT_LE(n, 1u) << handler;
  if (n == 0) return false;
  *out = list[0];
  return true;
}

void ExpectPoseTable(CharaLayersFn layers, const std::vector<CharaPoseCase>& cases) {
  for (const CharaPoseCase& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    CharaLayer pose{};
    // The assertion ends the whole table at the first case with no layer, so later cases would
    // otherwise read an unset pose.
    ASSERT_TRUE(CharaPoseOf(layers, c.handler, p, &pose)) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
  }
}
