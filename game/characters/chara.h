// The shared parts of every character module: the loader of sprite sets, the
// action start, hand-over, cancel and end rules, the two button selectors'
// skeleton, the create calls with the fighter's own keys, the special and
// hyper start sequence, the draw of a pose with its two orientation rules and
// its afterimage, and the building blocks of the computer opponents.
//
// A character file (pella.cpp, ...) stays a set of plain functions reached
// only through the per-character tables; it calls these helpers and keeps no
// state of its own except its computer opponents' key words.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/shell/charparam.h"
#include "game/shell/padinput.h"
#include "game/effects/commoneffect.h"
#include "game/shell/tables.h"

struct PlayerData;
struct EffectData;
struct EnemyData;
namespace kiva {
class Model;
class Texture;
}

// ---------------------------------------------------------------- buttons

// Held: held or pressed this frame. Pressed: pressed this frame. Up: state 0
// (the frame after the release).
inline bool CharaHeld(int32_t state) { return state >= BUTTON_STATE_HELD; }
inline bool CharaPressed(int32_t state) { return state == BUTTON_STATE_PRESSED; }
inline bool CharaUp(int32_t state) { return state == BUTTON_STATE_UP; }
inline bool CharaUpOrReleased(int32_t state) { return state <= BUTTON_STATE_RELEASED; }
// The edge state of one ButtonWord bit (BUTTON_WA, ...); up for PAUSE-less bits.
int32_t CharaButtonState(const PlayerData* p, ButtonWord bit);
// Every bit of `bits` held (state 2 or 3) / pressed (state 3). 0 bits: true.
bool CharaAllHeld(const PlayerData* p, ButtonWord bits);
bool CharaAllPressed(const PlayerData* p, ButtonWord bits);

// ---------------------------------------------------------------- loader

// One sprite set: frames 0..frames-1 of `key` as square planes of `size`.
// A key with "%d" is formatted with the frame number; where the key writes
// the number as "0%d" (two digits), frames from 10 on drop that 0 ("x0%d"
// gives x00..x09, x10, x11, ...). A key without "%d" names every frame.
struct CharaSpriteSet {
  ActionCode code;
  const char* key;
  int frames;
  float size;
};

// Pack A for colour slot 0, pack B for any other slot.
const char* CharaPackFor(int colourSlot, const char* packA, const char* packB);
// The pack entry name of one frame (see CharaSpriteSet). False when it does
// not fit in `size` bytes.
bool CharaFrameKey(char* out, size_t size, const char* key, int frame);
// Appends one frame to ModelTable[colourSlot][code]: texture from the pack
// entry (alpha on), a size x size plane with 2 x 2 divisions, the texture on
// stage 0, diffuse lighting (0x400), shaders built. A slot or code outside the
// table loads nothing.
void CharaLoadFrame(int colourSlot, const char* pack, ActionCode code, const char* key, float size);
// Appends a frame made elsewhere (a sphere, ...) the same way: the texture on
// stage 0 of the model, diffuse lighting, shaders built. A slot or code
// outside the table takes nothing.
void CharaAddFrame(int colourSlot, ActionCode code, kiva::Texture* texture, kiva::Model* model);
// Every set of the list, in list order.
void CharaLoadSets(int colourSlot, const char* pack, const CharaSpriteSet* sets, size_t count);
template <size_t N>
void CharaLoadSets(int colourSlot, const char* pack, const CharaSpriteSet (&sets)[N]) {
  CharaLoadSets(colourSlot, pack, sets, N);
}
// Frame `frame` of a set; null when the slot, code or frame is not loaded.
kiva::Model* CharaModel(int colourSlot, ActionCode code, int frame);
int CharaSetFrameCount(int colourSlot, ActionCode code);

// ---------------------------------------------------------------- actions

// Runs ActionLogicTable[code] on the fighter (true for a code outside the
// table or without a handler).
bool CharaRunAction(PlayerData* p, ActionCode code);
// Starts an action: action := code, actionFrame := 0, meleeConnected := 0,
// then its handler runs at once (frame 0 in this frame). Returns true.
bool CharaStartAction(PlayerData* p, ActionCode code);
// Hold-and-tap hand-over and the like: action := code keeping actionFrame and
// meleeConnected, then its handler runs at once. Returns true.
bool CharaHandOver(PlayerData* p, ActionCode code);
// The stub of an unused standard slot (b+1..b+4).
bool CharaActStub(PlayerData* p);
// The neutral handler (b+0): each held direction moves the position by the
// character's moveSpeed (no normalising), then facing := 0 with the opponent
// on the right, else pi. Returns true.
bool CharaActNeutral(PlayerData* p);
// The direction-key movement of neutral, alone (strafing inside a move), at
// moveSpeed times `factor` per held direction.
void CharaMoveByInput(PlayerData* p, float factor = 1.0f);
// facing := the angle to the opponent (jamming aware).
void CharaAim(PlayerData* p);
// A melee lunge: facing, aim and moveAngle := angle; speed := speed.
void CharaLunge(PlayerData* p, float angle, float speed);
// pos + distance along facing (z kept).
void CharaAhead(const PlayerData* p, float distance, float out[3]);
// A turned offset: (u, v) rotated through facing (RotateVector) and added to
// pos (z kept).
void CharaTurnedOffset(const PlayerData* p, float u, float v, float out[3]);
// "Cancel from n": from frame n on, DASH pressed starts a cancel dash. True
// when it did (the handler returns at once).
bool CharaTryCancel(PlayerData* p, int fromFrame);
// "End after n": past frame n the fighter returns to neutral (actionFrame is
// kept). True when it did.
bool CharaTryEnd(PlayerData* p, int afterFrame);
// Cancel, else end (pass a negative fromFrame for no cancel).
void CharaCancelOrEnd(PlayerData* p, int cancelFrom, int endAfter);
// The same, and in every frame that is not cancelled the frame's friction
// multiplied by `frictionFactor` (0.5 glides, above 1 stops sooner).
void CharaCancelOrEndFriction(PlayerData* p, int cancelFrom, int endAfter, float frictionFactor);
// Gliding: CharaCancelOrEndFriction with 0.5 (half friction).
void CharaCancelOrEndGliding(PlayerData* p, int cancelFrom, int endAfter);
// facing and aim := 0 while the fighter's x is below the opponent's, else pi.
void CharaFaceAcross(PlayerData* p);
// Holds the opponent in front: when PlayerIsHittable, it goes into knock-back
// (action 1, frame 0) at the fighter's position + distance along facing, with
// speed 0, turned to face the fighter (facing + pi, wrapped). True when held.
bool CharaPinOpponent(PlayerData* p, float distance);
// A melee lunge at the opponent: aim, then lunge along the facing at the
// distance / divisor, at most `cap`.
void CharaLungeAtOpponent(PlayerData* p, float divisor, float cap);

// The held rifle shot that PELLA and LUMEN share, up to its cancel and end:
// aim on frame 0; WA up before frame 11 hands over to the tap shot; strafing
// and aiming on frames 13 to 39 (no strafing while DASH is held); WA let go
// in the quick window [15, quickLast] fires the plain shot (paid for by the
// tap code) and jumps to frame 100; the charge pop-up and sound on frame 29;
// WA let go on frames 30 to 39 fires the charged shot (paid for by its own
// code, which costs nothing) with its flare, and jumps to frame 100; frame 40
// loops back to 30 while WA is held; the sparkle every third frame from 25.
// True when it handed over (the tap shot's handler has run).
struct CharaChargeShot {
  ActionCode tap;
  ActionCode charge;
  int quickLast;
  int beamShot;
  int beamCharged;
  int soundShot;
  int soundCharged;
  int soundReady;
};
bool CharaChargeStep(PlayerData* p, const CharaChargeShot& shot);

// ---------------------------------------------------------------- energy

// The cost row of a code (a zero row outside the table).
const ActionCost& CharaCost(ActionCode code);
// Would PlayerUseWeaponEnergy(p, code) succeed now? Spends nothing.
bool CharaCanPay(const PlayerData* p, ActionCode code);
// Spends the code's costs (PlayerUseWeaponEnergy).
bool CharaUseEnergy(PlayerData* p, ActionCode code);

// ---------------------------------------------------------------- selectors

// One command line: every bit of `held` held and every bit of `pressed`
// pressed. `choose`, when set, picks the code at the moment of the start
// (by distance, form, stance...); -1 from it skips the line.
struct CharaCommand {
  ButtonWord held;
  ButtonWord pressed;
  ActionCode code;
  float cost;  // hyper gauge of a special line (ignored by move lines)
  ActionCode (*choose)(PlayerData* p);
};

// The specials of a character (-1: the character has no such special).
struct CharaSpecialCodes {
  ActionCode hyper;  // 3.0
  ActionCode sp;     // 1.0 each below
  ActionCode wb;
  ActionCode dash;
  ActionCode plain;
  // DASH and SP held with HYPER pressed (scheme B: DASH and HYPER held, SP
  // pressed), tried right after the hyper; most characters have none.
  ActionCode dashSp = -1;
};
// The ordinary moves (-1: none).
struct CharaMoveCodes {
  ActionCode spWb;    // SP held + WB pressed
  ActionCode spDashWa;// SP held + DASH held + WA pressed
  ActionCode spWa;    // SP held + WA pressed
  ActionCode wb;      // WB pressed
  ActionCode dashWa;  // DASH held + WA pressed
  ActionCode wa;      // WA pressed
};
// A chooser's answer for a move line that matches but starts nothing new: the
// current action keeps its code, its actionFrame and meleeConnected go to 0
// and its handler runs (the move lines end there).
constexpr ActionCode kCharaRestart = -2;
constexpr float kCharaHyperCost = 3.0f;
constexpr float kCharaSpecialCost = 1.0f;
constexpr float kCharaShieldCost = 0.5f;
constexpr size_t kCharaMaxSpecialLines = 6;
constexpr size_t kCharaMaxMoveLines = 6;

// Builds the standard lines of a scheme (0 A, 1 B) in their order; returns
// the number of lines written (codes of -1 are left out).
size_t CharaSpecialLines(int scheme, const CharaSpecialCodes& codes, CharaCommand out[kCharaMaxSpecialLines]);
size_t CharaMoveLines(const CharaMoveCodes& codes, CharaCommand out[kCharaMaxMoveLines]);

// Step 1: while PlayerCanUseSpecial, the first line whose buttons match and
// whose cost PlayerUseHyper pays starts. True when one started.
bool CharaTrySpecials(PlayerData* p, const CharaCommand* lines, size_t count);
// Step 2, first part (only in neutral or dash): DASH pressed starts a dash
// (PlayerStartDash, cancel 0); else GUARD pressed spends 0.5 gauge and, when
// paid and PlayerCanUseShield, starts a shield. True when DASH was pressed or
// a shield started: the move lines are then skipped.
bool CharaTryDashOrShield(PlayerData* p);
// Step 2, move lines: the first matching line starts (or restarts the current
// action, kCharaRestart). True when one started.
bool CharaTryMoves(PlayerData* p, const CharaCommand* lines, size_t count);
// The whole skeleton: specials; in neutral or dash the dash/shield and the
// move lines; otherwise (or when nothing started) the current action's
// handler, whose result is returned. A started action returns true.
bool CharaSelectAction(PlayerData* p, const CharaCommand* specials, size_t specialCount, const CharaCommand* moves,
                       size_t moveCount);
// The skeleton with the standard lines of the fighter's control scheme.
bool CharaSelectStandard(PlayerData* p, const CharaSpecialCodes& specials, const CharaMoveCodes& moves);
// The same, where some lines choose their code when they start (by distance,
// form, stance...): each chooser is set on the lines that name its code.
struct CharaChooser {
  ActionCode code;
  ActionCode (*choose)(PlayerData* p);
};
bool CharaSelectChoosing(PlayerData* p, const CharaSpecialCodes& specials, const CharaMoveCodes& moves,
                         const CharaChooser* choosers, size_t chooserCount);

// ---------------------------------------------------------------- creates

// Through the fighter's own CharaId slots, with its serial, side and colour
// slot; start age (unless given) and delay 0. Results as the slots give them;
// an empty slot makes nothing (-1 or null).
int CharaBeam(const PlayerData* p, int code, const float pos[3], float angle, int startAge = 0);
int CharaLaser(const PlayerData* p, int code, const float pos[3], float angle);
int CharaMissile(const PlayerData* p, int code, const float pos[3], float angle);
int CharaFlash(const PlayerData* p, int code, const float pos[3], float angle);
// A melee strike `distance` ahead of the fighter (CharaAhead), at `angle`.
int CharaFlashAhead(const PlayerData* p, float distance, int code, float angle);
EffectData* CharaOwnEffect(const PlayerData* p, int code, int sub, const float pos[3], float angle);
// The common effect slot (entry 0), owner key the fighter's serial.
EffectData* CharaCommonEffect(const PlayerData* p, int code, int sub, const float pos[3], float angle);
// An actor of the fighter's kind; its index in EnemyList (-1 when none).
int CharaEnemy(const PlayerData* p, int variant);
// The same, as the new record (null when none was made). Valid until the next
// create or erase.
EnemyData* CharaNewEnemy(const PlayerData* p, int variant);
// A trail puff: common effect first + RandInt(0, 100) mod 8, white (sub 13)
// unless another sub is given, at pos, turned from baseAngle by
// RandFloat(-spread, spread), the two drawn in the order given.
EffectData* CharaTrailPuff(const PlayerData* p, int first, const float pos[3], float baseAngle, float spread,
                           RunOrder order, int sub = 13);
// The lunge trail: while speed >= minSpeed, a puff of 2600.. at the fighter,
// turned from `angle`, white unless another sub is given.
void CharaLungeTrail(const PlayerData* p, float minSpeed, float angle, float spread, RunOrder order, int sub = 13);
// The first colour index of the fighter's side (SideColourTable).
int CharaSideColour(const PlayerData* p, int k = 0);

// ---------------------------------------------------------------- special start

struct CharaStartFx {
  int shieldRequest;   // PlayerSetShieldKind: 10 special, 20 hyper
  int sound;           // 6 special, 7 hyper
  int darkFrames;      // DarkAdd; 0 leaves it out
  float darkStrength;
  int speedlineFrames; // SpeedlineAdd; 0 leaves it out
  float speedlineSpin;
  float speedlineTilt;
  int blurFrames;      // BlurRequest (blend 2); 0 leaves it out
  float blurStrength;
  bool effect250;      // common effect 250 at the fighter
};
// The usual values: special (10, 6, 100/0.75, 100 lines, 20/0.5, effect 250)
// with the given speed-line spin and tilt; hyper (20, 7, ...) with its own
// darkening and blur.
CharaStartFx CharaSpecialFx(float spin, float tilt);
CharaStartFx CharaHyperFx(int darkFrames, float darkStrength, float spin, float tilt, int blurFrames,
                          float blurStrength);
// Runs the sequence in its order: shield kind, sound, darkening, speed lines,
// blur, effect 250.
void CharaStartSequence(PlayerData* p, const CharaStartFx& fx);

// ---------------------------------------------------------------- drawing

// Cycle(n): n mod 4 with 3 shown as 1 (0, 1, 2, 1).
int CharaCycle(int n);
// Wave(n): n below 2, then 2, 3, 4, 3, 2, 3, 4, 3, ... (a swing that rises
// once and then rocks between 2 and 4).
int CharaWave(int n);
// frame / step, capped.
int CharaFrameDiv(int frame, int step, int cap);
// "Step n from t": 0 while frame < t, then (frame - t) / n + 1, capped.
int CharaStepFrom(int frame, int start, int step, int cap);

enum CharaOrientation : int {
  CHARA_ORIENT_MIRROR = 0,  // standing poses: half a turn about Y when the opponent is on the right
  CHARA_ORIENT_FACING = 1,  // everything else: turned by facing, never upside down
};
// The 16-bit rotations (about X, Y, Z) a rule applies, in the order the
// afterimage wants them.
struct CharaRotation {
  int32_t x, y, z;
};
// The facing rule on a model for any angle (fighters and actors): Z by the
// angle; then Y half a turn when |angle| < pi/2, else X and then Y half a turn.
CharaRotation CharaOrientFacing(kiva::Model* m, float angle);
// The mirror rule: Y half a turn when `right`.
CharaRotation CharaOrientMirror(kiva::Model* m, bool right);
// The rotations either rule gives, without a model.
CharaRotation CharaRotationOf(const PlayerData* p, int orientation);

// Draws frame `frame` of set `code` at the fighter: optional colour reset to
// opaque white, transform reset, orientation, position (x, y, 0), update,
// render. Returns the model drawn (null when the frame is not loaded).
kiva::Model* CharaDrawPose(const PlayerData* p, ActionCode code, int frame, int orientation, bool resetColour);
// A pose drawn tinted and stretched: after the colour reset the diffuse colour
// of every mesh, and a scale (sx, sy, 1).
struct CharaPoseLook {
  bool tinted = false;
  float alpha = 1.0f, red = 1.0f, green = 1.0f, blue = 1.0f;
  bool scaled = false;
  float scaleX = 1.0f, scaleY = 1.0f;
};
kiva::Model* CharaDrawPoseLook(const PlayerData* p, ActionCode code, int frame, int orientation, bool resetColour,
                               const CharaPoseLook& look);
// Records an afterimage of a pose just drawn with that orientation.
void CharaAddTrail(const PlayerData* p, kiva::Model* m, int orientation);

// The standing set by the held direction: b+0, UP b+5, DOWN b+6, LEFT and
// RIGHT b+5 toward the opponent and b+6 away (in that order, the later winning).
ActionCode CharaNeutralSet(const PlayerData* p, ActionCode base);
// The knock-out pose's frame: Cycle(frame / 3), plus 3 on even GameFrame; -1
// (nothing drawn) from frame 100 on.
int CharaKnockOutFrame(const PlayerData* p);
// The standard draws of a block (b = the character's base).
// Neutral: CharaNeutralSet at Cycle(frame / 5), mirror rule, colour reset,
// afterimage.
void CharaDrawNeutral(PlayerData* p, ActionCode base, bool resetColour = true);
// True while the dash points away from the opponent.
bool CharaDashAway(const PlayerData* p);
// Dash: b+1 at `frame`, facing rule, colour reset, afterimage.
void CharaDrawDash(PlayerData* p, ActionCode base, int frame, bool resetColour = true);
// Knock-out: b+2 at Cycle(frame / 3), plus 3 on even GameFrame; nothing from
// frame 100 on.
void CharaDrawKnockOut(PlayerData* p, ActionCode base, bool resetColour);

// A pose drawn as layers: frame `index` of sprite set `set`, in draw order.
// A character's draw handler lists the layers of the frame (reading only the
// fighter and GameFrame, drawing no random numbers), then renders them.
struct CharaLayer {
  ActionCode set;
  int index;
  int orientation;   // CHARA_ORIENT_MIRROR or CHARA_ORIENT_FACING
  float angle;       // a facing layer's turn (the fighter's facing for an ordinary pose)
  bool resetColour;  // opaque white before drawing (afterimages re-tint the model)
  bool trail;        // an afterimage is recorded after it is drawn
  bool blendWrap;    // drawn between two SetBlendMode(1) calls
};
constexpr size_t kCharaMaxLayers = 4;
// Collects up to kCharaMaxLayers layers; a negative index adds nothing.
// Layers are turned by `facing` (the fighter's) unless added with their own angle.
struct CharaLayerList {
  CharaLayer* out;
  size_t n;
  float facing;
  void Turned(ActionCode set, int index, int orientation, float angle, bool reset, bool trail, bool blend) {
    if (n < kCharaMaxLayers && index >= 0) out[n++] = CharaLayer{set, index, orientation, angle, reset, trail, blend};
  }
  void Add(ActionCode set, int index, int orientation, bool reset, bool trail, bool blend) {
    Turned(set, index, orientation, facing, reset, trail, blend);
  }
  void Facing(ActionCode set, int index, bool reset = false, bool trail = false, bool blend = false) {
    Add(set, index, CHARA_ORIENT_FACING, reset, trail, blend);
  }
  // The standing pose: CharaNeutralSet at Cycle(frame / 5), mirror rule,
  // colour reset, afterimage.
  void Standing(const PlayerData* p, ActionCode base);
};
// Draws the layers in order (the pose turned by the layer's angle, the
// afterimage, the blend calls).
void CharaRenderLayers(const PlayerData* p, const CharaLayer* layers, size_t count);
// A character's layer list: the layers of a draw handler for the fighter this frame.
using CharaLayersFn = size_t (*)(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);
// Lists the layers of `handler` and renders them.
void CharaDrawLayered(const PlayerData* p, ActionCode handler, CharaLayersFn layersOf);

// ---------------------------------------------------------------- computer opponent

// The generator for a CharaId and difficulty. Difficulty 3 (no generator of
// its own) and anything above use the level-2 slot, below 0 the level-0 slot;
// null when the slot is empty.
CpuInputFn CharaCpuGenerator(int chara, int difficulty);
// When GameFrame mod period is 0: key := RandInt(0, 255).
void CharaCpuRenew(ButtonWord& key, int period);
// The start of a computer routine: the renewal every `period` frames, for an
// Easy routine (`easyRest`) WA and WB cleared while GameFrame mod 170 > 70,
// then the opponent and the distance to it. With no opponent the key is
// written out as it stands and null is returned (the routine ends there).
const PlayerData* CharaCpuBegin(ButtonWord& key, PlayerData* p, ButtonWord* out, int period, bool easyRest,
                                float* distance);
// Clears the four direction bits and sets those toward the target.
void CharaCpuSteer(ButtonWord& key, const PlayerData* p, const float target[2]);
// (GameFrame + 333) mod 200 < window.
bool CharaCpuInWindow(int window);
// centre + radius (cos u, sin u), u = 2 pi (GameFrame mod period) / period.
void CharaCpuCircle(const float centre[2], float radius, int period, float out[2]);
// The orbit point: the opponent's position + (d + add) / 4 around it.
void CharaCpuOrbit(const PlayerData* o, float d, float add, int period, float out[2]);
// The sweep point: radius (cos u, sin u) - the opponent's position.
void CharaCpuSweep(const PlayerData* o, float radius, int period, float out[2]);
// cpuMode 0 becomes `initial`.
void CharaCpuDefaultMode(PlayerData* p, int initial);
// When GameFrame mod period is period - 1: mode 2 -> 1 always (or with the
// 40 % test when !twoAlways), mode 1 -> 2 with RandInt(0, 100) < 40. The
// random draw is made only when its test is reached.
void CharaCpuSwitchMode(PlayerData* p, int period, bool twoAlways);
// Opponent in knock-back and (GameFrame + 333) mod 50 == 0: add DASH.
void CharaCpuChase(ButtonWord& key, const PlayerData* o);
// Own action neither 0 nor 2, frame >= 20 and frame mod 4 == 0: add DASH when
// heat < 1, else when RandInt(0, 100) < 10, else when the opponent is in
// knock-back.
void CharaCpuCancelAttempt(ButtonWord& key, const PlayerData* p, const PlayerData* o);
// Difficulty >= 2, hyper >= 3, opponent in knock-back and d < maxDistance:
// when (RandInt(0, 100) + GameFrame) mod 50 < 10, key := 0x160.
void CharaCpuHyperAttempt(ButtonWord& key, const PlayerData* p, const PlayerData* o, float d, float maxDistance);
// The usual movement: cpuMode 0 becomes 2; mode 1 steers to the orbit point
// (the opponent + (d + orbitAdd) / 4 around it, orbitPeriod), mode 2 to the
// sweep point (sweepRadius, sweepPeriod), each only inside the window; then
// the mode switch every switchPeriod frames.
struct CharaCpuMoves {
  float orbitAdd;
  int orbitPeriod;
  float sweepRadius;
  int sweepPeriod;
  int window;
  int switchPeriod;
  bool twoAlways;
};
void CharaCpuMove(ButtonWord& key, PlayerData* p, const PlayerData* o, float d, const CharaCpuMoves& moves);
// The melee reach test: the opponent out of neutral, without a shield and
// nearer than 200, and then RandInt(0, odds) < 10 (always drawn once the
// first tests pass) or the opponent in knock-back.
bool CharaCpuMeleeReach(const PlayerData* o, float d, int odds);
// Own action 1: clear WB unless heat > 1.25 and life <= maxLife / 3
// (`always`: clear it whatever).
void CharaCpuRecovery(ButtonWord& key, const PlayerData* p, bool always);
// Clears bits only where present (plain and).
inline void CharaKeyClear(ButtonWord& key, ButtonWord bits) { key = static_cast<ButtonWord>(key & ~bits); }
inline void CharaKeySet(ButtonWord& key, ButtonWord bits) { key = static_cast<ButtonWord>(key | bits); }
inline bool CharaKeyHas(ButtonWord key, ButtonWord bits) { return (key & bits) == bits; }
