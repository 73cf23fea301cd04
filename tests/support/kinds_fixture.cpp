/*
 * Resets the shared battle state for weapon-kind and effect-set tests: the module lists, serial
 * counters, camera, side colour table, two fighters and the random seed. SheetRecorders puts
 * recording textures into ModelTable and remembers the action codes and the textures. TearDown
 * uses these to empty the sprite sets and then release the textures.
 */
#include "support/kinds_fixture.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "support/effect_fixture.h"

void KindsTest::SetUp() {
  SaveFolderTest::SetUp();
  ApplicationDataInit();
  ClearLists();
  BeamSerialCounter = 0;
  MissileSerialCounter = 0;
  EnemyIdCounter = 0;
  EnemySerialCounter = 0;
  CameraZoom = 1.0f;
  CameraCentre[0] = CameraCentre[1] = 0.0f;
  GameMatchState = 0;
  GameFrame = 0;
  // Row r holds side r's colours; row 0 is all zero.
  const int rows[3][4] = {{0, 0, 0, 0}, {2, 6, 9, 0}, {1, 7, 3, 1}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) SideColourTable[r][c] = rows[r][c];
  }
  PlayerList.assign(2, PlayerData{});
  for (int i = 0; i < 2; ++i) {
    PlayerData& p = PlayerList[static_cast<size_t>(i)];
    p.serial = i == 0 ? kSerial1 : kSerial2;
    p.side = i + 1;
    p.chara = i == 0 ? attacker_ : CHARA_ROSK;
    p.active = 1;
    p.life = p.maxLife = p.recoverableLife = p.shownLife = 10000;
    p.hyperGain = 1.0f;
    p.shape = HitShape{0.0f, 0.0f, 5.0f, 0.0f};
  }
  Attacker().pos[0] = -200.0f;
  Victim().pos[0] = 200.0f;
  kiva::SeedRandom(0);
}

void KindsTest::TearDown() {
  ClearLists();
  PlayerList.clear();
  for (int code : sheets_) {
    // Every colour slot is emptied, not only the slot SheetRecorders was given, because sheets_
    // keeps only the action code.
    for (int slot = 0; slot < kColourSlotCount; ++slot) ModelTable[slot][code].textures.clear();
  }
  // The textures are released only after no sprite set points at them.
  for (QuadRecorder* t : recorders_) t->Release();
  SaveFolderTest::TearDown();
}

void KindsTest::ClearLists() { EmptyBattleLists(); }

int KindsTest::CountEffects(int kind, int code) {
  int n = 0;
  for (const EffectData& e : EffectList) n += (e.kind == kind && e.code == code) ? 1 : 0;
  return n;
}

void KindsTest::SlotPerSide() {
  for (size_t i = 0; i < PlayerList.size(); ++i) PlayerList[i].colourSlot = static_cast<int>(i);
  (void)GameGetPlayerDistance(true);
}

std::vector<QuadRecorder*> KindsTest::SheetRecorders(int actionCode, int frames, int slot) {
  std::vector<QuadRecorder*> out;
  for (int f = 0; f < frames; ++f) {
    auto* t = new QuadRecorder;
    recorders_.push_back(t);
    // ModelTable keeps the raw pointer, while recorders_ holds it for release in TearDown.
    ModelTable[slot][actionCode].textures.push_back(t);
    out.push_back(t);
  }
  sheets_.push_back(actionCode);
  return out;
}
