// The actions every fighter shares (ActionCode 0..6), their draws, the common
// loader (shield frames), the common action selector for characters whose
// module is not built yet, and two steering helpers of the computer players.
#pragma once
#include "game/shell/tables.h"

struct PlayerData;

void CommonLoad(int colourSlot);

bool CommonActNeutral(PlayerData* p);
bool CommonActKnockback(PlayerData* p);
bool CommonActDash(PlayerData* p);
bool CommonActShield(PlayerData* p);
bool CommonActShieldPush(PlayerData* p);
bool CommonActBlownAway(PlayerData* p);
bool CommonActKnockOut(PlayerData* p);

void CommonDrawNeutral(PlayerData* p);
void CommonDrawKnockback(PlayerData* p);
void CommonDrawDash(PlayerData* p);
void CommonDrawShield(PlayerData* p);
void CommonDrawShieldPush(PlayerData* p);
void CommonDrawBlownAway(PlayerData* p);
void CommonDrawKnockOut(PlayerData* p);

// The selector of a character without its own: in neutral or dash, DASH
// pressed starts a dash and GUARD pressed a shield; then the current action
// runs. Always true.
bool CommonSelectAction(PlayerData* p);
// The key generator of a computer side whose character has none: closes in,
// dashes now and then and shields when the opponent is near. Draws no random
// numbers.
void CommonCpuInput(PlayerData* p, ButtonWord* key);

void PlayerSteerKeysToward(ButtonWord* keys, const PlayerData* p, const float target[2]);
bool PlayerTestHeadingToward(const PlayerData* p, const float target[2]);
