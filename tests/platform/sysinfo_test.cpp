/*
 * Checks the platform system queries: the documents folder picked from environment variables in
 * turn, the folder holding the running test binary, memory totals, the user name with truncation,
 * and the OS description. ScopedEnv sets or clears one variable for a block and puts the earlier
 * value back when the block ends, so each block of the order test sees only its own settings.
 */
#include "platform/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string now, because the setenv or unsetenv below may replace
    // the storage getenv pointed at.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A set TR2_DOCUMENTS_DIR wins and loses its trailing slash; an empty one falls through to
// XDG_DOCUMENTS_DIR; with neither set, Documents is joined to HOME with no doubled slash.
TEST(SysInfoTest, DocumentsDirectoryOrder) {
  ScopedEnv home("HOME", "/home/tester/");
  {
    ScopedEnv tr2("TR2_DOCUMENTS_DIR", "/tmp/tr2docs/");
    ScopedEnv xdg("XDG_DOCUMENTS_DIR", "/xdg/docs");
    EXPECT_EQ(GetDocumentsDirectory(), "/tmp/tr2docs");
  }
  {
    ScopedEnv tr2("TR2_DOCUMENTS_DIR", "");
    ScopedEnv xdg("XDG_DOCUMENTS_DIR", "/xdg/docs");
    EXPECT_EQ(GetDocumentsDirectory(), "/xdg/docs");
  }
  {
    ScopedEnv tr2("TR2_DOCUMENTS_DIR", nullptr);
    ScopedEnv xdg("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(GetDocumentsDirectory(), "/home/tester/Documents");
  }
}

TEST(SysInfoTest, ExecutableDirectoryHoldsThisTest) {
  const std::string dir = GetExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  EXPECT_TRUE(fs::exists(fs::path(dir) / "platform_sysinfo_test")) << dir;
}

TEST(SysInfoTest, MachineUserAndSystem) {
  uint64_t total = 0, available = 0;
  ASSERT_TRUE(QueryMemory(&total, &available));
  EXPECT_GT(total, 0u);
  EXPECT_GT(available, 0u);
  EXPECT_LE(available, total);
  EXPECT_TRUE(QueryMemory(nullptr, nullptr));

  char name[256];
  ASSERT_TRUE(GetUserName(name, sizeof name));
  EXPECT_GT(std::strlen(name), 0u);
  // Two bytes hold at most one character and the terminator, so tiny[1] must become zero whatever
  // the name is.
  char tiny[2] = {'x', 'x'};
  GetUserName(tiny, sizeof tiny);
  EXPECT_EQ(tiny[1], '\0');  // truncated, always terminated
  EXPECT_FALSE(GetUserName(nullptr, 0));

  OsDescription os;
  ASSERT_TRUE(GetOsDescription(&os));
  EXPECT_EQ(os.sysname, "Linux");
  EXPECT_FALSE(os.release.empty());
  EXPECT_FALSE(os.machine.empty());
}

}  // namespace
}  // namespace platform
