// Finding our own tools where the build puts them, the desktop's terminal,
// and the command that opens a command-line tool in it.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tr2-proc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // A folder name a shell would split or expand, to prove the quoting.
    dir_ = fs::path(pattern) / "my games $HOME 'x'";
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_.parent_path(), ec);
  }
  void Script(const fs::path& path, const std::string& body, bool executable = true) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  }
  fs::path dir_;
};

TEST_F(ProcessTest, ToolsAreFoundBesideTheProgramOrInItsToolsFolder) {
  EXPECT_EQ(platform::FindProgramBeside("peerset", dir_.string()), "");
  Script(dir_ / "tools" / "peerset", "");
  EXPECT_EQ(platform::FindProgramBeside("peerset", dir_.string()), (dir_ / "tools" / "peerset").string());
  Script(dir_ / "peerset", "", false);  // not executable: passed over
  EXPECT_EQ(platform::FindProgramBeside("peerset", dir_.string()), (dir_ / "tools" / "peerset").string());
  Script(dir_ / "peerset", "");
  EXPECT_EQ(platform::FindProgramBeside("peerset", dir_.string()), (dir_ / "peerset").string());
  fs::create_directories(dir_ / "other");
  EXPECT_EQ(platform::FindProgramBeside("other", dir_.string()), "");  // a folder is no program
}

TEST_F(ProcessTest, TheSystemsTerminalComesFirstThenXterm) {
  const fs::path a = dir_ / "a";
  const fs::path b = dir_ / "b";
  const std::string path = a.string() + "::" + b.string();
  EXPECT_EQ(platform::FindTerminal(path.c_str()), "");
  EXPECT_EQ(platform::FindTerminal(nullptr), "");
  Script(b / "xterm", "");
  EXPECT_EQ(platform::FindTerminal(path.c_str()), (b / "xterm").string());
  Script(b / "x-terminal-emulator", "");
  EXPECT_EQ(platform::FindTerminal(path.c_str()), (b / "x-terminal-emulator").string());
  Script(a / "xterm", "");
  EXPECT_EQ(platform::FindOnPath("xterm", path.c_str()), (a / "xterm").string());
}

// The terminal runs the tool twice (its settings, its help) in the tool's
// folder and leaves a shell; a path with blanks, quotes and '$' stays whole.
TEST_F(ProcessTest, TheTerminalCommandRunsTheToolInItsFolder) {
  const fs::path out = dir_.parent_path() / "out.txt";
  // A stand-in terminal that runs what follows "-e".
  Script(dir_ / "term", "[ \"$1\" = -e ] || exit 9\nshift\nexec \"$@\"\n");
  Script(dir_ / "tools" / "peerset", "echo \"run [$*] in $(pwd)\" >> '" + out.string() + "'\n");
  const std::vector<std::string> cmd =
      platform::TerminalCommand((dir_ / "term").string(), (dir_ / "tools" / "peerset").string());
  ASSERT_GE(cmd.size(), 3u);
  EXPECT_EQ(cmd[0], (dir_ / "term").string());
  EXPECT_EQ(cmd[1], "-e");
  std::vector<char*> argv;
  std::vector<std::string> copy = cmd;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The shell that stays open is /bin/true here, so the run ends.
  std::vector<std::string> env = {"SHELL=/bin/true", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string folder = fs::canonical(dir_ / "tools").string();
  EXPECT_EQ(text, "run [] in " + folder + "\nrun [--help] in " + folder + "\n");
}

TEST_F(ProcessTest, AProgramThatCannotStartGivesTheSystemsReason) {
  int rc = 0;
  EXPECT_FALSE(platform::StartProcess({(dir_ / "missing").string()}, &rc));
  EXPECT_EQ(rc, ENOENT);
  EXPECT_FALSE(platform::StartProcess({}, &rc));
  EXPECT_EQ(rc, EINVAL);
}

}  // namespace
