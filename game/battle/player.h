// The fighter record, the list of the two fighters, the per-frame rules every
// fighter shares, and the battle's shared state that the other battle modules
// (HUD, captions, pop-ups, stages, collisions, characters) read.
//
// Units: arena units (a circle of radius 540 around the origin, y upwards),
// radians (0 faces right, pi faces left), units per frame, frames at 60/s.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/gamemath.h"
#include "game/shell/padinput.h"
#include "game/shell/tables.h"

namespace kiva {
class Camera;
class Model;
class Primitive3D;
class Texture;
}  // namespace kiva

// ---------------------------------------------------------------- fighter

// One side of a battle.
struct PlayerData {
  int32_t kind;            // 0 for a fighter (the HUD draws a panel only for kind 0)
  int32_t serial;          // unique id (PlayerNewSerial): owner key of shots, effects, focus requests
  int32_t inputSource;     // ControllerKind: 0..8 local device, 9 none, 10 computer, 11 remote
  int32_t controlScheme;   // 0 SelectActionTableA, 1 SelectActionTableB
  int32_t chara;           // CharaId
  int32_t side;            // 1 or 2
  int32_t colourSlot;      // 0..2: the ModelTable slot of its sprite sets
  ButtonStates buttons;    // edge states, rewritten each frame by the input gathering
  HitShape shape;          // collision shape, reset each frame
  float pos[3];            // x, y, z (z stays 0)
  float prevPos[3];        // position at the end of the previous update
  float facing;            // direction the fighter faces
  float aim;               // direction of its current move or shot
  uint8_t opponentOnRight; // 1 when the opponent's x is greater than its own
  float moveScratch;       // free for a character's move
  float moveAngle;         // direction of movement
  float speed;             // units per frame along moveAngle
  float friction;          // subtracted from speed each frame; 0.5 each frame
  uint8_t clampToArena;    // 1 each frame; a move may clear it to leave the arena circle
  uint8_t active;          // 1 while the fighter takes part; cleared when the match is over
  uint8_t conditionOn[kConditionSlotCount];     // per status-condition slot, 1 while on
  int32_t conditionTimer[kConditionSlotCount];  // per slot, frames left
  int32_t life;
  int32_t maxLife;
  int32_t shownLife;        // trailing bar of the HUD; falls 10 per frame toward life
  int32_t recoverableLife;  // ceiling up to which healing restores life
  float heat;               // 0..3; above 1 raises damage of attack types 1 and 3
  float hyper;              // hyper gauge 0..3 (three stocks)
  float energyA, energyB;   // weapon energies 0..1
  float hyperGain;          // 1.0, 1.5 once life fell into its last third
  int32_t shieldKind;       // 1..5 (PlayerSetShieldKind)
  int32_t shieldTimer;      // frames left; 0 = no shield
  float shieldRadius;       // full radius
  float shieldScale;        // 0..1, opening and closing
  float shieldSpin;         // drawing angle, random each frame
  int32_t comboDamage;      // current combo this fighter deals (<= 99999)
  int32_t bestComboDamage;
  int32_t comboHits;        // current combo hits (<= 99)
  int32_t bestComboHits;
  int32_t comboTimer;       // frames left of the combo window (120 after each hit)
  float comboPop;           // 0..1 pop-in of the combo counter
  float comboAlpha;         // 0..1 fade of the combo panel
  int32_t hitWindow;        // frames left in which hits taken add up (30 after each hit)
  float stagger;            // stagger weight taken within the window; 1.0 knocks back
  int32_t windowDamage;     // damage taken within the window
  int32_t windowHits;       // hits taken within the window
  int32_t action;           // current ActionCode
  int32_t actionFrame;      // frames since the action started (0 on its first frame)
  uint8_t meleeConnected;   // a melee hit lets its chain continue; cleared in common actions
  int32_t cpuMode;          // steering mode of the computer opponent
  int32_t charaState;       // per-character state (GORSE form; QUILL's first byte: jamming)
  int32_t charaState2;      // per-character state (QUILL)
};

// The two fighters; entry 0 is side 1, entry 1 side 2. Filled once at the
// battle start and never grown during a battle, so pointers into it stay valid.
extern std::vector<PlayerData> PlayerList;

// Status-condition slots.
enum : int {
  CONDITION_HEAT = 1,
  CONDITION_DRAIN = 2,
  CONDITION_NO_DASH = 3,
  CONDITION_SLOW = 4,
  CONDITION_OVERHEAT = 7,
};

// Radius of the arena circle.
constexpr float kArenaRadius = 540.0f;

// ---------------------------------------------------------------- battle state

// End reasons.
enum : int32_t { END_REASON_NONE = 0, END_REASON_NORMAL = 1, END_REASON_QUIT = 2, END_REASON_RETRY = 3 };

extern int32_t GameFrame;       // frames updated since the battle started
extern int32_t GameTimer;       // seconds left; 999 = no limit
extern int32_t GameMatchState;  // 0 open, 2 decided
extern uint8_t GameMatchOver;   // the match has ended
extern int32_t GameEndReason;   // END_REASON_*
extern int32_t GameStage;       // BackgroundId of this battle
// Serial counters of the battle objects (the fighters' starts at 100).
extern int32_t PlayerSerialCounter;
extern int32_t BeamSerialCounter;
extern int32_t MissileSerialCounter;
extern int32_t EnemyIdCounter;
extern int32_t EnemySerialCounter;
// Rows 1 and 2 (side 1, side 2): the three ColourTable indices, then the slot.
extern int32_t SideColourTable[3][4];

// Per colour slot and ActionCode: the models and textures of a sprite set.
struct ModelSet {
  std::vector<kiva::Model*> models;
  std::vector<kiva::Texture*> textures;
};
constexpr int kColourSlotCount = 3;
extern ModelSet ModelTable[kColourSlotCount][kActionCodeCount];

// The battle's draw resources (valid from GameInit to GameExit).
extern kiva::Camera* BattleCamera;
extern kiva::Texture* GameTexSystem;   // "system": captions, pause menu
extern kiva::Texture* GameTexGauge;    // "gauge": HUD
extern kiva::Texture* GameTexDamage;   // "damage": combo panel
extern kiva::Texture* GameTexBgmName;  // "bgm_name": music name banner
extern kiva::Texture* GameTexHyper[3]; // "hyperB", "hyperG", "hyperR"
extern kiva::Texture* GameTexNoise[4]; // "noise0".."noise3"
extern kiva::Primitive3D* GameHyperArcBatches[3];  // 100 polygons, Normal, textured hyperB/G/R
extern kiva::Primitive3D* GameRingBatch;           // 578 polygons, Add, untextured
extern kiva::Primitive3D* GameNoiseQuads[4];       // 2 polygons, Normal, textured noise0..3

// The outcome of the last battle, read by the result scene.
struct BattleResult {
  int32_t winner;          // 0 side 1, 1 side 2
  int32_t winnerChara;     // CharaId
  char winMessage[256];    // key in the win-message table, such as "WIN_PL_0"
  int32_t timeBonus;       // 0..10000
  int32_t seconds;         // whole seconds played
  int32_t life;            // the winner's life
  int32_t comboScore;      // the winner's best combo damage
  int32_t comboHits;       // the winner's best combo hit count
  int32_t total;           // life + comboScore + timeBonus
  int32_t grade;           // 0 best .. 4 worst
};
extern BattleResult ResultData;

// ---------------------------------------------------------------- operations

void PlayerInit();
void PlayerExit();
void PlayerUpdate();
int PlayerNewSerial();
PlayerData* PlayerGetBySide(int side);
PlayerData* PlayerGetOpponent(int side);
float PlayerGetAngleToOpponent(const PlayerData* p);
float PlayerGetDistanceToOpponent(const PlayerData* p);
PlayerData* PlayerFindBySerial(int serial);
// Applies a hit; true when it knocks the victim back.
bool PlayerDamage(PlayerData* victim, int damage, int attackType, float staggerWeight);
void PlayerUpdateCombo(PlayerData* p);
bool PlayerUseWeaponEnergy(PlayerData* p, int actionCode);
bool PlayerUseHyper(PlayerData* p, float amount);
void PlayerHeal(PlayerData* p, int amount);
bool PlayerCanUseSpecial(const PlayerData* p);
bool PlayerCanUseShield(const PlayerData* p);
bool PlayerIsHittable(const PlayerData* p);
void PlayerStartDash(PlayerData* p, int cancel);
void PlayerStartShield(PlayerData* p, int request);
void PlayerStartKnockback(PlayerData* p, float angle, float speed);
bool PlayerPushOpponent(PlayerData* p, float range, float speed);
void PlayerApplyCondition(PlayerData* p, int slot, int frames);
void PlayerSetShieldKind(PlayerData* p, int request);
// The first ActionCode of a character's block (-1 for ids without one).
int PlayerActionBase(int chara);
