/*
 * Expands a loader's sprite-set list into one row per run of equal codes, with each frame's pack
 * key formatted through CharaFrameKey, and compares such rows code by code. It also asks a
 * generated pack, through the engine's image loader, whether it holds an entry. It defines the
 * state shared by the header's act-watch templates: the running depth, the replaced handlers and
 * the after-act hook.
 */
#include "support/chara_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/resource/imageloader.h"

int g_charaActDepth = 0;
ActionLogicFn g_charaWatchedActs[kActionCodeCount];
void (*g_charaAfterAct)() = nullptr;

std::vector<std::string> CharaFrameKeys(const char* stem, int frames) {
  std::vector<std::string> out;
  // Example: stem "run" and 12 frames give run00 to run09, then run10 and run11; an index of 100
  // or more gets three digits.
  for (int i = 0; i < frames; ++i) out.push_back(stem + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

std::vector<CharaSetRow> CharaExpandSets(const CharaSpriteSet* sets, size_t count) {
  std::vector<CharaSetRow> out;
  for (size_t s = 0; s < count; ++s) {
    // Only adjacent sets with the same code merge into one row, so a code that comes back after
    // another code starts a second row, and CharaFramesOf finds only the first.
    if (out.empty() || out.back().code != sets[s].code) out.push_back({sets[s].code, {}, sets[s].size});
    // Every set merged into a row must carry the plane size of the row's first set.
    EXPECT_EQ(out.back().size, sets[s].size) << sets[s].key;
    for (int i = 0; i < sets[s].frames; ++i) {
      char key[64];
      EXPECT_TRUE(CharaFrameKey(key, sizeof key, sets[s].key, i));
      out.back().keys.push_back(key);
    }
  }
  return out;
}

int CharaFramesOf(const std::vector<CharaSetRow>& rows, ActionCode code) {
  for (const CharaSetRow& r : rows) {
    if (r.code == code) return static_cast<int>(r.keys.size());
  }
  return 0;
}

void ExpectSameSets(const std::vector<CharaSetRow>& got, const std::vector<CharaSetRow>& want) {
  // The assertion stops the test on a count mismatch, so the loop never indexes past the end of
  // got.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].code, want[i].code) << i;
    EXPECT_EQ(got[i].keys, want[i].keys) << want[i].code;
    EXPECT_EQ(got[i].size, want[i].size) << want[i].code;
  }
}

bool GeneratedPackHas(const char* pack, const std::string& key) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  // Without TR2_BINARY_DIR the answer is false, the same as for a missing entry.
  if (bin == nullptr) return false;
  const std::string path = std::string(bin) + pack;
  kiva::ImageLoader* loader = kiva::CreateImageLoader();
  if (loader == nullptr) return false;
  // The entry counts as present when LoadFromPack returns null; the loader is released either way.
  const bool ok = loader->LoadFromPack(path.c_str(), key.c_str(), nullptr) == nullptr;
  loader->Release();
  return ok;
}
