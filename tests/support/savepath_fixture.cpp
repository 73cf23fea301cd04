#include "support/savepath_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "game/shell/savepath.h"

void SaveFolderTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tr2-docs-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  documents_ = pattern;
  setenv("TR2_DOCUMENTS_DIR", documents_.c_str(), 1);
  ASSERT_TRUE(SavePathInit());
}

void SaveFolderTest::TearDown() {
  std::error_code ec;
  std::filesystem::remove_all(documents_, ec);
  unsetenv("TR2_DOCUMENTS_DIR");
}

std::filesystem::path SaveFolderTest::SaveFile(const char* name) const {
  return std::filesystem::path(SavePath) / name;
}

std::vector<unsigned char> SaveFolderTest::ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveFolderTest::WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
