// Stand-ins for the pictures and models that battle draws use, noting what
// they are asked to draw: a texture that notes every quad, and a model that
// notes every render with the transform, colour and blend mode it was given.
// Either notes into its own list or into a log shared by several of them, to
// see the order across textures or models.
#pragma once
#include <string>
#include <vector>

#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"

struct QuadRecorder : kiva::Texture {
  struct Quad {
    const kiva::Texture* texture;
    kiva::RectI dst, src;
    kiva::Color32 colour;
    int blend;
    bool rotated;  // DrawRotate (else Draw)
    kiva::Angle16 angle;
    float depth;
  };
  std::vector<Quad> quads;
  std::vector<Quad>* log = &quads;
  QuadRecorder() = default;
  explicit QuadRecorder(std::vector<Quad>* sink) : log(sink) {}
  int Draw(const kiva::RectI& dst, float z, const kiva::RectI& src, kiva::Color32 c, int blend) override {
    log->push_back({this, dst, src, c, blend, false, 0, z});
    return 2;
  }
  int DrawRotate(const kiva::RectI& dst, float z, const kiva::RectI& src, kiva::Angle16 a, kiva::Color32 c,
                 int blend) override {
    log->push_back({this, dst, src, c, blend, true, a, z});
    return 2;
  }
};

// Each render notes the state set since the last ResetTransform: the diffuse
// colour and scale when they were set, the position, the turns about the
// three axes in call order, the blend mode the cached render states held then
// (kiva::BlendNormal or kiva::BlendAdd; 0 for any other pair or none), and the
// calls made since the previous render ("reset", "diffuse", "scale",
// "position", "rotate", "update").
struct ModelRecorder : kiva::Model {
  struct Drawn {
    const ModelRecorder* model;
    bool diffuse;
    float a, r, g, b;
    bool scaled;
    float sx, sy, sz;
    float x, y, z;
    std::vector<char> axes;  // 'x', 'y', 'z' per turn, in order
    std::vector<kiva::Angle16> turns;
    int blend;
    std::vector<std::string> calls;
  };
  std::vector<Drawn> renders;
  std::vector<Drawn>* log = &renders;
  ModelRecorder() = default;
  explicit ModelRecorder(std::vector<Drawn>* sink) : log(sink) {}

  int ResetTransform() override;
  void SetDiffuse(float a, float r, float g, float b, int mesh) override;
  void SetScale(float x, float y, float z) override;
  void SetPosition(float x, float y, float z) override;
  void RotateX(kiva::Angle16 a) override { Turn('x', a); }
  void RotateY(kiva::Angle16 a) override { Turn('y', a); }
  void RotateZ(kiva::Angle16 a) override { Turn('z', a); }
  void Update(float) override { pending_.calls.push_back("update"); }
  void Render() override;

 private:
  void Turn(char axis, kiva::Angle16 a);
  Drawn pending_{};
};
