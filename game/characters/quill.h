// QUILL (CharaId 5, ActionCode block 91..133): a shooter who surrounds herself
// with rocks. Her rock moves place floating rocks tied to her by tethers and
// launch every waiting rock at the opponent; her melee swings a rock on an
// invisible arm in three stages and throws it; her shots are rings and fans of
// orbs and walls; her jamming special switches off the opponent's lock-on;
// her hyper attack drops six large rocks on both her sides. Her loader, her two
// selectors, one act and one draw handler per move code, her rock launch and
// count, and her two computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  QUILL_STD = 91,
  QUILL_DASH = 92,
  QUILL_LOSE = 93,
  QUILL_KNOCKBACK = 94,
  QUILL_SHIELD = 95,
  QUILL_FWD = 96,
  QUILL_BCK = 97,
  QUILL_RNG = 98,
  QUILL_SYSTEM = 100,
  QUILL_JAMMING = 101,
  QUILL_JAMMING_END = 102,
  QUILL_SHOT_TAP = 103,
  QUILL_DASH_SHOT = 104,
  QUILL_SPECIAL1 = 105,
  QUILL_SHOT_CHARGE = 106,
  QUILL_ALT_SHOT = 107,
  QUILL_SPECIAL2 = 108,
  QUILL_ROCK = 109,
  QUILL_ROCK_UP = 110,
  QUILL_ROCK_DOWN = 111,
  QUILL_ROCK_SPECIAL = 112,
  QUILL_UNUSED = 113,  // filled in the tables, reached by no move
  QUILL_SWING = 115,   // also the swing poses
  QUILL_SWING2 = 116,
  QUILL_SWING3 = 117,
  QUILL_SWING_END = 118,
  QUILL_HYPER = 119,
  QUILL_SET_ACT_A = 120,
  QUILL_SET_ACT_B = 121,
  QUILL_SET_ROCK = 122,
};

// Her two packs (colour slot 0 and 1).
extern const char kQuillPackA[];  // "mdl\\charaQuillA.dat"
extern const char kQuillPackB[];  // "mdl\\charaQuillB.dat"

// Jamming: the low byte of charaState is the flag (1 on), charaState2 the
// neutral-or-dash frames left.
constexpr int32_t kQuillJammingFrames = 180;
bool QuillIsJamming(const PlayerData* p);

// ---------------------------------------------------------------- loader

const CharaSpriteSet* QuillSpriteSets(size_t* count);
// CharaLoadTable[5].
void QuillLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool QuillActStd(PlayerData* p);
bool QuillActDash(PlayerData* p);
bool QuillActLose(PlayerData* p);
bool QuillActKnockback(PlayerData* p);
bool QuillActShield(PlayerData* p);
bool QuillActJamming(PlayerData* p);
bool QuillActJammingEnd(PlayerData* p);
bool QuillActShotTap(PlayerData* p);
bool QuillActDashShot(PlayerData* p);
bool QuillActSpecial1(PlayerData* p);
bool QuillActShotCharge(PlayerData* p);
bool QuillActAltShot(PlayerData* p);
bool QuillActSpecial2(PlayerData* p);
bool QuillActRock(PlayerData* p);
bool QuillActRockSpecial(PlayerData* p);
bool QuillActLaser(PlayerData* p);  // code 113: nothing
bool QuillActSwing(PlayerData* p);
bool QuillActSwing2(PlayerData* p);
bool QuillActSwing3(PlayerData* p);
bool QuillActSwingEnd(PlayerData* p);
bool QuillActHyper(PlayerData* p);

// Launches every waiting rock of QUILL's (type 100, behaviour 100, state 100)
// at the opponent, in list order, one sound 32 each.
void QuillRedirectObjects(PlayerData* p);
// Rocks (type 100) of QUILL's kind owned by `side`, in any state.
int QuillCountObjects(int side);

// SelectActionTableA[5] / SelectActionTableB[5].
bool QuillSelectActionA(PlayerData* p);
bool QuillSelectActionB(PlayerData* p);

// CpuInputTable[20] (easy) and [21], [22]. Each keeps one key word for the run.
void QuillCpuInput(PlayerData* p, ButtonWord* key);
void QuillCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The pose of `handler` this frame: set and frame (false: nothing drawn).
struct QuillPose {
  ActionCode set;
  int index;
  int orientation;
  bool trail;
};
bool QuillPoseOf(ActionCode handler, const PlayerData* p, QuillPose* out);
// The glow copy's uniform scale while jamming: 1 + 0.2 sin(pi (GameFrame mod 50) / 50).
float QuillGlowScale(int gameFrame);

void QuillDrawStd(PlayerData* p);
void QuillDrawDash(PlayerData* p);
void QuillDrawLose(PlayerData* p);
void QuillDrawKnockback(PlayerData* p);
void QuillDrawShield(PlayerData* p);
void QuillDrawJamming(PlayerData* p);
void QuillDrawJammingEnd(PlayerData* p);
void QuillDrawShotTap(PlayerData* p);
void QuillDrawDashShot(PlayerData* p);
void QuillDrawSpecial1(PlayerData* p);
void QuillDrawShotCharge(PlayerData* p);
void QuillDrawAltShot(PlayerData* p);
void QuillDrawSpecial2(PlayerData* p);
void QuillDrawRock(PlayerData* p);
void QuillDrawRockSpecial(PlayerData* p);
void QuillDrawLaser(PlayerData* p);  // code 113: nothing
void QuillDrawSwing(PlayerData* p);
void QuillDrawSwing2(PlayerData* p);
void QuillDrawSwing3(PlayerData* p);
void QuillDrawSwingEnd(PlayerData* p);
void QuillDrawHyper(PlayerData* p);
