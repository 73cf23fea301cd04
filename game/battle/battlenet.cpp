// The netplay key exchange and the opening handshake of a network battle.
#include "game/battle/battlenet.h"

#include <algorithm>

#include "engine/app/app.h"
#include "game/battle/player.h"
#include "game/shell/announce.h"
#include "game/shell/fade.h"
#include "game/shell/netconfig.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"
#include "platform/clock.h"

namespace {

constexpr int kMaxInputDelay = kNetMaxInterval + 1;
// Datagrams read by one drain at most, so that a flood cannot hold the frame.
constexpr int kMaxPacketsPerPoll = 64;
// Datagrams of an earlier match thrown away before the handshake at most.
constexpr int kMaxStaleDrain = 1024;
// A key datagram's block frame must lie within this many blocks of the
// current frame. In lockstep the peer is never more than two blocks ahead or
// behind, so the newest block it sends lies within three blocks.
constexpr int kWindowBlocks = 4;

NetplayTimings Timings;

uint32_t NowMs() { return platform::GetClock()->NowMs(); }

int ClampSide(int side) { return side == 1 ? 1 : 0; }

bool IsSide(int side) { return side == 0 || side == 1; }

// The one reader of the link: takes up to `most` waiting datagrams, one at a
// time, and hands each to act until it returns false.
template <class Act>
void DrainLink(NetworkLink& link, int most, Act&& act) {
  NetPacket p{};
  for (int n = 0; n < most && link.open && NetworkPendingBytes(link) > 0; ++n) {
    if (!NetworkReceive(link, &p, kNetPacketSize) || !act(p)) break;
  }
}

int SyncDelayOf(const NetPacket& p) { return p.body[1] | (p.body[2] << 8); }

// A handshake that names no input delay (0: a peer whose type 29 carries
// nothing but the type) leaves the delay to this machine.
constexpr int kSyncDelayNotSaid = 0;

}  // namespace

// ---------------------------------------------------------------- the session

void NetSession::Bind(const NetBinding& binding) { b_ = binding; }

void NetSession::SetTimings(const NetplayTimings* timings) { timings_ = timings; }

const NetplayTimings& NetSession::T() const { return timings_ != nullptr ? *timings_ : Timings; }

void NetSession::Reset(int localSide, int delay) {
  stats_ = NetplayStats{};
  state_ = NET_STATE_IDLE;
  lastFrame_ = NET_FRAME_RUN;
  notice_ = NET_NOTICE_NONE;
  local_ = ClampSide(localSide);
  delay_ = std::clamp(delay, 1, kMaxInputDelay);
  waitStartMs_ = nextRequestMs_ = dashSinceMs_ = 0;
  polls_ = waitSide_ = waitFrame_ = noticeFrames_ = 0;
  dashUp_ = dashHeld_ = false;
  for (NetPacket& p : recent_) p = NetPacket{};
  recentCount_ = 0;
}

int NetSession::Frame() const { return b_.frame != nullptr ? *b_.frame : 0; }

bool NetSession::Over() const { return b_.matchOver != nullptr && *b_.matchOver != 0; }

bool NetSession::Decided() const { return (b_.matchState != nullptr && *b_.matchState == 2) || Over(); }

bool NetSession::Open() const { return b_.link != nullptr && b_.link->open; }

ButtonWord NetSession::Word(int side, int frame) const {
  const std::vector<ButtonWord>* keys = IsSide(side) ? b_.keys[side] : nullptr;
  if (keys == nullptr || frame < 0 || static_cast<size_t>(frame) >= keys->size()) return BUTTON_NOT_RECEIVED;
  return (*keys)[static_cast<size_t>(frame)];
}

// True when the frames [first, first + count) all lie inside the side's vector.
bool NetSession::InsideKeys(int side, int first, int count) const {
  const std::vector<ButtonWord>* keys = IsSide(side) ? b_.keys[side] : nullptr;
  return keys != nullptr && first >= 0 && count >= 0 &&
         static_cast<size_t>(first) + static_cast<size_t>(count) <= keys->size();
}

// True when a block frame of the peer can belong to the current match.
bool NetSession::InsideWindow(int frame) const {
  const int now = Frame();
  return frame >= now - kWindowBlocks * delay_ && frame <= now + kWindowBlocks * delay_;
}

// The key datagram for the block that begins at f, from the side's vector.
NetPacket NetSession::BuildKeyInfo(int side, int f, ButtonWord word) const {
  const int d = delay_;
  KeyInfoPacket info{};
  info.type = kNetKeyInfo;
  info.words[0] = info.copies[0] = word;
  if (f > 3 * d) {
    info.words[1] = info.copies[1] = Word(side, f - d);
    info.words[2] = info.copies[2] = Word(side, f - 2 * d);
  }
  info.frame = static_cast<uint16_t>(f);
  return FromKeyInfoPacket(info);
}

// Writes the word over the d frames of the block at b, the first word for a
// frame winning.
void NetSession::StoreBlock(int side, int b, ButtonWord word) {
  std::vector<ButtonWord>& keys = *b_.keys[side];
  for (int f = b; f < b + delay_; ++f) {
    ButtonWord& slot = keys[static_cast<size_t>(f)];
    if (slot == BUTTON_NOT_RECEIVED) {
      slot = word;
    } else if (slot != word) {
      ++stats_.conflicts;
      kiva::LogPrintf("×キー情報[%d]は受信済みの値と異なるため破棄しました。K[%d]R[%d]\n", f, slot, word);
    }
  }
}

bool NetSession::Receive(int side, const NetPacket& packet) {
  const int d = delay_;
  const KeyInfoPacket info = ToKeyInfoPacket(packet);
  const int f = info.frame;
  if (!IsSide(side) || info.type != kNetKeyInfo || f % d != 0 || !InsideWindow(f)) {
    ++stats_.dropped;
    kiva::LogPrintf("×キー情報[%d]は範囲外のため破棄しました。現在[%d]\n", f, Frame());
    return false;
  }
  ++stats_.received;
  // The older words are real words only once the block frame is above 3d.
  const int blocks = f > 3 * d ? 3 : 1;
  for (int i = 0; i < blocks; ++i) {
    const int b = f - i * d;
    if (b < 1) break;
    const ButtonWord word = info.words[i];
    if (word != info.copies[i]) {
      ++stats_.damaged;
      kiva::LogPrintf("×キー情報[%d]に欠損が見つかりました。K[%d]S[%d]\n", b, word, info.copies[i]);
      continue;
    }
    if (word == BUTTON_NOT_RECEIVED || !InsideKeys(side, b, d)) continue;
    StoreBlock(side, b, word);
  }
  return true;
}

void NetSession::Send(int side, ButtonWord word) {
  if (!IsSide(side)) return;
  local_ = side;
  // Once the peer has left (after the knock-out) the match plays on alone.
  if (!Open()) return;
  const int f = static_cast<uint16_t>(Frame() + delay_);
  const NetPacket p = BuildKeyInfo(side, f, word);
  kiva::LogPrintf("●キー情報[%d/%d]を送信しました。\n", f, Frame());
  if (Frame() > 100) {
    for (const int32_t period : DebugOption.netErrorTiming) {
      if (period > 0 && Frame() % period == 0) {
        ++stats_.injected;
        return;
      }
    }
  }
  // The newest first; the oldest of the three goes.
  for (int i = kRecentSent - 1; i > 0; --i) recent_[i] = recent_[i - 1];
  recent_[0] = p;
  recentCount_ = std::min(recentCount_ + 1, kRecentSent);
  if (NetworkSendPacket(*b_.link, p)) ++stats_.sent;
}

void NetSession::Sample(int side, ButtonWord word) {
  if (!IsSide(side)) return;
  const int first = Frame() + delay_;
  for (int f = first; f < first + delay_; ++f) {
    if (InsideKeys(side, f, 1)) (*b_.keys[side])[static_cast<size_t>(f)] = word;
  }
  Send(side, word);
}

void NetSession::Request(int frame) {
  if (!Open()) return;
  NetworkSendPacket(*b_.link, MakeKeyRequestPacket(static_cast<uint16_t>(frame)));
  ++stats_.requests;
  kiva::LogPrintf("×キー情報[%d/%d]再要求します。\n", frame, Frame());
  // The peer may wait too, for words of this machine that were lost: the
  // newest key datagram (the same datagram again) carries the last three
  // blocks. A peer that asks late, or never, gets them this way. The first
  // datagrams of a match (block frame up to 3d) carry their own block only:
  // those sent before the newest go again with it.
  if (!T().repeatNewest) return;
  for (int i = 0; i < recentCount_; ++i) {
    if (i > 0 && NetPacketFrame(recent_[0]) > 3 * delay_) break;
    if (!NetworkSendPacket(*b_.link, recent_[i])) break;
    ++stats_.repeats;
    kiva::LogPrintf("●キー情報[%d/%d]をもう一度送信しました。\n", NetPacketFrame(recent_[i]), Frame());
  }
}

void NetSession::Resend(int frame) {
  // The block that holds the frame.
  const int a = frame - frame % delay_;
  if (!InsideWindow(a) || !InsideKeys(local_, a, 1)) {
    ++stats_.dropped;
    kiva::LogPrintf("×キー情報[%d]の再要求は範囲外のため破棄しました。現在[%d]\n", frame, Frame());
    return;
  }
  if (!Open()) return;
  const NetPacket p = BuildKeyInfo(local_, a, Word(local_, a));
  if (NetworkSendPacket(*b_.link, p)) ++stats_.resends;
  kiva::LogPrintf("●キー情報[%d/%d]を再送します。\n", a, Frame());
}

// Acts on one datagram of the peer. Key information goes to the side's
// vector, resend and handshake requests are answered. A handshake datagram
// with another input delay ends the handshake; once the match runs it is
// dropped.
NetSession::Handled NetSession::Handle(const NetPacket& p, int side) {
  switch (p.type) {
    case kNetQuit:
      return Handled::Quit;
    case kNetKeyInfo:
      // Once the match is over the remote words are no longer applied, and
      // the recorded ones stay as they are.
      if (!Over()) Receive(side, p);
      return Handled::Other;
    case kNetKeyRequest:
      Resend(NetPacketFrame(p));
      return Handled::Other;
    case kNetStartSync: {
      const int theirs = SyncDelayOf(p);
      if (theirs == kSyncDelayNotSaid) {
        // A peer that does not say its delay: it plays with this machine's.
        if (state_ == NET_STATE_HANDSHAKE) {
          kiva::LogPrintf("○相手は入力間隔を伝えていません。こちらの[%d]で対戦します。\n", delay_);
        }
      } else if (theirs != delay_) {
        kiva::LogPrintf("×相手の入力間隔[%d]がこちら[%d]と異なります。\n", theirs, delay_);
        if (state_ == NET_STATE_HANDSHAKE) return Handled::SyncMismatch;
        ++stats_.dropped;
        return Handled::Other;
      }
      if (p.body[0] == kNetSyncRequest) NetworkSendPacket(*b_.link, MakeSyncPacket(kNetSyncAnswer, delay_));
      return Handled::Sync;
    }
    default:
      // Lobby datagrams of a peer still leaving the lobby, and anything else.
      ++stats_.dropped;
      return Handled::Other;
  }
}

bool NetSession::Drain(int side) {
  bool quit = false;
  if (b_.link == nullptr) return true;
  DrainLink(*b_.link, kMaxPacketsPerPoll, [&](const NetPacket& p) {
    switch (Handle(p, side)) {
      case Handled::Quit:
        PeerQuit();
        quit = true;
        return false;
      case Handled::SyncMismatch:
        Lose(NETPLAY_END_DELAY_MISMATCH);
        return false;
      case Handled::Sync:
        Started();
        return true;
      case Handled::Other:
        return true;
    }
    return true;
  });
  return !quit;
}

// The peer's handshake has come: the match starts (once).
void NetSession::Started() {
  if (state_ != NET_STATE_HANDSHAKE) return;
  kiva::LogPrintf("●対戦開始の同期が完了しました。[%d]\n", polls_ > 0 ? polls_ - 1 : 0);
  EndWait();
  state_ = NET_STATE_LOCKSTEP;
  if (b_.onStarted != nullptr) b_.onStarted();
}

void NetSession::StartSync() {
  kiva::LogPrintf("○対戦開始の同期を開始します。間隔[%d]\n", delay_);
  if (!Open()) {
    kiva::LogPrintf("▲通信回線が開かれていません。\n");
    Lose(NETPLAY_END_NO_LINK);
    return;
  }
  // Whatever waits now belongs to an earlier match or the lobby, but for the
  // peer's handshake: a peer that came first may send it only once.
  bool heard = false;
  NetPacket sync{};
  DrainLink(*b_.link, kMaxStaleDrain, [&](const NetPacket& p) {
    if (p.type == kNetStartSync) {
      sync = p;
      heard = true;
    }
    return true;
  });
  state_ = NET_STATE_HANDSHAKE;
  waitStartMs_ = NowMs();
  polls_ = 0;
  if (heard) {
    switch (Handle(sync, 1 - local_)) {
      case Handled::SyncMismatch:
        Lose(NETPLAY_END_DELAY_MISMATCH);
        return;
      case Handled::Sync:
        // The match has started: no request of its own goes out, and no
        // count of polls can give it up any more.
        Started();
        return;
      default:
        break;
    }
  }
  HandshakeStep(nullptr);
}

// The polls of the handshake due by the clock (one at the start and one after
// every poll interval, the request going out again every few polls); the
// handshake is given up once they are all made and their time has passed.
void NetSession::HandshakeStep(NetDashFn dashDown) {
  const int repeat = T().syncRepeatPolls > 0 ? T().syncRepeatPolls : 1;
  const uint32_t interval = T().syncPollMs > 0 ? static_cast<uint32_t>(T().syncPollMs) : 0u;
  const uint32_t elapsed = NowMs() - waitStartMs_;
  const int polls = T().syncPolls > 0 ? T().syncPolls : 0;
  int due = interval > 0 ? static_cast<int>(std::min<uint32_t>(elapsed / interval, static_cast<uint32_t>(polls))) + 1
                         : polls_ + 1;
  if (due > polls) due = polls;
  const NetPacket request = MakeSyncPacket(kNetSyncRequest, delay_);
  for (; polls_ < due; ++polls_) {
    if (polls_ % repeat == 0) NetworkSendPacket(*b_.link, request);
  }
  if (polls_ >= polls && elapsed >= interval * static_cast<uint32_t>(polls)) {
    kiva::LogPrintf("▲対戦開始の同期に応答がありませんでした。\n");
    Lose(NETPLAY_END_NO_ANSWER);
    return;
  }
  NoticeStep(elapsed, dashDown);
}

// True when the side's word of the frame is missing and the frame needs it:
// a frame from d on (the first d frames press nothing), inside the key
// vector, the match not over.
bool NetSession::Missing(int side, int frame) const {
  return Word(side, frame) == BUTTON_NOT_RECEIVED && frame >= delay_ && !Over() && InsideKeys(side, frame, 1);
}

bool NetSession::Wait(int side, int frame) {
  if ((state_ != NET_STATE_IDLE && state_ != NET_STATE_LOCKSTEP) || !Missing(side, frame)) return false;
  ++stats_.waits;
  state_ = NET_STATE_WAITING;
  waitSide_ = side;
  waitFrame_ = frame;
  waitStartMs_ = NowMs();
  nextRequestMs_ = T().resendFirstMs > 0 ? static_cast<uint32_t>(T().resendFirstMs) : 0u;
  WaitStep(nullptr);
  return state_ == NET_STATE_WAITING;
}

// One step of the wait for a missing word: over once it is there; the frame
// asked for again once the first request is due and at every interval after;
// the peer given up when the word has not come in time.
void NetSession::WaitStep(NetDashFn dashDown) {
  if (Word(waitSide_, waitFrame_) != BUTTON_NOT_RECEIVED) {
    EndWait();
    state_ = NET_STATE_LOCKSTEP;
    return;
  }
  const uint32_t waited = NowMs() - waitStartMs_;
  const int limit = Decided() ? T().decidedGiveUpMs : T().giveUpMs;
  if (waited >= static_cast<uint32_t>(std::max(limit, 0))) {
    kiva::LogPrintf("▲キー情報[%d]を受信できませんでした。\n", waitFrame_);
    Lose(NETPLAY_END_NO_KEYS);
    return;
  }
  if (waited >= nextRequestMs_) {
    Request(waitFrame_);
    nextRequestMs_ = waited + static_cast<uint32_t>(std::max(T().resendEveryMs, 1));
  }
  NoticeStep(waited, dashDown);
}

// The waiting notice and the way out, by how long the wait has lasted: the
// notice after kNetWaitNoticeMs, the way out kNetGiveUpOfferMs later; from
// then on a DASH pressed (seen up first) and held for kNetGiveUpHoldMs gives
// the peer up. DASH is read only while the way out is offered.
void NetSession::NoticeStep(uint32_t waited, NetDashFn dashDown) {
  if (notice_ == NET_NOTICE_NONE && waited >= kNetWaitNoticeMs) SetNotice(NET_NOTICE_WAIT);
  if (notice_ == NET_NOTICE_WAIT && waited >= kNetWaitNoticeMs + kNetGiveUpOfferMs) {
    SetNotice(NET_NOTICE_GIVE_UP);
    dashUp_ = dashHeld_ = false;
  }
  if (notice_ != NET_NOTICE_GIVE_UP || dashDown == nullptr) return;
  if (!dashDown()) {
    dashUp_ = true;
    dashHeld_ = false;
    return;
  }
  if (!dashUp_) return;  // held since before the offer
  const uint32_t now = NowMs();
  if (!dashHeld_) {
    dashHeld_ = true;
    dashSinceMs_ = now;
  }
  if (now - dashSinceMs_ < kNetGiveUpHoldMs) return;
  kiva::LogPrintf("▲対戦相手を待つのをやめました。\n");
  Lose(NETPLAY_END_LOCAL);
}

void NetSession::SetNotice(NetNotice notice) {
  if (notice == notice_) return;
  notice_ = notice;
  if (b_.onNotice != nullptr) b_.onNotice(notice);
}

// A wait (the handshake's or a missing word's) is over; its notice goes.
void NetSession::EndWait() {
  if (state_ == NET_STATE_WAITING) {
    const uint32_t waited = NowMs() - waitStartMs_;
    stats_.longestWaitMs = std::max(stats_.longestWaitMs, waited);
  }
  SetNotice(NET_NOTICE_NONE);
  dashUp_ = dashHeld_ = false;
}

// The link closes, the peer told (a quit) unless it has quit itself.
void NetSession::CloseLink(bool tellPeer) {
  if (!Open()) return;
  if (tellPeer) NetworkSendQuit(*b_.link);
  NetworkClose(*b_.link);
}

// The match ends on a lost peer: the disconnect notice, then the battle leaves.
void NetSession::EndOnLostPeer() {
  ++stats_.disconnects;
  state_ = NET_STATE_NOTICE;
  noticeFrames_ = kNetDisconnectNoticeFrames;
  if (b_.onLost != nullptr) b_.onLost();
}

// The match is decided: it stands without the peer, the battle playing its
// end alone.
void NetSession::KeepMatch() {
  kiva::LogPrintf("○勝敗は決しているため、対戦の結果を残します。\n");
  state_ = NET_STATE_OVER;
}

// This machine gives the peer up: it did not answer, it plays another input
// delay, or the player left. The peer is told.
void NetSession::Lose(int32_t cause) {
  if (state_ == NET_STATE_NOTICE || state_ == NET_STATE_DONE) return;
  if (stats_.endCause == NETPLAY_END_NONE) stats_.endCause = cause;
  CloseLink(true);
  EndWait();
  if (Decided()) {
    KeepMatch();
  } else {
    EndOnLostPeer();
  }
}

// The peer quit. Once the match is decided it stands. Before, the frames
// whose remote words have come still run (the peer may have quit on a frame
// this machine has not reached yet, the knock-out among them); the first
// frame without its word ends the match (LEFT). A quit during the handshake
// ends it at once.
void NetSession::PeerQuit() {
  if (state_ == NET_STATE_NOTICE || state_ == NET_STATE_DONE) return;
  kiva::LogPrintf("▲相手が対戦を終了しました。\n");
  if (stats_.endCause == NETPLAY_END_NONE) stats_.endCause = NETPLAY_END_PEER_QUIT;
  const bool decided = Decided();
  CloseLink(!decided);
  EndWait();
  if (decided) {
    KeepMatch();
  } else if (state_ == NET_STATE_HANDSHAKE) {
    EndOnLostPeer();
  } else {
    state_ = NET_STATE_LEFT;
  }
}

void NetSession::GiveUp() { Lose(NETPLAY_END_LOCAL); }

NetFrame NetSession::Step(NetDashFn dashDown) {
  const int remote = 1 - local_;
  switch (state_) {
    case NET_STATE_IDLE:
      return lastFrame_ = NET_FRAME_RUN;
    case NET_STATE_DONE:
      return lastFrame_ = NET_FRAME_LEAVE;
    case NET_STATE_NOTICE:
      if (--noticeFrames_ > 0) return lastFrame_ = NET_FRAME_HOLD;
      state_ = NET_STATE_DONE;
      return lastFrame_ = NET_FRAME_LEAVE;
    default:
      break;
  }
  Drain(remote);
  if (state_ == NET_STATE_HANDSHAKE) HandshakeStep(dashDown);
  if (state_ == NET_STATE_WAITING) WaitStep(dashDown);
  if (state_ == NET_STATE_LOCKSTEP && Over()) state_ = NET_STATE_OVER;
  if (state_ == NET_STATE_LEFT && Decided()) KeepMatch();
  if (state_ == NET_STATE_LOCKSTEP) {
    Wait(remote, Frame());
  } else if (state_ == NET_STATE_LEFT && Missing(remote, Frame())) {
    kiva::LogPrintf("▲キー情報[%d]は届かないため対戦を終了します。\n", Frame());
    EndOnLostPeer();
  }
  const bool held = state_ == NET_STATE_HANDSHAKE || state_ == NET_STATE_WAITING || state_ == NET_STATE_NOTICE;
  return lastFrame_ = held ? NET_FRAME_HOLD : NET_FRAME_RUN;
}

// ---------------------------------------------------------------- the game's exchange

namespace {

void OnLost() {
  FadeState.running = 0;
  GameMatchOver = 1;
  GameEndReason = END_REASON_QUIT;
  AnnounceNetDisconnect(1);
}

// The battle fades in as it starts.
void OnStarted() {
  if (GameMatchOver == 0) FadeSet(19);
}

void OnNotice(NetNotice notice) {
  const int32_t params[kAnnounceParamCount] = {0, 1, 2, -1};
  switch (notice) {
    case NET_NOTICE_NONE:
      AnnounceClear();
      break;
    case NET_NOTICE_WAIT:
      AnnounceSet("ANNOUNCE_NET_WAIT", params);
      break;
    case NET_NOTICE_GIVE_UP:
      AnnounceSet("ANNOUNCE_NET_WAIT_QUIT", params);
      break;
  }
}

}  // namespace

NetSession& GameNet() {
  static NetSession session = [] {
    NetSession s;
    NetBinding b;
    b.link = &NetworkState;
    b.keys[0] = &ReplayData.keys[0];
    b.keys[1] = &ReplayData.keys[1];
    b.frame = &GameFrame;
    b.matchState = &GameMatchState;
    b.matchOver = &GameMatchOver;
    b.onLost = &OnLost;
    b.onStarted = &OnStarted;
    b.onNotice = &OnNotice;
    s.Bind(b);
    return s;
  }();
  return session;
}

void NetplaySetTimings(const NetplayTimings& timings) { Timings = timings; }

const NetplayTimings& NetplayGetTimings() { return Timings; }

const NetplayStats& NetplayGetStats() { return GameNet().Stats(); }

void NetplayReset() { GameNet().Reset(NetConfig.playSide, GameNetInputDelay()); }

NetState GameNetState() { return GameNet().State(); }

NetPacket MakeSyncPacket(uint8_t kind, int inputDelay) {
  NetPacket p = MakeNetPacket(kNetStartSync);
  p.body[0] = kind;
  p.body[1] = static_cast<uint8_t>(inputDelay & 0xFF);
  p.body[2] = static_cast<uint8_t>((inputDelay >> 8) & 0xFF);
  return p;
}

int GameNetInputDelay() { return std::clamp(NetConfig.inputDelay, 1, kMaxInputDelay); }

NetFrame GameNetStep(NetDashFn dashDown) { return GameNet().Step(dashDown); }

void GameNetSample(int side, ButtonWord word) { GameNet().Sample(side, word); }

bool GameNetStartSync() {
  GameNet().StartSync();
  return GameNet().State() == NET_STATE_LOCKSTEP && GameMatchOver == 0;
}

bool GamePollNetPackets(int side) { return GameNet().Drain(side); }

bool GameApplyKeyInfo(int side, int frame, ButtonWord* out) {
  const ButtonWord word = GameNet().Word(side, frame);
  if (word != BUTTON_NOT_RECEIVED) kiva::LogPrintf("・キー情報[%d]を適用しました。P[%d]K[%d]\n", frame, side, word);
  if (out != nullptr) *out = word;
  return true;
}

bool GameReceiveKeyInfo(int side, const NetPacket& packet) { return GameNet().Receive(side, packet); }

void GameSendKeyInfo(int side, ButtonWord word) { GameNet().Send(side, word); }

void GameRequestKeyInfo(int frame) { GameNet().Request(frame); }

void GameResendKeyInfo(int frame) { GameNet().Resend(frame); }

bool GameWaitKeyInfo(int side, int frame) { return GameNet().Wait(side, frame); }

void GameNetDisconnect() { GameNet().GiveUp(); }
