/*
 * Gives each save-file test a fresh temporary documents folder through TR2_DOCUMENTS_DIR, reads
 * and writes raw save bytes, and can run test code in a child process as an unprivileged user.
 * SaveFile builds on SavePath, so it needs SetUp to have run first.
 */
#include "support/savepath_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "game/shell/savepath.h"

void SaveFolderTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tr2-docs-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the string becomes the new folder's path; the
  // variable is set before SavePathInit runs so that it sees this folder.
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

int SaveFolderTest::RunUnprivileged(const std::function<int()>& body, std::string* err) {
  namespace fs = std::filesystem;
  constexpr uid_t kNobody = 65534;
  // The stderr file sits beside the documents folder, not inside it, so the ownership change below
  // leaves it alone.
  const fs::path errFile = fs::path(documents_.string() + "-stderr.txt");
  const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (errFd < 0) return -1;
  const bool root = geteuid() == 0;
  if (root) {
    for (const auto& entry : fs::recursive_directory_iterator(documents_))
      if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return -1;
    if (lchown(documents_.c_str(), kNobody, kNobody) != 0) return -1;
  }
  // Flushing before fork keeps buffered output from being written twice, once by each process; the
  // child flushes again because _exit skips stdio buffers.
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(errFd, 2);
    // Groups go first and the user id last, since after setuid the child can no longer change its
    // groups or gid; exit code 100 marks a failed drop.
    if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    const int r = body();
    std::fflush(stderr);
    _exit(r);
  }
  close(errFd);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(errFile, std::ios::binary);
  *err = std::string(std::istreambuf_iterator<char>(in), {});
  in.close();
  std::error_code ec;
  fs::remove(errFile, ec);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
