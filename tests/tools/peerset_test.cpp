// The peerset program as a player runs it on a "netcfg.ini": what it shows,
// what it says on stderr, its exit code and the file afterwards. A value the
// game does not use as it is written is named as the game names it, shown and
// written back as the game uses it, and the file holding it is kept aside
// before a change replaces it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tr2_run.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Outcome {
  int exit = -1;
  std::string out, err;
};

class PeersetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("TR2_BINARY_DIR");
    program_ = fs::path(bin != nullptr ? bin : "") / "tools" / "peerset";
    if (access(program_.c_str(), X_OK) != 0) GTEST_SKIP() << "peerset is not built: " << program_;
    char pattern[] = "/tmp/peerset_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    file_ = dir_ / "netcfg.ini";
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  Outcome Peerset(const std::string& args) {
    Outcome r;
    const fs::path err = dir_ / "stderr";
    const std::string cmd = tr2run::Quote(program_.string()) + " " + args + " --file " + tr2run::Quote(file_.string()) +
                            " 2>" + tr2run::Quote(err.string());
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadText(err);
    fs::remove(err);
    return r;
  }
  fs::path program_, dir_, file_;
};

struct Case {
  const char* what;
  std::string file;   // netcfg.ini before
  std::string args;   // besides --file
  int exit;
  std::string shown;  // a line stdout holds ("": not looked at)
  std::string said;   // what stderr says after "peerset: \"<file>\"" ("": nothing at all); with exit 2, all it says
  std::string after;  // netcfg.ini afterwards ("": as it was)
  bool keptAside;     // the file before is kept as netcfg.ini.bad
};

const char kNoneOfTheKeys[] =
    "is none of the keys of [BODY] (PLAYMATE CODE, PORT, INTERVAL, PLAYSIDE, BIND ADDRESS); nothing from its line is "
    "used\n";

TEST_F(PeersetTest, ValuesTheGameDoesNotUseAsWrittenAreNamedAndNeverWrittenBack) {
  const Case cases[] = {
      {"a port out of range is named and shown as the game uses it", "[BODY]\nPLAYMATE CODE=wKgAAQ\nPORT=99999\n", "",
       0, "port:     14142\n", ": PORT \"99999\" is out of range (1..65535); 14142 is used\n", "", false},
      {"a change writes the port the game uses and keeps the file", "[BODY]\nPLAYMATE CODE=wKgAAQ\nPORT=99999\n",
       "--side 1", 0, "port:     14142\n", ": PORT \"99999\" is out of range (1..65535); 14142 is used\n",
       "[BODY]\nPLAYMATE CODE=wKgAAQ\nPORT=14142\nINTERVAL=0\nPLAYSIDE=1\n", true},
      {"a new port replaces one out of range", "[BODY]\nPORT=0\n", "--port 7000", 0, "port:     7000\n",
       ": PORT \"0\" is out of range (1..65535); 14142 is used\n",
       "[BODY]\nPLAYMATE CODE=\nPORT=7000\nINTERVAL=0\nPLAYSIDE=0\n", true},
      {"an interval out of range", "[BODY]\nINTERVAL=30\n", "", 0, "interval: 0 (input delay 1 frames)\n",
       ": INTERVAL \"30\" is out of range (0..29); 0 is used\n", "", false},
      {"a key that is none of the file's", "[BODY]\nPROT=7000\n", "", 0, "port:     14142\n",
       std::string(": key \"PROT\" ") + kNoneOfTheKeys, "", false},
      {"a change over a misspelt key keeps the file", "[BODY]\nPLAYMATE CODE=wKgAAQ\nBINDADDRESS=127.0.0.2\n",
       "--port 7000", 0, "bind:     any\n", std::string(": key \"BINDADDRESS\" ") + kNoneOfTheKeys,
       "[BODY]\nPLAYMATE CODE=wKgAAQ\nPORT=7000\nINTERVAL=0\nPLAYSIDE=0\n", true},
      {"a port argument out of range is refused", "[BODY]\nPORT=7000\n", "--port 99999", 2, "",
       "peerset: port '99999' is not 1..65535\n", "", false},
      {"a port argument of 0 is refused", "[BODY]\nPORT=7000\n", "--port 0", 2, "",
       "peerset: port '0' is not 1..65535\n", "", false},
      {"a change writes the code the game uses for one cut short", "[BODY]\nPLAYMATE CODE=fA\nPORT=7000\n",
       "--side 1", 0, "code:     fAAAAA (124.0.0.0)\n",
       ": PLAYMATE CODE \"fA\" is shorter than six letters; \"fAAAAA\" (124.0.0.0) is used\n",
       "[BODY]\nPLAYMATE CODE=fAAAAA\nPORT=7000\nINTERVAL=0\nPLAYSIDE=1\n", true},
      {"a change writes the code of the address the game uses", "[BODY]\nPLAYMATE CODE=wKgAAB\nPORT=7000\n",
       "--interval 1", 0, "code:     wKgAAA (192.168.0.0)\n",
       ": PLAYMATE CODE \"wKgAAB\" does not end in A, Q, g or w; \"wKgAAA\" (192.168.0.0) is used\n",
       "[BODY]\nPLAYMATE CODE=wKgAAA\nPORT=7000\nINTERVAL=1\nPLAYSIDE=0\n", true},
      {"good settings change without a copy", "[BODY]\nPLAYMATE CODE=wKgAAQ\nPORT=7000\n", "--interval 2", 0,
       "port:     7000\n", "", "[BODY]\nPLAYMATE CODE=wKgAAQ\nPORT=7000\nINTERVAL=2\nPLAYSIDE=0\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file_);
    fs::remove(file_.string() + ".bad");
    WriteText(file_, c.file);
    const Outcome r = Peerset(c.args);
    EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
    if (!c.shown.empty()) {
      EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    }
    if (c.exit == 2) {
      EXPECT_EQ(r.err, c.said);
    } else if (c.said.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.err.rfind("peerset: \"" + file_.string() + "\"" + c.said, 0), 0u) << r.err;
    }
    EXPECT_EQ(ReadText(file_), c.after.empty() ? c.file : c.after);
    EXPECT_EQ(fs::exists(file_.string() + ".bad"), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(ReadText(file_.string() + ".bad"), c.file);
    }
  }
}

// A file with a value the game does not use is kept aside once: the change
// writes what the game uses, so the changes after it find nothing to keep.
TEST_F(PeersetTest, ChangesOfAFileWithABadCodeKeepOneCopy) {
  const std::string bad = "[BODY]\nPLAYMATE CODE=wKg-AQ\nPORT=7000\n";
  WriteText(file_, bad);
  for (const char* args : {"--side 1", "--interval 3", "--port 7001"}) {
    SCOPED_TRACE(args);
    const Outcome r = Peerset(args);
    EXPECT_EQ(r.exit, 0) << r.err;
  }
  EXPECT_EQ(ReadText(file_), "[BODY]\nPLAYMATE CODE=wKgAAQ\nPORT=7001\nINTERVAL=3\nPLAYSIDE=1\n");
  EXPECT_EQ(ReadText(file_.string() + ".bad"), bad);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"netcfg.ini", "netcfg.ini.bad"}));
}

// A file that cannot be written is said as the game says a failed save: the
// file, the reason and what is left there. Here its temporary's name is
// longer than a name may be.
TEST_F(PeersetTest, AFileThatCannotBeWrittenIsSaidWithTheReason) {
  file_ = dir_ / std::string(250, 'n');
  const Outcome r = Peerset("--port 7000");
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "peerset: could not save \"" + file_.string() + "\": " + std::strerror(ENAMETOOLONG) +
                       "; nothing was written\n");
  EXPECT_FALSE(fs::exists(file_));
}

}  // namespace
