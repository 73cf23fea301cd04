// tr2: the program entry of Tempest Rondo 2. Reads the command line, hands the
// engine the game's init callback and main routine, and reports the run.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/replaycheck.h"
#include "game/shell/datacheck.h"
#include "game/shell/mainloop.h"
#include "platform/file.h"
#include "platform/gfx/nulldev.h"
#include "platform/stopsignal.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

namespace {

struct CommandLine {
  bool headless = false;
  bool windowed = true;
  bool noDialog = false;
  bool windowChosen = false;
  std::string logFile;
  long frames = -1;  // headless: 180 unless given
  std::string replayToCheck;  // --replay: play this file back and check it
  std::string demoReplay;     // --record-demo: record a computer battle here
  DemoBattleOptions demo;     // --chara, --level, --stage of the demo battle
  bool demoOptionGiven = false;
};

CommandLine g_options;

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: tr2 [--headless] [--window | --fullscreen] [--no-dialog] [--log FILE] [--frames N]\n"
               "       tr2 --record-demo FILE [--chara A,B] [--level N] [--stage S]\n"
               "       tr2 --replay FILE\n"
               "  --headless     no window, no sound card, null graphics device, no frame pacing\n"
               "  --window       windowed 800x600 (default: the saved setting)\n"
               "  --fullscreen   full screen 800x600\n"
               "  --no-dialog    start without the launch-options dialog (the saved settings)\n"
               "  --log FILE     append the engine log to FILE (also: environment TR2_LOG)\n"
               "  --frames N     stop after N frames (headless default 180)\n"
               "  --record-demo FILE  run a computer-vs-computer battle without a window and save its replay\n"
               "    --chara A,B   its characters, by name or number (default PELLA,LUMEN)\n"
               "    --level N     the computer's level, 0 easy, 1 normal, 2 hard (default 1)\n"
               "    --stage S     its stage, background id 5..19 (default 6, BF)\n"
               "  --replay FILE  play a replay back without a window; exit 0 when it ends on its recorded\n"
               "                 last frame with its recorded winner, win message and final state (a file\n"
               "                 without a final state: on or before its last stored frame, with its winner\n"
               "                 and win message), 1 when it does not (saying what differed), 2 when the\n"
               "                 file is refused (saying why)\n");
}

// Returns 0 to go on, else the exit code.
int ParseCommandLine(int argc, char** argv, CommandLine* out) {
  if (const char* env = std::getenv("TR2_LOG"); env != nullptr && env[0] != '\0') out->logFile = env;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--headless") == 0) {
      out->headless = true;
    } else if (std::strcmp(arg, "--window") == 0) {
      out->windowed = true;
      out->windowChosen = true;
    } else if (std::strcmp(arg, "--fullscreen") == 0) {
      out->windowed = false;
      out->windowChosen = true;
    } else if (std::strcmp(arg, "--no-dialog") == 0) {
      out->noDialog = true;
    } else if (std::strcmp(arg, "--log") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tr2: --log needs a file name\n");
        return 2;
      }
      out->logFile = argv[++i];
    } else if (std::strcmp(arg, "--frames") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tr2: --frames needs a number\n");
        return 2;
      }
      char* end = nullptr;
      const char* text = argv[++i];
      const long n = std::strtol(text, &end, 10);
      if (end == text || *end != '\0' || n < 0) {
        std::fprintf(stderr, "tr2: --frames: not a frame count: %s\n", text);
        return 2;
      }
      out->frames = n;
    } else if (std::strcmp(arg, "--replay") == 0 || std::strcmp(arg, "--record-demo") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tr2: %s needs a file name\n", arg);
        return 2;
      }
      (std::strcmp(arg, "--replay") == 0 ? out->replayToCheck : out->demoReplay) = argv[++i];
    } else if (std::strcmp(arg, "--chara") == 0 || std::strcmp(arg, "--level") == 0 ||
               std::strcmp(arg, "--stage") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tr2: %s needs a value\n", arg);
        return 2;
      }
      const char* value = argv[++i];
      bool ok;
      if (std::strcmp(arg, "--chara") == 0) {
        ok = ParseDemoCharas(value, out->demo.chara);
      } else if (std::strcmp(arg, "--level") == 0) {
        ok = ParseDemoNumber(value, 0, 2, &out->demo.level);
      } else {
        ok = ParseDemoNumber(value, kReplayStageFirst, kReplayStageLast, &out->demo.stage);
      }
      if (!ok) {
        std::fprintf(stderr, "tr2: %s: not a valid value: %s\n", arg, value);
        return 2;
      }
      out->demoOptionGiven = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      PrintUsage(stdout);
      return -1;
    } else {
      std::fprintf(stderr, "tr2: unknown option: %s\n", arg);
      PrintUsage(stderr);
      return 2;
    }
  }
  if (out->demoOptionGiven && out->demoReplay.empty()) {
    std::fprintf(stderr, "tr2: --chara, --level and --stage choose the battle of --record-demo\n");
    return 2;
  }
  return 0;
}

// A file named on the command line is relative to the folder the program was
// started from, not to the program's folder that the run moves into.
std::string FromStartFolder(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(name, ec);
  return ec ? name : abs.string();
}

// The data beside the program, checked before anything starts. Returns 0 when
// it is whole, else the exit code 1 after telling the player which file is
// wrong (a message box when the run will have a window, stderr always).
int CheckData(const std::string& programFolder, bool windowed) {
  DataProblem problem;
  if (CheckDataFolder(programFolder, &problem)) return 0;
  const std::string text = DataProblemMessage(programFolder, problem);
  if (windowed) {
    platform::ShowMessageBox("Error", text.c_str(), kiva::MB_ICONERROR);
  } else {
    std::fprintf(stderr, "[Error] %s\n", text.c_str());
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int parsed = ParseCommandLine(argc, argv, &g_options);
  if (parsed == -1) return 0;
  if (parsed != 0) return parsed;
  // A run with a window or --headless: from here on SIGINT and SIGTERM close
  // whatever is open (the launch dialog, a message box, the window) and the
  // run ends in order, before the first data file is opened too. (The
  // battles checked from the command line end at once, as usual.)
  const bool battleOnly = !g_options.demoReplay.empty() || !g_options.replayToCheck.empty();
  if (!battleOnly) platform::InstallStopSignalHandlers();
  g_options.logFile = FromStartFolder(g_options.logFile);
  g_options.demoReplay = FromStartFolder(g_options.demoReplay);
  g_options.replayToCheck = FromStartFolder(g_options.replayToCheck);

  // Every data path is relative to the program's folder, whichever folder the
  // program was started from.
  const std::string programFolder = platform::GetExecutableDirectory();
  if (!programFolder.empty()) platform::ChangeDirectory(programFolder.c_str());
  const bool windowless = g_options.headless || battleOnly;
  // Test hook (tests/game/tr2_cli_test.cpp): a stop signal just before the
  // first data file is opened, a moment no test can hit from outside.
  if (std::getenv("TR2_TEST_STOP_BEFORE_DATA") != nullptr) std::raise(SIGTERM);
  if (const int bad = CheckData(programFolder, !windowless)) return bad;

  if (!g_options.logFile.empty()) {
    // The log is a regular file, opened as the player's files are: a pipe or
    // a device there is refused at once, said once, and the game goes on.
    std::string why;
    if (std::FILE* log = platform::OpenRegularFileToAppend(g_options.logFile.c_str(), &why)) {
      std::fclose(log);
      kiva::SetLogFileName(g_options.logFile.c_str());
    } else {
      std::fprintf(stderr, "tr2: the log file \"%s\" cannot be written (%s); the game goes on without a log\n",
                   g_options.logFile.c_str(), why.c_str());
    }
  }
  // Battles checked from the command line need no window, device or sound.
  if (!g_options.demoReplay.empty()) return RunDemoBattle(g_options.demoReplay.c_str(), g_options.demo, stdout);
  if (!g_options.replayToCheck.empty()) return RunReplayCheck(g_options.replayToCheck.c_str(), stdout);

  if (g_options.headless) {
    kiva::SetHeadless(1);
    kiva::SetGraphicsBackend(kiva::gfx::Backend::Null);
    // Nobody looks at a headless run's pictures: the null device only counts
    // the draws, so a run goes at full speed.
    platform::gfx::SetNullRasterisation(false);
  } else {
    kiva::SetGraphicsBackend(kiva::gfx::Backend::GL);
  }

  MainLoopOptions options;
  options.skipDialog = g_options.noDialog || g_options.headless;
  options.windowMode = g_options.windowChosen ? (g_options.windowed ? 1 : 0) : -1;
  options.unpaced = g_options.headless;
  options.maxFrames = g_options.frames >= 0 ? g_options.frames : (g_options.headless ? 180 : -1);
  SetMainLoopOptions(options);

  const kiva::GameCallbacks game{OnEngineInit, MainLoop};
  int code = kiva::EngineMain(game, argc, argv);
  // The run's last line says its exit code: from here on no stop signal can
  // end the process with another one (a second signal that came before this
  // point already ended it, saying so on stderr).
  platform::HoldStopSignals();
  if (const int stopped = platform::StopExitCode()) {
    std::printf("tr2: stopped by %s after %ld frames, exit %d\n", platform::StopSignalName(), GetMainLoopFrames(),
                stopped);
    return stopped;
  }
  if (IsLaunchCancelled()) {
    std::printf("tr2: launch options closed, not started\n");
    return -1;
  }

  const char* device = kiva::GetGraphicsBackend() == kiva::gfx::Backend::Null ? "null" : "gl";
  std::printf("tr2: %s run: %ld frames, %s device, exit %d\n", g_options.headless ? "headless" : (g_options.windowed ? "windowed" : "full-screen"),
              GetMainLoopFrames(), device, code);
  return code;
}
