// The NetSelect scene (scene 7): the lobby of a network match between two
// machines over the UDP link. One player takes the 1P side and accepts: it
// edits the match settings and waits to be joined. The other takes the 2P
// side and connects: it asks for the settings, sees them and accepts them.
// Both then choose their characters and options at the same time; the
// accepting side chooses stage and music for both; a white flash hands over
// to the battle, which keeps the link open. After a match the result scene
// returns here and both machines meet again in the return wait.
//
// Lobby messages (LobbyMessage): 16-byte datagrams, byte 0 the type, the
// named bytes unsigned, every other byte sent as 0 and never read.
//   10 SETTINGS  accepting side, answer to each HELLO while waiting to be
//                joined: +2 showOpponentChoice, +3 colourAllowed,
//                +4 handicapAllowed (non-zero is 1), +5 delayChoice 0..2
//   11 HELLO     +2 the sender's play side (0 accepting, 1 connecting),
//                +3 the lobby version (kLobbyVersion)
//   12 JOIN      connecting side: it accepts the settings
//   19 QUIT      either side leaves (also sent by the battle and at exit)
//   20 CHARA     +2 CharaId, +3 handicap 0..5, +4 colour 0..2, +5 scheme 0..1
//   21 STAGE     accepting side: +2 stage (BackgroundId), +3 music 11..20
//
// What crosses the link is outside input. Every value of a lobby message is
// checked before use; a message with a value the lobby cannot have sent
// (a character it never offers, a stage that is not a battle stage, ...)
// ends the lobby: QUIT goes to the peer and the mismatch notice shows. A
// HELLO from a machine that took the same side as this one ends it with the
// same-side notice. The link passes on only the configured peer's datagrams.
//
// Nothing on the link is acknowledged, so every message that the peer may
// still need is sent again every resendFrames frames, in the order first
// sent, for as long as the two machines are in the lobby together; the
// receivers act on a message once and ignore its copies. The accepting side
// makes itself known with a HELLO of its own while it waits to be joined,
// which also lets two accepting sides find each other. Once the two machines
// have met, a peer silent for silenceFrames (about 10 seconds) is given up
// with the disconnect notice. Before they meet (connecting, or waiting to be
// joined) the lobby waits on, but once the peer has been silent for
// noAnswerMs of the platform clock (a peer already heard: for three of its
// messages in its own rhythm, which before its second message is the wait
// for its first, at most a slow machine's; and at least that long) it says in its
// message band (and once on stderr) that no answer has come from the peer's
// address and port. The waits that can last (the return wait, a
// choice made and waiting for the other's, the stage wait) open the quit
// confirmation on DASH.
#pragma once
#include <cstdint>

#include "game/shell/padinput.h"
#include "game/shell/udplink.h"

enum NetSelectSubState : int32_t {
  NETSELECT_STATE_CHARA = 100,         // characters and options
  NETSELECT_STATE_QUIT_CONFIRM = 110,  // quit confirmation over a waiting step
  NETSELECT_STATE_STAGE = 200,         // stage and music
  NETSELECT_STATE_FLASH = 300,         // white flash in
  NETSELECT_STATE_VERSUS = 310,        // versus, flash out
  NETSELECT_STATE_SIDE = 400,          // side choice: accept (1P) or connect (2P)
  NETSELECT_STATE_SETTINGS = 500,      // accepting side edits the settings
  NETSELECT_STATE_ORDER = 505,         // connecting side asks for the settings
  NETSELECT_STATE_CONFIG_WAIT = 510,   // accepting side waits to be joined
  NETSELECT_STATE_JOIN_SIDE = 515,     // connecting side accepts or declines the settings
  NETSELECT_STATE_RETURN_WAIT = 600,   // both wait for each other after a match
  NETSELECT_STATE_TO_BATTLE = 900,
  NETSELECT_STATE_TO_MENU = 950,
};

// Settings panel rows.
enum NetSelectSettingsRow : int32_t {
  NETSELECT_ROW_SHOW = 0,
  NETSELECT_ROW_COLOUR = 1,
  NETSELECT_ROW_HANDICAP = 2,
  NETSELECT_ROW_DELAY = 3,
  NETSELECT_ROW_START = 4,
  NETSELECT_ROW_BACK = 5,
};

constexpr uint8_t kLobbyVersion = 9;

// The lobby message types (bytes 0 of NetPacket, udplink.h).
inline bool IsLobbyMessageType(uint8_t type) {
  return type == kNetLobbySettings || type == kNetLobbyHello || type == kNetLobbyJoin || type == kNetLobbyChara ||
         type == kNetLobbyStage;
}

NetPacket MakeLobbySettings(int showOpponentChoice, int colourAllowed, int handicapAllowed, int delayChoice);
NetPacket MakeLobbyHello(int side, int version = kLobbyVersion);
NetPacket MakeLobbyChara(int chara, int handicap, int colour, int scheme);
NetPacket MakeLobbyStage(int stage, int bgm);
// The named byte k (1..15) of a datagram.
inline uint8_t LobbyByte(const NetPacket& p, int k) { return p.body[k - 1]; }

// Why a lobby message cannot have come from a lobby of this game (a text
// naming the field and its value, for the log), or null when every value
// it carries is one the lobby may send. Other types are not lobby messages:
// null.
const char* LobbyMessageFault(const NetPacket& p);
// The characters a lobby may offer (whatever a machine has unlocked).
bool LobbyOffersChara(int chara);

// The lobby's frame counts. The game uses the defaults; tests that run two
// unpaced games (whose frames do not keep time with each other) lengthen the
// silence.
struct NetSelectTimings {
  int resendFrames = 100;  // messages the peer may still need go out again this often
  int silenceFrames = 600; // a peer silent this long is given up (once met)
  int noAnswerMs = 5000;   // before they meet: the no-answer notice after this long at least
};
void NetSelectSetTimings(const NetSelectTimings& timings);
const NetSelectTimings& NetSelectGetTimings();

// How the last lobby ended early.
enum NetSelectEndCause : int32_t {
  NETSELECT_END_NONE = 0,
  NETSELECT_END_PEER_QUIT = 1,   // the peer sent QUIT
  NETSELECT_END_SILENCE = 2,     // the peer fell silent
  NETSELECT_END_VERSION = 3,     // a HELLO of another lobby version
  NETSELECT_END_BAD_VALUE = 4,   // a message with a value the lobby never sends
  NETSELECT_END_SAME_SIDE = 5,   // both machines accept, or both connect
  NETSELECT_END_NO_LINK = 6,     // the link could not be opened, or was lost during the match
};

// The lobby's link state beside SelectWork, for the scene and the tests.
constexpr int kLobbyResendMax = 3;
struct NetLobbyData {
  NetPacket resend[kLobbyResendMax];  // sent again every resendFrames, in this order
  int32_t resendCount;
  int32_t sinceSend;     // frames since the last (re)send
  int32_t silentFrames;  // frames since the peer's last datagram
  bool met;              // the two machines have met: silence counts
  int32_t quitReturn;    // the sub-state the quit confirmation returns to
  int32_t endCause;      // NetSelectEndCause
  int32_t received;      // datagrams read
  int32_t ignored;       // datagrams read and not acted on
  int32_t sent;          // datagrams sent, copies included
  uint32_t quietSinceMs; // platform clock of the link's opening or the peer's last datagram
  int32_t heard;         // datagrams of the peer since the link opened
  uint32_t rhythmMs;     // the peer's longest recent gap between two datagrams
  bool noAnswerShown;    // the no-answer notice shows
  bool noAnswerTold;     // ... and was written on stderr (once per opening of the link)
};
extern NetLobbyData NetLobby;

// The main loop's entry: one frame, reading the local side's pad slot.
void NetSelectUpdate();
// The same frame with the pad slot's word given.
void NetSelectUpdateWithInput(ButtonWord word);
void NetSelectInit();
void NetSelectExit();
void NetSelectDraw();
// The roster and stage lists of this scene from the unlock flags.
void NetSelectBuildLists();
// Applies the agreed settings when the character choice begins.
void NetSelectApplySettings();
// End the lobby after a quit or loss (disconnect notice), or after a version
// mismatch or a bad value (mismatch notice).
void NetSelectDisconnect();
void NetSelectMismatch();
// The lobby's reader: acts on one datagram of the peer in the current
// sub-state (at most one is read per frame).
void NetSelectHandlePacket(const NetPacket& packet);
