#include "support/chara_sets.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/resource/imageloader.h"

std::vector<std::string> FrameKeys(const char* stem, int frames) {
  std::vector<std::string> out;
  for (int i = 0; i < frames; ++i) out.push_back(stem + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

std::vector<SpriteSetKeys> ExpandSpriteSets(const CharaSpriteSet* sets, size_t count) {
  std::vector<SpriteSetKeys> out;
  for (size_t s = 0; s < count; ++s) {
    if (out.empty() || out.back().code != sets[s].code) out.push_back({sets[s].code, {}, sets[s].size});
    EXPECT_EQ(out.back().size, sets[s].size) << sets[s].key;
    for (int i = 0; i < sets[s].frames; ++i) {
      char key[64];
      EXPECT_TRUE(CharaFrameKey(key, sizeof key, sets[s].key, i));
      out.back().keys.push_back(key);
    }
  }
  return out;
}

int FramesOfSet(const std::vector<SpriteSetKeys>& rows, ActionCode code) {
  for (const SpriteSetKeys& r : rows) {
    if (r.code == code) return static_cast<int>(r.keys.size());
  }
  return 0;
}

void ExpectSpriteSets(const std::vector<SpriteSetKeys>& got, const std::vector<SpriteSetKeys>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].code, want[i].code) << i;
    EXPECT_EQ(got[i].keys, want[i].keys) << want[i].code;
    EXPECT_EQ(got[i].size, want[i].size) << want[i].code;
  }
}

size_t ExpectKeysInPacks(const std::vector<std::string>& packs, const std::vector<SpriteSetKeys>& rows) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  if (bin == nullptr) return 0;
  size_t checked = 0;
  for (const std::string& pack : packs) {
    const std::string path = std::string(bin) + "/" + pack;
    for (const SpriteSetKeys& r : rows) {
      for (const std::string& key : r.keys) {
        kiva::ImageLoader* loader = kiva::CreateImageLoader();
        EXPECT_NE(loader, nullptr);
        if (loader == nullptr) return checked;
        EXPECT_EQ(loader->LoadFromPack(path.c_str(), key.c_str(), nullptr), nullptr) << pack << " " << key;
        loader->Release();
        ++checked;
      }
    }
  }
  return checked;
}
