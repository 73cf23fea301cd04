// Status-condition handlers (ConditionTable slots 1, 2, 3, 4 and 7). Each runs
// once per frame while its slot is on, counts the slot's timer down and
// switches it off when the time is up or the fighter is knocked out.
#pragma once

struct PlayerData;

bool ConditionHeat(PlayerData* p);
bool ConditionDrain(PlayerData* p);
bool ConditionNoDash(PlayerData* p);
bool ConditionSlow(PlayerData* p);
bool ConditionOverheat(PlayerData* p);
