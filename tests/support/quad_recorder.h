// A texture that records the quads it is asked to draw (destination, source,
// colour word and blend mode), for the tests of the weapon and effect draws.
#pragma once
#include <vector>

#include "engine/gfx/texture.h"

struct QuadRecorder : kiva::Texture {
  struct Quad {
    kiva::RectI dst, src;
    kiva::Color32 colour;
    int blend;
  };
  std::vector<Quad> quads;
  int Draw(const kiva::RectI& dst, float, const kiva::RectI& src, kiva::Color32 c, int blend) override {
    quads.push_back({dst, src, c, blend});
    return 2;
  }
  int DrawRotate(const kiva::RectI& dst, float, const kiva::RectI& src, kiva::Angle16, kiva::Color32 c,
                 int blend) override {
    quads.push_back({dst, src, c, blend});
    return 2;
  }
};
