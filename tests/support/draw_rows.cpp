#include "support/draw_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/math.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/weapons/beam.h"

namespace {

// Number of colour slots each ModelTable set is filled in.
constexpr int kSlots = 2;

// Negative sheet codes name the beam globals. Any other value gives nullptr, meaning the sheet is
// a ModelTable set.
kiva::Texture** BeamPicture(int sheet) {
  switch (sheet) {
    case kBeamSphere: return &BeamSphereTexture;
    case kBeamEmit: return &BeamEmitTexture;
    case kBeamEmitB: return &BeamEmitBTexture;
    default: return nullptr;
  }
}

// Angles as the engine turns them; one unit of slack for the float sums.
void ExpectTurn(kiva::Angle16 got, float radians, const std::string& where) {
  // The difference is wrapped into -32768..32768. For example, got 0xFFFF and want 0 give d =
  // 0xFFFF, then -1, which passes.
  const int want = kiva::RadToAngle(radians);
  int d = (got - want) & 0xFFFF;
  if (d > 0x8000) d -= 0x10000;
  EXPECT_LE(std::abs(d), 1) << where << ": turn " << got << ", want " << want << " (" << radians << " rad)";
}

}  // namespace

// The globals are saved and then nulled, so Provide fills each one only once and the destructor
// can restore them.
DrawRig::DrawRig() : saved_{BeamSphereTexture, BeamEmitTexture, BeamEmitBTexture} {
  BeamSphereTexture = BeamEmitTexture = BeamEmitBTexture = nullptr;
}

DrawRig::~DrawRig() {
  // The whole vectors of every touched set are cleared, not put back to earlier contents.
  for (const auto& [slot, set] : sets_) {
    ModelTable[slot][set].textures.clear();
    ModelTable[slot][set].models.clear();
  }
  BeamSphereTexture = saved_.sphere;
  BeamEmitTexture = saved_.emit;
  BeamEmitBTexture = saved_.emitB;
  for (QuadRecorder* t : textures_) t->Release();
  for (ModelRecorder* m : models_) m->Release();
}

void DrawRig::Provide(const std::vector<QuadWant>& want) {
  for (const QuadWant& q : want) {
    if (kiva::Texture** picture = BeamPicture(q.tex.sheet)) {
      if (*picture == nullptr) {
        textures_.push_back(new QuadRecorder(&quads));
        *picture = textures_.back();
      }
      continue;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
      std::vector<kiva::Texture*>& set = ModelTable[slot][q.tex.sheet].textures;
      // Each (slot, set) pair is recorded once for teardown.
      if (std::find(sets_.begin(), sets_.end(), std::make_pair(slot, q.tex.sheet)) == sets_.end()) {
        sets_.emplace_back(slot, q.tex.sheet);
      }
      // The set grows until `index` exists. For example, index 2 on an empty set adds three
      // recorders, in each slot.
      while (static_cast<int>(set.size()) <= q.tex.index) {
        textures_.push_back(new QuadRecorder(&quads));
        set.push_back(textures_.back());
      }
    }
  }
}

void DrawRig::Provide(const std::vector<ModelWant>& want) {
  for (const ModelWant& m : want) {
    for (int slot = 0; slot < kSlots; ++slot) {
      std::vector<kiva::Model*>& set = ModelTable[slot][m.set].models;
      if (std::find(sets_.begin(), sets_.end(), std::make_pair(slot, m.set)) == sets_.end()) {
        sets_.emplace_back(slot, m.set);
      }
      // Same growth for model frames. Frame 0 on an empty set adds one recorder per slot.
      while (static_cast<int>(set.size()) <= m.frame) {
        models_.push_back(new ModelRecorder(&renders));
        set.push_back(models_.back());
      }
    }
  }
}

kiva::Texture* DrawRig::TextureOf(const TexRef& t) {
  if (kiva::Texture** picture = BeamPicture(t.sheet)) return *picture;
  const std::vector<kiva::Texture*>& set = ModelTable[t.slot][t.sheet].textures;
  // An index past the set gives nullptr, which no drawn quad's texture equals.
  return t.index < static_cast<int>(set.size()) ? set[static_cast<size_t>(t.index)] : nullptr;
}

kiva::Model* DrawRig::ModelOf(int slot, int set, int frame) {
  const std::vector<kiva::Model*>& models = ModelTable[slot][set].models;
  return frame < static_cast<int>(models.size()) ? models[static_cast<size_t>(frame)] : nullptr;
}

void DrawRig::ExpectQuads(const std::vector<QuadWant>& want, const std::string& what) {
  EXPECT_EQ(quads.size(), want.size()) << what << ": quads drawn";
  // Only the common prefix is compared; a count mismatch is already reported.
  const size_t n = std::min(quads.size(), want.size());
  for (size_t i = 0; i < n; ++i) {
    const QuadRecorder::Quad& got = quads[i];
    const QuadWant& w = want[i];
    const std::string where = what + ", quad " + std::to_string(i);
    EXPECT_EQ(got.texture, TextureOf(w.tex)) << where << ": picture (sheet " << w.tex.sheet << " texture "
                                             << w.tex.index << " slot " << w.tex.slot << ")";
    float p[3] = {w.x, w.y, 0.0f};
    GameWorldToScreen(p);
    // For example, hw 10 at zoom 2 plus 1 pixel gives 6. A centre at 100 then gives edges 94 and
    // 106, with the casts truncating toward zero.
    const float hw = w.hw / CameraZoom + w.pixels;
    const float hh = w.hh / CameraZoom + w.pixels;
    const int edges[4] = {static_cast<int>(p[0] - hw), static_cast<int>(p[1] - hh), static_cast<int>(p[0] + hw),
                          static_cast<int>(p[1] + hh)};
    const int gotEdges[4] = {got.dst.left, got.dst.top, got.dst.right, got.dst.bottom};
    for (int e = 0; e < 4; ++e) {
      EXPECT_EQ(gotEdges[e], edges[e]) << where << ": edge " << "ltrb"[e];
    }
    EXPECT_EQ(got.src.left, w.src.left) << where << ": source";
    EXPECT_EQ(got.src.top, w.src.top) << where << ": source";
    EXPECT_EQ(got.src.right, w.src.right) << where << ": source";
    EXPECT_EQ(got.src.bottom, w.src.bottom) << where << ": source";
    // The quad's angle is expected to be the row's turn negated.
    ExpectTurn(got.angle, -w.turn, where);
    EXPECT_EQ(got.colour, w.colour) << where << ": colour " << std::hex << got.colour << ", want " << w.colour;
    EXPECT_EQ(got.blend, w.blend) << where << ": blend";
    EXPECT_EQ(got.depth, 1.0f) << where << ": depth";
  }
  // Emptied so the next check sees only new draws.
  quads.clear();
}

void DrawRig::ExpectModels(const std::vector<ModelWant>& want, const std::string& what) {
  EXPECT_EQ(renders.size(), want.size()) << what << ": layers rendered";
  const size_t n = std::min(renders.size(), want.size());
  constexpr float kTol = 1e-4f;
  for (size_t i = 0; i < n; ++i) {
    const ModelRecorder::Drawn& got = renders[i];
    const ModelWant& w = want[i];
    const std::string where = what + ", layer " + std::to_string(i);
    EXPECT_EQ(got.model, ModelOf(w.slot, w.set, w.frame))
        << where << ": model (set " << w.set << " frame " << w.frame << " slot " << w.slot << ")";
    // The first call in the trail must be a transform reset.
    EXPECT_EQ(got.calls.empty() ? std::string() : got.calls.front(), "reset") << where << ": transform reset first";
    EXPECT_NEAR(got.x, w.x, 1e-3f) << where << ": x";
    EXPECT_NEAR(got.y, w.y, 1e-3f) << where << ": y";
    EXPECT_EQ(got.z, 0.0f) << where << ": z";
    // Stops here unless there was exactly one Z turn, so turns[0] exists.
    ASSERT_EQ(got.axes, std::vector<char>{'z'}) << where << ": turned about Z only";
    ExpectTurn(got.turns[0], w.turn, where);
    // A layer that keeps the set's own colour may also set it again: opaque
    // white, as the loader makes every set.
    const bool white = got.diffuse && got.a == 1.0f && got.r == 1.0f && got.g == 1.0f && got.b == 1.0f;
    // Passes when the diffuse flags match, or when the row wants none and the layer only set
    // opaque white.
    EXPECT_TRUE(got.diffuse == w.diffuse || (white && !w.diffuse)) << where << ": diffuse set";
    if (got.diffuse && w.diffuse) {
      EXPECT_NEAR(got.a, w.a, kTol) << where << ": diffuse alpha";
      EXPECT_NEAR(got.r, w.r, kTol) << where << ": diffuse red";
      EXPECT_NEAR(got.g, w.g, kTol) << where << ": diffuse green";
      EXPECT_NEAR(got.b, w.b, kTol) << where << ": diffuse blue";
    }
    // A layer with no scale call counts as scale 1.
    const float sx = got.scaled ? got.sx : 1.0f, sy = got.scaled ? got.sy : 1.0f, sz = got.scaled ? got.sz : 1.0f;
    EXPECT_NEAR(sx, w.sx, kTol) << where << ": scale x";
    EXPECT_NEAR(sy, w.sy, kTol) << where << ": scale y";
    EXPECT_NEAR(sz, w.sz, kTol) << where << ": scale z";
    EXPECT_EQ(got.blend, w.blend) << where << ": blend";
  }
  // Emptied so the next check sees only new renders.
  renders.clear();
}
