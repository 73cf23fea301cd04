// The network half of the battle's input: the opening handshake and the
// lockstep key exchange with the peer. The battle's input gathering calls
// these operations only in a network match (PlayType 2).
#pragma once
#include "game/shell/tables.h"

// The input delay d (frames, at least 1).
int GameNetInputDelay();
// The opening handshake; true when the peer answered. A failure has ended the
// match (GameMatchOver, end reason 2).
bool GameNetStartSync();
// Reads every waiting datagram; false when the peer quit.
bool GamePollNetPackets(int side);
// The side's word for the frame from its key vector (waits while missing).
bool GameApplyKeyInfo(int side, int frame, ButtonWord* out);
// Sends the key information of the block that begins at GameFrame + d.
void GameSendKeyInfo(int side, ButtonWord word);
// Ends a network match on a lost or quitting peer.
void GameNetDisconnect();
