// Two copies of the whole game meeting over the network, each in its own
// process with its own documents folder and netcfg.ini, one bound to
// 127.0.0.1 and accepting, the other bound to 127.0.0.2 and connecting, both
// driven from the title by scripted keys: NETWORK -> accept / connect ->
// settings -> JOIN -> characters -> stage -> battle -> result (replay saved)
// -> back to the lobby -> a second battle -> result -> the lobby -> QUIT ->
// title -> close. Both machines must see the same battles and save the same
// battle in their replays (each file also names which side was its own), and
// `tr2 --replay` must play each saved file to its recorded end.
// Once directly, once through a proxy on 127.0.0.3 that loses, duplicates
// and reorders datagrams.
//
// The games run unpaced: their frames do not keep time with each other, so
// the lobby's give-up of a silent peer is lengthened here (the lobby's own
// tests check it); the key exchange keeps the battles in step.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/caption.h"
#include "game/battle/battlenet.h"
#include "game/battle/player.h"
#include "game/scenes/menu.h"
#include "game/scenes/netselect.h"
#include "game/scenes/result.h"
#include "game/scenes/selectstate.h"
#include "game/shell/announce.h"
#include "game/shell/mainloop.h"
#include "game/shell/netconfig.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"
#include "game/shell/savepath.h"
#include "platform/gfx/nulldev.h"
#include "platform/window.h"
#include "support/engine_run.h"
#include "support/picture_check.h"
#include "support/generated_data.h"
#include "support/tr2_run.h"
#include "support/udp_peer.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kDeadline = std::chrono::minutes(10);  // only against a hang
constexpr int kBattleSeconds = 8;

// ---------------------------------------------------------------- one machine

ButtonWord g_keys = 0;

int KeyDown(int vk) {
  static constexpr ButtonWord kRowBits[KEY_ROW_INPUT_BORDER] = {
      BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_WA,    BUTTON_WB,
      BUTTON_SP, BUTTON_DASH, BUTTON_GUARD, BUTTON_HYPER, BUTTON_PAUSE};
  for (int r = 0; r < KEY_ROW_INPUT_BORDER; ++r)
    if (KeyTable[r][0] == vk && (g_keys & kRowBits[r]) != 0) return 1;
  return 0;
}
constexpr PadInputBackend kInput = {[] {}, [] { return 1; }, [](int, kiva::JoystickState*) { return 0; }, &KeyDown};

struct Machine {
  int side = 0;        // 0 accepting (1P), 1 connecting (2P)
  int battles = 2;     // battles before the accepting side quits in the lobby
  fs::path shots;      // not empty: the picture tour of the lobby alone (OpenGL)
  std::ofstream report;

  int visitsOf[kSceneCount] = {};
  int tick = 0, stateTicks = 0;
  int32_t lastState = -1;
  int fightStart = -1;
  std::deque<ButtonWord> queue;
  bool confirmSeen = false;  // the tour's settings confirmation was shown
  // The connecting side closes its window during the knock-out caption, once
  // the accepting side shows its caption too (it leaves this file).
  bool quitInCaption = false;
  fs::path captionFile;
  bool noticeSeen = false;

  void Press(ButtonWord b) {
    queue.push_back(b);
    queue.push_back(0);
  }
};
Machine g_m;
SceneUpdateFn g_original[kSceneCount];

void PlanMenu() {
  Machine& m = g_m;
  const int lobbies = m.shots.empty() ? 1 : 3;
  const int32_t target = m.visitsOf[SCENE_MENU] <= lobbies ? MENU_CHOICE_MATCH : MENU_CHOICE_EXIT;
  if (m.stateTicks < 25) return;
  switch (Menu.state) {
    case MENU_TITLE:
      m.Press(BUTTON_WA);
      break;
    case MENU_MAIN:
      m.Press(Menu.choice != target ? (((target - Menu.choice + 6) % 6) <= 3 ? BUTTON_RIGHT : BUTTON_LEFT)
                                    : BUTTON_WA);
      break;
    case MENU_MATCH:
      m.Press(Menu.matchCursor != 2 ? BUTTON_DOWN : BUTTON_WA);  // network
      break;
    default:
      break;
  }
}

void PlanNetSelect() {
  Machine& m = g_m;
  const SelectWorkData& w = SelectWork;
  const int l = NetConfig.playSide;
  const bool quitting = m.side == 0 && m.visitsOf[SCENE_NETSELECT] > m.battles;
  if (m.stateTicks < 10) return;
  switch (w.subState) {
    case NETSELECT_STATE_SIDE:
      m.Press(l != m.side ? (m.side == 1 ? BUTTON_DOWN : BUTTON_UP) : BUTTON_WA);
      break;
    case NETSELECT_STATE_SETTINGS:
      m.Press(w.settingsRow != NETSELECT_ROW_START ? BUTTON_DOWN : BUTTON_WA);
      break;
    case NETSELECT_STATE_JOIN_SIDE:
      m.Press(BUTTON_WA);
      break;
    case NETSELECT_STATE_CHARA:
      if (quitting) {
        // Once the other has chosen, so that it is certainly in the lobby.
        if (w.sideState[1 - l] == SELECT_SIDE_READY) m.Press(BUTTON_DASH);
      } else if (w.sideState[l] == SELECT_SIDE_CHARA || w.sideState[l] == SELECT_SIDE_OPTIONS) {
        m.Press(BUTTON_WA);
      }
      break;
    case NETSELECT_STATE_QUIT_CONFIRM:
      m.Press(w.quitConfirmRow != 0 ? BUTTON_UP : BUTTON_WA);
      break;
    case NETSELECT_STATE_STAGE:
      if (l == 0 && m.stateTicks >= 20) m.Press(BUTTON_WA);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- the picture tour

void Shoot(const char* name) {
  Machine& m = g_m;
  if (kiva::SaveScreenshot((m.shots / name).c_str()) == 0) {
    m.report << "error screenshot not saved: " << name << "\n";
  } else {
    m.report << "picture " << name << "\n";
  }
}

// The lobby alone, its peer's messages handed to its reader by the tour: a
// picture of each step once its panel has faded in.
//   visit 1, accepting: side choice, settings, wait to be joined, JOIN ->
//     characters, the peer's choice -> stage, DASH -> quit confirmation, the
//     peer's QUIT -> the disconnect dim (cut short once pictured) -> title
//   visit 2, connecting: connecting, the settings -> their confirmation,
//     DASH -> side choice, DASH -> title
//   visit 3, as after a match: the return wait, DASH, yes -> title
void PlanNetSelectTour() {
  Machine& m = g_m;
  const SelectWorkData& w = SelectWork;
  const int visit = m.visitsOf[SCENE_NETSELECT];
  if (m.stateTicks < 30) return;
  const bool shoot = m.stateTicks == 30;
  switch (w.subState) {
    case NETSELECT_STATE_SIDE:
      if (visit == 1) {
        if (shoot) Shoot("net_side.bmp");
        if (!shoot) m.Press(BUTTON_WA);
      } else if (visit == 2 && !m.confirmSeen) {
        m.Press(NetConfig.playSide == 0 ? BUTTON_DOWN : BUTTON_WA);
      } else {
        m.Press(BUTTON_DASH);
      }
      break;
    case NETSELECT_STATE_SETTINGS:
      if (shoot) {
        Shoot("net_settings.bmp");
      } else {
        m.Press(BUTTON_WA);
      }
      break;
    case NETSELECT_STATE_CONFIG_WAIT:
      if (shoot) {
        Shoot("net_wait.bmp");
      } else {
        NetSelectHandlePacket(MakeLobbyHello(1));
        NetSelectHandlePacket(MakeNetPacket(kNetLobbyJoin));
      }
      break;
    case NETSELECT_STATE_CHARA:
      if (w.sideState[0] == SELECT_SIDE_CHARA && shoot) {
        Shoot("net_chara.bmp");
      } else if (w.sideState[0] != SELECT_SIDE_READY) {
        m.Press(BUTTON_WA);
      } else {
        NetSelectHandlePacket(MakeLobbyChara(CHARA_PELLA, 2, 0, 0));
      }
      break;
    case NETSELECT_STATE_STAGE:
      if (shoot) {
        Shoot("net_stage.bmp");
      } else {
        m.Press(BUTTON_DASH);
      }
      break;
    case NETSELECT_STATE_QUIT_CONFIRM:
      if (shoot) {
        Shoot(visit == 1 ? "net_quit.bmp" : "net_return_quit.bmp");
      } else if (visit == 1) {
        NetSelectHandlePacket(MakeNetPacket(kNetQuit));
      } else {
        m.Press(w.quitConfirmRow != 0 ? BUTTON_UP : BUTTON_WA);
      }
      break;
    case NETSELECT_STATE_TO_MENU:
      if (w.disconnected && shoot) {
        Shoot("net_disconnect.bmp");
        // The dim pictured, the rest of the notice's five seconds would
        // only draw it again: the lobby fades to the title at once (the
        // lobby's own tests time the notice).
        SelectWork.stateTimer = 1 << 20;
      }
      break;
    case NETSELECT_STATE_ORDER:
      if (shoot) {
        Shoot("net_connecting.bmp");
      } else {
        NetSelectHandlePacket(MakeLobbySettings(0, 1, 1, 2));
      }
      break;
    case NETSELECT_STATE_JOIN_SIDE:
      if (shoot) {
        Shoot("net_confirm.bmp");
        m.confirmSeen = true;
      } else {
        m.Press(BUTTON_DASH);
      }
      break;
    case NETSELECT_STATE_RETURN_WAIT:
      if (shoot) {
        Shoot("net_return.bmp");
      } else {
        m.Press(BUTTON_DASH);
      }
      break;
    default:
      break;
  }
}

// The local player's keys by fight frame: both machines play.
ButtonWord BattleScript(int side, int f) {
  const int t = (f + side * 60) % 240;
  if (t < 30) return side == 0 ? BUTTON_RIGHT : BUTTON_LEFT;
  if (t == 40) return BUTTON_WA;
  if (t == 80) return BUTTON_WB;
  if (t >= 150 && t < 170) return BUTTON_UP | BUTTON_DASH;
  if (t == 215) return BUTTON_SP | BUTTON_WA;
  return 0;
}

void PlanBattle() {
  Machine& m = g_m;
  if (GameRoundTextRunning() || GameMatchState == 2) return;
  if (m.fightStart < 0) m.fightStart = GameFrame;
  m.queue.push_back(BattleScript(m.side, GameFrame - m.fightStart));
}

void PlanResult() {
  Machine& m = g_m;
  if (ResultScene.subState != RESULT_BOARD) return;
  if (m.visitsOf[SCENE_RESULT] == 1 && m.stateTicks == 5) m.Press(BUTTON_HYPER);  // save the replay
  if (m.stateTicks >= 15 && m.stateTicks % 30 == 15) m.Press(BUTTON_WA);
}

int32_t SubStateOf(int32_t id) {
  switch (id) {
    case SCENE_MENU: return Menu.state;
    case SCENE_NETSELECT: return SelectWork.subState;
    case SCENE_RESULT: return ResultScene.subState;
    default: return 0;
  }
}

// The knock-out caption of the quit test, both machines in it together: the
// accepting side marks that it is in its caption and then lets its battle run
// only when a datagram waits (the peer's quit arrives during the caption);
// the connecting side holds its caption until the mark is there, then closes
// its window. True when this frame's battle update is held back.
bool HoldForTheCaption() {
  Machine& m = g_m;
  static const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  if (GameMatchOver == 0 || !GameFinishTextRunning() || std::chrono::steady_clock::now() > deadline) return false;
  if (!m.quitInCaption) {
    if (!fs::exists(m.captionFile)) std::ofstream(m.captionFile) << "caption\n";
    return NetworkIsOpen() && NetworkPendingBytes() == 0;
  }
  if (!fs::exists(m.captionFile)) return true;
  const int winner = PlayerList.size() >= 2 && PlayerList[0].life > PlayerList[1].life ? 0 : 1;
  m.report << "quit-in-caption " << GameFrame << " " << winner << "\n";
  kiva::RequestExit();
  return true;
}

template <int Id>
void Wrapped() {
  Machine& m = g_m;
  const bool entering = SceneNeedsInit != 0;
  if (entering) {
    ++m.visitsOf[Id];
    m.report << "visit " << Id << "\n";
    m.tick = 0;
    m.queue.clear();
    m.lastState = -1;
    m.fightStart = -1;
  }
  if (m.queue.empty() && !entering) {
    switch (Id) {
      case SCENE_LOGO:
        if (m.tick % 60 == 59) m.Press(BUTTON_WA);
        break;
      case SCENE_MENU: PlanMenu(); break;
      case SCENE_NETSELECT:
        if (m.shots.empty()) {
          PlanNetSelect();
        } else {
          PlanNetSelectTour();
        }
        break;
      case SCENE_BATTLE: PlanBattle(); break;
      case SCENE_RESULT: PlanResult(); break;
      default: break;
    }
  }
  g_keys = 0;
  if (!m.queue.empty()) {
    g_keys = m.queue.front();
    m.queue.pop_front();
  }
  if (entering && Id == SCENE_NETSELECT && !m.shots.empty() && m.visitsOf[Id] == 3) {
    // As after a match: the link open, the result scene before.
    PreviousScene = SCENE_RESULT;
    NetworkSetBindAddress(NetConfig.bindAddress);
    NetworkOpen(NetConfig.peerAddress, NetConfig.port);
  }
  if (Id == SCENE_BATTLE && !entering && !m.captionFile.empty() && HoldForTheCaption()) {
    m.report.flush();
    return;
  }
  g_original[Id]();
  if (Id == SCENE_NETSELECT && SelectWork.disconnected && !m.noticeSeen) {
    m.noticeSeen = true;
    const auto it = AnnounceTable.find("ANNOUNCE_NET_DISCONNECT");
    const bool shown = it != AnnounceTable.end() && AnnounceGetFullText() == it->second;
    m.report << "lobby-notice " << (shown ? "disconnect" : "other") << "\n";
  }
  if (entering && Id == SCENE_BATTLE) {
    // Time up soon, alike on both machines; the replay keeps the same limit.
    GameTimer = kBattleSeconds;
    ReplayData.header.timeLimit = kBattleSeconds;
  }
  const int32_t state = SubStateOf(Id);
  m.stateTicks = state == m.lastState ? m.stateTicks + 1 : 0;
  m.lastState = state;
  ++m.tick;
  if (SceneNeedsInit != 0 || CurrentScene != Id) {
    if (Id == SCENE_BATTLE) {
      m.report << "battle " << GameFrame << " " << BattleFinalStateHash() << " " << ResultData.winner << " "
               << ResultData.winMessage << " " << GameEndReason << "\n";
    }
    if (Id == SCENE_NETSELECT) m.report << "lobby-end " << NetLobby.endCause << "\n";
    if (Id == SCENE_RESULT && ResultScene.savedNumber >= 0) m.report << "saved " << ResultScene.savedNumber << "\n";
  }
  m.report.flush();
}

constexpr SceneUpdateFn kWrapped[kSceneCount] = {
    nullptr,         Wrapped<1>, Wrapped<2>, Wrapped<3>, Wrapped<4>,  Wrapped<5>, Wrapped<6>,
    Wrapped<7>,      Wrapped<8>, Wrapped<9>, Wrapped<10>, Wrapped<11>, nullptr};

struct MachinePlan {
  int side;
  uint32_t bind;   // own address
  uint32_t peer;   // the peer's address as this machine sees it
  uint16_t port;
  int battles;
  fs::path root;   // documents, lock and report
  fs::path shots;  // the picture tour (OpenGL) into this folder
  fs::path captionFile = {};  // the knock-out quit: the file both watch
};

std::string Dotted(uint32_t a) {
  char text[kIpTextSize];
  FormatIpAddress(a, text);
  return text;
}

// The child: writes its netcfg.ini and runs the game to its close.
[[noreturn]] void RunMachine(const MachinePlan& p) {
  fs::create_directories(p.root / "documents");
  setenv("TR2_DOCUMENTS_DIR", (p.root / "documents").c_str(), 1);
  setenv("TR2_LOCK_DIR", p.root.c_str(), 1);
  SavePathInit();
  {
    char path[kSavePathSize];
    MakeSaveFilePath(path, sizeof path, kNetConfigFileName);
    uint8_t groups[kConnectionCodeLength];
    IpToCode(p.peer, groups);
    char code[kConnectionCodeLength + 1];
    IpCodeFromGroups(groups, code);
    std::ofstream ini(path);
    ini << "[BODY]\r\nPLAYMATE CODE=" << code << "\r\nPORT=" << p.port << "\r\nINTERVAL=1\r\nPLAYSIDE=0\r\n"
        << "BIND ADDRESS=" << Dotted(p.bind) << "\r\n";
  }
  g_m.side = p.side;
  g_m.battles = p.battles;
  g_m.shots = p.shots;
  g_m.captionFile = p.captionFile;
  g_m.quitInCaption = !p.captionFile.empty() && p.side == 1;
  g_m.report.open(p.root / "report.txt");
  NetplayTimings t;
  t.giveUpMs = 60000;  // a minute of waits for a missing word
  t.decidedGiveUpMs = 60000;
  t.resendFirstMs = 20;
  t.resendEveryMs = 60;
  t.syncPolls = 30000;
  t.syncPollMs = 2;
  t.syncRepeatPolls = 10;
  NetplaySetTimings(t);
  NetSelectTimings lobby;
  lobby.silenceFrames = 1 << 30;
  lobby.noAnswerMs = 1 << 30;
  NetSelectSetTimings(lobby);
  kiva::ResetApplicationState();
  platform::SetMessageBoxesEnabled(false);
  SetPadInputBackend(&kInput);
  for (int i = 0; i < kSceneCount; ++i) {
    g_original[i] = SceneUpdateTable[i];
    if (kWrapped[i] != nullptr && g_original[i] != nullptr) SceneUpdateTable[i] = kWrapped[i];
  }
  MainLoopOptions options;
  options.skipDialog = true;
  options.unpaced = true;
  SetMainLoopOptions(options);
  kiva::SetLogFileName((p.root / "log.txt").c_str());
  if (p.shots.empty()) {
    kiva::SetHeadless(1);
    kiva::SetGraphicsBackend(kiva::gfx::Backend::Null);
    platform::gfx::SetNullRasterisation(false);
  } else {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kiva::SetHeadless(0);
    kiva::SetGraphicsBackend(kiva::gfx::Backend::GL);
  }
  char arg0[] = "tr2";
  char* argv[] = {arg0, nullptr};
  const int rc = kiva::EngineMain(kiva::GameCallbacks{OnEngineInit, MainLoop}, 1, argv);
  if (!p.shots.empty() && GetMainLoopFrames() == 0) _exit(77);  // no OpenGL context
  g_m.report << "exit " << rc << "\n";
  g_m.report.close();
  std::fflush(nullptr);
  _exit(rc == 0 ? 0 : 1);
}

// ---------------------------------------------------------------- the test

struct MachineReport {
  std::vector<int32_t> visits;
  std::vector<std::string> battles;  // frame, final state, winner, message, end reason
  std::vector<int> lobbyEnds;
  std::vector<std::string> notices;
  bool quitInCaption = false;
  int captionWinner = -1;  // the winner the quitting side saw
  int saved = -1;
  std::vector<fs::path> replays;
  std::vector<std::string> pictures, errors;
};

MachineReport ReadReport(const fs::path& root) {
  MachineReport r;
  std::ifstream in(root / "report.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "visit") {
      int32_t id = 0;
      s >> id;
      r.visits.push_back(id);
    } else if (word == "battle") {
      std::string rest;
      std::getline(s, rest);
      r.battles.push_back(rest);
    } else if (word == "lobby-end") {
      int c = 0;
      s >> c;
      r.lobbyEnds.push_back(c);
    } else if (word == "lobby-notice") {
      std::string what;
      s >> what;
      r.notices.push_back(what);
    } else if (word == "quit-in-caption") {
      int frame = 0;
      s >> frame >> r.captionWinner;
      r.quitInCaption = true;
    } else if (word == "saved") {
      s >> r.saved;
    } else if (word == "picture") {
      std::string name;
      s >> name;
      r.pictures.push_back(name);
    } else if (word == "error") {
      r.errors.push_back(line);
    }
  }
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root / "documents", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().parent_path().filename() == "replay") r.replays.push_back(it->path());
  }
  return r;
}

class NetRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!LinkGeneratedData(&why)) GTEST_SKIP() << why;
    port = udppeer::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    root = fs::temp_directory_path() / ("tr2-netroad-" + std::to_string(::getpid()));
    fs::remove_all(root);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root);
  }

  // Both machines to their close; with the proxy between them when given.
  void Run(int battles, const udppeer::ProxyOptions* proxy, bool quitInCaption = false) {
    const uint32_t addr[2] = {udppeer::kAddrA, udppeer::kAddrB};
    pid_t pids[2];
    for (int side = 0; side < 2; ++side) {
      MachinePlan p{side, addr[side], proxy != nullptr ? udppeer::kAddrC : addr[1 - side], port, battles,
                    root / (side == 0 ? "accepting" : "connecting"), {}, quitInCaption ? root / "caption" : fs::path()};
      std::fflush(nullptr);
      pids[side] = fork();
      ASSERT_GE(pids[side], 0);
      if (pids[side] == 0) RunMachine(p);
    }
    int status[2] = {0, 0};
    if (proxy != nullptr) {
      counts = udppeer::RunProxy(port, *proxy, pids, status, std::chrono::duration_cast<std::chrono::seconds>(kDeadline));
    } else {
      bool alive[2] = {true, true};
      const auto deadline = std::chrono::steady_clock::now() + kDeadline;
      while ((alive[0] || alive[1]) && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 2; ++i)
          if (alive[i] && waitpid(pids[i], &status[i], WNOHANG) == pids[i]) alive[i] = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      for (int i = 0; i < 2; ++i) {
        if (!alive[i]) continue;
        kill(pids[i], SIGKILL);
        waitpid(pids[i], &status[i], 0);
        ADD_FAILURE() << "machine " << i << " did not finish";
      }
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0) << "machine " << i << " status " << status[i];
      reports[i] = ReadReport(root / (i == 0 ? "accepting" : "connecting"));
    }
  }

  // The two machines saw the same road and the same battles; each saved
  // replay is the same file and plays to its recorded end.
  void CheckRoad(int battles) {
    std::vector<int32_t> want = {SCENE_LOGO, SCENE_MENU, SCENE_NETSELECT};
    for (int b = 0; b < battles; ++b) {
      for (int32_t s : {SCENE_BATTLE, SCENE_RESULT, SCENE_NETSELECT}) want.push_back(s);
    }
    want.push_back(SCENE_MENU);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i == 0 ? "accepting" : "connecting");
      const MachineReport& r = reports[i];
      EXPECT_TRUE(r.errors.empty()) << r.errors.front();
      EXPECT_EQ(r.visits, want);
      ASSERT_EQ(r.battles.size(), static_cast<size_t>(battles));
      EXPECT_EQ(r.saved, 0);
      ASSERT_EQ(r.replays.size(), 1u);
      // The last lobby: left by the player's QUIT (accepting), by the peer's
      // QUIT (connecting).
      ASSERT_FALSE(r.lobbyEnds.empty());
      EXPECT_EQ(r.lobbyEnds.back(), i == 0 ? NETSELECT_END_NONE : NETSELECT_END_PEER_QUIT);
    }
    EXPECT_EQ(reports[0].battles, reports[1].battles);
    if (reports[0].replays.size() != 1 || reports[1].replays.size() != 1) return;
    const std::string a = enginerun::ReadFileBytes(reports[0].replays[0].string());
    const std::string b = enginerun::ReadFileBytes(reports[1].replays[0].string());
    ASSERT_GE(a.size(), static_cast<size_t>(kReplayHeaderBytes));
    ASSERT_GE(b.size(), static_cast<size_t>(kReplayHeaderBytes));
    // Each machine records its own view of who played where (its pad, the
    // remote side) in the two controller words and in the text after the
    // keys, and the day it saved the file; everything else, the battle's
    // setup, end and every key word, is the same file.
    ReplayHeader ha{}, hb{};
    std::memcpy(&ha, a.data(), sizeof ha);
    std::memcpy(&hb, b.data(), sizeof hb);
    EXPECT_EQ(ha.controller[0], 0);
    EXPECT_EQ(hb.controller[1], 0);
    EXPECT_EQ(ha.controller[1], CONTROLLER_REMOTE);
    EXPECT_EQ(hb.controller[0], CONTROLLER_REMOTE);
    for (ReplayHeader* h : {&ha, &hb}) {
      h->controller[0] = h->controller[1] = 0;
      h->year = h->month = h->day = 0;
    }
    EXPECT_EQ(std::memcmp(&ha, &hb, sizeof ha), 0) << "the two saved replays' headers differ";
    const size_t keys = static_cast<size_t>(ha.frameCount) * 4;
    ASSERT_GE(a.size(), kReplayHeaderBytes + keys);
    ASSERT_GE(b.size(), kReplayHeaderBytes + keys);
    EXPECT_TRUE(a.compare(kReplayHeaderBytes, keys, b, kReplayHeaderBytes, keys) == 0)
        << "the two saved replays' key words differ";
    for (int i = 0; i < 2; ++i) CheckReplayPlaysToTheEnd(i);
  }

  // `tr2 --replay` plays the machine's saved replay to the end its first
  // battle had: the same last frame and final state.
  void CheckReplayPlaysToTheEnd(int i) {
    if (tr2run::Tr2Path().empty() || reports[i].replays.empty()) return;
    std::string output;
    const int rc = tr2run::RunTr2("--replay " + tr2run::Quote(reports[i].replays[0].string()),
                                 (root / ("play" + std::to_string(i))).string(), &output);
    EXPECT_EQ(rc, 0) << output;
    int32_t frame = -1;
    uint64_t hash = 0;
    ASSERT_TRUE(tr2run::ReadBattleEnd(output, "replay", &frame, &hash)) << output;
    ASSERT_FALSE(reports[i].battles.empty());
    std::istringstream s(reports[i].battles[0]);
    int32_t liveFrame = -2;
    uint64_t liveHash = 0;
    s >> liveFrame >> liveHash;
    EXPECT_EQ(frame, liveFrame);
    EXPECT_EQ(hash, liveHash);
  }

  uint16_t port = 0;
  fs::path root;
  MachineReport reports[2];
  udppeer::ProxyCounts counts;
};

TEST_F(NetRoadTest, TwoMachinesFromTheTitleThroughTwoBattlesAndBack) {
  Run(2, nullptr);
  CheckRoad(2);
}

TEST_F(NetRoadTest, PeerClosingDuringTheKnockOutCaptionLeavesTheWinnerTheReplayAndTheDisconnect) {
  Run(1, nullptr, true);
  const MachineReport& a = reports[0];
  const MachineReport& b = reports[1];
  // The connecting side closed its window in the caption.
  EXPECT_TRUE(b.quitInCaption);
  EXPECT_EQ(b.visits, (std::vector<int32_t>{SCENE_LOGO, SCENE_MENU, SCENE_NETSELECT, SCENE_BATTLE}));
  // The accepting side kept the match: its result, its replay, then the
  // lobby with the disconnect notice, and the title.
  EXPECT_TRUE(a.errors.empty()) << a.errors.front();
  EXPECT_EQ(a.visits, (std::vector<int32_t>{SCENE_LOGO, SCENE_MENU, SCENE_NETSELECT, SCENE_BATTLE, SCENE_RESULT,
                                            SCENE_NETSELECT, SCENE_MENU}));
  ASSERT_EQ(a.battles.size(), 1u);
  {
    std::istringstream s(a.battles[0]);
    int32_t frame = 0, winner = -1, reason = -1;
    uint64_t hash = 0;
    std::string message;
    s >> frame >> hash >> winner >> message >> reason;
    EXPECT_EQ(reason, END_REASON_NORMAL);
    EXPECT_EQ(winner, b.captionWinner) << a.battles[0];
  }
  EXPECT_EQ(a.saved, 0);
  ASSERT_EQ(a.replays.size(), 1u);
  EXPECT_EQ(a.lobbyEnds, (std::vector<int>{NETSELECT_END_NONE, NETSELECT_END_NO_LINK}));
  EXPECT_EQ(a.notices, std::vector<std::string>{"disconnect"});
  CheckReplayPlaysToTheEnd(0);
}

TEST_F(NetRoadTest, LossyLinkStillReachesTheBattleAndTheResultOnBothSides) {
  udppeer::ProxyOptions o;
  o.lossPct = 5;
  o.dupPct = 5;
  o.reorderPct = 5;
  Run(1, &o);
  CheckRoad(1);
  EXPECT_GT(counts.lost + counts.duplicated + counts.reordered, 0);
}

TEST_F(NetRoadTest, OpenGlPicturesOfTheLobbyAndEachOfItsPanels) {
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const std::vector<std::string> names = {"net_side.bmp",       "net_settings.bmp",   "net_wait.bmp",
                                          "net_chara.bmp",      "net_stage.bmp",      "net_quit.bmp",
                                          "net_disconnect.bmp", "net_connecting.bmp", "net_confirm.bmp",
                                          "net_return.bmp",     "net_return_quit.bmp"};
  for (const std::string& n : names) fs::remove(shots / n);
  // One machine, its peer (127.0.0.3) played by the tour.
  const MachinePlan p{0, udppeer::kAddrA, udppeer::kAddrC, port, 0, root / "gl", shots};
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) RunMachine(p);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the game crashed";
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const MachineReport r = ReadReport(p.root);
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_EQ(r.visits, (std::vector<int32_t>{SCENE_LOGO, SCENE_MENU, SCENE_NETSELECT, SCENE_MENU, SCENE_NETSELECT,
                                            SCENE_MENU, SCENE_NETSELECT, SCENE_MENU}));
  EXPECT_EQ(r.pictures, names);
  std::string previous;
  for (const std::string& n : names) {
    const std::string bmp = enginerun::ReadFileBytes((shots / n).string());
    ASSERT_EQ(bmp.size(), 54u + 800u * 600u * 3u) << n;
    int lit = 0, samples = 0;
    for (int y = 5; y < 600; y += 10) {
      for (int x = 5; x < 800; x += 10) {
        ++samples;
        lit += enginerun::BmpPixel(bmp, x, y) != 0 ? 1 : 0;
      }
    }
    EXPECT_GT(lit * 5, samples) << n << ": mostly black";
    const std::string band = picturecheck::CheckNoWhiteBand(picturecheck::Bmp{bmp}, n, picturecheck::kSelectBarRows,
                                                             picturecheck::kPictureHeight - picturecheck::kSelectBarRows);
    EXPECT_TRUE(band.empty()) << band;
    EXPECT_NE(bmp, previous) << n << " is the same picture as the one before";
    previous = bmp;
  }
}

}  // namespace
