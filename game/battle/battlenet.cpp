// The netplay key exchange and the opening handshake of a network battle.
#include "game/battle/battlenet.h"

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

}  // namespace

void NetplaySetTimings(const NetplayTimings& timings) { Timings = timings; }

const NetplayTimings& NetplayGetTimings() { return Timings; }

const NetplayStats& NetplayGetStats() { return Stats; }

void NetplayReset() {
  Stats = NetplayStats{};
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

  const NetPacket request = MakeSyncPacket(kNetSyncRequest, d);
  const int repeat = Timings.syncRepeatPolls > 0 ? Timings.syncRepeatPolls : 1;
  const int remote = 1 - LocalSide;
  platform::Clock* clock = platform::GetClock();
  for (int poll = 0; poll < Timings.syncPolls; ++poll) {
    if (poll % repeat == 0) NetworkSendPacket(request);
    for (int n = 0; n < kMaxPacketsPerPoll && NetworkPendingBytes() > 0; ++n) {
      if (!NetworkReceive(&p, kNetPacketSize)) break;
      switch (HandlePacket(p, remote, true)) {
        case Handled::Sync:
          kiva::LogPrintf("●対戦開始の同期が完了しました。[%d]\n", poll);
          return true;
        case Handled::Quit:
          kiva::LogPrintf("▲相手が対戦を終了しました。\n");
          Disconnect(NETPLAY_END_PEER_QUIT);
          return false;
        case Handled::SyncMismatch:
          Disconnect(NETPLAY_END_DELAY_MISMATCH);
          return false;
        case Handled::Other:
          break;
      }
    }
    if (Timings.syncPollSleepMs > 0) clock->SleepMs(static_cast<uint32_t>(Timings.syncPollSleepMs));
  }
  kiva::LogPrintf("▲対戦開始の同期に応答がありませんでした。\n");
  Disconnect(NETPLAY_END_NO_ANSWER);
  return false;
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
  ButtonWord word = KeyAt(side, frame);
  if (word == BUTTON_NOT_RECEIVED && frame >= GameNetInputDelay() && GameMatchOver == 0 && InsideKeys(side, frame, 1)) {
    GameWaitKeyInfo(side, frame);
    word = KeyAt(side, frame);
  }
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
  ++Stats.waits;
  platform::Clock* clock = platform::GetClock();
  const int every = Timings.requestEvery > 0 ? Timings.requestEvery : 1;
  const uint32_t slice = Timings.receiveWaitMs > 0 ? static_cast<uint32_t>(Timings.receiveWaitMs) : 0u;
  NetPacket p{};
  bool quit = false;
  for (int attempt = 0; attempt < Timings.waitAttempts && !quit; ++attempt) {
    // One attempt lasts one receive wait, however many datagrams arrive in it.
    const uint32_t start = clock->NowMs();
    for (;;) {
      const uint32_t elapsed = clock->NowMs() - start;
      NetworkState.receiveWaitMs = elapsed >= slice ? 0 : static_cast<int>(slice - elapsed);
      if (!NetworkState.open || !NetworkReceive(&p, kNetPacketSize)) break;
      if (HandlePacket(p, side, false) == Handled::Quit) {
        quit = true;
        break;
      }
      if (KeyAt(side, frame) != BUTTON_NOT_RECEIVED) {
        NetworkState.receiveWaitMs = kNetworkReceiveWaitMs;
        return true;
      }
      if (clock->NowMs() - start >= slice) break;
    }
    if (!quit && attempt % every == every - 1) GameRequestKeyInfo(GameFrame);
  }
  NetworkState.receiveWaitMs = kNetworkReceiveWaitMs;
  if (quit) {
    kiva::LogPrintf("▲相手が対戦を終了しました。\n");
  } else {
    kiva::LogPrintf("▲キー情報[%d]を受信できませんでした。\n", frame);
  }
  Disconnect(quit ? NETPLAY_END_PEER_QUIT : NETPLAY_END_NO_KEYS);
  return false;
}

void GameNetDisconnect() { Disconnect(NETPLAY_END_LOCAL); }
