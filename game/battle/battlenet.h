// The network half of the battle's input: the opening handshake and the
// lockstep key exchange with the peer. The battle's input gathering calls
// these operations only in a network match (PlayType 2).
//
// Every side's input is delayed by d frames (the input delay of the network
// settings): a machine samples its own side once every d frames, applies the
// word to the d frames of the block that begins d frames later and sends it
// (type 30) to the peer, which writes it into the same frames of its key
// vector. Each block goes out three times (in its own datagram and as the
// older words of the next two), each word with a copy for checking. A frame
// whose remote word is missing waits for it, asking for a resend now and then,
// until it arrives or the peer is given up.
//
// No wait stops the frame loop: while the handshake or a missing word is
// waited for, the battle holds its frame (it draws, the window keeps reading
// its events, the battle does not advance) and each held frame takes one step
// of the wait, timed on the platform clock. A held frame reads the local
// DASH: pressed while the waiting notice shows, it gives the peer up at once.
// A match that ends on a lost or quitting peer holds its last picture with the
// disconnect notice for a while before the battle leaves.
//
// The exchange keeps both machines' key vectors equal:
//  - the first word written for a frame wins; a later different word for the
//    same frame is dropped and logged;
//  - the older words of a datagram are only taken once they are real words
//    (block frame above 3d);
//  - a datagram whose block frame is not a block start, lies outside a window
//    of a few blocks around the current frame, or would reach outside the key
//    vectors is dropped;
//  - the handshake carries the input delay, and a match whose two machines
//    disagree on it does not start.
// While waiting, resend requests, handshake requests and a quit from the peer
// are answered, so that two machines that both lost a block still meet.
#pragma once
#include <cstdint>

#include "game/shell/tables.h"
#include "game/shell/udplink.h"

// The waits of the exchange, on the platform clock. The game uses the
// defaults; tests shorten them or run them on a clock of their own.
struct NetplayTimings {
  int receiveWaitMs = 5000;  // one attempt of the wait for a missing word
  int waitAttempts = 10;     // attempts before the peer is given up
  int requestEvery = 3;      // a resend request after every third attempt
  int syncPolls = 1000;      // polls of the opening handshake
  int syncPollSleepMs = 16;  // time between two handshake polls
  int syncRepeatPolls = 30;  // the handshake request goes out again this often
};
void NetplaySetTimings(const NetplayTimings& timings);
const NetplayTimings& NetplayGetTimings();

// Why the last network match ended early.
enum NetplayEndCause : int32_t {
  NETPLAY_END_NONE = 0,
  NETPLAY_END_PEER_QUIT = 1,       // the peer sent a quit
  NETPLAY_END_NO_KEYS = 2,         // a missing word did not arrive in time
  NETPLAY_END_NO_ANSWER = 3,       // the handshake was not answered
  NETPLAY_END_DELAY_MISMATCH = 4,  // the peer plays with another input delay
  NETPLAY_END_NO_LINK = 5,         // the link was not open at the start
  NETPLAY_END_LOCAL = 6,           // this machine ended the match
};

// Counters of the current match (reset by the handshake and NetplayReset).
struct NetplayStats {
  int sent = 0;            // key-information datagrams sent
  int injected = 0;        // key-information datagrams held back by the debug error timing
  int received = 0;        // key-information datagrams taken
  int damaged = 0;         // word pairs dropped because word and copy differ
  int conflicts = 0;       // words dropped because the frame already had another word
  int dropped = 0;         // datagrams dropped (bad frame, out of the window, unknown type)
  int requests = 0;        // resend requests sent
  int resends = 0;         // resend requests answered
  int waits = 0;           // frames that waited for a missing word
  int disconnects = 0;     // announcements of a lost peer
  int32_t endCause = NETPLAY_END_NONE;
};
const NetplayStats& NetplayGetStats();
// Clears the counters, the hold and the remembered local side (the play side
// of the network settings).
void NetplayReset();

// What holds the battle's frame.
enum NetHold : int32_t {
  NET_HOLD_NONE = 0,
  NET_HOLD_SYNC = 1,    // the opening handshake
  NET_HOLD_KEYS = 2,    // a missing remote word
  NET_HOLD_NOTICE = 3,  // the disconnect notice, before the battle leaves
};
// Frames the disconnect notice shows before the battle leaves.
constexpr int kNetDisconnectNoticeFrames = 120;
// A wait shows its notice (and DASH gives up) once it has lasted this long.
constexpr uint32_t kNetWaitNoticeMs = 500;
NetHold GameNetHold();
// One held frame: takes what the link brought, moves the wait on by the
// platform clock, counts the notice's frames down. dashDown: the local DASH
// now (a press while the waiting notice shows gives the peer up). True while
// the frame stays held; false once the wait is over (the frame may run) or
// the notice has shown its time (the battle leaves).
bool GameNetHoldStep(bool dashDown);
// True while a wait shows its waiting notice.
bool GameNetWaitNoticeShown();

// Type 29, the handshake: byte 1 is 0 for a request and 1 for an answer,
// bytes 2..3 the sender's input delay.
constexpr uint8_t kNetSyncRequest = 0;
constexpr uint8_t kNetSyncAnswer = 1;
NetPacket MakeSyncPacket(uint8_t kind, int inputDelay);

// The input delay d (frames, 1..30).
int GameNetInputDelay();
// Begins the opening handshake and takes its first step; the battle holds its
// frames (NET_HOLD_SYNC) until the peer answers with the same input delay.
// True when the peer has answered already. A failure ends the match
// (GameMatchOver, end reason 2) and tells the peer (quit): a peer still
// waiting for this machine then stops at once.
bool GameNetStartSync();
// Reads every waiting datagram; false when the peer quit.
bool GamePollNetPackets(int side);
// The side's word for the frame from its key vector (the not-received marker
// while missing: GameWaitKeyInfo waits for it first). Always true.
bool GameApplyKeyInfo(int side, int frame, ButtonWord* out);
// Stores the words of a key-information datagram into the side's key vector.
// False when the datagram was dropped as a whole.
bool GameReceiveKeyInfo(int side, const NetPacket& packet);
// Sends the key information of the block that begins at GameFrame + d.
void GameSendKeyInfo(int side, ButtonWord word);
// Asks the peer to send the key information of the frame again.
void GameRequestKeyInfo(int frame);
// Answers a resend request from the local side's key vector.
void GameResendKeyInfo(int frame);
// Waits for the side's word of the frame when it is missing and can still
// come (a frame from d on, inside the key vector, the match not over): begins
// the wait (NET_HOLD_KEYS) and takes its first step. True while the wait goes
// on: the battle holds its frame and GameNetHoldStep goes on with it. False
// when no wait is needed or the wait is over: the word arrived, or the peer
// was given up (which has ended the match).
bool GameWaitKeyInfo(int side, int frame);
// Ends a network match on a lost or quitting peer: the match is over with
// end reason 2, a quit goes to the peer, the link closes and the disconnect
// announcement shows (NET_HOLD_NOTICE).
void GameNetDisconnect();
