// The tr2 program from the command line: a headless run of the main loop, a
// computer battle recorded as a replay, and that replay played back and
// checked, each as a separate process like a player or CI would start it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/shell/replay.h"
#include "platform/instance_lock.h"
#include "support/tr2_run.h"

namespace {

namespace fs = std::filesystem;
using tr2run::Quote;

class Tr2CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tr2_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    if (tr2run::Tr2Path().empty()) GTEST_SKIP() << "tr2 not built beside the tests";
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string* output) { return tr2run::RunTr2(args, dir_.string(), output); }
  // The same with another program file, lock environment and start folder.
  int RunIn(const std::string& program, const std::string& lockEnv, const std::string& folder,
            const std::string& args, std::string* output) {
    return RunWithEnv(lockEnv + " TR2_DOCUMENTS_DIR='" + dir_.string() + "'", program, folder, args, output);
  }
  // The program started through env with those arguments (unsettings first).
  static int RunWithEnv(const std::string& env, const std::string& program, const std::string& folder,
                        const std::string& args, std::string* output) {
    const std::string cmd = "cd '" + folder + "' && env " + env + " '" + program + "' " + args + " 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Records the demo battle (with the extra options) into name; its report.
  std::string Record(const std::string& name, const std::string& options = "") {
    std::string out;
    EXPECT_EQ(Run("--record-demo " + Quote((dir_ / name).string()) + " " + options, &out), 0) << out;
    return out;
  }

  static std::vector<unsigned char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static int32_t IntAt(const std::vector<unsigned char>& b, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
  }

  fs::path dir_;
};

TEST_F(Tr2CommandLine, HeadlessRunStartsAndStops) {
  std::string out;
  EXPECT_EQ(Run("--headless --frames 60", &out), 0) << out;
  EXPECT_NE(out.find("tr2: headless run: 60 frames, null device, exit 0"), std::string::npos) << out;
}

// The stop handlers are in place before the start opens its first data file:
// a SIGTERM there (the program raises it at itself at that point, through its
// test hook) ends the run in order, with exit 143 and the last line saying so.
TEST_F(Tr2CommandLine, AStopSignalBeforeTheFirstDataFileEndsTheRunInOrder) {
  std::string out;
  EXPECT_EQ(RunIn(tr2run::Tr2Path(), "TR2_LOCK_DIR='" + dir_.string() + "' TR2_TEST_STOP_BEFORE_DATA=1",
                  dir_.string(), "--headless --frames 100000000", &out),
            143)
      << out;
  EXPECT_NE(out.find("tr2: stopped by SIGTERM after 0 frames, exit 143\n"), std::string::npos) << out;
}

TEST_F(Tr2CommandLine, AFirstStartInAHomeWithoutDocumentsWritesTheThreeSaveFiles) {
  // A home as a fresh account has it: no Documents folder, no XDG folders.
  const fs::path home = dir_ / "home";
  fs::create_directories(home);
  const std::string env = "-u TR2_DOCUMENTS_DIR -u XDG_DOCUMENTS_DIR HOME='" + home.string() + "' TR2_LOCK_DIR='" +
                          dir_.string() + "'";
  std::string out;
  EXPECT_EQ(RunWithEnv(env, tr2run::Tr2Path(), dir_.string(), "--headless --frames 10", &out), 0) << out;
  EXPECT_EQ(out.find("could not"), std::string::npos) << out;
  const fs::path saves = home / "Documents" / "Brackwater" / "TmR2体験版";
  ASSERT_TRUE(fs::is_directory(saves / "replay")) << out;
  EXPECT_TRUE(fs::is_directory(saves / "screen"));
  EXPECT_EQ(Bytes(saves / "game.cfg").size(), 72u);
  EXPECT_EQ(Bytes(saves / "game.sys").size(), 8u + 164u);
  EXPECT_EQ(Bytes(saves / "game.rkg").size(), 1440u);

  // A home whose "Documents" is a file: said once, and the run goes on unsaved.
  const fs::path blocked = dir_ / "blocked";
  fs::create_directories(blocked);
  Write(blocked / "Documents", {'x'});
  std::string unsaved;
  const std::string blockedEnv = "-u TR2_DOCUMENTS_DIR -u XDG_DOCUMENTS_DIR HOME='" + blocked.string() +
                                 "' TR2_LOCK_DIR='" + dir_.string() + "'";
  EXPECT_EQ(RunWithEnv(blockedEnv, tr2run::Tr2Path(), dir_.string(), "--headless --frames 10", &unsaved), 0)
      << unsaved;
  const std::string said = "tr2: could not make the save folder \"" + (blocked / "Documents" / "Brackwater" /
                                                                        "TmR2体験版").string() +
                           "\": Not a directory; nothing is saved this run\n";
  EXPECT_NE(unsaved.find(said), std::string::npos) << unsaved;
  EXPECT_EQ(unsaved.find("could not", unsaved.find(said) + said.size()), std::string::npos) << unsaved;
  EXPECT_EQ(unsaved.find("could not"), unsaved.find(said) + 5) << unsaved;
  EXPECT_EQ(Bytes(blocked / "Documents"), std::vector<unsigned char>{'x'});
}

TEST_F(Tr2CommandLine, ADemoRecordingClearsTheTemporaryAnInterruptedOneLeft) {
  Write(dir_ / "demo.rpl.tmp", {'h', 'a', 'l', 'f'});
  const std::string recorded = Record("demo.rpl");
  EXPECT_NE(recorded.find("removed " + (dir_ / "demo.rpl.tmp").string()), std::string::npos) << recorded;
  EXPECT_FALSE(fs::exists(dir_ / "demo.rpl.tmp"));
  EXPECT_GT(Bytes(dir_ / "demo.rpl").size(), 108u);
}

TEST_F(Tr2CommandLine, RecordedComputerBattlePlaysBackToTheSameEnd) {
  const std::string recorded = Record("demo.rpl");
  ASSERT_TRUE(fs::exists(dir_ / "demo.rpl"));

  std::string played;
  EXPECT_EQ(Run("--replay " + Quote((dir_ / "demo.rpl").string()), &played), 0) << played;
  EXPECT_NE(played.find("replay: matches its recording"), std::string::npos) << played;
  // The same last frame and the same final state, as printed by both runs;
  // the file's frame count is that last frame.
  int32_t frameA = 0, frameB = 0;
  uint64_t hashA = 0, hashB = 0;
  ASSERT_TRUE(tr2run::ReadBattleEnd(recorded, "demo battle", &frameA, &hashA)) << recorded;
  ASSERT_TRUE(tr2run::ReadBattleEnd(played, "replay", &frameB, &hashB)) << played;
  EXPECT_EQ(frameA, frameB);
  EXPECT_EQ(hashA, hashB);
  const std::vector<unsigned char> bytes = Bytes(dir_ / "demo.rpl");
  ASSERT_GT(bytes.size(), 108u);
  EXPECT_EQ(IntAt(bytes, 68), frameA);
}

// --chara, --level and --stage choose the demo battle; the header shows them.
TEST_F(Tr2CommandLine, DemoBattleOfChosenCharactersLevelAndStage) {
  Record("chosen.rpl", "--chara pella,PELLA --level 2 --stage 15");
  const std::vector<unsigned char> bytes = Bytes(dir_ / "chosen.rpl");
  ASSERT_GT(bytes.size(), 108u);
  EXPECT_EQ(IntAt(bytes, 8), 3);    // PELLA
  EXPECT_EQ(IntAt(bytes, 12), 3);
  EXPECT_EQ(IntAt(bytes, 16), 10);  // both the computer
  EXPECT_EQ(IntAt(bytes, 20), 10);
  EXPECT_EQ(IntAt(bytes, 48), 15);
  EXPECT_EQ(IntAt(bytes, 64), 2);
  std::string played;
  EXPECT_EQ(Run("--replay " + Quote((dir_ / "chosen.rpl").string()), &played), 0) << played;

  struct Bad {
    std::string args;
    const char* says;
  };
  const std::string demo = "--record-demo " + Quote((dir_ / "x.rpl").string());
  for (const Bad& b : {Bad{demo + " --chara PELLA", "--chara"}, Bad{demo + " --chara PELLA,NET", "--chara"},
                       Bad{demo + " --level 3", "--level"}, Bad{demo + " --stage 4", "--stage"},
                       Bad{demo + " --stage", "--stage"}, Bad{"--chara PELLA,PELLA", "--record-demo"}}) {
    SCOPED_TRACE(b.args);
    std::string out;
    EXPECT_EQ(Run(b.args, &out), 2) << out;
    EXPECT_NE(out.find(b.says), std::string::npos) << out;
  }
  EXPECT_FALSE(fs::exists(dir_ / "x.rpl"));
  std::string help;
  EXPECT_EQ(Run("--help", &help), 0);
  EXPECT_NE(help.find("--chara A,B"), std::string::npos) << help;
}

// A ROSK battle (his hardest computer against PELLA's) recorded by the program
// and played back by it: it ends as recorded, on the same state.
TEST_F(Tr2CommandLine, RecordedRoskBattlePlaysBackToTheSameState) {
  const std::string recorded = Record("rosk.rpl", "--chara ROSK,PELLA --level 2");
  std::string played;
  EXPECT_EQ(Run("--replay " + Quote((dir_ / "rosk.rpl").string()), &played), 0) << played;
  EXPECT_NE(played.find("replay: matches its recording"), std::string::npos) << played;
  int32_t frameA = 0, frameB = 0;
  uint64_t hashA = 0, hashB = 0;
  ASSERT_TRUE(tr2run::ReadBattleEnd(recorded, "demo battle", &frameA, &hashA)) << recorded;
  ASSERT_TRUE(tr2run::ReadBattleEnd(played, "replay", &frameB, &hashB)) << played;
  EXPECT_EQ(frameA, frameB);
  EXPECT_EQ(hashA, hashB);
}

// Every battle stage recorded and played back from the command line: both
// runs end as recorded and print nothing but their own report lines. A run
// that goes right prints no error line: a picture a stage asks for and cannot
// have is told on stderr ("Kiva: pack entry not loaded: ..."), though the
// battle itself goes on unchanged. Two computer LUMENs fight the shortest
// battles.
class Tr2EveryStage : public Tr2CommandLine, public ::testing::WithParamInterface<int> {
 protected:
  // The lines of out that are not the run's report (do not begin with prefix).
  static std::string OtherLines(const std::string& out, const std::string& prefix) {
    std::string other;
    for (size_t at = 0; at < out.size();) {
      const size_t end = std::min(out.find('\n', at), out.size());
      const std::string line = out.substr(at, end - at);
      if (line.compare(0, prefix.size(), prefix) != 0) other += line + "\n";
      at = end + 1;
    }
    return other;
  }
};

TEST_P(Tr2EveryStage, RecordsAndPlaysBackSayingNothingElse) {
  const std::string stage = std::to_string(GetParam());
  const fs::path file = dir_ / ("stage" + stage + ".rpl");
  std::string recorded;
  ASSERT_EQ(Run("--record-demo " + Quote(file.string()) + " --chara LUMEN,LUMEN --stage " + stage, &recorded), 0)
      << recorded;
  EXPECT_NE(recorded.find("demo battle: replay saved to "), std::string::npos) << recorded;
  EXPECT_EQ(OtherLines(recorded, "demo battle: "), "");
  std::string played;
  EXPECT_EQ(Run("--replay " + Quote(file.string()), &played), 0) << played;
  EXPECT_NE(played.find("replay: matches its recording"), std::string::npos) << played;
  EXPECT_EQ(OtherLines(played, "replay: "), "");
}

INSTANTIATE_TEST_SUITE_P(EveryBattleStage, Tr2EveryStage, ::testing::Range(kReplayStageFirst, kReplayStageLast + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Stage" + std::to_string(info.param);
                         });

// A replay that records another end than its battle reaches: not a match,
// and the check says how it differs.
TEST_F(Tr2CommandLine, AReplayThatDoesNotEndAsRecordedDoesNotMatch) {
  Record("demo.rpl");
  std::vector<unsigned char> bytes = Bytes(dir_ / "demo.rpl");
  const int32_t winner = IntAt(bytes, 76);
  const int32_t other = 1 - winner;
  std::memcpy(bytes.data() + 76, &other, 4);
  Write(dir_ / "changed.rpl", bytes);
  std::string out;
  EXPECT_EQ(Run("--replay " + Quote((dir_ / "changed.rpl").string()), &out), 1) << out;
  EXPECT_NE(out.find("replay: DIFFERS from its recording: winner side " + std::to_string(winner + 1) +
                     ", recorded side " + std::to_string(other + 1)),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("matches"), std::string::npos) << out;
}

// A timed battle's replay as the format lays it out and other writers save
// it: the key arrays at their full length (12000 words per side, the frames
// after the end "not received", 0x4000), the reserved ints 0 (no final state
// hash), then the text trailer. Written here field by field from a PELLA
// against PELLA battle this program recorded. Without a hash the battle
// matches when it ends on or before the stored frame count with the recorded
// winner and win message; with a hash the end must be the stored frame count.
TEST_F(Tr2CommandLine, AFullLengthTimedReplayWithoutAHashMatchesItsEnd) {
  Record("cut.rpl", "--chara PELLA,PELLA");
  const std::vector<unsigned char> cut = Bytes(dir_ / "cut.rpl");
  ASSERT_GT(cut.size(), 108u);
  const int32_t last = IntAt(cut, 68);  // this program's files end on the battle's last frame
  const int32_t winner = IntAt(cut, 76);
  const int32_t message = IntAt(cut, 92);
  ASSERT_EQ(IntAt(cut, 72), 180);  // a timed battle
  ASSERT_GT(last, 0);
  ASSERT_LT(last, 12000);
  ASSERT_GE(message, 0);

  constexpr int32_t kStored = 12000;
  struct Form {
    const char* what;
    int32_t winner;
    bool hash;  // the cut file's hash kept in reserved ints 0 and 1
    int exit;
    std::string says;
  };
  const Form forms[] = {
      {"no hash", winner, false, 0,
       "replay: matches its recording (ended on frame " + std::to_string(last) + " of the 12000 frames stored, "},
      {"no hash, the other winner", 1 - winner, false, 1, "winner side " + std::to_string(winner + 1)},
      {"with a hash", winner, true, 1,
       "the battle ended on frame " + std::to_string(last) + ", the recording on frame 12000"},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    std::vector<unsigned char> file;
    auto put32 = [&file](int32_t v) {
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    auto put16 = [&file](uint16_t v) {
      file.push_back(static_cast<unsigned char>(v & 0xFF));
      file.push_back(static_cast<unsigned char>(v >> 8));
    };
    put32(1100);
    put32(900);
    for (size_t offset = 8; offset < 68; offset += 4) put32(IntAt(cut, offset));  // the match
    put32(kStored);          // frame count
    put32(IntAt(cut, 72));   // time limit
    put32(f.winner);
    put32(f.hash ? IntAt(cut, 80) : 0);  // reserved
    put32(f.hash ? IntAt(cut, 84) : 0);
    put32(0);
    put32(message);
    put32(2005);
    put32(6);
    put32(30);
    ASSERT_EQ(file.size(), 108u);
    for (int32_t frame = 0; frame < kStored; ++frame) {
      for (int side = 0; side < 2; ++side) {
        const size_t at = 108 + (static_cast<size_t>(frame) * 2 + static_cast<size_t>(side)) * 2;
        put16(frame < last ? static_cast<uint16_t>(cut[at] | (cut[at + 1] << 8)) : uint16_t{0x4000});
      }
    }
    // The trailer (without its closing note; loading reads no further than the keys).
    const std::string mark = "\x81\xa1";  // the square that opens each line
    const std::string trailer = "\r\n" + std::string(75, '-') + "\r\n-FILE INFO.\r\n" + mark +
                                "Version:\tTempest Rondo 2 ver1.0 Trial\r\n" + mark +
                                "Time:\t\tThu Jun 30 12:00:00 2005\r\n\r\n-GAME INFO.\r\n" + mark +
                                "GameMode:\tMATCH\r\n" + mark + "1P-side:\tPELLA" + (f.winner == 0 ? "\t[W]" : "") +
                                "\r\n" + mark + "2P-side:\tPELLA" + (f.winner == 1 ? "\t[W]" : "") + "\r\n\r\n" +
                                std::string(75, '-') + "\r\n";
    file.insert(file.end(), trailer.begin(), trailer.end());
    Write(dir_ / "full.rpl", file);
    std::string out;
    EXPECT_EQ(Run("--replay " + Quote((dir_ / "full.rpl").string()), &out), f.exit) << out;
    EXPECT_NE(out.find(f.says), std::string::npos) << out;
    int32_t played = 0;
    uint64_t hash = 0;
    ASSERT_TRUE(tr2run::ReadBattleEnd(out, "replay", &played, &hash)) << out;
    EXPECT_EQ(played, last);
  }
}

TEST_F(Tr2CommandLine, DamagedReplaysAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    size_t offset;  // an int of the header, or SIZE_MAX for a non-replay
    int32_t value;
    std::string says;
  };
  Record("demo.rpl");
  const std::vector<unsigned char> valid = Bytes(dir_ / "demo.rpl");
  // The keys end where the text trailer begins: counts one frame and twenty
  // frames beyond them reach into it.
  const int32_t stored = IntAt(valid, 68);
  for (const Case& c : {Case{"not a replay", SIZE_MAX, 0, "refused"},
                        Case{"winner INT_MAX", 76, 2147483647, "winner = 2147483647"},
                        Case{"time limit 0", 72, 0, "timeLimit = 0"},
                        Case{"handicap 9", 32, 9, "handicap[0] = 9"},
                        Case{"frame count past the end", 68, 100000, "frameCount = 100000"},
                        Case{"frame count one into the trailer", 68, stored + 1,
                             "frameCount = " + std::to_string(stored + 1)},
                        Case{"frame count deep into the trailer", 68, stored + 20,
                             "frameCount = " + std::to_string(stored + 20)}}) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = valid;
    if (c.offset == SIZE_MAX) {
      bytes.assign({'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'p', 'l', 'a', 'y'});
    } else {
      std::memcpy(bytes.data() + c.offset, &c.value, 4);
    }
    Write(dir_ / "bad.rpl", bytes);
    std::string out;
    const fs::path log = dir_ / "replay.log";
    fs::remove(log);
    EXPECT_EQ(Run("--replay " + Quote((dir_ / "bad.rpl").string()) + " --log " + Quote(log.string()), &out), 2)
        << out;
    EXPECT_NE(out.find("refused: "), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    // ... and logged with the same reason.
    const std::vector<unsigned char> logged = Bytes(log);
    EXPECT_NE(std::string(logged.begin(), logged.end()).find(c.offset == SIZE_MAX ? "bad.rpl" : c.says),
              std::string::npos);
  }
}

// The program with its data beside it, in a folder of the test: tr2 itself
// (a hard link, else a copy) and every listed data file linked in, except
// `leaveOut`. Empty when it cannot be made.
std::string MakeGameFolder(const fs::path& folder, const std::string& leaveOut, std::string* why) {
  const fs::path build = std::getenv("TR2_BINARY_DIR");
  std::ifstream list(build / "data" / "files.txt");
  if (!list) {
    *why = "no data list in " + build.string() + " (build the gamedata target)";
    return "";
  }
  std::error_code ec;
  fs::create_directories(folder / "data");
  fs::create_hard_link(build / "tr2", folder / "tr2", ec);
  if (ec) fs::copy_file(build / "tr2", folder / "tr2", ec);
  if (ec) {
    *why = "cannot place tr2: " + ec.message();
    return "";
  }
  fs::create_symlink(build / "data" / "files.txt", folder / "data" / "files.txt");
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string path = line.substr(line.find(' ') + 1);
    if (path == leaveOut) continue;
    fs::create_directories((folder / path).parent_path());
    fs::create_symlink(build / path, folder / path);
  }
  return (folder / "tr2").string();
}

TEST_F(Tr2CommandLine, AMissingDataFileStopsTheStartAndIsNamed) {
  std::string why;
  const std::string game = MakeGameFolder(dir_ / "game", "mdl/menuMdl.dat", &why);
  if (game.empty()) GTEST_SKIP() << why;
  for (const char* args : {"--headless --frames 5", "--record-demo demo.rpl"}) {
    std::string out;
    EXPECT_EQ(RunIn(game, "TR2_LOCK_DIR='" + dir_.string() + "'", dir_.string(), args, &out), 1) << out;
    EXPECT_NE(out.find("\"mdl/menuMdl.dat\" is missing"), std::string::npos) << out;
    EXPECT_NE(out.find("cmake --build '" + (dir_ / "game").string() + "' --target gamedata"), std::string::npos) << out;
    EXPECT_EQ(out.find("headless run"), std::string::npos) << out;  // nothing started
  }
  EXPECT_FALSE(fs::exists(dir_ / "demo.rpl"));
  // With the file back the same folder starts.
  fs::create_symlink(fs::path(std::getenv("TR2_BINARY_DIR")) / "mdl/menuMdl.dat", dir_ / "game/mdl/menuMdl.dat");
  std::string out;
  EXPECT_EQ(RunIn(game, "TR2_LOCK_DIR='" + dir_.string() + "'", dir_.string(), "--headless --frames 5", &out), 0)
      << out;
}

// Started from another folder, the program finds its data beside itself;
// file names on the command line stay relative to the folder it started in.
TEST_F(Tr2CommandLine, DataIsFoundBesideTheProgramFromAnyFolder) {
  std::string out;
  ASSERT_EQ(RunIn(tr2run::Tr2Path(), "TR2_LOCK_DIR='" + dir_.string() + "'", dir_.string(), "--record-demo demo.rpl", &out), 0)
      << out;
  EXPECT_TRUE(fs::exists(dir_ / "demo.rpl")) << out;
  EXPECT_EQ(out.find("not loaded"), std::string::npos) << out;  // every picture was found
  out.clear();
  EXPECT_EQ(RunIn(tr2run::Tr2Path(), "TR2_LOCK_DIR='" + dir_.string() + "'", dir_.string(), "--replay demo.rpl", &out), 0) << out;
  EXPECT_EQ(out.find("not loaded"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(RunIn(tr2run::Tr2Path(), "TR2_LOCK_DIR='" + dir_.string() + "'", "/", "--headless --frames 30", &out), 0) << out;
  EXPECT_EQ(out.find("not loaded"), std::string::npos) << out;
}

// Without a runtime folder the lock lies in the shared temporary folder: the
// files other users' runs left there, and this user's own from a run that
// ended, never refuse a start.
TEST_F(Tr2CommandLine, StaleLockFilesOfOtherUsersNeverBlockTheStart) {
  const char* app = "Tempest Rondo 2 ver1.0 Trial";
  const uid_t other = geteuid() == 4242 ? 4243 : 4242;
  const fs::path shared = dir_ / platform::InstanceLockFileName(app);
  const fs::path theirs = dir_ / platform::InstanceLockFileNameForUser(app, other);
  const fs::path mine = dir_ / platform::InstanceLockFileNameForUser(app, geteuid());
  for (const fs::path& p : {shared, theirs, mine}) {
    std::ofstream(p) << "";
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
  }
  if (geteuid() == 0) {
    ASSERT_EQ(chown(shared.c_str(), other, other), 0);
    ASSERT_EQ(chown(theirs.c_str(), other, other), 0);
  }
  // Another user's copy is running and holds its lock.
  const int held = open(theirs.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  std::string out;
  EXPECT_EQ(RunIn(tr2run::Tr2Path(), "-u TR2_LOCK_DIR -u XDG_RUNTIME_DIR TMPDIR='" + dir_.string() + "'", ".",
                  "--headless --frames 5", &out),
            0)
      << out;
  EXPECT_EQ(out.find("2重起動"), std::string::npos) << out;
  EXPECT_EQ(out.find("lock not available"), std::string::npos) << out;
  close(held);
}

// ---------------------------------------------------------------- started by fork and exec

// tr2 started by fork and exec with its saves and lock in `folder` and its
// output in `output`; between the two, `beforeExec` gets the child's process
// id (to lay things out under the names that process will use). Returns the
// id once the program runs (its exec is done).
pid_t StartTr2(const std::vector<std::string>& args, const fs::path& folder, const fs::path& output,
               const std::function<void(pid_t)>& beforeExec) {
  int go[2];
  int execd[2];
  if (pipe(go) != 0 || pipe2(execd, O_CLOEXEC) != 0) return -1;
  const std::string program = tr2run::Tr2Path();
  const pid_t pid = fork();
  if (pid == 0) {
    close(go[1]);
    close(execd[0]);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    char c;
    if (read(go[0], &c, 1) != 1) _exit(126);
    setenv("TR2_DOCUMENTS_DIR", folder.c_str(), 1);
    setenv("TR2_LOCK_DIR", folder.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(go[0]);
  close(execd[1]);
  if (pid > 0) beforeExec(pid);
  const char c = 'g';
  if (write(go[1], &c, 1) != 1) ADD_FAILURE() << "the child did not wait";
  close(go[1]);
  // The close-on-exec end closes when the exec is done.
  char ignored;
  while (read(execd[0], &ignored, 1) > 0) {
  }
  close(execd[0]);
  return pid;
}

// Waits for the child; its wait status, or -1 when it is still running after
// a generous time (a hang: it is then killed). The deadline only guards
// against a hang: nothing is timed.
int WaitOrKill(pid_t pid) {
  constexpr int kHangMs = 60000;
  for (int waited = 0; waited < kHangMs; ++waited) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    usleep(1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Waits (as WaitOrKill) until something lies at path or the child ended.
bool WaitForFile(pid_t pid, const fs::path& path) {
  for (int waited = 0; waited < 60000; ++waited) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return true;
    // Ended (looked at without reaping it)?
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid)
      return false;
    usleep(1000);
  }
  return false;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A pipe at every temporary name a start's saves could use (the starting
// process's own names, and the names earlier builds used) never holds the
// start up: it runs to its end, writes the save files, and no pipe is left.
// One SIGTERM ends a start at any point: as the program comes up, and once
// it has written its save files.
TEST_F(Tr2CommandLine, PipesAtTheTemporaryNamesNeverHoldAStartAndOneStopSignalEndsIt) {
  const fs::path saves = dir_ / "Brackwater" / "TmR2体験版";
  const char* files[] = {"game.cfg", "game.sys", "game.rkg", "netcfg.ini", "replay/tmr2_000.rpl",
                         "screen/screen000.bmp"};
  auto placePipes = [&](pid_t pid) {
    for (const char* f : files) {
      for (const std::string& suffix : {std::string(".tmp"), ".tmp." + std::to_string(pid)}) {
        const fs::path p = saves / (f + suffix);
        if (mkfifo(p.c_str(), 0600) != 0) ADD_FAILURE() << p;
      }
    }
  };
  const struct {
    const char* what;
    int stopAfter;  // 0: no stop signal; 1: as soon as it runs; 2: once game.rkg is written
  } rows[] = {{"a whole start", 0}, {"a stop as it comes up", 1}, {"a stop once the saves are there", 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir_ / "Brackwater");
    fs::create_directories(saves / "replay");
    fs::create_directories(saves / "screen");
    const fs::path output = dir_ / "output.txt";
    const std::vector<std::string> args = {"--headless", "--frames", row.stopAfter == 0 ? "5" : "100000000"};
    const pid_t pid = StartTr2(args, dir_, output, placePipes);
    ASSERT_GT(pid, 0);
    if (row.stopAfter == 2) {
      ASSERT_TRUE(WaitForFile(pid, saves / "game.rkg")) << ReadText(output);
    }
    if (row.stopAfter != 0) kill(pid, SIGTERM);
    const int status = WaitOrKill(pid);
    const std::string out = ReadText(output);
    ASSERT_NE(status, -1) << "still running: " << out;
    if (row.stopAfter == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
      EXPECT_EQ(Bytes(saves / "game.cfg").size(), 72u);
      EXPECT_EQ(Bytes(saves / "game.sys").size(), 8u + 164u);
      EXPECT_EQ(Bytes(saves / "game.rkg").size(), 1440u);
    } else if (row.stopAfter == 1) {
      // Before the handler is in place the signal ends it as usual.
      EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 143) ||
                  (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
          << status << "\n" << out;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << status << "\n" << out;
      EXPECT_NE(out.find("tr2: stopped by SIGTERM after "), std::string::npos) << out;
      EXPECT_NE(out.find(", exit 143\n"), std::string::npos) << out;
    }
    if (row.stopAfter != 1) {
      // Every pipe was a stale temporary: cleared at start.
      for (const auto& e : fs::recursive_directory_iterator(saves))
        EXPECT_FALSE(fs::is_fifo(e.symlink_status())) << e.path();
    }
  }
}

// --log names a regular file, opened as the player's files are: a pipe (read
// by nobody) or a folder at that name never holds the start; it is refused in
// one line, and the run goes on to its end without a log.
TEST_F(Tr2CommandLine, ALogThatIsNoRegularFileIsRefusedAndTheRunGoesOn) {
  const fs::path log = dir_ / "log";
  const struct {
    const char* what;
    std::function<void()> place;
    std::string reason;  // "": the log is written
  } rows[] = {
      {"a pipe nobody reads", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); }, "not a regular file"},
      {"a folder", [&] { fs::create_directory(log); }, std::strerror(EISDIR)},
      {"a regular file", [] {}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(log);
    row.place();
    const fs::path output = dir_ / "output.txt";
    const pid_t pid = StartTr2({"--headless", "--frames", "5", "--log", log.string()}, dir_, output, [](pid_t) {});
    ASSERT_GT(pid, 0);
    const int status = WaitOrKill(pid);
    const std::string out = ReadText(output);
    ASSERT_NE(status, -1) << "still running: " << out;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
    EXPECT_NE(out.find("tr2: headless run: 5 frames, null device, exit 0\n"), std::string::npos) << out;
    const std::string refused =
        "tr2: the log file \"" + log.string() + "\" cannot be written (" + row.reason + "); the game goes on without a log\n";
    if (row.reason.empty()) {
      EXPECT_EQ(out.find("the log file"), std::string::npos) << out;
      EXPECT_NE(ReadText(log).find("Start Application"), std::string::npos);
    } else {
      EXPECT_NE(out.find(refused), std::string::npos) << out;
      EXPECT_EQ(out.find("the log file", out.find(refused) + refused.size()), std::string::npos) << "said more than once: " << out;
    }
  }
  fs::remove_all(log);
}

}  // namespace
