#include "platform/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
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

TEST(SysInfoTest, FileOperations) {
  std::string pattern = (fs::temp_directory_path() / "sysinfo_test_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const std::string sub = (root / "sub").string();
  EXPECT_FALSE(IsDirectory(sub.c_str()));
  EXPECT_TRUE(MakeDirectory(sub.c_str()));
  EXPECT_TRUE(MakeDirectory(sub.c_str()));  // already there
  EXPECT_TRUE(IsDirectory(sub.c_str()));
  EXPECT_FALSE(MakeDirectory((root / "a/b").string().c_str()));

  const std::string a = (root / "a.txt").string(), b = (root / "b.txt").string();
  std::ofstream(a) << "one";
  std::ofstream(b) << "two";
  EXPECT_FALSE(MakeDirectory(a.c_str()));  // a file is in the way
  EXPECT_TRUE(FileExists(a.c_str()));
  EXPECT_TRUE(RenameFile(a.c_str(), b.c_str()));  // replaces b
  EXPECT_FALSE(FileExists(a.c_str()));
  std::ifstream in(b);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "one");
  EXPECT_FALSE(RenameFile(a.c_str(), b.c_str()));
  EXPECT_TRUE(RemoveFile(b.c_str()));
  EXPECT_FALSE(RemoveFile(b.c_str()));

  const fs::path before = fs::current_path();
  EXPECT_TRUE(ChangeDirectory(sub.c_str()));
  EXPECT_EQ(fs::current_path(), fs::canonical(sub));
  EXPECT_FALSE(ChangeDirectory((root / "missing").string().c_str()));
  fs::current_path(before);
  fs::remove_all(root);
}

}  // namespace
}  // namespace platform
