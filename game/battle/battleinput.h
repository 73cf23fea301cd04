// Battle input gathering: each frame, both sides' button words from their
// sources (local device, computer, none, replay playback, remote peer), kept
// in the replay key vectors and turned into the fighters' edge states.
#pragma once
#include "game/shell/tables.h"

// In a network match the exchange has run its part of the frame first
// (GameNetStep): a frame whose remote word is missing is held before it is
// gathered.
void GameGatherInputs();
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
