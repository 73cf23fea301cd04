#include "game/scenes/netselect.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/app.h"
#include "game/battle/stage.h"
#include "game/scenes/scene.h"
#include "game/scenes/select.h"
#include "game/scenes/selectpanel.h"
#include "game/scenes/selectstate.h"
#include "game/shell/announce.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/music.h"
#include "game/shell/netconfig.h"
#include "game/shell/sysdata.h"
#include "platform/clock.h"
#include "platform/udp.h"

NetLobbyData NetLobby{};

namespace {

constexpr int kTrackSelect = 3;
constexpr int kAnnounceY = 230;
constexpr int kDisconnectFrames = 300;  // the notice shows this long before the fade to the title
constexpr int kBgmFirst = 11, kBgmLast = 20;
constexpr int kDelayChoices = 3;        // input delay 1..3
constexpr int kHandicapLast = 5, kColourLast = 2, kSchemeLast = 1;
constexpr CharaId kOffered[] = {CHARA_VIRNE, CHARA_PELLA, CHARA_LUMEN, CHARA_JESSA};

NetSelectTimings Timings;

int LocalSide() { return NetConfig.playSide == 1 ? 1 : 0; }
int RemoteSide() { return 1 - LocalSide(); }
bool Accepting() { return LocalSide() == 0; }

// The pad slot of the local side (0 on this route).
int PadSlot() {
  const int32_t c = MatchSetup.controller[LocalSide()];
  return c == 1 ? 1 : 0;
}

bool Pressed(int32_t state) { return ScenePressed(state); }

void Announce(const char* key, int y = kAnnounceY, const char* fill = nullptr) {
  int32_t params[kAnnounceParamCount] = {y, 1, 2, -1};
  AnnounceSet(key, params, fill);
}

uint32_t NowMs() { return platform::GetClock()->NowMs(); }

// ---------------------------------------------------------------- the link

void Send(const NetPacket& p) {
  if (NetworkSendPacket(p)) ++NetLobby.sent;
}

void ClearResends() {
  NetLobby.resendCount = 0;
  NetLobby.sinceSend = 0;
}

// Keeps the message for the resends: a message of the same type (and, for
// HELLO, the same side) is replaced in its place, others are added.
void Keep(const NetPacket& p) {
  NetLobbyData& n = NetLobby;
  for (int i = 0; i < n.resendCount; ++i) {
    if (n.resend[i].type == p.type) {
      n.resend[i] = p;
      return;
    }
  }
  if (n.resendCount < kLobbyResendMax) n.resend[n.resendCount++] = p;
}

// Sends the message now and keeps it; the next copy goes out a full period later.
void SendAndKeep(const NetPacket& p) {
  Send(p);
  Keep(p);
  NetLobby.sinceSend = -1;
}

// Keeps the message without sending it: the first copy goes out once the
// period has run (the connecting side's HELLO every 100 frames).
void Arm(const NetPacket& p) {
  ClearResends();
  Keep(p);
}

// QUIT goes out in its copies at once (the link closes with it).
void SendQuit() { NetLobby.sent += NetworkSendQuit(); }

void CloseLink() {
  if (NetworkIsOpen()) NetworkClose();
  ClearResends();
}

// Opens the link to the peer of the network settings; false when it cannot
// be opened (the player is told why on stderr as well: the notice only says
// that it failed).
bool OpenLink() {
  if (NetworkIsOpen()) NetworkClose();
  ClearResends();
  NetLobby.silentFrames = 0;
  NetLobby.met = false;
  NetLobby.quietSinceMs = NowMs();
  NetLobby.heard = 0;
  NetLobby.rhythmMs = 0;
  NetLobby.noAnswerShown = NetLobby.noAnswerTold = false;
  NetworkSetBindAddress(NetConfig.bindAddress);
  if (NetworkOpen(NetConfig.peerAddress, NetConfig.port)) return true;
  std::fprintf(stderr, "tr2: network: the link to %s port %d could not be opened%s%s (netcfg.ini, peerset)\n",
               NetConfig.peerAddress[0] != '\0' ? NetConfig.peerAddress : "(no peer)", NetConfig.port,
               platform::UdpLastError().empty() ? "" : ": ", platform::UdpLastError().c_str());
  return false;
}

// The three ways the lobby ends on its own: the notice, the dim and five
// seconds, then the fade to the title.
void EndLobby(const char* notice, int32_t cause, int y = 0) {
  SelectWorkData& w = SelectWork;
  w.subState = NETSELECT_STATE_TO_MENU;
  w.stateTimer = 0;
  w.disconnected = true;
  CloseLink();
  if (NetLobby.endCause == NETSELECT_END_NONE) NetLobby.endCause = cause;
  Announce(notice, y);
  SelectPlaySound(SCENE_SE_REFUSED);
}

void Lost(int32_t cause) { EndLobby("ANNOUNCE_NET_DISCONNECT", cause); }

void Mismatched(int32_t cause) { EndLobby("ANNOUNCE_NET_DISCONFORMITY", cause); }

// ---------------------------------------------------------------- steps

void EnterChara() {
  SelectWorkData& w = SelectWork;
  w.subState = NETSELECT_STATE_CHARA;
  w.stateTimer = 0;
  NetLobby.met = true;
  NetLobby.silentFrames = 0;
  SelectPlaySound(SCENE_SE_CONFIRM);
  BgmRequestNow(kTrackSelect, true);
  NetSelectApplySettings();
  Announce("ANNOUNCE_SELECT_CHARA");
}

void OpenQuitConfirm(int32_t from) {
  SelectWorkData& w = SelectWork;
  NetLobby.quitReturn = from;
  w.subState = NETSELECT_STATE_QUIT_CONFIRM;
  w.quitConfirmRow = 1;  // no
  SelectPlaySound(SCENE_SE_BACK);
  Announce("ANNOUNCE_NET_CANCEL", -20);
}

// The notice of a step when the quit confirmation closes over it.
void AnnounceStep(int32_t state) {
  switch (state) {
    case NETSELECT_STATE_STAGE:
      Announce(Accepting() ? "ANNOUNCE_SELECT_STAGE" : "ANNOUNCE_NET_STAGE_WAIT");
      break;
    case NETSELECT_STATE_RETURN_WAIT:
      Announce("ANNOUNCE_NET_RETURN");
      break;
    case NETSELECT_STATE_ORDER:
      Announce("ANNOUNCE_NET_CONNECT");
      break;
    case NETSELECT_STATE_CONFIG_WAIT:
      Announce("ANNOUNCE_NET_ACCEPT");
      break;
    default:
      Announce("ANNOUNCE_SELECT_CHARA");
      break;
  }
}

// The step whose messages are read now (under the quit confirmation, the
// step it was opened over).
int32_t ReadingState() {
  const int32_t s = SelectWork.subState;
  return s == NETSELECT_STATE_QUIT_CONFIRM ? NetLobby.quitReturn : s;
}

// Steps in which a silent peer is given up: the two machines have met and
// each keeps the other informed.
bool SilenceCounts() {
  if (!NetLobby.met || SelectWork.disconnected) return false;
  const int32_t s = ReadingState();
  return s == NETSELECT_STATE_JOIN_SIDE || s == NETSELECT_STATE_CHARA || s == NETSELECT_STATE_STAGE;
}

// The least time the peer must be silent before the no-answer notice shows.
uint32_t LeastNoAnswerMs() { return static_cast<uint32_t>(std::max(Timings.noAnswerMs, 0)); }

// A slow machine runs 5 frames a second: it sends a message every
// resendFrames of its frames, 20 seconds apart. The wait for the peer's first
// message says how slow it is only up to that: a peer that opened its lobby
// minutes after this one is not that slow, and is not waited for that long.
constexpr uint32_t kSlowMachineFrameMs = 200;
uint32_t SlowestRhythmMs() { return static_cast<uint32_t>(std::max(Timings.resendFrames, 1)) * kSlowMachineFrameMs; }

// Reads at most one datagram of the peer and acts on it.
void ReadOne() {
  if (!NetworkIsOpen() || NetworkPendingBytes() <= 0) return;
  NetPacket p{};
  if (!NetworkReceive(&p, kNetPacketSize)) return;  // a failed read is tried again next frame
  ++NetLobby.received;
  NetLobby.silentFrames = 0;
  const uint32_t now = NowMs();
  const uint32_t gap = now - NetLobby.quietSinceMs;
  if (NetLobby.heard > 0) {
    // The peer's rhythm is the longest recent gap: an answer that follows one
    // of its messages at once must not make a slow peer look fast. An older
    // long gap counts for less with every datagram.
    NetLobby.rhythmMs = std::max(gap, NetLobby.rhythmMs - NetLobby.rhythmMs / 4);
  } else {
    // Until a gap between two of its messages is known, what is known of the
    // peer's pace is the wait for its first one (a peer that opened with this
    // machine sends it once 100 of its frames have run): at most a slow
    // machine's (the peer may simply have opened late), and it may be as
    // slow as the least wait.
    NetLobby.rhythmMs = std::max(std::min(gap, SlowestRhythmMs()), LeastNoAnswerMs());
  }
  ++NetLobby.heard;
  NetLobby.quietSinceMs = now;
  if (NetLobby.noAnswerShown) {
    NetLobby.noAnswerShown = false;
    AnnounceStep(SelectWork.subState);
  }
  NetSelectHandlePacket(p);
}

// How long the peer must have been silent before the no-answer notice shows:
// noAnswerMs while nothing has come from it; once it has been heard, the time
// of kNoAnswerMissed of its messages in its own rhythm (its longest recent
// gap; before its second message the wait for its first, at most a slow
// machine's rhythm and at least noAnswerMs), and never less than
// noAnswerMs. A peer on a slow machine sends its messages further apart (one
// every 100 of its frames), and is not taken for silent between them. (The
// rhythm is 0 until the peer is heard.)
constexpr uint32_t kNoAnswerMissed = 3;
uint32_t NoAnswerAfterMs() { return std::max(LeastNoAnswerMs(), kNoAnswerMissed * NetLobby.rhythmMs); }

// Before the machines meet the lobby waits without limit (the other may
// start late), but says when nothing has come from the peer for a while:
// a wrong address or port looks just like that.
void NoAnswerStep() {
  NetLobbyData& n = NetLobby;
  const int32_t s = SelectWork.subState;
  if (s != NETSELECT_STATE_ORDER && s != NETSELECT_STATE_CONFIG_WAIT) return;
  if (SelectWork.disconnected || !NetworkIsOpen() || n.noAnswerShown) return;
  if (NowMs() - n.quietSinceMs < NoAnswerAfterMs()) return;
  char where[kIpTextSize + 8];
  std::snprintf(where, sizeof where, "%s:%d", NetConfig.peerAddress, NetConfig.port);
  Announce("ANNOUNCE_NET_NO_ANSWER", kAnnounceY, where);
  n.noAnswerShown = true;
  if (!n.noAnswerTold) {
    n.noAnswerTold = true;
    std::fprintf(stderr, "tr2: network: no answer from %s yet; still waiting (DASH leaves; netcfg.ini, peerset)\n",
                 where);
  }
  kiva::LogPrintf("▲ロビー: %s から応答がありません。\n", where);
}

// Reads one datagram; true when the lobby moved on or ended (the caller's
// step is then over for this frame).
bool ReadMovedOn() {
  const int32_t before = SelectWork.subState;
  ReadOne();
  return SelectWork.subState != before || SelectWork.disconnected;
}

// 400
void NetSelectUpdateConnect() {
  SelectWorkData& w = SelectWork;
  const ButtonStates& b = w.pads[PadSlot()];
  if (Pressed(b.down) && NetConfig.playSide == 0) {
    NetConfig.playSide = 1;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (Pressed(b.up) && NetConfig.playSide == 1) {
    NetConfig.playSide = 0;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  MatchSetup.controller[0] = NetConfig.playSide == 1 ? CONTROLLER_REMOTE : 0;
  MatchSetup.controller[1] = NetConfig.playSide == 1 ? 0 : CONTROLLER_REMOTE;
  if (Pressed(b.dash)) {
    w.subState = NETSELECT_STATE_TO_MENU;
    w.stateTimer = 0;
    FadeSet(SCENE_FADE_OUT);
    AnnounceClear();
    SelectPlaySound(SCENE_SE_BACK);
  } else if (Pressed(b.wa)) {
    if (NetConfig.playSide == 1) {
      if (!OpenLink()) {
        EndLobby("ANNOUNCE_NET_OPEN_FAILED", NETSELECT_END_NO_LINK, kAnnounceY);
        return;
      }
      w.subState = NETSELECT_STATE_ORDER;
      Arm(MakeLobbyHello(1));
      Announce("ANNOUNCE_NET_CONNECT");
    } else {
      w.subState = NETSELECT_STATE_SETTINGS;
      w.settingsRow = NETSELECT_ROW_START;
      Announce("ANNOUNCE_NET_CONFIG");
    }
    w.stateTimer = 0;
    SelectPlaySound(SCENE_SE_CONFIRM);
  }
}

// 500
void NetSelectUpdateAccept() {
  SelectWorkData& w = SelectWork;
  const ButtonStates& b = w.pads[PadSlot()];
  if (Pressed(b.down) && w.settingsRow < NETSELECT_ROW_BACK) {
    ++w.settingsRow;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (Pressed(b.up) && w.settingsRow > 0) {
    --w.settingsRow;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  for (int dir : {-1, 1}) {
    if (!Pressed(dir < 0 ? b.left : b.right)) continue;
    const uint8_t on = dir < 0 ? 0 : 1;
    switch (w.settingsRow) {
      case NETSELECT_ROW_SHOW:
        w.showOpponentChoice = static_cast<uint8_t>(1 - on);
        SelectPlaySound(SCENE_SE_VALUE);
        break;
      case NETSELECT_ROW_COLOUR:
        w.colourAllowed = on;
        SelectPlaySound(SCENE_SE_VALUE);
        break;
      case NETSELECT_ROW_HANDICAP:
        w.handicapAllowed = on;
        SelectPlaySound(SCENE_SE_VALUE);
        break;
      case NETSELECT_ROW_DELAY:
        if ((dir < 0 && w.delayChoice > 0) || (dir > 0 && w.delayChoice < kDelayChoices - 1)) {
          w.delayChoice += dir;
          SelectPlaySound(SCENE_SE_VALUE);
        }
        break;
      default:
        break;
    }
  }
  if (Pressed(b.wa) && w.settingsRow == NETSELECT_ROW_START) {
    if (!OpenLink()) {
      EndLobby("ANNOUNCE_NET_OPEN_FAILED", NETSELECT_END_NO_LINK, kAnnounceY);
      return;
    }
    w.subState = NETSELECT_STATE_CONFIG_WAIT;
    w.stateTimer = 0;
    // Made known to the peer while waiting (and to a second accepting side).
    Arm(MakeLobbyHello(0));
    Announce("ANNOUNCE_NET_ACCEPT");
    SelectPlaySound(SCENE_SE_CONFIRM);
  } else if (Pressed(b.wa) && w.settingsRow == NETSELECT_ROW_BACK) {
    w.subState = NETSELECT_STATE_SIDE;
    w.stateTimer = 0;
    AnnounceClear();
    SelectPlaySound(SCENE_SE_BACK);
  } else if (Pressed(b.dash)) {
    w.settingsRow = NETSELECT_ROW_BACK;
    SelectPlaySound(SCENE_SE_BACK);
  }
}

// 510
void NetSelectUpdateConfig() {
  SelectWorkData& w = SelectWork;
  if (Pressed(w.pads[PadSlot()].dash)) {
    w.subState = NETSELECT_STATE_SETTINGS;
    w.stateTimer = 0;
    SendQuit();
    CloseLink();
    Announce("ANNOUNCE_NET_CONFIG");
    SelectPlaySound(SCENE_SE_BACK);
    return;
  }
  ReadOne();
}

// 505
void NetSelectUpdateOrder() {
  SelectWorkData& w = SelectWork;
  if (Pressed(w.pads[PadSlot()].dash)) {
    w.subState = NETSELECT_STATE_SIDE;
    w.stateTimer = 0;
    Announce("ANNOUNCE_NET_CONFIG");
    CloseLink();
    SelectPlaySound(SCENE_SE_BACK);
    return;
  }
  ReadOne();
}

// 515
void NetSelectUpdateJoinSide() {
  SelectWorkData& w = SelectWork;
  const ButtonStates& b = w.pads[PadSlot()];
  if (Pressed(b.wa) && w.joinConfirmRow == 0) {
    // From now on the join is what the accepting side still needs.
    ClearResends();
    SendAndKeep(MakeNetPacket(kNetLobbyJoin));
    EnterChara();
    return;
  }
  if (Pressed(b.dash) || (Pressed(b.wa) && w.joinConfirmRow == 1)) {
    w.subState = NETSELECT_STATE_SIDE;
    w.stateTimer = 0;
    Announce("ANNOUNCE_NET_JOINSIDE");
    CloseLink();
    SelectPlaySound(SCENE_SE_BACK);
    return;
  }
  if (Pressed(b.down) && w.joinConfirmRow == 0) {
    w.joinConfirmRow = 1;
    SelectPlaySound(SCENE_SE_CURSOR);
  } else if (Pressed(b.up) && w.joinConfirmRow == 1) {
    w.joinConfirmRow = 0;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  ReadOne();
}

// 600
void NetSelectUpdateWait() {
  SelectWorkData& w = SelectWork;
  if (Pressed(w.pads[PadSlot()].dash)) {
    OpenQuitConfirm(NETSELECT_STATE_RETURN_WAIT);
    return;
  }
  ReadOne();
}

// 100, 110
void NetSelectUpdateChara() {
  SelectWorkData& w = SelectWork;
  if (ReadMovedOn()) return;
  const ButtonStates& b = w.pads[PadSlot()];
  if (w.subState == NETSELECT_STATE_QUIT_CONFIRM) {
    if (Pressed(b.up) && w.quitConfirmRow == 1) {
      w.quitConfirmRow = 0;
      SelectPlaySound(SCENE_SE_CURSOR);
    }
    if (Pressed(b.down) && w.quitConfirmRow == 0) {
      w.quitConfirmRow = 1;
      SelectPlaySound(SCENE_SE_CURSOR);
    }
    if (Pressed(b.wa) && w.quitConfirmRow == 0) {
      // Leaves in the next frame, without a fade.
      w.subState = NETSELECT_STATE_TO_MENU;
      w.stateTimer = 0;
      SendQuit();
      CloseLink();
      AnnounceClear();
    } else if (Pressed(b.wa) || Pressed(b.dash)) {
      w.subState = NetLobby.quitReturn;
      SelectPlaySound(SCENE_SE_BACK);
      AnnounceStep(w.subState);
    }
    return;
  }
  const int l = LocalSide();
  switch (w.sideState[l]) {
    case SELECT_SIDE_CHARA:
      if (SelectRosterInput(b, l)) return;
      if (Pressed(b.dash)) {
        OpenQuitConfirm(NETSELECT_STATE_CHARA);
        return;
      }
      break;
    case SELECT_SIDE_OPTIONS:
      SelectOptionsInput(PadSlot(), l);
      if (Pressed(b.wa)) {
        w.sideState[l] = SELECT_SIDE_READY;
        w.flash[l] = 1.0f;
        SelectPlaySound(SCENE_SE_CONFIRM);
        SendAndKeep(MakeLobbyChara(MatchSetup.chara[l], w.handicapChoice[l], w.colourChoice[l], w.schemeChoice[l]));
        return;
      }
      if (Pressed(b.dash)) {
        w.sideState[l] = SELECT_SIDE_CHARA;
        SelectPlaySound(SCENE_SE_BACK);
        return;
      }
      break;
    case SELECT_SIDE_READY:
      // The choice is final; waiting for the other's, the player may still leave.
      if (Pressed(b.dash)) {
        OpenQuitConfirm(NETSELECT_STATE_CHARA);
        return;
      }
      break;
    default:
      break;
  }
  if (w.sideState[0] == SELECT_SIDE_READY && w.sideState[1] == SELECT_SIDE_READY) {
    w.subState = NETSELECT_STATE_STAGE;
    w.stateTimer = 0;
    w.flash[0] = w.flash[1] = 1.0f;
    for (int i = 0; i < kSelectSides; ++i) {
      MatchSetup.colour[i] = SelectResolveColour(i);
      MatchSetup.handicap[i] = w.handicapChoice[i];
      MatchSetup.controlScheme[i] = w.schemeChoice[i];
    }
    Announce(Accepting() ? "ANNOUNCE_SELECT_STAGE" : "ANNOUNCE_NET_STAGE_WAIT");
  }
}

// 200
void NetSelectUpdateStage() {
  SelectWorkData& w = SelectWork;
  const ButtonStates& b = w.pads[PadSlot()];
  if (Pressed(b.dash)) {
    OpenQuitConfirm(NETSELECT_STATE_STAGE);
    return;
  }
  if (Accepting() && SelectStageInput(b)) {
    const int32_t tracks = static_cast<int32_t>(w.BgmList.size());
    const int32_t t = tracks > 0 ? w.BgmList[static_cast<size_t>(SelectWrapIndex(w.bgmCursor, tracks))]
                                 : kSelectRandomBgm;
    MatchSetup.bgm = t == kSelectRandomBgm ? SelectRandomBgm() : t;
    SendAndKeep(MakeLobbyStage(MatchSetup.stage, MatchSetup.bgm));
    return;
  }
  ReadOne();
}

void NetSelectUpdateDisconnected() {
  SelectWorkData& w = SelectWork;
  if (w.stateTimer >= kDisconnectFrames) {
    FadeSet(SCENE_FADE_OUT);
    w.disconnected = false;
    AnnounceClear();
  }
}

void StepPanel(float* alpha, bool current, float step, bool hold) {
  if (current) {
    *alpha = std::min(*alpha + step, 1.0f);
  } else if (!hold) {
    *alpha = std::max(*alpha - step, 0.0f);
  }
}

void PanelFades() {
  SelectWorkData& w = SelectWork;
  const int32_t s = w.subState;
  const bool hold = s == NETSELECT_STATE_TO_BATTLE || s == NETSELECT_STATE_TO_MENU;
  StepPanel(&w.sidePanelAlpha, s == NETSELECT_STATE_SIDE, 0.05f, hold);
  StepPanel(&w.settingsPanelAlpha, s == NETSELECT_STATE_SETTINGS || s == NETSELECT_STATE_CONFIG_WAIT, 0.05f, hold);
  StepPanel(&w.connectPanelAlpha, s == NETSELECT_STATE_ORDER, 0.05f, hold);
  StepPanel(&w.confirmPanelAlpha, s == NETSELECT_STATE_JOIN_SIDE, 0.05f, hold);
  StepPanel(&w.returnPanelAlpha, s == NETSELECT_STATE_RETURN_WAIT, 0.05f, hold);
  if (w.disconnected) w.disconnectDim = std::min(w.disconnectDim + 0.05f, 1.0f);
  StepPanel(&w.quitPanelAlpha, s == NETSELECT_STATE_QUIT_CONFIRM, 0.1f, hold);
}

// The messages the peer may still need go out again once a period has run.
void ResendStep() {
  NetLobbyData& n = NetLobby;
  const int32_t s = SelectWork.subState;
  if (!NetworkIsOpen() || SelectWork.disconnected || s == NETSELECT_STATE_TO_MENU || n.resendCount == 0) return;
  if (n.sinceSend >= Timings.resendFrames - 1) {
    for (int i = 0; i < n.resendCount; ++i) Send(n.resend[i]);
    n.sinceSend = -1;
  }
}

}  // namespace

// ---------------------------------------------------------------- messages

NetPacket MakeLobbySettings(int showOpponentChoice, int colourAllowed, int handicapAllowed, int delayChoice) {
  NetPacket p = MakeNetPacket(kNetLobbySettings);
  p.body[1] = static_cast<uint8_t>(showOpponentChoice);
  p.body[2] = static_cast<uint8_t>(colourAllowed);
  p.body[3] = static_cast<uint8_t>(handicapAllowed);
  p.body[4] = static_cast<uint8_t>(delayChoice);
  return p;
}

NetPacket MakeLobbyHello(int side, int version) {
  NetPacket p = MakeNetPacket(kNetLobbyHello);
  p.body[1] = static_cast<uint8_t>(side);
  p.body[2] = static_cast<uint8_t>(version);
  return p;
}

NetPacket MakeLobbyChara(int chara, int handicap, int colour, int scheme) {
  NetPacket p = MakeNetPacket(kNetLobbyChara);
  p.body[1] = static_cast<uint8_t>(chara);
  p.body[2] = static_cast<uint8_t>(handicap);
  p.body[3] = static_cast<uint8_t>(colour);
  p.body[4] = static_cast<uint8_t>(scheme);
  return p;
}

NetPacket MakeLobbyStage(int stage, int bgm) {
  NetPacket p = MakeNetPacket(kNetLobbyStage);
  p.body[1] = static_cast<uint8_t>(stage);
  p.body[2] = static_cast<uint8_t>(bgm);
  return p;
}

bool LobbyOffersChara(int chara) {
  return std::find(std::begin(kOffered), std::end(kOffered), chara) != std::end(kOffered);
}

const char* LobbyMessageFault(const NetPacket& p) {
  static thread_local char why[64];
  auto fault = [](const char* field, int value) {
    std::snprintf(why, sizeof why, "%s=%d", field, value);
    return why;
  };
  switch (p.type) {
    case kNetLobbySettings:
      if (LobbyByte(p, 5) >= kDelayChoices) return fault("delayChoice", LobbyByte(p, 5));
      return nullptr;
    case kNetLobbyHello:
      if (LobbyByte(p, 2) > 1) return fault("side", LobbyByte(p, 2));
      return nullptr;
    case kNetLobbyChara:
      if (!LobbyOffersChara(LobbyByte(p, 2))) return fault("chara", LobbyByte(p, 2));
      if (LobbyByte(p, 3) > kHandicapLast) return fault("handicap", LobbyByte(p, 3));
      if (LobbyByte(p, 4) > kColourLast) return fault("colour", LobbyByte(p, 4));
      if (LobbyByte(p, 5) > kSchemeLast) return fault("scheme", LobbyByte(p, 5));
      return nullptr;
    case kNetLobbyStage: {
      const int stage = LobbyByte(p, 2);
      // A battle stage: 4 is the selection ground, 0..3 are no stages.
      if (stage < 5 || !BackgroundHasStage(stage)) return fault("stage", stage);
      if (LobbyByte(p, 3) < kBgmFirst || LobbyByte(p, 3) > kBgmLast) return fault("bgm", LobbyByte(p, 3));
      return nullptr;
    }
    default:
      return nullptr;
  }
}

void NetSelectSetTimings(const NetSelectTimings& timings) { Timings = timings; }

const NetSelectTimings& NetSelectGetTimings() { return Timings; }

// ---------------------------------------------------------------- the reader

void NetSelectHandlePacket(const NetPacket& p) {
  SelectWorkData& w = SelectWork;
  if (w.disconnected || w.subState == NETSELECT_STATE_TO_MENU) return;
  const int l = LocalSide();
  const int r = RemoteSide();
  if (const char* fault = LobbyMessageFault(p)) {
    kiva::LogPrintf("×ロビー: 種類[%d]の値 %s は受け付けられません。\n", p.type, fault);
    SendQuit();
    Mismatched(NETSELECT_END_BAD_VALUE);
    return;
  }
  if (p.type == kNetLobbyHello && LobbyByte(p, 2) == l) {
    // Both accept, or both connect: say so once more, so that the other
    // machine learns it too, and end.
    kiva::LogPrintf("×ロビー: 相手も同じ側[%d]を選んでいます。\n", l);
    Send(MakeLobbyHello(l));
    EndLobby("ANNOUNCE_NET_SAMESIDE", NETSELECT_END_SAME_SIDE);
    return;
  }
  const int32_t state = ReadingState();
  const bool quit = p.type == kNetQuit;
  switch (state) {
    case NETSELECT_STATE_ORDER:
      if (quit) return Lost(NETSELECT_END_PEER_QUIT);
      if (p.type == kNetLobbySettings) {
        w.showOpponentChoice = LobbyByte(p, 2) != 0 ? 1 : 0;
        w.colourAllowed = LobbyByte(p, 3) != 0 ? 1 : 0;
        w.handicapAllowed = LobbyByte(p, 4) != 0 ? 1 : 0;
        w.delayChoice = LobbyByte(p, 5);
        w.subState = NETSELECT_STATE_JOIN_SIDE;
        w.stateTimer = 0;
        NetLobby.met = true;
        SelectPlaySound(SCENE_SE_CONFIRM);
        Announce("ANNOUNCE_NET_ORDER");
        return;
      }
      break;
    case NETSELECT_STATE_CONFIG_WAIT:
      // A quit here is a connecting side that gave up: others may come.
      if (p.type == kNetLobbyHello) {
        if (LobbyByte(p, 3) != kLobbyVersion) {
          kiva::LogPrintf("×ロビー: 相手のバージョン[%d]が異なります。\n", LobbyByte(p, 3));
          SendQuit();
          return Mismatched(NETSELECT_END_VERSION);
        }
        Send(MakeLobbySettings(w.showOpponentChoice, w.colourAllowed, w.handicapAllowed, w.delayChoice));
        return;
      }
      if (p.type == kNetLobbyJoin) return EnterChara();
      break;
    case NETSELECT_STATE_JOIN_SIDE:
      if (quit) return Lost(NETSELECT_END_PEER_QUIT);
      break;
    case NETSELECT_STATE_RETURN_WAIT:
      if (quit) return Lost(NETSELECT_END_PEER_QUIT);
      if (p.type == kNetLobbyHello) {
        if (l == 0) SendAndKeep(MakeLobbyHello(0));
        return EnterChara();
      }
      break;
    case NETSELECT_STATE_CHARA:
      if (quit) return Lost(NETSELECT_END_PEER_QUIT);
      if (p.type == kNetLobbyChara && w.sideState[r] != SELECT_SIDE_READY) {
        MatchSetup.chara[r] = LobbyByte(p, 2);
        w.handicapChoice[r] = LobbyByte(p, 3);
        w.colourChoice[r] = LobbyByte(p, 4);
        w.schemeChoice[r] = LobbyByte(p, 5);
        w.flash[r] = 1.0f;
        w.sideState[r] = SELECT_SIDE_READY;
        SelectPlaySound(SCENE_SE_CONFIRM);
        return;
      }
      break;
    case NETSELECT_STATE_STAGE:
      if (quit) return Lost(NETSELECT_END_PEER_QUIT);
      if (p.type == kNetLobbyStage && !Accepting()) {
        MatchSetup.stage = LobbyByte(p, 2);
        MatchSetup.bgm = LobbyByte(p, 3);
        w.subState = NETSELECT_STATE_FLASH;
        w.whiteOverlay = 0.0f;
        SelectPlaySound(SCENE_SE_CONFIRM);
        BgmRequest(0, true, true);
        AnnounceClear();
        ClearResends();  // the accepting side has everything: it chose the stage
        return;
      }
      break;
    case NETSELECT_STATE_FLASH:
    case NETSELECT_STATE_VERSUS:
    case NETSELECT_STATE_TO_BATTLE:
      if (quit) return Lost(NETSELECT_END_PEER_QUIT);
      if (p.type == kNetStartSync) {
        // The peer is in the battle already: it has every message.
        ClearResends();
        return;
      }
      break;
    default:
      break;
  }
  ++NetLobby.ignored;
}

// ---------------------------------------------------------------- scene

void NetSelectBuildLists() {
  SelectWorkData& w = SelectWork;
  SelectClearLists();
  for (int copy = 0; copy < 2; ++copy) {
    for (CharaId c : kOffered) {
      if (SystemData.charaUnlocked[c] == 1) w.RosterList.push_back(c);
    }
  }
  for (int copy = 0; copy < 3; ++copy) {
    if (SystemData.stageUnlocked[6] == 1) w.StageList.push_back(6);
    w.StageList.push_back(kSelectRandomStage);
    if (SystemData.stageUnlocked[15] == 1) w.StageList.push_back(15);
  }
  SelectBuildBgmList();
}

void NetSelectApplySettings() {
  SelectWorkData& w = SelectWork;
  for (int i = 0; i < kSelectSides; ++i) {
    w.handicapEditable[i] = w.handicapAllowed;
    w.colourEditable[i] = w.colourAllowed;
    w.schemeEditable[i] = 1;
  }
  w.sideState[LocalSide()] = SELECT_SIDE_CHARA;
  w.sideState[RemoteSide()] = SELECT_SIDE_IDLE;
  NetConfig.inputDelay = w.delayChoice + 1;
}

void NetSelectDisconnect() { Lost(NETSELECT_END_PEER_QUIT); }

void NetSelectMismatch() { Mismatched(NETSELECT_END_VERSION); }

void NetSelectInit() {
  SceneLogBanner("NetSelect", "Init", true);
  SelectWorkData& w = SelectWork;
  const bool fromMenu = PreviousScene == SCENE_MENU;
  if (fromMenu) {
    w.subState = NETSELECT_STATE_SIDE;
    for (int i = 0; i < kSelectSides; ++i) {
      w.handicapChoice[i] = 2;
      w.colourChoice[i] = 0;
      w.schemeChoice[i] = 0;
    }
    w.showOpponentChoice = 1;
    w.colourAllowed = 0;
    w.handicapAllowed = 0;
    w.delayChoice = std::clamp(NetConfig.inputDelay - 1, 0, kDelayChoices - 1);
  } else {
    w.subState = NETSELECT_STATE_RETURN_WAIT;
  }
  w.joinConfirmRow = w.quitConfirmRow = 0;
  w.settingsRow = 0;
  for (int i = 0; i < kSelectSides; ++i) {
    w.rosterCursor[i] = 0;
    w.optionRow[i] = 0;
  }
  w.animCounter = w.stateTimer = 0;
  w.disconnected = false;
  SceneClearButtons(&w.pads[0]);
  SceneClearButtons(&w.pads[1]);
  w.sidePanelAlpha = w.settingsPanelAlpha = w.connectPanelAlpha = w.confirmPanelAlpha = w.returnPanelAlpha =
      w.quitPanelAlpha = w.disconnectDim = 0.0f;
  w.stagePanelAlpha = w.whiteOverlay = w.stripAlpha = w.stageSpin = w.stageSlide = 0.0f;
  for (int i = 0; i < kSelectSides; ++i) {
    w.flash[i] = w.ringSpin[i] = w.cursorGlow[i] = 0.0f;
    w.poseAlpha[i] = w.ringAlpha[i] = w.optionsAlpha[i] = 0.0f;
    w.padSide[i] = -1;
    w.sideState[i] = SELECT_SIDE_IDLE;
  }
  NetLobby = NetLobbyData{};
  NetLobby.quitReturn = NETSELECT_STATE_CHARA;

  SelectLoadResources();
  NetSelectBuildLists();
  if (fromMenu) {
    const int32_t lumen = SelectFindLast(w.RosterList, CHARA_LUMEN);
    if (lumen >= 0) w.rosterCursor[0] = lumen;
    const int32_t pella = SelectFindLast(w.RosterList, CHARA_PELLA);
    if (pella >= 0) w.rosterCursor[1] = pella;
    const int32_t stage = SelectFindLast(w.StageList, 15);
    if (stage >= 0) w.stageCursor = stage;
    const int32_t bgm = SelectFindLast(w.BgmList, kSelectRandomBgm);
    if (bgm >= 0) w.bgmCursor = bgm;
  } else {
    for (int i = 0; i < kSelectSides; ++i) w.rosterCursor[i] = std::max(SelectFindLast(w.RosterList, MatchSetup.chara[i]), 0);
  }
  w.stageCursor = SelectWrapIndex(w.stageCursor, static_cast<int32_t>(w.StageList.size()));
  w.bgmCursor = SelectWrapIndex(w.bgmCursor, static_cast<int32_t>(w.BgmList.size()));

  FadeSet(SCENE_FADE_IN);
  BgmRequest(0, true, true);
  SceneNeedsInit = 0;
  if (fromMenu) {
    Announce("ANNOUNCE_NET_JOINSIDE");
  } else {
    Announce("ANNOUNCE_NET_RETURN");
    NetLobby.met = true;
    if (!NetworkIsOpen()) {
      // The peer left during the match's end (or the link was lost).
      Lost(NETSELECT_END_NO_LINK);
    } else if (!Accepting()) {
      Arm(MakeLobbyHello(1));
    }
  }
  SceneLogBanner("NetSelect", "Init", false);
}

void NetSelectExit() {
  SceneLogBanner("NetSelect", "Exit", true);
  SelectWorkData& w = SelectWork;
  SelectReleaseResources();
  if (w.subState == NETSELECT_STATE_TO_BATTLE) {
    CurrentScene = SCENE_BATTLE;  // the link stays open for the battle
  } else {
    CurrentScene = SCENE_MENU;
    CloseLink();
  }
  PreviousScene = SCENE_SELECT;
  SceneNeedsInit = 1;
  SelectClearLists();
  BgmRequest(0, true, true);
  SceneLogBanner("NetSelect", "Exit", false);
}

void NetSelectDraw() { SelectDrawPass(&NetSelectDrawPanels); }

void NetSelectUpdateWithInput(ButtonWord word) {
  if (SceneNeedsInit == 1) NetSelectInit();
  SelectWorkData& w = SelectWork;
  const int slot = PadSlot();
  UpdateMenuButtonStates(word, &w.pads[slot], slot);
  if (SilenceCounts() && NetLobby.silentFrames >= Timings.silenceFrames) {
    kiva::LogPrintf("▲ロビー: 相手から%dフレームの間応答がありません。\n", NetLobby.silentFrames);
    Lost(NETSELECT_END_SILENCE);
  }
  // The leaving sub-states wait for the fade from the frame after the one
  // that entered them: a quit confirmed without a fade leaves in the next frame.
  const bool wasLeaving = w.subState == NETSELECT_STATE_TO_BATTLE || w.subState == NETSELECT_STATE_TO_MENU;
  switch (w.subState) {
    case NETSELECT_STATE_SIDE:
      NetSelectUpdateConnect();
      break;
    case NETSELECT_STATE_SETTINGS:
      NetSelectUpdateAccept();
      break;
    case NETSELECT_STATE_CONFIG_WAIT:
      NetSelectUpdateConfig();
      break;
    case NETSELECT_STATE_ORDER:
      NetSelectUpdateOrder();
      break;
    case NETSELECT_STATE_JOIN_SIDE:
      NetSelectUpdateJoinSide();
      break;
    case NETSELECT_STATE_RETURN_WAIT:
      NetSelectUpdateWait();
      break;
    case NETSELECT_STATE_CHARA:
    case NETSELECT_STATE_QUIT_CONFIRM:
      NetSelectUpdateChara();
      break;
    case NETSELECT_STATE_STAGE:
      NetSelectUpdateStage();
      break;
    case NETSELECT_STATE_FLASH:
    case NETSELECT_STATE_VERSUS:
      SelectVersusStep();
      ReadOne();
      break;
    case NETSELECT_STATE_TO_BATTLE:
      ReadOne();
      break;
    default:
      break;
  }
  ResendStep();
  NoAnswerStep();
  if (w.disconnected) NetSelectUpdateDisconnected();
  PanelFades();
  const bool leave = wasLeaving && SceneLeaveReady(w.subState) && !w.disconnected;
  SelectAnimationStep();
  if (leave) {
    NetSelectExit();
  } else {
    NetSelectDraw();
  }
  BackgroundUpdateAll();
  ++w.animCounter;
  ++w.stateTimer;
  ++NetLobby.sinceSend;
  ++NetLobby.silentFrames;
}

void NetSelectUpdate() {
  const int32_t c = MatchSetup.controller[NetConfig.playSide == 1 ? 1 : 0];
  ButtonWord word = 0;
  ReadController(c == 1 ? 1 : 0, &word, true);
  NetSelectUpdateWithInput(word);
}
