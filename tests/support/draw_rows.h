// Expected draws as table rows, for the weapon and effect draw tables: the
// quads a draw should lay (picture, centre, half extents, turn, source cell,
// colour, blend) and the model layers it should render (set, frame, place,
// turn, colour, scale, blend), checked against recording stand-ins put in
// place of the sprite sets and the beam module's pictures.
#pragma once
#include <string>
#include <vector>

#include "support/draw_recorders.h"

// A picture the rows name: texture `index` of the sprite set `sheet` in colour
// slot `slot`, or one of the beam module's pictures (sheet kBeamSphere ...).
constexpr int kBeamSphere = -1;
constexpr int kBeamEmit = -2;
constexpr int kBeamEmitB = -3;
struct TexRef {
  int sheet;
  int index = 0;
  int slot = 0;
};

// One quad: centred on the screen point of the world point (x, y), half
// extents (hw, hh) in arena units divided by the camera zoom plus `pixels`
// screen pixels, edges truncated toward zero; turned by RadToAngle(-turn)
// (0: upright), depth 1.
struct QuadWant {
  TexRef tex;
  float x, y;
  float hw, hh;
  float turn;
  kiva::RectI src;
  kiva::Color32 colour;
  int blend;
  float pixels = 0.0f;
};

// One model layer: frame `frame` of the set in colour slot `slot`, placed at
// (x, y, 0), turned about Z only by RadToAngle(turn); with a diffuse colour
// when `diffuse` (else no diffuse call, or one of opaque white: the colour
// the loader gives every set); scale (sx, sy, sz) (1, 1, 1 also
// when no scale call is made); rendered in the blend mode given.
struct ModelWant {
  int set, frame;
  float x, y;
  float turn;
  bool diffuse;
  float a, r, g, b;
  float sx, sy, sz;
  int blend;
  int slot = 0;
};

// Recording stand-ins in place of the sets and pictures the rows name, all
// noting into one log of quads and one of renders; everything is put back
// when the rig ends.
class DrawRig {
 public:
  DrawRig();
  ~DrawRig();
  DrawRig(const DrawRig&) = delete;
  DrawRig& operator=(const DrawRig&) = delete;

  // Stand-ins for every picture and model the rows name (sets in both colour
  // slots, so a draw from the wrong slot shows).
  void Provide(const std::vector<QuadWant>& quads);
  void Provide(const std::vector<ModelWant>& models);
  // The logs against the rows, in order; then the logs are emptied.
  void ExpectQuads(const std::vector<QuadWant>& want, const std::string& what);
  void ExpectModels(const std::vector<ModelWant>& want, const std::string& what);
  std::vector<QuadRecorder::Quad> quads;
  std::vector<ModelRecorder::Drawn> renders;

 private:
  kiva::Texture* TextureOf(const TexRef& t);
  kiva::Model* ModelOf(int slot, int set, int frame);
  struct Saved {
    kiva::Texture* sphere;
    kiva::Texture* emit;
    kiva::Texture* emitB;
  } saved_;
  std::vector<QuadRecorder*> textures_;
  std::vector<ModelRecorder*> models_;
  std::vector<std::pair<int, int>> sets_;  // (slot, set) of stand-ins put in
};
