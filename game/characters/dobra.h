// DOBRA (CharaId 6, ActionCode block 124..166): a knife fighter whose
// chakrams orbit her, strike with her lunge, fly at the opponent or run along
// the arena rim; she throws blades, caltraps, knives and gimlets on whips and
// smoke balls, closes in with a three-stage strike that leaves a decoy behind,
// and her specials lay lasers across the opponent or summon her clones. Her
// loader, her two selectors, one act and one draw handler per move code, and
// her two computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  DOBRA_STD = 124,
  DOBRA_DASH = 125,
  DOBRA_LOSE = 126,
  DOBRA_KNOCKBACK = 127,
  DOBRA_SHIELD = 128,
  DOBRA_FWD = 129,
  DOBRA_BCK = 130,
  DOBRA_RNG = 131,
  DOBRA_SYSTEM = 133,
  DOBRA_BLADE = 134,
  DOBRA_CALTRAP = 136,
  DOBRA_KNIFE_A = 137,  // also the "db_AtckA" poses
  DOBRA_KNIFE_B = 138,  // also the "db_AtckB" poses
  DOBRA_KNIFE_C = 139,  // also the "db_AtckC" poses
  DOBRA_GIMLET = 140,
  DOBRA_SMOKE_BALL = 141,
  DOBRA_SMOKE_BALL_SPECIAL = 142,
  DOBRA_CHAKRAM = 143,
  DOBRA_CHAKRAM_LAUNCH = 144,
  DOBRA_LUNGE = 145,
  DOBRA_CHAKRAM_LAUNCH_ALL = 146,
  DOBRA_CHAKRAM_SPECIAL = 147,
  DOBRA_LASER = 148,
  DOBRA_INFIGHT = 149,
  DOBRA_INFIGHT_DECOY = 150,
  DOBRA_INFIGHT_A = 151,  // also the "db_infghtA" poses
  DOBRA_INFIGHT_B = 152,  // also the "db_infghtB" poses
  DOBRA_INFIGHT_C = 153,  // also the "db_infghtC" poses
  DOBRA_INFIGHT_SPECIAL = 154,
  DOBRA_INFIGHT_SPECIAL2 = 155,
  DOBRA_INFIGHT_SPECIAL_END = 156,
  DOBRA_HYPER = 157,
  DOBRA_SET_BLADE = 158,
  DOBRA_SET_CALTRAP = 159,
  DOBRA_SET_KNIFE = 160,
  DOBRA_SET_GIMLET = 161,
  DOBRA_SET_CHAKRAM = 162,
  DOBRA_SET_TORNADO = 163,
  DOBRA_SET_SMOKE = 164,
  DOBRA_SET_SMOKE_BALL = 165,
  DOBRA_SET_IMPACT = 166,
};

// Her two packs (colour slot 0 and 1).
extern const char kDobraPackA[];  // "mdl\\charaDobraA.dat"
extern const char kDobraPackB[];  // "mdl\\charaDobraB.dat"
// The whip textures: variant 0 follows a knife, variant 1 a gimlet.
constexpr int kDobraWhipKnife = 0;
constexpr int kDobraWhipGimlet = 1;
extern const char* const kDobraWhipKeys[2];  // "db_whip0", "db_whip1"

// Her actor variants and the chakram's behaviours (type 100 only while it orbits).
constexpr int kDobraActorChakram = 100, kDobraActorSmokeBall = 200, kDobraActorDecoy = 300, kDobraActorClone = 400;
constexpr int kDobraChakramOrbit = 100, kDobraChakramLaunched = 180, kDobraChakramHoming = 185,
              kDobraChakramRim = 190;

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* DobraSpriteSets(size_t* count);
// CharaLoadTable[6]: the sets, then the two whip textures of the colour slot.
void DobraLoad(int colourSlot);

// ---------------------------------------------------------------- actions

// The index in EnemyList of the first orbiting chakram of the side, or -1.
int DobraFindKind100(int side);

bool DobraActStd(PlayerData* p);
bool DobraActDash(PlayerData* p);
bool DobraActLose(PlayerData* p);
bool DobraActKnockback(PlayerData* p);
bool DobraActShield(PlayerData* p);
bool DobraActBlade(PlayerData* p);
bool DobraActCaltrap(PlayerData* p);
bool DobraActKnifeA(PlayerData* p);
bool DobraActKnifeB(PlayerData* p);
bool DobraActKnifeC(PlayerData* p);
bool DobraActGimlet(PlayerData* p);
bool DobraActSmokeBall(PlayerData* p);
bool DobraActSmokeBallSpecial(PlayerData* p);
bool DobraActChakram(PlayerData* p);
bool DobraActChakramLaunch(PlayerData* p);
bool DobraActLunge(PlayerData* p);
bool DobraActChakramLaunchAll(PlayerData* p);
bool DobraActChakramSpecial(PlayerData* p);
bool DobraActLaser(PlayerData* p);
bool DobraActInfight(PlayerData* p);
bool DobraActInfightDecoy(PlayerData* p);
bool DobraActInfightA(PlayerData* p);
bool DobraActInfightB(PlayerData* p);
bool DobraActInfightC(PlayerData* p);
bool DobraActInfightSpecial(PlayerData* p);
bool DobraActInfightSpecial2(PlayerData* p);
bool DobraActInfightSpecialEnd(PlayerData* p);
bool DobraActHyper(PlayerData* p);

// SelectActionTableA[6] / SelectActionTableB[6].
bool DobraSelectActionA(PlayerData* p);
bool DobraSelectActionB(PlayerData* p);

// CpuInputTable[24] (easy) and [25], [26] (normal and hard). Each keeps one
// key word that lives for the whole run and is shared by every DOBRA it drives.
void DobraCpuInput(PlayerData* p, ButtonWord* key);
void DobraCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The one pose a draw handler shows this frame.
struct DobraPose {
  ActionCode set;
  int index;
  int orientation;  // CHARA_ORIENT_MIRROR or CHARA_ORIENT_FACING
  bool reset;       // the colour reset to opaque white first
  bool trail;       // an afterimage is recorded after it is drawn
  CharaPoseLook look;
};
// The pose of the handler's draw for the fighter; false when nothing is drawn
// this frame. Reads only the fighter and GameFrame; draws no random numbers.
bool DobraPoseOf(ActionCode handler, const PlayerData* p, DobraPose* out);

void DobraDrawStd(PlayerData* p);
void DobraDrawDash(PlayerData* p);
void DobraDrawLose(PlayerData* p);
void DobraDrawKnockback(PlayerData* p);
void DobraDrawShield(PlayerData* p);
void DobraDrawBlade(PlayerData* p);
void DobraDrawCaltrap(PlayerData* p);
void DobraDrawKnifeA(PlayerData* p);
void DobraDrawKnifeB(PlayerData* p);
void DobraDrawKnifeC(PlayerData* p);
void DobraDrawGimlet(PlayerData* p);
void DobraDrawSmokeBall(PlayerData* p);
void DobraDrawSmokeBallSpecial(PlayerData* p);
void DobraDrawChakram(PlayerData* p);
void DobraDrawChakramLaunch(PlayerData* p);
void DobraDrawLunge(PlayerData* p);
void DobraDrawChakramLaunchAll(PlayerData* p);
void DobraDrawChakramSpecial(PlayerData* p);
void DobraDrawLaser(PlayerData* p);
void DobraDrawInfight(PlayerData* p);
void DobraDrawInfightDecoy(PlayerData* p);
void DobraDrawInfightA(PlayerData* p);
void DobraDrawInfightB(PlayerData* p);
void DobraDrawInfightC(PlayerData* p);
void DobraDrawInfightSpecial(PlayerData* p);
void DobraDrawInfightSpecial2(PlayerData* p);
void DobraDrawInfightSpecialEnd(PlayerData* p);
void DobraDrawHyper(PlayerData* p);
