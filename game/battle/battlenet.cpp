// The netplay key exchange and the opening handshake of a network battle.
#include "game/battle/battlenet.h"

#include <algorithm>
#include <cstring>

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
// Datagrams read by one poll at most, so that a flood cannot hold the frame.
constexpr int kMaxPacketsPerPoll = 64;
// Datagrams of an earlier match thrown away before the handshake at most.
constexpr int kMaxStaleDrain = 1024;
// A key datagram's block frame must lie within this many blocks of the
// current frame. In lockstep the peer is never more than two blocks ahead or
// behind, so the newest block it sends lies within three blocks.
constexpr int kWindowBlocks = 4;

NetplayTimings Timings;
NetplayStats Stats;
int LocalSide = 0;

enum class Handled { Other, Quit, Sync, SyncMismatch };

int ClampSide(int side) { return side == 1 ? 1 : 0; }

bool IsSide(int side) { return side == 0 || side == 1; }

std::vector<ButtonWord>* KeysOf(int side) { return IsSide(side) ? &ReplayData.keys[side] : nullptr; }

// The word at the frame, or the not-received marker outside the vector.
ButtonWord KeyAt(int side, int frame) {
  const std::vector<ButtonWord>* keys = KeysOf(side);
  if (keys == nullptr || frame < 0 || static_cast<size_t>(frame) >= keys->size()) return BUTTON_NOT_RECEIVED;
  return (*keys)[static_cast<size_t>(frame)];
}

// True when the frames [first, first + count) all lie inside the vector.
bool InsideKeys(int side, int first, int count) {
  const std::vector<ButtonWord>* keys = KeysOf(side);
  return keys != nullptr && first >= 0 && count >= 0 &&
         static_cast<size_t>(first) + static_cast<size_t>(count) <= keys->size();
}

// True when a block frame of the peer can belong to the current match.
bool InsideWindow(int frame, int d) {
  return frame >= GameFrame - kWindowBlocks * d && frame <= GameFrame + kWindowBlocks * d;
}

// The key datagram for the block that begins at f, from the side's vector.
NetPacket BuildKeyInfo(int side, int f, ButtonWord word) {
  const int d = GameNetInputDelay();
  KeyInfoPacket info{};
  info.type = kNetKeyInfo;
  info.words[0] = info.copies[0] = word;
  if (f > 3 * d) {
    info.words[1] = info.copies[1] = KeyAt(side, f - d);
    info.words[2] = info.copies[2] = KeyAt(side, f - 2 * d);
  }
  info.frame = static_cast<uint16_t>(f);
  return FromKeyInfoPacket(info);
}

// Writes the word over the d frames of the block at b, the first word for a
// frame winning.
void StoreBlock(int side, int b, int d, ButtonWord word) {
  std::vector<ButtonWord>& keys = *KeysOf(side);
  for (int f = b; f < b + d; ++f) {
    ButtonWord& slot = keys[static_cast<size_t>(f)];
    if (slot == BUTTON_NOT_RECEIVED) {
      slot = word;
    } else if (slot != word) {
      ++Stats.conflicts;
      kiva::LogPrintf("×キー情報[%d]は受信済みの値と異なるため破棄しました。K[%d]R[%d]\n", f, slot, word);
    }
  }
}

// The wait or notice that holds the battle's frame.
struct HoldState {
  NetHold kind = NET_HOLD_NONE;
  int side = 0;             // NET_HOLD_KEYS: the side and frame of the missing word
  int frame = 0;
  int count = 0;            // attempts over (keys), polls made (handshake), frames left (notice)
  uint32_t startMs = 0;     // when the wait began
  uint32_t attemptMs = 0;   // when the current attempt began (keys)
  bool notice = false;      // the waiting notice shows
  bool dashWasDown = true;  // the local DASH on the last held frame
};
HoldState Hold;

uint32_t NowMs() { return platform::GetClock()->NowMs(); }

void BeginHold(NetHold kind) {
  Hold = HoldState{};
  Hold.kind = kind;
  Hold.startMs = Hold.attemptMs = NowMs();
}

// The wait is over; its notice goes.
void EndWait() {
  if (Hold.notice) AnnounceClear();
  Hold = HoldState{};
}

void Disconnect(int32_t cause) {
  if (Stats.endCause == NETPLAY_END_NONE) Stats.endCause = cause;
  FadeState.running = 0;
  GameMatchOver = 1;
  GameEndReason = END_REASON_QUIT;
  if (NetworkIsOpen()) {
    NetworkSendPacket(MakeNetPacket(kNetQuit));
    NetworkClose();
  }
  ++Stats.disconnects;
  AnnounceNetDisconnect(1);
  Hold = HoldState{};
  Hold.kind = NET_HOLD_NOTICE;
  Hold.count = kNetDisconnectNoticeFrames;
}

int SyncDelayOf(const NetPacket& p) { return p.body[1] | (p.body[2] << 8); }

// Acts on one datagram of the peer. Key information goes to the side's
// vector, resend and handshake requests are answered. A handshake datagram
// with another input delay ends the handshake; once the match runs it is
// dropped.
Handled HandlePacket(const NetPacket& p, int side, bool handshake) {
  switch (p.type) {
    case kNetQuit:
      return Handled::Quit;
    case kNetKeyInfo:
      // Once the match is over the remote words are no longer applied, and
      // the recorded ones stay as they are.
      if (GameMatchOver == 0) GameReceiveKeyInfo(side, p);
      return Handled::Other;
    case kNetKeyRequest:
      GameResendKeyInfo(NetPacketFrame(p));
      return Handled::Other;
    case kNetStartSync: {
      const int theirs = SyncDelayOf(p);
      if (theirs != GameNetInputDelay()) {
        kiva::LogPrintf("×相手の入力間隔[%d]がこちら[%d]と異なります。\n", theirs, GameNetInputDelay());
        if (handshake) return Handled::SyncMismatch;
        ++Stats.dropped;
        return Handled::Other;
      }
      if (p.body[0] == kNetSyncRequest) NetworkSendPacket(MakeSyncPacket(kNetSyncAnswer, GameNetInputDelay()));
      return Handled::Sync;
    }
    default:
      // Lobby datagrams of a peer still leaving the lobby, and anything else.
      ++Stats.dropped;
      return Handled::Other;
  }
}

// One step of the handshake: the polls due by the clock (one at the start
// and one after every poll interval, the request going out again every few
// polls), then what arrived.
void SyncStep() {
  const int repeat = Timings.syncRepeatPolls > 0 ? Timings.syncRepeatPolls : 1;
  const uint32_t interval = Timings.syncPollSleepMs > 0 ? static_cast<uint32_t>(Timings.syncPollSleepMs) : 0u;
  const uint32_t elapsed = NowMs() - Hold.startMs;
  const int polls = Timings.syncPolls > 0 ? Timings.syncPolls : 0;
  int due = interval > 0 ? static_cast<int>(std::min<uint32_t>(elapsed / interval, static_cast<uint32_t>(polls))) + 1
                         : Hold.count + 1;
  if (due > polls) due = polls;
  const NetPacket request = MakeSyncPacket(kNetSyncRequest, GameNetInputDelay());
  for (; Hold.count < due; ++Hold.count) {
    if (Hold.count % repeat == 0) NetworkSendPacket(request);
  }
  const int remote = 1 - LocalSide;
  NetPacket p{};
  for (int n = 0; n < kMaxPacketsPerPoll && NetworkPendingBytes() > 0; ++n) {
    if (!NetworkReceive(&p, kNetPacketSize)) break;
    switch (HandlePacket(p, remote, true)) {
      case Handled::Sync:
        kiva::LogPrintf("●対戦開始の同期が完了しました。[%d]\n", Hold.count > 0 ? Hold.count - 1 : 0);
        EndWait();
        return;
      case Handled::Quit:
        kiva::LogPrintf("▲相手が対戦を終了しました。\n");
        Disconnect(NETPLAY_END_PEER_QUIT);
        return;
      case Handled::SyncMismatch:
        Disconnect(NETPLAY_END_DELAY_MISMATCH);
        return;
      case Handled::Other:
        break;
    }
  }
  if (Hold.count >= polls && elapsed >= interval * static_cast<uint32_t>(polls)) {
    kiva::LogPrintf("▲対戦開始の同期に応答がありませんでした。\n");
    Disconnect(NETPLAY_END_NO_ANSWER);
  }
}

// One step of the wait for a missing word: what arrived, one datagram at a
// time until the word is there; then the attempts that the clock has ended,
// a resend request after every third.
void KeysStep() {
  NetPacket p{};
  for (int n = 0; n < kMaxPacketsPerPoll && NetworkIsOpen() && NetworkPendingBytes() > 0; ++n) {
    if (!NetworkReceive(&p, kNetPacketSize)) break;
    if (HandlePacket(p, Hold.side, false) == Handled::Quit) {
      kiva::LogPrintf("▲相手が対戦を終了しました。\n");
      Disconnect(NETPLAY_END_PEER_QUIT);
      return;
    }
    if (KeyAt(Hold.side, Hold.frame) != BUTTON_NOT_RECEIVED) {
      EndWait();
      return;
    }
  }
  const int every = Timings.requestEvery > 0 ? Timings.requestEvery : 1;
  const uint32_t slice = Timings.receiveWaitMs > 0 ? static_cast<uint32_t>(Timings.receiveWaitMs) : 0u;
  while (Hold.count < Timings.waitAttempts && NowMs() - Hold.attemptMs >= slice) {
    if (Hold.count % every == every - 1) GameRequestKeyInfo(GameFrame);
    ++Hold.count;
    Hold.attemptMs += slice;
  }
  if (Hold.count >= Timings.waitAttempts) {
    kiva::LogPrintf("▲キー情報[%d]を受信できませんでした。\n", Hold.frame);
    Disconnect(NETPLAY_END_NO_KEYS);
  }
}

}  // namespace

void NetplaySetTimings(const NetplayTimings& timings) { Timings = timings; }

const NetplayTimings& NetplayGetTimings() { return Timings; }

const NetplayStats& NetplayGetStats() { return Stats; }

void NetplayReset() {
  Stats = NetplayStats{};
  Hold = HoldState{};
  LocalSide = ClampSide(NetConfig.playSide);
}

NetPacket MakeSyncPacket(uint8_t kind, int inputDelay) {
  NetPacket p = MakeNetPacket(kNetStartSync);
  p.body[0] = kind;
  p.body[1] = static_cast<uint8_t>(inputDelay & 0xFF);
  p.body[2] = static_cast<uint8_t>((inputDelay >> 8) & 0xFF);
  return p;
}

int GameNetInputDelay() {
  const int d = NetConfig.inputDelay;
  if (d < 1) return 1;
  return d > kMaxInputDelay ? kMaxInputDelay : d;
}

bool GameNetStartSync() {
  NetplayReset();
  const int d = GameNetInputDelay();
  kiva::LogPrintf("○対戦開始の同期を開始します。間隔[%d]\n", d);
  if (!NetworkIsOpen()) {
    kiva::LogPrintf("▲通信回線が開かれていません。\n");
    Disconnect(NETPLAY_END_NO_LINK);
    return false;
  }
  // Whatever waits now belongs to an earlier match or the lobby.
  NetPacket p{};
  for (int i = 0; i < kMaxStaleDrain && NetworkPendingBytes() > 0; ++i) {
    if (!NetworkReceive(&p, kNetPacketSize)) break;
  }
  BeginHold(NET_HOLD_SYNC);
  SyncStep();
  return Hold.kind == NET_HOLD_NONE && GameMatchOver == 0;
}

bool GamePollNetPackets(int side) {
  NetPacket p{};
  for (int n = 0; n < kMaxPacketsPerPoll && NetworkPendingBytes() > 0; ++n) {
    if (!NetworkReceive(&p, kNetPacketSize)) break;
    if (HandlePacket(p, side, false) == Handled::Quit) {
      kiva::LogPrintf("▲相手が対戦を終了しました。\n");
      if (GameMatchOver != 0 && GameEndReason == END_REASON_NORMAL) {
        // The match ended on both machines before the peer left: its end
        // and its replay stand; the lobby after the result tells the player.
        if (Stats.endCause == NETPLAY_END_NONE) Stats.endCause = NETPLAY_END_PEER_QUIT;
        NetworkClose();
      } else {
        Disconnect(NETPLAY_END_PEER_QUIT);
      }
      return false;
    }
  }
  return true;
}

bool GameApplyKeyInfo(int side, int frame, ButtonWord* out) {
  const ButtonWord word = KeyAt(side, frame);
  if (word != BUTTON_NOT_RECEIVED) kiva::LogPrintf("・キー情報[%d]を適用しました。P[%d]K[%d]\n", frame, side, word);
  if (out != nullptr) *out = word;
  return true;
}

bool GameReceiveKeyInfo(int side, const NetPacket& packet) {
  const int d = GameNetInputDelay();
  const KeyInfoPacket info = ToKeyInfoPacket(packet);
  const int f = info.frame;
  if (!IsSide(side) || info.type != kNetKeyInfo || f % d != 0 || !InsideWindow(f, d)) {
    ++Stats.dropped;
    kiva::LogPrintf("×キー情報[%d]は範囲外のため破棄しました。現在[%d]\n", f, GameFrame);
    return false;
  }
  ++Stats.received;
  // The older words are real words only once the block frame is above 3d.
  const int blocks = f > 3 * d ? 3 : 1;
  for (int i = 0; i < blocks; ++i) {
    const int b = f - i * d;
    if (b < 1) break;
    const ButtonWord word = info.words[i];
    if (word != info.copies[i]) {
      ++Stats.damaged;
      kiva::LogPrintf("×キー情報[%d]に欠損が見つかりました。K[%d]S[%d]\n", b, word, info.copies[i]);
      continue;
    }
    if (word == BUTTON_NOT_RECEIVED || !InsideKeys(side, b, d)) continue;
    StoreBlock(side, b, d, word);
  }
  return true;
}

void GameSendKeyInfo(int side, ButtonWord word) {
  if (!IsSide(side)) return;
  LocalSide = side;
  const int f = static_cast<uint16_t>(GameFrame + GameNetInputDelay());
  const NetPacket p = BuildKeyInfo(side, f, word);
  kiva::LogPrintf("●キー情報[%d/%d]を送信しました。\n", f, GameFrame);
  if (GameFrame > 100) {
    for (const int32_t period : DebugOption.netErrorTiming) {
      if (period > 0 && GameFrame % period == 0) {
        ++Stats.injected;
        return;
      }
    }
  }
  if (NetworkSendPacket(p)) ++Stats.sent;
}

void GameRequestKeyInfo(int frame) {
  NetworkSendPacket(MakeKeyRequestPacket(static_cast<uint16_t>(frame)));
  ++Stats.requests;
  kiva::LogPrintf("×キー情報[%d/%d]再要求します。\n", frame, GameFrame);
}

void GameResendKeyInfo(int frame) {
  const int d = GameNetInputDelay();
  // The block that holds the frame.
  const int a = frame - frame % d;
  if (!InsideWindow(a, d) || !InsideKeys(LocalSide, a, 1)) {
    ++Stats.dropped;
    kiva::LogPrintf("×キー情報[%d]の再要求は範囲外のため破棄しました。現在[%d]\n", frame, GameFrame);
    return;
  }
  const NetPacket p = BuildKeyInfo(LocalSide, a, KeyAt(LocalSide, a));
  if (NetworkSendPacket(p)) ++Stats.resends;
  kiva::LogPrintf("●キー情報[%d/%d]を再送します。\n", a, GameFrame);
}

bool GameWaitKeyInfo(int side, int frame) {
  if (KeyAt(side, frame) != BUTTON_NOT_RECEIVED || frame < GameNetInputDelay() || GameMatchOver != 0 ||
      !InsideKeys(side, frame, 1)) {
    return false;
  }
  ++Stats.waits;
  BeginHold(NET_HOLD_KEYS);
  Hold.side = side;
  Hold.frame = frame;
  KeysStep();
  return Hold.kind == NET_HOLD_KEYS;
}

NetHold GameNetHold() { return Hold.kind; }

bool GameNetWaitNoticeShown() { return Hold.notice; }

bool GameNetHoldStep(bool dashDown) {
  const bool pressed = dashDown && !Hold.dashWasDown;
  Hold.dashWasDown = dashDown;
  switch (Hold.kind) {
    case NET_HOLD_NOTICE:
      if (--Hold.count <= 0) Hold = HoldState{};
      break;
    case NET_HOLD_SYNC:
    case NET_HOLD_KEYS:
      if (Hold.notice && pressed) {
        kiva::LogPrintf("▲対戦相手を待つのをやめました。\n");
        Disconnect(NETPLAY_END_LOCAL);
        break;
      }
      if (Hold.kind == NET_HOLD_SYNC) {
        SyncStep();
      } else {
        KeysStep();
      }
      if ((Hold.kind == NET_HOLD_SYNC || Hold.kind == NET_HOLD_KEYS) && !Hold.notice &&
          NowMs() - Hold.startMs >= kNetWaitNoticeMs) {
        const int32_t params[kAnnounceParamCount] = {0, 1, 2, -1};
        AnnounceSet("ANNOUNCE_NET_WAIT", params);
        Hold.notice = true;
      }
      break;
    case NET_HOLD_NONE:
      break;
  }
  return Hold.kind != NET_HOLD_NONE;
}

void GameNetDisconnect() { Disconnect(NETPLAY_END_LOCAL); }
