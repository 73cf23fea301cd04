// Single running copy: the lock file and who may hold it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/instance_lock.h"

namespace {

class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = testing::TempDir() + "tr2_lock_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    setenv("TR2_LOCK_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TR2_LOCK_DIR");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  platform::InstanceLock first;
  platform::InstanceLock second;
  ASSERT_TRUE(first.Acquire("Tempest Rondo 2 ver1.0 Trial"));
  EXPECT_FALSE(second.Acquire("Tempest Rondo 2 ver1.0 Trial"));
  EXPECT_FALSE(second.Held());
  platform::InstanceLock other;
  EXPECT_TRUE(other.Acquire("Another Game"));  // other names do not conflict
  first.Release();
  EXPECT_TRUE(second.Acquire("Tempest Rondo 2 ver1.0 Trial"));
}

TEST_F(InstanceLockTest, AnotherProcessIsRefusedWhileTheFirstRuns) {
  platform::InstanceLock first;
  ASSERT_TRUE(first.Acquire("Tempest Rondo 2 ver1.0 Trial"));
  auto childTries = []() {
    const pid_t pid = fork();
    if (pid == 0) {
      platform::InstanceLock mine;
      _exit(mine.Acquire("Tempest Rondo 2 ver1.0 Trial") ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(childTries(), 1);
  first.Release();
  EXPECT_EQ(childTries(), 0);
}

TEST_F(InstanceLockTest, LockFileNamesAreSafe) {
  const std::string plain = platform::InstanceLockFileName("Kiva");
  EXPECT_EQ(plain, "Kiva.lock");
  EXPECT_EQ(platform::InstanceLockFileName(""), "Kiva.lock");
  EXPECT_EQ(platform::InstanceLockFileName(nullptr), "Kiva.lock");

  const char* names[] = {"Tempest Rondo 2 ver1.0 Trial", "../../etc/passwd", ".hidden", "..",
                         "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x89"};
  std::vector<std::string> made;
  for (const char* name : names) {
    const std::string file = platform::InstanceLockFileName(name);
    EXPECT_EQ(file.find('/'), std::string::npos) << name;
    EXPECT_NE(file[0], '.') << name;
    EXPECT_EQ(file.substr(file.size() - 5), ".lock");
    for (const std::string& earlier : made) EXPECT_NE(file, earlier) << name;
    made.push_back(file);
  }
  EXPECT_EQ(made[0].rfind("Tempest_Rondo_2_ver1.0_Trial-", 0), 0u);
  EXPECT_LT(platform::InstanceLockFileName(std::string(1000, 'n').c_str()).size(), 128u);
  EXPECT_EQ(platform::InstanceLockPath("Kiva"), dir_ + "/Kiva.lock");
}

TEST_F(InstanceLockTest, FolderComesFromTheEnvironment) {
  EXPECT_EQ(platform::GetInstanceLockDirectory(), dir_);
  unsetenv("TR2_LOCK_DIR");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved != nullptr ? saved : "";
  setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(platform::GetInstanceLockDirectory(), "/run/user/4242");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(platform::GetInstanceLockDirectory(), "/tmp");
  if (saved != nullptr) setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

TEST_F(InstanceLockTest, MissingFolderFailsCleanly) {
  setenv("TR2_LOCK_DIR", (dir_ + "/no/such/folder").c_str(), 1);
  platform::InstanceLock lock;
  EXPECT_FALSE(lock.Acquire("Kiva"));
  EXPECT_FALSE(lock.Held());
}

}  // namespace
