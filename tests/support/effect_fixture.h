// What the effect-set tests share: counting the random draws between two
// generator states, and the effect tables as a test starts them (every slot
// the unfilled stand-in, slot 0 the common set).
#pragma once
#include <cstdint>

// Generator outputs between two states (RandFloat takes one, RandInt two);
// -1 when `to` is not reached within 100000 outputs.
int RawDrawsBetween(uint32_t from, uint32_t to);

// Every CharaId's effect slots the unfilled stand-in, then the common set at 0.
void InstallCommonEffectSet();

// Empties the lists a battle's weapons, actors and effects live in (effects,
// smoke, particles, sparks, lasers, flashes, beams, missiles, actors) and the
// camera's focus list.
void EmptyBattleLists();
