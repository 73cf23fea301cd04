// The common actions and their draws.
#include "game/battle/commonact.h"

#include <cstdio>

#include "engine/app/math.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/battle/popup.h"
#include "game/effects/blur.h"
#include "game/effects/commoneffect.h"
#include "game/effects/effect.h"
#include "game/shell/charparam.h"
#include "game/shell/sound.h"

namespace {

// Pressed matches only the press state. Held accepts every state numerically above
// BUTTON_STATE_RELEASED.
bool Pressed(int32_t state) { return state == BUTTON_STATE_PRESSED; }
bool Held(int32_t state) { return state > BUTTON_STATE_RELEASED; }

// The common effects go through entry 0 of the effect table.
EffectData* CommonEffect(int code, int sub, const float pos[3], float angle, const PlayerData* p) {
  // p must not be null. The effect is tagged with the fighter's serial and side so that it belongs
  // to that fighter.
  return EffectCreateTable[0](code, sub, pos, angle, p->serial, 0, p->side);
}

// Gives the logic slot's result for code, with true as the fallback value handed to CallSlotOr.
bool RunLogic(int code, PlayerData* p) {
  return CallSlotOr(true, ActionLogicTable, code, p);
}

void RunDraw(int code, PlayerData* p) { CallKindSlot(ActionDrawTable, code, p); }

void FaceOpponent(PlayerData* p, const PlayerData* o) {
  // Faces along angle 0 when the opponent has the larger x and along pi otherwise, including when
  // both share the same x. Facing and aim are set together.
  p->facing = p->aim = p->pos[0] < o->pos[0] ? 0.0f : kPi;
}

// Frames 0..12, even frames: a shield bubble above the fighter.
void ShieldBubble(PlayerData* p, float scale) {
  // Frames 0, 2, ..., 12 each spawn one bubble, seven in all.
  if (p->actionFrame > 12 || p->actionFrame % 2 != 0) return;
  // The turn is drawn before the code, deliberately.
  const auto d = DrawRunEffect(2690, 8, kHalfPi, 0.1f, RunOrder::AngleFirst);
  // The bubble sits 48 units lower on y than the fighter.
  const float at[3] = {p->pos[0], p->pos[1] - 48.0f, p->pos[2]};
  EffectSetScale(CommonEffect(d.code, 13, at, d.angle, p), scale);
}

// Breaks the opponent's open shield down to its closing frames.
void BreakShield(const PlayerData* p, PlayerData* o, int sound) {
  // Callers only get here when the opponent's shieldTimer is above 50, so setting it to 10 always
  // shortens the shield.
  MessageAdd(4, o->pos, p->serial);
  o->shieldTimer = 10;
  PlaySoundEffect(sound);
}

}  // namespace

void CommonLoad(int colourSlot) {
  // A colour slot outside the table loads nothing.
  if (colourSlot < 0 || colourSlot >= kColourSlotCount) return;
  ModelSet& set = ModelTable[colourSlot][ACTION_SHIELD];
  // Each pass pushes one texture and one model, even a null one, so index i of both vectors stays
  // paired. PlayerDrawShields reads models 0..3 of colour slot 0.
  for (int i = 0; i < 4; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "shield0%d", i);
    kiva::Texture* tex = kiva::CreateTextureFromPack("mdl\\charaCmnA.dat", key, 1, nullptr);
    set.textures.push_back(tex);
    kiva::Model* model = kiva::CreatePlaneModelXY(320.0f, 320.0f, 2, 2, 1.0f, nullptr);
    set.models.push_back(model);
    if (model != nullptr) {
      model->SetTexture(0, tex, -1, -1);
      model->SetLightType(0x400, -1);
      model->BuildShader(-1);
    }
  }
}

bool CommonActNeutral(PlayerData* p) {
  // Only characters 3..18 forward to their module's neutral step at PlayerActionBase + 0. That
  // step's result is ignored and the action always reports true.
  if (p->chara >= 3 && p->chara <= 18) RunLogic(PlayerActionBase(p->chara) + 0, p);
  return true;
}

bool CommonActDash(PlayerData* p) {
  // An out-of-range character gets zero speeds, so a dash adds no speed and gives no free
  // movement.
  const bool known = p->chara >= 0 && p->chara < kCharaCount;
  float hold = known ? CharacterParamTable[p->chara].dashHoldSpeed : 0.0f;
  float move = known ? CharacterParamTable[p->chara].moveSpeed : 0.0f;
  // The slow condition quarters both speeds, for example a hold speed of 8 becomes 2.
  if (p->conditionOn[CONDITION_SLOW] == 1) {
    hold *= 0.25f;
    move *= 0.25f;
  }
  const bool dashHeld = Held(p->buttons.dash);
  // Holding dash only lifts speed up to the hold speed and never lowers a faster one. Each frame
  // that lifts it also adds 0.012 heat.
  if (dashHeld && p->speed < hold) {
    p->speed = hold;
    p->heat += 0.012f;
  }
  const float input = GetInputAngle(p->buttons);
  // An input angle of two pi or more is treated as no direction, and the aim is left alone.
  if (input < kTwoPi) TurnToward(p->aim, input, 0.08f);
  p->moveAngle = p->facing = p->aim;
  // At or below friction the dash drops to neutral, but the rest of this frame still runs,
  // including the trail and the character steps.
  if (p->speed <= p->friction) {
    p->speed = 0.0f;
    p->action = ACTION_NEUTRAL;
  }
  // Without dash held, each held direction shifts the position directly by move on its axis, so a
  // diagonal moves on both axes.
  if (!dashHeld) {
    if (Held(p->buttons.up)) p->pos[1] += move;
    if (Held(p->buttons.down)) p->pos[1] -= move;
    if (Held(p->buttons.left)) p->pos[0] -= move;
    if (Held(p->buttons.right)) p->pos[0] += move;
  }
  // A trail effect is spawned on frames 0, 5, 10 and so on.
  if (p->actionFrame % 5 == 0) CommonEffect(100, 0, p->pos, p->facing, p);
  if (p->chara == CHARA_QUILL) RunLogic(92, p);
  if (p->chara == CHARA_WREN) RunLogic(426, p);
  return true;
}

bool CommonActKnockback(PlayerData* p) {
  const ButtonStates& b = p->buttons;
  // A burst is one attack button held while the other is pressed this frame, or guard pressed. It
  // fires only if PlayerUseHyper(p, 1.0f) succeeds.
  const bool burst = (Held(b.wa) && Pressed(b.wb)) || (Held(b.wb) && Pressed(b.wa)) || Pressed(b.guard);
  if (burst && PlayerUseHyper(p, 1.0f)) {
    PlayerSetShieldKind(p, 1);
    p->action = ACTION_SHIELD_PUSH;
    p->actionFrame = 0;
    PlaySoundEffect(11);
    BlurRequest(10, 0.75f, 1);
    // The opponent's shield breaks only when the push connects and that shield is still open
    // (timer above 50).
    if (PlayerPushOpponent(p, 150.0f, 18.0f)) {
      PlayerData* o = PlayerGetOpponent(p->side);
      if (o != nullptr && o->shieldTimer > 50) BreakShield(p, o, 25);
    }
    // The shield-push logic also runs in this same frame, and its result becomes this action's
    // result.
    return RunLogic(ACTION_SHIELD_PUSH, p);
  }
  // From frame 15 a dash may cancel the knock-back. From frame 30 the fighter recovers to neutral.
  // The dash is checked first.
  if (p->actionFrame >= 15 && Pressed(b.dash)) {
    PlayerStartDash(p, 1);
    return true;
  }
  if (p->actionFrame >= 30) {
    p->action = ACTION_NEUTRAL;
    p->actionFrame = 0;
  }
  // QUILL's own knock-back step runs in every frame that neither bursts nor
  // dashes out.
  if (p->chara == CHARA_QUILL) RunLogic(94, p);
  return true;
}

bool CommonActShield(PlayerData* p) {
  PlayerData* o = PlayerGetOpponent(p->side);
  if (o != nullptr) {
    if (p->actionFrame == 0) FaceOpponent(p, o);
    // Only on frame 5. Centres must lie within the sum of both scaled shield radii, for example
    // 100*1 + 80*1 = 180.
    if (p->actionFrame == 5 && o->shieldTimer > 50 &&
        GetDistance(p->pos, o->pos) <= p->shieldRadius * p->shieldScale + o->shieldRadius * o->shieldScale) {
      BreakShield(p, o, 12);
    }
  }
  ShieldBubble(p, 0.2f);
  // A dash pressed from frame 5 wins over the frame-20 recovery.
  if (p->actionFrame >= 5 && Pressed(p->buttons.dash)) {
    PlayerStartDash(p, 1);
  } else if (p->actionFrame >= 20) {
    p->action = ACTION_NEUTRAL;
    p->actionFrame = 0;
  }
  return true;
}

bool CommonActShieldPush(PlayerData* p) {
  PlayerData* o = PlayerGetOpponent(p->side);
  if (o != nullptr) {
    if (p->actionFrame == 0) FaceOpponent(p, o);
    // Only on frame 5, and unlike the plain shield the reach here is p's scaled shield radius
    // alone. A knocked-out opponent is never blown away.
    if (p->actionFrame == 5 && o->action != ACTION_KNOCK_OUT &&
        GetDistance(p->pos, o->pos) <= p->shieldRadius * p->shieldScale) {
      o->action = ACTION_BLOWN_AWAY;
      o->actionFrame = 0;
      // The opponent is sent straight away from p at speed 20.
      o->aim = GameAtan2(o->pos[1] - p->pos[1], o->pos[0] - p->pos[0]);
      o->speed = 20.0f;
      o->moveAngle = o->aim;
      PlaySoundEffect(12);
    }
  }
  ShieldBubble(p, 0.25f);
  // A dash may cancel from frame 20, and the push ends by itself at frame 30.
  if (p->actionFrame >= 20 && Pressed(p->buttons.dash)) {
    PlayerStartDash(p, 1);
  } else if (p->actionFrame >= 30) {
    p->action = ACTION_NEUTRAL;
    p->actionFrame = 0;
  }
  return true;
}

bool CommonActBlownAway(PlayerData* p) {
  // A dash may cancel from frame 30, and the fighter recovers at frame 40.
  if (p->actionFrame >= 30 && Pressed(p->buttons.dash)) {
    PlayerStartDash(p, 1);
  } else if (p->actionFrame >= 40) {
    p->action = ACTION_NEUTRAL;
    p->actionFrame = 0;
  }
  return true;
}

bool CommonActKnockOut(PlayerData* p) {
  // The character's own knock-out step runs every frame, before the common timeline below.
  switch (p->chara) {
    case CHARA_VIRNE: RunLogic(52, p); break;
    case CHARA_QUILL: RunLogic(93, p); break;
    case CHARA_DOBRA: RunLogic(126, p); break;
    case CHARA_FENWY: RunLogic(169, p); break;
    case CHARA_GORSE: RunLogic(202, p); break;
    case CHARA_CORVI: RunLogic(399, p); break;
    case CHARA_TAVIEL: RunLogic(466, p); break;
    default: break;
  }
  if (p->actionFrame == 0) {
    p->speed = 0.0f;
    GameStartFinishText(0);
    CommonEffect(900, 0, p->pos, p->facing, p);
  }
  if (p->actionFrame == 100) {
    CommonEffect(901, 0, p->pos, p->facing, p);
    // The 16 base directions are 2*pi/16 apart (i = 4 gives pi/2). Each of the two effects gets
    // its own jitter of up to 0.2 either way.
    for (int i = 0; i < 16; ++i) {
      const float a = static_cast<float>(i) / 16.0f * kTwoPi;
      const float a1 = a + kiva::RandFloat(-0.2f, 0.2f);
      CommonEffect(910, 0, p->pos, a1, p);
      const float a2 = a + kiva::RandFloat(-0.2f, 0.2f);
      CommonEffect(911, 0, p->pos, a2, p);
    }
    PlaySoundEffect(12);
  }
  // This ends the match normally at frame 200, which needs actionFrame to keep advancing while the
  // fighter is knocked out.
  if (p->actionFrame == 200) {
    GameMatchOver = 1;
    GameEndReason = END_REASON_NORMAL;
  }
  return true;
}

namespace {
void ForwardDraw(PlayerData* p, int offset) {
  // Characters outside 3..18 draw nothing for the common actions. Shield and shield push share
  // draw offset 4, and knock-back and blown away share offset 3.
  if (p->chara < 3 || p->chara > 18 || p->chara == CHARA_EMPTY) return;
  RunDraw(PlayerActionBase(p->chara) + offset, p);
}
}  // namespace

void CommonDrawNeutral(PlayerData* p) { ForwardDraw(p, 0); }
void CommonDrawKnockback(PlayerData* p) { ForwardDraw(p, 3); }
void CommonDrawDash(PlayerData* p) { ForwardDraw(p, 1); }
void CommonDrawShield(PlayerData* p) { ForwardDraw(p, 4); }
void CommonDrawShieldPush(PlayerData* p) { ForwardDraw(p, 4); }
void CommonDrawBlownAway(PlayerData* p) { ForwardDraw(p, 3); }
void CommonDrawKnockOut(PlayerData* p) { ForwardDraw(p, 2); }

bool CommonSelectAction(PlayerData* p) {
  // Only neutral and dash can be interrupted here. Guard is tested first, so pressing guard and
  // dash together starts a shield. A dash started from a dash passes 1.
  if (p->action == ACTION_NEUTRAL || p->action == ACTION_DASH) {
    if (Pressed(p->buttons.guard) && PlayerCanUseShield(p)) {
      PlayerStartShield(p, 0);
    } else if (Pressed(p->buttons.dash) && p->conditionOn[CONDITION_NO_DASH] != 1) {
      PlayerStartDash(p, p->action == ACTION_DASH ? 1 : 0);
    }
  }
  // Runs the action that is current now, which may be the one just started, and returns its
  // result.
  return RunLogic(p->action, p);
}

void CommonCpuInput(PlayerData* p, ButtonWord* key) {
  const PlayerData* o = PlayerGetOpponent(p->side);
  if (o == nullptr) return;
  PlayerSteerKeysToward(key, p, o->pos);
  const float d = GetDistance(p->pos, o->pos);
  // Each side's 90-frame cycle is offset by 37 frames. Guard fires on 2 of every 90 frames while
  // the opponent dashes within 140. Dash fires on 20 of every 90 frames beyond 220. Between 140
  // and 220 neither fires.
  const int phase = (GameFrame + p->side * 37) % 90;
  if (d < 140.0f && o->action == ACTION_DASH && phase < 2) *key |= BUTTON_GUARD;
  if (d > 220.0f && phase >= 40 && phase < 60) *key |= BUTTON_DASH;
}

void PlayerSteerKeysToward(ButtonWord* keys, const PlayerData* p, const float target[2]) {
  // On each axis an equal coordinate sets neither key, and a larger target y sets UP.
  if (p->pos[0] > target[0]) *keys |= BUTTON_LEFT;
  if (p->pos[0] < target[0]) *keys |= BUTTON_RIGHT;
  if (p->pos[1] > target[1]) *keys |= BUTTON_DOWN;
  if (p->pos[1] < target[1]) *keys |= BUTTON_UP;
}

// Rejects only when the facing's cosine or sine points away from the target on that axis. A zero
// component or an equal coordinate never rejects. For example, facing 0 with the target at a
// smaller x gives false.
bool PlayerTestHeadingToward(const PlayerData* p, const float target[2]) {
  const float c = GameCos(p->facing);
  const float s = GameSin(p->facing);
  if (p->pos[0] < target[0] && c < 0.0f) return false;
  if (p->pos[0] > target[0] && c > 0.0f) return false;
  if (p->pos[1] < target[1] && s < 0.0f) return false;
  if (p->pos[1] > target[1] && s > 0.0f) return false;
  return true;
}
