// The tr2 program from the command line: a headless run of the main loop, a
// computer battle recorded as a replay, and that replay played back and
// checked, each as a separate process like a player or CI would start it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/instance_lock.h"

namespace {

namespace fs = std::filesystem;

class Tr2CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tr2_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    tr2_ = std::string(std::getenv("TR2_BINARY_DIR")) + "/tr2";
    if (access(tr2_.c_str(), X_OK) != 0) GTEST_SKIP() << "tr2 not built at " << tr2_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs tr2 with the arguments; returns its exit code and its output.
  int Run(const std::string& args, std::string* output) {
    return RunIn(tr2_, "TR2_LOCK_DIR='" + dir_.string() + "'", ".", args, output);
  }
  // The same with another program file, lock environment and start folder.
  int RunIn(const std::string& program, const std::string& lockEnv, const std::string& folder,
            const std::string& args, std::string* output) {
    const std::string cmd = "cd '" + folder + "' && env " + lockEnv + " TR2_DOCUMENTS_DIR='" + dir_.string() +
                            "' '" + program + "' " + args + " 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string tr2_;
};

TEST_F(Tr2CommandLine, HeadlessRunStartsAndStops) {
  std::string out;
  EXPECT_EQ(Run("--headless --frames 60", &out), 0) << out;
  EXPECT_NE(out.find("tr2: headless run: 60 frames, null device, exit 0"), std::string::npos) << out;
}

TEST_F(Tr2CommandLine, RecordedComputerBattlePlaysBackToTheSameEnd) {
  const std::string replay = (dir_ / "demo.rpl").string();
  std::string recorded;
  ASSERT_EQ(Run("--record-demo '" + replay + "'", &recorded), 0) << recorded;
  ASSERT_TRUE(fs::exists(replay));

  std::string played;
  EXPECT_EQ(Run("--replay '" + replay + "'", &played), 0) << played;
  EXPECT_NE(played.find("replay: matches its recording"), std::string::npos) << played;
  // The same frames and the same final state, as printed by both runs.
  const auto line = [](const std::string& text, const char* prefix) {
    const size_t at = text.find(prefix);
    return at == std::string::npos ? std::string() : text.substr(at + std::string(prefix).size(),
                                                                 text.find('\n', at) - at - std::string(prefix).size());
  };
  EXPECT_FALSE(line(recorded, "demo battle: ").empty());
  EXPECT_EQ(line(recorded, "demo battle: "), line(played, "replay: "));
}

TEST_F(Tr2CommandLine, DamagedReplayIsRefused) {
  const std::string replay = (dir_ / "bad.rpl").string();
  std::FILE* f = std::fopen(replay.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a replay", f);
  std::fclose(f);
  std::string out;
  EXPECT_EQ(Run("--replay '" + replay + "'", &out), 2) << out;
  EXPECT_NE(out.find("refused"), std::string::npos) << out;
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
  ASSERT_EQ(RunIn(tr2_, "TR2_LOCK_DIR='" + dir_.string() + "'", dir_.string(), "--record-demo demo.rpl", &out), 0)
      << out;
  EXPECT_TRUE(fs::exists(dir_ / "demo.rpl")) << out;
  EXPECT_EQ(out.find("not loaded"), std::string::npos) << out;  // every picture was found
  out.clear();
  EXPECT_EQ(RunIn(tr2_, "TR2_LOCK_DIR='" + dir_.string() + "'", dir_.string(), "--replay demo.rpl", &out), 0) << out;
  EXPECT_EQ(out.find("not loaded"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(RunIn(tr2_, "TR2_LOCK_DIR='" + dir_.string() + "'", "/", "--headless --frames 30", &out), 0) << out;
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
  EXPECT_EQ(RunIn(tr2_, "-u TR2_LOCK_DIR -u XDG_RUNTIME_DIR TMPDIR='" + dir_.string() + "'", ".",
                  "--headless --frames 5", &out),
            0)
      << out;
  EXPECT_EQ(out.find("2重起動"), std::string::npos) << out;
  EXPECT_EQ(out.find("lock not available"), std::string::npos) << out;
  close(held);
}

}  // namespace
