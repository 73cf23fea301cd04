// Single running copy: the lock file and who may hold it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/instance_lock.h"

namespace {

// Puts an environment variable back as it was.
class EnvSaver {
 public:
  explicit EnvSaver(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (had_) value_ = v;
  }
  ~EnvSaver() {
    if (had_) {
      setenv(name_, value_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string value_;
};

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

// The environment names the folder; a runtime folder is used only when it is
// this user's own, else the shared temporary folder with the user id in the
// file name.
TEST_F(InstanceLockTest, FolderComesFromTheEnvironment) {
  EXPECT_EQ(platform::GetInstanceLockDirectory(), dir_);
  EXPECT_EQ(platform::InstanceLockPath("Kiva"), dir_ + "/Kiva.lock");
  unsetenv("TR2_LOCK_DIR");
  EnvSaver runtime("XDG_RUNTIME_DIR");
  EnvSaver tmp("TMPDIR");
  const std::string uidName = "Kiva.uid" + std::to_string(geteuid()) + ".lock";

  const std::string own = dir_ + "/run";
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
  EXPECT_EQ(platform::GetInstanceLockDirectory(), own);
  EXPECT_EQ(platform::InstanceLockPath("Kiva"), own + "/Kiva.lock");

  setenv("TMPDIR", dir_.c_str(), 1);
  struct Case {
    const char* why;
    std::string runtime;
  };
  const std::string open = dir_ + "/open";
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  const Case cases[] = {
      {"missing", dir_ + "/no/such/folder"},
      {"writable by all", open},
      {"a file", dir_ + "/file"},
      {"unset", ""},
  };
  std::FILE* f = std::fopen((dir_ + "/file").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  for (const Case& c : cases) {
    if (c.runtime.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    }
    EXPECT_EQ(platform::GetInstanceLockDirectory(), dir_) << c.why;
    EXPECT_EQ(platform::InstanceLockPath("Kiva"), dir_ + "/" + uidName) << c.why;
  }
  unsetenv("TMPDIR");
  EXPECT_EQ(platform::GetInstanceLockDirectory(), "/tmp");
  EXPECT_EQ(platform::InstanceLockPath("Kiva"), "/tmp/" + uidName);
}

// In the shared temporary folder: files that another user, or a run that
// has ended, left behind never refuse a start; only a held lock does.
TEST_F(InstanceLockTest, StaleFilesOfOtherRunsAndUsersNeverBlock) {
  unsetenv("TR2_LOCK_DIR");
  EnvSaver runtime("XDG_RUNTIME_DIR");
  EnvSaver tmp("TMPDIR");
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", dir_.c_str(), 1);
  const char* app = "Tempest Rondo 2 ver1.0 Trial";
  const uid_t other = geteuid() == 4242 ? 4243 : 4242;

  // Another user's lock, private to them and held by their running copy
  // (here: an open file description of this test).
  const std::string theirs = dir_ + "/" + platform::InstanceLockFileNameForUser(app, other);
  const int held = open(theirs.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  // The name every user shared before: left by another user's run.
  const std::string shared = dir_ + "/" + platform::InstanceLockFileName(app);
  std::FILE* f = std::fopen(shared.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(chmod(shared.c_str(), 0600), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(fchown(held, other, other), 0);
    ASSERT_EQ(chown(shared.c_str(), other, other), 0);
  }
  // Our own file, left by a run that has ended.
  const std::string mine = platform::InstanceLockPath(app);
  EXPECT_NE(mine.find(".uid" + std::to_string(geteuid()) + ".lock"), std::string::npos) << mine;
  f = std::fopen(mine.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  platform::InstanceLock lock;
  EXPECT_EQ(lock.TryAcquire(app), platform::LockResult::Acquired) << lock.LastError();
  platform::InstanceLock second;
  EXPECT_EQ(second.TryAcquire(app), platform::LockResult::HeldElsewhere);
  close(held);
}

// A file at our name that is not ours (planted in the shared folder) or not a
// file at all: the lock cannot be used, which is not "another copy runs".
TEST_F(InstanceLockTest, AForeignFileAtOurNameIsUnavailableNotRunning) {
  const std::string path = platform::InstanceLockPath("Kiva");
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  platform::InstanceLock lock;
  EXPECT_EQ(lock.TryAcquire("Kiva"), platform::LockResult::Unavailable);
  EXPECT_NE(lock.LastError().find(path), std::string::npos) << lock.LastError();
  EXPECT_FALSE(lock.Held());
  ASSERT_EQ(rmdir(path.c_str()), 0);
  if (geteuid() == 0) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(chown(path.c_str(), 4242, 4242), 0);
    EXPECT_EQ(lock.TryAcquire("Kiva"), platform::LockResult::Unavailable);
    EXPECT_NE(lock.LastError().find("not a lock file of this user"), std::string::npos) << lock.LastError();
  }
  ASSERT_EQ(symlink((dir_ + "/elsewhere").c_str(), (dir_ + "/Other.lock").c_str()), 0);
  EXPECT_EQ(lock.TryAcquire("Other"), platform::LockResult::Unavailable);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/elsewhere"));
}

TEST_F(InstanceLockTest, MissingFolderFailsCleanly) {
  setenv("TR2_LOCK_DIR", (dir_ + "/no/such/folder").c_str(), 1);
  platform::InstanceLock lock;
  EXPECT_FALSE(lock.Acquire("Kiva"));
  EXPECT_FALSE(lock.Held());
}

}  // namespace
