// QUILL: loader, act handlers, selectors, rock launch, computer opponents and draws.
#include "game/characters/quill.h"

#include "engine/app/math.h"
#include "engine/model/model.h"
#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/laser.h"

// QuillLoad passes both pack names to CharaPackFor, which picks one by colour slot.
const char kQuillPackA[] = "mdl\\charaQuillA.dat";
const char kQuillPackB[] = "mdl\\charaQuillB.dat";

namespace {

// Beam codes.
constexpr int kOrb = 100, kOrbReverse = 105, kCurveA = 200, kCurveB = 205, kTapA = 210, kTapB = 215;
constexpr int kWideA = 220, kWideB = 225, kWall = 300, kWallLarge = 310;
// Actor variants and types.
constexpr int kRockVariant = 100, kSwingRockVariant = 200, kHyperRockRight = 300, kHyperRockLeft = 301;
constexpr int kRockType = 100, kSwingRockType = 200;
// kRockWaiting is the state QuillRedirectObjects looks for and kRockLaunched the one it sets;
// QuillActLose puts every rock she owns into kActorLeaving.
constexpr int kRockWaiting = 100, kRockLaunched = 200, kActorLeaving = 900;
// Laser codes: the tether to a rock, the column to a hyper rock.
constexpr int kTether = 100, kColumn = 300;
// Sounds.
constexpr int kSoundShot = 15, kSoundRing = 16, kSoundThrow = 31, kSoundLaunch = 32, kSoundJamOn = 43,
              kSoundJamOff = 44, kSoundRock = 47;

// Used both as the tap shots' spread either side of the facing and as the largest turn a chained
// swing makes toward the opponent.
constexpr float kThird = 1.0471976f;  // pi / 3

// Each entry gives an action code, a name pattern, an image count and a size; QuillPoseOf's
// indices must stay below each set's count, as the neutral cycle (f / 5) % 8 does against the 8 of
// QUILL_STD.
const CharaSpriteSet kSets[] = {
    {QUILL_STD, "ql_std0%d", 8, 96.0f},      {QUILL_FWD, "ql_fwd0%d", 3, 96.0f},
    {QUILL_BCK, "ql_bck0%d", 3, 96.0f},      {QUILL_LOSE, "ql_los0%d", 6, 96.0f},
    {QUILL_SHIELD, "ql_sld0%d", 4, 96.0f},   {QUILL_DASH, "ql_dsh0%d", 6, 96.0f},
    {QUILL_RNG, "ql_rng0%d", 2, 512.0f},     {QUILL_SYSTEM, "ql_system", 1, 512.0f},
    {QUILL_SET_ACT_A, "ql_actA0%d", 6, 96.0f}, {QUILL_SET_ACT_B, "ql_actB0%d", 5, 96.0f},
    {QUILL_SWING, "ql_swing0%d", 2, 96.0f},  {QUILL_SET_ROCK, "ql_rock0%d", 8, 96.0f},
};

// Up is tested first, so with up and down both held the upward rock wins; with neither, the plain
// rock. QuillActRock reads the chosen code back from p->action.
ActionCode ChooseRock(PlayerData* p) {
  if (CharaHeld(p->buttons.up)) return QUILL_ROCK_UP;
  if (CharaHeld(p->buttons.down)) return QUILL_ROCK_DOWN;
  return QUILL_ROCK;
}

const CharaSpecialCodes kSpecials{QUILL_HYPER, QUILL_JAMMING, QUILL_ROCK_SPECIAL, QUILL_SPECIAL2, QUILL_SPECIAL1};
const CharaMoveCodes kMoves{QUILL_SWING, -1, QUILL_ALT_SHOT, QUILL_ROCK, QUILL_DASH_SHOT, QUILL_SHOT_CHARGE};
// The single entry ties QUILL_ROCK to ChooseRock; the count 1 passed to CharaSelectChoosing
// matches it.
const CharaChooser kChoosers[] = {{QUILL_ROCK, &ChooseRock}};

// Inclusive at both ends: InRange(f, 5, 25) holds for 5 and for 25.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Replaces only the low byte and keeps the rest: charaState 0x1200 with on = 1 becomes 0x1201. on
// is masked to its low byte too.
void SetJamming(PlayerData* p, int32_t on) { p->charaState = (p->charaState & ~0xFF) | (on & 0xFF); }

// The countdown of neutral and dash frames: at 0 or less, JammingEnd starts now.
void JammingCountdown(PlayerData* p) {
  // Nothing is counted while not jamming, so charaState2 keeps its last value until
  // QuillActJamming sets it again.
  if (!QuillIsJamming(p)) return;
  p->charaState2 -= 1;
  // The decrement comes before the test, so a fresh count of 180 ends on the 180th counted frame.
  if (p->charaState2 <= 0) (void)CharaStartAction(p, QUILL_JAMMING_END);
}

// Shared opening of the specials: she turns to face across first, then the special sequence starts
// with both arguments 0.
void SpecialStart(PlayerData* p) {
  CharaFaceAcross(p);
  CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
}

// The jamming sparkle: common effect 2800 in the side's third colour.
void JammingSparkle(PlayerData* p) { (void)CharaCommonEffect(p, 2800, CharaSideColour(p, 2), p->pos, 0.0f); }

// Every caller skips the rock when CharaEnemy's index is negative or past the end of EnemyList and
// this returns nullptr.
EnemyData* ActorAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= EnemyList.size()) return nullptr;
  return &EnemyList[static_cast<size_t>(index)];
}

// A laser of QUILL's from `from` whose link is the actor `id`.
void Tether(PlayerData* p, int code, const float from[3], float angle, int id) {
  // On a negative or out-of-range laser index no link is set.
  const int i = CharaLaser(p, code, from, angle);
  if (i >= 0 && static_cast<size_t>(i) < LaserList.size()) LaserList[static_cast<size_t>(i)].linkId = id;
}

// The swing trail; the angle's offset is drawn before the puff's code, deliberately.
void SwingTrail(PlayerData* p) { CharaLungeTrail(p, 5.0f, p->facing + kHalfPi, 0.15f, RunOrder::AngleFirst); }

// The next swing stage: lunge again, turned toward the opponent by at most pi/3.
bool ChainSwing(PlayerData* p, ActionCode next) {
  // Speed 12 matches the first lunge in QuillActSwing. Example: facing 0 with the opponent at pi/2
  // turns the facing to pi/3 only, and moveAngle follows the new facing.
  p->speed = 12.0f;
  TurnToward(p->facing, PlayerGetAngleToOpponent(p), kThird);
  p->moveAngle = p->facing;
  PlaySoundEffect(kSoundLaunch);
  // The swing handlers return this result straight back to their caller.
  return CharaStartAction(p, next);
}

// QUILL_SWING_END's handler only waits out the cancel window, so this is the throw's last step.
bool SwingEnd(PlayerData* p) {
  PlaySoundEffect(kSoundThrow);
  return CharaStartAction(p, QUILL_SWING_END);
}

}  // namespace

// Only the exact value 1 counts as jamming; the upper bits of charaState are ignored.
bool QuillIsJamming(const PlayerData* p) { return (p->charaState & 0xFF) == 1; }

// ---------------------------------------------------------------- loader

const CharaSpriteSet* QuillSpriteSets(size_t* count) {
  // count may be null when only the table is wanted; it is taken from the array size, 12 here.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

void QuillLoad(int colourSlot) {
  CharaLoadSets(colourSlot, CharaPackFor(colourSlot, kQuillPackA, kQuillPackB), kSets);
}

// ---------------------------------------------------------------- standard slots

bool QuillActStd(PlayerData* p) {
  (void)CharaActNeutral(p);
  // Runs after the neutral handler, whose result is discarded; the handler always returns true.
  JammingCountdown(p);
  return true;
}

bool QuillActDash(PlayerData* p) {
  // Dash frames count down jamming like neutral frames; in this file no other handler spends the
  // count.
  JammingCountdown(p);
  return true;
}

bool QuillActKnockback(PlayerData* p) {
  // Knock-back ends jamming only when the count has already run out; otherwise jamming carries
  // through, its count paused.
  if (QuillIsJamming(p) && p->charaState2 <= 0) {
    SetJamming(p, 0);
    PlaySoundEffect(kSoundJamOff);
  }
  return true;
}

bool QuillActShield(PlayerData*) { return true; }
bool QuillActLaser(PlayerData*) { return true; }

bool QuillActLose(PlayerData* p) {
  // Runs once, on the first frame of the lose action.
  if (p->actionFrame != 0) return true;
  for (EnemyData& e : EnemyList) {
    // Only her own rocks, matched by serial, of either rock type; other actors are left alone.
    if (e.ownerSerial != p->serial || (e.type != kRockType && e.type != kSwingRockType)) continue;
    e.state = kActorLeaving;
    e.stateFrame = 0;
    e.collidable = 0;
  }
  return true;
}

// ---------------------------------------------------------------- jamming

bool QuillActJamming(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) SpecialStart(p);
  // Jamming switches on at frame 10 with kQuillJammingFrames of neutral and dash time.
  if (f == 10) {
    SetJamming(p, 1);
    p->charaState2 = kQuillJammingFrames;
    PlaySoundEffect(kSoundJamOn);
  }
  // Sparkles fall on frames 5, 10, 15, 20 and 25, five in all.
  if (InRange(f, 5, 25) && f % 5 == 0) JammingSparkle(p);
  (void)CharaTryEnd(p, 30);
  return true;
}

bool QuillActJammingEnd(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // Switches off at frame 10 without touching charaState2; its sparkles fall on 5, 10, 15 and 20.
  if (f == 10) {
    SetJamming(p, 0);
    PlaySoundEffect(kSoundJamOff);
  }
  if (InRange(f, 5, 20) && f % 5 == 0) JammingSparkle(p);
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

// ---------------------------------------------------------------- shots

bool QuillActShotCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // Letting WA go in the first 10 frames hands over to the tap shot before any energy is spent on
  // the ring.
  if (f < 10 && CharaUp(p->buttons.wa)) return CharaHandOver(p, QUILL_SHOT_TAP);
  // Energy is paid once for the whole ring. Beam i points at i / 16 * pi: i = -16 gives -pi, i =
  // 15 gives 15pi/16, and odd i take the reversed orb.
  if (f == 16 && CharaUseEnergy(p, QUILL_SHOT_CHARGE)) {
    // 32 directions, whatever the facing.
    for (int i = -16; i <= 15; ++i) {
      (void)CharaBeam(p, (i & 1) != 0 ? kOrbReverse : kOrb, p->prevPos, static_cast<float>(i) / 16.0f * kPi);
    }
    // One ring sound for all 32 beams.
    PlaySoundEffect(kSoundRing);
  }
  CharaCancelOrEnd(p, 25, 30);
  return true;
}

bool QuillActShotTap(PlayerData* p) {
  const int f = p->actionFrame;
  // Two taps, each paying on its own: kTapA at frame 12 toward facing + pi/3, kTapB at 14 toward
  // facing - pi/3. If energy runs out after the first, only that one fires.
  if ((f == 12 || f == 14) && CharaUseEnergy(p, QUILL_SHOT_TAP)) {
    // Re-aims before each tap, so the second follows an opponent who moved.
    CharaAim(p);
    (void)CharaBeam(p, f == 12 ? kTapA : kTapB, p->pos, f == 12 ? p->facing + kThird : p->facing - kThird);
    PlaySoundEffect(kSoundShot);
  }
  CharaCancelOrEnd(p, 15, 25);
  return true;
}

bool QuillActDashShot(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Four shots three frames apart; (f / 3) % 2 gives 12 → 4 → kCurveA, 15 → 5 → kCurveB, 18 →
  // kCurveA, 21 → kCurveB.
  if ((f == 12 || f == 15 || f == 18 || f == 21) && CharaUseEnergy(p, QUILL_DASH_SHOT)) {
    CharaAim(p);
    // The launch angle is random over the full circle, drawn only after the energy is paid, and
    // does not use the aim just taken.
    const float a = kiva::RandFloat(-kPi, kPi);
    (void)CharaBeam(p, (f / 3) % 2 == 0 ? kCurveA : kCurveB, p->prevPos, a);
    PlaySoundEffect(kSoundShot);
  }
  CharaCancelOrEndGliding(p, 25, 30);
  return true;
}

bool QuillActAltShot(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // A single wall along the facing at frame 5, aimed at frame 0.
  if (f == 5 && CharaUseEnergy(p, QUILL_ALT_SHOT)) {
    (void)CharaBeam(p, kWall, p->pos, p->facing);
    PlaySoundEffect(kSoundShot);
  }
  CharaCancelOrEnd(p, 20, 40);
  return true;
}

bool QuillActSpecial1(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) SpecialStart(p);
  // No energy check: 16 wide beams at i / 8 * pi, a fixed fan every pi/8 around the circle
  // whatever the facing, even i kWideA and odd i kWideB; the shot sound plays once per beam.
  if (f == 10) {
    for (int i = -8; i <= 7; ++i) {
      (void)CharaBeam(p, (i & 1) != 0 ? kWideB : kWideA, p->pos, static_cast<float>(i) / 8.0f * kPi);
      PlaySoundEffect(kSoundShot);
    }
  }
  CharaCancelOrEnd(p, 30, 50);
  return true;
}

bool QuillActSpecial2(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) SpecialStart(p);
  // Fires on frames 10, 14, ..., 46, ten walls, none paying energy.
  if (InRange(f, 10, 46) && (f - 10) % 4 == 0) {
    const int i = (f - 10) / 4;
    // i % 5 spreads the ten walls over five directions 2pi/5 apart from the facing, each used
    // twice; i = 7 aims at facing + 4pi/5 plus a jitter within 0.5 either way, wrapped after.
    float a = p->facing + kTwoPi * static_cast<float>(i % 5) / 5.0f;
    a += kiva::RandFloat(-0.5f, 0.5f);
    WrapAngle(a);
    (void)CharaBeam(p, kWallLarge, p->pos, a);
    PlaySoundEffect(kSoundShot);
  }
  CharaCancelOrEnd(p, 60, 80);
  return true;
}

// ---------------------------------------------------------------- rocks

void QuillRedirectObjects(PlayerData* p) {
  // Fetched once; with no opponent, rocks are still launched but keep their old heading.
  const PlayerData* o = PlayerGetOpponent(p->side);
  for (EnemyData& e : EnemyList) {
    // A rock qualifies only if type and behaviour are both the rock value, it is still waiting and
    // she owns it; launched and leaving rocks are skipped, so a second call launches only rocks
    // placed since the first.
    if (e.type != kRockType || e.behaviour != kRockType || e.state != kRockWaiting || e.ownerSerial != p->serial) {
      continue;
    }
    e.state = kRockLaunched;
    e.stateFrame = 0;
    // The heading is taken from each rock's own position, so rocks on both sides of her converge
    // on the opponent.
    if (o != nullptr) e.heading = GameAtan2(o->pos[1] - e.pos[1], o->pos[0] - e.pos[0]);
    // One launch sound per rock launched.
    PlaySoundEffect(kSoundLaunch);
  }
}

int QuillCountObjects(int side) {
  int n = 0;
  for (const EnemyData& e : EnemyList) {
    // Matched by side, kind and type only, so rocks in any state, leaving ones included, are
    // counted; swing rocks (type 200) are not.
    if (e.ownerSide == side && e.kind == CHARA_QUILL && e.type == kRockType) ++n;
  }
  return n;
}

bool QuillActRock(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // Both rocks hang on one payment at frame 6. Defaults pi - 0.25 and 0.25 put one on each side of
  // her; the up variant widens to 0.75, the down variant negates both angles.
  if (f == 6 && CharaUseEnergy(p, QUILL_ROCK)) {
    float a[2] = {kPi - 0.25f, 0.25f};
    if (p->action == QUILL_ROCK_UP) {
      a[0] = kPi - 0.75f;
      a[1] = 0.75f;
    } else if (p->action == QUILL_ROCK_DOWN) {
      a[0] = -(kPi - 0.25f);
      a[1] = -0.25f;
    }
    // Both rocks are requested before either is placed; either index may fail, and ActorAt then
    // drops that rock from each step below.
    const int index[2] = {CharaEnemy(p, kRockVariant), CharaEnemy(p, kRockVariant)};
    for (const int i : index) {
      // One shape draw per index even when its rock failed, all before any positioning, so the
      // draw order is fixed at shape, shape.
      const int shape = kiva::RandInt(0, 100) % 4;
      if (EnemyData* rock = ActorAt(i)) rock->motionCurve = shape;
    }
    for (int k = 0; k < 2; ++k) {
      if (EnemyData* rock = ActorAt(index[k])) {
        // Each rock sits 100 units out along its angle; with a = 0.25 that is about (96.9, 24.7)
        // from her.
        rock->pos[0] = p->pos[0] + 100.0f * GameCos(a[k]);
        rock->pos[1] = p->pos[1] + 100.0f * GameSin(a[k]);
      }
    }
    for (const int i : index) {
      // Each tether starts at her along her facing; only the link to the rock's id ties it to that
      // rock.
      if (const EnemyData* rock = ActorAt(i)) Tether(p, kTether, p->pos, p->facing, rock->id);
    }
    for (const int i : index) {
      if (const EnemyData* rock = ActorAt(i)) (void)CharaCommonEffect(p, 1300, 0, rock->pos, 0.0f);
    }
    PlaySoundEffect(kSoundRock);
  }
  // Frame 25 launches every waiting rock she owns, not only these two.
  if (f == 25) QuillRedirectObjects(p);
  // Cancels are open on frames 12 to 24 and from 30 on, so the launch at 25 and the four frames
  // after it cannot be cancelled; a successful cancel returns at once.
  if ((InRange(f, 12, 24) || f >= 30) && CharaTryCancel(p, 0)) return true;
  (void)CharaTryEnd(p, 40);
  return true;
}

bool QuillActRockSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) SpecialStart(p);
  // Frames 4, 8, ..., 32 place eight rocks, none paying energy.
  if (InRange(f, 4, 32) && f % 4 == 0) {
    // The distance is drawn first, before the rock is requested and before its angle and shape,
    // whether or not CharaEnemy succeeds.
    const float d = kiva::RandFloat(120.0f, 240.0f);
    const int i = CharaEnemy(p, kRockVariant);
    float a = kiva::RandFloat(-0.75f, 0.75f);
    // f % 8 != 0 holds on 4, 12, 20 and 28, which flips those rocks by pi to her other side; the
    // rest stay within 0.75 of angle 0.
    if (f % 8 != 0) a += kPi;
    WrapAngle(a);
    const int shape = kiva::RandInt(0, 100) % 4;
    if (EnemyData* rock = ActorAt(i)) {
      rock->pos[0] = p->pos[0] + d * GameCos(a);
      rock->pos[1] = p->pos[1] + d * GameSin(a);
      rock->motionCurve = shape;
      const int id = rock->id;
      const float at[3] = {rock->pos[0], rock->pos[1], rock->pos[2]};
      Tether(p, kTether, p->pos, p->facing, id);
      (void)CharaCommonEffect(p, 1300, 0, at, 0.0f);
    }
    PlaySoundEffect(kSoundRock);
  }
  // The launch comes at frame 42, ten frames after the last rock.
  if (f == 42) QuillRedirectObjects(p);
  CharaCancelOrEnd(p, 45, 69);
  return true;
}

// ---------------------------------------------------------------- swing

bool QuillActSwing(PlayerData* p) {
  const int f = p->actionFrame;
  // Frame 0 aims, stops her and requests the swing rock; the lunge waits for frame 10 and its
  // energy.
  if (f == 0) {
    CharaAim(p);
    p->moveAngle = p->facing;
    p->speed = 0.0f;
    (void)CharaEnemy(p, kSwingRockVariant);
    PlaySoundEffect(kSoundRock);
  }
  // Sets aim as well as facing and moveAngle to the freshly aimed direction, then lunges at speed
  // 12.
  if (f == 10 && CharaUseEnergy(p, QUILL_SWING)) {
    CharaAim(p);
    p->aim = p->facing;
    p->moveAngle = p->facing;
    p->speed = 12.0f;
    PlaySoundEffect(kSoundLaunch);
  }
  // The trail is added on every frame of every swing stage.
  SwingTrail(p);
  // Stage 2's energy is asked only once WB is pressed, since && stops at the first false. This
  // test cannot meet the release test below, which fires only at frame 16.
  if (f >= 20 && CharaPressed(p->buttons.wb) && CharaUseEnergy(p, QUILL_SWING2)) return ChainSwing(p, QUILL_SWING2);
  // Letting WB go by frame 16 throws early; holding it lets the swing run on to its window at 30.
  if (f == 16 && !CharaHeld(p->buttons.wb)) return SwingEnd(p);
  CharaCancelOrEndGliding(p, 30, 50);
  return true;
}

bool QuillActSwing2(PlayerData* p) {
  const int f = p->actionFrame;
  SwingTrail(p);
  // Same pattern as stage 1 with earlier frames: chaining from 12, the release check at 10.
  if (f >= 12 && CharaPressed(p->buttons.wb) && CharaUseEnergy(p, QUILL_SWING3)) return ChainSwing(p, QUILL_SWING3);
  if (f == 10 && !CharaHeld(p->buttons.wb)) return SwingEnd(p);
  CharaCancelOrEndFriction(p, 20, 40, 0.4f);
  return true;
}

bool QuillActSwing3(PlayerData* p) {
  SwingTrail(p);
  // Stage 3 never chains: it throws at frame 12, and until then friction is cut to 30% on each
  // frame.
  if (p->actionFrame == 12) return SwingEnd(p);
  p->friction *= 0.3f;
  return true;
}

bool QuillActSwingEnd(PlayerData* p) {
  CharaCancelOrEnd(p, 20, 40);
  return true;
}

// ---------------------------------------------------------------- hyper

bool QuillActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaHyperFx(120, 0.85f, p->facing, 0.0f, 120, 0.5f));
  }
  // Frames 0, 5, ..., 25 drop six rocks; f % 10 == 0 (0, 10, 20) puts them to her right, 5, 15 and
  // 25 to her left.
  if (InRange(f, 0, 25) && f % 5 == 0) {
    const bool right = f % 10 == 0;
    const int i = CharaEnemy(p, right ? kHyperRockRight : kHyperRockLeft);
    // The offset is drawn after the rock is requested, even when that fails.
    const float dx = kiva::RandFloat(10.0f, 300.0f);
    if (EnemyData* rock = ActorAt(i)) {
      rock->pos[1] = p->pos[1] + 300.0f;
      // motionCurve runs 0, 1, 2, 3, 0, 1 over the six rocks.
      rock->motionCurve = (f / 5) % 4;
      rock->pos[0] = right ? p->pos[0] + dx : p->pos[0] - dx;
      // Each rock starts 300 along +y from her and heads at -pi/2; its column laser is cast from
      // the rock's own position in that same direction.
      rock->heading = -kHalfPi;
      const int id = rock->id;
      const float at[3] = {rock->pos[0], rock->pos[1], rock->pos[2]};
      Tether(p, kColumn, at, -kHalfPi, id);
    }
  }
  // The push comes at frame 75, fifty frames after the last rock.
  if (f == 75) {
    (void)PlayerPushOpponent(p, 360.0f, 20.0f);
    (void)CharaCommonEffect(p, 2700, 0, p->pos, 0.0f);
  }
  CharaCancelOrEnd(p, 80, 100);
  return true;
}

// ---------------------------------------------------------------- selectors

bool QuillSelectActionA(PlayerData* p) { return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, 1); }
// Both selector tables share the same specials, moves and chooser, so A and B pick alike.
bool QuillSelectActionB(PlayerData* p) { return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, 1); }

// ---------------------------------------------------------------- computer opponents

namespace {

// Each key word lives between calls and is edited in place by the rules in QuillCpu, so one
// frame's keys carry into the next.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

constexpr ButtonWord kKeySwing = 0x60, kKeyDash = 0x80, kKeySpecial1 = 0x100, kKeyRockSpecial = 0x120,
                     kKeyJamming = 0x140;

// The differences of the easy opponent.
struct CpuLevel {
  // The period handed to CharaCpuBegin: 10 frames for the normal level, 15 for the easy one.
  int renew;
  int window;          // mode-2 steering window
  float spFar;         // SP cleared beyond this distance
  int swingPeriod;     // the swing at a knocked opponent: GameFrame mod this == 0
  int farSwingPeriod;  // the swing from afar: GameFrame mod this == 1
  int specialPeriod;   // the long-range specials: GameFrame mod this == 0
  bool easy;           // no cancels, no hyper, WB always let go in knock-back
};
// In field order; the easy level steers in a narrower window, clears SP beyond 500 rather than
// 400, swings and specials less often, and skips the cancel and hyper rules.
constexpr CpuLevel kNormal{10, 150, 400.0f, 4, 70, 60, false};
constexpr CpuLevel kEasy{15, 100, 500.0f, 6, 120, 80, true};

// Rules run in order and later ones overwrite k wholesale, so a special chosen near the end
// replaces a swing chosen earlier on the same frame.
void QuillCpu(ButtonWord& k, PlayerData* p, ButtonWord* out, const CpuLevel& lv) {
  const int t = GameFrame;
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, out, lv.renew, lv.easy, &d);
  // With no opponent, out is left untouched.
  if (o == nullptr) return;

  // Mode 1 circles the arena's centre, always steering; mode 2 heads for the
  // mirror of a point circling the opponent, inside the window.
  CharaCpuDefaultMode(p, 2);
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, 400.0f, 400, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2 && CharaCpuInWindow(lv.window)) {
    float target[2];
    CharaCpuSweep(o, -300.0f, 100, target);
    CharaCpuSteer(k, p, target);
  }
  CharaCpuSwitchMode(p, 400, false);

  // Below 0.4 energy the matching weapon button is dropped.
  if (p->energyA < 0.4f) CharaKeyClear(k, BUTTON_WA);
  if (p->energyB < 0.4f) CharaKeyClear(k, BUTTON_WB);
  if (!lv.easy) CharaCpuCancelAttempt(k, p, o);
  if (CharaKeyHas(k, BUTTON_SP) && d > lv.spFar) CharaKeyClear(k, BUTTON_SP);
  // Cancel a Rock before its launch, the likelier the more rocks are out.
  if (p->action == QUILL_ROCK && p->actionFrame == 18) {
    // The odds grow by 10 per rock out: with 3 rocks, RandInt(0, 100) < 30 passes about 30 times
    // in 100, and the dash key replaces every other key.
    const int n = QuillCountObjects(p->side);
    if (kiva::RandInt(0, 100) < 10 * n) k = kKeyDash;
  }
  const bool knocked = o->action == ACTION_KNOCKBACK;
  // At a knocked, unshielded opponent between 100 and 360 away, every fourth frame (sixth when
  // easy) becomes a swing.
  if (knocked && o->shieldTimer == 0 && t % lv.swingPeriod == 0 && d > 100.0f && d < 360.0f) k = kKeySwing;
  // From beyond 500, once per 70 frames (120 when easy), on the frame whose remainder is 1.
  if (o->shieldTimer == 0 && t % lv.farSwingPeriod == 1 && d > 500.0f) k = kKeySwing;
  // Kept for the random sequence: a draw whose value nothing reads.
  if ((p->action == QUILL_SWING || p->action == QUILL_SWING2 || p->action == QUILL_SWING3) &&
      p->actionFrame == 21 && o->action == ACTION_DASH) {
    (void)kiva::RandInt(0, 100);
  }
  // The RandInt draw happens only when the earlier conditions hold; 50 of its roughly 200 outcomes
  // pass.
  if (!knocked && t % lv.specialPeriod == 0 && d > 400.0f && kiva::RandInt(0, 200) < 50) {
    if (p->cpuMode == 2) {
      k = kKeyRockSpecial;
    } else {
      // Outside mode 2: when already jamming, or in the last ten frames of each 30-frame block ((t
      // / 10) % 3 == 2), Special1; otherwise jamming.
      k = (QuillIsJamming(p) || (t / 10) % 3 == 2) ? kKeySpecial1 : kKeyJamming;
    }
  }
  if (!lv.easy) CharaCpuHyperAttempt(k, p, o, d, 300.0f);
  CharaCpuRecovery(k, p, lv.easy);
  if (out != nullptr) *out = k;
}

}  // namespace

// The normal entry and the easy one below keep separate key words, so keys never carry from one
// level to the other.
void QuillCpuInput(PlayerData* p, ButtonWord* out) { QuillCpu(g_cpuKey, p, out, kNormal); }
void QuillCpuInputEasy(PlayerData* p, ButtonWord* out) { QuillCpu(g_cpuKeyEasy, p, out, kEasy); }

// ---------------------------------------------------------------- drawing

float QuillGlowScale(int gameFrame) {
  // Over each 50 frames the sine runs from 0 to just under pi: frame 0 gives 1.0, frame 25 gives
  // 1.2, frame 49 about 1.013, then 1.0 again.
  return 1.0f + 0.2f * GameSin(kPi * static_cast<float>(gameFrame % 50) / 50.0f);
}

bool QuillPoseOf(ActionCode handler, const PlayerData* p, QuillPose* out) {
  const int f = p->actionFrame;
  // The default pose, kept by the cases that only break: the shield set at CharaFrameDiv(f, 5, 3).
  QuillPose pose{QUILL_SHIELD, CharaFrameDiv(f, 5, 3), CHARA_ORIENT_FACING, false};
  switch (handler) {
    case QUILL_STD: {
      const ActionCode set = CharaNeutralSet(p, QUILL_STD);
      // Her own neutral set cycles all 8 images every 5 frames; any other set from CharaNeutralSet
      // uses CharaCycle. Neutral is the only mirrored pose.
      pose = {set, set == QUILL_STD ? (f / 5) % 8 : CharaCycle(f / 5), CHARA_ORIENT_MIRROR, true};
      break;
    }
    // Dashing away adds 3, picking the second three of the 6 dash images.
    case QUILL_DASH: pose = {QUILL_DASH, CharaCycle(f / 3) + (CharaDashAway(p) ? 3 : 0), CHARA_ORIENT_FACING, true}; break;
    case QUILL_KNOCKBACK: pose = {QUILL_LOSE, CharaCycle(f / 3), CHARA_ORIENT_FACING, false}; break;
    case QUILL_LOSE:
      // From frame 100 of losing nothing is drawn.
      if (f >= 100) return false;
      pose = {QUILL_LOSE, CharaKnockOutFrame(p), CHARA_ORIENT_FACING, false};
      break;
    case QUILL_SHOT_TAP:
    case QUILL_DASH_SHOT: pose = {QUILL_SET_ACT_A, CharaFrameDiv(f, 3, 5), CHARA_ORIENT_FACING, false}; break;
    case QUILL_SPECIAL1:
      // Below frame 20 Special1 keeps the default shield pose; from 20 it switches to act B,
      // counted from 20.
      if (f >= 20) pose = {QUILL_SET_ACT_B, CharaFrameDiv(f - 20, 5, 4), CHARA_ORIENT_FACING, false};
      break;
    case QUILL_ROCK:
    case QUILL_ROCK_UP:
    case QUILL_ROCK_DOWN:
      // The three rock codes share poses: shield images for the first 20 frames, act B after.
      pose.index = CharaFrameDiv(f, 4, 3);
      if (f >= 20) pose = {QUILL_SET_ACT_B, CharaFrameDiv(f - 20, 4, 4), CHARA_ORIENT_FACING, false};
      break;
    case QUILL_ROCK_SPECIAL:
      pose.index = CharaFrameDiv(f, 4, 3);
      // As for the rock, but with the switch to act B at frame 40.
      if (f >= 40) pose = {QUILL_SET_ACT_B, CharaFrameDiv(f - 40, 4, 4), CHARA_ORIENT_FACING, false};
      break;
    case QUILL_HYPER:
      // Three phases: shield images to frame 19, act B from 20 to 69, shield images again from 70,
      // counted from 70 at a slower step of 5.
      if (f < 20) {
        pose.index = CharaFrameDiv(f, 4, 3);
      } else if (f < 70) {
        pose = {QUILL_SET_ACT_B, CharaFrameDiv(f - 20, 4, 4), CHARA_ORIENT_FACING, false};
      } else {
        pose.index = CharaFrameDiv(f - 70, 5, 3);
      }
      break;
    // Image 1 on frames 13 to 21, image 0 otherwise; stages 2 and 3 show it on frames 6 to 14.
    case QUILL_SWING: pose = {QUILL_SWING, InRange(f, 13, 21) ? 1 : 0, CHARA_ORIENT_FACING, true}; break;
    case QUILL_SWING2:
    case QUILL_SWING3: pose = {QUILL_SWING, InRange(f, 6, 14) ? 1 : 0, CHARA_ORIENT_FACING, true}; break;
    case QUILL_SWING_END: pose = {QUILL_SWING, 1, CHARA_ORIENT_FACING, false}; break;
    case QUILL_SHIELD:
    case QUILL_JAMMING:
    case QUILL_JAMMING_END:
    case QUILL_SHOT_CHARGE:
    case QUILL_ALT_SHOT:
    // These codes draw the default shield pose.
    case QUILL_SPECIAL2: break;
    // Any code not listed, QUILL_UNUSED among them, draws nothing.
    default: return false;
  }
  // A negative index from any helper draws nothing too, and out is written only on success.
  if (pose.index < 0) return false;
  if (out != nullptr) *out = pose;
  return true;
}

namespace {

// The pose; while jamming, tinted, with an additive copy pulsing around it;
// the afterimage last.
void DrawPose(PlayerData* p, ActionCode handler) {
  QuillPose pose{};
  // With no pose there is no draw and no trail.
  if (!QuillPoseOf(handler, p, &pose)) return;
  const bool jamming = QuillIsJamming(p);
  CharaPoseLook look;
  // Jamming tints the base draw to red 0.5, green and blue 1 at alpha 0.75; otherwise the default
  // look is used.
  if (jamming) {
    look.tinted = true;
    look.alpha = 0.75f;
    look.red = 0.5f;
    look.green = 1.0f;
    look.blue = 1.0f;
  }
  // The trail is attached to this first draw's model, not to the glow copy.
  kiva::Model* m = CharaDrawPoseLook(p, pose.set, pose.index, pose.orientation, true, look);
  if (jamming) {
    // The copy reuses the tinted look with the pulsing scale added and is drawn in blend mode 2;
    // mode 1 is set afterwards for whatever draws next.
    kiva::SetBlendMode(2);
    const float s = QuillGlowScale(GameFrame);
    look.scaled = true;
    look.scaleX = s;
    look.scaleY = s;
    (void)CharaDrawPoseLook(p, pose.set, pose.index, pose.orientation, true, look);
    kiva::SetBlendMode(1);
  }
  if (pose.trail) CharaAddTrail(p, m, pose.orientation);
}

}  // namespace

void QuillDrawStd(PlayerData* p) { DrawPose(p, QUILL_STD); }
void QuillDrawDash(PlayerData* p) { DrawPose(p, QUILL_DASH); }
void QuillDrawLose(PlayerData* p) { DrawPose(p, QUILL_LOSE); }
void QuillDrawKnockback(PlayerData* p) { DrawPose(p, QUILL_KNOCKBACK); }
void QuillDrawShield(PlayerData* p) { DrawPose(p, QUILL_SHIELD); }
void QuillDrawJamming(PlayerData* p) { DrawPose(p, QUILL_JAMMING); }
void QuillDrawJammingEnd(PlayerData* p) { DrawPose(p, QUILL_JAMMING_END); }
void QuillDrawShotTap(PlayerData* p) { DrawPose(p, QUILL_SHOT_TAP); }
void QuillDrawDashShot(PlayerData* p) { DrawPose(p, QUILL_DASH_SHOT); }
void QuillDrawSpecial1(PlayerData* p) { DrawPose(p, QUILL_SPECIAL1); }
void QuillDrawShotCharge(PlayerData* p) { DrawPose(p, QUILL_SHOT_CHARGE); }
void QuillDrawAltShot(PlayerData* p) { DrawPose(p, QUILL_ALT_SHOT); }
void QuillDrawSpecial2(PlayerData* p) { DrawPose(p, QUILL_SPECIAL2); }
// Draws by the current action, so the plain, up and down rock codes all reach the rock case of
// QuillPoseOf.
void QuillDrawRock(PlayerData* p) { DrawPose(p, p->action); }
void QuillDrawRockSpecial(PlayerData* p) { DrawPose(p, QUILL_ROCK_SPECIAL); }
void QuillDrawLaser(PlayerData*) {}
void QuillDrawSwing(PlayerData* p) { DrawPose(p, QUILL_SWING); }
void QuillDrawSwing2(PlayerData* p) { DrawPose(p, QUILL_SWING2); }
void QuillDrawSwing3(PlayerData* p) { DrawPose(p, QUILL_SWING3); }
void QuillDrawSwingEnd(PlayerData* p) { DrawPose(p, QUILL_SWING_END); }
void QuillDrawHyper(PlayerData* p) { DrawPose(p, QUILL_HYPER); }
