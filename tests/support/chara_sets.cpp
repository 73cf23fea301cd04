#include "support/chara_sets.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/resource/imageloader.h"

std::vector<std::string> FrameKeys(const char* stem, int frames, bool twoDigits) {
  std::vector<std::string> out;
  for (int i = 0; i < frames; ++i) {
    out.push_back(stem + std::string(twoDigits && i < 10 ? "0" : "") + std::to_string(i));
  }
  return out;
}

std::vector<CharaSetRow> ExpandSets(const CharaSpriteSet* sets, size_t count) {
  std::vector<CharaSetRow> out;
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

int FramesOf(const std::vector<CharaSetRow>& rows, ActionCode code) {
  for (const CharaSetRow& r : rows) {
    if (r.code == code) return static_cast<int>(r.keys.size());
  }
  return 0;
}

int ExpectPacksHoldEveryFrame(const std::vector<const char*>& packs, const std::vector<CharaSetRow>& rows) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  if (bin == nullptr) return -1;
  int checked = 0;
  for (const char* pack : packs) {
    const std::string path = std::string(bin) + "/" + pack;
    for (const CharaSetRow& r : rows) {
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
