// The generated data folder against the manifest and the game's own loaders:
// every pack entry the manifest names loads through the image loader at its
// size, every sound effect the game asks for loads from "se.dat", every piece
// of the music track table decodes, and the text tables hold their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/model/xfile.h"
#include "engine/resource/imageloader.h"
#include "game/shell/convscript.h"
#include "game/shell/datacheck.h"
#include "game/shell/music.h"
#include "game/shell/padinput.h"
#include "game/shell/savereport.h"
#include "game/shell/sound.h"
#include "game/shell/soundplayer.h"
#include "game/shell/texttable.h"
#include "platform/audio.h"
#include "platform/keys.h"
#include "platform/textcode.h"
// The manifest reader of the data tool, so the test reads the manifest
// exactly as the generator does.
#include "tools/datagen/manifest.cpp"

namespace {

// Returns the variable's value, or an empty string when it is unset, so callers can test for
// presence with empty() instead of handling a null pointer.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// Fixture for every data-folder check. The source and build folders come from the environment, and
// the manifest is read once per suite into static members that each test then walks.
// ConversationDataTest derives from it, so it reuses the same folders, manifest and skip rule.
class DataFolderTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, and again for each derived suite, since the static
  // function is inherited. When either folder variable is missing it returns before reading and
  // leaves ok_ false.
  static void SetUpTestSuite() {
    source_ = Env("TR2_SOURCE_DIR");
    binary_ = Env("TR2_BINARY_DIR");
    if (source_.empty() || binary_.empty()) return;
    std::string error;
    // The manifest is always "<source>/data/manifest.txt", the same file the data tool reads. The
    // generated files it describes are looked for under the build folder instead.
    ok_ = datagen::ReadManifest(source_ + "/data/manifest.txt", &manifest_, &error);
    // Copied out of the local string so the reader's refusal outlives this call and each test's
    // assertion can print it.
    error_ = error;
  }
  // The skip is checked before the assertion on ok_. A run without the folder variables is
  // therefore reported as skipped, not failed on a manifest that was never read.
  void SetUp() override {
    if (source_.empty() || binary_.empty()) GTEST_SKIP() << "TR2_SOURCE_DIR / TR2_BINARY_DIR not set";
    ASSERT_TRUE(ok_) << error_;
  }
  // Static so the manifest parsed once survives from test to test. Tests only read these members;
  // none writes them.
  static std::string source_, binary_, error_;
  static bool ok_;
  static datagen::Manifest manifest_;
};
// Out-of-class definitions that the static members need. ok_ starts false, so a suite whose
// manifest was never read cannot get past SetUp's assertion.
std::string DataFolderTest::source_, DataFolderTest::binary_, DataFolderTest::error_;
bool DataFolderTest::ok_ = false;
datagen::Manifest DataFolderTest::manifest_;

// Loads every entry of every pack the manifest lists from the built pack file. The loaded width
// and height must equal those the manifest records for that entry.
TEST_F(DataFolderTest, EveryPackEntryLoadsAtItsSize) {
  size_t checked = 0;
  for (const auto& pack : manifest_.packs) {
    // Pack paths in the manifest are relative to the build folder.
    const std::string path = binary_ + "/" + pack.path;
    for (const auto& e : pack.entries) {
      // A fresh loader is made and released for each entry, so nothing from one load can carry
      // into the next.
      kiva::ImageLoader* loader = kiva::CreateImageLoader();
      ASSERT_NE(loader, nullptr);
      // Asked for as the game spells it: the loader folds the name.
      const char* message = loader->LoadFromPack(path.c_str(), e.name.c_str(), nullptr);
      // A null message means the load succeeded. Otherwise the pack, the entry name and the
      // manifest position that ManifestWhere gives are printed together.
      EXPECT_EQ(message, nullptr) << pack.path << " : " << e.name << " (" << datagen::ManifestWhere(e.line) << ")";
      int w = 0, h = 0;
      // GetSize is asked even after a failed load, but the sizes are compared only on success,
      // since a failed load says nothing about the entry.
      loader->GetSize(&w, &h);
      if (message == nullptr) {
        EXPECT_EQ(w, e.width) << e.name;
        EXPECT_EQ(h, e.height) << e.name;
      }
      loader->Release();
      ++checked;
    }
  }
  // A floor on the entries checked. A manifest that lost most of its packs, or parsed to almost
  // nothing, cannot pass by checking too few.
  EXPECT_GT(checked, 300u);
}

// The entries that the engine, the battle, the effect and weapon modules and
// the scenes load by fixed names, named here independently of the manifest so
// a dropped manifest line is caught. A name holding %d is a numbered set
// (frames first .. first + count - 1). Atlases give the smallest size that
// holds every cell their draws read (0: any size).
struct Need {
  // Pack file, relative to the build folder.
  const char* pack;
  // Entry name, or a printf format holding one integer conversion for a numbered set.
  const char* name;
  // First frame number handed to the format; a name with no conversion ignores it.
  int first = 0;
  // Frames in the set. The default 1 makes a plain name a single lookup.
  int count = 1;
  // Smallest width the loaded picture may have; 0 accepts any width. For example, a row asking 512
  // fails on a picture loaded 480 wide.
  int minWidth = 0;
  // Smallest height, with the same rule as minWidth.
  int minHeight = 0;
};

// Rows are aggregate-initialised in field order. "{pack, name}" alone means one picture of any
// size, and the long form adds first, count and the minimum size. Sets whose names drop the
// leading 0 at frame 10 take two rows: "blade0%d" from 0 with 10 frames gives blade00..blade09,
// and "blade%d" from 10 with 22 frames gives blade10..blade31.
const Need kNeeds[] = {
    // system pictures (main loop, fade, battle HUD and captions, speed lines)
    {"mdl/systemMdl.dat", "loading", 0, 1, 256, 64},
    {"mdl/systemMdl.dat", "fade"},
    {"mdl/systemMdl.dat", "system", 0, 1, 512, 512},
    {"mdl/systemMdl.dat", "gauge", 0, 1, 512, 512},
    {"mdl/systemMdl.dat", "damage", 0, 1, 480, 388},
    {"mdl/systemMdl.dat", "bgm_name", 0, 1, 256, 384},
    {"mdl/systemMdl.dat", "hyperB"},
    {"mdl/systemMdl.dat", "hyperG"},
    {"mdl/systemMdl.dat", "hyperR"},
    {"mdl/systemMdl.dat", "noise%d", 0, 4, 256, 256},
    {"mdl/systemMdl.dat", "speedline"},
    {"mdl/charaCmnA.dat", "shield0%d", 0, 4},
    {"mdl/msgMdl.dat", "msg_canl"},
    {"mdl/msgMdl.dat", "msg_pass"},
    {"mdl/msgMdl.dat", "msg_chrg"},
    {"mdl/msgMdl.dat", "msg_gurd"},
    // stages with loaders of their own
    {"mdl/bgMdl.dat", "BF_sky"},
    {"mdl/bgMdl.dat", "BF_cloud"},
    {"mdl/bgMdl.dat", "BF_cloud2"},
    {"mdl/bgMdl.dat", "BF_exp0"},
    {"mdl/bgMdl.dat", "BF_exp1"},
    {"mdl/bgMdl.dat", "FT_forest"},
    {"mdl/bgMdl.dat", "FT_cloud2"},
    {"mdl/bgMdl.dat", "SL_shpere"},
    {"mdl/bgMdl.dat", "SL_shpereB"},
    {"mdl/bgMdl.dat", "SL_atmos"},
    {"mdl/bgMdl.dat", "SL_roll"},
    {"mdl/bgMdl.dat", "SL_bgp", 0, 1, 800, 600},
    {"mdl/bgMdl.dat", "BG_sky"},
    {"mdl/bgMdl.dat", "BG_sea"},
    {"mdl/bgMdl.dat", "BG_shadow"},
    {"mdl/bgMdl.dat", "BG_lamp"},
    {"mdl/bgMdl.dat", "BG_lamp2"},
    {"mdl/bgMdl.dat", "CY_smoke_0%d", 0, 4},
    {"mdl/bgMdl.dat", "CY_flame0%d", 0, 6},
    {"mdl/bgMdl.dat", "DR_sky"},
    {"mdl/bgMdl.dat", "DR_sand"},
    {"mdl/bgMdl.dat", "DR_rock"},
    {"mdl/bgMdl.dat", "DR_hightsand", 0, 1, 17, 17},
    {"mdl/bgMdl.dat", "DR_hightrock", 0, 1, 9, 9},
    {"mdl/bgMdl.dat", "DR_wind"},
    {"mdl/bgMdl.dat", "DR_tornade"},
    {"mdl/bgMdl.dat", "GR_hightrock", 0, 1, 17, 17},
    {"mdl/bgMdl.dat", "GR_skin"},
    {"mdl/bgMdl.dat", "GR_wind"},
    {"mdl/bgMdl.dat", "GR_wind2"},
    {"mdl/bgMdl.dat", "HL_wall"},
    {"mdl/bgMdl.dat", "HL_cube"},
    {"mdl/bgMdl.dat", "IW_sky"},
    {"mdl/bgMdl.dat", "IW_wind"},
    {"mdl/bgMdl.dat", "IW_rock"},
    {"mdl/bgMdl.dat", "ML_sky"},
    {"mdl/bgMdl.dat", "ML_cloud"},
    {"mdl/bgMdl.dat", "ML_moon"},
    {"mdl/bgMdl.dat", "ML_star"},
    {"mdl/bgMdl.dat", "RI_rain"},
    {"mdl/bgMdl.dat", "RI_cloud"},
    {"mdl/bgMdl.dat", "RI_sea"},
    {"mdl/bgMdl.dat", "RI_horizon"},
    {"mdl/bgMdl.dat", "SE_rain"},
    {"mdl/bgMdl.dat", "SE_cloud"},
    {"mdl/bgMdl.dat", "SE_sea"},
    {"mdl/bgMdl.dat", "SE_horizon"},
    {"mdl/bgMdl.dat", "SP_sky"},
    {"mdl/bgMdl.dat", "SP_noise00"},
    {"mdl/bgMdl.dat", "TR_wire"},
    {"mdl/bgMdl.dat", "TR_wireB"},
    // effect pictures, in the effect module's load order
    {"mdl/effectMdl.dat", "bomb", 0, 1, 512, 512},
    {"mdl/effectMdl.dat", "hyper", 0, 1, 256, 512},
    {"mdl/effectMdl.dat", "gaze"},
    {"mdl/effectMdl.dat", "halo"},
    {"mdl/effectMdl.dat", "circle", 0, 1, 512, 512},
    {"mdl/effectMdl.dat", "spread%d", 0, 2, 512, 512},
    {"mdl/effectMdl.dat", "diffuse%d", 0, 4, 384, 512},
    {"mdl/effectMdl.dat", "slash%d", 0, 2, 480, 500},
    {"mdl/effectMdl.dat", "explosion%d", 0, 2, 512, 512},
    {"mdl/effectMdl.dat", "burst%d", 0, 4},
    {"mdl/effectMdl.dat", "impact%d", 0, 2, 512, 512},
    {"mdl/effectMdl.dat", "impactD%d", 0, 2, 512, 512},
    {"mdl/effectMdl.dat", "smoke_0%d", 0, 8},
    {"mdl/effectMdl.dat", "gray_smoke_0%d", 0, 4},
    {"mdl/effectMdl.dat", "flameR_0%d", 0, 6, 128, 128},
    {"mdl/effectMdl.dat", "flameB_0%d", 0, 6, 128, 128},
    {"mdl/effectMdl.dat", "blade0%d", 0, 10, 256, 256},
    {"mdl/effectMdl.dat", "blade%d", 10, 22, 256, 256},
    {"mdl/effectMdl.dat", "elect0%d", 0, 4, 128, 128},
    // weapon atlases
    {"mdl/beamMdl.dat", "beamSphere", 0, 1, 500, 500},
    {"mdl/beamMdl.dat", "beamEmit", 0, 1, 512, 512},
    {"mdl/beamMdl.dat", "beamEmitB", 0, 1, 480, 512},
    // particles: core and glow per colour
    {"mdl/particleMdl.dat", "sphBlue"},    {"mdl/particleMdl.dat", "sphBlueB"},
    {"mdl/particleMdl.dat", "sphRed"},     {"mdl/particleMdl.dat", "sphRedB"},
    {"mdl/particleMdl.dat", "sphGreen"},   {"mdl/particleMdl.dat", "sphGreenB"},
    {"mdl/particleMdl.dat", "sphYellow"},  {"mdl/particleMdl.dat", "sphYellowB"},
    {"mdl/particleMdl.dat", "sphViolet"},  {"mdl/particleMdl.dat", "sphVioletB"},
    {"mdl/particleMdl.dat", "sphMagenta"}, {"mdl/particleMdl.dat", "sphMagentaB"},
    {"mdl/particleMdl.dat", "sphAqua"},    {"mdl/particleMdl.dat", "sphAquaB"},
    {"mdl/particleMdl.dat", "sphOrange"},  {"mdl/particleMdl.dat", "sphOrangeB"},
    {"mdl/particleMdl.dat", "sphEmerald"}, {"mdl/particleMdl.dat", "sphEmeraldB"},
    {"mdl/particleMdl.dat", "sphYGreen"},  {"mdl/particleMdl.dat", "sphYGreenB"},
    {"mdl/particleMdl.dat", "sphCobalt"},  {"mdl/particleMdl.dat", "sphCobaltB"},
    {"mdl/particleMdl.dat", "sphCarmine"}, {"mdl/particleMdl.dat", "sphCarmineB"},
    // PELLA's sprite sets (both colours), her dash-trail sheet and result pictures
    {"mdl/charaPellaA.dat", "pl_std0%d", 0, 3},   {"mdl/charaPellaB.dat", "pl_std0%d", 0, 3},
    {"mdl/charaPellaA.dat", "pl_fwd0%d", 0, 3},   {"mdl/charaPellaB.dat", "pl_fwd0%d", 0, 3},
    {"mdl/charaPellaA.dat", "pl_bck0%d", 0, 3},   {"mdl/charaPellaB.dat", "pl_bck0%d", 0, 3},
    {"mdl/charaPellaA.dat", "pl_los0%d", 0, 6},   {"mdl/charaPellaB.dat", "pl_los0%d", 0, 6},
    {"mdl/charaPellaA.dat", "pl_sld0%d", 0, 6},   {"mdl/charaPellaB.dat", "pl_sld0%d", 0, 6},
    {"mdl/charaPellaA.dat", "pl_dsh0%d", 0, 9},   {"mdl/charaPellaB.dat", "pl_dsh0%d", 0, 9},
    {"mdl/charaPellaA.dat", "pl_rng0%d", 0, 2, 512, 500},
    {"mdl/charaPellaB.dat", "pl_rng0%d", 0, 2, 512, 500},
    {"mdl/charaPellaA.dat", "pl_system", 0, 1, 384, 256},
    {"mdl/charaPellaB.dat", "pl_system", 0, 1, 384, 256},
    {"mdl/charaPellaA.dat", "pl_rfl0%d", 0, 5},   {"mdl/charaPellaB.dat", "pl_rfl0%d", 0, 5},
    {"mdl/charaPellaA.dat", "pl_swdA0%d", 0, 7},  {"mdl/charaPellaB.dat", "pl_swdA0%d", 0, 7},
    {"mdl/charaPellaA.dat", "pl_swdB0%d", 0, 4},  {"mdl/charaPellaB.dat", "pl_swdB0%d", 0, 4},
    {"mdl/charaPellaA.dat", "pl_swdC0%d", 0, 6},  {"mdl/charaPellaB.dat", "pl_swdC0%d", 0, 6},
    {"mdl/charaPellaA.dat", "pl_Bfire"},          {"mdl/charaPellaB.dat", "pl_Bfire"},
    {"mdl/charaPellaA.dat", "pl_BfireB"},         {"mdl/charaPellaB.dat", "pl_BfireB"},
    {"mdl/charaPellaA.dat", "pl_msl0%d", 0, 5},   {"mdl/charaPellaB.dat", "pl_msl0%d", 0, 5},
    {"mdl/charaPellaA.dat", "pl_rckt0%d", 0, 9},  {"mdl/charaPellaB.dat", "pl_rckt0%d", 0, 9},
    {"mdl/charaPellaA.dat", "pl_exp0%d", 0, 3},   {"mdl/charaPellaB.dat", "pl_exp0%d", 0, 3},
    {"mdl/charaPellaA.dat", "pl_laser", 0, 1, 512, 128},
    {"mdl/charaPellaB.dat", "pl_laser", 0, 1, 512, 128},
    {"mdl/charaPellaA.dat", "pl_rflC0%d", 0, 4},  {"mdl/charaPellaB.dat", "pl_rflC0%d", 0, 4},
    {"mdl/charaPellaA.dat", "pl_swdAS0%d", 0, 3}, {"mdl/charaPellaB.dat", "pl_swdAS0%d", 0, 3},
    {"mdl/charaPellaA.dat", "pl_swdBS0%d", 0, 3}, {"mdl/charaPellaB.dat", "pl_swdBS0%d", 0, 3},
    {"mdl/charaPellaA.dat", "pl_swdCS0%d", 0, 2}, {"mdl/charaPellaB.dat", "pl_swdCS0%d", 0, 2},
    {"mdl/charaPellaA.dat", "pl_swdAB0%d", 0, 3}, {"mdl/charaPellaB.dat", "pl_swdAB0%d", 0, 3},
    {"mdl/charaPellaA.dat", "pl_swdBB0%d", 0, 2}, {"mdl/charaPellaB.dat", "pl_swdBB0%d", 0, 2},
    {"mdl/charaPellaA.dat", "pl_swdCB0%d", 0, 2}, {"mdl/charaPellaB.dat", "pl_swdCB0%d", 0, 2},
    {"mdl/charaPellaA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaPellaA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaPellaA.dat", "res_bgp", 0, 1, 800, 600},
    // LUMEN: everything her loader, draws, weapons, effects, actors and result scene ask for
    {"mdl/charaLumenA.dat", "lm_fwd0%d", 0, 3}, {"mdl/charaLumenB.dat", "lm_fwd0%d", 0, 3},
    {"mdl/charaLumenA.dat", "lm_bck0%d", 0, 3}, {"mdl/charaLumenB.dat", "lm_bck0%d", 0, 3},
    {"mdl/charaLumenA.dat", "lm_los0%d", 0, 6}, {"mdl/charaLumenB.dat", "lm_los0%d", 0, 6},
    {"mdl/charaLumenA.dat", "lm_sld0%d", 0, 6}, {"mdl/charaLumenB.dat", "lm_sld0%d", 0, 6},
    {"mdl/charaLumenA.dat", "lm_dsh0%d", 0, 9}, {"mdl/charaLumenB.dat", "lm_dsh0%d", 0, 9},
    {"mdl/charaLumenA.dat", "lm_rng0%d", 0, 2, 512, 500}, {"mdl/charaLumenB.dat", "lm_rng0%d", 0, 2, 512, 500},
    {"mdl/charaLumenA.dat", "lm_system", 0, 1, 384, 256}, {"mdl/charaLumenB.dat", "lm_system", 0, 1, 384, 256},
    {"mdl/charaLumenA.dat", "lm_rfl0%d", 0, 6}, {"mdl/charaLumenB.dat", "lm_rfl0%d", 0, 6},
    {"mdl/charaLumenA.dat", "lm_swdA0%d", 0, 6}, {"mdl/charaLumenB.dat", "lm_swdA0%d", 0, 6},
    {"mdl/charaLumenA.dat", "lm_swdB0%d", 0, 5}, {"mdl/charaLumenB.dat", "lm_swdB0%d", 0, 5},
    {"mdl/charaLumenA.dat", "lm_swdC0%d", 0, 6}, {"mdl/charaLumenB.dat", "lm_swdC0%d", 0, 6},
    {"mdl/charaLumenA.dat", "lm_swdD0%d", 0, 6}, {"mdl/charaLumenB.dat", "lm_swdD0%d", 0, 6},
    {"mdl/charaLumenA.dat", "lm_slash", 0, 1, 256, 512}, {"mdl/charaLumenB.dat", "lm_slash", 0, 1, 256, 512},
    {"mdl/charaLumenA.dat", "lm_Bfire", 0, 1}, {"mdl/charaLumenB.dat", "lm_Bfire", 0, 1},
    {"mdl/charaLumenA.dat", "lm_BfireB", 0, 1}, {"mdl/charaLumenB.dat", "lm_BfireB", 0, 1},
    {"mdl/charaLumenA.dat", "lm_msl0%d", 0, 5}, {"mdl/charaLumenB.dat", "lm_msl0%d", 0, 5},
    {"mdl/charaLumenA.dat", "lm_artl0%d", 0, 3}, {"mdl/charaLumenB.dat", "lm_artl0%d", 0, 3},
    {"mdl/charaLumenA.dat", "lm_moon0%d", 0, 2, 256, 256}, {"mdl/charaLumenB.dat", "lm_moon0%d", 0, 2, 256, 256},
    {"mdl/charaLumenA.dat", "lm_blade0%d", 0, 4, 256, 256}, {"mdl/charaLumenB.dat", "lm_blade0%d", 0, 4, 256, 256},
    {"mdl/charaLumenA.dat", "lm_lsr0%d", 0, 2, 512, 500}, {"mdl/charaLumenB.dat", "lm_lsr0%d", 0, 2, 512, 500},
    {"mdl/charaLumenA.dat", "lm_rflC0%d", 0, 4, 128, 128}, {"mdl/charaLumenB.dat", "lm_rflC0%d", 0, 4, 128, 128},
    {"mdl/charaLumenA.dat", "lm_swdAS0%d", 0, 2}, {"mdl/charaLumenB.dat", "lm_swdAS0%d", 0, 2},
    {"mdl/charaLumenA.dat", "lm_swdBS0%d", 0, 2}, {"mdl/charaLumenB.dat", "lm_swdBS0%d", 0, 2},
    {"mdl/charaLumenA.dat", "lm_swdCS0%d", 0, 2}, {"mdl/charaLumenB.dat", "lm_swdCS0%d", 0, 2},
    {"mdl/charaLumenA.dat", "lm_swdDS0%d", 0, 2}, {"mdl/charaLumenB.dat", "lm_swdDS0%d", 0, 2},
    {"mdl/charaLumenA.dat", "lm_swdAB0%d", 0, 2}, {"mdl/charaLumenB.dat", "lm_swdAB0%d", 0, 2},
    {"mdl/charaLumenA.dat", "lm_swdBB0%d", 0, 2}, {"mdl/charaLumenB.dat", "lm_swdBB0%d", 0, 2},
    {"mdl/charaLumenA.dat", "lm_swdCB0%d", 0, 2}, {"mdl/charaLumenB.dat", "lm_swdCB0%d", 0, 2},
    {"mdl/charaLumenA.dat", "lm_swdDB0%d", 0, 2}, {"mdl/charaLumenB.dat", "lm_swdDB0%d", 0, 2},
    {"mdl/charaLumenA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaLumenA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaLumenA.dat", "res_bgp", 0, 1, 800, 600},
    // VIRNE's sprite sets (both colours), her dash-trail sheet and result pictures
    {"mdl/charaVirneA.dat", "vn_fwd0%d", 0, 3},     {"mdl/charaVirneB.dat", "vn_fwd0%d", 0, 3},
    {"mdl/charaVirneA.dat", "vn_bck0%d", 0, 3},     {"mdl/charaVirneB.dat", "vn_bck0%d", 0, 3},
    {"mdl/charaVirneA.dat", "vn_los0%d", 0, 6},     {"mdl/charaVirneB.dat", "vn_los0%d", 0, 6},
    {"mdl/charaVirneA.dat", "vn_sld0%d", 0, 4},     {"mdl/charaVirneB.dat", "vn_sld0%d", 0, 4},
    {"mdl/charaVirneA.dat", "vn_dsh0%d", 0, 6},     {"mdl/charaVirneB.dat", "vn_dsh0%d", 0, 6},
    {"mdl/charaVirneA.dat", "vn_rng0%d", 0, 2, 512, 500},
    {"mdl/charaVirneB.dat", "vn_rng0%d", 0, 2, 512, 500},
    {"mdl/charaVirneA.dat", "vn_system", 0, 1, 384, 256},
    {"mdl/charaVirneB.dat", "vn_system", 0, 1, 384, 256},
    {"mdl/charaVirneA.dat", "vn_smg0%d", 0, 5},     {"mdl/charaVirneB.dat", "vn_smg0%d", 0, 5},
    {"mdl/charaVirneA.dat", "vn_spin0%d", 0, 5},    {"mdl/charaVirneB.dat", "vn_spin0%d", 0, 5},
    {"mdl/charaVirneA.dat", "vn_rod0%d", 0, 5},     {"mdl/charaVirneB.dat", "vn_rod0%d", 0, 5},
    {"mdl/charaVirneA.dat", "vn_roll0%d", 0, 6},    {"mdl/charaVirneB.dat", "vn_roll0%d", 0, 6},
    {"mdl/charaVirneA.dat", "vn_Bfire"},            {"mdl/charaVirneB.dat", "vn_Bfire"},
    {"mdl/charaVirneA.dat", "vn_BfireB"},           {"mdl/charaVirneB.dat", "vn_BfireB"},
    {"mdl/charaVirneA.dat", "vn_gunfire0%d", 0, 2, 128, 128},
    {"mdl/charaVirneB.dat", "vn_gunfire0%d", 0, 2, 128, 128},
    {"mdl/charaVirneA.dat", "vn_almond"},           {"mdl/charaVirneB.dat", "vn_almond"},
    {"mdl/charaVirneA.dat", "vn_msl%d", 0, 9},      {"mdl/charaVirneB.dat", "vn_msl%d", 0, 9},
    {"mdl/charaVirneA.dat", "vn_panel%d", 0, 3},    {"mdl/charaVirneB.dat", "vn_panel%d", 0, 3},
    {"mdl/charaVirneA.dat", "vn_slight0%d", 0, 10}, {"mdl/charaVirneB.dat", "vn_slight0%d", 0, 10},
    {"mdl/charaVirneA.dat", "vn_slight%d", 10, 2},  {"mdl/charaVirneB.dat", "vn_slight%d", 10, 2},
    {"mdl/charaVirneA.dat", "vn_psld", 0, 1, 256, 256},
    {"mdl/charaVirneB.dat", "vn_psld", 0, 1, 256, 256},
    {"mdl/charaVirneA.dat", "vn_clmr0%d", 0, 9},    {"mdl/charaVirneB.dat", "vn_clmr0%d", 0, 9},
    {"mdl/charaVirneA.dat", "vn_shock0%d", 0, 3},   {"mdl/charaVirneB.dat", "vn_shock0%d", 0, 3},
    {"mdl/charaVirneA.dat", "vn_elect0%d", 0, 4, 128, 128},
    {"mdl/charaVirneB.dat", "vn_elect0%d", 0, 4, 128, 128},
    {"mdl/charaVirneA.dat", "vn_impact%d", 0, 3, 256, 256},
    {"mdl/charaVirneB.dat", "vn_impact%d", 0, 3, 256, 256},
    {"mdl/charaVirneA.dat", "vn_exp0%d", 0, 3, 256, 256},
    {"mdl/charaVirneB.dat", "vn_exp0%d", 0, 3, 256, 256},
    {"mdl/charaVirneA.dat", "vn_mboss"},            {"mdl/charaVirneB.dat", "vn_mboss"},
    {"mdl/charaVirneA.dat", "vn_hld0%d", 0, 1},     {"mdl/charaVirneB.dat", "vn_hld0%d", 0, 1},
    {"mdl/charaVirneA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaVirneA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaVirneA.dat", "res_bgp", 0, 1, 800, 600},
    // JESSA's sprite sets (both colours), her dash-trail sheet and result pictures
    {"mdl/charaJessaA.dat", "js_fwd0%d", 0, 3},    {"mdl/charaJessaB.dat", "js_fwd0%d", 0, 3},
    {"mdl/charaJessaA.dat", "js_bck0%d", 0, 3},    {"mdl/charaJessaB.dat", "js_bck0%d", 0, 3},
    {"mdl/charaJessaA.dat", "js_los0%d", 0, 6},    {"mdl/charaJessaB.dat", "js_los0%d", 0, 6},
    {"mdl/charaJessaA.dat", "js_sld0%d", 0, 4},    {"mdl/charaJessaB.dat", "js_sld0%d", 0, 4},
    {"mdl/charaJessaA.dat", "js_dsh0%d", 0, 6},    {"mdl/charaJessaB.dat", "js_dsh0%d", 0, 6},
    {"mdl/charaJessaA.dat", "js_rng0%d", 0, 2, 512, 500},
    {"mdl/charaJessaB.dat", "js_rng0%d", 0, 2, 512, 500},
    {"mdl/charaJessaA.dat", "js_system", 0, 1, 384, 256},
    {"mdl/charaJessaB.dat", "js_system", 0, 1, 384, 256},
    {"mdl/charaJessaA.dat", "js_thrw0%d", 0, 6},   {"mdl/charaJessaB.dat", "js_thrw0%d", 0, 6},
    {"mdl/charaJessaA.dat", "js_ball0%d", 0, 8},   {"mdl/charaJessaB.dat", "js_ball0%d", 0, 8},
    {"mdl/charaJessaA.dat", "js_hammer0%d", 0, 4}, {"mdl/charaJessaB.dat", "js_hammer0%d", 0, 4},
    {"mdl/charaJessaA.dat", "js_swing0%d", 0, 4},  {"mdl/charaJessaB.dat", "js_swing0%d", 0, 4},
    {"mdl/charaJessaA.dat", "js_grnd0%d", 0, 10},  {"mdl/charaJessaB.dat", "js_grnd0%d", 0, 10},
    {"mdl/charaJessaA.dat", "js_grnd%d", 10, 8},   {"mdl/charaJessaB.dat", "js_grnd%d", 10, 8},
    {"mdl/charaJessaA.dat", "js_tmbrn0%d", 0, 3, 128, 128},
    {"mdl/charaJessaB.dat", "js_tmbrn0%d", 0, 3, 128, 128},
    {"mdl/charaJessaA.dat", "js_ssbell0%d", 0, 3, 256, 256},
    {"mdl/charaJessaB.dat", "js_ssbell0%d", 0, 3, 256, 256},
    {"mdl/charaJessaA.dat", "js_wisp0%d", 0, 2, 64, 64},
    {"mdl/charaJessaB.dat", "js_wisp0%d", 0, 2, 64, 64},
    {"mdl/charaJessaA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaJessaA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaJessaA.dat", "res_bgp", 0, 1, 800, 600},
    // QUILL's sprite sets (both colours): poses, dash-trail sheet, portrait and
    // nameplate, shot and swing poses, rocks, and the result pictures.
    {"mdl/charaQuillA.dat", "ql_fwd0%d", 0, 3}, {"mdl/charaQuillB.dat", "ql_fwd0%d", 0, 3},
    {"mdl/charaQuillA.dat", "ql_bck0%d", 0, 3}, {"mdl/charaQuillB.dat", "ql_bck0%d", 0, 3},
    {"mdl/charaQuillA.dat", "ql_los0%d", 0, 6}, {"mdl/charaQuillB.dat", "ql_los0%d", 0, 6},
    {"mdl/charaQuillA.dat", "ql_sld0%d", 0, 4}, {"mdl/charaQuillB.dat", "ql_sld0%d", 0, 4},
    {"mdl/charaQuillA.dat", "ql_dsh0%d", 0, 6}, {"mdl/charaQuillB.dat", "ql_dsh0%d", 0, 6},
    {"mdl/charaQuillA.dat", "ql_actA0%d", 0, 6}, {"mdl/charaQuillB.dat", "ql_actA0%d", 0, 6},
    {"mdl/charaQuillA.dat", "ql_actB0%d", 0, 5}, {"mdl/charaQuillB.dat", "ql_actB0%d", 0, 5},
    {"mdl/charaQuillA.dat", "ql_swing0%d", 0, 2}, {"mdl/charaQuillB.dat", "ql_swing0%d", 0, 2},
    {"mdl/charaQuillA.dat", "ql_rng0%d", 0, 2, 512, 500}, {"mdl/charaQuillB.dat", "ql_rng0%d", 0, 2, 512, 500},
    {"mdl/charaQuillA.dat", "ql_system", 0, 1, 384, 256}, {"mdl/charaQuillB.dat", "ql_system", 0, 1, 384, 256},
    {"mdl/charaQuillA.dat", "ql_rock0%d", 0, 8, 256, 256}, {"mdl/charaQuillB.dat", "ql_rock0%d", 0, 8, 256, 256},
    {"mdl/charaQuillA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaQuillA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaQuillA.dat", "res_bgp", 0, 1, 800, 600},
    // ROSK's sprite sets (both colours): poses, dash-trail sheet, portrait and
    // nameplate, lances and glows (128: the glow draw cuts 0..127), swords,
    // wings (256: cut 0..255), chain links, aura, the laser's rows; and his
    // result pictures
    {"mdl/charaRoskA.dat", "rk_fwd0%d", 0, 3},   {"mdl/charaRoskB.dat", "rk_fwd0%d", 0, 3},
    {"mdl/charaRoskA.dat", "rk_bck0%d", 0, 3},   {"mdl/charaRoskB.dat", "rk_bck0%d", 0, 3},
    {"mdl/charaRoskA.dat", "rk_los0%d", 0, 6},   {"mdl/charaRoskB.dat", "rk_los0%d", 0, 6},
    {"mdl/charaRoskA.dat", "rk_sld0%d", 0, 5},   {"mdl/charaRoskB.dat", "rk_sld0%d", 0, 5},
    {"mdl/charaRoskA.dat", "rk_dsh0%d", 0, 9},   {"mdl/charaRoskB.dat", "rk_dsh0%d", 0, 9},
    {"mdl/charaRoskA.dat", "rk_atkA0%d", 0, 7},  {"mdl/charaRoskB.dat", "rk_atkA0%d", 0, 7},
    {"mdl/charaRoskA.dat", "rk_atkB0%d", 0, 6},  {"mdl/charaRoskB.dat", "rk_atkB0%d", 0, 6},
    {"mdl/charaRoskA.dat", "rk_atkC0%d", 0, 5},  {"mdl/charaRoskB.dat", "rk_atkC0%d", 0, 5},
    {"mdl/charaRoskA.dat", "rk_rng0%d", 0, 2, 512, 500},
    {"mdl/charaRoskB.dat", "rk_rng0%d", 0, 2, 512, 500},
    {"mdl/charaRoskA.dat", "rk_system", 0, 1, 384, 256},
    {"mdl/charaRoskB.dat", "rk_system", 0, 1, 384, 256},
    {"mdl/charaRoskA.dat", "rk_lnceR%d", 0, 6, 128, 128}, {"mdl/charaRoskB.dat", "rk_lnceR%d", 0, 6, 128, 128},
    {"mdl/charaRoskA.dat", "rk_lnceB%d", 0, 6, 128, 128}, {"mdl/charaRoskB.dat", "rk_lnceB%d", 0, 6, 128, 128},
    {"mdl/charaRoskA.dat", "rk_swordR%d", 0, 6}, {"mdl/charaRoskB.dat", "rk_swordR%d", 0, 6},
    {"mdl/charaRoskA.dat", "rk_swordB%d", 0, 6}, {"mdl/charaRoskB.dat", "rk_swordB%d", 0, 6},
    {"mdl/charaRoskA.dat", "rk_wingR", 0, 1, 256, 256}, {"mdl/charaRoskB.dat", "rk_wingR", 0, 1, 256, 256},
    {"mdl/charaRoskA.dat", "rk_wingB", 0, 1, 256, 256}, {"mdl/charaRoskB.dat", "rk_wingB", 0, 1, 256, 256},
    {"mdl/charaRoskA.dat", "rk_chain0%d", 0, 5, 128, 128}, {"mdl/charaRoskB.dat", "rk_chain0%d", 0, 5, 128, 128},
    {"mdl/charaRoskA.dat", "rk_aura%d", 0, 2, 128, 128}, {"mdl/charaRoskB.dat", "rk_aura%d", 0, 2, 128, 128},
    {"mdl/charaRoskA.dat", "rk_laser", 0, 1, 512, 400}, {"mdl/charaRoskB.dat", "rk_laser", 0, 1, 512, 400},
    {"mdl/charaRoskA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaRoskA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaRoskA.dat", "res_bgp", 0, 1, 800, 600},
    // DOBRA's sprite sets (both colours): poses, dash-trail sheet, portrait and
    // nameplate, blades, caltraps and laser waves (128: the draws cut 0..127), knives,
    // gimlets, chakrams, smoke balls and puffs, impacts, the two whip ribbons; and her
    // result pictures
    {"mdl/charaDobraA.dat", "db_fwd0%d", 0, 3},
    {"mdl/charaDobraB.dat", "db_fwd0%d", 0, 3},
    {"mdl/charaDobraA.dat", "db_bck0%d", 0, 3},
    {"mdl/charaDobraB.dat", "db_bck0%d", 0, 3},
    {"mdl/charaDobraA.dat", "db_los0%d", 0, 6},
    {"mdl/charaDobraB.dat", "db_los0%d", 0, 6},
    {"mdl/charaDobraA.dat", "db_sld0%d", 0, 5},
    {"mdl/charaDobraB.dat", "db_sld0%d", 0, 5},
    {"mdl/charaDobraA.dat", "db_dsh0%d", 0, 6},
    {"mdl/charaDobraB.dat", "db_dsh0%d", 0, 6},
    {"mdl/charaDobraA.dat", "db_rng0%d", 0, 2, 512, 500},
    {"mdl/charaDobraB.dat", "db_rng0%d", 0, 2, 512, 500},
    {"mdl/charaDobraA.dat", "db_system", 0, 1, 384, 256},
    {"mdl/charaDobraB.dat", "db_system", 0, 1, 384, 256},
    {"mdl/charaDobraA.dat", "db_AtckA0%d", 0, 5},
    {"mdl/charaDobraB.dat", "db_AtckA0%d", 0, 5},
    {"mdl/charaDobraA.dat", "db_AtckB0%d", 0, 4},
    {"mdl/charaDobraB.dat", "db_AtckB0%d", 0, 4},
    {"mdl/charaDobraA.dat", "db_AtckC0%d", 0, 5},
    {"mdl/charaDobraB.dat", "db_AtckC0%d", 0, 5},
    {"mdl/charaDobraA.dat", "db_infghtA0%d", 0, 4},
    {"mdl/charaDobraB.dat", "db_infghtA0%d", 0, 4},
    {"mdl/charaDobraA.dat", "db_infghtB0%d", 0, 5},
    {"mdl/charaDobraB.dat", "db_infghtB0%d", 0, 5},
    {"mdl/charaDobraA.dat", "db_infghtC0%d", 0, 6},
    {"mdl/charaDobraB.dat", "db_infghtC0%d", 0, 6},
    {"mdl/charaDobraA.dat", "db_blade0%d", 0, 2, 128, 128},
    {"mdl/charaDobraB.dat", "db_blade0%d", 0, 2, 128, 128},
    {"mdl/charaDobraA.dat", "db_caltrap0%d", 0, 10, 128, 128},
    {"mdl/charaDobraB.dat", "db_caltrap0%d", 0, 10, 128, 128},
    {"mdl/charaDobraA.dat", "db_knife0%d", 0, 3},
    {"mdl/charaDobraB.dat", "db_knife0%d", 0, 3},
    {"mdl/charaDobraA.dat", "db_gimlet0%d", 0, 3},
    {"mdl/charaDobraB.dat", "db_gimlet0%d", 0, 3},
    {"mdl/charaDobraA.dat", "db_chakram0%d", 0, 5, 128, 128},
    {"mdl/charaDobraB.dat", "db_chakram0%d", 0, 5, 128, 128},
    {"mdl/charaDobraA.dat", "db_tor0%d", 0, 4, 128, 128},
    {"mdl/charaDobraB.dat", "db_tor0%d", 0, 4, 128, 128},
    {"mdl/charaDobraA.dat", "db_smkball0%d", 0, 6, 128, 128},
    {"mdl/charaDobraB.dat", "db_smkball0%d", 0, 6, 128, 128},
    {"mdl/charaDobraA.dat", "db_smk0%d", 0, 4, 128, 128},
    {"mdl/charaDobraB.dat", "db_smk0%d", 0, 4, 128, 128},
    {"mdl/charaDobraA.dat", "db_impact%d", 0, 3},
    {"mdl/charaDobraB.dat", "db_impact%d", 0, 3},
    {"mdl/charaDobraA.dat", "db_whip0", 0, 1, 256, 256},
    {"mdl/charaDobraB.dat", "db_whip0", 0, 1, 256, 256},
    {"mdl/charaDobraA.dat", "db_whip1", 0, 1, 256, 256},
    {"mdl/charaDobraB.dat", "db_whip1", 0, 1, 256, 256},
    {"mdl/charaDobraA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaDobraA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaDobraA.dat", "res_bgp", 0, 1, 800, 600},
    // WREN's sprite sets (both colours): poses, dash-trail sheet, portrait and
    // nameplate, piles, moons, blades, field ring and cone (256: the effect
    // draws cut 0..255); and her result pictures
    {"mdl/charaWrenA.dat", "wn_fwd0%d", 0, 3}, {"mdl/charaWrenB.dat", "wn_fwd0%d", 0, 3},
    {"mdl/charaWrenA.dat", "wn_bck0%d", 0, 3}, {"mdl/charaWrenB.dat", "wn_bck0%d", 0, 3},
    {"mdl/charaWrenA.dat", "wn_los0%d", 0, 6}, {"mdl/charaWrenB.dat", "wn_los0%d", 0, 6},
    {"mdl/charaWrenA.dat", "wn_sld0%d", 0, 4}, {"mdl/charaWrenB.dat", "wn_sld0%d", 0, 4},
    {"mdl/charaWrenA.dat", "wn_dsh0%d", 0, 6}, {"mdl/charaWrenB.dat", "wn_dsh0%d", 0, 6},
    {"mdl/charaWrenA.dat", "wn_atkA0%d", 0, 6}, {"mdl/charaWrenB.dat", "wn_atkA0%d", 0, 6},
    {"mdl/charaWrenA.dat", "wn_atkB0%d", 0, 6}, {"mdl/charaWrenB.dat", "wn_atkB0%d", 0, 6},
    {"mdl/charaWrenA.dat", "wn_hyp0%d", 0, 8}, {"mdl/charaWrenB.dat", "wn_hyp0%d", 0, 8},
    {"mdl/charaWrenA.dat", "wn_infghtA0%d", 0, 4}, {"mdl/charaWrenB.dat", "wn_infghtA0%d", 0, 4},
    {"mdl/charaWrenA.dat", "wn_infghtB0%d", 0, 5}, {"mdl/charaWrenB.dat", "wn_infghtB0%d", 0, 5},
    {"mdl/charaWrenA.dat", "wn_infghtC0%d", 0, 4}, {"mdl/charaWrenB.dat", "wn_infghtC0%d", 0, 4},
    {"mdl/charaWrenA.dat", "wn_infghtD0%d", 0, 7}, {"mdl/charaWrenB.dat", "wn_infghtD0%d", 0, 7},
    {"mdl/charaWrenA.dat", "wn_rng0%d", 0, 2, 512, 500}, {"mdl/charaWrenB.dat", "wn_rng0%d", 0, 2, 512, 500},
    {"mdl/charaWrenA.dat", "wn_system", 0, 1, 384, 256}, {"mdl/charaWrenB.dat", "wn_system", 0, 1, 384, 256},
    {"mdl/charaWrenA.dat", "wn_pile0%d", 0, 3, 128, 128}, {"mdl/charaWrenB.dat", "wn_pile0%d", 0, 3, 128, 128},
    {"mdl/charaWrenA.dat", "wn_moon0%d", 0, 2, 256, 256}, {"mdl/charaWrenB.dat", "wn_moon0%d", 0, 2, 256, 256},
    {"mdl/charaWrenA.dat", "wn_blade0%d", 0, 4, 256, 256}, {"mdl/charaWrenB.dat", "wn_blade0%d", 0, 4, 256, 256},
    {"mdl/charaWrenA.dat", "wn_field", 0, 1, 256, 256}, {"mdl/charaWrenB.dat", "wn_field", 0, 1, 256, 256},
    {"mdl/charaWrenA.dat", "wn_cone0%d", 0, 3, 256, 256}, {"mdl/charaWrenB.dat", "wn_cone0%d", 0, 3, 256, 256},
    {"mdl/charaWrenA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaWrenA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaWrenA.dat", "res_bgp", 0, 1, 800, 600},
    // BEXIL's sprite sets (both colours): poses, dash-trail sheet, portrait and nameplate, shots, bits and
    // their field, laser band, shell, blast, bit chain; her result pictures.
    {"mdl/charaBexilA.dat", "bx_fwd0%d", 0, 3},
    {"mdl/charaBexilB.dat", "bx_fwd0%d", 0, 3},
    {"mdl/charaBexilA.dat", "bx_bck0%d", 0, 3},
    {"mdl/charaBexilB.dat", "bx_bck0%d", 0, 3},
    {"mdl/charaBexilA.dat", "bx_los0%d", 0, 6},
    {"mdl/charaBexilB.dat", "bx_los0%d", 0, 6},
    {"mdl/charaBexilA.dat", "bx_sld0%d", 0, 4},
    {"mdl/charaBexilB.dat", "bx_sld0%d", 0, 4},
    {"mdl/charaBexilA.dat", "bx_dsh0%d", 0, 6},
    {"mdl/charaBexilB.dat", "bx_dsh0%d", 0, 6},
    {"mdl/charaBexilA.dat", "bx_rifle0%d", 0, 5},
    {"mdl/charaBexilB.dat", "bx_rifle0%d", 0, 5},
    {"mdl/charaBexilA.dat", "bx_hand0%d", 0, 7},
    {"mdl/charaBexilB.dat", "bx_hand0%d", 0, 7},
    {"mdl/charaBexilA.dat", "bx_handA0%d", 0, 4},
    {"mdl/charaBexilB.dat", "bx_handA0%d", 0, 4},
    {"mdl/charaBexilA.dat", "bx_bazz0%d", 0, 6},
    {"mdl/charaBexilB.dat", "bx_bazz0%d", 0, 6},
    {"mdl/charaBexilA.dat", "bx_rng0%d", 0, 2, 512, 500},
    {"mdl/charaBexilB.dat", "bx_rng0%d", 0, 2, 512, 500},
    {"mdl/charaBexilA.dat", "bx_system", 0, 1, 384, 256},
    {"mdl/charaBexilB.dat", "bx_system", 0, 1, 384, 256},
    {"mdl/charaBexilA.dat", "bx_Bfire", 0, 1},
    {"mdl/charaBexilB.dat", "bx_Bfire", 0, 1},
    {"mdl/charaBexilA.dat", "bx_BfireB", 0, 1},
    {"mdl/charaBexilB.dat", "bx_BfireB", 0, 1},
    {"mdl/charaBexilA.dat", "bx_Hrckt0%d", 0, 5},
    {"mdl/charaBexilB.dat", "bx_Hrckt0%d", 0, 5},
    {"mdl/charaBexilA.dat", "bx_Hmis0%d", 0, 5},
    {"mdl/charaBexilB.dat", "bx_Hmis0%d", 0, 5},
    {"mdl/charaBexilA.dat", "bx_Hbit0%d", 0, 10},
    {"mdl/charaBexilB.dat", "bx_Hbit0%d", 0, 10},
    {"mdl/charaBexilA.dat", "bx_Hbit%d", 10, 8},
    {"mdl/charaBexilB.dat", "bx_Hbit%d", 10, 8},
    {"mdl/charaBexilA.dat", "bx_HbitF0%d", 0, 2, 256, 256},
    {"mdl/charaBexilB.dat", "bx_HbitF0%d", 0, 2, 256, 256},
    {"mdl/charaBexilA.dat", "bx_laser", 0, 1, 512, 320},
    {"mdl/charaBexilB.dat", "bx_laser", 0, 1, 512, 320},
    {"mdl/charaBexilA.dat", "bx_geno0%d", 0, 9},
    {"mdl/charaBexilB.dat", "bx_geno0%d", 0, 9},
    {"mdl/charaBexilA.dat", "bx_exp0%d", 0, 3, 256, 256},
    {"mdl/charaBexilB.dat", "bx_exp0%d", 0, 3, 256, 256},
    {"mdl/charaBexilA.dat", "bx_whip0", 0, 1, 256, 256},
    {"mdl/charaBexilB.dat", "bx_whip0", 0, 1, 256, 256},
    {"mdl/charaBexilA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaBexilA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaBexilA.dat", "res_bgp", 0, 1, 800, 600},
    // EBBE's one pack (both colour slots): poses (nine dash frames), dash-trail sheet, portrait and
    // nameplate, fists, hammers, shield plates (frames 10 on without the 0), the laser's rows, smoke
    // (128: the effect cuts 0..127); and her result pictures
    {"mdl/charaAdd.dat", "ebB_fwd0%d", 0, 3}, {"mdl/charaAdd.dat", "ebB_bck0%d", 0, 3},
    {"mdl/charaAdd.dat", "ebB_los0%d", 0, 6}, {"mdl/charaAdd.dat", "ebB_sld0%d", 0, 5},
    {"mdl/charaAdd.dat", "ebB_dsh0%d", 0, 9}, {"mdl/charaAdd.dat", "ebB_rng0%d", 0, 2, 512, 500},
    {"mdl/charaAdd.dat", "ebB_system", 0, 1, 384, 256}, {"mdl/charaAdd.dat", "ebB_Rpch0%d", 0, 4},
    {"mdl/charaAdd.dat", "ebB_Rhmmr0%d", 0, 4}, {"mdl/charaAdd.dat", "ebB_Rsld0%d", 0, 10},
    {"mdl/charaAdd.dat", "ebB_Rsld%d", 10, 8}, {"mdl/charaAdd.dat", "ebB_laser", 0, 1, 512, 128},
    {"mdl/charaAdd.dat", "ebB_smk0%d", 0, 4, 128, 128},
    {"mdl/charaAdd.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaAdd.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaAdd.dat", "res_bgp", 0, 1, 800, 600},
    // TAVIEL's sprite sets (both colours): poses, dash-trail sheet, portrait and nameplate, ice blocks,
    // crystals, mirrors, icicles (256: the effect draws cut 0..255), frost clouds (128), the crystal's aura
    // and the lance's band; and her result pictures
    {"mdl/charaTavielA.dat", "tv_fwd0%d", 0, 3}, {"mdl/charaTavielB.dat", "tv_fwd0%d", 0, 3},
    {"mdl/charaTavielA.dat", "tv_bck0%d", 0, 3}, {"mdl/charaTavielB.dat", "tv_bck0%d", 0, 3},
    {"mdl/charaTavielA.dat", "tv_los0%d", 0, 6}, {"mdl/charaTavielB.dat", "tv_los0%d", 0, 6},
    {"mdl/charaTavielA.dat", "tv_sld0%d", 0, 6}, {"mdl/charaTavielB.dat", "tv_sld0%d", 0, 6},
    {"mdl/charaTavielA.dat", "tv_dsh0%d", 0, 6}, {"mdl/charaTavielB.dat", "tv_dsh0%d", 0, 6},
    {"mdl/charaTavielA.dat", "tv_atkA0%d", 0, 5}, {"mdl/charaTavielB.dat", "tv_atkA0%d", 0, 5},
    {"mdl/charaTavielA.dat", "tv_atkB0%d", 0, 5}, {"mdl/charaTavielB.dat", "tv_atkB0%d", 0, 5},
    {"mdl/charaTavielA.dat", "tv_rng0%d", 0, 2, 512, 500}, {"mdl/charaTavielB.dat", "tv_rng0%d", 0, 2, 512, 500},
    {"mdl/charaTavielA.dat", "tv_system", 0, 1, 384, 256}, {"mdl/charaTavielB.dat", "tv_system", 0, 1, 384, 256},
    {"mdl/charaTavielA.dat", "tv_ice0%d", 0, 4, 128, 128}, {"mdl/charaTavielB.dat", "tv_ice0%d", 0, 4, 128, 128},
    {"mdl/charaTavielA.dat", "tv_crys0%d", 0, 4, 256, 256}, {"mdl/charaTavielB.dat", "tv_crys0%d", 0, 4, 256, 256},
    {"mdl/charaTavielA.dat", "tv_mirr0%d", 0, 4, 256, 256}, {"mdl/charaTavielB.dat", "tv_mirr0%d", 0, 4, 256, 256},
    {"mdl/charaTavielA.dat", "tv_iccl0%d", 0, 9, 256, 256}, {"mdl/charaTavielB.dat", "tv_iccl0%d", 0, 9, 256, 256},
    {"mdl/charaTavielA.dat", "tv_smk0%d", 0, 4, 128, 128}, {"mdl/charaTavielB.dat", "tv_smk0%d", 0, 4, 128, 128},
    {"mdl/charaTavielA.dat", "tv_impact%d", 0, 3, 256, 256}, {"mdl/charaTavielB.dat", "tv_impact%d", 0, 3, 256, 256},
    {"mdl/charaTavielA.dat", "tv_lsr", 0, 1, 512, 340}, {"mdl/charaTavielB.dat", "tv_lsr", 0, 1, 512, 340},
    {"mdl/charaTavielA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaTavielA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaTavielA.dat", "res_bgp", 0, 1, 800, 600},
    // X-ROTOR's sprite sets (both colours), its dash-trail sheet, bomb whip, sphere and result pictures
    {"mdl/charaRotorA.dat", "xr_fwd0%d", 0, 3, 0, 0},
    {"mdl/charaRotorB.dat", "xr_fwd0%d", 0, 3, 0, 0},
    {"mdl/charaRotorA.dat", "xr_bck0%d", 0, 3, 0, 0},
    {"mdl/charaRotorB.dat", "xr_bck0%d", 0, 3, 0, 0},
    {"mdl/charaRotorA.dat", "xr_los0%d", 0, 6, 0, 0},
    {"mdl/charaRotorB.dat", "xr_los0%d", 0, 6, 0, 0},
    {"mdl/charaRotorA.dat", "xr_sld0%d", 0, 4, 0, 0},
    {"mdl/charaRotorB.dat", "xr_sld0%d", 0, 4, 0, 0},
    {"mdl/charaRotorA.dat", "xr_dsh0%d", 0, 6, 0, 0},
    {"mdl/charaRotorB.dat", "xr_dsh0%d", 0, 6, 0, 0},
    {"mdl/charaRotorA.dat", "xr_rng0%d", 0, 2, 512, 500},
    {"mdl/charaRotorB.dat", "xr_rng0%d", 0, 2, 512, 500},
    {"mdl/charaRotorA.dat", "xr_system", 0, 1, 384, 256},
    {"mdl/charaRotorB.dat", "xr_system", 0, 1, 384, 256},
    {"mdl/charaRotorA.dat", "xr_atkA0%d", 0, 5, 0, 0},
    {"mdl/charaRotorB.dat", "xr_atkA0%d", 0, 5, 0, 0},
    {"mdl/charaRotorA.dat", "xr_atkB0%d", 0, 8, 0, 0},
    {"mdl/charaRotorB.dat", "xr_atkB0%d", 0, 8, 0, 0},
    {"mdl/charaRotorA.dat", "xr_catch0%d", 0, 1, 0, 0},
    {"mdl/charaRotorB.dat", "xr_catch0%d", 0, 1, 0, 0},
    {"mdl/charaRotorA.dat", "xr_bit0%d", 0, 6, 0, 0},
    {"mdl/charaRotorB.dat", "xr_bit0%d", 0, 6, 0, 0},
    {"mdl/charaRotorA.dat", "xr_bomb0%d", 0, 10, 0, 0},
    {"mdl/charaRotorB.dat", "xr_bomb0%d", 0, 10, 0, 0},
    {"mdl/charaRotorA.dat", "xr_bomb%d", 10, 8, 0, 0},
    {"mdl/charaRotorB.dat", "xr_bomb%d", 10, 8, 0, 0},
    {"mdl/charaRotorA.dat", "xr_missile0%d", 0, 10, 0, 0},
    {"mdl/charaRotorB.dat", "xr_missile0%d", 0, 10, 0, 0},
    {"mdl/charaRotorA.dat", "xr_missile%d", 10, 2, 0, 0},
    {"mdl/charaRotorB.dat", "xr_missile%d", 10, 2, 0, 0},
    {"mdl/charaRotorA.dat", "xr_flameR%d", 0, 6, 128, 128},
    {"mdl/charaRotorB.dat", "xr_flameR%d", 0, 6, 128, 128},
    {"mdl/charaRotorA.dat", "xr_flameB%d", 0, 6, 128, 128},
    {"mdl/charaRotorB.dat", "xr_flameB%d", 0, 6, 128, 128},
    {"mdl/charaRotorA.dat", "xr_laser", 0, 1, 512, 320},
    {"mdl/charaRotorB.dat", "xr_laser", 0, 1, 512, 320},
    {"mdl/charaRotorA.dat", "xr_laser%d", 0, 3, 64, 64},
    {"mdl/charaRotorB.dat", "xr_laser%d", 0, 3, 64, 64},
    {"mdl/charaRotorA.dat", "xr_field", 0, 1, 256, 256},
    {"mdl/charaRotorB.dat", "xr_field", 0, 1, 256, 256},
    {"mdl/charaRotorA.dat", "xr_field1", 0, 1, 256, 256},
    {"mdl/charaRotorB.dat", "xr_field1", 0, 1, 256, 256},
    {"mdl/charaRotorA.dat", "xr_rotorb0%d", 0, 4, 0, 0},
    {"mdl/charaRotorB.dat", "xr_rotorb0%d", 0, 4, 0, 0},
    {"mdl/charaRotorA.dat", "xr_impct0%d", 0, 2, 256, 256},
    {"mdl/charaRotorB.dat", "xr_impct0%d", 0, 2, 256, 256},
    {"mdl/charaRotorA.dat", "xr_whip0", 0, 1, 256, 256},
    {"mdl/charaRotorB.dat", "xr_whip0", 0, 1, 256, 256},
    {"mdl/charaRotorA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaRotorA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaRotorA.dat", "res_bgp", 0, 1, 800, 600},
    // CORVI's sprite sets (both colours): poses, dash-trail sheet, portrait and
    // nameplate, bits (frames 10 on without the 0), leaves, insects and petals
    // (128: the effects cut 0..127), the laser's rows, cones, whip; and her
    // result pictures
    {"mdl/charaCorviA.dat", "cv_fwd0%d", 0, 3}, {"mdl/charaCorviB.dat", "cv_fwd0%d", 0, 3},
    {"mdl/charaCorviA.dat", "cv_bck0%d", 0, 3}, {"mdl/charaCorviB.dat", "cv_bck0%d", 0, 3},
    {"mdl/charaCorviA.dat", "cv_los0%d", 0, 6}, {"mdl/charaCorviB.dat", "cv_los0%d", 0, 6},
    {"mdl/charaCorviA.dat", "cv_sld0%d", 0, 5}, {"mdl/charaCorviB.dat", "cv_sld0%d", 0, 5},
    {"mdl/charaCorviA.dat", "cv_dsh0%d", 0, 6}, {"mdl/charaCorviB.dat", "cv_dsh0%d", 0, 6},
    {"mdl/charaCorviA.dat", "cv_atkA0%d", 0, 5}, {"mdl/charaCorviB.dat", "cv_atkA0%d", 0, 5},
    {"mdl/charaCorviA.dat", "cv_atkB0%d", 0, 5}, {"mdl/charaCorviB.dat", "cv_atkB0%d", 0, 5},
    {"mdl/charaCorviA.dat", "cv_rng0%d", 0, 2, 512, 500}, {"mdl/charaCorviB.dat", "cv_rng0%d", 0, 2, 512, 500},
    {"mdl/charaCorviA.dat", "cv_system", 0, 1, 384, 256}, {"mdl/charaCorviB.dat", "cv_system", 0, 1, 384, 256},
    {"mdl/charaCorviA.dat", "cv_bit0%d", 0, 10, 128, 128}, {"mdl/charaCorviB.dat", "cv_bit0%d", 0, 10, 128, 128},
    {"mdl/charaCorviA.dat", "cv_bit%d", 10, 8, 128, 128}, {"mdl/charaCorviB.dat", "cv_bit%d", 10, 8, 128, 128},
    {"mdl/charaCorviA.dat", "cv_leaf0%d", 0, 3, 128, 128}, {"mdl/charaCorviB.dat", "cv_leaf0%d", 0, 3, 128, 128},
    {"mdl/charaCorviA.dat", "cv_bug0%d", 0, 3, 128, 128}, {"mdl/charaCorviB.dat", "cv_bug0%d", 0, 3, 128, 128},
    {"mdl/charaCorviA.dat", "cv_petal0%d", 0, 2, 128, 128}, {"mdl/charaCorviB.dat", "cv_petal0%d", 0, 2, 128, 128},
    {"mdl/charaCorviA.dat", "cv_lsr", 0, 1, 512, 500}, {"mdl/charaCorviB.dat", "cv_lsr", 0, 1, 512, 500},
    {"mdl/charaCorviA.dat", "cv_cone0%d", 0, 9, 128, 128}, {"mdl/charaCorviB.dat", "cv_cone0%d", 0, 9, 128, 128},
    {"mdl/charaCorviA.dat", "cv_whip0", 0, 1, 256, 256}, {"mdl/charaCorviB.dat", "cv_whip0", 0, 1, 256, 256},
    {"mdl/charaCorviA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaCorviA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaCorviA.dat", "res_bgp", 0, 1, 800, 600},
    // GORSE's sprite sets (both colours): poses, dash-trail sheet, portrait and nameplate, the creature's
    // parts, the extension (sphere texture and flat rings), shots, fannel, lasers (segment sheet and wide
    // band), reflectors and fuses; and its result pictures
    {"mdl/charaGorseA.dat", "gs_fwd0%d", 0, 3, 0, 0},
    {"mdl/charaGorseB.dat", "gs_fwd0%d", 0, 3, 0, 0},
    {"mdl/charaGorseA.dat", "gs_bck0%d", 0, 3, 0, 0},
    {"mdl/charaGorseB.dat", "gs_bck0%d", 0, 3, 0, 0},
    {"mdl/charaGorseA.dat", "gs_los0%d", 0, 6, 0, 0},
    {"mdl/charaGorseB.dat", "gs_los0%d", 0, 6, 0, 0},
    {"mdl/charaGorseA.dat", "gs_sld0%d", 0, 4, 0, 0},
    {"mdl/charaGorseB.dat", "gs_sld0%d", 0, 4, 0, 0},
    {"mdl/charaGorseA.dat", "gs_dsh0%d", 0, 6, 0, 0},
    {"mdl/charaGorseB.dat", "gs_dsh0%d", 0, 6, 0, 0},
    {"mdl/charaGorseA.dat", "gs_rng0%d", 0, 2, 512, 500},
    {"mdl/charaGorseB.dat", "gs_rng0%d", 0, 2, 512, 500},
    {"mdl/charaGorseA.dat", "gs_system", 0, 1, 384, 256},
    {"mdl/charaGorseB.dat", "gs_system", 0, 1, 384, 256},
    {"mdl/charaGorseA.dat", "atch_body0%d", 0, 3, 256, 256},
    {"mdl/charaGorseB.dat", "atch_body0%d", 0, 3, 256, 256},
    {"mdl/charaGorseA.dat", "atch_legL00", 0, 1, 512, 512},
    {"mdl/charaGorseB.dat", "atch_legL00", 0, 1, 512, 512},
    {"mdl/charaGorseA.dat", "atch_legR00", 0, 1, 512, 512},
    {"mdl/charaGorseB.dat", "atch_legR00", 0, 1, 512, 512},
    {"mdl/charaGorseA.dat", "atch_ovip0%d", 0, 3, 256, 256},
    {"mdl/charaGorseB.dat", "atch_ovip0%d", 0, 3, 256, 256},
    {"mdl/charaGorseA.dat", "atch_arm", 0, 1, 128, 128},
    {"mdl/charaGorseB.dat", "atch_arm", 0, 1, 128, 128},
    {"mdl/charaGorseA.dat", "atch_hand0%d", 0, 3, 256, 256},
    {"mdl/charaGorseB.dat", "atch_hand0%d", 0, 3, 256, 256},
    {"mdl/charaGorseA.dat", "atch_wing0%d", 0, 9, 256, 256},
    {"mdl/charaGorseB.dat", "atch_wing0%d", 0, 9, 256, 256},
    {"mdl/charaGorseA.dat", "atch_gene0%d", 0, 3, 128, 128},
    {"mdl/charaGorseB.dat", "atch_gene0%d", 0, 3, 128, 128},
    {"mdl/charaGorseA.dat", "atch_cowl0%d", 0, 6, 256, 256},
    {"mdl/charaGorseB.dat", "atch_cowl0%d", 0, 6, 256, 256},
    {"mdl/charaGorseA.dat", "atch_cannon0%d", 0, 3, 512, 512},
    {"mdl/charaGorseB.dat", "atch_cannon0%d", 0, 3, 512, 512},
    {"mdl/charaGorseA.dat", "gs_extension%d", 0, 3, 256, 256},
    {"mdl/charaGorseB.dat", "gs_extension%d", 0, 3, 256, 256},
    {"mdl/charaGorseA.dat", "gs_exp0%d", 0, 3, 256, 256},
    {"mdl/charaGorseB.dat", "gs_exp0%d", 0, 3, 256, 256},
    {"mdl/charaGorseA.dat", "gs_mis0%d", 0, 3, 128, 128},
    {"mdl/charaGorseB.dat", "gs_mis0%d", 0, 3, 128, 128},
    {"mdl/charaGorseA.dat", "gs_fannel0%d", 0, 1, 128, 128},
    {"mdl/charaGorseB.dat", "gs_fannel0%d", 0, 1, 128, 128},
    {"mdl/charaGorseA.dat", "gs_laser00", 0, 1, 512, 256},
    {"mdl/charaGorseB.dat", "gs_laser00", 0, 1, 512, 256},
    {"mdl/charaGorseA.dat", "gs_laser01", 0, 1, 512, 320},
    {"mdl/charaGorseB.dat", "gs_laser01", 0, 1, 512, 320},
    {"mdl/charaGorseA.dat", "atch_ref0%d", 0, 3, 128, 128},
    {"mdl/charaGorseB.dat", "atch_ref0%d", 0, 3, 128, 128},
    {"mdl/charaGorseA.dat", "gs_fuse0%d", 0, 7, 128, 128},
    {"mdl/charaGorseB.dat", "gs_fuse0%d", 0, 7, 128, 128},
    {"mdl/charaGorseA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaGorseA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaGorseA.dat", "res_bgp", 0, 1, 800, 600},
    // FENWY's sprite sets (both colours): poses, dash-trail sheet, portrait and nameplate, wisps, the wisp
    // field, dwarves (bodies 256, arm and gun 128), impact, cubes, cores, arach, blasts, two whips; her result pictures
    {"mdl/charaFenwyA.dat", "fw_fwd0%d", 0, 3, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_fwd0%d", 0, 3, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_bck0%d", 0, 3, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_bck0%d", 0, 3, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_los0%d", 0, 6, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_los0%d", 0, 6, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_sld0%d", 0, 5, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_sld0%d", 0, 5, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_dsh0%d", 0, 6, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_dsh0%d", 0, 6, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_rng0%d", 0, 2, 512, 500},
    {"mdl/charaFenwyB.dat", "fw_rng0%d", 0, 2, 512, 500},
    {"mdl/charaFenwyA.dat", "fw_system", 0, 1, 384, 256},
    {"mdl/charaFenwyB.dat", "fw_system", 0, 1, 384, 256},
    {"mdl/charaFenwyA.dat", "fw_atkA0%d", 0, 4, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_atkA0%d", 0, 4, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_atkB0%d", 0, 5, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_atkB0%d", 0, 5, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_wisp0%d", 0, 10, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_wisp0%d", 0, 10, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_wisp%d", 10, 2, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_wisp%d", 10, 2, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_wisp_fld", 0, 1, 256, 256},
    {"mdl/charaFenwyB.dat", "fw_wisp_fld", 0, 1, 256, 256},
    {"mdl/charaFenwyA.dat", "fw_dwarf0%d", 0, 10, 256, 256},
    {"mdl/charaFenwyB.dat", "fw_dwarf0%d", 0, 10, 256, 256},
    {"mdl/charaFenwyA.dat", "fw_dwarf%d", 10, 2, 256, 256},
    {"mdl/charaFenwyB.dat", "fw_dwarf%d", 10, 2, 256, 256},
    {"mdl/charaFenwyA.dat", "fw_dwarf%d", 12, 4, 128, 128},
    {"mdl/charaFenwyB.dat", "fw_dwarf%d", 12, 4, 128, 128},
    {"mdl/charaFenwyA.dat", "fw_impact%d", 0, 5, 128, 128},
    {"mdl/charaFenwyB.dat", "fw_impact%d", 0, 5, 128, 128},
    {"mdl/charaFenwyA.dat", "fw_cube0%d", 0, 6, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_cube0%d", 0, 6, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_cubeB0%d", 0, 6, 0, 0},
    {"mdl/charaFenwyB.dat", "fw_cubeB0%d", 0, 6, 0, 0},
    {"mdl/charaFenwyA.dat", "fw_rcore0%d", 0, 5, 64, 64},
    {"mdl/charaFenwyB.dat", "fw_rcore0%d", 0, 5, 64, 64},
    {"mdl/charaFenwyA.dat", "fw_arach0%d", 0, 9, 256, 256},
    {"mdl/charaFenwyB.dat", "fw_arach0%d", 0, 9, 256, 256},
    {"mdl/charaFenwyA.dat", "fw_exp0%d", 0, 3, 256, 256},
    {"mdl/charaFenwyB.dat", "fw_exp0%d", 0, 3, 256, 256},
    {"mdl/charaFenwyA.dat", "fw_whip0", 0, 1, 256, 256},
    {"mdl/charaFenwyB.dat", "fw_whip0", 0, 1, 256, 256},
    {"mdl/charaFenwyA.dat", "fw_whip1", 0, 1, 256, 256},
    {"mdl/charaFenwyB.dat", "fw_whip1", 0, 1, 256, 256},
    {"mdl/charaFenwyA.dat", "res_chr", 0, 1, 1024, 1024},
    {"mdl/charaFenwyA.dat", "res_sys", 0, 1, 512, 96},
    {"mdl/charaFenwyA.dat", "res_bgp", 0, 1, 800, 600},
    // title menu, logos, version mark, ranking letters
    {"mdl/menuMdl.dat", "ttl_logo"},
    {"mdl/menuMdl.dat", "ttl_menu", 0, 1, 512, 328},
    {"mdl/menuMdl.dat", "ttl_smenu", 0, 1, 512, 256},
    {"mdl/menuMdl.dat", "ttl_config", 0, 1, 512, 512},
    {"mdl/menuMdl.dat", "ttl_ranking", 0, 1, 450, 512},
    {"mdl/menuMdl.dat", "ttl_face", 0, 1, 400, 512},
    {"mdl/menuMdl.dat", "brack", 0, 1, 800, 600},
    {"mdl/menuMdl.dat", "kestor", 0, 1, 800, 600},
    {"mdl/ver.dat", "ver"},
    {"mdl/menuLetter.dat", "letter_l%02d", 0, 26},
    {"mdl/menuLetter.dat", "letter_n0%d", 0, 10},
    {"mdl/menuLetter.dat", "letter_s0%d", 0, 10},
    // result and staff roll
    {"mdl/resMdl.dat", "res_system", 0, 1, 512, 512},
    {"mdl/resMdl.dat", "res_system2", 0, 1, 360, 100},
    {"mdl/resMdl.dat", "res_tag", 0, 1, 512, 448},
    {"mdl/resMdl.dat", "res_continue", 0, 1, 512, 296},
    {"mdl/resMdl.dat", "ED_staff1"},
    {"mdl/resMdl.dat", "ED_staff2"},
    // select screens
    {"mdl/selMdl.dat", "sel_system", 0, 1, 512, 320},
    {"mdl/selMdl.dat", "sel_name0"},
    {"mdl/selMdl.dat", "sel_icon0%d", 0, 2, 512, 512},
    {"mdl/selMdl.dat", "sel_chara0%d", 0, 2, 960, 1024},
    {"mdl/selMdl.dat", "LockB"},
    {"mdl/selMdl.dat", "LockBB"},
    {"mdl/selMdl.dat", "LockR"},
    {"mdl/selMdl.dat", "LockRB"},
    {"mdl/selMdl.dat", "sel_network", 0, 1, 512, 512},  // the arcade selection reads its scheme rows down to y 383
    {"mdl/selMdl.dat", "sel_paraB", 0, 1, 256, 256},
    {"mdl/selMdl.dat", "sel_paraR", 0, 1, 256, 256},
    {"mdl/selMdl.dat", "stageRD"}, {"mdl/selMdl.dat", "stageTR"}, {"mdl/selMdl.dat", "stageBF"},
    {"mdl/selMdl.dat", "stageGR"}, {"mdl/selMdl.dat", "stageDR"}, {"mdl/selMdl.dat", "stageRI"},
    {"mdl/selMdl.dat", "stageBR"}, {"mdl/selMdl.dat", "stageCT"}, {"mdl/selMdl.dat", "stageIW"},
    {"mdl/selMdl.dat", "stageFT"}, {"mdl/selMdl.dat", "stageHL"}, {"mdl/selMdl.dat", "stageML"},
    {"mdl/selMdl.dat", "stageNZ%d", 0, 4},
    {"mdl/selMdl.dat", "stagename"},
    {"mdl/selMdl.dat", "sel_bgm"},
    // standing poses of the select screens (both colours)
    {"mdl/charaRndm.dat", "rm_std0%d", 0, 3},   {"mdl/charaHide.dat", "hd_std0%d", 0, 3},
    {"mdl/charaVirneA.dat", "vn_std0%d", 0, 3}, {"mdl/charaVirneB.dat", "vn_std0%d", 0, 3},
    {"mdl/charaQuillA.dat", "ql_std0%d", 0, 8}, {"mdl/charaQuillB.dat", "ql_std0%d", 0, 8},
    {"mdl/charaDobraA.dat", "db_std0%d", 0, 3}, {"mdl/charaDobraB.dat", "db_std0%d", 0, 3},
    {"mdl/charaFenwyA.dat", "fw_std0%d", 0, 3}, {"mdl/charaFenwyB.dat", "fw_std0%d", 0, 3},
    {"mdl/charaGorseA.dat", "gs_std0%d", 0, 3}, {"mdl/charaGorseB.dat", "gs_std0%d", 0, 3},
    {"mdl/charaRotorA.dat", "xr_std0%d", 0, 3}, {"mdl/charaRotorB.dat", "xr_std0%d", 0, 3},
    {"mdl/charaLumenA.dat", "lm_std0%d", 0, 3}, {"mdl/charaLumenB.dat", "lm_std0%d", 0, 3},
    {"mdl/charaJessaA.dat", "js_std0%d", 0, 3}, {"mdl/charaJessaB.dat", "js_std0%d", 0, 3},
    {"mdl/charaBexilA.dat", "bx_std0%d", 0, 3}, {"mdl/charaBexilB.dat", "bx_std0%d", 0, 3},
    {"mdl/charaCorviA.dat", "cv_std0%d", 0, 3}, {"mdl/charaCorviB.dat", "cv_std0%d", 0, 3},
    {"mdl/charaWrenA.dat", "wn_std0%d", 0, 5},  {"mdl/charaWrenB.dat", "wn_std0%d", 0, 5},
    {"mdl/charaTavielA.dat", "tv_std0%d", 0, 3}, {"mdl/charaTavielB.dat", "tv_std0%d", 0, 3},
    {"mdl/charaRoskA.dat", "rk_std0%d", 0, 3},  {"mdl/charaRoskB.dat", "rk_std0%d", 0, 3},
    {"mdl/charaAdd.dat", "ebB_std0%d", 0, 3},
};

// Expands each kNeeds row into concrete names and loads each name from its pack in the build
// folder. Every loaded picture must reach the row's minimum in both directions. Only a floor is
// kept, so larger pictures pass.
TEST_F(DataFolderTest, FixedNamesOfTheGameArePresent) {
  size_t checked = 0;
  for (const Need& n : kNeeds) {
    // Frames run from first to first + count - 1. For example, "letter_l%02d" from 0 with 26
    // frames gives letter_l00 through letter_l25.
    for (int i = n.first; i < n.first + n.count; ++i) {
      char name[32];
      // The row's name is the format. A name without a conversion ignores the extra integer
      // argument and comes out unchanged, as printf drops surplus arguments.
      std::snprintf(name, sizeof name, n.name, i);
      kiva::ImageLoader* loader = kiva::CreateImageLoader();
      ASSERT_NE(loader, nullptr);
      // The pack path is joined afresh for each frame. The name is passed exactly as the row
      // spells it.
      const char* message = loader->LoadFromPack((binary_ + "/" + n.pack).c_str(), name, nullptr);
      EXPECT_EQ(message, nullptr) << n.pack << " : " << name;
      if (message == nullptr) {
        int w = 0, h = 0;
        loader->GetSize(&w, &h);
        // A minWidth of 0 lets this hold for any loaded width.
        EXPECT_GE(w, n.minWidth) << n.pack << " : " << name << " is narrower than its cells";
        EXPECT_GE(h, n.minHeight) << n.pack << " : " << name << " is lower than its cells";
      }
      loader->Release();
      ++checked;
    }
  }
  // A floor on lookups, counting every frame of every numbered set as one.
  EXPECT_GT(checked, 400u);
}

// The win messages of the built fighters are drawn from their own fonts.
TEST_F(DataFolderTest, WinFontsOfTheBuiltFightersArePresent) {
  // Each fighter font stem listed must exist in both forms, ".qfn" and ".dat", under the build
  // folder's mdl directory.
  for (const char* stem : {"mdl/win_font_PL", "mdl/win_font_LM", "mdl/win_font_VN", "mdl/win_font_DB",
                           "mdl/win_font_QL", "mdl/win_font_GS",
                           "mdl/win_font_WN", "mdl/win_font_BX", "mdl/win_font_ADD", "mdl/win_font_TV"}) {
    for (const char* ext : {".qfn", ".dat"}) {
      const std::string path = binary_ + "/" + stem + ext;
      std::error_code ec;
      // The error_code overload reports a missing file through ec instead of throwing, so one
      // missing font is recorded and the loop goes on.
      const auto size = std::filesystem::file_size(path, ec);
      EXPECT_FALSE(ec) << path;
      // More than 20 bytes, so a file that exists but holds next to nothing also fails.
      EXPECT_GT(size, 20u) << path;
    }
  }
}

// Two passes. First, the game's own effect loader must fill a slot for every effect id below
// kSoundEffectVoiceId. Then every wave the manifest's sound packs name must load by name. The
// sound system is started once for both and released at the end.
TEST_F(DataFolderTest, EverySoundEffectOfTheGameLoads) {
  ASSERT_EQ(SoundInit(), 1);
  // The base folder ends in a slash, so the loader's file names can be joined to it directly.
  SetSoundBaseFolder((binary_ + "/").c_str());
  LoadSoundEffects();
  for (int id = 0; id < kSoundEffectVoiceId; ++id) {
    // A negative slot means that effect id did not load; the id is printed.
    EXPECT_GE(GetSoundEffectSlot(id), 0) << "effect id " << id;
  }
  // The game's effects are dropped before the second pass, so the by-name loads start with no
  // effect slots held.
  UnloadAllSoundEffects();
  // And every wave the manifest names, by its own name.
  SetSoundPack("se.dat");
  for (const auto& pack : manifest_.soundPacks) {
    for (const auto& w : pack.waves) {
      const int slot = LoadPackedWave(w.name.c_str(), 1);
      EXPECT_GE(slot, 0) << w.name;
      // Each wave is freed right after loading, so at most one is held at a time.
      if (slot >= 0) FreeSound(slot);
    }
  }
  SoundRelease();
}

// Reads the whole of bgm.dat into memory and hands each non-empty entry of the game's track table
// to the audio decoder at its offset and size. Each such entry must also be one of the manifest's
// music pieces, and the number decoded must equal the number of distinct pieces.
TEST_F(DataFolderTest, EveryMusicPieceDecodes) {
  // The manifest's pieces are exactly the game's track table.
  std::set<std::pair<unsigned, unsigned>> pieces;
  for (const auto& m : manifest_.music) {
    // Kept in a set keyed by (offset, size), so two manifest pieces with the same span count once.
    for (const auto& p : m.pieces) pieces.insert({p.offset, p.size});
  }
  std::ifstream in(binary_ + "/bgm.dat", std::ios::binary);
  ASSERT_TRUE(in) << "bgm.dat missing";
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Music can only be loaded while the audio device is open. It is closed again once the loop
  // ends.
  ASSERT_TRUE(platform::AudioOpen(8));
  int decoded = 0;
  for (int t = 0; t < kBgmTrackCount; ++t) {
    const BgmTrack& r = BgmTrackTable[t];
    // A track of size 0 has no piece. It is skipped: neither looked up in the manifest nor
    // counted.
    if (r.size == 0) continue;
    EXPECT_TRUE(pieces.count({r.offset, r.size})) << "track " << t << " not in the manifest";
    // Cast to size_t before adding, so the end of the span is formed in the wider type. The ASSERT
    // stops the test before a span running past the file's end reaches the decoder.
    ASSERT_LE(static_cast<size_t>(r.offset) + r.size, file.size()) << "track " << t;
    // Decodes straight from the bytes already read. For example, a track at offset 4096 of size
    // 1000 decodes file bytes 4096..5095.
    platform::AudioMusic* music = platform::AudioLoadMusic(file.data() + r.offset, r.size);
    EXPECT_NE(music, nullptr) << "track " << t;
    if (music != nullptr) {
      platform::AudioFreeMusic(music);
      ++decoded;
    }
  }
  platform::AudioClose();
  // Every decoded track has already been required to be a manifest piece. So a piece that no track
  // names shows here as a shortfall, while two tracks sharing one piece would push decoded above
  // the count.
  EXPECT_EQ(decoded, static_cast<int>(pieces.size()));
}

// Two checks. The stage models named here must be among the manifest's models. Then every model
// the manifest lists must parse as X text and name only textures found in the manifest's entries
// for the model texture pack.
TEST_F(DataFolderTest, EveryModelFileParses) {
  // The X files the stages load, named here apart from the manifest.
  for (const char* stageModel : {"mdl/bridge.x", "mdl/bridgeR.x", "mdl/city.x", "mdl/city_f.x", "mdl/tower.x"}) {
    bool listed = false;
    // Any match sets listed; the loop runs on but cannot clear it.
    for (const auto& m : manifest_.models) listed = listed || m.path == stageModel;
    EXPECT_TRUE(listed) << stageModel;
  }
  // A material texture that is no file is looked up in the model texture
  // pack under its bare name: a file "tex/stone.bmp" as "stone".
  std::set<std::string> textures;
  // Texture names come from the manifest's entries for "mdl/3dtex.dat", not from the built pack
  // file.
  for (const auto& pack : manifest_.packs)
    if (pack.path == "mdl/3dtex.dat")
      for (const auto& e : pack.entries) textures.insert(e.name);
  for (const auto& m : manifest_.models) {
    // Models are read as generated, from the build folder.
    std::ifstream in(binary_ + "/" + m.path, std::ios::binary);
    ASSERT_TRUE(in) << m.path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kiva::XObject root;
    std::string error;
    // Only the parse's success is checked; root is not inspected further.
    EXPECT_TRUE(kiva::ParseXText(text, &root, &error)) << m.path << ": " << error;
    // Captures the bare name in each TextureFilename string. Everything up to the last backslash
    // is dropped, and the name runs to the first dot, backslash or quote. For example,
    // TextureFilename { "tex\stone.bmp" } captures "stone", and "stone.bmp" without a folder
    // captures "stone" too. The whole match, group 0, is printed when the name is missing.
    const std::regex material("TextureFilename \\{ \"(?:[^\"]*\\\\)?([^\".\\\\]+)[^\"]*\"");
    for (std::sregex_iterator it(text.begin(), text.end(), material), end; it != end; ++it)
      EXPECT_TRUE(textures.count((*it)[1].str())) << m.path << " names texture " << (*it)[0].str();
  }
}

// The stage models are built from a seeded generator, one draw per
// statement, so every compiler builds them byte for byte alike: their sizes
// and FNV-1a hashes as built. (Two draws in one call's arguments are made in
// the order the compiler picks: the CY city of a clang build differed.)
TEST_F(DataFolderTest, StageModelsAreTheSameFromEveryCompiler) {
  // Expected byte size and FNV-1a hash of each stage model as the build writes it. Paths are
  // relative to the build folder.
  const struct {
    const char* path;
    size_t size;
    uint64_t hash;
  } models[] = {
      {"mdl/city.x", 402250, 0xd4d8d0b91c3ca82bull},  {"mdl/city_f.x", 402250, 0xc6d3fa5aaa5583f8ull},
      {"mdl/tower.x", 8114, 0x5773691cd9aded88ull},   {"mdl/bridge.x", 33001, 0xe90a51fab18c7755ull},
      {"mdl/bridgeR.x", 33001, 0x7b2bdcb167d6abe8ull},
  };
  // Each model is hashed over all of its bytes, read in binary mode so no line-end translation
  // changes them.
  for (const auto& m : models) {
    SCOPED_TRACE(m.path);
    std::ifstream in(binary_ + "/" + m.path, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 64-bit FNV-1a: start from the offset basis, then for each byte xor it in and multiply by the
    // FNV prime. The multiply wraps modulo 2^64 as unsigned arithmetic does.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
      // The byte is taken as unsigned char, so bytes of 0x80 and above are xored in as 128..255,
      // not sign-extended into the high bits.
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ull;
    }
    // Size is checked apart from the hash, so a change of length is reported plainly.
    EXPECT_EQ(bytes.size(), m.size);
    // A mismatch prints the hash just computed in hex, the form the table above holds.
    EXPECT_EQ(hash, m.hash) << std::hex << hash;
  }
}

// Loads each text table the manifest lists, except line-form files, through the game's own loader
// from the build's text folder. Every manifest key must be present with the same text, and each
// table must also hold "DUMMY".
TEST_F(DataFolderTest, TextTablesHoldEveryKey) {
  SetTextTableFolder((binary_ + "/data/text").c_str());
  for (const auto& t : manifest_.texts) {
    if (t.lineForm) continue;  // scripts and the face table: see below
    // The loader takes a table's name without folder or extension: a path ending in
    // "TEXT_ANNOUNCE.txt" gives "TEXT_ANNOUNCE".
    const std::string name = std::filesystem::path(t.path).stem().string();
    TextTableMap map;
    // ASSERT, since the key checks below mean nothing for a table that did not load.
    ASSERT_TRUE(TextTableLoad(name.c_str(), map, TextTableLog::Announce)) << name;
    for (const auto& [key, text] : t.lines) {
      const auto it = map.find(key);
      ASSERT_NE(it, map.end()) << name << " : " << key;
      // The loaded map holds wide strings. Each is turned back into UTF-8 to compare with the
      // manifest's text.
      EXPECT_EQ(WideToUtf8(it->second), text) << key;
    }
    // "DUMMY" is required in every table on top of the manifest's own keys.
    EXPECT_TRUE(map.count("DUMMY")) << name;
  }
  // Points the loader back at "data/text", so later loads in the same process see the game's
  // default folder.
  SetTextTableFolder("data/text");
}

// The banner texts that tell the player of a failure.
TEST_F(DataFolderTest, FailureTextsOfTheGameArePresent) {
  // The folder is set to the build's and restored right after the one load, before any key is
  // checked. A failing key assertion therefore leaves the loader's folder as the game expects.
  SetTextTableFolder((binary_ + "/data/text").c_str());
  TextTableMap map;
  ASSERT_TRUE(TextTableLoad("TEXT_ANNOUNCE", map, TextTableLog::Announce));
  SetTextTableFolder("data/text");
  // Each key must be present and hold non-empty text. The ASSERT on presence stops at the first
  // missing key.
  for (const char* key : {"ANNOUNCE_RESULT_SAVE_FAILED", "ANNOUNCE_CONFIG_SAVE_FAILED", "ANNOUNCE_RANKING_SAVE_FAILED",
                          "ANNOUNCE_RECORD_SAVE_FAILED", "ANNOUNCE_MEMORY_REFUSED", "ANNOUNCE_NET_DISCONNECT",
                          "ANNOUNCE_NET_DISCONFORMITY", "ANNOUNCE_NET_SAMESIDE", "ANNOUNCE_NET_OPEN_FAILED",
                          "ANNOUNCE_NET_WAIT", "ANNOUNCE_NET_WAIT_QUIT", "ANNOUNCE_NET_NO_ANSWER"}) {
    const auto it = map.find(key);
    ASSERT_NE(it, map.end()) << key;
    EXPECT_FALSE(it->second.empty()) << key;
  }
}

// The help texts of the title menu's configuration, key-configuration,
// ranking and replay screens.
TEST_F(DataFolderTest, HelpTextsOfTheMenuScreensArePresent) {
  // Same load-then-restore order as the failure texts, over the same table.
  SetTextTableFolder((binary_ + "/data/text").c_str());
  TextTableMap map;
  ASSERT_TRUE(TextTableLoad("TEXT_ANNOUNCE", map, TextTableLog::Announce));
  SetTextTableFolder("data/text");
  for (const char* key :
       {"ANNOUNCE_CONFIG_WINDOWMODE", "ANNOUNCE_CONFIG_TEXTURECOLOR", "ANNOUNCE_CONFIG_TEXTURESCREEN",
        "ANNOUNCE_CONFIG_TIME", "ANNOUNCE_CONFIG_SE", "ANNOUNCE_CONFIG_BGM", "ANNOUNCE_CONFIG_CONTROLLER",
        "ANNOUNCE_CONFIG_EXIT", "ANNOUNCE_KEYCON_PLAYER", "ANNOUNCE_KEYCON_ERROR", "ANNOUNCE_KEYCON_BUTTON",
        "ANNOUNCE_RANKING", "ANNOUNCE_RANKIN", "ANNOUNCE_MEMORY"}) {
    const auto it = map.find(key);
    ASSERT_NE(it, map.end()) << key;
    EXPECT_FALSE(it->second.empty()) << key;
  }
}

// The build's list of data files names every file the manifest makes, and
// the start-up check finds the folder whole.
TEST_F(DataFolderTest, TheDataFileListNamesEveryGeneratedFile) {
  // The list's name comes from kDataFileList, which the game's start-up check also uses.
  std::ifstream in(binary_ + "/" + kDataFileList, std::ios::binary);
  ASSERT_TRUE(in) << kDataFileList;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<DataFileEntry> files;
  std::string error;
  // Parsed with the game's own list parser, so the list is read exactly as start-up reads it.
  ASSERT_TRUE(ParseDataFileList(text, &files, &error)) << error;
  std::vector<std::string> listed;
  for (const DataFileEntry& f : files) {
    listed.push_back(f.path);
    std::error_code ec;
    // Each listed size must equal the file's size in the build folder. The error_code overload
    // keeps a missing file from throwing.
    EXPECT_EQ(std::filesystem::file_size(binary_ + "/" + f.path, ec), f.size) << f.path;
  }
  // Compared as vectors, so the list must name the same files in the same order that
  // GeneratedFiles derives from the manifest.
  EXPECT_EQ(listed, datagen::GeneratedFiles(manifest_));
  // A floor, so a list that lost most of its files cannot match a manifest that also lost them.
  EXPECT_GT(listed.size(), 60u);  // packs, fonts, sounds, music, models and texts
  DataProblem problem;
  // Last, the game's own check runs over the whole build folder and reports the first problem's
  // file and reason.
  EXPECT_TRUE(CheckDataFolder(binary_, &problem)) << problem.file << " " << problem.reason;
}

// The key-binding file the build writes lets two players share one keyboard:
// it reads without a word, 1P keeps the keys the README gives, and no key
// serves two bindings.
TEST_F(DataFolderTest, TheKeyBindingsLetTwoPlayersShareOneKeyboard) {
  // The manifest must name exactly one key-binding file; its path is relative to the build folder.
  ASSERT_EQ(manifest_.keyFiles.size(), 1u);
  const std::string path = binary_ + "/" + manifest_.keyFiles[0].path;
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  SaveFolderAvailable();
  // Resets the global key table first, so any row the file leaves unset cannot carry over from an
  // earlier test.
  ExtOptionSetDefaults();
  // Whatever the loader writes to stderr is captured; the file must load with nothing printed.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ExtOptionLoadFrom(path.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Expected codes for every row below KEY_ROW_INPUT_BORDER, in the table's row order. The 1P
  // codes are compared with device 0 and the 2P codes with device 1. The 2P row is written as
  // character literals, whose character codes are the values compared.
  const int32_t readme1P[KEY_ROW_INPUT_BORDER] = {0x26, 0x28, 0x25, 0x27, 0x5A, 0x58, 0x41, 0x56, 0x53, 0x43, 0x54};
  const int32_t readme2P[KEY_ROW_INPUT_BORDER] = {'I', 'K', 'J', 'L', 'Q', 'W', 'D', 'R', 'F', 'E', 'P'};
  // Every key seen so far on any device. insert reports false in .second when the key is already
  // bound.
  std::set<int32_t> keys;
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) {
    EXPECT_EQ(KeyTable[row][0], readme1P[row]) << row;
    EXPECT_EQ(KeyTable[row][1], readme2P[row]) << row;
    for (int device = 0; device < kLocalDeviceCount; ++device) {
      // If a key served two rows, or two devices, its second insert fails and the key is named.
      EXPECT_TRUE(keys.insert(KeyTable[row][device]).second) << "key " << KeyTable[row][device] << " bound twice";
      // A code the platform maps to scancode 0 has no key on the keyboard, so a binding to it
      // could never be pressed.
      EXPECT_NE(platform::VirtualKeyToScancode(KeyTable[row][device]), 0) << "no such key on the keyboard";
    }
  }
  // Restores the default table for the tests that follow.
  ExtOptionSetDefaults();
}

// ---------------------------------------------------------------- pictures that keep the screen readable

// An entry's pixels (B, G, R, A), loaded as the game loads them.
struct Picture {
  // Size in pixels; both stay 0 when the picture could not be loaded.
  int width = 0, height = 0;
  // Four bytes per pixel, rows packed with no padding: width * 4 bytes each.
  std::vector<uint8_t> bgra;
  // Address of pixel (x, y), with no bounds check, so callers keep 0 <= x < width and 0 <= y <
  // height. For example, width 512 and (3, 2) starts at byte (2 * 512 + 3) * 4 = 4108.
  const uint8_t* At(int x, int y) const { return &bgra[(static_cast<size_t>(y) * width + x) * 4]; }
};
// Loads one pack entry through the game's loader and copies its pixels into a Picture. On a failed
// load it returns a 0 x 0 picture with no pixels, which callers detect by checking the width.
Picture LoadPicture(const std::string& pack, const std::string& name) {
  Picture p;
  kiva::ImageLoader* loader = kiva::CreateImageLoader();
  const uint8_t* px = nullptr;
  int pitch = 0;
  // Pixels and size are asked for only after a load that returned no message.
  if (loader->LoadFromPack(pack.c_str(), name.c_str(), nullptr) == nullptr) {
    loader->GetPixels(&px, &pitch);
    loader->GetSize(&p.width, &p.height);
  }
  if (px != nullptr) {
    p.bgra.resize(static_cast<size_t>(p.width) * p.height * 4);
    // Copied row by row because the loader's rows lie pitch bytes apart, which may exceed width *
    // 4. Only the first width * 4 bytes of each row are kept.
    for (int y = 0; y < p.height; ++y)
      std::memcpy(&p.bgra[static_cast<size_t>(y) * p.width * 4], px + static_cast<size_t>(y) * pitch,
                  static_cast<size_t>(p.width) * 4);
  } else {
    // Sizes are cleared, so a picture with no pixels always reads as 0 x 0 even if a size was set.
    p.width = p.height = 0;
  }
  // Released after copying. The Picture owns its own bytes and does not point into the loader.
  loader->Release();
  return p;
}

// Mean difference between the pixels of column (row) `at` and those of the
// next one, wrapping round the picture: alpha and the colour as it shows
// (weighted by its alpha), all four channels added.
double WrapStep(const Picture& p, bool acrossColumns, int at) {
  // Sum of channel differences along the whole column or row, averaged at the end.
  double sum = 0;
  // A column has height pixels and a row has width pixels.
  const int n = acrossColumns ? p.height : p.width;
  // Alpha is compared as it is; a colour channel is first scaled by its pixel's alpha. A colour
  // change under full transparency thus counts for nothing. For example, blue 200 at alpha 128
  // shows as 200 * 128 / 255, about 100.4.
  const auto shown = [](const uint8_t* px, int c) { return c == 3 ? px[3] : px[c] * px[3] / 255.0; };
  for (int k = 0; k < n; ++k) {
    const int x = acrossColumns ? at : k, y = acrossColumns ? k : at;
    // The neighbour wraps. With width 4 and at = 3, column 3 is compared with column 0: the seam.
    const int x2 = acrossColumns ? (at + 1) % p.width : k, y2 = acrossColumns ? k : (at + 1) % p.height;
    // All four channels are added, so one pixel can add up to 4 * 255.
    for (int c = 0; c < 4; ++c) sum += std::abs(shown(p.At(x, y), c) - shown(p.At(x2, y2), c));
  }
  // Mean per pixel along the line, so wide and narrow pictures are judged on one scale.
  return sum / n;
}

// Every picture a stage repeats (a tiled ground, or a sphere map wrapped round
// a sphere in u) meets itself across its edges as smoothly as its
// neighbouring pixels meet inside: the step across the wrap is no larger than
// three times the mean step between neighbouring columns (rows) plus a little.
TEST_F(DataFolderTest, PicturesAStageRepeatsMeetThemselvesWithoutASeam) {
  int checked = 0;
  for (const auto& pack : manifest_.packs) {
    for (const auto& e : pack.entries) {
      // The manifest's layout field marks which pictures a stage repeats; every other layout is
      // skipped.
      const bool tiled = e.layout == "tiled", sphere = e.layout == "sphere-map";
      if (!tiled && !sphere) continue;
      const Picture p = LoadPicture(binary_ + "/" + pack.path, e.name);
      // A width of 0 means the load failed, and 1 leaves no second column to compare with.
      ASSERT_GT(p.width, 1) << e.name;
      ++checked;
      // Columns (the left-right wrap) are checked for both layouts, rows (the top-bottom wrap)
      // only for tiled pictures.
      for (bool columns : {true, false}) {
        if (!columns && !tiled) continue;  // a sphere map runs from pole to pole in v
        const int n = columns ? p.width : p.height;
        double inner = 0;
        // The n - 1 steps inside the picture, each from one column (row) to the next, with the
        // wrap left out.
        for (int at = 0; at + 1 < n; ++at) inner += WrapStep(p, columns, at);
        inner /= n - 1;
        // The step from the last column (row) back to the first: the seam a repeat shows.
        const double seam = WrapStep(p, columns, n - 1);
        // The seam may be at most three times the inner mean plus 4. An inner mean of 2.0 allows a
        // seam up to 10.0, and a flat picture with inner mean 0 still allows 4.
        EXPECT_LE(seam, 3 * inner + 4) << e.name << " (" << datagen::ManifestWhere(e.line) << "): "
                                       << (columns ? "left and right" : "top and bottom")
                                       << " edges do not meet";
      }
    }
  }
  // A floor, so a manifest whose layout fields went missing cannot pass by checking no pictures.
  EXPECT_GT(checked, 20);
}

// A picture laid once over a plane ("plane-once") fades out at its border.
TEST_F(DataFolderTest, PictureLaidOnceOverAPlaneFadesOutAtItsBorder) {
  // Counts plane-once pictures, so the floor below holds.
  int checked = 0;
  for (const auto& pack : manifest_.packs) {
    for (const auto& e : pack.entries) {
      if (e.layout != "plane-once") continue;
      const Picture p = LoadPicture(binary_ + "/" + pack.path, e.name);
      ASSERT_GT(p.width, 0) << e.name;
      ++checked;
      int opaque = 0;
      // Counts pixels above alpha 8 along the top and bottom rows, then the left and right
      // columns. Corners fall in both loops, but since only a total of zero passes, that changes
      // nothing.
      for (int k = 0; k < p.width; ++k) opaque += (p.At(k, 0)[3] > 8) + (p.At(k, p.height - 1)[3] > 8);
      for (int k = 0; k < p.height; ++k) opaque += (p.At(0, k)[3] > 8) + (p.At(p.width - 1, k)[3] > 8);
      // Any border pixel above alpha 8 fails the picture, since a plane drawn once would show its
      // edge there.
      EXPECT_EQ(opaque, 0) << e.name << ": its border shows";
    }
  }
  // At least one plane-once picture must exist.
  EXPECT_GE(checked, 1);
}

// The roster icons keep to the middle 84 x 84 of their 128 x 128 cells (the
// arcade wheel sets them 90 pixels apart, the selection ring about 93), and
// the version mark keeps off the columns of its cell that fall past the
// screen's right edge (it is drawn at x 788..916; the screen ends at 912).
TEST_F(DataFolderTest, IconsAndTheVersionMarkKeepToTheSpaceTheScreenGivesThem) {
  // Both icon sheets must be 512 wide: four 128 x 128 cells across.
  for (const char* sheet : {"sel_icon00", "sel_icon01"}) {
    const Picture p = LoadPicture(binary_ + "/mdl/selMdl.dat", sheet);
    ASSERT_EQ(p.width, 512) << sheet;
    int outside = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        // Position within the cell. For example, x = 300 gives cx = 300 % 128 = 44, inside the
        // kept band.
        const int cx = x % 128, cy = y % 128;
        // A pixel above alpha 16 is counted when it falls outside columns and rows 22..105 of its
        // cell. Since 106 - 22 = 84, that is the middle 84 of 128, with a margin of 22 on each
        // side.
        if (p.At(x, y)[3] > 16 && (cx < 22 || cx >= 106 || cy < 22 || cy >= 106)) ++outside;
      }
    }
    EXPECT_EQ(outside, 0) << sheet << ": pixels beyond the middle of their icons";
  }
  const Picture ver = LoadPicture(binary_ + "/mdl/ver.dat", "ver");
  ASSERT_EQ(ver.width, 128);
  // The mark is drawn from screen x 788, so screen x 912 lands on column 912 - 788 = 124 of its
  // 128-wide cell. Columns 124..127 must stay at alpha 16 or below.
  int cut = 0;
  for (int y = 0; y < ver.height; ++y)
    for (int x = 124; x < ver.width; ++x) cut += ver.At(x, y)[3] > 16;
  EXPECT_EQ(cut, 0) << "the version mark reaches past the screen's edge";
}

// The shared sheets a hit leaves on the fighter it hits, piled up and added
// (flying flashes, impacts, slashes, trail heads and cores), are painted in
// pure colours: in the cells of colours 0..11 a pixel that shows has its
// weakest channel near 0, no lighter middle that sums to white. The cells of
// 12..15 (dark grey, white) are left out.
TEST_F(DataFolderTest, SheetsAHitLeavesOnAFighterHaveNoWhiteMiddles) {
  // A rectangle of one sheet, from (x0, y0) up to (x1, y1), with the far bounds excluded.
  struct Area {
    const char* pack;
    const char* sheet;
    int x0, y0, x1, y1;  // the cells of colours 0..11
  };
  const char* effects = "mdl/effectMdl.dat";
  const char* beams = "mdl/beamMdl.dat";
  // beamEmit and beamEmitB appear twice each, every area a different part of the sheet. For
  // example, beamEmit's second area spans x 256..511 and y 0..255.
  const Area areas[] = {
      {effects, "diffuse0", 0, 0, 512, 512}, {effects, "diffuse1", 0, 0, 512, 512},
      {effects, "diffuse2", 0, 0, 512, 512}, {effects, "impact0", 0, 0, 512, 512},
      {effects, "impact1", 0, 0, 256, 512},  {effects, "slash0", 0, 0, 480, 500},
      {effects, "slash1", 0, 0, 240, 500},   {beams, "beamEmit", 0, 0, 256, 512},
      {beams, "beamEmit", 256, 0, 512, 256}, {beams, "beamEmitB", 0, 0, 240, 512},
      {beams, "beamEmitB", 240, 0, 480, 256},
  };
  for (const Area& a : areas) {
    const Picture p = LoadPicture(binary_ + "/" + a.pack, a.sheet);
    // The sheet must reach the area's far bounds, so At never reads outside the pixels.
    ASSERT_GE(p.width, a.x1) << a.sheet;
    ASSERT_GE(p.height, a.y1) << a.sheet;
    int shown = 0, whitish = 0;
    for (int y = a.y0; y < a.y1; ++y) {
      for (int x = a.x0; x < a.x1; ++x) {
        const uint8_t* c = p.At(x, y);
        // Pixels below alpha 32 hardly show and are skipped.
        if (c[3] < 32) continue;
        ++shown;
        // A pixel whose weakest colour channel is above 16 is mixed toward white. Pure red, with
        // green and blue at 0, passes; pink with 40 in green and blue fails.
        whitish += std::min({c[0], c[1], c[2]}) > 16;
      }
    }
    // More than 1000 shown pixels are required, so an empty or transparent area cannot pass the
    // white check by having nothing to check.
    EXPECT_GT(shown, 1000) << a.sheet << ": nothing painted";
    EXPECT_EQ(whitish, 0) << a.sheet << " (" << a.x0 << "," << a.y0 << ")-(" << a.x1 << "," << a.y1
                          << "): pixels mixed toward white";
  }
}

// The conversation scripts and their face table, read in the scene's own form:
// CP932 lines ended by CR LF; a script is acts of six lines up to "[EOF]", the
// face table "< KEY >[ PICTURE ]" lines up to "[EOF]".
class ConversationDataTest : public DataFolderTest {
 protected:
  // The file's lines (UTF-8) up to and without "[EOF]"; false when it is
  // missing, not CP932, has a line not ended by CR LF, or has no "[EOF]".
  bool ReadLines(const std::string& name, std::vector<std::string>* lines) {
    // Files are read from the build's text folder as the given name plus ".txt", in binary mode so
    // CR LF reaches the checks below untouched.
    std::ifstream in(binary_ + "/data/text/" + name + ".txt", std::ios::binary);
    if (!in) {
      ADD_FAILURE() << name << " missing";
      return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Converted from CP932 to UTF-8 before splitting, so lines are compared as UTF-8.
    const std::string text = platform::Cp932ToUtf8(bytes);
    // Any '?' in the converted text is taken as a byte sequence that did not convert, and the
    // whole file is refused.
    if (text.find('?') != std::string::npos) {
      ADD_FAILURE() << name << " is not CP932 text";
      return false;
    }
    size_t at = 0;
    while (at < text.size()) {
      // Lines are cut only at CR LF pairs.
      const size_t end = text.find("\r\n", at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // A last piece with no CR LF after it fails, and so does a line holding a lone CR or LF. For
      // example, "A\r\n[EOF]" fails on "[EOF]", which has no CR LF of its own, while
      // "A\r\n[EOF]\r\n" gives the single line "A".
      if (end == std::string::npos || line.find_first_of("\r\n") != std::string::npos) {
        // The number is one more than the lines kept so far: it counts from 1 when lines starts
        // empty.
        ADD_FAILURE() << name << ": line " << lines->size() + 1 << " not ended by CR LF";
        return false;
      }
      // Steps over the two bytes of CR LF.
      at = end + 2;
      // Stops at the first "[EOF]". Nothing after it is read or kept.
      if (line == "[EOF]") return true;
      lines->push_back(line);
    }
    // The text ran out on CR LF boundaries without any "[EOF]" line.
    ADD_FAILURE() << name << " has no [EOF]";
    return false;
  }
};

// "< A >< B >..." into its words; false unless the whole line is of that form.
bool SplitBracketed(const std::string& line, std::vector<std::string>* words) {
  // Cleared first, so words holds only what this call reads.
  words->clear();
  size_t at = 0;
  while (at < line.size()) {
    // Each group must start at the current position with "< ". Any other byte there, including
    // text between groups, refuses the line.
    if (line.compare(at, 2, "< ") != 0) return false;
    // The word ends at the next " >"; a group that never closes refuses the line.
    const size_t end = line.find(" >", at + 2);
    if (end == std::string::npos) return false;
    const std::string w = line.substr(at + 2, end - at - 2);
    // An empty word, or one holding a space, refuses the line.
    if (w.empty() || w.find(' ') != std::string::npos) return false;
    words->push_back(w);
    // The next group starts right after " >". For example, "< A >< B >" reads A, closing at 3, so
    // the next group starts at 5. It then reads B, closing at 8, and reaches 10, the line's
    // length, returning true with two words.
    at = end + 2;
  }
  // An empty line has no groups and is refused.
  return !words->empty();
}

// One token: not empty and no single-byte blank.
bool IsToken(const std::string& s) { return !s.empty() && s.find_first_of(" \t") == std::string::npos; }

// Reads the face table and the four conversation scripts in their file form. It checks the face
// table's shape and unique keys, loads each face picture from the conversation pack, and walks
// every act's six lines, with each speaker bound to a face key.
TEST_F(ConversationDataTest, ScriptsAndFacesReadInTheScenesForm) {
  // Face table: 16 "< KEY >[ PICTURE ]" lines, the first for "なし".
  std::vector<std::string> faceLines;
  ASSERT_TRUE(ReadLines("TEXT_FACE", &faceLines));
  std::map<std::string, std::string> faces;
  for (const std::string& line : faceLines) {
    // Position of the " >[ " that joins key and picture.
    const size_t mid = line.find(" >[ ");
    // The line must start with "< ", hold the join, and end with " ]", with at least six bytes
    // from the join on. An empty picture still passes here; IsToken below refuses it.
    ASSERT_TRUE(line.rfind("< ", 0) == 0 && mid != std::string::npos && line.size() >= mid + 6 &&
                line.compare(line.size() - 2, 2, " ]") == 0)
        << "face line: " << line;
    const std::string key = line.substr(2, mid - 2);
    // For example, "< a >[ b ]" is 10 bytes with the join at 3. The key is substr(2, 1) = "a", and
    // the picture starts at 7 and runs 10 - 2 - 7 = 1 byte: "b".
    const std::string picture = line.substr(mid + 4, line.size() - 2 - (mid + 4));
    ASSERT_TRUE(IsToken(key) && IsToken(picture)) << "face line: " << line;
    // emplace reports false in .second for a repeated key, which is named.
    EXPECT_TRUE(faces.emplace(key, picture).second) << "face key twice: " << key;
  }
  // Exactly 16 lines, checked after every line's form so form faults are reported first.
  ASSERT_EQ(faceLines.size(), 16u);
  // The first key is compared by the UTF-8 byte length of the expected prefix.
  EXPECT_EQ(faceLines.front().substr(0, std::strlen("< なし >")), "< なし >");

  // Every face picture loads from the conversation pack at the size the scene
  // cuts (256 x 256 from its corner).
  for (const auto& [key, picture] : faces) {
    kiva::ImageLoader* loader = kiva::CreateImageLoader();
    ASSERT_NE(loader, nullptr);
    // Each picture is looked up in "mdl/convMdl.dat" by the name the face table gives it.
    const char* message = loader->LoadFromPack((binary_ + "/mdl/convMdl.dat").c_str(), picture.c_str(), nullptr);
    EXPECT_EQ(message, nullptr) << key << " : " << picture;
    if (message == nullptr) {
      int w = 0, h = 0;
      loader->GetSize(&w, &h);
      EXPECT_GE(w, 256) << picture;
      EXPECT_GE(h, 256) << picture;
    }
    loader->Release();
  }

  // Scripts: six-line acts up to "[EOF]", each speaker a key of the face table.
  std::set<std::string> speakers;
  // The four scripts TEXT_CONVERSATION00..03; the "0%d" format supplies the leading zero.
  for (int n = 0; n < 4; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "TEXT_CONVERSATION0%d", n);
    std::vector<std::string> lines;
    // ReadLines has already recorded its own failure. The script is skipped and the remaining
    // scripts are still checked.
    if (!ReadLines(name, &lines)) continue;
    // An empty script, or one whose line count is not a multiple of six, is reported and skipped.
    // For example, 13 lines leaves 13 % 6 = 1.
    if (lines.empty() || lines.size() % 6 != 0) {
      ADD_FAILURE() << name << ": " << lines.size() << " lines, not whole six-line acts";
      continue;
    }
    // Each act is "[ACT]", then each side as a speaker line followed by a text line, then a
    // closing line of four bracketed words.
    for (size_t a = 0; a < lines.size(); a += 6) {
      const std::string where = std::string(name) + " act " + std::to_string(a / 6 + 1);
      EXPECT_EQ(lines[a], "[ACT]") << where;
      // Side 0 reads lines a + 1 and a + 2 of the act, side 1 reads lines a + 3 and a + 4.
      for (size_t side = 0; side < 2; ++side) {
        std::vector<std::string> w;
        // A speaker line must be exactly two bracketed words; the first is the speaker's face key.
        ASSERT_TRUE(SplitBracketed(lines[a + 1 + 2 * side], &w) && w.size() == 2)
            << where << ": speaker line " << lines[a + 1 + 2 * side];
        EXPECT_TRUE(faces.count(w[0])) << where << ": speaker " << w[0] << " has no face";
        speakers.insert(w[0]);
        const std::string& text = lines[a + 2 + 2 * side];
        // The text is one token with no single-byte blank.
        EXPECT_TRUE(IsToken(text)) << where << ": text holds a blank: " << text;
        // "＄" may stand alone as the whole text but may not appear inside longer text.
        EXPECT_TRUE(text == "＄" || text.find("＄") == std::string::npos) << where << ": " << text;
      }
      std::vector<std::string> w;
      // The act's last line holds four bracketed words; the fourth is a wait.
      ASSERT_TRUE(SplitBracketed(lines[a + 5], &w) && w.size() == 4) << where << ": " << lines[a + 5];
      char* end = nullptr;
      // strtol leaves end at the first byte it did not take, so only a wait made wholly of a
      // decimal number leaves end on the terminator. "30" passes; "30f" stops at 'f'.
      std::strtol(w[3].c_str(), &end, 10);
      EXPECT_EQ(*end, '\0') << where << ": wait " << w[3];
    }
  }
  // At least two different speakers across all scripts.
  EXPECT_GE(speakers.size(), 2u);
}

// The game's reader keeps every act of every script, and every voice an act
// names is a wave of "se.dat".
TEST_F(ConversationDataTest, TheReaderKeepsEveryActAndEveryVoiceLoads) {
  // Distinct voice names across all scripts, taken from the game's own parser.
  std::set<std::string> voices;
  for (int n = 0; n < 4; ++n) {
    // Script names come from the game's ConversationScriptName, not from a format written here.
    const std::string name = ConversationScriptName(n);
    std::ifstream in(binary_ + "/data/text/" + name + ".txt", std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ConversationAct> acts;
    std::string glyphs;
    // The acts come from the game's parser; glyphs is filled too but not checked.
    ConversationParseScript(bytes, acts, glyphs);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadLines(name, &lines));
    // Six file lines per act: the parser must have kept one act for every six lines ReadLines
    // found before "[EOF]".
    EXPECT_EQ(acts.size() * 6, lines.size()) << name;
    // An act whose sound is kConversationNone names no voice and adds nothing.
    for (const ConversationAct& act : acts)
      if (act.sound != kConversationNone) voices.insert(act.sound);
  }
  // At least one voice must be named across the scripts.
  EXPECT_FALSE(voices.empty());
  // Each distinct voice is then loaded from "se.dat" as a packed wave and freed at once.
  ASSERT_EQ(SoundInit(), 1);
  SetSoundBaseFolder((binary_ + "/").c_str());
  SetSoundPack("se.dat");
  for (const std::string& voice : voices) {
    const int slot = LoadPackedWave(voice.c_str(), 1);
    EXPECT_GE(slot, 0) << voice;
    if (slot >= 0) FreeSound(slot);
  }
  // Ends the sound system started for the voice loads.
  SoundRelease();
}

}  // namespace
