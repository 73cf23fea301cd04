// The network lobby run frame by frame on the null graphics device against a
// plain socket playing the other machine (127.0.0.3, the configured peer):
// both roads through the lobby into the battle's hand-over, the checks of
// every value a peer sends, the same-side and version ends, strangers and odd
// datagrams, the resends that carry the lobby over lost datagrams, the
// give-up of a silent peer, the way out of every wait and a link that cannot
// be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/battlenet.h"
#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/scenes/netselect.h"
#include "game/scenes/scene.h"
#include "game/scenes/select.h"
#include "game/scenes/selectstate.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/music.h"
#include "game/shell/netconfig.h"
#include "game/shell/announce.h"
#include "game/shell/sound.h"
#include "game/shell/sysdata.h"
#include "game/shell/udplink.h"
#include "platform/clock.h"
#include "tests/support/manual_clock.h"
#include "support/select_fixture.h"
#include "support/udp_peer.h"

namespace {

using udppeer::kAddrA;
using udppeer::kAddrC;
using udppeer::RawSocket;

constexpr auto kEventDeadline = std::chrono::seconds(60);
constexpr int kWaitMs = 60000;

using selecttest::g_sounds;


class NetSelectTest : public selecttest::SelectScreenTest {
 protected:
  void SetUp() override {
    selecttest::SelectScreenTest::SetUp();
    port = udppeer::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    NetworkInit();
    NetworkConfigSetDefaults();
    std::strcpy(NetConfig.bindAddress, "127.0.0.1");
    std::strcpy(NetConfig.peerAddress, "127.0.0.3");
    NetConfig.port = port;
    NetConfig.inputDelay = 2;
    NetSelectSetTimings(NetSelectTimings{});
    peer = std::make_unique<RawSocket>(kAddrC, port);
    ASSERT_NE(peer->h, platform::kUdpInvalid);
    MatchSetup = MatchSetupData{};
    MatchSetup.mode = GAMEMODE_MATCH;
    MatchSetup.playType = PLAYTYPE_NETWORK;
    MatchSetup.controller[0] = 0;
    MatchSetup.controller[1] = CONTROLLER_REMOTE;
    PreviousScene = SCENE_MENU;
    CurrentScene = SCENE_NETSELECT;
    SceneNeedsInit = 1;
  }
  void TearDown() override {
    if (CurrentScene == SCENE_NETSELECT && SceneNeedsInit == 0) NetSelectExit();
    NetworkClose();
    NetworkSetBindAddress("");
    NetSelectSetTimings(NetSelectTimings{});
    peer.reset();
    AnnounceExit();  // its font goes before the device's textures
    selecttest::SelectScreenTest::TearDown();
  }

  static bool InLobby() { return CurrentScene == SCENE_NETSELECT && SceneNeedsInit == 0; }
  static int32_t State() { return SelectWork.subState; }
  static void Frame(ButtonWord w = 0) {
    NetSelectUpdateWithInput(w);
    FadeUpdate();
  }
  static void Tap(ButtonWord w) {
    Frame(w);
    Frame();
  }
  static void Frames(int n) {
    for (int i = 0; i < n && InLobby(); ++i) Frame();
  }
  // Frames until the condition holds (a datagram from the peer is read in
  // the frame after it arrived); false after the deadline.
  static bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline || !InLobby()) return done();
      Frame();
    }
    return true;
  }
  void PeerSend(const NetPacket& p) const { ASSERT_TRUE(peer->Send(kAddrA, port, p)); }
  // The next datagram the game sent to the peer of the given type (others
  // are skipped); false when none came.
  bool PeerReceive(uint8_t type, NetPacket* out, int waitMs = kWaitMs) const {
    NetPacket p{};
    while (peer->Receive(&p, waitMs)) {
      if (p.type == type) {
        *out = p;
        return true;
      }
    }
    return false;
  }
  void PeerDrain() const {
    NetPacket p{};
    while (peer->Receive(&p, 0)) {
    }
  }
  // How many datagrams of the type wait at the peer now (all taken).
  int PeerCount(uint8_t type) const {
    NetPacket p{};
    int n = 0;
    while (peer->Receive(&p, 0)) n += p.type == type ? 1 : 0;
    return n;
  }

  // The accepting side from the menu to its wait to be joined (510).
  void AcceptingToWait() {
    NetConfig.playSide = 0;
    Frame();
    ASSERT_EQ(State(), NETSELECT_STATE_SIDE);
    Tap(BUTTON_WA);
    ASSERT_EQ(State(), NETSELECT_STATE_SETTINGS);
    ASSERT_EQ(SelectWork.settingsRow, NETSELECT_ROW_START);
    Tap(BUTTON_WA);
    ASSERT_EQ(State(), NETSELECT_STATE_CONFIG_WAIT);
    ASSERT_TRUE(NetworkIsOpen());
  }
  // ... and joined by the peer: the character choice (100).
  void AcceptingToChara() {
    AcceptingToWait();
    PeerSend(MakeLobbyHello(1));
    NetPacket s{};
    ASSERT_TRUE(RunUntil([&] { return PeerReceive(kNetLobbySettings, &s, 0); }));
    PeerSend(MakeNetPacket(kNetLobbyJoin));
    ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_CHARA; }));
  }
  // The connecting side from the menu to the character choice.
  void ConnectingToChara() {
    NetConfig.playSide = 1;
    MatchSetup.controller[0] = CONTROLLER_REMOTE;
    MatchSetup.controller[1] = 0;
    Frame();
    Tap(BUTTON_WA);
    ASSERT_EQ(State(), NETSELECT_STATE_ORDER);
    NetPacket hello{};
    ASSERT_TRUE(RunUntil([&] { return PeerReceive(kNetLobbyHello, &hello, 0); }));
    PeerSend(MakeLobbySettings(1, 1, 0, 2));
    ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_JOIN_SIDE; }));
    Tap(BUTTON_WA);
    ASSERT_EQ(State(), NETSELECT_STATE_CHARA);
  }
  // The local player's character and options confirmed.
  static void ChooseLocal() {
    Tap(BUTTON_WA);
    Tap(BUTTON_WA);
  }
  // Frames of 16 ms from the peer's last datagram: the no-answer notice shows
  // in the frame that reaches silentMs of silence, not before.
  static void ExpectNamedAfterSilence(ManualClock& clock, uint32_t silentMs) {
    const uint32_t quiet = NetLobby.quietSinceMs;
    while (clock.now + 16 - quiet < silentMs) {
      clock.now += 16;
      Frame();
      ASSERT_FALSE(NetLobby.noAnswerShown) << clock.now - quiet;
    }
    clock.now += 16;
    Frame();
    EXPECT_TRUE(NetLobby.noAnswerShown) << clock.now - quiet;
  }
  // The lobby ended through the disconnect or mismatch path.
  static void ExpectEnded(int32_t cause) {
    EXPECT_TRUE(SelectWork.disconnected);
    EXPECT_EQ(State(), NETSELECT_STATE_TO_MENU);
    EXPECT_EQ(NetLobby.endCause, cause);
    EXPECT_FALSE(NetworkIsOpen());
  }

  uint16_t port = 0;
  std::unique_ptr<RawSocket> peer;
};

// ---------------------------------------------------------------- the two roads

TEST_F(NetSelectTest, AcceptingSideAnswersEachHelloThenChoosesTheStageForBoth) {
  AcceptingToWait();
  SelectWork.delayChoice = 2;
  SelectWork.colourAllowed = 1;
  // Two HELLOs before the join: each gets the settings.
  PeerSend(MakeLobbyHello(1));
  PeerSend(MakeLobbyHello(1));
  NetPacket s{};
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(RunUntil([&] { return PeerReceive(kNetLobbySettings, &s, 0); }));
  EXPECT_EQ(LobbyByte(s, 2), 1);
  EXPECT_EQ(LobbyByte(s, 3), 1);
  EXPECT_EQ(LobbyByte(s, 4), 0);
  EXPECT_EQ(LobbyByte(s, 5), 2);
  for (int k = 6; k <= 15; ++k) EXPECT_EQ(LobbyByte(s, k), 0) << k;
  PeerSend(MakeNetPacket(kNetLobbyJoin));
  ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_CHARA; }));
  Frame();
  EXPECT_EQ(NetConfig.inputDelay, 3);
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_CHARA);
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_IDLE);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_LUMEN);
  ChooseLocal();
  NetPacket c{};
  ASSERT_TRUE(PeerReceive(kNetLobbyChara, &c));
  EXPECT_EQ(LobbyByte(c, 2), CHARA_LUMEN);
  EXPECT_EQ(LobbyByte(c, 3), 2);
  PeerSend(MakeLobbyChara(CHARA_LUMEN, 4, 0, 1));
  ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_STAGE; }));
  EXPECT_EQ(MatchSetup.chara[1], CHARA_LUMEN);
  EXPECT_EQ(MatchSetup.handicap[1], 4);
  EXPECT_EQ(MatchSetup.controlScheme[1], 1);
  EXPECT_NE(MatchSetup.colour[0], MatchSetup.colour[1]);  // the same fighter on both sides
  Frames(20);
  Tap(BUTTON_WA);
  ASSERT_EQ(State(), NETSELECT_STATE_FLASH);
  NetPacket st{};
  ASSERT_TRUE(PeerReceive(kNetLobbyStage, &st));
  EXPECT_EQ(LobbyByte(st, 2), MatchSetup.stage);
  EXPECT_EQ(LobbyByte(st, 3), MatchSetup.bgm);
  EXPECT_TRUE(BackgroundHasStage(MatchSetup.stage));
  EXPECT_GE(MatchSetup.bgm, 11);
  EXPECT_LE(MatchSetup.bgm, 20);
  ASSERT_TRUE(RunUntil([] { return !InLobby(); }));
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);
  EXPECT_TRUE(NetworkIsOpen());  // the battle keeps the link
}

TEST_F(NetSelectTest, ConnectingSideAsksEveryHundredFramesThenTakesTheSettingsAndTheStage) {
  NetConfig.playSide = 1;
  MatchSetup.controller[0] = CONTROLLER_REMOTE;
  MatchSetup.controller[1] = 0;
  Frame();
  Tap(BUTTON_WA);
  ASSERT_EQ(State(), NETSELECT_STATE_ORDER);
  // Nothing goes out before the period has run; then one HELLO per period.
  Frames(95);
  EXPECT_EQ(PeerCount(kNetLobbyHello), 0);
  Frames(10);
  NetPacket hello{};
  ASSERT_TRUE(PeerReceive(kNetLobbyHello, &hello, 0));
  EXPECT_EQ(LobbyByte(hello, 2), 1);
  EXPECT_EQ(LobbyByte(hello, 3), kLobbyVersion);
  EXPECT_EQ(PeerCount(kNetLobbyHello), 0);
  Frames(100);
  EXPECT_EQ(PeerCount(kNetLobbyHello), 1);
  // Any non-zero flag is 1.
  PeerSend(MakeLobbySettings(0, 7, 200, 0));
  ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_JOIN_SIDE; }));
  EXPECT_EQ(SelectWork.showOpponentChoice, 0);
  EXPECT_EQ(SelectWork.colourAllowed, 1);
  EXPECT_EQ(SelectWork.handicapAllowed, 1);
  Tap(BUTTON_WA);
  ASSERT_EQ(State(), NETSELECT_STATE_CHARA);
  EXPECT_EQ(NetConfig.inputDelay, 1);
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_CHARA);
  ASSERT_TRUE(PeerReceive(kNetLobbyJoin, &hello));
  PeerSend(MakeLobbyChara(CHARA_VIRNE, 2, 0, 0));
  ASSERT_TRUE(RunUntil([] { return SelectWork.sideState[0] == SELECT_SIDE_READY; }));
  ChooseLocal();
  ASSERT_EQ(State(), NETSELECT_STATE_STAGE);
  // No input moves the stage here; the accepting side's choice arrives.
  Tap(BUTTON_RIGHT);
  Tap(BUTTON_WA);
  EXPECT_EQ(State(), NETSELECT_STATE_STAGE);
  PeerSend(MakeLobbyStage(6, 13));
  ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_FLASH; }));
  EXPECT_EQ(MatchSetup.stage, 6);
  EXPECT_EQ(MatchSetup.bgm, 13);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_VIRNE);
}

// ---------------------------------------------------------------- hostile values

struct BadValueCase {
  const char* name;
  bool accepting;    // the game's side
  int32_t state;     // the lobby step the datagram arrives in
  NetPacket packet;
};

std::vector<BadValueCase> BadValueCases() {
  std::vector<BadValueCase> v;
  const int32_t chara = NETSELECT_STATE_CHARA;
  for (int c : {0, 1, 2, 5, 15, 255}) v.push_back({"chara", true, chara, MakeLobbyChara(c, 2, 0, 0)});
  v.push_back({"handicap", true, chara, MakeLobbyChara(CHARA_PELLA, 6, 0, 0)});
  v.push_back({"colour", false, chara, MakeLobbyChara(CHARA_PELLA, 2, 3, 0)});
  v.push_back({"scheme", false, chara, MakeLobbyChara(CHARA_PELLA, 2, 0, 2)});
  for (int s : {0, 1, 3, 4, 20, 255}) v.push_back({"stage", false, NETSELECT_STATE_STAGE, MakeLobbyStage(s, 12)});
  for (int b : {0, 10, 21, 255}) v.push_back({"bgm", false, NETSELECT_STATE_STAGE, MakeLobbyStage(15, b)});
  v.push_back({"delay", false, NETSELECT_STATE_ORDER, MakeLobbySettings(1, 0, 0, 3)});
  v.push_back({"hello side", true, NETSELECT_STATE_CONFIG_WAIT, MakeLobbyHello(2)});
  return v;
}

TEST_F(NetSelectTest, EveryValueOutsideWhatALobbySendsEndsItWithQuitAndTheMismatch) {
  bool first = true;
  bool setUp = true;
  for (const BadValueCase& c : BadValueCases()) {
    SCOPED_TRACE(c.name);
    if (!setUp) {
      TearDown();
      SetUp();
    }
    setUp = false;
    if (c.state == NETSELECT_STATE_CONFIG_WAIT) {
      AcceptingToWait();
    } else if (c.state == NETSELECT_STATE_ORDER) {
      NetConfig.playSide = 1;
      Frame();
      Tap(BUTTON_WA);
    } else if (c.accepting) {
      AcceptingToChara();
    } else {
      ConnectingToChara();
      if (c.state == NETSELECT_STATE_STAGE) {
        PeerSend(MakeLobbyChara(CHARA_PELLA, 2, 0, 0));
        ChooseLocal();
        ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_STAGE; }));
      }
    }
    ASSERT_EQ(State(), c.state);
    const CharaId before = static_cast<CharaId>(MatchSetup.chara[1]);
    PeerDrain();
    PeerSend(c.packet);
    ASSERT_TRUE(RunUntil([] { return SelectWork.disconnected; }));
    ExpectEnded(NETSELECT_END_BAD_VALUE);
    NetPacket q{};
    EXPECT_TRUE(PeerReceive(kNetQuit, &q));
    // Nothing of the bad datagram was taken.
    if (c.state == NETSELECT_STATE_CHARA) {
      EXPECT_NE(SelectWork.sideState[c.accepting ? 1 : 0], SELECT_SIDE_READY);
    }
    if (c.accepting) {
      EXPECT_EQ(MatchSetup.chara[1], before);
    }
    if (c.state == NETSELECT_STATE_STAGE) {
      EXPECT_EQ(MatchSetup.stage, 0);
    }
    EXPECT_NE(std::find(g_sounds.begin(), g_sounds.end(), SCENE_SE_REFUSED), g_sounds.end());
    if (!first) continue;
    // The notice, five seconds, then the fade to the title.
    first = false;
    ASSERT_TRUE(RunUntil([] { return !InLobby(); }));
    EXPECT_EQ(CurrentScene, SCENE_MENU);
  }
}

TEST_F(NetSelectTest, TwoAcceptingOrTwoConnectingSidesAreToldSo) {
  // Both accept: each announces itself with a HELLO while it waits.
  AcceptingToWait();
  NetPacket own{};
  ASSERT_TRUE(RunUntil([&] { return PeerReceive(kNetLobbyHello, &own, 0); }));
  EXPECT_EQ(LobbyByte(own, 2), 0);
  PeerSend(MakeLobbyHello(0));
  ASSERT_TRUE(RunUntil([] { return SelectWork.disconnected; }));
  ExpectEnded(NETSELECT_END_SAME_SIDE);
  TearDown();
  // Both connect.
  SetUp();
  NetConfig.playSide = 1;
  Frame();
  Tap(BUTTON_WA);
  PeerSend(MakeLobbyHello(1));
  ASSERT_TRUE(RunUntil([] { return SelectWork.disconnected; }));
  ExpectEnded(NETSELECT_END_SAME_SIDE);
  NetPacket told{};
  ASSERT_TRUE(PeerReceive(kNetLobbyHello, &told));
  EXPECT_EQ(LobbyByte(told, 2), 1);
}

TEST_F(NetSelectTest, HelloOfAnotherVersionIsAnsweredWithQuit) {
  AcceptingToWait();
  PeerSend(MakeLobbyHello(1, 8));
  ASSERT_TRUE(RunUntil([] { return SelectWork.disconnected; }));
  ExpectEnded(NETSELECT_END_VERSION);
  NetPacket q{};
  EXPECT_TRUE(PeerReceive(kNetQuit, &q));
}

TEST_F(NetSelectTest, StrangersOddDatagramsAndOtherTypesLeaveTheLobbyAsItWas) {
  AcceptingToChara();
  RawSocket stranger(0x7F000004, port);  // 127.0.0.4
  RawSocket otherPort(kAddrC, static_cast<uint16_t>(port + 1));
  const NetPacket quit = MakeNetPacket(kNetQuit);
  const NetPacket chara = MakeLobbyChara(CHARA_PELLA, 2, 0, 0);
  ASSERT_TRUE(stranger.Send(kAddrA, port, quit));
  ASSERT_TRUE(stranger.Send(kAddrA, port, chara));
  ASSERT_TRUE(otherPort.Send(kAddrA, port, quit));
  unsigned char longer[17] = {kNetQuit};
  ASSERT_TRUE(peer->Send(kAddrA, port, longer, sizeof longer));
  ASSERT_TRUE(peer->Send(kAddrA, port, longer, 15));
  ASSERT_TRUE(peer->Send(kAddrA, port, longer, 0));
  for (uint8_t type : {0, 1, 9, 13, 29, 30, 90, 255}) PeerSend(MakeNetPacket(type));
  // A marker that must be read after everything above.
  PeerSend(MakeLobbyChara(CHARA_JESSA, 1, 0, 0));
  ASSERT_TRUE(RunUntil([] { return SelectWork.sideState[1] == SELECT_SIDE_READY; }));
  EXPECT_EQ(MatchSetup.chara[1], CHARA_JESSA);
  EXPECT_EQ(State(), NETSELECT_STATE_CHARA);
  EXPECT_FALSE(SelectWork.disconnected);
  // A second CHARA is a copy: ignored.
  PeerSend(MakeLobbyChara(CHARA_VIRNE, 1, 0, 0));
  Frames(5);
  EXPECT_EQ(MatchSetup.chara[1], CHARA_JESSA);
}

// ---------------------------------------------------------------- losses and silence

TEST_F(NetSelectTest, LastMessagesGoOutAgainEveryHundredFramesUntilTheNextStep) {
  AcceptingToChara();
  ChooseLocal();
  NetPacket c{};
  ASSERT_TRUE(PeerReceive(kNetLobbyChara, &c));
  PeerDrain();
  // The peer "lost" the CHARA: it comes again within the period.
  Frames(100);
  ASSERT_TRUE(PeerReceive(kNetLobbyChara, &c, 0));
  EXPECT_EQ(LobbyByte(c, 2), CHARA_LUMEN);
  EXPECT_EQ(PeerCount(kNetLobbyChara), 0);
  // Keep-alive from the peer; the lobby stays with every 100 frames of news.
  for (int i = 0; i < 20; ++i) {
    PeerSend(MakeNetPacket(kNetLobbyJoin));
    Frames(100);
  }
  EXPECT_EQ(State(), NETSELECT_STATE_CHARA);
  EXPECT_FALSE(SelectWork.disconnected);
}

TEST_F(NetSelectTest, PeerSilentAfterTheMeetingIsGivenUp) {
  NetSelectTimings t;
  t.silenceFrames = 300;
  NetSelectSetTimings(t);
  AcceptingToChara();
  Frames(290);
  EXPECT_FALSE(SelectWork.disconnected);
  Frames(20);
  ExpectEnded(NETSELECT_END_SILENCE);
  // The wait before the meeting has no limit.
  TearDown();
  SetUp();
  NetSelectSetTimings(t);
  AcceptingToWait();
  Frames(2000);
  EXPECT_EQ(State(), NETSELECT_STATE_CONFIG_WAIT);
  EXPECT_FALSE(SelectWork.disconnected);
}

TEST_F(NetSelectTest, QuitFromThePeerEndsEveryStepWithTheDisconnect) {
  AcceptingToChara();
  PeerSend(MakeNetPacket(kNetQuit));
  ASSERT_TRUE(RunUntil([] { return SelectWork.disconnected; }));
  ExpectEnded(NETSELECT_END_PEER_QUIT);
  EXPECT_GE(SelectWork.disconnectDim, 0.0f);
  Frames(299);
  EXPECT_TRUE(InLobby());
  ASSERT_TRUE(RunUntil([] { return !InLobby(); }));
  EXPECT_EQ(CurrentScene, SCENE_MENU);
}

// Before the two machines meet, the lobby waits on without limit, but once
// five seconds of the clock pass without a word from the peer it names the
// address and port it listens to, in its message band and once on stderr.
TEST_F(NetSelectTest, SilentPeerAddressIsNamedAfterFiveSecondsWhileTheWaitGoesOn) {
  ManualClock clock(7);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      clock.now += 16;
      Frame();
    }
  };
  for (const int side : {0, 1}) {
    SCOPED_TRACE(side == 0 ? "accepting, waiting to be joined" : "connecting");
    std::u32string named;
    for (const char c : "127.0.0.3:" + std::to_string(port)) named.push_back(static_cast<char32_t>(0xFF01 + (c - 0x21)));
    named += U"から応答がありません。待ち続けています…";
    AnnounceTable["ANNOUNCE_NET_NO_ANSWER"] = U"＠から応答がありません。待ち続けています…";
    AnnounceTable["ANNOUNCE_NET_ACCEPT"] = U"対戦相手の接続を待っています…";
    AnnounceTable["ANNOUNCE_NET_CONNECT"] = U"対戦相手に接続しています…";
    if (side == 0) {
      AcceptingToWait();
    } else {
      NetConfig.playSide = 1;
      MatchSetup.controller[0] = CONTROLLER_REMOTE;
      MatchSetup.controller[1] = 0;
      Frame();
      Tap(BUTTON_WA);
      ASSERT_EQ(State(), NETSELECT_STATE_ORDER);
    }
    const int32_t waiting = State();
    const std::u32string own = AnnounceGetFullText();
    testing::internal::CaptureStderr();
    frames(5000 / 16);  // 4992 ms after the frame that opened the link
    EXPECT_FALSE(NetLobby.noAnswerShown);
    EXPECT_EQ(AnnounceGetFullText(), own);
    frames(1);
    EXPECT_TRUE(NetLobby.noAnswerShown);
    EXPECT_EQ(AnnounceGetFullText(), named);
    EXPECT_EQ(AnnounceGetView().y, 230);  // the message band
    frames(3000);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(State(), waiting);
    EXPECT_FALSE(SelectWork.disconnected);
    const std::string told = "no answer from 127.0.0.3:" + std::to_string(port);
    EXPECT_NE(err.find(told), std::string::npos) << err;
    EXPECT_EQ(err.find(told), err.rfind(told)) << "told more than once:\n" << err;
    if (side == 0) {
      // A word from the peer puts the step's own notice back.
      PeerSend(MakeLobbyHello(1));
      ASSERT_TRUE(RunUntil([] { return !NetLobby.noAnswerShown; }));
      EXPECT_EQ(AnnounceGetFullText(), own);
      EXPECT_EQ(State(), waiting);
    }
    // DASH leaves the wait as before.
    Tap(BUTTON_DASH);
    EXPECT_EQ(State(), side == 0 ? NETSELECT_STATE_SETTINGS : NETSELECT_STATE_SIDE);
    EXPECT_FALSE(NetworkIsOpen());
    if (side == 0) {
      TearDown();
      SetUp();
    }
  }
}

// A peer sends its messages 100 of its own frames apart: every 1.7 s at 60
// frames a second, every 10 s on a loaded machine at 10, every 20 s at 5 (its
// first one 20 s after both opened: before its second one the wait for the
// first is all that is known of its pace). While they keep coming the lobby
// never says that no answer has come; once they stop, it says so when three
// of them have gone missing in that rhythm (and never before 5 s).
TEST_F(NetSelectTest, NoAnswerNoticeCountsThePeersMissedMessagesInItsOwnRhythm) {
  ManualClock clock(7);
  struct Case {
    uint32_t everyMs;   // the peer's rhythm
    uint32_t silentMs;  // the notice once it has been silent this long
    uint32_t answerMs;  // a second datagram this long after each (0: none)
    uint32_t firstMs;   // the first one this long after the link opened
  } cases[] = {{1667, 3 * 1667, 0, 3000}, {10000, 30000, 0, 3000}, {10000, 0, 100, 3000}, {20000, 60000, 0, 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.everyMs << " " << c.answerMs);
    AcceptingToWait();
    PeerDrain();
    // Its messages for two minutes.
    const uint32_t opened = clock.now;
    uint32_t next = opened + c.firstMs;
    uint32_t answer = 0;
    int sent = 0;
    bool shown = false, shownBefore = false;
    while (clock.now - opened < 120000) {
      if (clock.now >= next) {
        PeerSend(MakeLobbyHello(1));
        answer = c.answerMs > 0 ? clock.now + c.answerMs : 0;
        next += c.everyMs;
        ++sent;
      } else if (answer != 0 && clock.now >= answer) {
        PeerSend(MakeLobbyHello(1));
        answer = 0;
        ++sent;
      }
      clock.now += 16;
      Frame();
      (sent > 0 ? shown : shownBefore) |= NetLobby.noAnswerShown;
    }
    // Silent before its first message: said after 5 s; never from then on.
    EXPECT_EQ(shownBefore, c.firstMs > 5000);
    EXPECT_FALSE(shown);
    EXPECT_EQ(State(), NETSELECT_STATE_CONFIG_WAIT);
    EXPECT_EQ(NetLobby.heard, sent);
    EXPECT_EQ(PeerCount(kNetLobbySettings), sent);  // each answered
    if (c.silentMs == 0) {
      // A rhythm with answers in it: silent for three of its long gaps at
      // the most, never for less than 5 s.
      const uint32_t quiet = NetLobby.quietSinceMs;
      while (!NetLobby.noAnswerShown && clock.now - quiet <= 3 * c.everyMs) {
        clock.now += 16;
        Frame();
      }
      EXPECT_TRUE(NetLobby.noAnswerShown);
      EXPECT_GE(clock.now - quiet, 3 * (c.everyMs - c.answerMs) / 2);
      TearDown();
      SetUp();
      continue;
    }
    // It falls silent.
    ExpectNamedAfterSilence(clock, c.silentMs);
    TearDown();
    SetUp();
  }
}

// A peer that falls silent right after its first message. Until its second
// one, the wait for the first is all that is known of its pace, taken as at
// least 5 s (a first message that comes at once says nothing of a slow peer)
// and at most a slow machine's 20 s (one that opened its lobby minutes late is
// not that slow): it is named after three of its messages have gone missing
// in that pace, 15 s to a minute, however late it came.
TEST_F(NetSelectTest, PeerFrozenAfterItsFirstMessageIsNamedWithinAMinute) {
  ManualClock clock(7);
  struct Case {
    uint32_t firstMs;   // its first message this long after the link opened
    uint32_t silentMs;  // the notice once it has been silent this long
  } cases[] = {{100, 15000}, {3000, 15000}, {23000, 60000}, {180000, 60000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first message after " << c.firstMs << " ms");
    AcceptingToWait();
    const uint32_t opened = NetLobby.quietSinceMs;
    // Nothing yet: named after 5 s.
    clock.now = opened + c.firstMs - 1;
    Frame();
    EXPECT_EQ(NetLobby.noAnswerShown, c.firstMs > 5000);
    clock.now = opened + c.firstMs;
    PeerSend(MakeLobbyHello(1));
    ASSERT_TRUE(RunUntil([] { return NetLobby.heard == 1; }));
    EXPECT_FALSE(NetLobby.noAnswerShown);
    // Then nothing more.
    ExpectNamedAfterSilence(clock, c.silentMs);
    EXPECT_EQ(State(), NETSELECT_STATE_CONFIG_WAIT);
    TearDown();
    SetUp();
  }
}

// ---------------------------------------------------------------- ways out

TEST_F(NetSelectTest, DashInEveryWaitOpensTheQuitConfirmation) {
  // Waiting for the other's choice.
  AcceptingToChara();
  ChooseLocal();
  Tap(BUTTON_DASH);
  ASSERT_EQ(State(), NETSELECT_STATE_QUIT_CONFIRM);
  EXPECT_EQ(SelectWork.quitConfirmRow, 1);
  Tap(BUTTON_WA);  // no
  EXPECT_EQ(State(), NETSELECT_STATE_CHARA);
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_READY);
  // The other's choice arrives under the confirmation: it is taken.
  Tap(BUTTON_DASH);
  PeerSend(MakeLobbyChara(CHARA_PELLA, 2, 0, 0));
  ASSERT_TRUE(RunUntil([] { return SelectWork.sideState[1] == SELECT_SIDE_READY; }));
  Tap(BUTTON_WA);
  ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_STAGE; }));
  TearDown();
  // The connecting side waiting for the stage: yes leaves at once, with QUIT.
  SetUp();
  ConnectingToChara();
  PeerSend(MakeLobbyChara(CHARA_PELLA, 2, 0, 0));
  ChooseLocal();
  ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_STAGE; }));
  Tap(BUTTON_DASH);
  ASSERT_EQ(State(), NETSELECT_STATE_QUIT_CONFIRM);
  Tap(BUTTON_UP);
  PeerDrain();
  Tap(BUTTON_WA);
  NetPacket q{};
  EXPECT_TRUE(PeerReceive(kNetQuit, &q));
  EXPECT_FALSE(NetworkIsOpen());
  Frames(3);
  EXPECT_EQ(CurrentScene, SCENE_MENU);
}

// The quit is the one message that is not sent again: every way the lobby
// sends it, it goes out three times at once, so that one lost datagram does
// not leave the peer waiting.
TEST_F(NetSelectTest, EveryQuitOfTheLobbyGoesOutInThreeCopies) {
  const auto confirmYes = [] {
    Tap(BUTTON_DASH);
    ASSERT_EQ(State(), NETSELECT_STATE_QUIT_CONFIRM);
    Tap(BUTTON_UP);
    Tap(BUTTON_WA);
  };
  const auto sendAndEnd = [this](const NetPacket& p) {
    PeerSend(p);
    ASSERT_TRUE(RunUntil([] { return SelectWork.disconnected; }));
  };
  struct Case {
    const char* name;
    std::function<void()> reach, quit;
  };
  const Case cases[] = {
      {"DASH while waiting to be joined", [this] { AcceptingToWait(); }, [] { Tap(BUTTON_DASH); }},
      {"quit confirmed over the character choice", [this] { AcceptingToChara(); }, confirmYes},
      {"quit confirmed over the return wait",
       [this] {
         ASSERT_TRUE(NetworkSetBindAddress("127.0.0.1"));
         ASSERT_TRUE(NetworkOpen("127.0.0.3", port));
         PreviousScene = SCENE_RESULT;
         Frame();
         ASSERT_EQ(State(), NETSELECT_STATE_RETURN_WAIT);
       },
       confirmYes},
      {"a value the lobby never sends (handicap 6)", [this] { AcceptingToChara(); },
       [&] { sendAndEnd(MakeLobbyChara(CHARA_PELLA, 6, 0, 0)); }},
      {"a HELLO of another version", [this] { AcceptingToWait(); }, [&] { sendAndEnd(MakeLobbyHello(1, 8)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.reach();
    PeerDrain();
    c.quit();
    EXPECT_FALSE(NetworkIsOpen());
    EXPECT_EQ(PeerCount(kNetQuit), 3);
    TearDown();
    SetUp();
  }
}

// The accepting side's settings panel: LEFT and RIGHT set each row (the
// two-choice rows say so even when nothing changes; the delay stops at 1 and
// 3), DASH jumps the cursor to BACK without leaving, and WA on BACK goes back
// to the side choice.
TEST_F(NetSelectTest, SettingsKeysSetEachRowAndDashJumpsToBack) {
  NetConfig.playSide = 0;
  Frame();
  Tap(BUTTON_WA);
  ASSERT_EQ(State(), NETSELECT_STATE_SETTINGS);
  SelectWorkData& w = SelectWork;
  struct Row {
    int32_t row;
    ButtonWord key;
    int32_t delayBefore;
    uint8_t show, colour, handicap;
    int32_t delay;
    std::vector<int> sounds;
  };
  const Row rows[] = {
      {NETSELECT_ROW_SHOW, BUTTON_RIGHT, 1, 0, 0, 0, 1, {SCENE_SE_VALUE}},
      {NETSELECT_ROW_SHOW, BUTTON_LEFT, 1, 1, 0, 0, 1, {SCENE_SE_VALUE}},
      {NETSELECT_ROW_SHOW, BUTTON_LEFT, 1, 1, 0, 0, 1, {SCENE_SE_VALUE}},  // unchanged, still heard
      {NETSELECT_ROW_COLOUR, BUTTON_RIGHT, 1, 1, 1, 0, 1, {SCENE_SE_VALUE}},
      {NETSELECT_ROW_COLOUR, BUTTON_LEFT, 1, 1, 0, 0, 1, {SCENE_SE_VALUE}},
      {NETSELECT_ROW_HANDICAP, BUTTON_RIGHT, 1, 1, 0, 1, 1, {SCENE_SE_VALUE}},
      {NETSELECT_ROW_HANDICAP, BUTTON_LEFT, 1, 1, 0, 0, 1, {SCENE_SE_VALUE}},
      {NETSELECT_ROW_DELAY, BUTTON_RIGHT, 1, 1, 0, 0, 2, {SCENE_SE_VALUE}},
      {NETSELECT_ROW_DELAY, BUTTON_RIGHT, 2, 1, 0, 0, 2, {}},  // at 3: nothing
      {NETSELECT_ROW_DELAY, BUTTON_LEFT, 0, 1, 0, 0, 0, {}},   // at 1: nothing
      {NETSELECT_ROW_START, BUTTON_LEFT, 1, 1, 0, 0, 1, {}},
      {NETSELECT_ROW_BACK, BUTTON_RIGHT, 1, 1, 0, 0, 1, {}},
  };
  for (const Row& r : rows) {
    w.settingsRow = r.row;
    w.delayChoice = r.delayBefore;
    g_sounds.clear();
    Tap(r.key);
    const std::string what = "row " + std::to_string(r.row) + " key " + std::to_string(r.key);
    EXPECT_EQ(State(), NETSELECT_STATE_SETTINGS) << what;
    EXPECT_EQ(w.settingsRow, r.row) << what;
    EXPECT_EQ(w.showOpponentChoice, r.show) << what;
    EXPECT_EQ(w.colourAllowed, r.colour) << what;
    EXPECT_EQ(w.handicapAllowed, r.handicap) << what;
    EXPECT_EQ(w.delayChoice, r.delay) << what;
    EXPECT_EQ(g_sounds, r.sounds) << what;
  }
  // DASH on any row: the cursor to BACK, the scene stays; WA on rows 0..3 does nothing.
  for (int32_t row = NETSELECT_ROW_SHOW; row <= NETSELECT_ROW_BACK; ++row) {
    w.settingsRow = row;
    g_sounds.clear();
    Tap(BUTTON_DASH);
    EXPECT_EQ(State(), NETSELECT_STATE_SETTINGS) << row;
    EXPECT_EQ(w.settingsRow, NETSELECT_ROW_BACK) << row;
    EXPECT_EQ(g_sounds, std::vector<int>{SCENE_SE_BACK}) << row;
    if (row <= NETSELECT_ROW_DELAY) {
      w.settingsRow = row;
      Tap(BUTTON_WA);
      EXPECT_EQ(State(), NETSELECT_STATE_SETTINGS) << row;
      EXPECT_FALSE(NetworkIsOpen()) << row;
    }
  }
  w.settingsRow = NETSELECT_ROW_BACK;
  Tap(BUTTON_WA);
  EXPECT_EQ(State(), NETSELECT_STATE_SIDE);
}

// A quit confirmed in the confirmation has no fade: the scene draws once more
// in its leaving state and leaves in the next frame.
TEST_F(NetSelectTest, QuitConfirmedLeavesInTheNextFrame) {
  AcceptingToChara();
  Frames(30);  // the fade in is over
  ASSERT_FALSE(FadeRunning());
  Tap(BUTTON_DASH);
  ASSERT_EQ(State(), NETSELECT_STATE_QUIT_CONFIRM);
  Tap(BUTTON_UP);
  Frame(BUTTON_WA);
  EXPECT_EQ(State(), NETSELECT_STATE_TO_MENU);
  EXPECT_FALSE(FadeRunning());
  EXPECT_EQ(CurrentScene, SCENE_NETSELECT);
  EXPECT_EQ(SceneNeedsInit, 0u);
  Frame();
  EXPECT_EQ(CurrentScene, SCENE_MENU);
  EXPECT_EQ(SceneNeedsInit, 1u);
}

TEST_F(NetSelectTest, ReturnWaitAfterAMatchMeetsAgainOrLeaves) {
  // Back from the result with the link open: the connecting side's HELLO meets
  // the accepting side, which answers it.
  NetConfig.playSide = 0;
  ASSERT_TRUE(NetworkSetBindAddress("127.0.0.1"));
  ASSERT_TRUE(NetworkOpen("127.0.0.3", port));
  MatchSetup.chara[0] = CHARA_PELLA;
  MatchSetup.chara[1] = CHARA_VIRNE;
  SelectWork.stageCursor = 9;  // kept from another selection: past the nine stages,
  SelectWork.bgmCursor = 11;   // past the eleven tracks
  PreviousScene = SCENE_RESULT;
  Frame();
  ASSERT_EQ(State(), NETSELECT_STATE_RETURN_WAIT);
  EXPECT_EQ(SelectWork.RosterList[static_cast<size_t>(SelectWork.rosterCursor[0])], CHARA_PELLA);
  EXPECT_EQ(SelectWork.stageCursor, 0);  // wrapped into their lists
  EXPECT_EQ(SelectWork.bgmCursor, 0);
  Frames(1500);  // no limit before the other comes back
  EXPECT_EQ(State(), NETSELECT_STATE_RETURN_WAIT);
  PeerSend(MakeLobbyHello(1));
  ASSERT_TRUE(RunUntil([] { return State() == NETSELECT_STATE_CHARA; }));
  NetPacket h{};
  ASSERT_TRUE(PeerReceive(kNetLobbyHello, &h));
  EXPECT_EQ(LobbyByte(h, 2), 0);
  TearDown();
  // The peer left during the match's end: the link is closed, the lobby says so.
  SetUp();
  PreviousScene = SCENE_RESULT;
  Frame();
  ExpectEnded(NETSELECT_END_NO_LINK);
  TearDown();
  // DASH in the wait: the confirmation, and yes sends QUIT.
  SetUp();
  ASSERT_TRUE(NetworkSetBindAddress("127.0.0.1"));
  ASSERT_TRUE(NetworkOpen("127.0.0.3", port));
  PreviousScene = SCENE_RESULT;
  Frame();
  Tap(BUTTON_DASH);
  ASSERT_EQ(State(), NETSELECT_STATE_QUIT_CONFIRM);
  Tap(BUTTON_DASH);
  EXPECT_EQ(State(), NETSELECT_STATE_RETURN_WAIT);
  Tap(BUTTON_DASH);
  Tap(BUTTON_UP);
  Tap(BUTTON_WA);
  NetPacket q{};
  EXPECT_TRUE(PeerReceive(kNetQuit, &q));
}

TEST_F(NetSelectTest, LinkThatCannotBeOpenedIsADisconnectWithItsNotice) {
  // An address of no interface of this machine cannot be bound.
  std::strcpy(NetConfig.bindAddress, "192.0.2.1");
  NetConfig.playSide = 1;
  AnnounceTable["ANNOUNCE_NET_OPEN_FAILED"] = U"通信を開始できません。通信設定を確認してください。";
  Frame();
  Tap(BUTTON_WA);
  ExpectEnded(NETSELECT_END_NO_LINK);
  // In the message band, not over the side choice's rows.
  EXPECT_EQ(AnnounceGetFullText(), U"通信を開始できません。通信設定を確認してください。");
  EXPECT_EQ(AnnounceGetView().y, 230);
  ASSERT_TRUE(RunUntil([] { return !InLobby(); }));
  EXPECT_EQ(CurrentScene, SCENE_MENU);
}

// ---------------------------------------------------------------- the battle's end

TEST_F(NetSelectTest, QuitAfterTheKnockOutKeepsTheMatchAndReachesTheLobby) {
  ASSERT_TRUE(NetworkSetBindAddress("127.0.0.1"));
  ASSERT_TRUE(NetworkOpen("127.0.0.3", port));
  NetplayReset();
  GameMatchOver = 1;
  GameEndReason = END_REASON_NORMAL;
  PeerSend(MakeNetPacket(kNetQuit));
  const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
  while (NetworkIsOpen() && std::chrono::steady_clock::now() < deadline) GamePollNetPackets(1);
  EXPECT_FALSE(NetworkIsOpen());
  EXPECT_EQ(GameEndReason, END_REASON_NORMAL);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_PEER_QUIT);
  GameMatchOver = 0;
}

}  // namespace
