// What the effect-set tests share: counting the random draws between two
// generator states, and the effect tables as a test starts them (every slot
// the unfilled stand-in, slot 0 the common set).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/texture.h"

// Generator outputs between two states (RandFloat takes one, RandInt two);
// -1 when `to` is not reached within 100000 outputs.
int RawDrawsBetween(uint32_t from, uint32_t to);

// Every CharaId's effect slots the unfilled stand-in, then the common set at 0.
void InstallCommonEffectSet();

// One quad a recording texture was asked to draw.
struct DrawCall {
  const kiva::Texture* texture;
  kiva::RectI dst, src;
  kiva::Color32 colour;
  int blend;
  bool rotated;  // DrawRotate (else Draw)
  kiva::Angle16 angle;
  float depth;
};

// A texture that notes every quad it is asked to draw into a shared log.
struct RecordingTexture : kiva::Texture {
  std::vector<DrawCall>* log;
  explicit RecordingTexture(std::vector<DrawCall>* sink) : log(sink) {}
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
