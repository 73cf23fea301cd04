/*
 * Runs EBBE's single-record actors. Create picks behaviour, hp, hit shape and grow-in axis from
 * the variant. Update dispatches on behaviour to the hammer, punch or plate routine, each a grow,
 * active, leaving cycle timed by stateFrame. On-destroy bursts the plate. Draw chooses a sprite
 * set and frame from type and state. Volley variants 170 to 173 share behaviour 170 but keep their
 * type, which the draw reads for the frame.
 */
#include "game/actors/ebbe_actor.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/model.h"
#include "game/battle/battle.h"
#include "game/characters/chara.h"
#include "game/effects/blur.h"
#include "game/effects/charaeffect.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kHammer = 100, kHammerLeft = 110, kPunch = 150, kPunchOther = 160, kVolley = 170, kFinisher = 180,
              kPlate = 200;
// Enter moves records between these states. The hammer's and punches' default branches treat any
// other state as leaving.
constexpr int kGrowing = 0, kActive = 100, kLeaving = 900;
// Sprite sets of EBBE's block: hammer, punch, shield plate.
constexpr int kHammerSet = 550, kPunchSet = 551, kPlateSet = 553;
// Played when a hammer or punch finishes growing.
constexpr int kSoundGrown = 32;

// A new state: its first update sees stateFrame 0.
void Enter(EnemyData& e, int state) {
  e.state = state;
  e.stateFrame = -1;
}

// The upright grow-in of the hammer and the plate: wider, flatter... until x reaches 1.
bool GrowUpright(EnemyData& e) {
  // Starts from (0, 3). After about ten frames x reaches 1 and the record snaps to (1, 1), full
  // shade and collidable. It returns true only on that update.
  e.scale[0] += 0.1f;
  e.scale[1] -= 0.2f;
  if (e.scale[0] < 1.0f) return false;
  e.scale[0] = 1.0f;
  e.scale[1] = 1.0f;
  e.shade = 1.0f;
  e.collidable = 1;
  Enter(e, kActive);
  return true;
}

bool UpdateHammer(EnemyData& e) {
  const int f = e.stateFrame;
  switch (e.state) {
    case kGrowing:
      if (GrowUpright(e)) {
        e.speed = 0.0f;
        PlaySoundEffect(kSoundGrown);
      }
      return true;
    case kActive: {
      // Speed gains 1 a frame for 20 frames, then halves each frame, so the drop from speed 20 is
      // nearly spent by frame 30.
      if (f < 20) {
        e.speed += 1.0f;
      } else {
        e.speed *= 0.5f;
      }
      e.pos[1] -= e.speed;  // straight down whatever its angle
      // Frame 30 is the crash: one flash, a sound and a blur.
      if (f == 30) {
        (void)WeaponFlash(CHARA_EBBE, 100, e.pos, e.heading, e.ownerSerial, e.ownerSide);
        PlaySoundEffect(25);
        BlurRequest(10, 0.75f, 1);
      }
      // Bubbles at frames 30, 32, ... 40, six in all, 50 units under the hammer.
      if (f >= 30 && f <= 40 && f % 2 == 0) {
        const float at[3] = {e.pos[0], e.pos[1] - 50.0f, 0.0f};
        // The turn is drawn before the code, deliberately.
        if (EffectData* bubble =
                CommonPuff(2690, 13, at, kHalfPi, 0.25f, e.ownerSerial, e.ownerSide, RunOrder::AngleFirst)) {
          bubble->scale = 0.5f;
        }
      }
      // Smoke at frames 30, 33, ... 48, seven in all, within ±80 sideways and 50 to 80 below.
      if (f >= 30 && f <= 48 && f % 3 == 0) {
        const float dx = kiva::RandFloat(-80.0f, 80.0f);
        const float dy = kiva::RandFloat(50.0f, 80.0f);
        const float turn = kiva::RandFloat(-kPi, kPi);
        const float at[3] = {e.pos[0] + dx, e.pos[1] - dy, e.pos[2]};
        (void)WeaponEffect(CHARA_EBBE, 200, 0, at, turn, e.ownerSerial, e.ownerSide);
      }
      if (f >= 50) {
        // With shade 0 the leaving hammer's sprite loses its colour; the default branch then
        // squashes it over about ten frames.
        e.shade = 0.0f;
        Enter(e, kLeaving);
      }
      return true;
    }
    default:
      e.scale[0] -= 0.1f;
      e.scale[1] += 0.2f;
      return e.scale[0] > 0.0f;
  }
}

// The punches: behaviour 150 and 160 (punch), 170 (volley), 180 (finisher).
bool UpdatePunch(EnemyData& e) {
  const int f = e.stateFrame;
  switch (e.state) {
    case kGrowing:
      // Grows from (3, 0) the other way until y reaches 1. Punches 150 and 160 then get speed 10,
      // and the volley and finisher get 12.
      e.scale[0] -= 0.2f;
      e.scale[1] += 0.1f;
      if (e.scale[1] >= 1.0f) {
        e.scale[0] = 1.0f;
        e.scale[1] = 1.0f;
        e.shade = 1.0f;
        e.speed = (e.behaviour == kPunch || e.behaviour == kPunchOther) ? 10.0f : 12.0f;
        Enter(e, kActive);
        PlaySoundEffect(kSoundGrown);
      }
      break;
    case kActive:
      // The puffs' turn is drawn before the code, deliberately.
      if (e.behaviour == kPunch || e.behaviour == kPunchOther) {
        // A punch puffs on frames 0 to 4 and strikes with flash 150 on frames 5 to 10, six flashes
        // in all.
        if (f <= 4) (void)CommonPuff(2600, 13, e.pos, e.angle, 0.1f, e.id, e.ownerSide, RunOrder::AngleFirst);
        if (f >= 5 && f <= 10) (void)WeaponFlash(CHARA_EBBE, 150, e.pos, e.heading, e.ownerSerial, e.ownerSide);
      } else {
        const bool volley = e.behaviour == kVolley;
        // The volley puffs through frame 8 at a quarter of the usual scale, the finisher through
        // frame 10. Each strikes once at frame 8 with the flash code equal to its behaviour
        // number.
        if (f <= (volley ? 8 : 10)) {
          EffectData* puff = CommonPuff(2690, 13, e.pos, e.angle, 0.1f, e.id, e.ownerSide, RunOrder::AngleFirst);
          if (puff != nullptr && volley) puff->scale *= 0.25f;
        }
        if (f == 8) {
          (void)WeaponFlash(CHARA_EBBE, volley ? 170 : 180, e.pos, e.heading, e.ownerSerial, e.ownerSide);
        }
      }
      if (f >= 10) Enter(e, kLeaving);
      break;
    default:
      // Leaving slows by 15% and loses 0.1 shade a frame, so the record goes about ten frames
      // later.
      e.speed *= 0.85f;
      e.shade -= 0.1f;
      if (e.shade <= 0.0f) return false;
      break;
  }
  // Runs in every state, growing included, with whatever speed the record has.
  StepAlong(e.pos, e.heading, e.speed);
  return true;
}

bool UpdatePlate(EnemyData& e) {
  const int f = e.stateFrame;
  switch (e.state) {
    case kGrowing:
      (void)GrowUpright(e);
      return true;
    case kActive:
      // At frame 10 the plate fires EBBE's laser, keyed to the plate's id.
      if (f == 10) {
        (void)LaserCreateTable[CHARA_EBBE](100, e.pos, e.angle, e.id, e.ownerSide, e.colourSlot);
        PlaySoundEffectTimed(18, 4);
      }
      // At frame 50 it leaves from rest with its heading jittered by ±0.25.
      if (f >= 50) {
        Enter(e, kLeaving);
        e.speed = 0.0f;
        e.heading += kiva::RandFloat(-0.25f, 0.25f);
      }
      return true;
    default:
      // Accelerates by 0.25 a frame to 12, which takes 48 frames.
      e.speed += 0.25f;
      if (e.speed > 12.0f) e.speed = 12.0f;
      StepAlong(e.pos, e.heading, e.speed);
      // Bursts once it is at least 50 frames into leaving and fails GameIsInsideArena with margin
      // 20; the update calls the burst itself before returning false.
      if (f >= 50 && !GameIsInsideArena(e.pos, 20.0f)) {
        (void)EbbeEnemyOnDestroy(e);
        return false;
      }
      return true;
  }
}

// One sprite of the record's colour slot: position, diffuse, scale, turn.
enum class Turn { None, HalfY, Facing, Z };
// Skips silently when the set or frame has no model. HalfY mirrors the sprite with a half turn
// about Y.
void Sprite(const EnemyData& e, int set, int frame, float a, float r, float g, float b, Turn turn) {
  kiva::Model* m = CharaModel(e.colourSlot, set, frame);
  if (m == nullptr) return;
  m->ResetTransform();
  m->SetPosition(e.pos[0], e.pos[1], 0.0f);
  m->SetDiffuse(a, r, g, b, -1);
  m->SetScale(e.scale[0], e.scale[1], 1.0f);
  switch (turn) {
    case Turn::HalfY: m->RotateY(kiva::DegToAngle(180)); break;
    case Turn::Facing: (void)CharaOrientFacing(m, e.angle); break;
    case Turn::Z: m->RotateZ(kiva::RadToAngle(e.angle)); break;
    case Turn::None: break;
  }
  m->Update(0.0f);
  m->Render();
}

void DrawPlate(const EnemyData& e) {
  const float s = e.shade;
  // Frame groups of three (0, 3, 6) cycle every 3 ages: the base frame, then two glow frames.
  const int k = ((e.age / 3) % 3) * 3;
  // Pulse over 50 ages. The first glow's alpha swings from 0.5 to 1 and the second's from 0.3 to
  // 1, both times shade, and the blend returns to Normal afterwards.
  const float p = GameSin(kTwoPi * static_cast<float>(e.age % 50) / 50.0f);
  Sprite(e, kPlateSet, k, 1.0f, s, s, s, Turn::Z);
  kiva::SetBlendMode(kiva::BlendAdd);
  Sprite(e, kPlateSet, k + 1, (0.75f + 0.25f * p) * s, 1.0f, 1.0f, 1.0f, Turn::Z);
  Sprite(e, kPlateSet, k + 2, (0.65f + 0.35f * p) * s, 1.0f, 1.0f, 1.0f, Turn::Z);
  kiva::SetBlendMode(kiva::BlendNormal);
}

// Type 160 uses frame 2, volley types use type % 10 (0 to 3), and all others use frame 0. So
// volley 170 looks like punch 150, and 172 looks like 160.
int PunchFrame(const EnemyData& e) {
  switch (e.type) {
    case kPunchOther: return 2;
    case kVolley:
    case kVolley + 1:
    case kVolley + 2:
    case kVolley + 3: return e.type % 10;
    default: return 0;
  }
}

}  // namespace

int EbbeEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  // Defaults apply to every punch: hp 999 and no hit shape. Punches never become collidable.
  int behaviour = 0, hp = 999;
  uint8_t body = 0;
  HitShape shape = ShapeNone();
  bool upright = false;  // grows in from (0, 3), else from (3, 0)
  switch (variant) {
    case kHammer:
    case kHammerLeft:
      behaviour = kHammer;
      body = 1;
      shape = ShapeBox(30.0f, 50.0f);
      upright = true;
      break;
    case kPunch:
    case kPunchOther:
    case kFinisher: behaviour = variant; break;
    case kVolley:
    case kVolley + 1:
    case kVolley + 2:
    case kVolley + 3: behaviour = kVolley; break;
    case kPlate:
      behaviour = kPlate;
      hp = 400;
      shape = ShapeCircle(30.0f);
      upright = true;
      break;
    default: return -1;
  }
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_EBBE;
  e.serial = EnemyNextSerial();
  e.type = variant;
  e.behaviour = behaviour;
  e.bodyMode = body;
  e.hp = hp;
  e.hpMax = hp;
  e.hitShape = shape;
  e.collidable = 0;
  e.mirror = 0;
  e.motionCurve = 0;
  e.state = kGrowing;
  e.layer = 0;
  // Records start at zero shade and non-collidable; the grow-in routines raise both.
  e.scale[0] = upright ? 0.0f : 3.0f;
  e.scale[1] = upright ? 3.0f : 0.0f;
  e.shade = 0.0f;
  return EnemyAppend(e);
}

// Volley types 171 to 173 carry behaviour 170, so only the four punch behaviours are listed here.
bool EbbeEnemyUpdate(EnemyData& e) {
  switch (e.behaviour) {
    case kHammer: return UpdateHammer(e);
    case kPunch:
    case kPunchOther:
    case kVolley:
    case kFinisher: return UpdatePunch(e);
    case kPlate: return UpdatePlate(e);
    default: return true;
  }
}

bool EbbeEnemyOnDestroy(EnemyData& e) {
  // Only the plate has a burst; every type returns false.
  if (e.type != kPlate) return false;
  const int key = e.ownerSerial, side = e.ownerSide;
  (void)CommonEffect(600, 0, e.pos, 0.0f, key, side);
  CharaEffectScatter(CHARA_NONE, 2100, 0, e.pos, 50.0f, 5, 0, 0, key, side);
  CharaEffectScatter(CHARA_NONE, 500, 0, e.pos, 30.0f, 5, -10, 3, key, side);
  PlaySoundEffectTimed(26, 5);
  return false;
}

int EbbeHammerFrame(const EnemyData& e) {
  if (e.state == kGrowing) return 0;
  if (e.state == kLeaving) return 3;
  // (stateFrame-10)/5 clamped to 0..3. It gives 0 up to frame 14, 1 for 15 to 19, 2 for 20 to 24,
  // and 3 from 25. Division truncates toward zero, so early frames such as 6 also give 0.
  const int n = (e.stateFrame - 10) / 5;
  return n < 0 ? 0 : (n > 3 ? 3 : n);
}

void EbbeEnemyDraw(EnemyData& e) {
  const float s = e.shade;
  switch (e.type) {
    case kHammer:
    case kHammerLeft:
      Sprite(e, kHammerSet, EbbeHammerFrame(e), 1.0f, s, s, s, e.type == kHammerLeft ? Turn::HalfY : Turn::None);
      break;
    case kPunch:
    case kPunchOther:
    case kVolley:
    case kVolley + 1:
    case kVolley + 2:
    case kVolley + 3:
    case kFinisher:
      // A growing punch is drawn at full alpha with zero colour; after that it is white, with
      // alpha fading by shade.
      if (e.state == kGrowing) {
        Sprite(e, kPunchSet, PunchFrame(e), 1.0f, 0.0f, 0.0f, 0.0f, Turn::Facing);
      } else {
        Sprite(e, kPunchSet, PunchFrame(e), s, 1.0f, 1.0f, 1.0f, Turn::Facing);
      }
      break;
    case kPlate: DrawPlate(e); break;
    default: break;
  }
}
