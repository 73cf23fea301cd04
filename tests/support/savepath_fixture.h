// A throw-away documents folder for the save-file tests: points
// TR2_DOCUMENTS_DIR at a fresh temporary folder, makes the save folder in it,
// and removes everything afterwards.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The save folder's path of a file name.
  std::filesystem::path SaveFile(const char* name) const;
  static std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
  static void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

  // Runs body() in a child process whose stderr goes to *err, and returns its
  // exit code (-1 when it did not exit normally). Run as root, the child
  // first becomes an unprivileged user that owns the documents folder, since
  // root writes into read-only folders.
  int RunUnprivileged(const std::function<int()>& body, std::string* err);

  std::filesystem::path documents_;
};
