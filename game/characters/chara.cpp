// The shared parts of every character module.
#include "game/characters/chara.h"

#include <cstdio>
#include <cstring>

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/actors/actor.h"
#include "game/battle/commonact.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/speedline.h"
#include "game/battle/player.h"
#include "game/battle/popup.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound.h"

namespace {

constexpr int32_t kHalfTurn = 32768;  // 180 degrees as a 16-bit angle
// Used by CharaCpuSteer to wipe whatever directions the random key held, so only the steered
// directions remain set.
constexpr ButtonWord kDirectionBits = BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT;

// Guards every index into ModelTable and ActionCostTable; the negative codes that the selectors
// use for an empty slot fail this test.
bool InActionTable(ActionCode code) { return code >= 0 && code < kActionCodeCount; }
bool InCharaTable(int chara) { return chara >= 0 && chara < kCharaCount; }

// A chooser, when one is attached, decides the code at match time and may return a negative code
// to skip the line or kCharaRestart.
ActionCode LineCode(const CharaCommand& line, PlayerData* p) {
  return line.choose != nullptr ? line.choose(p) : line.code;
}

// A zero mask passes trivially, so a line with no held bits needs only its pressed bits.
bool LineMatches(const PlayerData* p, const CharaCommand& line) {
  return CharaAllHeld(p, line.held) && CharaAllPressed(p, line.pressed);
}

}  // namespace

// ---------------------------------------------------------------- buttons

int32_t CharaButtonState(const PlayerData* p, ButtonWord bit) {
  // Takes exactly one bit; a combined mask or an unknown bit falls to the default and reads as up.
  const ButtonStates& b = p->buttons;
  switch (bit) {
    case BUTTON_UP: return b.up;
    case BUTTON_DOWN: return b.down;
    case BUTTON_LEFT: return b.left;
    case BUTTON_RIGHT: return b.right;
    case BUTTON_WA: return b.wa;
    case BUTTON_WB: return b.wb;
    case BUTTON_SP: return b.sp;
    case BUTTON_DASH: return b.dash;
    case BUTTON_HYPER: return b.hyper;
    case BUTTON_GUARD: return b.guard;
    case BUTTON_PAUSE: return b.pause;
    default: return BUTTON_STATE_UP;
  }
}

bool CharaAllHeld(const PlayerData* p, ButtonWord bits) {
  // Walks single bits from 1 up to BUTTON_PAUSE, and the bit != 0 test stops the walk if the shift
  // overflows. Bits above BUTTON_PAUSE in `bits` are ignored, and bits == 0 returns true.
  for (ButtonWord bit = 1; bit != 0 && bit <= BUTTON_PAUSE; bit = static_cast<ButtonWord>(bit << 1)) {
    if ((bits & bit) != 0 && !CharaHeld(CharaButtonState(p, bit))) return false;
  }
  return true;
}

// Same walk as CharaAllHeld, except that every listed bit must be freshly pressed rather than
// merely held.
bool CharaAllPressed(const PlayerData* p, ButtonWord bits) {
  for (ButtonWord bit = 1; bit != 0 && bit <= BUTTON_PAUSE; bit = static_cast<ButtonWord>(bit << 1)) {
    if ((bits & bit) != 0 && !CharaPressed(CharaButtonState(p, bit))) return false;
  }
  return true;
}

// ---------------------------------------------------------------- loader

const char* CharaPackFor(int colourSlot, const char* packA, const char* packB) {
  // Slot 0 takes pack A; every other slot number takes pack B.
  return colourSlot == 0 ? packA : packB;
}

// Expands at most one %d in the key and returns false on a null buffer, a zero size, a null key or
// a result that would be truncated, so the caller skips that frame.
bool CharaFrameKey(char* out, size_t size, const char* key, int frame) {
  if (out == nullptr || size == 0 || key == nullptr) return false;
  const char* mark = std::strstr(key, "%d");
  // With no %d, every frame index gets the same key copied as it stands.
  if (mark == nullptr) {
    const int n = std::snprintf(out, size, "%s", key);
    return n >= 0 && static_cast<size_t>(n) < size;
  }
  // Only the one %d is expanded; the key is never used as a format string.
  size_t prefix = static_cast<size_t>(mark - key);
  // The zero before %d is a padding digit. For a key "pose0%d", frame 3 gives "pose03", while
  // frame 12 drops the zero and gives "pose12" instead of "pose012".
  if (frame >= 10 && prefix > 0 && key[prefix - 1] == '0') prefix -= 1;
  const int n = std::snprintf(out, size, "%.*s%d%s", static_cast<int>(prefix), key, frame, mark + 2);
  return n >= 0 && static_cast<size_t>(n) < size;
}

// Builds a square plane of side `size` for one frame and appends it together with its texture.
// Invalid slots, codes or null strings return before anything is created.
void CharaLoadFrame(int colourSlot, const char* pack, ActionCode code, const char* key, float size) {
  if (colourSlot < 0 || colourSlot >= kColourSlotCount || !InActionTable(code) || pack == nullptr || key == nullptr) {
    return;
  }
  kiva::Texture* tex = kiva::CreateTextureFromPack(pack, key, 1, nullptr);
  kiva::Model* model = kiva::CreatePlaneModelXY(size, size, 2, 2, 1.0f, nullptr);
  CharaAddFrame(colourSlot, code, tex, model);
}

// Textures and models grow together, so index i of each belongs to the same frame, and CharaModel
// indexes by that same position.
void CharaAddFrame(int colourSlot, ActionCode code, kiva::Texture* texture, kiva::Model* model) {
  if (colourSlot < 0 || colourSlot >= kColourSlotCount || !InActionTable(code)) return;
  ModelSet& set = ModelTable[colourSlot][code];
  set.textures.push_back(texture);
  set.models.push_back(model);
  // A null model still takes its slot, which keeps later frame indices in load order, but it gets
  // no texture or shader setup.
  if (model != nullptr) {
    model->SetTexture(0, texture, -1, -1);
    model->SetLightType(0x400, -1);
    model->BuildShader(-1);
  }
}

// For each set, loads frames 0 to frames-1; a set with zero or negative frames loads nothing.
void CharaLoadSets(int colourSlot, const char* pack, const CharaSpriteSet* sets, size_t count) {
  if (sets == nullptr) return;
  for (size_t s = 0; s < count; ++s) {
    const CharaSpriteSet& set = sets[s];
    for (int i = 0; i < set.frames; ++i) {
      char key[128];
      // A key that fails to format is skipped, so every later frame of that set moves down one
      // index.
      if (!CharaFrameKey(key, sizeof key, set.key, i)) continue;
      CharaLoadFrame(colourSlot, pack, set.code, key, set.size);
    }
  }
}

// Returns null for a bad slot, a bad code or a frame outside the loaded range; DrawPoseAt relies
// on this null to draw nothing.
kiva::Model* CharaModel(int colourSlot, ActionCode code, int frame) {
  if (colourSlot < 0 || colourSlot >= kColourSlotCount || !InActionTable(code) || frame < 0) return nullptr;
  const ModelSet& set = ModelTable[colourSlot][code];
  if (static_cast<size_t>(frame) >= set.models.size()) return nullptr;
  return set.models[static_cast<size_t>(frame)];
}

// Counts only models, which CharaAddFrame keeps the same length as textures.
int CharaSetFrameCount(int colourSlot, ActionCode code) {
  if (colourSlot < 0 || colourSlot >= kColourSlotCount || !InActionTable(code)) return 0;
  return static_cast<int>(ModelTable[colourSlot][code].models.size());
}

// ---------------------------------------------------------------- actions

bool CharaRunAction(PlayerData* p, ActionCode code) {
  return CallSlotOr(true, ActionLogicTable, code, p);
}

// Clears the frame count and the melee-hit flag, then runs the new action at once, so its frame 0
// happens this tick. Always returns true so a selector can return it directly.
bool CharaStartAction(PlayerData* p, ActionCode code) {
  p->action = code;
  p->actionFrame = 0;
  p->meleeConnected = 0;
  (void)CharaRunAction(p, code);
  return true;
}

// Unlike CharaStartAction, this keeps actionFrame, so the new code continues at the current count.
// CharaChargeStep relies on this when an early release passes to the tap move.
bool CharaHandOver(PlayerData* p, ActionCode code) {
  p->action = code;
  (void)CharaRunAction(p, code);
  return true;
}

bool CharaActStub(PlayerData*) { return true; }

// Each held direction moves moveSpeed × factor on its axis; for example, moveSpeed 4 and factor
// 0.5 move 2 units per axis, so a diagonal moves 2 on each. Opposite directions held together
// cancel out, and an unknown character does not move.
void CharaMoveByInput(PlayerData* p, float factor) {
  const float step = InCharaTable(p->chara) ? CharacterParamTable[p->chara].moveSpeed * factor : 0.0f;
  if (CharaHeld(p->buttons.up)) p->pos[1] += step;
  if (CharaHeld(p->buttons.down)) p->pos[1] -= step;
  if (CharaHeld(p->buttons.left)) p->pos[0] -= step;
  if (CharaHeld(p->buttons.right)) p->pos[0] += step;
}

bool CharaActNeutral(PlayerData* p) {
  CharaMoveByInput(p);
  // Facing snaps to one of two values only, 0 toward the right or pi toward the left.
  p->facing = p->opponentOnRight == 1 ? 0.0f : kPi;
  return true;
}

void CharaAim(PlayerData* p) { p->facing = PlayerGetAngleToOpponent(p); }

// Facing, aim and moving angle are set together, so the motion goes exactly where she points.
void CharaLunge(PlayerData* p, float angle, float speed) {
  p->facing = angle;
  p->aim = angle;
  p->moveAngle = angle;
  p->speed = speed;
}

// Keeps her own height; only x and y move along the facing.
void CharaAhead(const PlayerData* p, float distance, float out[3]) {
  out[0] = p->pos[0] + distance * GameCos(p->facing);
  out[1] = p->pos[1] + distance * GameSin(p->facing);
  out[2] = p->pos[2];
}

// The offset (u, v) is turned by the facing before it is added, so it turns with her; the height
// stays her own.
void CharaTurnedOffset(const PlayerData* p, float u, float v, float out[3]) {
  float offset[2] = {u, v};
  RotateVector(offset, p->facing);
  out[0] = p->pos[0] + offset[0];
  out[1] = p->pos[1] + offset[1];
  out[2] = p->pos[2];
}

bool CharaTryCancel(PlayerData* p, int fromFrame) {
  // A negative fromFrame turns the cancel off, and a held dash does not count, only a fresh press.
  if (fromFrame < 0 || p->actionFrame < fromFrame || !CharaPressed(p->buttons.dash)) return false;
  PlayerStartDash(p, 1);
  return true;
}

bool CharaTryEnd(PlayerData* p, int afterFrame) {
  // The move ends on the first frame after afterFrame; for example, afterFrame 30 ends on frame
  // 31. actionFrame is not reset here.
  if (p->actionFrame <= afterFrame) return false;
  p->action = ACTION_NEUTRAL;
  return true;
}

void CharaCancelOrEnd(PlayerData* p, int cancelFrom, int endAfter) {
  // The cancel is tried first, so a dash pressed on the last frame dashes instead of ending.
  if (CharaTryCancel(p, cancelFrom)) return;
  (void)CharaTryEnd(p, endAfter);
}

void CharaCancelOrEndFriction(PlayerData* p, int cancelFrom, int endAfter, float frictionFactor) {
  if (CharaTryCancel(p, cancelFrom)) return;
  (void)CharaTryEnd(p, endAfter);
  // Applies on every call that does not cancel, including the frame that ends the move, so the
  // damping compounds. With factor 0.5, friction 1.0 becomes 0.5, then 0.25.
  p->friction *= frictionFactor;
}

void CharaCancelOrEndGliding(PlayerData* p, int cancelFrom, int endAfter) {
  CharaCancelOrEndFriction(p, cancelFrom, endAfter, 0.5f);
}

// Compares only x; when there is no opponent or the two x values are equal, she faces pi.
void CharaFaceAcross(PlayerData* p) {
  const PlayerData* o = PlayerGetOpponent(p->side);
  const bool right = o != nullptr && p->pos[0] < o->pos[0];
  p->facing = right ? 0.0f : kPi;
  p->aim = p->facing;
}

// Puts the opponent into knockback at frame 0, `distance` ahead of her at her height, stopped and
// turned back toward her. Returns false when there is no opponent or it cannot be hit.
bool CharaPinOpponent(PlayerData* p, float distance) {
  PlayerData* o = PlayerGetOpponent(p->side);
  if (o == nullptr || !PlayerIsHittable(o)) return false;
  o->action = ACTION_KNOCKBACK;
  o->actionFrame = 0;
  CharaAhead(p, distance, o->pos);
  o->pos[2] = p->pos[2];
  o->speed = 0.0f;
  o->facing = GetWrappedAngle(p->facing + kPi);
  return true;
}

void CharaLungeAtOpponent(PlayerData* p, float divisor, float cap) {
  CharaAim(p);
  // For example, at a distance of 300 with divisor 10 the speed is 30; a cap of 20 brings it down
  // to 20.
  float s = PlayerGetDistanceToOpponent(p) / divisor;
  if (s > cap) s = cap;
  CharaLunge(p, p->facing, s);
}

// State-based rather than edge-based: a release during frames 11 to 14 does nothing until frame
// 15, where the quick shot fires. Jumping to frame 100 leaves every window, so only one shot can
// fire per press. Always returns false.
bool CharaChargeStep(PlayerData* p, const CharaChargeShot& shot) {
  const auto in = [p](int lo, int hi) { return p->actionFrame >= lo && p->actionFrame <= hi; };
  if (p->actionFrame == 0) CharaAim(p);
  // An early release hands over to the tap move, keeping the frame count.
  if (p->actionFrame < 11 && CharaUp(p->buttons.wa)) return CharaHandOver(p, shot.tap);
  if (in(13, 39)) {
    if (!CharaHeld(p->buttons.dash)) CharaMoveByInput(p);
    CharaAim(p);
  }
  // This is checked before the charged window, so when quickLast reaches 30 or more, the quick
  // shot wins in the overlap.
  if (in(15, shot.quickLast) && !CharaHeld(p->buttons.wa)) {
    if (CharaUseEnergy(p, shot.tap)) {
      (void)CharaBeam(p, shot.beamShot, p->pos, p->facing);
      PlaySoundEffect(shot.soundShot);
    }
    p->actionFrame = 100;
  }
  const int colour = CharaSideColour(p);
  // The ready cue comes one frame before the charged window opens.
  if (p->actionFrame == 29) {
    MessageAdd(2, p->pos, p->serial);
    PlaySoundEffect(shot.soundReady);
  }
  if (in(30, 39) && !CharaHeld(p->buttons.wa)) {
    if (CharaUseEnergy(p, shot.charge)) {  // no cost: the hyper gain of the charged shot
      (void)CharaBeam(p, shot.beamCharged, p->pos, p->facing);
      (void)CharaCommonEffect(p, 1110, colour, p->pos, p->facing + kHalfPi);
      (void)CharaCommonEffect(p, 1110, colour, p->pos, p->facing - kHalfPi);
      (void)CharaCommonEffect(p, 1301, colour, p->pos, p->facing);
      PlaySoundEffect(shot.soundCharged);
    }
    p->actionFrame = 100;
  }
  // Assuming the caller advances actionFrame each frame, WA held past frame 39 loops frames 30 to
  // 39 until it is released.
  if (p->actionFrame == 40) p->actionFrame = 30;  // a charged shot is held as long as WA is
  // From frame 25, one particle appears on every third frame while charging.
  if (in(25, 39) && p->actionFrame % 3 == 0) (void)CharaCommonEffect(p, 1300, colour, p->pos, 0.0f);
  return false;
}

// ---------------------------------------------------------------- energy

const ActionCost& CharaCost(ActionCode code) {
  // Codes out of range cost nothing, so CharaCanPay is true for them.
  static const ActionCost kZero{0.0f, 0.0f, 0.0f};
  return InActionTable(code) ? ActionCostTable[code] : kZero;
}

bool CharaCanPay(const PlayerData* p, ActionCode code) {
  const ActionCost& c = CharaCost(code);
  // Both meters must cover their costs; an exact amount is enough.
  return p->energyA >= c.costA && p->energyB >= c.costB;
}

bool CharaUseEnergy(PlayerData* p, ActionCode code) { return PlayerUseWeaponEnergy(p, code); }

// ---------------------------------------------------------------- selectors

size_t CharaSpecialLines(int scheme, const CharaSpecialCodes& c, CharaCommand out[kCharaMaxSpecialLines]) {
  const bool b = scheme == 1;
  const CharaCommand lines[kCharaMaxSpecialLines] = {
      b ? CharaCommand{BUTTON_HYPER, BUTTON_GUARD, c.hyper, kCharaHyperCost, nullptr}
        : CharaCommand{BUTTON_SP | BUTTON_WB, BUTTON_HYPER, c.hyper, kCharaHyperCost, nullptr},
      b ? CharaCommand{BUTTON_DASH | BUTTON_HYPER, BUTTON_SP, c.dashSp, kCharaSpecialCost, nullptr}
        : CharaCommand{BUTTON_DASH | BUTTON_SP, BUTTON_HYPER, c.dashSp, kCharaSpecialCost, nullptr},
      b ? CharaCommand{BUTTON_HYPER, BUTTON_SP, c.sp, kCharaSpecialCost, nullptr}
        : CharaCommand{BUTTON_SP, BUTTON_HYPER, c.sp, kCharaSpecialCost, nullptr},
      b ? CharaCommand{BUTTON_HYPER, BUTTON_WB, c.wb, kCharaSpecialCost, nullptr}
        : CharaCommand{BUTTON_WB, BUTTON_HYPER, c.wb, kCharaSpecialCost, nullptr},
      b ? CharaCommand{BUTTON_HYPER, BUTTON_DASH, c.dash, kCharaSpecialCost, nullptr}
        : CharaCommand{BUTTON_DASH, BUTTON_HYPER, c.dash, kCharaSpecialCost, nullptr},
      b ? CharaCommand{BUTTON_HYPER, BUTTON_WA, c.plain, kCharaSpecialCost, nullptr}
        : CharaCommand{0, BUTTON_HYPER, c.plain, kCharaSpecialCost, nullptr},
  };
  size_t n = 0;
  for (const CharaCommand& line : lines) {
    // Lines with a negative code are dropped and the rest keep their order; for example, c.dashSp
    // = -1 leaves five lines.
    if (line.code >= 0) out[n++] = line;
  }
  return n;
}

size_t CharaMoveLines(const CharaMoveCodes& c, CharaCommand out[kCharaMaxMoveLines]) {
  // The more specific combinations come first, because CharaTryMoves takes the first match. Plain
  // WA last keeps it from hiding SP+WA or DASH+WA.
  const CharaCommand lines[kCharaMaxMoveLines] = {
      {BUTTON_SP, BUTTON_WB, c.spWb, 0.0f, nullptr},
      {BUTTON_SP | BUTTON_DASH, BUTTON_WA, c.spDashWa, 0.0f, nullptr},
      {BUTTON_SP, BUTTON_WA, c.spWa, 0.0f, nullptr},
      {0, BUTTON_WB, c.wb, 0.0f, nullptr},
      {BUTTON_DASH, BUTTON_WA, c.dashWa, 0.0f, nullptr},
      {0, BUTTON_WA, c.wa, 0.0f, nullptr},
  };
  size_t n = 0;
  for (const CharaCommand& line : lines) {
    if (line.code >= 0) out[n++] = line;
  }
  return n;
}

bool CharaTrySpecials(PlayerData* p, const CharaCommand* lines, size_t count) {
  // A line whose hyper cost cannot be paid does not stop the search; the next matching line is
  // tried.
  if (!PlayerCanUseSpecial(p)) return false;
  for (size_t i = 0; i < count; ++i) {
    const CharaCommand& line = lines[i];
    if (!LineMatches(p, line)) continue;
    const ActionCode code = LineCode(line, p);
    if (code < 0) continue;
    if (!PlayerUseHyper(p, line.cost)) continue;
    return CharaStartAction(p, code);
  }
  return false;
}

bool CharaTryDashOrShield(PlayerData* p) {
  // A dash press wins over guard pressed on the same frame.
  if (CharaPressed(p->buttons.dash)) {
    PlayerStartDash(p, 0);
    return true;
  }
  if (CharaPressed(p->buttons.guard) && PlayerUseHyper(p, kCharaShieldCost) && PlayerCanUseShield(p)) {
    PlayerStartShield(p, 0);
    return true;
  }
  return false;
}

bool CharaTryMoves(PlayerData* p, const CharaCommand* lines, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const CharaCommand& line = lines[i];
    if (!LineMatches(p, line)) continue;
    const ActionCode code = LineCode(line, p);
    // kCharaRestart reruns the current action from frame 0 without changing its code.
    if (code == kCharaRestart) {
      p->actionFrame = 0;
      p->meleeConnected = 0;
      (void)CharaRunAction(p, p->action);
      return true;
    }
    if (code < 0) continue;
    return CharaStartAction(p, code);
  }
  return false;
}

bool CharaSelectAction(PlayerData* p, const CharaCommand* specials, size_t specialCount, const CharaCommand* moves,
                       size_t moveCount) {
  if (CharaTrySpecials(p, specials, specialCount)) return true;
  // Specials can start from any action, but ordinary moves only from neutral or dash.
  if (p->action == ACTION_NEUTRAL || p->action == ACTION_DASH) {
    // When a dash or shield starts, the moves are not tried and control falls to running whatever
    // p->action now is.
    if (!CharaTryDashOrShield(p) && CharaTryMoves(p, moves, moveCount)) return true;
  }
  // Runs the current action when nothing new started; a freshly started action has already run its
  // first frame inside CharaStartAction.
  return CharaRunAction(p, p->action);
}

bool CharaSelectStandard(PlayerData* p, const CharaSpecialCodes& specials, const CharaMoveCodes& moves) {
  return CharaSelectChoosing(p, specials, moves, nullptr, 0);
}

bool CharaSelectChoosing(PlayerData* p, const CharaSpecialCodes& specials, const CharaMoveCodes& moves,
                         const CharaChooser* choosers, size_t chooserCount) {
  // Both lists are rebuilt on the stack on each call, so attaching choosers never changes shared
  // data.
  CharaCommand s[kCharaMaxSpecialLines];
  CharaCommand m[kCharaMaxMoveLines];
  const size_t ns = CharaSpecialLines(p->controlScheme, specials, s);
  const size_t nm = CharaMoveLines(moves, m);
  // A chooser attaches to every line carrying its code in both lists; a later chooser with the
  // same code replaces an earlier one.
  for (size_t c = 0; c < chooserCount; ++c) {
    for (size_t i = 0; i < ns; ++i) {
      if (s[i].code == choosers[c].code) s[i].choose = choosers[c].choose;
    }
    for (size_t i = 0; i < nm; ++i) {
      if (m[i].code == choosers[c].code) m[i].choose = choosers[c].choose;
    }
  }
  return CharaSelectAction(p, s, ns, m, nm);
}

// ---------------------------------------------------------------- creates

int CharaBeam(const PlayerData* p, int code, const float pos[3], float angle, int startAge) {
  // Every creator routes through the character's own slot and passes her serial and side with the
  // new object.
  return CallSlotOr(-1, BeamCreateTable, p->chara, code, pos, angle, p->serial, startAge, p->side);
}

int CharaLaser(const PlayerData* p, int code, const float pos[3], float angle) {
  return CallSlotOr(-1, LaserCreateTable, p->chara, code, pos, angle, p->serial, p->side, p->colourSlot);
}

int CharaMissile(const PlayerData* p, int code, const float pos[3], float angle) {
  return CallSlotOr(-1, MissileCreateTable, p->chara, code, pos, angle, p->serial, 0, p->side, p->colourSlot);
}

int CharaFlash(const PlayerData* p, int code, const float pos[3], float angle) {
  return CallSlotOr(-1, FlashCreateTable, p->chara, code, pos, angle, p->serial, 0, p->side);
}

int CharaFlashAhead(const PlayerData* p, float distance, int code, float angle) {
  float at[3];
  CharaAhead(p, distance, at);
  return CharaFlash(p, code, at, angle);
}

EffectData* CharaOwnEffect(const PlayerData* p, int code, int sub, const float pos[3], float angle) {
  return CallKindSlot(EffectCreateTable, p->chara, code, sub, pos, angle, p->serial, 0, p->side);
}

EffectData* CharaCommonEffect(const PlayerData* p, int code, int sub, const float pos[3], float angle) {
  // Unlike CharaOwnEffect, this uses the CHARA_NONE slot, the effect set shared by all characters.
  return CallKindSlot(EffectCreateTable, CHARA_NONE, code, sub, pos, angle, p->serial, 0, p->side);
}

int CharaEnemy(const PlayerData* p, int variant) {
  return CallSlotOr(-1, EnemyCreateTable, p->chara, variant, p->serial, p->side, p->colourSlot);
}

EnemyData* CharaNewEnemy(const PlayerData* p, int variant) {
  const int i = CharaEnemy(p, variant);
  // A negative or out-of-range index gives null instead of a pointer into EnemyList.
  if (i < 0 || static_cast<size_t>(i) >= EnemyList.size()) return nullptr;
  return &EnemyList[static_cast<size_t>(i)];
}

EffectData* CharaTrailPuff(const PlayerData* p, int first, const float pos[3], float baseAngle, float spread,
                           RunOrder order, int sub) {
  // Picks one of eight consecutive codes from `first` and an angle within `spread` of the base, in
  // the given order.
  const RunDraw d = DrawRunEffect(first, 8, baseAngle, spread, order);
  return CharaCommonEffect(p, d.code, sub, pos, d.angle);
}

void CharaLungeTrail(const PlayerData* p, float minSpeed, float angle, float spread, RunOrder order, int sub) {
  // Puffs only at or above minSpeed, from the effect run that starts at 2600.
  if (p->speed < minSpeed) return;
  (void)CharaTrailPuff(p, 2600, p->pos, angle, spread, order, sub);
}

int CharaSideColour(const PlayerData* p, int k) {
  // Only sides 1 and 2 and entries 0 to 2 are read; anything else gives colour 0.
  if (p->side < 1 || p->side > 2 || k < 0 || k > 2) return 0;
  return SideColourTable[p->side][k];
}

// ---------------------------------------------------------------- special start

CharaStartFx CharaSpecialFx(float spin, float tilt) {
  return CharaStartFx{10, 6, 100, 0.75f, 100, spin, tilt, 20, 0.5f, true};
}

CharaStartFx CharaHyperFx(int darkFrames, float darkStrength, float spin, float tilt, int blurFrames,
                          float blurStrength) {
  // Same layout as CharaSpecialFx, but the dark and blur lengths and strengths come from the
  // caller.
  return CharaStartFx{20, 7, darkFrames, darkStrength, 100, spin, tilt, blurFrames, blurStrength, true};
}

// The shield kind and sound always apply; each timed effect is skipped when its frame count is
// zero or less.
void CharaStartSequence(PlayerData* p, const CharaStartFx& fx) {
  PlayerSetShieldKind(p, fx.shieldRequest);
  PlaySoundEffect(fx.sound);
  if (fx.darkFrames > 0) DarkAdd(fx.darkFrames, fx.darkStrength);
  if (fx.speedlineFrames > 0) SpeedlineAdd(fx.speedlineFrames, p->pos, fx.speedlineSpin, fx.speedlineTilt);
  if (fx.blurFrames > 0) BlurRequest(fx.blurFrames, fx.blurStrength, 2);
  if (fx.effect250) (void)CharaCommonEffect(p, 250, 0, p->pos, 0.0f);
}

// ---------------------------------------------------------------- drawing

int CharaCycle(int n) {
  // Ping-pongs 0,1,2,1: n = 0..7 gives 0,1,2,1,0,1,2,1.
  const int c = n % 4;
  return c == 3 ? 1 : c;
}

// Starts 0,1, then repeats 2,3,4,3; for example, n = 5 gives 2+3 = 5, mapped to 3, and n = 6 gives
// 2.
int CharaWave(int n) {
  if (n < 2) return n;
  const int w = 2 + (n - 2) % 4;
  return w == 5 ? 3 : w;
}

// For example, frame 17, step 5 and cap 2 give 3, capped to 2.
int CharaFrameDiv(int frame, int step, int cap) {
  const int i = frame / step;
  return i > cap ? cap : i;
}

// Before start the result is 0, and at start it is 1; with start 10 and step 4, frames 10 to 13
// give 1 and frame 14 gives 2.
int CharaStepFrom(int frame, int start, int step, int cap) {
  if (frame < start) return 0;
  const int i = (frame - start) / step + 1;
  return i > cap ? cap : i;
}

// The radian angle becomes a 16-bit angle. A facing into the left half (|angle| ≥ pi/2) adds an X
// half-turn so the sprite is not upside down. The rotations are returned even for a null model, so
// trails can reuse them.
CharaRotation CharaOrientFacing(kiva::Model* m, float angle) {
  const int32_t z = kiva::RadToAngle(angle);
  const bool upright = GameAbs(angle) < kHalfPi;
  if (m != nullptr) {
    m->RotateZ(z);
    if (!upright) m->RotateX(kHalfTurn);
    m->RotateY(kHalfTurn);
  }
  return CharaRotation{upright ? 0 : kHalfTurn, kHalfTurn, z};
}

CharaRotation CharaOrientMirror(kiva::Model* m, bool right) {
  if (right && m != nullptr) m->RotateY(kHalfTurn);
  // Only a right-side opponent adds the Y half-turn.
  return CharaRotation{0, right ? kHalfTurn : 0, 0};
}

namespace {

// The rotations of either rule, the facing rule turned by `angle`.
CharaRotation RotationAt(const PlayerData* p, int orientation, float angle) {
  // Passing null models makes this compute the rotations without touching any model.
  if (orientation == CHARA_ORIENT_MIRROR) return CharaOrientMirror(nullptr, p->opponentOnRight == 1);
  return CharaOrientFacing(nullptr, angle);
}

// A frame that is not loaded draws nothing and returns null. Models are shared, so the transform
// is reset on every draw, and the scale is set before the rotations.
kiva::Model* DrawPoseAt(const PlayerData* p, ActionCode code, int frame, int orientation, float angle,
                        bool resetColour, const CharaPoseLook& look = CharaPoseLook{}) {
  kiva::Model* m = CharaModel(p->colourSlot, code, frame);
  if (m == nullptr) return nullptr;
  if (resetColour) ModelResetDiffuse(&m);
  if (look.tinted) m->SetDiffuse(look.alpha, look.red, look.green, look.blue, -1);
  m->ResetTransform();
  if (look.scaled) m->SetScale(look.scaleX, look.scaleY, 1.0f);
  if (orientation == CHARA_ORIENT_MIRROR) {
    (void)CharaOrientMirror(m, p->opponentOnRight == 1);
  } else {
    (void)CharaOrientFacing(m, angle);
  }
  // Drawn at height 0; the fighter's own z is not used here.
  m->SetPosition(p->pos[0], p->pos[1], 0.0f);
  m->Update(0.0f);
  m->Render();
  return m;
}

void AddTrailAt(const PlayerData* p, kiva::Model* m, int orientation, float angle) {
  if (m == nullptr) return;
  // The afterimage takes the same rotations the pose was drawn with, so it lines up with the
  // sprite.
  const CharaRotation r = RotationAt(p, orientation, angle);
  const int32_t rotation[3] = {r.x, r.y, r.z};
  BlurAfterimageCreate(m, 1, *p, rotation, 0);
}

}  // namespace

CharaRotation CharaRotationOf(const PlayerData* p, int orientation) { return RotationAt(p, orientation, p->facing); }

kiva::Model* CharaDrawPose(const PlayerData* p, ActionCode code, int frame, int orientation, bool resetColour) {
  return DrawPoseAt(p, code, frame, orientation, p->facing, resetColour);
}

kiva::Model* CharaDrawPoseLook(const PlayerData* p, ActionCode code, int frame, int orientation, bool resetColour,
                               const CharaPoseLook& look) {
  return DrawPoseAt(p, code, frame, orientation, p->facing, resetColour, look);
}

void CharaAddTrail(const PlayerData* p, kiva::Model* m, int orientation) {
  AddTrailAt(p, m, orientation, p->facing);
}

// Later tests override earlier ones, so right beats left beats down beats up. Left and right are
// taken relative to the opponent, so moving toward them gives base+5; with Bexil's base 366 these
// are BEXIL_FWD and BEXIL_BCK.
ActionCode CharaNeutralSet(const PlayerData* p, ActionCode base) {
  ActionCode code = base;
  const bool right = p->opponentOnRight == 1;
  if (CharaHeld(p->buttons.up)) code = base + 5;
  if (CharaHeld(p->buttons.down)) code = base + 6;
  if (CharaHeld(p->buttons.left)) code = right ? base + 6 : base + 5;
  if (CharaHeld(p->buttons.right)) code = right ? base + 5 : base + 6;
  return code;
}

void CharaDrawNeutral(PlayerData* p, ActionCode base, bool resetColour) {
  const ActionCode code = CharaNeutralSet(p, base);
  // The pose changes every 5 frames: frames 0–4 show 0, 5–9 show 1, 10–14 show 2 and 15–19 show 1.
  kiva::Model* m = CharaDrawPose(p, code, CharaCycle(p->actionFrame / 5), CHARA_ORIENT_MIRROR, resetColour);
  CharaAddTrail(p, m, CHARA_ORIENT_MIRROR);
}

bool CharaDashAway(const PlayerData* p) {
  const float a = GameAbs(p->facing);
  // True when the facing points away from the opponent's side; exactly ±pi/2 counts as neither.
  return (p->opponentOnRight == 1 && a > kHalfPi) || (p->opponentOnRight == 0 && a < kHalfPi);
}

void CharaDrawDash(PlayerData* p, ActionCode base, int frame, bool resetColour) {
  // base+1 is the dash set, which for Bexil is 367.
  kiva::Model* m = CharaDrawPose(p, base + 1, frame, CHARA_ORIENT_FACING, resetColour);
  CharaAddTrail(p, m, CHARA_ORIENT_FACING);
}

int CharaKnockOutFrame(const PlayerData* p) {
  // From frame 100 on nothing is drawn.
  if (p->actionFrame >= 100) return -1;
  // Ping-pongs every 3 frames, shifted by 3 on even game frames, so it flickers between frames 0–2
  // and 3–5 of the set at base+2 (BEXIL_LOSE for her).
  return CharaCycle(p->actionFrame / 3) + (GameFrame % 2 == 0 ? 3 : 0);
}

void CharaDrawKnockOut(PlayerData* p, ActionCode base, bool resetColour) {
  const int frame = CharaKnockOutFrame(p);
  if (frame < 0) return;
  (void)CharaDrawPose(p, base + 2, frame, CHARA_ORIENT_FACING, resetColour);
}

void CharaLayerList::Standing(const PlayerData* p, ActionCode base) {
  // Uses the same set choice and 5-frame cycle as CharaDrawNeutral.
  Add(CharaNeutralSet(p, base), CharaCycle(p->actionFrame / 5), CHARA_ORIENT_MIRROR, true, true, false);
}

void CharaRenderLayers(const PlayerData* p, const CharaLayer* layers, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const CharaLayer& l = layers[i];
    if (l.blendWrap) kiva::SetBlendMode(1);
    // Layers draw in array order, so later layers land on top.
    kiva::Model* m = DrawPoseAt(p, l.set, l.index, l.orientation, l.angle, l.resetColour);
    if (l.trail) AddTrailAt(p, m, l.orientation, l.angle);
    if (l.blendWrap) kiva::SetBlendMode(1);
  }
}

void CharaDrawLayered(const PlayerData* p, ActionCode handler, CharaLayersFn layersOf) {
  CharaLayer layers[kCharaMaxLayers];
  // layersOf fills the array and returns its count, which must not exceed kCharaMaxLayers.
  CharaRenderLayers(p, layers, layersOf(handler, p, layers));
}

// ---------------------------------------------------------------- computer opponent

CpuInputFn CharaCpuGenerator(int chara, int difficulty) {
  // The difficulty is clamped to EASY..HARD, and each character owns four consecutive slots
  // starting at chara*4.
  if (!InCharaTable(chara)) return nullptr;
  int level = difficulty;
  if (level < DIFFICULTY_EASY) level = DIFFICULTY_EASY;
  if (level > DIFFICULTY_HARD) level = DIFFICULTY_HARD;
  return KindSlot(CpuInputTable, chara * 4 + level);
}

void CharaCpuRenew(ButtonWord& key, int period) {
  // The random key persists between renewals; a period of zero or less never renews it.
  if (period > 0 && GameFrame % period == 0) key = static_cast<ButtonWord>(kiva::RandInt(0, 255));
}

const PlayerData* CharaCpuBegin(ButtonWord& key, PlayerData* p, ButtonWord* out, int period, bool easyRest,
                                float* distance) {
  CharaCpuRenew(key, period);
  // With easyRest, WA and WB are cleared on frames 71 to 169 of every 170-frame cycle, so attacks
  // rest for 99 of 170 frames.
  if (easyRest && GameFrame % 170 > 70) CharaKeyClear(key, BUTTON_WA | BUTTON_WB);
  const PlayerData* o = PlayerGetOpponent(p->side);
  // With no opponent, the random key is written out here and null tells the caller to stop.
  if (o == nullptr) {
    if (out != nullptr) *out = key;
    return nullptr;
  }
  if (distance != nullptr) *distance = PlayerGetDistanceToOpponent(p);
  return o;
}

void CharaCpuSteer(ButtonWord& key, const PlayerData* p, const float target[2]) {
  CharaKeyClear(key, kDirectionBits);
  PlayerSteerKeysToward(&key, p, target);
}

// For example, window 50 is open on 50 of every 200 frames.
bool CharaCpuInWindow(int window) { return (GameFrame + 333) % 200 < window; }

void CharaCpuCircle(const float centre[2], float radius, int period, float out[2]) {
  // One lap takes `period` frames.
  const float u = kTwoPi * static_cast<float>(GameFrame % period) / static_cast<float>(period);
  out[0] = centre[0] + radius * GameCos(u);
  out[1] = centre[1] + radius * GameSin(u);
}

void CharaCpuOrbit(const PlayerData* o, float d, float add, int period, float out[2]) {
  // The radius is a quarter of (d + add); for example, d 400 and add 0 give 100 around the
  // opponent.
  CharaCpuCircle(o->pos, (d + add) * 0.25f, period, out);
}

void CharaCpuSweep(const PlayerData* o, float radius, int period, float out[2]) {
  const float u = kTwoPi * static_cast<float>(GameFrame % period) / static_cast<float>(period);
  out[0] = radius * GameCos(u) - o->pos[0];
  out[1] = radius * GameSin(u) - o->pos[1];
}

void CharaCpuDefaultMode(PlayerData* p, int initial) {
  // Mode 0 means not yet chosen.
  if (p->cpuMode == 0) p->cpuMode = initial;
}

void CharaCpuSwitchMode(PlayerData* p, int period, bool twoAlways) {
  // Acts only on the last frame of each period; modes other than 1 and 2 never change here.
  if (period <= 0 || GameFrame % period != period - 1) return;
  if (p->cpuMode == 2) {
    if (twoAlways || kiva::RandInt(0, 100) < 40) p->cpuMode = 1;
  } else if (p->cpuMode == 1) {
    if (kiva::RandInt(0, 100) < 40) p->cpuMode = 2;
  }
}

void CharaCpuMove(ButtonWord& key, PlayerData* p, const PlayerData* o, float d, const CharaCpuMoves& moves) {
  CharaCpuDefaultMode(p, 2);
  // Steering happens only inside the window; outside it, the random directions stand.
  if ((p->cpuMode == 1 || p->cpuMode == 2) && CharaCpuInWindow(moves.window)) {
    float target[2];
    if (p->cpuMode == 1) {
      CharaCpuOrbit(o, d, moves.orbitAdd, moves.orbitPeriod, target);
    } else {
      CharaCpuSweep(o, moves.sweepRadius, moves.sweepPeriod, target);
    }
    CharaCpuSteer(key, p, target);
  }
  // Mode 2 turns to 1 (always, or at the odds); only a fighter that was in
  // mode 1 draws for the way back (one switch per turn of the count).
  CharaCpuSwitchMode(p, moves.switchPeriod, moves.twoAlways);
}

void CharaCpuChase(ButtonWord& key, const PlayerData* o) {
  // While the opponent is in knockback, dash is pressed on one frame in every 50.
  if (o != nullptr && o->action == ACTION_KNOCKBACK && (GameFrame + 333) % 50 == 0) CharaKeySet(key, BUTTON_DASH);
}

void CharaCpuCancelAttempt(ButtonWord& key, const PlayerData* p, const PlayerData* o) {
  if (p->action == ACTION_NEUTRAL || p->action == ACTION_DASH) return;
  // Only inside her own move, from frame 20 on, and on every fourth frame.
  if (p->actionFrame < 20 || p->actionFrame % 4 != 0) return;
  if (p->heat < 1.0f || kiva::RandInt(0, 100) < 10 || (o != nullptr && o->action == ACTION_KNOCKBACK)) {
    CharaKeySet(key, BUTTON_DASH);
  }
}

void CharaCpuHyperAttempt(ButtonWord& key, const PlayerData* p, const PlayerData* o, float d, float maxDistance) {
  // Only at hard difficulty with at least 3 hyper.
  if (MatchSetup.difficulty < DIFFICULTY_HARD || p->hyper < 3.0f) return;
  // Writing !(d < maxDistance) rejects a NaN distance as well as a distant opponent.
  if (o == nullptr || o->action != ACTION_KNOCKBACK || !(d < maxDistance)) return;
  // The whole key is replaced by the fixed word, not merged with it.
  if ((kiva::RandInt(0, 100) + GameFrame) % 50 < 10) key = 0x160;
}

bool CharaCpuMeleeReach(const PlayerData* o, float d, int odds) {
  // A larger `odds` lowers the chance that RandInt(0, odds) comes under 10; an opponent in
  // knockback qualifies regardless.
  if (o == nullptr || o->action == ACTION_NEUTRAL || o->shieldTimer != 0 || !(d < 200.0f)) return false;
  const bool chance = kiva::RandInt(0, odds) < 10;
  return chance || o->action == ACTION_KNOCKBACK;
}

void CharaCpuRecovery(ButtonWord& key, const PlayerData* p, bool always) {
  if (p->action != ACTION_KNOCKBACK) return;
  // During her own knockback, WB is let go when `always` is set, when heat is at most 1.25, or
  // when life is above a third of the maximum.
  if (always || p->heat <= 1.25f || p->life > p->maxLife / 3) CharaKeyClear(key, BUTTON_WB);
}
