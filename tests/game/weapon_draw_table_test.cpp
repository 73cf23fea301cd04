// Weapon draws as the screen gets them: one table of (kind, angle, zoom) and
// the quads one element of the weapon hands the recording textures, each
// with its rectangle (half sizes in arena units divided by the camera zoom,
// plus any screen pixels added after that division, around the element's
// screen point, edges truncated), turn, colour and blend.
// A turned quad turns by minus the weapon's angle (the screen's y runs down),
// so a diagonal row tells a quad that turns the wrong way; a zoom other than 1
// tells a size that is not divided by it, or pixels that are.
//
// Rows: DOBRA's waving streams (lasers 100 and 150), her beams (mines,
// blades, caltraps) and FENWY's ring (laser 100).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/fenwy_actor.h"
#include "game/battle/battlecamera.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"
#include "game/weapons/laser.h"
#include "game/weapons/weaponkind.h"
#include "support/kinds_fixture.h"

namespace {

enum class Kind { DobraLaser, DobraBeam, FenwyLaser };

// "beamSphere" in place of a sheet frame.
constexpr int kSphere = -1;

struct Quad {
  int texture;     // frame of the row's sheet, or kSphere
  float halfW, halfH;  // arena units
  kiva::RectI src;
  bool turned;     // turned by minus the weapon's angle; else drawn upright
  uint32_t colour; // ARGB
  int blend;       // 1 normal, 2 add
  float widthPixels = 0.0f;  // screen pixels added to halfW after the zoom division
};

struct Row {
  const char* name;
  Kind kind;
  int code;
  float angle;
  float zoom;
  int age;
  float scale;   // beams: the record's scale
  int element;   // lasers: the segment whose quads are checked
  std::vector<Quad> quads;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

constexpr kiva::RectI kWhole{0, 0, 127, 127};
// Side 1 draws in colour 2 (column 0) and 9 (column 2): their "beamSphere" cells.
constexpr kiva::RectI kGlow2{50, 100, 149, 199}, kCore2{0, 100, 49, 149};
constexpr kiva::RectI kGlow9{150, 400, 249, 499}, kCore9{0, 450, 49, 499};

// DOBRA's sheets: the stream "db_tor0%d" (4 frames), the blade "db_blade0%d"
// (2) and the caltrap "db_caltrap0%d" (10).
constexpr int kTornado = 163, kBlade = 158, kCaltrap = 159;

int SheetOf(const Row& r) {
  if (r.kind == Kind::DobraLaser) return kTornado;
  if (r.kind == Kind::DobraBeam) return r.code == 200 ? kBlade : r.code == 300 ? kCaltrap : -1;
  return -1;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // Stream 100: the body (100, T) at alpha 72, normal; the glow over it
      // (100 + 0.75 screen pixels, 0.75 T) at alpha 64, additive.
      // T = 15 |i - 20| + 240, opening over the first ten ages and closing
      // (with the body's alpha) after 100. The animation frame is
      // ((age + 2 i) div 2) mod 4.
      {"StreamMiddleDiagonal", Kind::DobraLaser, 100, 0.6f, 1.0f, 20, 1.0f, 20,
       {{2, 100.0f, 240.0f, kWhole, true, 0x48FFFFFFu, 1},
        {2, 100.0f, 180.0f, kWhole, true, 0x40FFFFFFu, 2, 0.75f}}},
      {"StreamMiddleZoom05", Kind::DobraLaser, 100, 0.6f, 0.5f, 20, 1.0f, 20,
       {{2, 100.0f, 240.0f, kWhole, true, 0x48FFFFFFu, 1},
        {2, 100.0f, 180.0f, kWhole, true, 0x40FFFFFFu, 2, 0.75f}}},
      {"StreamEndOpeningZoom2", Kind::DobraLaser, 100, -2.4f, 2.0f, 5, 1.0f, 39,
       {{1, 100.0f, 262.5f, kWhole, true, 0x48FFFFFFu, 1},
        {1, 100.0f, 196.875f, kWhole, true, 0x40FFFFFFu, 2, 0.75f}}},
      {"StreamFirstPointClosingZoom065", Kind::DobraLaser, 100, 2.3f, 0.65f, 110, 1.0f, 0,
       {{3, 100.0f, 270.0f, kWhole, true, 0x24FFFFFFu, 1},
        {3, 100.0f, 202.5f, kWhole, true, 0x40FFFFFFu, 2, 0.75f}}},
      // Stream 150: T = 1.5 (i - 20)^2 + 180, body alpha 48.
      {"HyperStreamDiagonalZoom2", Kind::DobraLaser, 150, -0.9f, 2.0f, 50, 1.0f, 30,
       {{3, 100.0f, 330.0f, kWhole, true, 0x30FFFFFFu, 1},
        {3, 100.0f, 247.5f, kWhole, true, 0x40FFFFFFu, 2, 0.75f}}},
      {"HyperStreamZoom05", Kind::DobraLaser, 150, -0.9f, 0.5f, 50, 1.0f, 30,
       {{3, 100.0f, 330.0f, kWhole, true, 0x30FFFFFFu, 1},
        {3, 100.0f, 247.5f, kWhole, true, 0x40FFFFFFu, 2, 0.75f}}},
      // Mines: an upright sphere of colour column 2, glow 30 and core 15 times
      // the scale.
      {"ThrownMineZoom2", Kind::DobraBeam, 110, 0.7f, 2.0f, 3, 3.0f, 0,
       {{kSphere, 90.0f, 90.0f, kGlow9, false, 0x60FFFFFFu, 1},
        {kSphere, 45.0f, 45.0f, kCore9, false, 0xFFFFFFFFu, 2}}},
      // Blade and caltrap: a frame pair turned with the draw angle, 32 (24)
      // times the scale; the caltrap's pair is frames 2k + 1, 2k with
      // k = (age div 2) mod 5.
      {"BladeDiagonalZoom2", Kind::DobraBeam, 200, 0.8f, 2.0f, 12, 1.0f, 0,
       {{1, 32.0f, 32.0f, kWhole, true, 0xFFFFFFFFu, 1}, {0, 32.0f, 32.0f, kWhole, true, 0xFFFFFFFFu, 2}}},
      {"BladeSpunPastAHalfTurn", Kind::DobraBeam, 200, -2.9f, 1.0f, 40, 1.0f, 0,
       {{1, 32.0f, 32.0f, kWhole, true, 0xFFFFFFFFu, 1}, {0, 32.0f, 32.0f, kWhole, true, 0xFFFFFFFFu, 2}}},
      {"CaltrapGrowingZoom065", Kind::DobraBeam, 300, -1.1f, 0.65f, 7, 0.5f, 0,
       {{7, 12.0f, 12.0f, kWhole, true, 0xFFFFFFFFu, 1}, {6, 12.0f, 12.0f, kWhole, true, 0xFFFFFFFFu, 2}}},
      // FENWY's ring: every glow upright, the glow cell of colour column 0 at
      // 24 s (alpha 64 s, normal), the core cell at 10 s (alpha 144 s, pink,
      // additive), s the glow's size factor (age / 10 while it grows in).
      {"RingTiltedZoom2", Kind::FenwyLaser, 100, 0.7f, 2.0f, 20, 1.0f, 3,
       {{kSphere, 24.0f, 24.0f, kGlow2, false, 0x40FFFFFFu, 1},
        {kSphere, 10.0f, 10.0f, kCore2, false, 0x90FF80FFu, 2}}},
      {"RingGrowingInZoom065", Kind::FenwyLaser, 100, -0.5f, 0.65f, 5, 1.0f, 8,
       {{kSphere, 12.0f, 12.0f, kGlow2, false, 0x20FFFFFFu, 1},
        {kSphere, 5.0f, 5.0f, kCore2, false, 0x48FF80FFu, 2}}},
  };
  return rows;
}

class WeaponDrawTable : public KindsTest, public ::testing::WithParamInterface<Row> {
 protected:
  WeaponDrawTable() : KindsTest(CHARA_DOBRA) {}
  void TearDown() override {
    BeamSphereTexture = savedSphere_;
    if (sphere_ != nullptr) sphere_->Release();
    KindsTest::TearDown();
  }

  // Every recording texture of the row notes into one log, in draw order.
  void Record(const Row& r) {
    const int sheet = SheetOf(r);
    if (sheet >= 0) {
      frames_ = SheetRecorders(sheet, 10);
      for (QuadRecorder* t : frames_) t->log = &log_;
    }
    savedSphere_ = BeamSphereTexture;
    sphere_ = new QuadRecorder(&log_);
    BeamSphereTexture = sphere_;
  }
  const kiva::Texture* TextureOf(int texture) const {
    return texture == kSphere ? sphere_ : frames_.at(static_cast<size_t>(texture));
  }

  // Draws the row's weapon; the world point of the element checked.
  void Draw(const Row& r, float at[3]) {
    const float origin[3] = {-100.0f, 50.0f, 0.0f};
    CameraZoom = r.zoom;
    if (r.kind == Kind::DobraBeam) {
      ASSERT_EQ(BeamCreateTable[CHARA_DOBRA](r.code, origin, r.angle, kSerial1, 0, 1), 0);
      BeamShot& b = BeamList[0];
      b.age = r.age;
      b.scale = r.scale;
      BeamDrawTable[CHARA_DOBRA](b);
      for (int k = 0; k < 3; ++k) at[k] = b.pos[k];
      return;
    }
    int owner = kSerial1;
    CharaId kind = CHARA_DOBRA;
    if (r.kind == Kind::FenwyLaser) {
      kind = CHARA_FENWY;
      const int field = FenwyEnemyCreate(400, kSerial1, 1, 0);  // the actor the ring circles
      ASSERT_GE(field, 0);
      EnemyList[static_cast<size_t>(field)].pos[0] = origin[0];
      EnemyList[static_cast<size_t>(field)].pos[1] = origin[1];
      owner = EnemyList[static_cast<size_t>(field)].id;
    }
    ASSERT_EQ(LaserCreateTable[kind](r.code, origin, r.angle, owner, 1, 0), 0);
    LaserShot& l = LaserList[0];
    l.age = r.age;
    ASSERT_TRUE(LaserUpdateTable[kind](l));
    ASSERT_GT(l.segments.size(), static_cast<size_t>(r.element));
    log_.clear();
    LaserDrawTable[kind](l);
    ASSERT_EQ(log_.size(), 2 * l.segments.size());
    for (int k = 0; k < 3; ++k) at[k] = l.segments[static_cast<size_t>(r.element)].pos[k];
  }

  std::vector<QuadRecorder::Quad> log_;
  std::vector<QuadRecorder*> frames_;
  QuadRecorder* sphere_ = nullptr;
  kiva::Texture* savedSphere_ = nullptr;
};

TEST_P(WeaponDrawTable, QuadsOfTheElement) {
  const Row& r = GetParam();
  Record(r);
  float at[3] = {};
  ASSERT_NO_FATAL_FAILURE(Draw(r, at));
  // The element's quads: the first two of a beam, 2 i and 2 i + 1 of a laser.
  const size_t first = r.kind == Kind::DobraBeam ? 0 : 2 * static_cast<size_t>(r.element);
  ASSERT_GE(log_.size(), first + r.quads.size());
  float p[3];
  WorldToScreen(at, p);
  for (size_t k = 0; k < r.quads.size(); ++k) {
    SCOPED_TRACE(k);
    const Quad& want = r.quads[k];
    const QuadRecorder::Quad& got = log_[first + k];
    EXPECT_EQ(got.texture, TextureOf(want.texture));
    const float hw = want.halfW / r.zoom + want.widthPixels;
    const float hh = want.halfH / r.zoom;
    EXPECT_EQ(got.dst.left, static_cast<int32_t>(p[0] - hw));
    EXPECT_EQ(got.dst.top, static_cast<int32_t>(p[1] - hh));
    EXPECT_EQ(got.dst.right, static_cast<int32_t>(p[0] + hw));
    EXPECT_EQ(got.dst.bottom, static_cast<int32_t>(p[1] + hh));
    EXPECT_EQ(got.src.left, want.src.left);
    EXPECT_EQ(got.src.top, want.src.top);
    EXPECT_EQ(got.src.right, want.src.right);
    EXPECT_EQ(got.src.bottom, want.src.bottom);
    const kiva::Angle16 turn = got.rotated ? got.angle : kiva::Angle16{0};
    EXPECT_EQ(turn, want.turned ? kiva::RadToAngle(-r.angle) : kiva::Angle16{0});
    EXPECT_EQ(got.colour, want.colour);
    EXPECT_EQ(got.blend, want.blend);
    EXPECT_EQ(got.depth, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(DobraAndFenwy, WeaponDrawTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
