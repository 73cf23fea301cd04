// Data paths written the game's way ("mdl\name.dat") open on this platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "platform/file.h"

namespace {

TEST(PlatformFile, BackslashPathsOpenTheFileUnderItsFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tr2_file_" + std::to_string(::getpid()));
  fs::create_directories(dir / "mdl");
  std::FILE* w = std::fopen((dir / "mdl" / "pack.dat").c_str(), "wb");
  ASSERT_NE(w, nullptr);
  std::fputs("QPK", w);
  std::fclose(w);

  EXPECT_EQ(platform::NativePath("mdl\\pack.dat"), "mdl/pack.dat");
  EXPECT_EQ(platform::NativePath(nullptr), "");
  const std::string gamePath = dir.string() + "\\mdl\\pack.dat";
  std::FILE* r = platform::OpenFile(gamePath.c_str(), "rb");
  ASSERT_NE(r, nullptr);
  char buf[4] = {};
  EXPECT_EQ(std::fread(buf, 1, 3, r), 3u);
  EXPECT_STREQ(buf, "QPK");
  std::fclose(r);
  EXPECT_EQ(platform::OpenFile("no\\such\\file", "rb"), nullptr);
  EXPECT_EQ(platform::OpenFile(nullptr, "rb"), nullptr);
  fs::remove_all(dir);
}

}  // namespace
