// The generated data folder against the manifest and the game's own loaders:
// every pack entry the manifest names loads through the image loader at its
// size, every sound effect the game asks for loads from "se.dat", every piece
// of the music track table decodes, and the text tables hold their keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/model/xfile.h"
#include "engine/resource/imageloader.h"
#include "game/shell/music.h"
#include "game/shell/sound.h"
#include "game/shell/soundplayer.h"
#include "game/shell/texttable.h"
#include "platform/audio.h"
// The manifest reader of the data tool, so the test reads the manifest
// exactly as the generator does.
#include "tools/datagen/manifest.cpp"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

class DataFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    source_ = Env("TR2_SOURCE_DIR");
    binary_ = Env("TR2_BINARY_DIR");
    if (source_.empty() || binary_.empty()) return;
    std::string error;
    ok_ = datagen::ReadManifest(source_ + "/data/manifest.txt", &manifest_, &error);
    error_ = error;
  }
  void SetUp() override {
    if (source_.empty() || binary_.empty()) GTEST_SKIP() << "TR2_SOURCE_DIR / TR2_BINARY_DIR not set";
    ASSERT_TRUE(ok_) << error_;
  }
  static std::string source_, binary_, error_;
  static bool ok_;
  static datagen::Manifest manifest_;
};
std::string DataFolderTest::source_, DataFolderTest::binary_, DataFolderTest::error_;
bool DataFolderTest::ok_ = false;
datagen::Manifest DataFolderTest::manifest_;

TEST_F(DataFolderTest, EveryPackEntryLoadsAtItsSize) {
  size_t checked = 0;
  for (const auto& pack : manifest_.packs) {
    const std::string path = binary_ + "/" + pack.path;
    for (const auto& e : pack.entries) {
      kiva::ImageLoader* loader = kiva::CreateImageLoader();
      ASSERT_NE(loader, nullptr);
      // Asked for as the game spells it: the loader folds the name.
      const char* message = loader->LoadFromPack(path.c_str(), e.name.c_str(), nullptr);
      EXPECT_EQ(message, nullptr) << pack.path << " : " << e.name << " (manifest line " << e.line << ")";
      int w = 0, h = 0;
      loader->GetSize(&w, &h);
      if (message == nullptr) {
        EXPECT_EQ(w, e.width) << e.name;
        EXPECT_EQ(h, e.height) << e.name;
      }
      loader->Release();
      ++checked;
    }
  }
  EXPECT_GT(checked, 300u);
}

// The entries that the engine and the battle load by fixed names, named here
// independently of the manifest so a dropped manifest line is caught.
TEST_F(DataFolderTest, FixedNamesOfTheGameArePresent) {
  struct Need {
    const char* pack;
    const char* name;
  };
  const Need needs[] = {
      {"mdl/systemMdl.dat", "loading"}, {"mdl/systemMdl.dat", "fade"},     {"mdl/systemMdl.dat", "system"},
      {"mdl/systemMdl.dat", "gauge"},   {"mdl/systemMdl.dat", "damage"},   {"mdl/systemMdl.dat", "bgm_name"},
      {"mdl/systemMdl.dat", "hyperB"},  {"mdl/systemMdl.dat", "hyperG"},   {"mdl/systemMdl.dat", "hyperR"},
      {"mdl/systemMdl.dat", "noise3"},  {"mdl/charaCmnA.dat", "shield03"}, {"mdl/msgMdl.dat", "msg_gurd"},
      {"mdl/menuLetter.dat", "letter_l25"}, {"mdl/menuLetter.dat", "letter_n09"},
      {"mdl/menuLetter.dat", "letter_s09"}, {"mdl/bgMdl.dat", "BF_sky"},   {"mdl/bgMdl.dat", "SL_shpereB"},
      {"mdl/bgMdl.dat", "FT_forest"},   {"mdl/charaPellaA.dat", "pl_system"},
      {"mdl/charaPellaB.dat", "pl_swdCB01"}, {"mdl/charaPellaB.dat", "pl_Bfire"},
  };
  for (const Need& n : needs) {
    kiva::ImageLoader* loader = kiva::CreateImageLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->LoadFromPack((binary_ + "/" + n.pack).c_str(), n.name, nullptr), nullptr)
        << n.pack << " : " << n.name;
    loader->Release();
  }
}

TEST_F(DataFolderTest, EverySoundEffectOfTheGameLoads) {
  ASSERT_EQ(SoundInit(), 1);
  SetSoundBaseFolder((binary_ + "/").c_str());
  LoadSoundEffects();
  for (int id = 0; id < kSoundEffectVoiceId; ++id) {
    EXPECT_GE(GetSoundEffectSlot(id), 0) << "effect id " << id;
  }
  UnloadAllSoundEffects();
  // And every wave the manifest names, by its own name.
  SetSoundPack("se.dat");
  for (const auto& pack : manifest_.soundPacks) {
    for (const auto& w : pack.waves) {
      const int slot = LoadPackedWave(w.name.c_str(), 1);
      EXPECT_GE(slot, 0) << w.name;
      if (slot >= 0) FreeSound(slot);
    }
  }
  SoundRelease();
}

TEST_F(DataFolderTest, EveryMusicPieceDecodes) {
  // The manifest's pieces are exactly the game's track table.
  std::set<std::pair<unsigned, unsigned>> pieces;
  for (const auto& m : manifest_.music) {
    for (const auto& p : m.pieces) pieces.insert({p.offset, p.size});
  }
  std::ifstream in(binary_ + "/bgm.dat", std::ios::binary);
  ASSERT_TRUE(in) << "bgm.dat missing";
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(platform::AudioOpen(8));
  int decoded = 0;
  for (int t = 0; t < kBgmTrackCount; ++t) {
    const BgmTrack& r = BgmTrackTable[t];
    if (r.size == 0) continue;
    EXPECT_TRUE(pieces.count({r.offset, r.size})) << "track " << t << " not in the manifest";
    ASSERT_LE(static_cast<size_t>(r.offset) + r.size, file.size()) << "track " << t;
    platform::AudioMusic* music = platform::AudioLoadMusic(file.data() + r.offset, r.size);
    EXPECT_NE(music, nullptr) << "track " << t;
    if (music != nullptr) {
      platform::AudioFreeMusic(music);
      ++decoded;
    }
  }
  platform::AudioClose();
  EXPECT_EQ(decoded, static_cast<int>(pieces.size()));
}

TEST_F(DataFolderTest, EveryModelFileParses) {
  for (const auto& m : manifest_.models) {
    std::ifstream in(binary_ + "/" + m.path, std::ios::binary);
    ASSERT_TRUE(in) << m.path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kiva::XObject root;
    std::string error;
    EXPECT_TRUE(kiva::ParseXText(text, &root, &error)) << m.path << ": " << error;
  }
}

TEST_F(DataFolderTest, TextTablesHoldEveryKey) {
  SetTextTableFolder((binary_ + "/data/text").c_str());
  for (const auto& t : manifest_.texts) {
    const std::string name = std::filesystem::path(t.path).stem().string();
    TextTableMap map;
    ASSERT_TRUE(TextTableLoad(name.c_str(), map, TextTableLog::Announce)) << name;
    for (const auto& [key, text] : t.lines) {
      const auto it = map.find(key);
      ASSERT_NE(it, map.end()) << name << " : " << key;
      EXPECT_EQ(WideToUtf8(it->second), text) << key;
    }
    EXPECT_TRUE(map.count("DUMMY")) << name;
  }
  SetTextTableFolder("data/text");
}

}  // namespace
