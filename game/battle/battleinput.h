// Battle input gathering: each frame, both sides' button words from their
// sources (local device, computer, none, replay playback, remote peer), kept
// in the replay key vectors and turned into the fighters' edge states.
#pragma once
#include "game/shell/tables.h"

// False when the frame is held: a remote word is missing and is waited for
// (GameWaitKeyInfo). Nothing is gathered or recorded then, and the battle
// must not advance; the next call after the wait gathers the same frame.
bool GameGatherInputs();
// Forgets a frame that the last battle held (the battle's initialisation).
void GameInputReset();
// True when DASH is down on a local side (read as its word would be, without
// keeping it): a held frame's way to give the peer up.
bool GameLocalDashDown();
// Keeps the word in the side's key vector (nothing during replay playback).
void GameRecordKey(int side, ButtonWord word);
// The two words applied on the last gathered frame (after the source, before
// the masks).
ButtonWord GameLastInputWord(int side);

// Where local sides take their words from in a headless battle: the function
// gets the side (0, 1) and the battle frame. Null: the local devices.
using BattleKeyScript = ButtonWord (*)(void* context, int side, int frame);
void SetBattleKeyScript(BattleKeyScript script, void* context);
