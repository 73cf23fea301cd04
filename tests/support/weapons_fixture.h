// What the weapon, effect and actor kind tests share: a texture that records
// the quads it is asked to draw, and a fixture with the registry's tables,
// empty battle lists, a camera at rest and two fighters facing each other.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/texture.h"
#include "game/battle/player.h"
#include "support/savepath_fixture.h"

// A texture that keeps every quad drawn with it (nothing reaches a device).
struct RecordingTexture : kiva::Texture {
  struct Quad {
    kiva::RectI dst, src;
    kiva::Color32 colour;
    int blend;
    bool rotated;
    kiva::Angle16 angle;
  };
  std::vector<Quad> quads;
  int Draw(const kiva::RectI& dst, float, const kiva::RectI& src, kiva::Color32 c, int blend) override;
  int DrawRotate(const kiva::RectI& dst, float, const kiva::RectI& src, kiva::Angle16 a, kiva::Color32 c,
                 int blend) override;
};

// ApplicationDataInit's tables; the laser, flash, beam, missile, effect,
// particle, spark and actor lists empty with their counters at 0; camera at
// the origin with zoom 1; side 1 (serial 100, colours 2, 6, 9 in slot 0) at
// x -200 and side 2 (serial 101, colours 1, 7, 3 in slot 1) at x 200, both
// with 10000 life and a circle of radius 5; the random generator seeded 0.
class WeaponsTest : public SaveFolderTest {
 protected:
  static constexpr int kSerial1 = 100;
  static constexpr int kSerial2 = 101;
  void SetUp() override;
  void TearDown() override;
  static PlayerData& Attacker() { return PlayerList[0]; }
  static PlayerData& Victim() { return PlayerList[1]; }
  static int CountEffects(int kind, int code);
  // Recording textures as the frames 0.. of a sprite set of a colour slot
  // (owned by the fixture; the set is emptied at the end of the test).
  std::vector<RecordingTexture*> SheetRecorders(int actionCode, int frames = 1, int slot = 0);

 private:
  std::vector<int> sheets_;
  std::vector<RecordingTexture*> recorders_;
};
