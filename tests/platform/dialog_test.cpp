// The message box and the dialogs as the player reads them: every text of a
// message box or a dialog of the program comes out of the dialogs' drawing
// as the characters it was written with, each with a glyph of the font; and
// a stop signal closes whatever dialog or box is open.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/media/mediaservices.h"
#include "game/shell/datacheck.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"
#include "game/shell/texttable.h"
#include "platform/dialog.h"
#include "platform/fontsys.h"
#include "platform/stopsignal.h"
#include "platform/window.h"

namespace {

std::string Utf8Of(char32_t c) { return WideToUtf8(std::u32string_view(&c, 1)); }

// What the player reads of a text the dialogs draw, and the characters that
// would show as the font's empty box.
struct Drawn {
  std::string text;
  std::string missing;
};
Drawn AsDrawn(const char* utf8) {
  Drawn d;
  for (const platform::DialogGlyph& g : platform::DialogTextGlyphs(utf8)) {
    d.text += Utf8Of(g.character);
    if (!g.drawn && g.character != U'\n' && g.character != U' ') d.missing += Utf8Of(g.character);
  }
  return d;
}

bool g_fontCheck = false;
std::vector<std::string> g_problems;

void CheckDrawn(const std::string& where, const char* text) {
  const Drawn d = AsDrawn(text);
  if (d.text != text) g_problems.push_back(where + ": drawn as \"" + d.text + "\", written \"" + text + "\"");
  if (g_fontCheck && !d.missing.empty()) g_problems.push_back(where + ": no glyph for \"" + d.missing + "\"");
}

class DialogTextTest : public testing::Test {
 protected:
  void SetUp() override {
    g_fontCheck = platform::HasJapaneseFont() != 0;
    g_problems.clear();
  }
  void TearDown() override { platform::SetDialogScript(nullptr); }
};

// The box reads its caption, its text and its button through the drawing.
std::vector<std::string> g_boxSeen;
void ReadTheBox(platform::Dialog* d, int /*turn*/) {
  g_boxSeen.push_back(platform::GetDialogCaption(d));
  g_boxSeen.push_back(platform::GetDialogItemText(d, 65535));
  CheckDrawn(std::string("caption of ") + platform::GetDialogCaption(d), platform::GetDialogCaption(d));
  CheckDrawn(std::string("box ") + platform::GetDialogCaption(d), platform::GetDialogItemText(d, 65535));
  CheckDrawn("OK button", platform::GetDialogItemText(d, platform::IDOK));
  platform::ClickDialogItem(d, platform::IDOK);
}

TEST_F(DialogTextTest, EveryMessageBoxTextIsDrawnAsWritten) {
  DataProblem problem{"mdl/menuMdl.dat", "missing"};
  const std::string dataText = DataProblemMessage("/opt/tr2", problem);
  struct Box {
    const char* caption;
    const char* text;
  };
  const Box boxes[] = {
      {"Error", "2重起動は出来ません"},
      {"Error", "ウィンドウの生成に失敗"},
      {"ERROR Can't Find \"D3D8.DLL\"", "DirectX8.1が正しくインストールされていない可能性があります"},
      {"ERROR Can't Create Direct3DObject", "DirectX8.1が正しくインストールされていない可能性があります"},
      {"ERROR Can't Support 24Bit ScreenMode", "24Bitの画面モードはDirectX8.1ではサポートされていません"},
      {"Error", kiva::kMsgMediaServiceFailed},
      {"SoundError", "ミックス数が多すぎます"},
      {"エラー", "設定を保存できませんでした。この設定は今回だけ使われます。\ntr2: could not save \"/x/game.cfg\""},
      {"エラー", "メモ帳の起動に失敗しました (rc=2)\n通信設定のプログラム \"peerset\" が /opt/tr2/peerset にも "
                 "/opt/tr2/tools/peerset にもありません。"},
      {"エラー", "端末のプログラムが見つかりません。通信設定は端末で次のコマンドを実行して行ってください:\n  "
                 "'/opt/tr2/peerset' --help"},
      {"Error", dataText.c_str()},
  };
  platform::SetMessageBoxesEnabled(true);
  platform::SetDialogScript(ReadTheBox);
  for (const Box& b : boxes) {
    g_boxSeen.clear();
    testing::internal::CaptureStderr();
    platform::ShowMessageBox(b.caption, b.text, 0x10);
    const std::string err = testing::internal::GetCapturedStderr();
    // The box showed this text, and stderr has it too.
    EXPECT_EQ(g_boxSeen, (std::vector<std::string>{b.caption, b.text}));
    EXPECT_NE(err.find(b.text), std::string::npos) << err;
  }
  EXPECT_EQ(g_problems, std::vector<std::string>{});
}

// The launch dialog and the game-information dialog, item by item.
void ReadTheDialogs(platform::Dialog* d, int turn) {
  const std::string caption = platform::GetDialogCaption(d);
  CheckDrawn("caption", caption.c_str());
  if (caption == "Tempest Rondo 2 のゲーム情報") {
    for (int id : {220, 210, 221, 211, 201}) CheckDrawn(std::to_string(id), platform::GetDialogItemText(d, id));
    platform::ClickDialogItem(d, 201);
    return;
  }
  if (turn != 0) return;
  for (int id : {121, 110, 111, 120, 112, 113, 122, 123, 103, 114, 102, 101})
    CheckDrawn(std::to_string(id), platform::GetDialogItemText(d, id));
  for (const char* choice : {" 4: 3 ( 従来画面 )", "16:10 ( ワイド液晶 )", "16: 9 ( ハイビジョン )", "Japanese", "English"})
    CheckDrawn(choice, choice);
  platform::ClickDialogItem(d, 102);
  platform::CloseDialogBox(d);
}

TEST_F(DialogTextTest, EveryTextOfTheLaunchAndInformationDialogsIsDrawnAsWritten) {
  ApplicationDataInit();
  platform::SetDialogScript(ReadTheDialogs);
  EXPECT_EQ(ShowLaunchOptionsDialog(), 0);
  EXPECT_EQ(g_problems, std::vector<std::string>{});
}

// ---------------------------------------------------------------- stop signals

std::vector<std::string> g_calls;
int g_signal = 0;
platform::Dialog* g_outer = nullptr;

intptr_t Outer(platform::Dialog* d, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == platform::WM_CLOSE_DIALOG) {
    g_calls.push_back("outer closed");
    platform::EndDialog(d, 7);
  } else if (message == platform::WM_COMMAND && (wParam & 0xFFFF) == 1) {
    g_calls.push_back(platform::RunMessageBox("Error", "box") ? "box ended" : "no box");
    g_calls.push_back(platform::IsDialogEnabled(d) ? "outer enabled again" : "outer still disabled");
  }
  return 1;
}

// The box under the outer dialog takes the signal; the outer dialog sees it
// on its next turn.
void SignalInTheBox(platform::Dialog* d, int turn) {
  const std::string caption = platform::GetDialogCaption(d);
  if (caption == "outer") {
    g_outer = d;
    if (turn == 0) platform::ClickDialogItem(d, 1);
    return;
  }
  g_calls.push_back(platform::IsDialogEnabled(g_outer) ? "outer enabled under the box" : "outer disabled under the box");
  std::raise(g_signal);
}

TEST(DialogStopSignal, SigintAndSigtermCloseTheBoxAndTheDialogUnderIt) {
  const platform::DialogItem items[] = {{1, platform::DialogItemKind::Button, "open", 5, 5, 40, 14}};
  const platform::DialogTemplate outer{"outer", 60, 30, items, 1};
  for (int sig : {SIGINT, SIGTERM}) {
    g_signal = sig;
    g_calls.clear();
    platform::InstallStopSignalHandlers();
    platform::SetDialogScript(SignalInTheBox);
    EXPECT_EQ(platform::RunModalDialog(outer, Outer), 7) << sig;
    EXPECT_EQ(g_calls, (std::vector<std::string>{"outer disabled under the box", "box ended", "outer enabled again", "outer closed"}))
        << sig;
    EXPECT_EQ(platform::StopSignalNumber(), sig);
    EXPECT_EQ(platform::StopExitCode(), 128 + sig);
    platform::SetDialogScript(nullptr);
    platform::RemoveStopSignalHandlers();
    EXPECT_EQ(platform::StopExitCode(), 0);
  }
}

}  // namespace
