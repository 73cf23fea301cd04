// Shared by the HUD, caption, pop-up and stage tests: the graphics device on
// the null backend with the model services (support/model_env.h), the
// battle's shared draw resources as blank textures and batches, and two
// fighters in PlayerList. Every battle global these modules read is reset.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/primitive3d.h"
#include "engine/gfx/texture.h"
#include "game/battle/battlecamera.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/shell/mainloop.h"
#include "platform/gfx/nulldev.h"
#include "support/model_env.h"

namespace battletest {

// Counts the generator outputs between two states by replaying from a seed.
inline int RandOutputsBetween(uint32_t from, uint32_t to, int limit = 4096) {
  kiva::SetRandomState(from);
  for (int n = 0; n <= limit; ++n) {
    if (kiva::GetRandomState() == to) return n;
    kiva::RandRaw();
  }
  return -1;
}

class BattleDrawTest : public kiva::modeltest::ModelTest {
 protected:
  void SetUp() override {
    kiva::modeltest::ModelTest::SetUp();
    ResetBattleGlobals();
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[static_cast<size_t>(i)];
      p.side = i + 1;
      p.chara = CHARA_PELLA;
      p.active = 1;
      p.maxLife = 9000;
      p.life = p.shownLife = p.recoverableLife = 9000;
      p.pos[0] = i == 0 ? -150.0f : 150.0f;
    }
  }
  void TearDown() override {
    ReleaseResources();
    PlayerList.clear();
    kiva::modeltest::ModelTest::TearDown();
  }

  static void ResetBattleGlobals() {
    GameFrame = 0;
    GameTimer = 180;
    GameMatchState = 0;
    GameMatchOver = 0;
    CameraZoom = 1.0f;
    CameraCentre[0] = CameraCentre[1] = 0.0f;
    CurrentScene = 2;
    MatchSetup = MatchSetupData{};
    GameTexSystem = GameTexGauge = GameTexDamage = GameTexBgmName = nullptr;
    for (auto& t : GameTexHyper) t = nullptr;
    for (auto& t : GameTexNoise) t = nullptr;
    for (auto& b : GameHyperArcBatches) b = nullptr;
    for (auto& b : GameNoiseQuads) b = nullptr;
    GameRingBatch = nullptr;
  }

  // The battle's shared textures and batches, as GameInit makes them (blank
  // pictures in place of the pack entries).
  void CreateResources() {
    GameTexSystem = kiva::CreateBlankTexture(512, 512, 1, nullptr);
    GameTexGauge = kiva::CreateBlankTexture(512, 512, 1, nullptr);
    GameTexDamage = kiva::CreateBlankTexture(512, 512, 1, nullptr);
    GameTexBgmName = kiva::CreateBlankTexture(512, 512, 1, nullptr);
    for (int i = 0; i < 3; ++i) {
      GameTexHyper[i] = kiva::CreateBlankTexture(64, 64, 1, nullptr);
      GameHyperArcBatches[i] = kiva::CreatePrimitive3D(100, kiva::BlendNormal);
      GameHyperArcBatches[i]->SetTexture(GameTexHyper[i]);
    }
    GameRingBatch = kiva::CreatePrimitive3D(578, kiva::BlendAdd);
    for (int i = 0; i < 4; ++i) {
      GameTexNoise[i] = kiva::CreateBlankTexture(256, 256, 1, nullptr);
      GameNoiseQuads[i] = kiva::CreatePrimitive3D(2, kiva::BlendNormal);
      GameNoiseQuads[i]->SetTexture(GameTexNoise[i]);
    }
  }
  template <class T>
  static void Drop(T*& o) {
    if (o != nullptr) o->Release();
    o = nullptr;
  }
  void ReleaseResources() {
    Drop(GameRingBatch);
    for (auto& b : GameHyperArcBatches) Drop(b);
    for (auto& b : GameNoiseQuads) Drop(b);
    Drop(GameTexSystem);
    Drop(GameTexGauge);
    Drop(GameTexDamage);
    Drop(GameTexBgmName);
    for (auto& t : GameTexHyper) Drop(t);
    for (auto& t : GameTexNoise) Drop(t);
  }

  static uint64_t Draws() { return platform::gfx::NullDrawTotal(); }
};

}  // namespace battletest
