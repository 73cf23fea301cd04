// X-ROTOR's kinds driven frame by frame without a window, through the real
// module passes and the registry's slots: its actors (bits, sticky missiles,
// sweep markers, the hyper cannon, trail emitters), its lasers, flashes,
// missiles and beam, and its effect set, with what each creates recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/texture.h"
#include "game/actors/actor.h"
#include "game/actors/xrotor_actor.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/smoke.h"
#include "game/effects/spark.h"
#include "game/effects/xrotor_effect.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"
#include "game/weapons/xrotor_missile.h"
#include "support/effect_fixture.h"
#include "support/savepath_fixture.h"

namespace {

// ---------------------------------------------------------------- recorders

struct Made {
  char module;  // L laser, F flash, E own effect, C common effect, S smoke, M missile
  int code;
  int ownerKey;
  float angle;
  float pos[3];
  int age;  // the creating record's age (actors, effects, lasers), else 0
};
// Every creation routed through the Rec* wrappers appends one entry here, in call order. Each test
// clears it between cases and then counts entries by module letter and code, or reads their owner,
// angle and position.
std::vector<Made> g_made;
// These hold the registry entries that were in place before SetUp swapped in the recorders, so
// each recorder can pass its call on to the real create after noting it.
LaserCreateFn g_laser;
FlashCreateFn g_flash;
EffectCreateFn g_own, g_common;
SmokeCreateFn g_smoke;
MissileCreateFn g_missile;

// Copies the position into the record and leaves the age field at 0 for every entry.
void Note(char module, int code, int owner, float angle, const float pos[3]) {
  g_made.push_back({module, code, owner, angle, {pos[0], pos[1], pos[2]}, 0});
}
// Notes the call before forwarding it, so an entry is recorded even when the real create rejects
// the code and returns -1.
int RecLaser(int code, const float pos[3], float angle, int owner, int side, int slot) {
  Note('L', code, owner, angle, pos);
  return g_laser(code, pos, angle, owner, side, slot);
}
int RecFlash(int code, const float pos[3], float angle, int owner, int reserved, int side) {
  Note('F', code, owner, angle, pos);
  return g_flash(code, pos, angle, owner, reserved, side);
}
EffectData* RecOwn(int code, int sub, const float pos[3], float angle, int owner, int delay, int side) {
  Note('E', code, owner, angle, pos);
  return g_own(code, sub, pos, angle, owner, delay, side);
}
EffectData* RecCommon(int code, int sub, const float pos[3], float angle, int owner, int delay, int side) {
  Note('C', code, owner, angle, pos);
  return g_common(code, sub, pos, angle, owner, delay, side);
}
SmokeData* RecSmoke(int code, const float pos[3], float heading, int owner, int side, int slot) {
  Note('S', code, owner, heading, pos);
  return g_smoke(code, pos, heading, owner, side, slot);
}
// The age argument is passed on unchanged. The dash-shot tests use it to start a missile already
// old.
int RecMissile(int code, const float pos[3], float angle, int owner, int age, int side, int slot) {
  Note('M', code, owner, angle, pos);
  return g_missile(code, pos, angle, owner, age, side, slot);
}

// Each matching entry adds 1 through the bool-to-int sum. A code created under another module
// letter is not counted.
int Count(char module, int code) {
  int n = 0;
  for (const Made& m : g_made) n += m.module == module && m.code == code;
  return n;
}

// A texture that records the quads it is asked to draw.
struct QuadRecorder : kiva::Texture {
  struct Quad {
    kiva::RectI dst, src;
    kiva::Color32 colour;
    int blend;
    kiva::Angle16 angle;
  };
  std::vector<Quad> quads;
  int Draw(const kiva::RectI& dst, float, const kiva::RectI& src, kiva::Color32 c, int blend) override {
    quads.push_back({dst, src, c, blend, 0});
    return 2;
  }
  int DrawRotate(const kiva::RectI& dst, float, const kiva::RectI& src, kiva::Angle16 a, kiva::Color32 c,
                 int blend) override {
    quads.push_back({dst, src, c, blend, a});
    return 2;
  }
};

// Serials are what ownerKey holds for creations owned by a fighter. Actor-owned lasers hold the
// actor's id instead.
constexpr int kSerial1 = 100;  // X-ROTOR, side 1
constexpr int kSerial2 = 101;  // the opponent, side 2

class RotorKindsTest : public SaveFolderTest {
 protected:
  // Order matters here: the save folder and application data are set up first. Then the real
  // create entries are saved before the recorders replace them, and only then are the lists
  // emptied and the counters zeroed, so ids and serials start from 0 in every test.
  void SetUp() override {
    SaveFolderTest::SetUp();
    ApplicationDataInit();
    g_laser = LaserCreateTable[CHARA_ROTOR];
    g_flash = FlashCreateTable[CHARA_ROTOR];
    g_own = EffectCreateTable[CHARA_ROTOR];
    g_common = EffectCreateTable[CHARA_NONE];
    g_smoke = SmokeCreateTable[CHARA_ROTOR];
    g_missile = MissileCreateTable[CHARA_ROTOR];
    LaserCreateTable[CHARA_ROTOR] = &RecLaser;
    FlashCreateTable[CHARA_ROTOR] = &RecFlash;
    EffectCreateTable[CHARA_ROTOR] = &RecOwn;
    EffectCreateTable[CHARA_NONE] = &RecCommon;
    SmokeCreateTable[CHARA_ROTOR] = &RecSmoke;
    MissileCreateTable[CHARA_ROTOR] = &RecMissile;
    g_made.clear();
    Clear();
    EnemyList.reserve(64);  // records are written through references right after their create
    EnemyIdCounter = EnemySerialCounter = 0;
    MissileSerialCounter = 0;
    // Camera and match state are reset so that update code reading them sees the same neutral
    // values in every test.
    CameraZoom = 1.0f;
    CameraCentre[0] = CameraCentre[1] = 0.0f;
    GameMatchState = 0;
    GameFrame = 0;
    // Side 1: colours 1, 0, 1 in slot 0; side 2: colours 2, 6, 9 in slot 1.
    const int rows[3][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 6, 9, 1}};
    // Row index is the side: side 0 is all zeros, side 1 maps to colours 1, 0, 1 in slot 0, and
    // side 2 to colours 2, 6, 9 in slot 1.
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) SideColourTable[r][c] = rows[r][c];
    }
    // Two fighters with equal, large life and a 16-radius hit circle. The first is X-ROTOR on side
    // 1 and the second an opponent of another kind on side 2.
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[static_cast<size_t>(i)];
      p.serial = i == 0 ? kSerial1 : kSerial2;
      p.side = i + 1;
      p.chara = i == 0 ? CHARA_ROTOR : CHARA_PELLA;
      p.colourSlot = i;
      p.active = 1;
      p.life = p.maxLife = p.recoverableLife = p.shownLife = 10000;
      p.hyperGain = 1.0f;
      p.shape = HitShape{0.0f, 0.0f, 16.0f, 0.0f};
    }
    // The fighters start 400 apart on the x axis, with the opponent turned by kPi so it faces
    // X-ROTOR.
    Rotor().pos[0] = -200.0f;
    Foe().pos[0] = 200.0f;
    Foe().facing = kPi;
    // A fixed seed makes the random angles of flames, sparks and charge lines repeat from run to
    // run.
    kiva::SeedRandom(0);
  }
  // The draw tests push recorder textures into colour slot 0 at codes 289 and 295. The tests
  // themselves release those textures, and this loop only empties the lists that still point at
  // them, across every slot and codes 285 to 295.
  void TearDown() override {
    Clear();
    PlayerList.clear();
    for (int slot = 0; slot < kColourSlotCount; ++slot) {
      for (int code = 285; code <= 295; ++code) ModelTable[slot][code].textures.clear();
    }
    SaveFolderTest::TearDown();
  }
  // Empties every battle list at once. Player records are kept, so their positions and states
  // carry over between cases unless a case resets them.
  static void Clear() { EmptyBattleLists(); }
  static PlayerData& Rotor() { return PlayerList[0]; }
  static PlayerData& Foe() { return PlayerList[1]; }

  // An actor of X-ROTOR's, owned by side 1.
  static EnemyData& Actor(int variant) {
    const int i = EnemyCreateTable[CHARA_ROTOR](variant, kSerial1, 1, 0);
    EXPECT_GE(i, 0) << variant;
    return EnemyList[static_cast<size_t>(i)];
  }
  // Returns the first actor of that type in list order, or nullptr when none matches.
  static EnemyData* FindType(int type) {
    for (EnemyData& e : EnemyList) {
      if (e.type == type) return &e;
    }
    return nullptr;
  }
};

// ---------------------------------------------------------------- actors

TEST_F(RotorKindsTest, ActorCreateTable) {
  // One row per variant: the type and behaviour it gets, its starting state, hp (also its hpMax),
  // hit radius, scale x and y, and shade. Variants 600, 721 and 811 show that the type and
  // behaviour need not equal the variant, e.g. 600 becomes type 600 running behaviour 500.
  struct Row {
    int variant, type, behaviour, state, hp;
    float radius, sx, sy, shade;
  } rows[] = {
      {100, 100, 100, 0, 300, 30, 0, 4, 1},     {200, 200, 200, 0, 200, 30, 3, 0, 1},
      {500, 500, 500, 10, 9999, 0, 0, 0, 0},    {600, 600, 500, 10, 9999, 0, 0, 0, 0},
      {700, 700, 700, 0, 999, 0, 0, 0, 0},      {721, 700, 721, 0, 999, 0, 0, 0, 0},
      {811, 800, 811, 0, 999, 0, 0, 0, 0},      {900, 900, 900, 0, 999, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.variant);
    // The new actor's serial must equal the counter's value before the create, so each create
    // hands out the current counter value.
    const int serialBefore = EnemySerialCounter;
    const EnemyData& e = Actor(r.variant);
    EXPECT_EQ(e.kind, CHARA_ROTOR);
    EXPECT_EQ(e.serial, serialBefore);
    EXPECT_EQ(e.type, r.type);
    EXPECT_EQ(e.behaviour, r.behaviour);
    EXPECT_EQ(e.state, r.state);
    EXPECT_EQ(e.hp, r.hp);
    EXPECT_EQ(e.hpMax, r.hp);
    EXPECT_EQ(e.hitShape.radius, r.radius);
    EXPECT_EQ(e.scale[0], r.sx);
    EXPECT_EQ(e.scale[1], r.sy);
    EXPECT_EQ(e.shade, r.shade);
    EXPECT_EQ(e.collidable, 0);
    EXPECT_EQ(e.mirror, 0);
    EXPECT_EQ(e.layer, 0);
  }
  const size_t before = EnemyList.size();
  // Unknown variants, one below the list and one between known ones, return -1 and leave the list
  // as it was.
  EXPECT_EQ(EnemyCreateTable[CHARA_ROTOR](150, kSerial1, 1, 0), -1);
  EXPECT_EQ(EnemyCreateTable[CHARA_ROTOR](702, kSerial1, 1, 0), -1);
  EXPECT_EQ(EnemyList.size(), before);
}

TEST_F(RotorKindsTest, BitFiresTwoLasersWhileOpenThenFoldsAway) {
  struct Case {
    int behaviour;
    int second;    // the second laser's code
    int openFor;   // updates in state 10
  } cases[] = {{100, 110, 101}, {110, 120, 181}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    Clear();
    g_made.clear();
    EnemyData& bit = Actor(100);
    bit.behaviour = c.behaviour;
    bit.pos[0] = 100.0f;
    bit.angle = 0.5f;
    bit.speed = 0.01f;
    bit.localOffset[0] = 0.0f;
    const int id = bit.id;
    std::vector<int> laserAt, states;
    int updates = 0;
    // The 400-update cap stops the loop if the bit never leaves. Otherwise it runs until the bit
    // removes itself.
    while (EnemyFind(id) != nullptr && updates < 400) {
      // The laser count is taken before the update, so a rise after it marks the update number on
      // which a laser was created.
      const size_t lasers = static_cast<size_t>(Count('L', 100) + Count('L', c.second));
      EnemyUpdate();
      ++updates;
      if (static_cast<size_t>(Count('L', 100) + Count('L', c.second)) > lasers) laserAt.push_back(updates);
      if (const EnemyData* e = EnemyFind(id)) {
        states.push_back(e->state);
        // A bit can be hit only while it is open (state 10). Opening and folding are not hittable.
        EXPECT_EQ(e->collidable, e->state == 10 ? 1 : 0) << updates;
        if (c.behaviour == 110 && e->state == 10) {
          // With behaviour 110 the open bit keeps 100 units from the world origin, where it was
          // placed at x = 100.
          EXPECT_NEAR(std::hypot(e->pos[0], e->pos[1]), 100.0f, 1e-3f);
        }
      }
    }
    // Full size on the tenth update, the second laser 19 frames later.
    ASSERT_EQ(laserAt.size(), 2u);
    EXPECT_EQ(laserAt[0], 10);
    EXPECT_EQ(laserAt[1], 29);
    EXPECT_EQ(Count('L', 100), 1);
    EXPECT_EQ(Count('L', c.second), 1);
    for (const Made& m : g_made) {
      if (m.module == 'L') {  // lasers follow the bit by its id
        EXPECT_EQ(m.ownerKey, id);
      }
    }
    int open = 0;
    for (int s : states) open += s == 10;
    EXPECT_EQ(open, c.openFor);
    // The lifetime splits into 10 updates opening, the open time and 10 folding: 10 + 101 + 10 =
    // 121 for behaviour 100, and 201 for behaviour 110.
    EXPECT_EQ(updates, 10 + c.openFor + 10);
  }
}

TEST_F(RotorKindsTest, DestroyedBitBurstsWithItsEffects) {
  EnemyData& bit = Actor(100);
  bit.pos[0] = 30.0f;
  // Returns false, and its creations go to the common effect table: one 600, five 2100 and five
  // 500.
  EXPECT_FALSE(EnemyOnDestroyTable[CHARA_ROTOR](bit));
  EXPECT_EQ(Count('C', 600), 1);
  EXPECT_EQ(Count('C', 2100), 5);
  EXPECT_EQ(Count('C', 500), 5);
  int delays = 0;
  for (const EffectData& e : EffectList) {
    if (e.kind == CHARA_NONE && e.code == 500) {
      // The five 500 effects start at ages -10, -13, -16, -19 and -22 in list order, so each waits
      // 3 updates longer than the one before it.
      EXPECT_EQ(e.age, -10 - 3 * delays);
      ++delays;
    }
  }
  EXPECT_EQ(delays, 5);
}

TEST_F(RotorKindsTest, SweepMarkersRunOneTurnAroundTheOwnerLayingFlames) {
  // x5 and y5 are the marker's offset from X-ROTOR after the sixth update. The radius is 36 for
  // variants 700, 701 and 800, 90 for 711 and 70 for 720. A mirrored owner facing, or variant 701,
  // turns the offset to the other side of the x axis.
  struct Case {
    int variant;
    float ownerFacing;
    int low;       // the flame pair it lays
    float x5, y5;  // offset at stateFrame 5 (t = pi/2 or its mirror), heading 0
  } cases[] = {
      {700, 0.0f, 500, 0.0f, 36.0f},  {700, kPi, 500, 0.0f, -36.0f}, {701, 0.0f, 500, 0.0f, -36.0f},
      {711, 0.0f, 500, 0.0f, 90.0f},  {800, 0.0f, 510, 0.0f, 36.0f}, {720, 0.0f, 500, 0.0f, 70.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    Clear();
    g_made.clear();
    Rotor().facing = c.ownerFacing;
    EnemyData& m = Actor(c.variant);
    // Heading 0 keeps the expected offsets on the axes, so only the radius and the mirroring
    // decide them.
    m.heading = 0.0f;
    const int id = m.id;
    int updates = 0;
    while (EnemyFind(id) != nullptr) {
      EnemyUpdate();
      ++updates;
      // The sixth update is stateFrame 5, where the turn is a quarter done and the offset lies on
      // the y axis.
      if (updates == 6) {
        const EnemyData* e = EnemyFind(id);
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e->pos[0] - Rotor().pos[0], c.x5, 1e-3f);
        EXPECT_NEAR(e->pos[1] - Rotor().pos[1], c.y5, 1e-3f);
      }
    }
    // stateFrame 0 to 21; the last update still lays its flames before it ends.
    EXPECT_EQ(updates, 22);
    // Four flames on each of the frames with stateFrame 2 to 21.
    EXPECT_EQ(Count('E', c.low), 40);
    EXPECT_EQ(Count('E', c.low + 1), 40);
    // Flames are owned by the fighter's serial, unlike the bit's lasers, which carry the actor id.
    for (const Made& made : g_made) EXPECT_EQ(made.ownerKey, kSerial1);
  }
}

TEST_F(RotorKindsTest, HyperCannonGrowsFiresFollowsTheHyperAndFades) {
  // Action 285 is the hyper the cannon follows. While the action stays 285 the cannon is held
  // behind X-ROTOR.
  Rotor().action = 285;
  Rotor().facing = 0.3f;
  EnemyData& cannon = Actor(900);
  const int id = cannon.id;
  int updates = 0, firedAt = -1;
  while (EnemyFind(id) != nullptr && updates < 400) {
    EnemyUpdate();
    ++updates;
    // Counts laser 300 to find the update on which the cannon fires. Only one is expected in the
    // whole run.
    if (firedAt < 0 && Count('L', 300) == 1) firedAt = updates;
    const EnemyData* e = EnemyFind(id);
    if (e == nullptr) break;
    if (updates == 30) {
      // Held 200 behind X-ROTOR along its facing while the hyper runs.
      EXPECT_NEAR(e->pos[0], Rotor().pos[0] - 200.0f * std::cos(0.3f), 1e-3f);
      EXPECT_NEAR(e->angle, 0.3f, 1e-6f);
      EXPECT_NEAR(e->heading, 0.3f, 1e-6f);
      // Once the action changes and X-ROTOR moves 100 to the right, the cannon must stay where it
      // was. The check at update 40 subtracts the 100 again to recover the old spot.
      Rotor().action = ACTION_KNOCKBACK;  // hit out of the hyper: the cannon stays where it is
      Rotor().pos[0] += 100.0f;
    }
    if (updates == 40) {
      EXPECT_NEAR(e->pos[0], Rotor().pos[0] - 100.0f - 200.0f * std::cos(0.3f), 1e-3f);
    }
  }
  EXPECT_EQ(firedAt, 20);
  EXPECT_EQ(Count('L', 300), 1);
  // 151 updates in all: the shot on the 20th, then 121 more and a 10-update fade.
  EXPECT_EQ(updates, 20 + 121 + 10);
}

TEST_F(RotorKindsTest, TrailEmittersCircleTheOwnerAndLayFlamesOrSmoke) {
  EnemyData& flames = Actor(500);
  flames.angle = 0.0f;
  flames.heading = 0.0f;
  // Both emitters get the same spin of 0.075 a frame. The flame emitter also starts with angle and
  // heading at 0, so its ellipse is measured from the x axis.
  flames.spin = 0.075f;
  EnemyData& smoke = Actor(600);
  smoke.spin = 0.075f;
  // 300 updates lay one of each code per update: flames 500 and 501 from the 500 emitter, smoke
  // 100 and 101 from the 600.
  for (int i = 0; i < 300; ++i) EnemyUpdate();
  EXPECT_EQ(EnemyList.size(), 2u);  // they stay
  EXPECT_EQ(Count('E', 500), 300);
  EXPECT_EQ(Count('E', 501), 300);
  EXPECT_EQ(Count('S', 100), 300);
  EXPECT_EQ(Count('S', 101), 300);
  // The ellipse has reached its half length of 120 (a quarter as tall).
  EXPECT_FLOAT_EQ(EnemyList[0].speed, 120.0f);
  const float dx = EnemyList[0].pos[0] - Rotor().pos[0], dy = EnemyList[0].pos[1] - Rotor().pos[1];
  // With X-ROTOR as the centre, dx²/120² + dy²/30² equals 1 on the ellipse. 30 is a quarter of the
  // 120 half length.
  EXPECT_NEAR(dx * dx / (120.0f * 120.0f) + dy * dy / (30.0f * 30.0f), 1.0f, 1e-3f);
}

// ---------------------------------------------------------------- sticky missiles

TEST_F(RotorKindsTest, StickyMissileClingsToTheOpponentAndBurstsAfter100Frames) {
  // With the opponent moved to the origin, the missile launched from -200 at 16 a frame along the
  // x axis reaches it in about 12 updates.
  Foe().pos[0] = 0.0f;
  EnemyData& m = Actor(200);
  m.pos[0] = -200.0f;
  m.angle = m.heading = 0.0f;
  m.speed = 16.0f;
  const int id = m.id;
  int contact = -1, updates = 0;
  while (EnemyFind(id) != nullptr && updates < 400) {
    EnemyUpdate();
    ++updates;
    const EnemyData* e = EnemyFind(id);
    if (e == nullptr) break;
    // Contact is the first update on which the behaviour turns to 201. The type changes with it,
    // and ownerSerial becomes the serial of the fighter it clings to.
    if (contact < 0 && e->behaviour == 201) {
      contact = updates;
      EXPECT_EQ(e->type, 201);
      EXPECT_EQ(e->ownerSerial, kSerial2);
    }
    if (contact > 0 && updates == contact + 10) {
      // It follows the fighter 30 back along the contact direction.
      Foe().pos[1] += 50.0f;
    }
    if (contact > 0 && updates == contact + 11) {
      EXPECT_NEAR(std::hypot(e->pos[0] - Foe().pos[0], e->pos[1] - Foe().pos[1]), 30.0f, 1e-3f);
    }
  }
  ASSERT_GT(contact, 0);
  // The burst comes exactly 100 updates after contact.
  EXPECT_EQ(updates, contact + 100);
  // The burst: X-ROTOR's 300, the common 2800 and the strike 180, owned by the launcher.
  EXPECT_EQ(Count('E', 300), 1);
  EXPECT_EQ(Count('C', 2800), 1);
  ASSERT_EQ(Count('F', 180), 1);
  for (const Made& made : g_made) {
    if (made.module == 'F') {
      // The burst's strike is owned by the launching fighter (kSerial1), not by the serial the
      // missile took at contact.
      EXPECT_EQ(made.ownerKey, kSerial1);
    }
  }
  // Behaviour 200 leaves five exhaust bursts at ages 20 to 24 at most.
  int exhaust = 0;
  for (int code = 2600; code < 2608; ++code) exhaust += Count('C', code);
  EXPECT_LE(exhaust, 5);
}

TEST_F(RotorKindsTest, StickyMissileContactRules) {
  struct Case {
    const char* name;
    // otherSide 1 puts X-ROTOR's own bit at -40, which the missile passes through. otherSide 2
    // puts an opposing bit on the fighter's own spot, so both are touched at once.
    int otherSide;      // an actor of that side in the way (0: none)
    float otherX;
    int wantBehaviour;  // after contact
    int foeShield;      // the fighter's shield from the frame after contact
    bool knockedOut;    // the fighter knocked out from the frame after contact
    int burstAfter;     // updates from contact to the end (-1: it ends without a burst)
  } cases[] = {
      {"fighter", 0, 0.0f, 201, 0, false, 100},
      {"own side's actor is passed", 1, -40.0f, 201, 0, false, 100},
      {"actor and fighter at once: the actor", 2, 0.0f, 202, 0, false, 100},
      {"a shield bursts it at once", 0, 0.0f, 201, 30, false, 1},
      {"a knocked-out fighter ends it", 0, 0.0f, 201, 0, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    g_made.clear();
    Foe().pos[0] = 0.0f;
    Foe().pos[1] = 0.0f;
    Foe().shieldTimer = 0;
    Foe().action = ACTION_NEUTRAL;
    if (c.otherSide != 0) {
      // A variant-100 bit of the given side is created first, stood still with behaviour 0, and
      // given a 16 radius so it can be touched.
      const int i = EnemyCreateTable[CHARA_ROTOR](100, c.otherSide == 1 ? kSerial1 : kSerial2, c.otherSide, 0);
      EnemyData& other = EnemyList[static_cast<size_t>(i)];
      other.behaviour = 0;  // stands still
      other.pos[0] = c.otherX;
      other.hitShape.radius = 16.0f;
    }
    // Starting at -150 at 16 a frame, the missile meets anything near the origin in roughly nine
    // updates.
    EnemyData& m = Actor(200);
    m.pos[0] = -150.0f;
    m.angle = m.heading = 0.0f;
    m.speed = 16.0f;
    const int id = m.id;
    int behaviour = 0, contactAt = -1, endAt = -1;
    for (int u = 1; u <= 300; ++u) {
      EnemyUpdate();
      const EnemyData* e = EnemyFind(id);
      if (e == nullptr) {
        endAt = u;
        break;
      }
      // The shield or knock-out is applied only after contact is seen, so it affects the clinging
      // missile, not the flight.
      if (contactAt < 0 && e->behaviour != 200) {
        behaviour = e->behaviour;
        contactAt = u;
        if (c.foeShield > 0) Foe().shieldTimer = c.foeShield;
        if (c.knockedOut) Foe().action = ACTION_KNOCK_OUT;
      }
    }
    ASSERT_GT(contactAt, 0);
    EXPECT_EQ(behaviour, c.wantBehaviour);
    // A shield ends the missile on the next update with its burst. A knock-out also ends it on the
    // next update (contact + 1) but lays no strike 180, as the following check shows.
    EXPECT_EQ(endAt, contactAt + (c.burstAfter < 0 ? 1 : c.burstAfter));
    EXPECT_EQ(Count('F', 180), c.burstAfter < 0 ? 0 : 1);
  }
}

TEST_F(RotorKindsTest, StickyMissileStopsOutsideTheArenaAndBurstsThere) {
  struct Case {
    int behaviour;
    int armedAfter;
  } cases[] = {{200, 20}, {250, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    Clear();
    g_made.clear();
    // Both fighters are placed far right, beyond the arena, so whichever one a behaviour steers
    // toward, the missile heads out through the right side.
    Foe().pos[0] = 2000.0f;  // far beyond the wall: both homings lead out
    Foe().pos[1] = -100.0f;
    Rotor().pos[0] = 2000.0f;
    Rotor().pos[1] = 100.0f;
    EnemyData& m = Actor(200);
    // Behaviour 200 and behaviour 250 are both tried from the same start: x = 530 moving right at
    // 20 a frame.
    m.behaviour = c.behaviour;
    m.pos[0] = 530.0f;
    m.angle = m.heading = 0.0f;
    m.speed = 20.0f;
    const int id = m.id;
    int stoppedAt = -1, u = 0;
    while (EnemyFind(id) != nullptr && u < 600) {
      EnemyUpdate();
      ++u;
      const EnemyData* e = EnemyFind(id);
      // Behaviour 203 marks the missile stopped at the edge. It must stop later than armedAfter
      // updates: 20 for behaviour 200 and 150 for behaviour 250.
      if (e != nullptr && stoppedAt < 0 && e->behaviour == 203) stoppedAt = u;
    }
    ASSERT_GT(stoppedAt, c.armedAfter);
    // Once stopped it waits 100 updates and then bursts with one strike 180, as on contact.
    EXPECT_EQ(u, stoppedAt + 100);
    EXPECT_EQ(Count('F', 180), 1);
    // Only behaviour 200 lays the exhaust bursts.
    int exhaust = 0;
    for (int code = 2600; code < 2608; ++code) exhaust += Count('C', code);
    if (c.behaviour == 250) {
      EXPECT_EQ(exhaust, 0);
    }
    EXPECT_GT(Count('C', 2050), 0);
  }
}

// ---------------------------------------------------------------- lasers

TEST_F(RotorKindsTest, LaserCreateTableAndUnknownCodes) {
  // All five known codes start with 0 damage. The owner key 7 and side 1 given to the create are
  // only stored.
  struct Row {
    int code, damage, attackType, cutMode;
    float knockback;
    int weight;
  } rows[] = {{100, 0, 0, 0, 0.0f, 0}, {110, 0, 1, 1, 0.0f, 1}, {120, 0, 1, 1, 0.0f, 1},
              {200, 0, 3, 1, 5.0f, 1}, {300, 0, 3, 1, 5.0f, 1}};
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Row& r : rows) {
    const int i = LaserCreateTable[CHARA_ROTOR](r.code, at, 0.0f, 7, 1, 0);
    ASSERT_GE(i, 0) << r.code;
    const LaserShot& l = LaserList[static_cast<size_t>(i)];
    EXPECT_EQ(l.damage, r.damage) << r.code;
    EXPECT_EQ(l.attackType, r.attackType) << r.code;
    EXPECT_EQ(l.cutMode, r.cutMode) << r.code;
    EXPECT_EQ(l.knockback, r.knockback) << r.code;
    EXPECT_EQ(l.weight, r.weight) << r.code;
  }
  const size_t n = LaserList.size();
  // Code 150 is unknown. It returns -1 and adds no record.
  EXPECT_EQ(LaserCreateTable[CHARA_ROTOR](150, at, 0.0f, 7, 1, 0), -1);
  EXPECT_EQ(LaserList.size(), n);
}

TEST_F(RotorKindsTest, AimingLineFollowsItsBitUntilAge20OrTheBitIsGone) {
  EnemyData& bit = Actor(100);
  bit.behaviour = 0;  // held still
  bit.pos[0] = 10.0f;
  // Facing kHalfPi, the aiming line runs along +y from the bit at x = 10.
  bit.angle = kHalfPi;
  const int id = bit.id;
  LaserCreateTable[CHARA_ROTOR](100, bit.pos, 0.0f, id, 1, 0);
  LaserUpdate();
  ASSERT_EQ(LaserList.size(), 1u);
  const LaserShot& l = LaserList[0];
  // The first update builds the whole chain: 40 points from 60 ahead, 50 apart, so the last is at
  // 60 + 50 × 39 = 2010.
  ASSERT_EQ(l.segments.size(), 40u);
  EXPECT_NEAR(l.segments[0].pos[1], 60.0f, 1e-3f);
  EXPECT_NEAR(l.segments[39].pos[1], 60.0f + 50.0f * 39, 1e-2f);
  for (const LaserSegment& s : l.segments) {
    // Every segment of the aiming line has a zero-sized shape.
    EXPECT_EQ(s.shape.radius + s.shape.halfWidth + s.shape.halfHeight, 0.0f);
  }
  // The create and the first update make age 1. These 18 updates bring it to 19, and the 20th
  // update removes it.
  for (int age = 2; age < 20; ++age) LaserUpdate();
  EXPECT_EQ(LaserList.size(), 1u);
  LaserUpdate();  // age 20
  EXPECT_TRUE(LaserList.empty());

  // Each laser that follows a bit ends in the update after the bit is gone.
  for (int code : {100, 110, 120}) {
    SCOPED_TRACE(code);
    EnemyData& carrier = Actor(100);
    carrier.behaviour = 0;
    LaserCreateTable[CHARA_ROTOR](code, carrier.pos, 0.0f, carrier.id, 1, 0);
    LaserUpdate();
    EXPECT_EQ(LaserList.size(), 1u);
    // Clearing EnemyList removes the carrier without any destroy handling. The laser notices only
    // by looking up its owner id on its next update.
    EnemyList.clear();
    LaserUpdate();
    EXPECT_TRUE(LaserList.empty());
  }
}

TEST_F(RotorKindsTest, BeamStopsAtTheWallAndStrikesFarAlongItsLine) {
  EnemyData& bit = Actor(100);
  bit.behaviour = 0;
  // Facing +x from 300, the chain is cut by the right wall.
  bit.pos[0] = 300.0f;
  bit.angle = 0.0f;  // toward the right wall
  LaserCreateTable[CHARA_ROTOR](110, bit.pos, 0.0f, bit.id, 1, 0);
  std::vector<int> damages;
  for (int age = 1; age <= 59; ++age) {
    // The flash list and the record are cleared each age, so the checks below see only that
    // update's creations.
    FlashList.clear();
    g_made.clear();
    LaserUpdate();
    ASSERT_EQ(LaserList.size(), 1u) << age;
    const LaserShot& l = LaserList[0];
    // From 330 every 50: up to 530 (within 10 of the wall), then the spark at 580.
    ASSERT_EQ(l.segments.size(), 5u) << age;
    EXPECT_EQ(Count('E', 200), 1) << age;
    // Alongside one wall spark (own effect 200) per update, common effect 1301 appears on ages
    // divisible by 3 and 1302 on ages divisible by 5.
    EXPECT_EQ(Count('C', 1301), age % 3 == 0 ? 1 : 0) << age;
    EXPECT_EQ(Count('C', 1302), age % 5 == 0 ? 1 : 0) << age;
    if (age < 50) {
      ASSERT_EQ(FlashList.size(), 1u) << age;
      EXPECT_EQ(FlashList[0].code, 400);
      // A single strike 400 is placed 800 beyond the first chain point (330 + 800 = 1130) on ages
      // 1 to 49, not at the wall.
      EXPECT_NEAR(FlashList[0].pos[0], 330.0f + 800.0f, 1e-3f);
      damages.push_back(FlashList[0].damage);
    } else {
      EXPECT_TRUE(FlashList.empty()) << age;
    }
  }
  // Damage is 60 on ages 5, 10, ... 45 and 0 in between.
  for (size_t i = 0; i < damages.size(); ++i) EXPECT_EQ(damages[i], (i + 1) % 5 == 0 ? 60 : 0) << i + 1;
  // The beam lasts 60 updates. The strikes stop at 50 and the laser ends on the 60th.
  LaserUpdate();  // age 60
  EXPECT_TRUE(LaserList.empty());
}

// Where the chain of a beam aimed at the wall ends: the points 50 apart from
// 30 ahead of the bit, up to the last within 10 beyond the edge (radius 550),
// the wall spark at the next; the first three stay even outside.
TEST_F(RotorKindsTest, BeamKeepsItsFirstThreePointsEvenOutsideTheArena) {
  struct Row {
    int code;
    float x, angle;  // the bit's place on the x axis and where it faces
    size_t points;
    float sparkX;
  } rows[] = {
      {110, 350.0f, 0.0f, 4, 580.0f},   // 380 .. 530 inside, 580 outside
      {110, 315.0f, 0.0f, 5, 595.0f},   // 545, 5 beyond the edge, still kept
      {110, 400.0f, 0.0f, 3, 580.0f},   // the fourth point is the first tested
      {110, 460.0f, 0.0f, 3, 640.0f},   // 590, the third, outside and kept
      {110, 570.0f, 0.0f, 3, 750.0f},   // all three outside
      {120, 570.0f, 0.0f, 3, 750.0f},   // the orbiting beam alike
      {110, -570.0f, kPi, 3, -750.0f},  // toward the left wall
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.code << " from " << r.x);
    Clear();
    g_made.clear();
    EnemyData& bit = Actor(100);
    bit.behaviour = 0;
    bit.pos[0] = r.x;
    bit.pos[1] = 0.0f;
    bit.angle = r.angle;
    LaserCreateTable[CHARA_ROTOR](r.code, bit.pos, r.angle, bit.id, 1, 0);
    // The create's own records are dropped, so only the first update's sparks are searched.
    g_made.clear();
    LaserUpdate();
    ASSERT_EQ(LaserList.size(), 1u);
    const LaserShot& l = LaserList[0];
    EXPECT_EQ(l.segments.size(), r.points);
    // Facing kPi the chain runs toward -x, so the step changes sign.
    const float step = r.angle == 0.0f ? 50.0f : -50.0f;
    for (size_t i = 0; i < std::min(r.points, l.segments.size()); ++i) {
      // The first point sits 0.6 of a step (30) ahead of the bit, and each next point one step
      // further.
      EXPECT_NEAR(l.segments[i].pos[0], r.x + step * (0.6f + static_cast<float>(i)), 1e-2f) << i;
    }
    // The wall spark at the first point cut off (the orbiting beam also sparks at its origin).
    const Made* spark = nullptr;
    for (const Made& m : g_made) {
      // The spark is matched by position, since the orbiting beam also lays a spark at its origin
      // in the same update.
      if (m.module == 'E' && m.code == 200 && std::fabs(m.pos[0] - r.sparkX) < 1e-2f) spark = &m;
    }
    EXPECT_NE(spark, nullptr);
  }
}

TEST_F(RotorKindsTest, BroadLasersStrikeEveryFifthFrameAndTheCannonsShedsSparks) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // The broad laser is given kSerial1 as owner. Its strikes are counted by whether FlashList gains
  // anything on a given age.
  LaserCreateTable[CHARA_ROTOR](200, at, 0.0f, kSerial1, 1, 0);
  std::vector<int> strikes;
  for (int age = 1; age <= 80; ++age) {
    FlashList.clear();
    LaserUpdate();
    if (!FlashList.empty()) strikes.push_back(age);
  }
  EXPECT_TRUE(LaserList.empty());
  // Eleven strikes, at ages 10 to 60 every fifth. By age 80 the laser is gone.
  EXPECT_EQ(strikes, (std::vector<int>{10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));

  EnemyData& cannon = Actor(900);
  cannon.pos[0] = -100.0f;
  cannon.angle = 0.5f;
  cannon.heading = 0.25f;
  // Behaviour 0 holds the cannon still, so the laser origin can be checked against the pose set
  // above.
  cannon.behaviour = 0;
  LaserCreateTable[CHARA_ROTOR](300, cannon.pos, 0.0f, cannon.id, 1, 0);
  g_made.clear();
  // The spark list and the record are emptied after creation, so the counts below cover only the
  // 79 updates.
  SparkList.Clear();
  std::vector<int> cannonStrikes;
  for (int age = 1; age <= 79; ++age) {
    FlashList.clear();
    LaserUpdate();
    if (!FlashList.empty()) cannonStrikes.push_back(age);
  }
  EXPECT_EQ(cannonStrikes, strikes);  // the same ages as the broad laser's
  ASSERT_EQ(LaserList.size(), 1u);
  // The cannon laser starts 250 ahead of the cannon along its angle (0.5) but points along its
  // heading (0.25).
  EXPECT_NEAR(LaserList[0].origin[0], -100.0f + 250.0f * std::cos(0.5f), 1e-3f);
  EXPECT_NEAR(LaserList[0].angle, 0.25f, 1e-6f);
  EXPECT_EQ(Count('E', 850), 10);          // ages 5 to 50, every fifth
  EXPECT_EQ(SparkList.size(), 10u * 15u);  // ages 12..39 every third
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
}

// ---------------------------------------------------------------- flashes

TEST_F(RotorKindsTest, FlashCreateTable) {
  // Flashes 400 and 600 are boxes given by half width and half height. The others are circles of
  // the listed radius.
  struct Row {
    int code, attackType;
    float radius, halfWidth, halfHeight;
    int damage;
    float knockback;
  } rows[] = {
      {100, 3, 100, 0, 0, 150, 5.0f}, {150, 3, 100, 0, 0, 120, 0.0f}, {180, 2, 80, 0, 0, 300, 0.0f},
      {200, 3, 120, 0, 0, 60, 0.0f},  {201, 3, 150, 0, 0, 60, 10.0f}, {221, 3, 170, 0, 0, 80, 20.0f},
      {310, 3, 120, 0, 0, 60, 0.0f},  {321, 3, 170, 0, 0, 80, 20.0f}, {400, 1, 0, 800, 16, 60, 0.0f},
      {500, 2, 160, 0, 0, 900, 0.0f}, {600, 3, 0, 800, 160, 90, 2.5f},
  };
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Row& r : rows) {
    // The fifth argument is the reserved slot, passed as 0. Side 1 makes these X-ROTOR's strikes.
    const int i = FlashCreateTable[CHARA_ROTOR](r.code, at, 0.0f, kSerial1, 0, 1);
    ASSERT_GE(i, 0) << r.code;
    const FlashHit& f = FlashList[static_cast<size_t>(i)];
    EXPECT_EQ(f.attackType, r.attackType) << r.code;
    EXPECT_EQ(f.shape.radius, r.radius) << r.code;
    EXPECT_EQ(f.shape.halfWidth, r.halfWidth) << r.code;
    EXPECT_EQ(f.shape.halfHeight, r.halfHeight) << r.code;
    EXPECT_EQ(f.damage, r.damage) << r.code;
    EXPECT_EQ(f.knockback, r.knockback) << r.code;
  }
  // Code 230 is unknown and returns -1.
  EXPECT_EQ(FlashCreateTable[CHARA_ROTOR](230, at, 0.0f, kSerial1, 0, 1), -1);
}

TEST_F(RotorKindsTest, FlashOnHitChainsConditionsGateAndPush) {
  struct Case {
    // chain means the hit sets X-ROTOR's meleeConnected. condition is the one switched on for 300
    // frames. effects is the number of common effects laid at the victim.
    int code;
    bool chain;
    int condition;  // 0 none
    int effects;    // common effects at the victim
  } cases[] = {
      {200, true, 0, 4},  {201, true, 0, 5},  {220, false, 0, 4}, {221, false, CONDITION_HEAT, 2},
      {311, true, 0, 5},  {321, false, CONDITION_DRAIN, 2},      {600, false, 0, 5},
      {150, false, 0, 0}, {180, false, 0, 0},
  };
  const float at[3] = {150.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Clear();
    g_made.clear();
    Rotor().meleeConnected = 0;
    // Both conditions are switched off per case so a condition set by an earlier case is not
    // counted again.
    Foe().conditionOn[CONDITION_HEAT] = Foe().conditionOn[CONDITION_DRAIN] = 0;
    const int i = FlashCreateTable[CHARA_ROTOR](c.code, at, 0.0f, kSerial1, 0, 1);
    // The hit handler is called directly with the fresh record, so no range or timing check is
    // involved.
    FlashOnHitTable[CHARA_ROTOR](FlashList[static_cast<size_t>(i)], Foe());
    EXPECT_EQ(Rotor().meleeConnected, c.chain ? 1 : 0);
    if (c.condition != 0) {
      EXPECT_EQ(Foe().conditionOn[c.condition], 1);
      EXPECT_EQ(Foe().conditionTimer[c.condition], 300);
    }
    int effects = 0;
    // Every common effect created in the call is counted, whatever its code.
    for (const Made& m : g_made) effects += m.module == 'C';
    EXPECT_EQ(effects, c.effects);
  }

  // 400: nothing at all on its zero-damage frames.
  Clear();
  int i = FlashCreateTable[CHARA_ROTOR](400, at, 0.0f, kSerial1, 0, 1);
  // Zeroing the damage of a 400 strike makes the hit lay nothing at all. The second, unchanged
  // strike lays four sparks of common effect 1110.
  FlashList[static_cast<size_t>(i)].damage = 0;
  g_made.clear();
  FlashOnHitTable[CHARA_ROTOR](FlashList[static_cast<size_t>(i)], Foe());
  EXPECT_TRUE(g_made.empty());
  i = FlashCreateTable[CHARA_ROTOR](400, at, 0.0f, kSerial1, 0, 1);
  FlashOnHitTable[CHARA_ROTOR](FlashList[static_cast<size_t>(i)], Foe());
  EXPECT_EQ(Count('C', 1110), 4);

  // 100 throws the victim away from the blast and turns its sparks that way.
  g_made.clear();
  // The opponent is still at (200, 0) from SetUp, so a blast at (200, -100) lies straight below it
  // and the push points up, at kHalfPi.
  const float below[3] = {200.0f, -100.0f, 0.0f};
  i = FlashCreateTable[CHARA_ROTOR](100, below, 0.0f, kSerial1, 0, 1);
  FlashHit& blast = FlashList[static_cast<size_t>(i)];
  FlashOnHitTable[CHARA_ROTOR](blast, Foe());
  EXPECT_NEAR(blast.angle, kHalfPi, 1e-5f);
  ASSERT_EQ(Count('C', 1110), 4);
  int k = -2;
  for (const Made& m : g_made) {
    if (m.code != 1110) continue;
    // The four sparks start a half turn before the push: each is within 0.25 of kHalfPi - kPi,
    // kHalfPi - kHalfPi, kHalfPi and kHalfPi + kHalfPi, in creation order.
    EXPECT_NEAR(m.angle, kHalfPi + static_cast<float>(k) * kHalfPi, 0.2501f);
    ++k;
  }
  EXPECT_EQ(Count('C', 1301), 1);
}

// ---------------------------------------------------------------- missiles and beam

TEST_F(RotorKindsTest, BombArmsAtAge100IsPulledOntoItsAnchorAndBlowsAt250) {
  const float at[3] = {-200.0f, 0.0f, 0.0f};
  const int i = MissileCreateTable[CHARA_ROTOR](100, at, 0.0f, kSerial1, 0, 1, 0);
  ASSERT_GE(i, 0);
  MissileShot& m = MissileList[static_cast<size_t>(i)];
  // The bomb starts harmless (active 0) with 180 hp.
  EXPECT_EQ(m.active, 0);
  EXPECT_EQ(m.hp, 180);
  // The bomb is given a flight of 15 a frame at angle 1 radian, away from the anchor set next. It
  // must still end up on the anchor by age 250.
  m.moveAngle = 1.0f;
  m.speed = 15.0f;
  const float anchor[3] = {150.0f, 40.0f, 0.0f};
  RotorMissileSetAnchor(m, anchor);
  const int id = m.id;
  int frames = 0;
  while (MissileFindById(id) != nullptr && frames < 400) {
    const MissileShot* b = MissileFindById(id);
    // The check reads the age before each update: active stays 0 up to age 100 and is 1 from age
    // 101.
    EXPECT_EQ(b->active, b->age > 100 ? 1 : 0) << b->age;
    MissileUpdate();
    ++frames;
    if (const MissileShot* after = MissileFindById(id); after != nullptr && after->age == 250) {
      EXPECT_NEAR(after->pos[0], 150.0f, 2.0f);
      EXPECT_NEAR(after->pos[1], 40.0f, 2.0f);
    }
  }
  // Age 250 is reached on the 250th update, and the 251st removes the bomb, laying one explosion
  // (own effect 100).
  EXPECT_EQ(frames, 251);
  EXPECT_EQ(Count('E', 100), 1);  // its explosion, which lays the strikes
}

TEST_F(RotorKindsTest, MissileKindsTableBurstAndDashShots) {
  struct Row {
    // stored is the code the record keeps: 301 is stored as 300 and differs only in param2, +0.01
    // against -0.01. The two dash shots therefore turn opposite ways.
    int code, stored, hp, damage;
    float speed, body, hurt, appear, param, param2;
    int active;
  } rows[] = {
      {100, 100, 180, 0, 0.0f, 40, 40, 0.0f, 1.0f, 0.0f, 0},
      {150, 150, 180, 0, 0.0f, 40, 40, 1.5f, 0.0f, 0.0f, 0},
      {200, 200, 60, 0, 16.0f, 16, 16, 0.0f, 1.0f, 0.0f, 0},
      {300, 300, 60, 200, 10.0f, 16, 0, 0.0f, 1.0f, -0.01f, 1},
      {301, 300, 60, 200, 10.0f, 16, 0, 0.0f, 1.0f, 0.01f, 1},
  };
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Row& r : rows) {
    const int i = MissileCreateTable[CHARA_ROTOR](r.code, at, 0.5f, kSerial1, 0, 1, 0);
    ASSERT_GE(i, 0) << r.code;
    const MissileShot& m = MissileList[static_cast<size_t>(i)];
    EXPECT_EQ(m.code, r.stored) << r.code;
    EXPECT_EQ(m.hp, r.hp) << r.code;
    EXPECT_EQ(m.damage, r.damage) << r.code;
    EXPECT_EQ(m.speed, r.speed) << r.code;
    EXPECT_EQ(m.bodyShape.radius, r.body) << r.code;
    EXPECT_EQ(m.hurtShape.radius, r.hurt) << r.code;
    EXPECT_EQ(m.appear, r.appear) << r.code;
    EXPECT_EQ(m.param, r.param) << r.code;
    EXPECT_EQ(m.param2, r.param2) << r.code;
    EXPECT_EQ(m.active, r.active) << r.code;
  }
  // Code 120, between known codes, returns -1.
  EXPECT_EQ(MissileCreateTable[CHARA_ROTOR](120, at, 0.0f, kSerial1, 0, 1, 0), -1);

  // The two dash shots drift apart by 0.02 radians of heading a frame, laying
  // the red flames of colour slot 0.
  MissileList.clear();
  g_made.clear();
  const int a = MissileCreateTable[CHARA_ROTOR](300, at, 0.5f, kSerial1, 0, 1, 0);
  const int b = MissileCreateTable[CHARA_ROTOR](301, at, 0.5f, kSerial1, 0, 1, 0);
  const int ida = MissileList[static_cast<size_t>(a)].id, idb = MissileList[static_cast<size_t>(b)].id;
  for (int f = 0; f < 10; ++f) MissileUpdate();
  // Ten updates at a 0.02 difference per frame give 0.2 radians between the two shots.
  EXPECT_NEAR(MissileFindById(idb)->moveAngle - MissileFindById(ida)->moveAngle, 0.2f, 1e-5f);
  // One of each flame code per shot per update: 2 shots × 10 updates = 20 each.
  EXPECT_EQ(Count('E', 500), 20);
  EXPECT_EQ(Count('E', 501), 20);
  EXPECT_EQ(Count('E', 510), 0);

  // A dash shot outside the arena flies on up to age 20; from age 21 it
  // bursts once past radius 540.
  struct Leave {
    float x;
    int age;
    bool kept;
  };
  // Moving 10 a frame, the shot from 525 ends at 535 (within 540) and is kept, while 535 → 545
  // bursts. From 600 only the age decides: age 20 is kept and age 21 bursts.
  for (const Leave& l : {Leave{600.0f, 20, true}, Leave{600.0f, 21, false}, Leave{525.0f, 21, true},
                         Leave{535.0f, 21, false}}) {
    MissileList.clear();
    g_made.clear();
    const float from[3] = {l.x, 0.0f, 0.0f};
    ASSERT_GE(MissileCreateTable[CHARA_ROTOR](300, from, 0.0f, kSerial1, l.age, 1, 0), 0);
    MissileUpdate();  // 10 further out
    EXPECT_EQ(MissileList.size(), l.kept ? 1u : 0u) << l.x << " " << l.age;
    // A burst removes the shot and lays exactly one own effect 700.
    EXPECT_EQ(Count('E', 700), l.kept ? 0 : 1) << l.x << " " << l.age;
  }

  // The grab's burst: fades in on the spot and blows at age 50.
  MissileList.clear();
  g_made.clear();
  const int c = MissileCreateTable[CHARA_ROTOR](150, at, 0.0f, kSerial1, 0, 1, 0);
  const int idc = MissileList[static_cast<size_t>(c)].id;
  int frames = 0;
  while (MissileFindById(idc) != nullptr) {
    MissileUpdate();
    ++frames;
  }
  // Code 150 lasts 51 updates and leaves one own effect 150 as its burst.
  EXPECT_EQ(frames, 51);
  EXPECT_EQ(Count('E', 150), 1);
}

TEST_F(RotorKindsTest, BeamSlotHoldsOneUnmovingKind) {
  const float at[3] = {5.0f, 6.0f, 0.0f};
  const int i = BeamCreateTable[CHARA_ROTOR](100, at, 0.3f, kSerial1, 0, 1);
  ASSERT_GE(i, 0);
  const BeamShot& b = BeamList[static_cast<size_t>(i)];
  // The speed is stored as 12, yet five updates leave x at 5.
  EXPECT_EQ(b.speed, 12.0f);
  EXPECT_EQ(b.scale, 3.0f);
  EXPECT_EQ(b.shape.radius, 10.0f);
  EXPECT_EQ(b.damage, 120);
  EXPECT_EQ(b.knockback, 5.0f);
  for (int f = 0; f < 5; ++f) BeamUpdate();
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].pos[0], 5.0f);
  // Only code 100 exists in the beam slot. Code 200 returns -1.
  EXPECT_EQ(BeamCreateTable[CHARA_ROTOR](200, at, 0.3f, kSerial1, 0, 1), -1);
}

// ---------------------------------------------------------------- effects

TEST_F(RotorKindsTest, EffectCreateTable) {
  struct Row {
    int code, layer;
    float scale, alpha, param;
    bool randomAngle;
  } rows[] = {
      {100, 1, 1.0f, 1.0f, 0.0f, false}, {150, 1, 1.0f, 1.0f, 0.0f, false}, {200, 1, 1.0f, 1.0f, 0.0f, false},
      {300, 1, 2.0f, 0.0f, 0.0f, false}, {500, 0, 0.1f, 1.0f, 0.0f, true},  {510, 0, 0.1f, 1.0f, 0.0f, true},
      {501, 1, 0.3f, 1.0f, 0.0f, true},  {511, 1, 0.3f, 1.0f, 0.0f, true},  {600, 1, 1.0f, 1.0f, 0.05f, false},
      {700, 0, 1.0f, 1.0f, 0.0f, false}, {710, 0, 1.0f, 1.0f, 0.0f, false}, {800, 0, 0.1f, 1.0f, 0.0f, true},
      {850, 1, 0.0f, 1.0f, 0.2f, false},
  };
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Row& r : rows) {
    // Reading the random state before and after the create shows whether the code drew a random
    // angle.
    const uint32_t before = kiva::GetRandomState();
    // RotorEffectCreate is called directly, not through the table, so these creations are not
    // recorded in g_made.
    EffectData* e = RotorEffectCreate(r.code, 3, at, 0.25f, kSerial1, 0, 1);
    ASSERT_NE(e, nullptr) << r.code;
    EXPECT_EQ(e->layer, r.layer) << r.code;
    EXPECT_EQ(e->scale, r.scale) << r.code;
    EXPECT_EQ(e->alpha, r.alpha) << r.code;
    EXPECT_EQ(e->param, r.param) << r.code;
    // aux always keeps the angle passed in (0.25). For codes that draw a random angle, angle
    // itself is random.
    EXPECT_EQ(e->aux, 0.25f) << r.code;
    EXPECT_EQ(kiva::GetRandomState() != before, r.randomAngle) << r.code;
    if (!r.randomAngle) {
      EXPECT_EQ(e->angle, 0.25f) << r.code;
    }
  }
  const size_t n = EffectList.size();
  // Code 400 returns nullptr and adds no record.
  EXPECT_EQ(RotorEffectCreate(400, 0, at, 0.0f, kSerial1, 0, 1), nullptr);
  EXPECT_EQ(EffectList.size(), n);
}

TEST_F(RotorKindsTest, BombExplosionLaysThreeStrikesAndParticles) {
  const float at[3] = {10.0f, 20.0f, 0.0f};
  // The explosion is created directly with angle 0.7. Its strikes are the flash 100 records it
  // adds, each carrying that angle.
  RotorEffectCreate(100, 5, at, 0.7f, kSerial1, 0, 1);
  std::vector<int> strikes, particles;
  for (int age = 1; age <= 60 && !EffectList.empty(); ++age) {
    const size_t before = ParticleList.size();
    FlashList.clear();
    EffectUpdate();
    for (const FlashHit& f : FlashList) {
      EXPECT_EQ(f.code, 100);
      EXPECT_NEAR(f.angle, 0.7f, 1e-6f);
      strikes.push_back(age);
    }
    // An age counts as a particle age when ParticleList grew during that update.
    if (ParticleList.size() > before) particles.push_back(age);
  }
  EXPECT_TRUE(EffectList.empty());
  // Three strikes, on ages 2, 4 and 6. Particles are added on the nine listed ages, and the effect
  // is gone before age 60.
  EXPECT_EQ(strikes, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(particles, (std::vector<int>{3, 5, 6, 9, 10, 12, 15, 20, 25}));
}

TEST_F(RotorKindsTest, HeatFieldWarmsAnOpponentStandingInIt) {
  struct Case {
    float distance;
    bool overheated;
    bool warms;
  } cases[] = {{30.0f, false, true}, {60.0f, false, false}, {30.0f, true, false}};
  for (const Case& c : cases) {
    Clear();
    g_made.clear();
    Foe().heat = 0.0f;
    Foe().pos[0] = c.distance;
    Foe().pos[1] = 0.0f;
    Foe().conditionOn[CONDITION_OVERHEAT] = c.overheated ? 1 : 0;
    const float at[3] = {0.0f, 0.0f, 0.0f};
    RotorEffectCreate(700, 0, at, 0.0f, kSerial1, 0, 1);
    // 110 updates outlast the field, whose alpha runs out at its hundredth update.
    for (int u = 0; u < 110; ++u) EffectUpdate();
    // 0.01 a frame while it lives: its alpha is used up at its hundredth update.
    if (c.warms) {
      // The tolerance of 0.0101 allows one frame more or less of the 0.01-a-frame warming.
      EXPECT_NEAR(Foe().heat, 1.0f, 0.0101f) << c.distance;
    } else {
      EXPECT_EQ(Foe().heat, 0.0f) << c.distance;
    }
    // Own effect 710 appears every tenth age from 10 to 90: nine in all.
    EXPECT_EQ(Count('E', 710), 9);    // ages 10 to 90
    EXPECT_GE(Count('C', 3000), 32);  // every third update, colour slot 0
    EXPECT_EQ(Count('C', 3010), 0);
  }
}

TEST_F(RotorKindsTest, ChargeLineFiresOneLaserFromOutsideTheArena) {
  Foe().pos[0] = 100.0f;
  Foe().pos[1] = 50.0f;
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // The charge line draws its own random angle, so its direction is read back from the record.
  EffectData* e = RotorEffectCreate(800, 0, at, 0.0f, kSerial1, 0, 1);
  const float dir = e->angle;
  int updates = 0;
  while (!EffectList.empty()) {
    EffectUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 51);
  ASSERT_EQ(Count('L', 200), 1);
  // The laser is taken as the last creation recorded.
  const Made& l = g_made.back();
  // The laser starts 1200 from the origin along the charge line's direction, well outside the
  // arena.
  EXPECT_NEAR(l.pos[0], 1200.0f * std::cos(dir), 1e-2f);
  EXPECT_NEAR(l.pos[1], 1200.0f * std::sin(dir), 1e-2f);
  const float toFoe = std::atan2(50.0f - l.pos[1], 100.0f - l.pos[0]);
  // std::remainder wraps the angle difference into -pi..pi before it is compared against the 0.25
  // aiming window.
  EXPECT_LE(std::fabs(std::remainder(l.angle - toFoe, 2.0f * kPi)), 0.2501f);
  EXPECT_EQ(l.ownerKey, kSerial1);
}

// The flames' frames by age, and their size floor.
TEST_F(RotorKindsTest, FlameFramesRunByAgeAndSmallFlamesTurnByTheirHeading) {
  QuadRecorder* frames[6];
  // Six recorder textures become the six frames of model 289 in colour slot 0, so the frame drawn
  // shows which recorder gained a quad.
  for (QuadRecorder*& t : frames) {
    t = new QuadRecorder;
    ModelTable[0][289].textures.push_back(t);
  }
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EffectData* e = RotorEffectCreate(500, 0, at, 1.0f, kSerial1, 0, 1);
  std::vector<int> seen;
  // Ages 0 to 9 pick frames 0, 1, 0, 3, 2, 3, 4, 5, 4, 5. Only the age is changed between draws.
  for (int age = 0; age < 10; ++age) {
    e->age = age;
    for (QuadRecorder* t : frames) t->quads.clear();
    RotorEffectDraw(*e, 0);
    for (int k = 0; k < 6; ++k) {
      if (!frames[k]->quads.empty()) seen.push_back(k);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 3, 2, 3, 4, 5, 4, 5}));

  // Scale 0.1: 7.2 units, drawn at the floor of 30 and turned by the heading
  // (aux), not by its own random angle; the record is left as it was.
  e->scale = 0.1f;
  e->angle = -2.0f;
  const EffectData before = *e;
  for (QuadRecorder* t : frames) t->quads.clear();
  RotorEffectDraw(*e, 0);
  // The loop left the age at 9, which draws frame 5. Ages 6 and 8 would draw frame 4.
  const QuadRecorder::Quad& q = frames[before.age == 9 ? 5 : 4]->quads.at(0);
  // A 0.1 scale would be 7.2 units, but the quad is 60 wide: twice the floor of 30.
  EXPECT_EQ(q.dst.right - q.dst.left, 60);
  // The quad's angle comes from aux (1.0) negated, and the record's own angle of -2.0 is not used.
  EXPECT_EQ(q.angle, kiva::RadToAngle(-1.0f));
  // A byte compare shows the draw wrote nothing back into the record.
  EXPECT_EQ(std::memcmp(&before, e, sizeof before), 0);
  // Below the size floor the draw angle is aux. At scale 1.0 it is the record's own angle.
  EXPECT_EQ(RotorFlameDrawAngle(*e), 1.0f);
  e->scale = 1.0f;
  EXPECT_EQ(RotorFlameDrawAngle(*e), -2.0f);
  // The recorders are released here. TearDown then empties the table lists that still point at
  // them.
  for (QuadRecorder* t : frames) t->Release();
}

TEST_F(RotorKindsTest, MuzzleFlareShowsOnlyItsGlowAtFullAlpha) {
  QuadRecorder* frames[2];
  for (QuadRecorder*& t : frames) {
    t = new QuadRecorder;
    // Frame 0 of model 295 is the glow and frame 1 the second layer drawn over it.
    ModelTable[0][295].textures.push_back(t);
  }
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EffectData* e = RotorEffectCreate(850, 0, at, 0.0f, kSerial1, 0, 1);
  // Setting the scale to 1.0 by hand gives the draw a visible size, since the create left the
  // scale at 0.
  e->scale = 1.0f;
  RotorEffectDraw(*e, 0);
  ASSERT_EQ(frames[0]->quads.size(), 1u);
  EXPECT_EQ(frames[0]->quads[0].colour >> 24, 0u);  // 256 x 1.0 wraps to 0
  // The second layer is drawn at alpha 128.
  EXPECT_EQ(frames[1]->quads[0].colour >> 24, 128u);
  EXPECT_EQ(frames[0]->quads[0].colour & 0xFFFFFFu, 0xFF40FFu);  // colour slot 0
  for (QuadRecorder* t : frames) t->Release();
}

}  // namespace
