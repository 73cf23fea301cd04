// The fighter record and the rules every fighter shares each frame.
#include "game/battle/player.h"

#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "game/battle/battlecamera.h"
#include "game/battle/commonact.h"
#include "game/battle/popup.h"
#include "game/effects/blur.h"
#include "game/shell/charparam.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"

// Side 1 is stored at index 0 and side 2 at index 1, as PlayerGetBySide and PlayerGetOpponent map
// them.
std::vector<PlayerData> PlayerList;

namespace {

// Indexed by the handicap setting 0..5; index 2 (9000) is also the fallback for any out-of-range
// handicap.
constexpr int32_t kHandicapLife[6] = {4500, 6750, 9000, 13500, 18000, 27000};

// These actions cool heat at 0.01 per frame, twice the 0.005 rate of other actions.
bool IsCommonCooling(int action) {
  return action == ACTION_NEUTRAL || action == ACTION_DASH || action == ACTION_SHIELD;
}

// The action selector of the fighter's character and control scheme. A
// CharaId without selectors (no character) gets the common selector, so the
// fighter still stands, dashes and shields.
SelectActionFn SelectorOf(const PlayerData& p) {
  const SelectActionFn fn =
      p.controlScheme == 1 ? KindSlot(SelectActionTableB, p.chara) : KindSlot(SelectActionTableA, p.chara);
  return fn != nullptr ? fn : &CommonSelectAction;
}

}  // namespace

// Any chara not listed, including a negative one, gives -1.
int PlayerActionBase(int chara) {
  switch (chara) {
    case CHARA_PELLA: return kActionBasePella;
    case CHARA_VIRNE: return kActionBaseVirne;
    case CHARA_QUILL: return kActionBaseQuill;
    case CHARA_DOBRA: return kActionBaseDobra;
    case CHARA_FENWY: return kActionBaseFenwy;
    case CHARA_GORSE: return kActionBaseGorse;
    case CHARA_ROTOR: return kActionBaseRotor;
    case CHARA_LUMEN: return kActionBaseLumen;
    case CHARA_JESSA: return kActionBaseJessa;
    case CHARA_BEXIL: return kActionBaseBexil;
    case CHARA_CORVI: return kActionBaseCorvi;
    case CHARA_WREN: return kActionBaseWren;
    case CHARA_TAVIEL: return kActionBaseTaviel;
    case CHARA_ROSK: return kActionBaseRosk;
    case CHARA_EMPTY: return kActionBaseEmpty;
    case CHARA_EBBE: return kActionBaseEbbe;
    default: return -1;
  }
}

// Returns the counter's value before the increment, so successive calls give distinct serials.
int PlayerNewSerial() { return PlayerSerialCounter++; }

void PlayerInit() {
  kiva::LogPrintf("-------------------------->> Player Init start <<--------------------------\n");
  PlayerList.reserve(2);
  for (int i = 0; i < 2; ++i) {
    PlayerData p{};
    p.kind = 0;
    p.serial = PlayerNewSerial();
    p.inputSource = 0;
    p.side = 0;
    p.colourSlot = 0;
    p.controlScheme = MatchSetup.controlScheme[i];
    p.chara = MatchSetup.chara[i];
    p.active = 1;
    // For example, handicap 4 gives 18000. Life, shown life and recoverable life all start equal
    // to that maximum.
    const int h = MatchSetup.handicap[i];
    p.maxLife = (h >= 0 && h < 6) ? kHandicapLife[h] : 9000;
    p.life = p.shownLife = p.recoverableLife = p.maxLife;
    p.energyA = 1.0f;
    p.energyB = 1.0f;
    p.hyperGain = 1.0f;
    if (p.chara == CHARA_GORSE) p.action = 210;
    if (p.chara == CHARA_CORVI) p.action = 407;
    if (p.chara == CHARA_EMPTY) p.charaState = 100;
    PlayerList.push_back(p);
  }
  kiva::LogPrintf("-------------------------->> Player Init orver <<--------------------------\n");
}

void PlayerExit() {
  kiva::LogPrintf("-------------------------->> Player Exit start <<--------------------------\n");
  kiva::LogPrintf("-------------------------->> Player Exit orver <<--------------------------\n");
}

PlayerData* PlayerGetBySide(int side) {
  // Side 1 maps to index 0 and side 2 to index 1; any other side maps to index 2, which is past
  // the two fighters, so the result is nullptr.
  const size_t i = side == 1 ? 0 : side == 2 ? 1 : 2;
  return i < PlayerList.size() ? &PlayerList[i] : nullptr;
}

PlayerData* PlayerGetOpponent(int side) {
  const size_t i = side == 1 ? 1 : side == 2 ? 0 : 2;
  return i < PlayerList.size() ? &PlayerList[i] : nullptr;
}

float PlayerGetAngleToOpponent(const PlayerData* p) {
  const PlayerData* o = PlayerGetOpponent(p->side);
  if (o == nullptr) return p->facing;
  // While the opponent is Quill with charaState's low byte equal to 1, the angle comes from this
  // fighter's own stick. An input angle of 2π or more falls back to pointing along x toward the
  // opponent.
  if (o->chara == CHARA_QUILL && (o->charaState & 0xFF) == 1) {
    const float a = GetInputAngle(p->buttons);
    if (a < kTwoPi) return a;
    return p->pos[0] < o->pos[0] ? 0.0f : kPi;
  }
  return GameAtan2(o->pos[1] - p->pos[1], o->pos[0] - p->pos[0]);
}

float PlayerGetDistanceToOpponent(const PlayerData* p) {
  const PlayerData* o = PlayerGetOpponent(p->side);
  if (o == nullptr) return 0.0f;
  return GetDistance(p->pos, o->pos);
}

PlayerData* PlayerFindBySerial(int serial) {
  for (PlayerData& p : PlayerList) {
    if (p.serial == serial) return &p;
  }
  return nullptr;
}

bool PlayerDamage(PlayerData* victim, int damage, int attackType, float staggerWeight) {
  int dealt = damage;
  if ((attackType == 1 || attackType == 3) && victim->heat > 1.0f) {
    // Heat above 1 raises the damage of attack types 1 and 3. For example, damage 1000 at heat 1.5
    // deals 1500.
    dealt = damage + static_cast<int>(static_cast<float>(damage) * (victim->heat - 1.0f));
  }
  // The recoverable part is taken from the raw damage: 1000 costs 800 recoverable life. The gap
  // between life and recoverable life is what PlayerHeal can restore.
  const int recoverableLoss = static_cast<int>(static_cast<float>(damage) * 0.8f);
  victim->life -= dealt;
  victim->recoverableLife -= recoverableLoss;
  if (victim->shownLife > victim->recoverableLife) victim->shownLife = victim->recoverableLife;

  // Stagger adds up over hits that come within 30 frames of each other. Weights of 0.4 each knock
  // the fighter back on the third hit.
  victim->hitWindow = 30;
  victim->windowDamage += dealt;
  victim->windowHits += 1;
  victim->stagger += staggerWeight;
  bool knockback = victim->stagger >= 1.0f;

  // 1500 dealt adds 0.15 to hyper, or 0.225 once hyperGain is 1.5 in the last third of life.
  victim->hyper += static_cast<float>(dealt) * 0.0001f * victim->hyperGain;

  if (victim->life <= 0) {
    victim->life = 0;
    // In practice a fighter at 0 life is not knocked out; the per-frame refill brings life back.
    if (MatchSetup.mode != GAMEMODE_PRACTICE) {
      victim->action = ACTION_KNOCK_OUT;
      victim->actionFrame = 0;
      GameMatchState = 2;
      knockback = false;
    }
  }

  if (dealt >= 1) {
    // The combo is credited to the victim's opponent. A comboTimer of zero or less starts a new
    // count.
    PlayerData* attacker = PlayerGetOpponent(victim->side);
    if (attacker != nullptr) {
      if (attacker->comboTimer <= 0) {
        attacker->comboDamage = dealt;
        attacker->comboHits = 1;
        attacker->comboPop = 0.0f;
        attacker->comboAlpha = 0.0f;
      } else {
        attacker->comboDamage += dealt;
        attacker->comboHits += 1;
        // The pop restarts on every fifth frame, or when the previous pop has already finished.
        if (GameFrame % 5 == 0 || attacker->comboPop == 1.0f) attacker->comboPop = 0.0f;
      }
      attacker->comboTimer = 120;
      if (attacker->comboHits > 99) attacker->comboHits = 99;
      if (attacker->comboDamage > 99999) attacker->comboDamage = 99999;
    }
  }
  return knockback;
}

void PlayerUpdateCombo(PlayerData* p) {
  // The timer keeps counting below zero, so the bests are recorded once: exactly 120 frames after
  // the last hit.
  p->comboTimer -= 1;
  if (p->comboTimer == 0) {
    if (p->comboDamage > p->bestComboDamage) p->bestComboDamage = p->comboDamage;
    if (p->comboHits > p->bestComboHits) p->bestComboHits = p->comboHits;
  }
  if (p->comboTimer > 0) {
    // The panel fades in over 10 frames and out over 20.
    p->comboPop += 0.1f;
    if (p->comboPop > 1.0f) p->comboPop = 1.0f;
    p->comboAlpha += 0.1f;
    if (p->comboAlpha > 1.0f) p->comboAlpha = 1.0f;
  } else {
    p->comboAlpha -= 0.05f;
    if (p->comboAlpha < 0.0f) p->comboAlpha = 0.0f;
  }
}

bool PlayerUseWeaponEnergy(PlayerData* p, int actionCode) {
  if (actionCode < 0 || actionCode >= kActionCodeCount) return false;
  const ActionCost& c = ActionCostTable[actionCode];
  // Both energies are checked before either is spent, so a failed call changes nothing.
  if (p->energyA < c.costA || p->energyB < c.costB) return false;
  p->energyA -= c.costA;
  p->energyB -= c.costB;
  p->hyper += c.hyperGain * p->hyperGain;
  return true;
}

bool PlayerUseHyper(PlayerData* p, float amount) {
  // All or nothing: with too little hyper, the gauge is left as it was.
  if (p->hyper < amount) return false;
  p->hyper -= amount;
  return true;
}

void PlayerHeal(PlayerData* p, int amount) {
  // Healing is a tenth of amount, capped at recoverableLife. For example, 500 adds 50. Shown life
  // snaps to the new life instead of draining.
  const int healed = p->life + static_cast<int>(static_cast<float>(amount) * 0.1f);
  p->life = healed < p->recoverableLife ? healed : p->recoverableLife;
  p->shownLife = p->life;
}

bool PlayerCanUseSpecial(const PlayerData* p) {
  if (p->action == ACTION_KNOCK_OUT || p->action == ACTION_KNOCKBACK) return false;
  // A kind 3 shield blocks specials only during its first 20 frames (timer above 80 of 100).
  if (p->shieldKind == 3 && p->shieldTimer > 80) return false;
  if (p->shieldTimer != 0 && p->shieldKind == 4) return false;
  const PlayerData* o = PlayerGetOpponent(p->side);
  // An open kind 4 shield on either fighter blocks specials.
  if (o != nullptr && o->shieldTimer > 0 && o->shieldKind == 4) return false;
  return true;
}

bool PlayerCanUseShield(const PlayerData* p) {
  const PlayerData* o = PlayerGetOpponent(p->side);
  return !(o != nullptr && o->shieldTimer > 0 && o->shieldKind == 4);
}

bool PlayerIsHittable(const PlayerData* p) {
  return p->shieldTimer == 0 && p->action != ACTION_KNOCK_OUT && p->active != 0;
}

void PlayerStartDash(PlayerData* p, int cancel) {
  // For this fighter, a cancel dash adds 0.25 heat and message 0; any other dash adds 0.3.
  if (p->conditionOn[CONDITION_NO_DASH] == 1) return;
  if (cancel == 1) {
    p->heat += 0.25f;
    MessageAdd(0, p->pos, p->serial);
  } else {
    p->heat += 0.3f;
  }
  PlaySoundEffect(8);
  p->aim = GetInputAngle(p->buttons);
  // A stick angle above 2π dashes straight along x toward the side where the opponent was last
  // seen.
  if (p->aim > kTwoPi) {
    p->facing = p->opponentOnRight == 1 ? 0.0f : kPi;
    p->aim = p->facing;
  }
  p->action = ACTION_DASH;
  p->actionFrame = 0;
  // An unknown chara dashes at speed 0.
  const bool known = p->chara >= 0 && p->chara < kCharaCount;
  p->speed = known ? CharacterParamTable[p->chara].dashSpeed : 0.0f;
  p->moveAngle = p->aim;
  BlurAfterimageRemoveOwner(p->serial);
}

// Requests 0, 1, 2, 10 and 20 map to kinds 1, 2, 5, 3 and 4; any other request leaves the shield
// untouched. Scale and spin restart at 0, so the shield grows in.
void PlayerSetShieldKind(PlayerData* p, int request) {
  int kind, frames;
  float radius;
  switch (request) {
    case 0: kind = 1; frames = 60; radius = 120.0f; break;
    case 1: kind = 2; frames = 120; radius = 200.0f; break;
    case 2: kind = 5; frames = 60; radius = 160.0f; break;
    case 10: kind = 3; frames = 100; radius = 160.0f; break;
    case 20: kind = 4; frames = 100; radius = 160.0f; break;
    default: return;
  }
  p->shieldKind = kind;
  p->shieldTimer = frames;
  p->shieldRadius = radius;
  p->shieldScale = 0.0f;
  p->shieldSpin = 0.0f;
}

void PlayerStartShield(PlayerData* p, int request) {
  p->action = ACTION_SHIELD;
  p->actionFrame = 0;
  p->speed = 0.0f;
  // Only requests 0 and 1 set a shield here; other kinds come through PlayerSetShieldKind
  // directly.
  if (request == 0 || request == 1) PlayerSetShieldKind(p, request);
  PlaySoundEffect(11);
}

void PlayerStartKnockback(PlayerData* p, float angle, float speed) {
  p->action = ACTION_KNOCKBACK;
  p->actionFrame = 0;
  // The fighter moves along angle while facing the opposite way, toward where the hit came from.
  p->facing = angle + kPi;
  WrapAngle(p->facing);
  p->aim = angle;
  p->speed = speed;
  p->moveAngle = angle;
}

bool PlayerPushOpponent(PlayerData* p, float range, float speed) {
  PlayerData* o = PlayerGetOpponent(p->side);
  if (o == nullptr) return false;
  if (o->action == ACTION_KNOCK_OUT || o->active != 1) return false;
  if (!(GetDistance(p->pos, o->pos) < range)) return false;
  o->action = ACTION_KNOCKBACK;
  o->actionFrame = 0;
  // The opponent faces this fighter and is sent directly away from it. The range test is strict,
  // so an opponent at exactly range is not pushed.
  o->facing = GameAtan2(p->pos[1] - o->pos[1], p->pos[0] - o->pos[0]);
  o->moveAngle = o->facing + kPi;
  o->speed = speed;
  PlaySoundEffect(25);
  CameraClearFocus();
  return true;
}

void PlayerApplyCondition(PlayerData* p, int slot, int frames) {
  if (slot < 0 || slot >= kConditionSlotCount) return;
  if (p->action == ACTION_KNOCK_OUT || p->active == 0) return;
  bool fresh = false;
  // Reapplying a condition only lengthens it: with 30 frames left, a 60-frame reapply gives 60,
  // and a 20-frame reapply keeps 30.
  if (p->conditionOn[slot] != 1) {
    p->conditionOn[slot] = 1;
    p->conditionTimer[slot] = frames;
    fresh = true;
  } else if (p->conditionTimer[slot] < frames) {
    p->conditionTimer[slot] = frames;
  }
  if (slot == CONDITION_HEAT || slot == CONDITION_DRAIN || slot == CONDITION_OVERHEAT) {
    PlaySoundEffect(38);
  } else if (slot == CONDITION_NO_DASH && fresh) {
    PlaySoundEffect(21);
  }
}

namespace {

void UpdateOne(PlayerData& p) {
  // 1. reset for the frame
  p.shape = HitShape{0.0f, 0.0f, 16.0f, 0.0f};
  p.active = 1;
  p.friction = 0.5f;
  p.clampToArena = 1;

  // 2. select and run the action. A selector's false result is not acted on:
  // the battle always keeps its two fighters.
  (void)SelectorOf(p)(&p);

  // 3. move
  float s = p.speed;
  // Slow cuts only this frame's movement; speed itself is unchanged, so friction still works on
  // the full value.
  if (p.conditionOn[CONDITION_SLOW] == 1) s *= 0.25f;
  p.pos[0] += GameCos(p.moveAngle) * s;
  p.pos[1] += GameSin(p.moveAngle) * s;

  // 4. friction
  if (p.speed > 0.0f) {
    p.speed -= p.friction;
  } else {
    p.speed = 0.0f;
  }

  // 5. conditions
  for (int slot = 0; slot < kConditionSlotCount; ++slot) {
    if (p.conditionOn[slot] == 1) CallKindSlot(ConditionTable, slot, &p);
  }

  // 6. heat
  if (p.action != ACTION_KNOCK_OUT && p.action != ACTION_KNOCKBACK) {
    p.heat -= IsCommonCooling(p.action) ? 0.01f : 0.005f;
  }
  if (p.heat < 0.0f) p.heat = 0.0f;
  if (p.heat > 3.0f) p.heat = 3.0f;

  // 7. hyper gauge
  if (MatchSetup.difficulty == DIFFICULTY_HARD && p.inputSource == CONTROLLER_CPU && GameFrame % 5 == 0) {
    p.hyper += 0.001f;
  } else if (DebugOption.autoHyper != 0 || MatchSetup.mode == GAMEMODE_PRACTICE) {
    p.hyper += 0.02f;
  }
  if (p.hyper > 3.0f) p.hyper = 3.0f;

  // 8. energies
  if (p.energyA < 0.0f) p.energyA = 0.0f;
  if (p.energyB < 0.0f) p.energyB = 0.0f;
  if (p.action == ACTION_NEUTRAL || p.action == ACTION_DASH || p.action == ACTION_KNOCKBACK) {
    p.energyA += 0.01f;
    if (p.energyA > 1.0f) p.energyA = 1.0f;
    p.energyB += 0.01f;
    if (p.energyB > 1.0f) p.energyB = 1.0f;
  }

  // 9. hit window
  if (p.action != ACTION_KNOCKBACK) {
    if (p.hitWindow > 0) p.hitWindow -= 1;
    if (p.hitWindow <= 0) {
      p.stagger = 0.0f;
      p.windowDamage = 0;
      p.windowHits = 0;
    }
  }

  // 10. shown life
  if (p.shownLife > p.life) p.shownLife -= 10;
  if (p.shownLife < p.life) p.shownLife = p.life;

  // 11. recoverable life: never above the ceiling of the current third
  const int third = p.maxLife / 3;
  if (third > 0) {
    // For example, with maxLife 9000 the third is 3000; life 4200 gives a ceiling of 6000. Nothing
    // here sets hyperGain back to 1.
    const int ceiling = (p.life / third + 1) * third;
    if (p.recoverableLife > ceiling) p.recoverableLife = ceiling;
    // 12. last third
    if (p.life <= third) p.hyperGain = 1.5f;
  }

  // 13. practice refill
  if (MatchSetup.mode == GAMEMODE_PRACTICE && p.action != ACTION_KNOCKBACK) {
    // The refill adds 50 per frame, except during knockback.
    p.life += 50;
    if (p.life > p.maxLife) p.life = p.maxLife;
    if (p.recoverableLife < p.life) p.recoverableLife = p.life;
    if (p.shownLife < p.life) p.shownLife = p.life;
  }

  // 14.
  if (p.life <= 0) p.recoverableLife = 0;

  // 15.
  PlayerUpdateCombo(&p);

  // 16.
  if (p.action < 7) p.meleeConnected = 0;

  // 17. arena wall
  if (p.clampToArena == 1 && p.pos[0] * p.pos[0] + p.pos[1] * p.pos[1] > kArenaRadius * kArenaRadius) {
    const float a = GameAtan2(p.pos[1], p.pos[0]);
    p.pos[0] = GameCos(a) * kArenaRadius;
    p.pos[1] = GameSin(a) * kArenaRadius;
  }

  // 18.
  p.prevPos[0] = p.pos[0];
  p.prevPos[1] = p.pos[1];
  p.prevPos[2] = p.pos[2];

  // 19. side flag
  if (const PlayerData* o = PlayerGetOpponent(p.side)) {
    // At equal x the flag keeps its last value.
    if (p.pos[0] < o->pos[0]) {
      p.opponentOnRight = 1;
    } else if (p.pos[0] > o->pos[0]) {
      p.opponentOnRight = 0;
    }
  }

  // 20. shield
  if (p.shieldTimer > 0) {
    p.shape = HitShape{0.0f, 0.0f, 0.0f, 0.0f};
    // While more than 20 frames remain, the shield grows by 0.1 per frame and its hit radius is
    // 80% of the drawn one (radius 120 gives 96). In the last 20 frames it shrinks as timer/20
    // with no hit shape.
    if (p.shieldTimer > 20) {
      p.shieldScale += 0.1f;
      if (p.shieldScale > 1.0f) p.shieldScale = 1.0f;
      p.shape.radius = p.shieldScale * p.shieldRadius * 0.8f;
    } else {
      p.shieldScale = static_cast<float>(p.shieldTimer) / 20.0f;
    }
    p.shieldSpin = kiva::RandFloat(-kPi, kPi);
    p.shieldTimer -= 1;
  }

  // 21.
  if (GameMatchOver != 0) p.active = 0;

  // 22.
  p.actionFrame += 1;
}

}  // namespace

void PlayerUpdate() {
  // Fighters update in list order, so fighter 1 reads fighter 0's position from after its move
  // this frame.
  for (PlayerData& p : PlayerList) UpdateOne(p);
}
