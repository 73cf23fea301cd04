// Whips: the anchor each variant follows (missile, beam, actor) and the
// heading and width it takes from it, the end of a whip with its anchor (by
// id, never by a stale list index), the 20-section history and its draw, the
// owners' variants, and the texture rows the loaders fill.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/actors/actor.h"
#include "game/effects/whip.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/missile.h"
#include "support/texture_env.h"

namespace {

namespace gfx = platform::gfx;

// A strip that records the calls of each submitted quad and the blend mode
// in force when it is rendered.
struct RecordingStrip : kiva::Primitive3D {
  struct Quad {
    kiva::Vertex3D v[4];
    uint32_t destBlend = 0;  // cached D3DRS_DESTBLEND at Render
  };
  std::vector<std::string> calls;
  std::vector<Quad> quads;
  int Clear() override {
    calls.push_back("clear");
    return 0;
  }
  int ResetTransform() override {
    calls.push_back("reset");
    return 0;
  }
  void Update() override { calls.push_back("update"); }
  int AddQuad(const kiva::Vertex3D v[4]) override {
    calls.push_back("quad");
    Quad q;
    for (int i = 0; i < 4; ++i) q.v[i] = v[i];
    quads.push_back(q);
    return 1;
  }
  int Render() override {
    calls.push_back("render");
    if (!quads.empty()) kiva::GetCachedRenderState(gfx::RS_DESTBLEND, &quads.back().destBlend);
    return 1;
  }
};

struct Slots {
  CharaId id;
  WhipCreateFn create;
  WhipUpdateFn update;
  WhipDrawFn draw;
};
const Slots kOwners[] = {
    {CHARA_DOBRA, &DobraWhipCreate, &DobraWhipUpdate, &DobraWhipDraw},
    {CHARA_FENWY, &FenwyWhipCreate, &FenwyWhipUpdate, &FenwyWhipDraw},
    {CHARA_ROTOR, &RotorWhipCreate, &RotorWhipUpdate, &RotorWhipDraw},
    {CHARA_BEXIL, &BexilWhipCreate, &BexilWhipUpdate, &BexilWhipDraw},
    {CHARA_CORVI, &CorviWhipCreate, &CorviWhipUpdate, &CorviWhipDraw},
};

enum class Kind { Missile, Beam, Actor };

class WhipTest : public kiva::testenv::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    for (int i = 0; i < kCharaCount; ++i) {
      savedCreate_[i] = WhipCreateTable[i];
      savedUpdate_[i] = WhipUpdateTable[i];
      savedDraw_[i] = WhipDrawTable[i];
      WhipCreateTable[i] = nullptr;
      WhipUpdateTable[i] = nullptr;
      WhipDrawTable[i] = nullptr;
    }
    for (const Slots& s : kOwners) {
      WhipCreateTable[s.id] = s.create;
      WhipUpdateTable[s.id] = s.update;
      WhipDrawTable[s.id] = s.draw;
    }
    MissileList.clear();
    BeamList.clear();
    EnemyList.clear();
    WhipInit();
  }
  void TearDown() override {
    WhipExit();
    MissileList.clear();
    BeamList.clear();
    EnemyList.clear();
    for (int i = 0; i < kCharaCount; ++i) {
      WhipCreateTable[i] = savedCreate_[i];
      WhipUpdateTable[i] = savedUpdate_[i];
      WhipDrawTable[i] = savedDraw_[i];
    }
    GfxTest::TearDown();
  }

  // Anchors with a chosen id at (x, y): angle is the draw/hit angle of a
  // shot or the facing of an actor, move the direction of travel.
  static int AddAnchor(Kind kind, int id, float x, float y, float angle = 0.0f, float move = 0.0f,
                       float appear = 1.0f) {
    switch (kind) {
      case Kind::Missile: {
        MissileShot m{};
        m.id = id;
        m.pos[0] = x;
        m.pos[1] = y;
        m.angle = angle;
        m.moveAngle = move;
        m.appear = appear;
        return MissileAppend(m);
      }
      case Kind::Beam: {
        BeamShot b{};
        b.id = id;
        b.pos[0] = x;
        b.pos[1] = y;
        b.angle = angle;
        b.moveAngle = move;
        return BeamAppend(b);
      }
      case Kind::Actor: {
        EnemyData e{};
        e.id = id;
        e.pos[0] = e.prevPos[0] = x;
        e.pos[1] = e.prevPos[1] = y;
        e.angle = angle;
        e.heading = move;
        return EnemyAppend(e);
      }
    }
    return -1;
  }
  static void EraseAnchor(Kind kind, int index) {
    switch (kind) {
      case Kind::Missile: MissileErase(index); break;
      case Kind::Beam: BeamErase(index); break;
      case Kind::Actor: EnemyList.erase(EnemyList.begin() + index); break;
    }
  }
  static void MoveAnchor(Kind kind, int index, float x, float y) {
    float* pos = nullptr;
    switch (kind) {
      case Kind::Missile: pos = MissileList[static_cast<size_t>(index)].pos; break;
      case Kind::Beam: pos = BeamList[static_cast<size_t>(index)].pos; break;
      case Kind::Actor: {
        EnemyData& e = EnemyList[static_cast<size_t>(index)];
        pos = e.pos;
        e.prevPos[0] = x;  // the actor pass leaves prevPos at pos
        e.prevPos[1] = y;
        break;
      }
    }
    pos[0] = x;
    pos[1] = y;
  }

  // A filled row: a strip that records and a texture beside it.
  RecordingStrip* Fill(int slot, int variant) {
    auto* strip = new RecordingStrip;
    WhipPrimitiveTable[slot][variant] = strip;
    WhipTextureTable[slot][variant] = new kiva::Texture;
    return strip;
  }

  // The newest section of a whip (index 0 once full, else the lowest present).
  static const WhipPoint* Newest(const WhipData& w) {
    for (const WhipPoint& p : w.points)
      if (p.present != 0) return &p;
    return nullptr;
  }
  static int PresentCount(const WhipData& w) {
    int n = 0;
    for (const WhipPoint& p : w.points) n += p.present;
    return n;
  }
  static void ExpectSection(const WhipPoint& p, float x, float y, float heading, float halfWidth) {
    const float nx = GameCos(heading + kHalfPi);
    const float ny = GameSin(heading + kHalfPi);
    EXPECT_NEAR(p.edgeA[0], x + halfWidth * nx, 1e-4f);
    EXPECT_NEAR(p.edgeA[1], y + halfWidth * ny, 1e-4f);
    EXPECT_NEAR(p.edgeB[0], x - halfWidth * nx, 1e-4f);
    EXPECT_NEAR(p.edgeB[1], y - halfWidth * ny, 1e-4f);
  }

  WhipCreateFn savedCreate_[kCharaCount];
  WhipUpdateFn savedUpdate_[kCharaCount];
  WhipDrawFn savedDraw_[kCharaCount];
};

TEST_F(WhipTest, EachVariantTakesPositionHeadingAndWidthFromItsAnchor) {
  // The anchors show a draw angle of 0.3 and a travel direction of 1.1, so
  // the heading a variant reads is told apart.
  struct Case {
    const char* name;
    WhipCreateFn create;
    int variant;
    Kind kind;
    float appear;
    float heading;
    float halfWidth;
  };
  const Case cases[] = {
      {"DOBRA knife on a missile", &DobraWhipCreate, 0, Kind::Missile, 1.0f, 0.3f, 7.5f},
      {"DOBRA gimlet on a missile", &DobraWhipCreate, 1, Kind::Missile, 1.0f, 0.3f, 5.0f},
      {"FENWY wisp on an actor", &FenwyWhipCreate, 2, Kind::Actor, 1.0f, 0.3f, 5.0f},
      {"FENWY strip on a beam", &FenwyWhipCreate, 3, Kind::Beam, 1.0f, 1.1f, 30.0f},
      {"X-ROTOR bomb on a missile", &RotorWhipCreate, 4, Kind::Missile, 1.0f, 1.1f, 30.0f},
      {"X-ROTOR bomb still spawning in", &RotorWhipCreate, 4, Kind::Missile, 0.25f, 1.1f, 7.5f},
      {"X-ROTOR bomb just fired", &RotorWhipCreate, 4, Kind::Missile, 0.0f, 1.1f, 0.0f},
      {"CORVI bit on an actor", &CorviWhipCreate, 5, Kind::Actor, 1.0f, 0.3f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WhipList.clear();
    MissileList.clear();
    BeamList.clear();
    EnemyList.clear();
    AddAnchor(c.kind, 40, 120.0f, -35.0f, 0.3f, 1.1f, c.appear);
    ASSERT_EQ(c.create(c.variant, 1, 40), 0);
    WhipUpdate();
    ASSERT_EQ(WhipList.size(), 1u);
    const WhipData& w = WhipList[0];
    EXPECT_EQ(w.age, 1);
    EXPECT_EQ(PresentCount(w), 1);
    ASSERT_EQ(w.points[19].present, 1);
    ExpectSection(w.points[19], 120.0f, -35.0f, c.heading, c.halfWidth);
    EXPECT_EQ(w.points[19].edgeA[2], 0.0f);
  }
}

TEST_F(WhipTest, BexilBitTakesTheDirectionOfItsLastMove) {
  // The actor pass has set prevPos to pos before whips update: the move is
  // the one between two updates of the whip.
  AddAnchor(Kind::Actor, 7, 100.0f, 0.0f, 2.0f);
  ASSERT_EQ(BexilWhipCreate(6, 0, 7), 0);
  struct Step {
    float x, y;
    float heading;
  };
  const Step steps[] = {
      {100.0f, 0.0f, 0.0f},              // first update: no move yet
      {110.0f, 10.0f, kQuarterPi},       // up and to the right
      {110.0f, 30.0f, kHalfPi},          // straight up
      {110.0f, 30.0f, 0.0f},             // standing still
      {90.0f, 30.0f, kPi},               // to the left
  };
  for (const Step& s : steps) {
    MoveAnchor(Kind::Actor, 0, s.x, s.y);
    WhipUpdate();
    ASSERT_EQ(WhipList.size(), 1u);
    const WhipPoint* p = Newest(WhipList[0]);
    ASSERT_NE(p, nullptr);
    ExpectSection(*p, s.x, s.y, s.heading, 10.0f);
  }
}

TEST_F(WhipTest, WhipEndsWithItsAnchorAndNeverFollowsAStaleIndex) {
  const Kind kinds[] = {Kind::Missile, Kind::Beam, Kind::Actor};
  const WhipCreateFn creates[] = {&DobraWhipCreate, &FenwyWhipCreate, &CorviWhipCreate};
  const int variants[] = {0, 3, 5};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    WhipList.clear();
    MissileList.clear();
    BeamList.clear();
    EnemyList.clear();
    AddAnchor(kinds[k], 1, -50.0f, 0.0f);  // another record in front of the anchor
    AddAnchor(kinds[k], 2, 50.0f, 0.0f);   // the anchor, at index 1
    ASSERT_EQ(creates[k](variants[k], 0, 2), 0);
    WhipUpdate();
    ASSERT_EQ(WhipList.size(), 1u);

    // The record in front goes: the anchor slides to index 0 and is still followed.
    EraseAnchor(kinds[k], 0);
    MoveAnchor(kinds[k], 0, 60.0f, 5.0f);
    WhipUpdate();
    ASSERT_EQ(WhipList.size(), 1u);
    const WhipPoint* p = Newest(WhipList[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(0.5f * (p->edgeA[0] + p->edgeB[0]), 60.0f, 1e-4f);
    EXPECT_NEAR(0.5f * (p->edgeA[1] + p->edgeB[1]), 5.0f, 1e-4f);

    // The anchor goes; a newcomer stands where it stood in the list.
    AddAnchor(kinds[k], 3, 0.0f, 0.0f);
    EraseAnchor(kinds[k], 0);
    WhipUpdate();
    EXPECT_TRUE(WhipList.empty());
  }
}

TEST_F(WhipTest, WhipWhoseAnchorVanishedBeforeItsFirstUpdateIsNeverDrawn) {
  RecordingStrip* strip = Fill(0, 5);
  ASSERT_EQ(CorviWhipCreate(5, 0, 99), 0);
  WhipUpdate();
  EXPECT_TRUE(WhipList.empty());
  WhipDraw();
  EXPECT_TRUE(strip->calls.empty());
}

TEST_F(WhipTest, HistoryFillsFromTheBackThenScrollsAndDrawsOneQuadPerNeighbourPair) {
  struct Case {
    int updates;
    int sections;
    int quads;
    int firstIndex;  // history index of the first quad drawn
  };
  const Case cases[] = {{1, 1, 0, -1}, {2, 2, 1, 18}, {5, 5, 4, 15}, {20, 20, 19, 0}, {27, 20, 19, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.updates);
    WhipExit();
    WhipInit();
    MissileList.clear();
    RecordingStrip* strip = Fill(0, 0);
    AddAnchor(Kind::Missile, 5, 0.0f, 0.0f);
    ASSERT_EQ(DobraWhipCreate(0, 0, 5), 0);
    for (int n = 1; n <= c.updates; ++n) {
      MoveAnchor(Kind::Missile, 0, static_cast<float>(n), 0.0f);  // one unit a frame along x
      WhipUpdate();
    }
    ASSERT_EQ(WhipList.size(), 1u);
    const WhipData& w = WhipList[0];
    EXPECT_EQ(PresentCount(w), c.sections);
    WhipDraw();
    ASSERT_EQ(static_cast<int>(strip->quads.size()), c.quads);
    if (c.quads == 0) continue;
    // Indices c.firstIndex .. 18, the texture fixed to the index.
    for (int q = 0; q < c.quads; ++q) {
      const int i = c.firstIndex + q;
      const kiva::Vertex3D* v = strip->quads[static_cast<size_t>(q)].v;
      EXPECT_FLOAT_EQ(v[0].v, 12.8f * static_cast<float>(i));
      EXPECT_FLOAT_EQ(v[1].v, 12.8f * static_cast<float>(i + 1));
      EXPECT_FLOAT_EQ(v[0].x, w.points[i].edgeB[0]);
      EXPECT_FLOAT_EQ(v[1].x, w.points[i + 1].edgeB[0]);
    }
    // The newest section is the one nearest index 0; the oldest sits at 19.
    EXPECT_NEAR(strip->quads.front().v[0].x, static_cast<float>(c.updates), 1e-4f);
    EXPECT_NEAR(strip->quads.back().v[1].x, static_cast<float>(c.updates - c.sections + 1), 1e-4f);
  }
}

TEST_F(WhipTest, SingleLayerQuadRunsAlongTheWhipAndAcrossFromEdgeBToEdgeA) {
  RecordingStrip* strip = Fill(1, 6);
  AddAnchor(Kind::Actor, 3, 0.0f, 0.0f);
  ASSERT_EQ(BexilWhipCreate(6, 1, 3), 0);
  WhipUpdate();
  MoveAnchor(Kind::Actor, 0, 20.0f, 0.0f);
  WhipUpdate();
  WhipDraw();
  const std::vector<std::string> once = {"clear", "reset", "update", "quad", "render"};
  EXPECT_EQ(strip->calls, once);
  ASSERT_EQ(strip->quads.size(), 1u);
  const WhipData& w = WhipList[0];
  const kiva::Vertex3D* v = strip->quads[0].v;
  struct Want {
    const float* edge;
    float u, v;
  };
  const Want want[4] = {{w.points[18].edgeB, 0.0f, 12.8f * 18},
                        {w.points[19].edgeB, 0.0f, 12.8f * 19},
                        {w.points[19].edgeA, 256.0f, 12.8f * 19},
                        {w.points[18].edgeA, 256.0f, 12.8f * 18}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i].x, want[i].edge[0]);
    EXPECT_FLOAT_EQ(v[i].y, want[i].edge[1]);
    EXPECT_EQ(v[i].z, 0.0f);
    EXPECT_EQ(v[i].color, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(v[i].u, want[i].u);
    EXPECT_FLOAT_EQ(v[i].v, want[i].v);
  }
}

TEST_F(WhipTest, BeamVariantDrawsEachSegmentTwiceWithTheTextureTurned) {
  RecordingStrip* strip = Fill(0, 3);
  AddAnchor(Kind::Beam, 8, 0.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_EQ(FenwyWhipCreate(3, 0, 8), 0);
  for (int n = 1; n <= 3; ++n) {
    MoveAnchor(Kind::Beam, 0, 10.0f * static_cast<float>(n), 0.0f);
    WhipUpdate();
  }
  WhipDraw();
  ASSERT_EQ(strip->quads.size(), 4u);  // 2 segments x 2 layers
  struct Layer {
    uint32_t colour;
    float vB, vA;
    uint32_t destBlend;
  };
  const Layer layers[2] = {{0x80FFFFFFu, 63.0f, 127.0f, gfx::BLEND_INVSRCALPHA}, {0xFFFFFFFFu, 0.0f, 64.0f, gfx::BLEND_ONE}};
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    const int i = 17 + q / 2;
    const Layer& l = layers[q % 2];
    const RecordingStrip::Quad& quad = strip->quads[static_cast<size_t>(q)];
    const float u0 = 12.8f * static_cast<float>(i), u1 = 12.8f * static_cast<float>(i + 1);
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {l.vB, l.vB, l.vA, l.vA};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(quad.v[k].color, l.colour);
      EXPECT_FLOAT_EQ(quad.v[k].u, us[k]);
      EXPECT_FLOAT_EQ(quad.v[k].v, vs[k]);
    }
    // The plain layer is left to the strip's own mode; the bright one is added.
    if (q % 2 == 1) { EXPECT_EQ(quad.destBlend, l.destBlend); }
  }
  uint32_t dest = 0;
  ASSERT_EQ(kiva::GetCachedRenderState(gfx::RS_DESTBLEND, &dest), 1);
  EXPECT_EQ(dest, static_cast<uint32_t>(gfx::BLEND_INVSRCALPHA));  // Normal again after the pass
}

TEST_F(WhipTest, UnfilledRowDrawsNothing) {
  // Row (0, 1) is the one filled (or half filled); the whip is DOBRA's
  // gimlet of the colour slot given.
  struct Case {
    const char* name;
    int whipSlot;
    bool strip, texture;
    bool drawn;
  };
  const Case cases[] = {
      {"its own row filled", 0, true, true, true},
      {"another colour slot's row filled", 1, true, true, false},
      {"a strip without its texture", 0, true, false, false},
      {"a texture without its strip", 0, false, true, false},
      {"a colour slot past the tables", 3, true, true, false},
      {"a negative colour slot", -1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WhipExit();
    WhipInit();
    MissileList.clear();
    auto* strip = new RecordingStrip;
    if (c.strip) WhipPrimitiveTable[0][1] = strip;
    if (c.texture) WhipTextureTable[0][1] = new kiva::Texture;
    AddAnchor(Kind::Missile, 1, 0.0f, 0.0f);
    ASSERT_EQ(DobraWhipCreate(1, c.whipSlot, 1), 0);
    for (int n = 1; n <= 5; ++n) {
      MoveAnchor(Kind::Missile, 0, static_cast<float>(n), 0.0f);
      WhipUpdate();
    }
    WhipDraw();
    EXPECT_EQ(strip->quads.size(), c.drawn ? 4u : 0u);
    if (!c.strip) strip->Release();  // else the row holds it until WhipExit
  }
}

TEST_F(WhipTest, EachCreateSlotTakesOnlyItsOwnersVariants) {
  for (const Slots& s : kOwners) {
    for (int variant = -1; variant <= kWhipVariantCount; ++variant) {
      SCOPED_TRACE(std::to_string(s.id) + "/" + std::to_string(variant));
      const bool own = (s.id == CHARA_DOBRA && (variant == 0 || variant == 1)) ||
                       (s.id == CHARA_FENWY && (variant == 2 || variant == 3)) ||
                       (s.id == CHARA_ROTOR && variant == 4) || (s.id == CHARA_CORVI && variant == 5) ||
                       (s.id == CHARA_BEXIL && variant == 6);
      WhipList.clear();
      AddAnchor(Kind::Actor, 0, 0.0f, 0.0f);  // something to prove nothing stale is read
      WhipList.push_back(WhipData{});         // an earlier whip
      const int index = s.create(variant, 1, 77);
      if (!own) {
        EXPECT_EQ(index, -1);
        EXPECT_EQ(WhipList.size(), 1u);
        continue;
      }
      ASSERT_EQ(index, 1);
      const WhipData& w = WhipList[1];
      EXPECT_EQ(w.variant, variant);
      EXPECT_EQ(w.kind, s.id);
      EXPECT_EQ(w.colourSlot, 1);
      EXPECT_EQ(w.anchorId, 77);
      EXPECT_EQ(w.age, 0);
      EXPECT_EQ(PresentCount(w), 0);
    }
  }
}

TEST_F(WhipTest, SlotsLeaveAnotherOwnersWhipAlone) {
  RecordingStrip* strip = Fill(0, 2);
  AddAnchor(Kind::Actor, 4, 0.0f, 0.0f);
  ASSERT_EQ(FenwyWhipCreate(2, 0, 4), 0);
  WhipData& w = WhipList[0];
  EXPECT_TRUE(DobraWhipUpdate(&w));
  EXPECT_EQ(PresentCount(w), 0);
  EXPECT_TRUE(FenwyWhipUpdate(&w));
  EXPECT_EQ(PresentCount(w), 1);
  EXPECT_TRUE(FenwyWhipUpdate(&w));
  DobraWhipDraw(&w);
  EXPECT_TRUE(strip->calls.empty());
  FenwyWhipDraw(&w);
  EXPECT_EQ(strip->quads.size(), 1u);
}

TEST_F(WhipTest, LoaderRowsAreReleasedByInitAndExit) {
  const std::string pack = WritePack("chara.dat", {{"bx_whip0", 256, 256, kiva::testenv::MakeImage(256, 256, [](int x, int) {
                                                     return 0xFF000000u | static_cast<uint32_t>(x);
                                                   })}});
  WhipLoadVariant(1, 6, pack.c_str(), "bx_whip0");
  kiva::Texture* texture = WhipTextureTable[1][6];
  kiva::Primitive3D* strip = WhipPrimitiveTable[1][6];
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(texture->IsValid());
  EXPECT_EQ(strip->GetTexture(), texture);
  EXPECT_EQ(strip->GetBlendMode(), kiva::BlendAdd);
  EXPECT_EQ(strip->GetMaxPolygons(), 2);
  // Loading the row again gives up what it held.
  texture->AddRef();
  WhipLoadVariant(1, 6, pack.c_str(), "bx_whip0");
  EXPECT_EQ(texture->RefCount(), 1);
  texture->Release();
  // Rows outside the tables load nothing.
  WhipLoadVariant(3, 0, pack.c_str(), "bx_whip0");
  WhipLoadVariant(0, 7, pack.c_str(), "bx_whip0");
  WhipLoadVariant(-1, 0, pack.c_str(), "bx_whip0");

  texture = WhipTextureTable[1][6];
  texture->AddRef();
  AddAnchor(Kind::Actor, 2, 0.0f, 0.0f);
  BexilWhipCreate(6, 1, 2);
  WhipInit();
  EXPECT_EQ(texture->RefCount(), 1);  // the table's and the strip's references are gone
  texture->Release();
  EXPECT_TRUE(WhipList.empty());
  for (int s = 0; s < kWhipColourSlotCount; ++s) {
    for (int v = 0; v < kWhipVariantCount; ++v) {
      EXPECT_EQ(WhipTextureTable[s][v], nullptr);
      EXPECT_EQ(WhipPrimitiveTable[s][v], nullptr);
    }
  }
  WhipInit();  // a second call finds nothing to release
  WhipExit();
  EXPECT_TRUE(WhipList.empty());
  const std::string log = ReadLog();
  EXPECT_NE(log.find("-------------------------->> Whip Init start <<--------------------------\n"), std::string::npos);
  EXPECT_NE(log.find("-------------------------->> Whip Exit orver <<--------------------------\n"), std::string::npos);
}

}  // namespace
