// The network half of the battle's input: the opening handshake and the
// lockstep key exchange with the peer. The battle calls these operations only
// in a network match (PlayType 2).
//
// Every side's input is delayed by d frames (the input delay of the network
// settings): a machine samples its own side once every d frames, applies the
// word to the d frames of the block that begins d frames later and sends it
// (type 30) to the peer, which writes it into the same frames of its key
// vector. Each block goes out three times (in its own datagram and as the
// older words of the next two), each word with a copy for checking.
//
// One state machine (NetSession) holds the whole exchange of a machine:
//   IDLE       no network match
//   HANDSHAKE  the opening handshake; the battle holds its frames
//   LOCKSTEP   keys are exchanged and every remote word needed has come
//   WAITING    a remote word is missing; the battle holds its frames
//   LEFT       the peer quit before the match was decided: the frames whose
//              remote words have come still run (the peer may have quit on
//              the knock-out, which this machine has not reached yet); the
//              first frame without its word ends the match
//   OVER       the exchange has ended with the match decided (the match is
//              over, or the peer left after the knock-out): frames run without
//              remote words and the result stands
//   NOTICE     the match ended on a lost peer; the battle holds its frames
//              under the disconnect notice
//   DONE       the notice has shown its time; the battle leaves
// The battle calls GameNetStep once at the start of every frame: it reads what
// the link brought (one drain for every state) and moves the machine on.
//
// No wait stops the frame loop: a held frame draws the last picture, the
// window keeps reading its events, and each held frame takes one step of the
// wait on the platform clock. While a word is missing, the frame is asked for
// again after a few frames' time and then at a short interval, and resend
// requests, handshake requests and a quit from the peer are answered, and the
// newest key datagram goes out again with every request (the peer may wait
// for this machine's lost words, and may ask late or never): two
// machines that both lost a block meet again within a fraction of a second
// (a copy carried by a later datagram never comes while both wait). The peer
// is given up after 50 seconds without the word; once the match is decided
// (the knock-out) after a few seconds, and the match then plays its end alone.
//
// The waiting notice shows once a wait has lasted half a second. After it has
// shown for a few seconds it offers the way out: DASH pressed from then on and
// held for a second gives the peer up (a DASH held or tapped in play never
// does). A match that ends on a lost or quitting peer before the knock-out
// holds its last picture with the disconnect notice for a while before the
// battle leaves; from the knock-out on, a lost or quitting peer leaves the
// match its result and its replay.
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
//    disagree on it does not start; a handshake that names no delay (a peer
//    whose type 29 carries nothing but the type) plays with this machine's.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/tables.h"
#include "game/shell/udplink.h"

// The waits of the exchange, on the platform clock. The game uses the
// defaults; tests shorten them or run them on a clock of their own.
struct NetplayTimings {
  int giveUpMs = 50000;        // a missing word not come after this long gives the peer up
  int decidedGiveUpMs = 5000;  // ... once the match is decided: its end then plays without the peer
  int resendFirstMs = 50;      // a missing word is asked for again after this long (three frames)
  int resendEveryMs = 250;     // ... and again this often while it stays missing
  int syncPolls = 1000;        // polls of the opening handshake
  int syncPollMs = 16;         // time between two handshake polls
  int syncRepeatPolls = 30;    // the handshake request goes out again this often
  bool repeatNewest = true;    // the newest key datagram goes out again with each resend request
};
void NetplaySetTimings(const NetplayTimings& timings);
const NetplayTimings& NetplayGetTimings();

// The waiting notice shows once a wait has lasted this long; the way out is
// offered once it has shown for kNetGiveUpOfferMs more, and a DASH pressed
// after that and held for kNetGiveUpHoldMs gives the peer up.
constexpr uint32_t kNetWaitNoticeMs = 500;
constexpr uint32_t kNetGiveUpOfferMs = 3000;
constexpr uint32_t kNetGiveUpHoldMs = 1000;
// Frames the disconnect notice shows before the battle leaves.
constexpr int kNetDisconnectNoticeFrames = 120;

// Why the last network match ended early (or, once it was decided, lost its peer).
enum NetplayEndCause : int32_t {
  NETPLAY_END_NONE = 0,
  NETPLAY_END_PEER_QUIT = 1,       // the peer sent a quit
  NETPLAY_END_NO_KEYS = 2,         // a missing word did not arrive in time
  NETPLAY_END_NO_ANSWER = 3,       // the handshake was not answered
  NETPLAY_END_DELAY_MISMATCH = 4,  // the peer plays with another input delay
  NETPLAY_END_NO_LINK = 5,         // the link was not open at the start
  NETPLAY_END_LOCAL = 6,           // this machine ended the match
};

// Counters of the current match (reset with the exchange).
struct NetplayStats {
  int sent = 0;            // key-information datagrams sent
  int injected = 0;        // key-information datagrams held back by the debug error timing
  int received = 0;        // key-information datagrams taken
  int damaged = 0;         // word pairs dropped because word and copy differ
  int conflicts = 0;       // words dropped because the frame already had another word
  int dropped = 0;         // datagrams dropped (bad frame, out of the window, unknown type)
  int requests = 0;        // resend requests sent
  int resends = 0;         // resend requests answered
  int repeats = 0;         // key datagrams sent again along with resend requests
  int waits = 0;           // frames that waited for a missing word
  int disconnects = 0;     // announcements of a lost peer
  uint32_t longestWaitMs = 0;  // the longest wait for a missing word
  int32_t endCause = NETPLAY_END_NONE;
};

enum NetState : int32_t {
  NET_STATE_IDLE = 0,
  NET_STATE_HANDSHAKE = 1,
  NET_STATE_LOCKSTEP = 2,
  NET_STATE_WAITING = 3,
  NET_STATE_LEFT = 4,
  NET_STATE_OVER = 5,
  NET_STATE_NOTICE = 6,
  NET_STATE_DONE = 7,
};

// What a frame does, by the exchange.
enum NetFrame : int32_t {
  NET_FRAME_RUN = 0,    // the battle runs the frame
  NET_FRAME_HOLD = 1,   // the battle holds it: draws, does not advance
  NET_FRAME_LEAVE = 2,  // the disconnect notice has shown its time: the battle leaves
};

// The notice a wait shows.
enum NetNotice : int32_t {
  NET_NOTICE_NONE = 0,
  NET_NOTICE_WAIT = 1,     // waiting for the peer
  NET_NOTICE_GIVE_UP = 2,  // ... and how to give it up
};

// Type 29, the handshake: byte 1 is 0 for a request and 1 for an answer,
// bytes 2..3 the sender's input delay (0: not said, as from a peer whose
// handshake carries nothing but the type).
constexpr uint8_t kNetSyncRequest = 0;
constexpr uint8_t kNetSyncAnswer = 1;
NetPacket MakeSyncPacket(uint8_t kind, int inputDelay);

// What an exchange works on: its link, the two key vectors, the battle's
// frame and match flags, and what it tells the battle. The game's exchange
// works on the game's link, the replay key vectors and the battle's state; a
// test or benchmark may run a second one (a peer) beside it.
struct NetBinding {
  NetworkLink* link = nullptr;
  std::vector<ButtonWord>* keys[2] = {nullptr, nullptr};
  const int32_t* frame = nullptr;       // the battle frame
  const int32_t* matchState = nullptr;  // 2 once the match is decided
  const uint8_t* matchOver = nullptr;   // set once the match is over
  void (*onLost)() = nullptr;           // the match ends on a lost peer (before it was decided)
  void (*onStarted)() = nullptr;        // the handshake is done
  void (*onNotice)(NetNotice) = nullptr;  // the waiting notice changes
};

// Reads the local DASH (only while the way out is offered).
using NetDashFn = bool (*)();

class NetSession {
 public:
  void Bind(const NetBinding& binding);
  // Timings of this session alone (null: the shared ones of NetplaySetTimings);
  // a test's peer of another build uses its own.
  void SetTimings(const NetplayTimings* timings);
  // IDLE, the counters cleared, the local side and input delay d (1..30) set.
  void Reset(int localSide, int delay);
  // Throws away what waits on the link (an earlier match's or the lobby's)
  // and begins the handshake with its first step; a link that is not open
  // ends the match at once.
  void StartSync();
  // The exchange's part of one battle frame: reads the link, moves the
  // state machine on, and says what the frame does.
  NetFrame Step(NetDashFn dashDown);
  // Reads every waiting datagram (a bounded number) and acts on it, key
  // information going to the side's vector; false when the peer quit.
  bool Drain(int side);
  // The local side's word at a block start: kept for the block d frames on
  // and sent.
  void Sample(int side, ButtonWord word);
  // The parts of the exchange (the battle's operations of the same names).
  bool Receive(int side, const NetPacket& packet);
  void Send(int side, ButtonWord word);
  void Request(int frame);
  void Resend(int frame);
  // Begins the wait for the side's word of the frame when it is missing and
  // can still come (a frame from d on, inside the key vector, the exchange
  // running); true while the wait goes on.
  bool Wait(int side, int frame);
  // This machine gives the peer up (DASH, a quit of its own).
  void GiveUp();
  // The side's word at the frame, the not-received marker outside the vector.
  ButtonWord Word(int side, int frame) const;

  NetState State() const { return state_; }
  NetFrame LastFrame() const { return lastFrame_; }
  NetNotice Notice() const { return notice_; }
  int Delay() const { return delay_; }
  const NetplayStats& Stats() const { return stats_; }

 private:
  enum class Handled { Other, Quit, Sync, SyncMismatch };
  const NetplayTimings& T() const;
  int Frame() const;
  bool Decided() const;
  bool Over() const;
  bool Open() const;
  bool InsideKeys(int side, int first, int count) const;
  bool InsideWindow(int frame) const;
  NetPacket BuildKeyInfo(int side, int f, ButtonWord word) const;
  void StoreBlock(int side, int b, ButtonWord word);
  Handled Handle(const NetPacket& p, int side);
  void Started();
  void HandshakeStep(NetDashFn dashDown);
  void WaitStep(NetDashFn dashDown);
  void NoticeStep(uint32_t waited, NetDashFn dashDown);
  void SetNotice(NetNotice notice);
  void BeginWait(int side, int frame);
  bool Missing(int side, int frame) const;
  void EndWait();
  void CloseLink(bool tellPeer);
  void EndOnLostPeer();
  void KeepMatch();
  void Lose(int32_t cause);
  void PeerQuit();

  NetBinding b_;
  const NetplayTimings* timings_ = nullptr;
  NetplayStats stats_;
  NetState state_ = NET_STATE_IDLE;
  NetFrame lastFrame_ = NET_FRAME_RUN;
  NetNotice notice_ = NET_NOTICE_NONE;
  int local_ = 0;
  int delay_ = 1;
  // HANDSHAKE and WAITING: when the wait began; HANDSHAKE: polls made;
  // WAITING: the side and frame of the missing word and when the next
  // resend request is due (after the wait's beginning).
  uint32_t waitStartMs_ = 0;
  int polls_ = 0;
  int waitSide_ = 0;
  int waitFrame_ = 0;
  uint32_t nextRequestMs_ = 0;
  // The way out: DASH seen up since it was offered, and when the press began.
  bool dashUp_ = false;
  bool dashHeld_ = false;
  uint32_t dashSinceMs_ = 0;
  // NOTICE: frames left.
  int noticeFrames_ = 0;
  // The newest key datagrams sent, the newest first: the newest goes again
  // with each resend request (and, while it carries only its own block, the
  // two before it).
  static constexpr int kRecentSent = 3;
  NetPacket recent_[kRecentSent] = {};
  int recentCount_ = 0;
};

// ---------------------------------------------------------------- the game's exchange

// The game's exchange (on the game's link and the replay key vectors).
NetSession& GameNet();
const NetplayStats& NetplayGetStats();
// Puts the game's exchange in IDLE and clears its counters; the local side is
// the play side of the network settings.
void NetplayReset();
NetState GameNetState();
// The input delay d (frames, 1..30).
int GameNetInputDelay();
// The exchange's part of a battle frame (see NetSession::Step).
NetFrame GameNetStep(NetDashFn dashDown);
// The local side's word at a block start (see NetSession::Sample).
void GameNetSample(int side, ButtonWord word);

// Begins the opening handshake and takes its first step; the battle holds its
// frames (HANDSHAKE) until the peer answers with the same input delay.
// True when the peer has answered already. A failure ends the match
// (GameMatchOver, end reason 2) and tells the peer (quit): a peer still
// waiting for this machine then stops at once.
bool GameNetStartSync();
// Reads every waiting datagram; false when the peer quit.
bool GamePollNetPackets(int side);
// The side's word for the frame from its key vector (the not-received marker
// while missing). Always true.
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
// Begins the wait for the side's word of the frame (WAITING) when it is
// missing and can still come, and takes its first step. True while the wait
// goes on: the battle holds its frames and GameNetStep goes on with it.
bool GameWaitKeyInfo(int side, int frame);
// This machine ends the network match: the peer is told (quit) and the link
// closes. Before the match is decided it ends with end reason 2 and the
// disconnect notice (NOTICE); after, the match keeps its result.
void GameNetDisconnect();
