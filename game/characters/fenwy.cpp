// FENWY: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/fenwy.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/whip.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"

// Pack for colour slot 0; CharaPackFor at FenwyLoad picks between this and kFenwyPackB by the
// slot.
const char kFenwyPackA[] = "mdl\\charaFenwyA.dat";
const char kFenwyPackB[] = "mdl\\charaFenwyB.dat";
// Texture entries passed to WhipLoadVariant for whip variants kFenwyWhipWisp and kFenwyWhipSecond,
// in that order.
const char kFenwyWhipKeyA[] = "fw_whip0";
const char kFenwyWhipKeyB[] = "fw_whip1";

namespace {

// Actor variants, effect and laser codes and sounds of the moves.
constexpr int kActorWisp = 100, kActorWispB = 110, kActorSwarmWisp = 120, kActorTriangle = 150;
// kActorDwarf and kTypeDwarf share the value 200. Dwarf bodies are found by type and behaviour
// both being 200.
constexpr int kActorDwarf = 200, kActorCube = 300, kActorCubeSlow = 301, kActorCubeShield = 351;
constexpr int kActorImpact = 400, kActorArach = 500;
constexpr int kTypeDwarf = 200, kTypeArm = 210, kTypeGun = 220;
// Set on the dwarves of the dwarf special. Because their behaviour is then not 200,
// FenwyFindKind200, FenwyActDwarfLinked and the knock-out orders all pass them by.
constexpr int kBehaviourKamikaze = 201;
constexpr int kEffectField = 400, kEffectOrb = 500;
constexpr int kLaserRing = 100;
constexpr int kSoundSummon = 47, kSoundShot = 16, kSoundOrder = 42, kSoundImpact = 11, kSoundArach = 51;

// Sets in load order; the dwarf's last four frames (12..15) are smaller and
// loaded after its first twelve.
const CharaSpriteSet kSets[] = {
    {FENWY_STD, "fw_std0%d", 3, 96.0f},
    {FENWY_FWD, "fw_fwd0%d", 3, 96.0f},
    {FENWY_BCK, "fw_bck0%d", 3, 96.0f},
    {FENWY_LOSE, "fw_los0%d", 6, 96.0f},
    {FENWY_SHIELD, "fw_sld0%d", 5, 96.0f},
    {FENWY_DASH, "fw_dsh0%d", 6, 96.0f},
    {FENWY_RNG, "fw_rng0%d", 2, 512.0f},
    {FENWY_SYSTEM, "fw_system", 1, 512.0f},
    {kFenwySetAtkA, "fw_atkA0%d", 4, 96.0f},
    {kFenwySetAtkB, "fw_atkB0%d", 5, 96.0f},
    {FENWY_SET_WISP, "fw_wisp0%d", 12, 64.0f},
    {FENWY_SET_WISP_FIELD, "fw_wisp_fld", 1, 64.0f},
    {FENWY_SET_DWARF, "fw_dwarf0%d", 12, 144.0f},
    {FENWY_SET_IMPACT, "fw_impact%d", 5, 80.0f},
    {FENWY_SET_CUBE, "fw_cube0%d", 6, 72.0f},
    {FENWY_SET_CUBE_B, "fw_cubeB0%d", 6, 72.0f},
    {FENWY_SET_CORE, "fw_rcore0%d", 5, 48.0f},
    {FENWY_SET_ARACH, "fw_arach0%d", 9, 384.0f},
    {FENWY_SET_EXPLOSION, "fw_exp0%d", 3, 256.0f},
};
// kSetsThroughDwarf counts entries up to and including FENWY_SET_DWARF (index 12), so adding or
// moving a set above it means changing that count too.
constexpr size_t kSetCount = sizeof kSets / sizeof kSets[0];
constexpr size_t kSetsThroughDwarf = 13;
// The dwarf's frames 12..15 are loaded one by one at half the set's 144-unit size, between the two
// CharaLoadSets calls.
constexpr int kDwarfSmallFirst = 12, kDwarfSmallLast = 15;
constexpr float kDwarfSmallSize = 72.0f;

// Module-level counters of created wisps for the sign of their spin.
int g_wispCount = 0;
// These counters are shared by every FENWY fighter. Only their parity is used, to alternate spin
// sign. The wisp counters are reset at frame 0 of their move; the swarm counter is never reset
// here.
int g_wispBCount = 0;
int g_swarmCount = 0;

// CharaEnemy returns a list index. A negative or out-of-range index gives nullptr, so every caller
// must check before writing to the actor.
EnemyData* NewActor(PlayerData* p, int variant) {
  const int i = CharaEnemy(p, variant);
  if (i < 0 || static_cast<size_t>(i) >= EnemyList.size()) return nullptr;
  return &EnemyList[static_cast<size_t>(i)];
}

// The new actor at p's position plus (RandFloat(-r, r), RandFloat(-r, r)).
void PlaceScattered(const PlayerData* p, EnemyData* e, float r) {
  // Scatters within a square of half-side r: with r = 100 and the fighter at x = 0, x lands in
  // [-100, 100]. Height is copied unchanged.
  e->pos[0] = p->pos[0] + kiva::RandFloat(-r, r);
  e->pos[1] = p->pos[1] + kiva::RandFloat(-r, r);
  e->pos[2] = p->pos[2];
}
// dx is along the world x axis, not along the fighter's facing.
void PlaceAt(const PlayerData* p, EnemyData* e, float dx) {
  e->pos[0] = p->pos[0] + dx;
  e->pos[1] = p->pos[1];
  e->pos[2] = p->pos[2];
}
// Cubes stand 100 units out along their heading.
void PlaceOut(const PlayerData* p, EnemyData* e, float heading) {
  // With heading 0 the cube stands at (p.x + 100, p.y); with heading kPi/2 it stands at (p.x, p.y
  // + 100).
  e->angle = 0.0f;
  e->heading = heading;
  e->pos[0] = p->pos[0] + 100.0f * GameCos(heading);
  e->pos[1] = p->pos[1] + 100.0f * GameSin(heading);
  e->pos[2] = p->pos[2];
}

// Ownership is by the fighter's serial, so actors of another fighter in the same colour or kind
// are never matched.
bool Owned(const EnemyData& e, const PlayerData* p) { return e.ownerSerial == p->serial; }

// To order an actor: stateFrame 0, not collidable, the new state.
void Order(EnemyData& e, int state) {
  // Zeroing stateFrame makes the actor begin its new state from its first frame, and clearing
  // collidable keeps it from hitting while it obeys.
  e.stateFrame = 0;
  e.collidable = 0;
  e.state = state;
}

// The specials never make common effect 250; the hyper starts like a special
// (shield request 10, sound 6) with its own darkening and blur.
void SpecialStart(PlayerData* p, float spin, float tilt) {
  // Only the effect-250 flag is changed from CharaSpecialFx's defaults.
  CharaStartFx fx = CharaSpecialFx(spin, tilt);
  fx.effect250 = false;
  CharaStartSequence(p, fx);
}
void HyperStart(PlayerData* p) {
  // The shield request and sound are overwritten after CharaHyperFx, so they match a special's
  // start whatever the hyper defaults are.
  CharaStartFx fx = CharaHyperFx(150, 0.85f, 0.0f, 0.0f, 100, 0.6f);
  fx.shieldRequest = 10;
  fx.sound = 6;
  fx.effect250 = false;
  CharaStartSequence(p, fx);
}

// One wisp of the plain or second wisp move at frame 12.
void MakeWisp(PlayerData* p, int variant, int& counter) {
  // The energy check comes first: a refused cost makes no wisp, bumps no counter and plays no
  // sound.
  if (!CharaUseEnergy(p, FENWY_WISP)) return;
  EnemyData* e = NewActor(p, variant);
  if (e == nullptr) return;
  PlaceScattered(p, e, 100.0f);
  // The counter rises before the spin is chosen. The first wisp (count 1) spins +spin, the second
  // (count 2) -spin, and so on.
  ++counter;
  const bool plain = variant == kActorWisp;
  // Plain wisps keep the fighter's facing and are slower with a gentle spin (speed 5, spin 0.01).
  // The second kind gets a random angle, speed 7.5 and spin 0.05.
  e->angle = plain ? p->facing : kiva::RandFloat(-kPi, kPi);
  e->heading = kiva::RandFloat(-kPi, kPi);
  e->speed = plain ? 5.0f : 7.5f;
  const float spin = plain ? 0.01f : 0.05f;
  e->spin = counter % 2 == 0 ? -spin : spin;
  PlaySoundEffectTimed(kSoundSummon, 4);
}

bool WispMove(PlayerData* p, int variant, int& counter) {
  // Shared body of both wisp moves; counter is the move's own module-level count.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    counter = 0;
  }
  if (f == 12) MakeWisp(p, variant, counter);
  // Holding wa at frame 16 rewinds to frame 10. Each loop passes frame 12 again and makes another
  // wisp, and the early return skips CharaCancelOrEnd for that frame.
  if (f == 16 && CharaHeld(p->buttons.wa)) {
    p->actionFrame = 10;
    return true;
  }
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* FenwySpriteSets(size_t* count) {
  // count may be null when only the table is wanted.
  if (count != nullptr) *count = kSetCount;
  return kSets;
}

// Order matters: the first 13 sets, then the four small dwarf frames into FENWY_SET_DWARF, then
// the rest of the sets, then both whips.
void FenwyLoad(int colourSlot) {
  const char* pack = CharaPackFor(colourSlot, kFenwyPackA, kFenwyPackB);
  CharaLoadSets(colourSlot, pack, kSets, kSetsThroughDwarf);
  for (int frame = kDwarfSmallFirst; frame <= kDwarfSmallLast; ++frame) {
    char key[32];
    // A frame whose key CharaFrameKey cannot build is skipped, and the other frames still load.
    if (CharaFrameKey(key, sizeof key, "fw_dwarf0%d", frame)) {
      CharaLoadFrame(colourSlot, pack, FENWY_SET_DWARF, key, kDwarfSmallSize);
    }
  }
  CharaLoadSets(colourSlot, pack, &kSets[kSetsThroughDwarf], kSetCount - kSetsThroughDwarf);
  WhipLoadVariant(colourSlot, kFenwyWhipWisp, pack, kFenwyWhipKeyA);
  WhipLoadVariant(colourSlot, kFenwyWhipSecond, pack, kFenwyWhipKeyB);
}

// ---------------------------------------------------------------- her actors

int FenwyFindKind200(int ownerSerial) {
  // Returns the first match in list order. Only owner, kind, type and behaviour are tested, not
  // the dwarf's state.
  for (size_t i = 0; i < EnemyList.size(); ++i) {
    const EnemyData& e = EnemyList[i];
    if (e.ownerSerial == ownerSerial && e.kind == CHARA_FENWY && e.type == kTypeDwarf &&
        e.behaviour == kTypeDwarf) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool FenwyHasReadyWisp(int ownerSerial) {
  for (const EnemyData& e : EnemyList) {
    // State 10 is the waiting state that FenwyActWispLaunch looks for. Once launched a wisp
    // becomes type 190, so this turns false again.
    if (e.ownerSerial == ownerSerial && (e.type == kActorWisp || e.type == kActorWispB) && e.state == 10) return true;
  }
  return false;
}

// ---------------------------------------------------------------- standard slots

bool FenwyActStd(PlayerData* p) { return CharaActNeutral(p); }
bool FenwyActDash(PlayerData* p) { return CharaActStub(p); }
bool FenwyActKnockback(PlayerData* p) { return CharaActStub(p); }
bool FenwyActShield(PlayerData* p) { return CharaActStub(p); }

bool FenwyActLose(PlayerData* p) {
  // Orders go out only on the knock-out's first frame, so each actor is told once.
  if (p->actionFrame != 0) return true;
  for (EnemyData& e : EnemyList) {
    if (!Owned(e, p)) continue;
    switch (e.behaviour) {
      // Wisps (including launched ones, which carry behaviour 100), dwarf bodies and cubes go to
      // state 90. Kamikaze dwarves (201), arms, guns, swarm wisps, triangles and the arach are
      // left alone.
      case 100: case 110: case 200: case 300: case 301: case 350: case 351:
        Order(e, 90);
        break;
      // The impact field alone is sent to state 900.
      case 400:
        Order(e, 900);
        break;
      default:
        break;
    }
  }
  return true;
}

// ---------------------------------------------------------------- wisps

bool FenwyActWisp(PlayerData* p) { return WispMove(p, kActorWisp, g_wispCount); }
bool FenwyActWispB(PlayerData* p) { return WispMove(p, kActorWispB, g_wispBCount); }

bool FenwyActWispLaunch(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // At frame 10 every waiting wisp of this fighter is retyped 190 and set moving. stateFrame 10 *
  // n gives them starts 0, 10, 20, ... in list order.
  if (f == 10) {
    int n = 0;
    for (EnemyData& e : EnemyList) {
      if (!Owned(e, p) || (e.type != kActorWisp && e.type != kActorWispB) || e.state != 10) continue;
      e.type = 190;
      e.behaviour = 100;
      e.stateFrame = 10 * n;
      e.state = 20;
      e.spin = 0.025f;
      e.speed = 20.0f;
      ++n;
    }
  }
  // The gliding variant of the ending helper, as used by the other two shot-like moves below.
  CharaCancelOrEndGliding(p, 20, 30);
  return true;
}

bool FenwyActSpecial1(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    SpecialStart(p, 0.0f, 0.0f);
  }
  // Frames 4, 8, ..., 44: eleven swarm wisps, scattered 150 around the fighter. No energy is
  // checked for them.
  if (f >= 4 && f <= 44 && f % 4 == 0) {
    if (EnemyData* e = NewActor(p, kActorSwarmWisp)) {
      PlaceScattered(p, e, 150.0f);
      ++g_swarmCount;
      e->angle = kiva::RandFloat(-kPi, kPi);
      e->heading = kiva::RandFloat(-kPi, kPi);
      e->speed = 7.5f;
      e->spin = g_swarmCount % 2 == 0 ? -0.05f : 0.05f;
      PlaySoundEffectTimed(kSoundSummon, 4);
    }
  }
  CharaCancelOrEnd(p, 45, 80);
  return true;
}

bool FenwyActSpecial2(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    SpecialStart(p, 0.0f, 0.0f);
  }
  if (f == 10) {
    // Three triangles leave at facing + pi, + pi/3 and - pi/3, so they spread 120 degrees apart.
    const float turns[3] = {kPi, 1.0471976f, -1.0471976f};
    for (float turn : turns) {
      EnemyData* e = NewActor(p, kActorTriangle);
      if (e == nullptr) continue;
      PlaceAt(p, e, 0.0f);
      e->heading = p->facing + turn;
      e->speed = 10.0f;
      const float at[3] = {e->pos[0], e->pos[1], e->pos[2]};
      (void)EffectCreateTable[CHARA_FENWY](kEffectField, 0, at, 0.0f, e->id, 0, e->ownerSide);
    }
    // Plays once, even if no triangle could be made.
    PlaySoundEffect(kSoundSummon);
  }
  CharaCancelOrEnd(p, 35, 50);
  return true;
}

// ---------------------------------------------------------------- dwarves

bool FenwyActDwarf(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // Two dwarves, at frame 15 on the +x side and at frame 20 on the -x side, both facing the
  // fighter's way.
  if (f == 15 || f == 20) {
    if (EnemyData* e = NewActor(p, kActorDwarf)) {
      PlaceAt(p, e, f == 15 ? 50.0f : -50.0f);
      e->angle = p->facing;
      PlaySoundEffectTimed(kSoundSummon, 4);
    }
  }
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

bool FenwyActDwarfLinked(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Each of this fighter's dwarf bodies in state 10 or 99 goes to state 20. stateFrame 90 - 20 * n
  // gives 90, 70, 50, ... for the first, second, third body.
  if (f == 10) {
    int n = 0;
    for (EnemyData& body : EnemyList) {
      if (!Owned(body, p) || body.type != kTypeDwarf || body.behaviour != kTypeDwarf) continue;
      if (body.state != 10 && body.state != 99) continue;
      body.state = 20;
      body.stateFrame = 90 - 20 * n;
      ++n;
      // A body's parts carry the body's serial. Arms replay curve 5; guns take behaviour 220 and
      // curve 6 from frame 0.
      for (EnemyData& part : EnemyList) {
        if (part.serial != body.serial || part.ownerSerial != p->serial) continue;
        if (part.type == kTypeArm) {
          part.motionCurve = 5;
          part.motionFrame = 0;
        } else if (part.type == kTypeGun) {
          part.behaviour = kTypeGun;
          part.stateFrame = 0;
          part.motionCurve = 6;
          part.motionFrame = 0;
        }
      }
    }
    // The order sound plays only when at least one dwarf obeyed.
    if (n > 0) PlaySoundEffect(kSoundOrder);
  }
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

bool FenwyActDwarfSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    SpecialStart(p, p->facing, kQuarterPi);
  }
  // Frames 10, 13, ..., 37 make ten kamikaze dwarves. The behaviour is set first, so they are
  // never counted as idle dwarves.
  if (f >= 10 && f <= 37 && (f - 10) % 3 == 0) {
    if (EnemyData* e = NewActor(p, kActorDwarf)) {
      e->behaviour = kBehaviourKamikaze;
      PlaceScattered(p, e, 150.0f);
      e->angle = p->facing;
      e->heading = p->facing;
    }
  }
  CharaCancelOrEnd(p, 50, 80);
  return true;
}

// ---------------------------------------------------------------- shots

bool FenwyActDashShotNoWisp(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // Each of the four frames pays separately, so a run of low energy fires fewer orbs. Each orb
  // takes a random turn.
  if ((f == 15 || f == 17 || f == 19 || f == 21) && CharaUseEnergy(p, FENWY_DASH_SHOT)) {
    const float turn = kiva::RandFloat(-kPi, kPi);
    (void)CharaOwnEffect(p, kEffectOrb, CharaSideColour(p, 0), p->pos, turn);
    PlaySoundEffectTimed(kSoundShot, 3);
  }
  CharaCancelOrEndGliding(p, 25, 35);
  return true;
}

bool FenwyActImpact(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // A paid cost with no actor slot still leaves energyA unchanged, because it is zeroed only once
  // the actor exists.
  if (f == 10 && CharaUseEnergy(p, FENWY_IMPACT)) {
    const int i = CharaEnemy(p, kActorImpact);
    if (i >= 0 && static_cast<size_t>(i) < EnemyList.size()) {
      EnemyData& e = EnemyList[static_cast<size_t>(i)];
      PlaceAt(p, &e, 0.0f);
      // The field's hp comes from the energy it consumes: energyA 0.5 gives 0.5 * 200 + 50 = 150;
      // empty energy still gives 50.
      e.hp = static_cast<int32_t>(p->energyA * 200.0f) + 50;
      p->energyA = 0.0f;
      const float at[3] = {e.pos[0], e.pos[1], e.pos[2]};
      // Read once, so both ring lasers, at +pi/6 and -pi/6, take the same position, id, side and
      // slot.
      const int id = e.id, side = e.ownerSide, slot = e.colourSlot;
      (void)LaserCreateTable[CHARA_FENWY](kLaserRing, at, 0.5235988f, id, side, slot);
      (void)LaserCreateTable[CHARA_FENWY](kLaserRing, at, -0.5235988f, id, side, slot);
      (void)CharaCommonEffect(p, 2800, CharaSideColour(p, 0), p->pos, 0.0f);
      PlaySoundEffect(kSoundImpact);
    }
  }
  CharaCancelOrEndGliding(p, 25, 35);
  return true;
}

// ---------------------------------------------------------------- cubes

bool FenwyActCube(PlayerData* p) {
  // No facing change at frame 0: the seven cubes fan out around the current facing at pi/8 steps,
  // from -3pi/8 to +3pi/8.
  if (p->actionFrame == 12 && CharaUseEnergy(p, FENWY_CUBE)) {
    for (int i = -3; i <= 3; ++i) {
      if (EnemyData* e = NewActor(p, kActorCube)) PlaceOut(p, e, p->facing + static_cast<float>(i) * kPi / 8.0f);
    }
    PlaySoundEffectTimed(kSoundSummon, 4);
  }
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

bool FenwyActCubeCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // Letting go of wb before frame 12 turns to the opponent and hands the rest of the input to the
  // plain cube move.
  if (f < 12 && CharaUp(p->buttons.wb)) {
    p->facing = PlayerGetAngleToOpponent(p);
    return CharaHandOver(p, FENWY_CUBE);
  }
  if (f == 15 && CharaUseEnergy(p, FENWY_CUBE_CHARGE)) {
    // Twelve cubes at absolute angles i * pi/6 for i = -6..5, a full circle in 30-degree steps
    // regardless of facing.
    for (int i = -6; i <= 5; ++i) {
      if (EnemyData* e = NewActor(p, kActorCube)) PlaceOut(p, e, static_cast<float>(i) * kPi / 6.0f);
    }
    PlaySoundEffectTimed(kSoundSummon, 4);
  }
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

bool FenwyActCubeSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    SpecialStart(p, 0.0f, 0.0f);
  }
  if (f == 10) {
    // Ten slow cubes at 36-degree steps round a full circle, each with a shield cube pi/10 further
    // on, halfway to the next: twenty actors, no energy check.
    for (int i = -5; i <= 4; ++i) {
      const float a = static_cast<float>(i) * kPi / 5.0f;
      if (EnemyData* e = NewActor(p, kActorCubeSlow)) PlaceOut(p, e, a);
      if (EnemyData* e = NewActor(p, kActorCubeShield)) PlaceOut(p, e, a + 0.31415927f);
    }
  }
  CharaCancelOrEnd(p, 30, 60);
  return true;
}

// ---------------------------------------------------------------- hyper

bool FenwyActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    HyperStart(p);
  }
  if (f == 10) {
    if (EnemyData* e = NewActor(p, kActorArach)) {
      e->angle = p->facing;
      e->heading = p->facing;
      // The arach appears 100 units behind the fighter, opposite its facing.
      e->pos[0] = p->pos[0] - 100.0f * GameCos(p->facing);
      e->pos[1] = p->pos[1] - 100.0f * GameSin(p->facing);
      e->pos[2] = p->pos[2];
    }
    PlaySoundEffect(kSoundArach);
  }
  CharaCancelOrEnd(p, 40, 100);
  return true;
}

// ---------------------------------------------------------------- selectors

namespace {

const CharaSpecialCodes kSpecials{FENWY_HYPER, FENWY_DWARF_SPECIAL, FENWY_CUBE_SPECIAL, FENWY_SPECIAL2,
                                  FENWY_SPECIAL1};
// Her ordinary move codes for CharaSelectChoosing; the -1 entry stands for a slot with no move.
const CharaMoveCodes kMoves{FENWY_DWARF, -1, FENWY_IMPACT, FENWY_CUBE_CHARGE, FENWY_DASH_SHOT, FENWY_WISP};

// Any dwarf body of this fighter, by FenwyFindKind200, turns the dwarf input into the order that
// commands it.
ActionCode ChooseDwarf(PlayerData* p) {
  return FenwyFindKind200(p->serial) >= 0 ? FENWY_DWARF_LINKED : FENWY_DWARF;
}
// A waiting wisp turns the dash shot into the launch; without one the orb shot runs.
ActionCode ChooseDashShot(PlayerData* p) {
  return FenwyHasReadyWisp(p->serial) ? FENWY_WISP_LAUNCH : FENWY_DASH_SHOT;
}
// Each pair maps a move code to the function that may replace it when it is selected.
const CharaChooser kChoosers[] = {{FENWY_DWARF, &ChooseDwarf}, {FENWY_DASH_SHOT, &ChooseDashShot}};

bool Select(PlayerData* p) {
  return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, sizeof kChoosers / sizeof kChoosers[0]);
}

}  // namespace

// Both control schemes share one selector.
bool FenwySelectActionA(PlayerData* p) { return Select(p); }
bool FenwySelectActionB(PlayerData* p) { return Select(p); }

// ---------------------------------------------------------------- computer opponents

namespace {

// Each key word lives for the whole run and is shared by every FENWY on that routine. Keeping it
// between frames lets CharaCpuBegin renew it only every renew frames.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

// Whole key words. The rules below assign them, replacing the key instead of adding bits.
constexpr ButtonWord kKeyDwarf = 0x60, kKeyWisp = 0x10, kKeyDwarfSpecial = 0x140, kKeySwarm = 0x100;
constexpr ButtonWord kKeyTriangle = 0x180, kKeyImpact = 0x50, kKeyHyper = 0x160;

// The knobs that separate the easy routine from the normal one. Everything else in CpuRoutine is
// the same for both.
struct CpuLevel {
  int renew;
  int window;        // steering window of mode 2
  int dwarfPeriod;   // rule 3: t mod period == 59
  int odds;          // RandInt(0, odds) < 10 of rules 5 and 6
  bool hyper;
  bool alwaysRecover;
};
// Normal: renews every 10 frames, tries dwarves once in 60 frames, may use the hyper, recovers
// only as CharaCpuRecovery decides.
constexpr CpuLevel kNormal{10, 150, 60, 200, true, false};
// Easy: slower renewal, half as many dwarf tries, rarer specials (odds 300), no hyper, always
// recovers.
constexpr CpuLevel kEasy{15, 100, 120, 300, false, true};

// Anything but neutral or dash counts as the opponent committing to a move.
bool Busy(const PlayerData* o) { return o->action != ACTION_NEUTRAL && o->action != ACTION_DASH; }

// Rules run in order and each match overwrites k, so a later rule wins. With all conditions met,
// the hyper key beats the impact, which beats the specials and the dwarf.
void CpuRoutine(ButtonWord& k, PlayerData* p, const CpuLevel& level) {
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, nullptr, level.renew, false, &d);
  if (o == nullptr) return;
  // c is the fighter's distance from the arena's origin; d is the distance CharaCpuBegin reports.
  const float c = GameSqrt(p->pos[0] * p->pos[0] + p->pos[1] * p->pos[1]);
  const int t = GameFrame;

  CharaCpuDefaultMode(p, 1);
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, -400.0f, 500, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2 && CharaCpuInWindow(level.window)) {
    float target[2];
    CharaCpuSweep(o, 300.0f, 100, target);
    CharaCpuSteer(k, p, target);
  }
  CharaCpuSwitchMode(p, 400, false);

  // Below 0.4 energyA the wa button is dropped, so the routine does not attempt energy moves it is
  // short for.
  if (p->energyA < 0.4f) CharaKeyClear(k, BUTTON_WA);
  if (CharaKeyHas(k, BUTTON_SP) && d > 500.0f) CharaKeyClear(k, BUTTON_SP);
  // At normal level frames 59, 119, ...; at easy 59, 179, .... It fires only from afar, with no
  // dwarf out, about one time in four.
  if (p->energyB >= CharaCost(FENWY_DWARF).costB && t % level.dwarfPeriod == 59 && d > 500.0f &&
      FenwyFindKind200(p->serial) < 0 && kiva::RandInt(0, 200) < 50) {
    k = kKeyDwarf;
  }
  // Pressing the wisp key at frame 16 is what makes WispMove rewind, so the routine keeps
  // summoning while energy lasts and the opponent is open.
  if (p->action == FENWY_WISP && p->actionFrame == 16 && p->energyA >= CharaCost(FENWY_WISP).costA &&
      (o->action == ACTION_NEUTRAL || o->action == ACTION_KNOCKBACK || o->action == ACTION_DASH)) {
    k = kKeyWisp;
  }
  // (t / 10) % 3 == 1 opens frames 10..19 of every 30 while the opponent is early in an unshielded
  // move. Near the centre or at mid range in mode 2 it picks the dwarf special, else the swarm.
  if (Busy(o) && o->actionFrame <= 20 && o->shieldTimer == 0 && (t / 10) % 3 == 1 &&
      kiva::RandInt(0, level.odds) < 10) {
    const bool midRange = p->cpuMode == 2 && d > 200.0f && d < 400.0f;
    k = (midRange || c < 300.0f) ? kKeyDwarfSpecial : kKeySwarm;
  }
  if (Busy(o) && o->shieldTimer == 0 && d < 200.0f &&
      (kiva::RandInt(0, level.odds) < 10 || o->action == ACTION_KNOCKBACK)) {
    // Within the first 30 of every 300 frames, with one hyper stock and the opponent not knocked
    // back, the triangles are used; otherwise the impact.
    k = (t % 300 < 30 && p->hyper >= 1.0f && o->action != ACTION_KNOCKBACK) ? kKeyTriangle : kKeyImpact;
  }
  if (level.hyper && MatchSetup.difficulty >= DIFFICULTY_HARD && p->hyper >= 3.0f &&
      o->action == ACTION_KNOCKBACK && (kiva::RandInt(0, 100) + t) % 50 < 5) {
    k = kKeyHyper;
  }
  // Runs last, so recovery can still override whatever the rules chose.
  CharaCpuRecovery(k, p, level.alwaysRecover);
}

}  // namespace

// out may be null; the key is then only kept for the next frame.
void FenwyCpuInput(PlayerData* p, ButtonWord* out) {
  CpuRoutine(g_cpuKey, p, kNormal);
  if (out != nullptr) *out = g_cpuKey;
}

void FenwyCpuInputEasy(PlayerData* p, ButtonWord* out) {
  CpuRoutine(g_cpuKeyEasy, p, kEasy);
  if (out != nullptr) *out = g_cpuKeyEasy;
}

// ---------------------------------------------------------------- drawing

namespace {

FenwyPose Facing(ActionCode set, int index) { return FenwyPose{set, index, CHARA_ORIENT_FACING, false}; }

// When FenwyPoseOf returns false nothing is drawn and no trail is recorded.
void Render(PlayerData* p, ActionCode handler) {
  FenwyPose pose;
  if (!FenwyPoseOf(handler, p, &pose)) return;
  kiva::Model* m = CharaDrawPose(p, pose.set, pose.index, pose.orientation, true);
  if (pose.trail) CharaAddTrail(p, m, pose.orientation);
}

}  // namespace

bool FenwyPoseOf(ActionCode handler, const PlayerData* p, FenwyPose* out) {
  const int f = p->actionFrame;
  switch (handler) {
    case FENWY_STD:
      *out = FenwyPose{CharaNeutralSet(p, FENWY_STD), CharaCycle(f / 5), CHARA_ORIENT_MIRROR, true};
      return true;
    case FENWY_DASH:
      *out = Facing(FENWY_DASH, (CharaDashAway(p) ? 3 : 0) + CharaCycle(f / 3));
      out->trail = true;
      return true;
    case FENWY_LOSE: {
      const int frame = CharaKnockOutFrame(p);
      // A negative knock-out frame means nothing is shown this frame.
      if (frame < 0) return false;
      *out = Facing(FENWY_LOSE, frame);
      return true;
    }
    case FENWY_KNOCKBACK:
      *out = Facing(FENWY_LOSE, CharaCycle(f / 3));
      return true;
    case FENWY_SHIELD:
    // The cube moves share the shield pose.
    case FENWY_CUBE:
    case FENWY_CUBE_CHARGE:
    case FENWY_CUBE_SPECIAL:
      *out = Facing(FENWY_SHIELD, CharaWave(f / 3));
      return true;
    case FENWY_WISP:
    case FENWY_WISP_LAUNCH:
    case FENWY_WISP_B:
    case FENWY_SPECIAL1:
    case FENWY_SPECIAL2:
    case FENWY_DASH_SHOT:
      *out = Facing(kFenwySetAtkB, CharaWave(f / 3));
      return true;
    case FENWY_DWARF:
    case FENWY_DWARF_LINKED:
    case FENWY_DWARF_SPECIAL:
    case FENWY_IMPACT:
    case FENWY_HYPER:
      *out = Facing(kFenwySetAtkA, CharaFrameDiv(f, 3, 3));
      return true;
    // Codes with no case, such as the walk and ring codes, draw nothing.
    default:
      return false;
  }
}

void FenwyDrawStd(PlayerData* p) { Render(p, FENWY_STD); }
void FenwyDrawDash(PlayerData* p) { Render(p, FENWY_DASH); }
void FenwyDrawLose(PlayerData* p) { Render(p, FENWY_LOSE); }
void FenwyDrawKnockback(PlayerData* p) { Render(p, FENWY_KNOCKBACK); }
void FenwyDrawShield(PlayerData* p) { Render(p, FENWY_SHIELD); }
void FenwyDrawWisp(PlayerData* p) { Render(p, FENWY_WISP); }
void FenwyDrawWispLaunch(PlayerData* p) { Render(p, FENWY_WISP_LAUNCH); }
void FenwyDrawWispB(PlayerData* p) { Render(p, FENWY_WISP_B); }
void FenwyDrawSpecial1(PlayerData* p) { Render(p, FENWY_SPECIAL1); }
void FenwyDrawSpecial2(PlayerData* p) { Render(p, FENWY_SPECIAL2); }
void FenwyDrawDwarf(PlayerData* p) { Render(p, FENWY_DWARF); }
void FenwyDrawDwarfLinked(PlayerData* p) { Render(p, FENWY_DWARF_LINKED); }
void FenwyDrawDwarfSpecial(PlayerData* p) { Render(p, FENWY_DWARF_SPECIAL); }
// The orb shot draws with the FENWY_DASH_SHOT pose, the code the selector gives it.
void FenwyDrawDashShotNoWisp(PlayerData* p) { Render(p, FENWY_DASH_SHOT); }
void FenwyDrawImpact(PlayerData* p) { Render(p, FENWY_IMPACT); }
void FenwyDrawCube(PlayerData* p) { Render(p, FENWY_CUBE); }
void FenwyDrawCubeCharge(PlayerData* p) { Render(p, FENWY_CUBE_CHARGE); }
void FenwyDrawCubeSpecial(PlayerData* p) { Render(p, FENWY_CUBE_SPECIAL); }
void FenwyDrawHyper(PlayerData* p) { Render(p, FENWY_HYPER); }
