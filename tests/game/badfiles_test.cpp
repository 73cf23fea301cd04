// Bad player files: every file the game reads or writes in the save folder,
// met missing, empty, as a folder, cut short, one byte long, full of random
// bytes, unreadable, one byte or a megabyte too long, a symbolic link to nowhere,
// in a read-only folder or where no file can be made. Each row checks that the game goes on, what it says on
// stderr and what is on disk after, and that a save after a refused read
// keeps the refused file aside. A second table gives every value the readers
// replace, or take although it makes no sense, and the line that says so.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/resource/qsv.h"
#include "game/scenes/conversation.h"
#include "game/shell/config.h"
#include "game/shell/netconfig.h"
#include "game/shell/padinput.h"
#include "game/shell/ranking.h"
#include "game/shell/registry.h"
#include "game/shell/replay.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"
#include "game/shell/sysdata.h"
#include "game/shell/texttable.h"
#include "platform/file.h"
#include "support/savepath_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

enum class Bad {
  Missing,
  Empty,
  Folder,
  Truncated,   // the first half of a good file
  OneByte,     // its first byte
  Random,      // 300 random bytes
  Unreadable,  // a good file that cannot be read (mode 000)
  Long,        // a good file and one byte more
  Huge,        // a good file and a megabyte more (the files of one record only)
  LinkToNowhere,  // a symbolic link to a file that is not there (the files of one record only)
  ReadOnlyFolder,  // a save into a folder that cannot be written
  Unwritable,      // a save where no file can be made (the folder is a regular file)
  SaveOverFolder,  // a save whose target is a folder
};
constexpr const char* kBadNames[] = {"Missing", "Empty",         "Folder",         "Truncated",  "OneByte",
                                     "Random",  "Unreadable",    "Long",           "Huge",       "LinkToNowhere",
                                     "ReadOnlyFolder", "Unwritable", "SaveOverFolder"};
bool IsSave(Bad b) { return b == Bad::ReadOnlyFolder || b == Bad::Unwritable || b == Bad::SaveOverFolder; }
constexpr unsigned Of(Bad b) { return 1u << static_cast<int>(b); }
// The read conditions whose file a save afterwards keeps aside.
constexpr unsigned kRefusedContent = Of(Bad::Truncated) | Of(Bad::OneByte) | Of(Bad::Random) | Of(Bad::Unreadable);
// The same for the files of one record, which a longer file is not either.
constexpr unsigned kRefusedRecord = kRefusedContent | Of(Bad::Long) | Of(Bad::Huge);

// One file of the game: where it lies, a good copy, how the game reads it at
// start and how it saves it, and what it says when the file cannot be used.
struct Target {
  const char* name;        // its path in the save folder
  size_t madeWhenMissing;  // bytes a start writes when there is none (0: none); for
                           // these files of one record, a longer file is said
  std::function<Bytes()> good;
  std::function<void()> load;        // as the game does at start
  std::function<bool()> loadedDefaults;  // the game plays on with its defaults
  std::function<bool()> save;        // null: the game never writes it
  // What stderr says, per read condition Empty .. Unreadable (null: nothing).
  const char* said[6];
  bool reportsSave;  // a failed save is said on stderr
  unsigned keptAside;  // the read conditions whose file the next save keeps as NAME.bad
  size_t randomLines;  // lines said for random bytes (one per value replaced)
};

std::string SavedPath(const char* name) { return std::string(SavePath) + "/" + name; }
// How many temporaries of saves ("<name>.tmp" or "<name>.tmp.<id>") lie
// beside the file at path.
int TemporariesBeside(const std::string& path) {
  int count = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path(), ec))
    count += platform::SplitTempName(e.path().filename().string(), nullptr, nullptr) ? 1 : 0;
  return count;
}
Bytes FileBytes(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  char block[4096];
  for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
  std::fclose(f);
  return Bytes(bytes.begin(), bytes.end());
}
Bytes TextBytes(const char* text) { return Bytes(text, text + std::strlen(text)); }

// How many bytes this thread has read from files so far (the system's count,
// "rchar" of /proc/thread-self/io): around a load it shows how much of a file
// the load read, whatever the file's bytes are. False when the count cannot
// be had.
bool BytesReadByThisThread(uint64_t* count) {
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  for (uint64_t value = 0; io >> key >> value;) {
    if (key == "rchar:") {
      *count = value;
      return true;
    }
  }
  return false;
}
// A load of a file of one record reads the record and one byte more, through
// one buffer of the C library (a few kilobytes); a load that read on through
// a longer file would read all of it.
constexpr uint64_t kMostReadForARecord = 64 * 1024;

template <typename T>
bool SameAs(const T& now, void (*setDefaults)(), T& record) {
  const T held = now;
  setDefaults();
  const bool same = std::memcmp(&held, &record, sizeof held) == 0;
  record = held;
  return same;
}

ReplayRecord GoodReplay() {
  ReplayRecord r{};
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_LOCAL;
  m.chara[0] = CHARA_PELLA;
  m.chara[1] = CHARA_LUMEN;
  m.controller[1] = 1;
  m.stage = 6;
  ReplayMakeHeader(r, m);
  r.header.bgm = 12;
  r.header.timeLimit = 180;
  r.header.winMessage = 1;
  r.keys[0].assign(50, 1);
  r.keys[1].assign(50, 2);
  return r;
}

int32_t g_defaultKeys[KEY_ROW_COUNT][kLocalDeviceCount];
ReplayRecord g_loadedReplay;
TextTableMap g_table;

const char kNotRegular[] = "\": not a regular file; the defaults are used and the file is left as it is";
const char kUnreadable[] = "\": Permission denied; the defaults are used and the file is left as it is";
const char kNoSection[] = "\": no [BODY] section; the defaults are used and the file is left as it is";
const char kEmptyDefaults[] = "\": empty file; the defaults are used and the file is left as it is";
// 300 random bytes read as settings: the file is longer than its record, and
// each field out of its range is said (22 of the 23 fields of these bytes).
constexpr size_t kRandomConfigLines = 1 + 22;

std::vector<Target> Targets() {
  return {
      {"game.cfg", 72,
       [] {
         ConfigDataSetDefaults();
         ConfigData.bgmLevel = 3;
         EXPECT_TRUE(ConfigDataSave());
         return FileBytes(SavedPath("game.cfg"));
       },
       [] {
         std::memset(&ConfigData, 0, sizeof ConfigData);
         ConfigDataSetDefaults();
         ConfigDataInit();
       },
       [] { return SameAs(ConfigData, ConfigDataSetDefaults, ConfigData); },
       [] { return ConfigDataSave(); },
       {"\": empty file; the defaults are used", kNotRegular,
        "\": only 36 of its 72 bytes; the values it holds are used, the others keep theirs",
        "\": only 1 of its 72 bytes; the values it holds are used, the others keep theirs",
        "\": padButton[0][WA] \"", kUnreadable},
       true, kRefusedRecord, kRandomConfigLines},
      {"game.sys", 172,
       [] {
         SystemDataSetDefaults();
         SystemData.playCount = 9;
         EXPECT_TRUE(SystemDataSave());
         return FileBytes(SavedPath("game.sys"));
       },
       [] {
         std::memset(&SystemData, 0, sizeof SystemData);
         SystemDataInit();
       },
       [] { return SameAs(SystemData, SystemDataSetDefaults, SystemData); },
       [] { return SystemDataSave(); },
       {"\": empty file; the defaults are used", kNotRegular,
        "\": cut short or not a system data file; the defaults are used",
        "\": cut short or not a system data file; the defaults are used",
        "\": not a system data file; the defaults are used", kUnreadable},
       true, kRefusedRecord, 1},
      {"game.rkg", 1440,
       [] {
         RankingSetDefaults();
         RankingTables[0][0].score = 123456;
         EXPECT_TRUE(RankingSave());
         return FileBytes(SavedPath("game.rkg"));
       },
       [] {
         std::memset(RankingTables, 0, sizeof RankingTables);
         RankingLoad();
       },
       [] {
         RankingEntry held[kRankingTableCount][kRankingEntryCount];
         std::memcpy(held, RankingTables, sizeof held);
         RankingSetDefaults();
         const bool same = std::memcmp(held, RankingTables, sizeof held) == 0;
         std::memcpy(RankingTables, held, sizeof held);
         return same;
       },
       [] { return RankingSave(); },
       {"\": empty file; the defaults are used", kNotRegular,
        "\": only 720 of its 1440 bytes; the defaults are used", "\": only 1 of its 1440 bytes; the defaults are used",
        "\": only 300 of its 1440 bytes; the defaults are used", kUnreadable},
       true, kRefusedRecord, 1},
      {"netcfg.ini", 0,
       [] {
         NetConfigFile values;
         values.code = "AAAAAA";
         values.port = 7000;
         EXPECT_TRUE(WriteNetConfigFile(SavedPath("netcfg.ini").c_str(), values));
         return FileBytes(SavedPath("netcfg.ini"));
       },
       [] {
         NetConfig.port = 1;
         NetworkConfigLoad();
       },
       [] { return NetConfig.port == kNetDefaultPort && NetConfig.inputDelay == 1 && NetConfig.playSide == 0; },
       [] {
         NetConfigFile values;
         return WriteNetConfigFile(SavedPath("netcfg.ini").c_str(), values);
       },
       // Cut short, its last line is the start of a key.
       {kEmptyDefaults, kNotRegular,
        "\": key \"PO\" is none of the keys of [BODY] (PLAYMATE CODE, PORT, INTERVAL, PLAYSIDE, BIND ADDRESS); "
        "nothing from its line is used",
        kNoSection, kNoSection, kUnreadable},
       false, 0, 1},
      {"exoption.txt", 0,
       [] {
         // As the build writes it, 2P on keys of its own.
         int32_t table[KEY_ROW_COUNT][kLocalDeviceCount];
         ExtOptionSetDefaults();
         std::memcpy(table, KeyTable, sizeof table);
         for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) table[row][1] = 0x60 + row;
         const std::string text = ExtOptionText(table);
         return Bytes(text.begin(), text.end());
       },
       [] {
         ExtOptionSetDefaults();
         ExtOptionLoadFrom(SavedPath("exoption.txt").c_str());
       },
       [] { return std::memcmp(KeyTable, g_defaultKeys, sizeof g_defaultKeys) == 0; }, nullptr,
       {kEmptyDefaults, kNotRegular,
        "\": the file ends before \"RIGHT = [ key code ]\" of the 2P keyboard, and 10 of the 24 values from there "
        "on keep their defaults; the values it holds are used, the others keep theirs",
        "\": the file ends before \"-<KeyBoard 1P>-\"; the defaults are used and the file is left as it is",
        "\": line 1 \"\\xAF\\xC4\\x19\\xF6C\\xD3\\x97g\\x5C\\xB9\\x8E\\x17HYn*\\xDA\\x88\\xA7\\xE6D\\xB0\\x7F\\x87\\xAC"
        "\\0K7\\xFA\\x06\\x13\\xBC,\\xBFE8\\x98\\xB7\\xB5p...\" is not \"-<KeyBoard 1P>-\" as expected; the defaults "
        "are used and the file is left as it is",
        kUnreadable},
       false, 0, 1},
      {"TEXT_BAD.txt", 0, [] { return TextBytes("< A > < hello >\r\n< B > < world >\r\n"); },
       [] { TextTableLoad("TEXT_BAD", g_table, TextTableLog::WinMessage); }, [] { return g_table.empty(); }, nullptr,
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, 0, 1},
      {"TEXT_CONVERSATION00.txt", 0, [] { return TextBytes("< PELLA >< 帯あり >\r\nfirst\r\n"); },
       [] { LoadConversationScript(0); }, [] { return ConversationActs.empty(); }, nullptr,
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, 0, 1},
      {"replay/tmr2_000.rpl", 0,
       [] {
         ReplayRecord r = GoodReplay();
         EXPECT_TRUE(ReplaySave(SavedPath("replay/tmr2_000.rpl").c_str(), r));
         return FileBytes(SavedPath("replay/tmr2_000.rpl"));
       },
       [] {
         g_loadedReplay = ReplayRecord{};
         if (!ReplayLoad(SavedPath("replay/tmr2_000.rpl").c_str(), g_loadedReplay)) {
           EXPECT_STRNE(ReplayLastError(), "");
         }
       },
       [] { return g_loadedReplay.keys[0].empty(); },
       [] {
         ReplayRecord r = GoodReplay();
         return ReplaySave(SavedPath("replay/tmr2_000.rpl").c_str(), r);
       },
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, true, 0, 1},
  };
}

struct Row {
  size_t target;
  Bad bad;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  const std::vector<Target> targets = Targets();
  for (size_t t = 0; t < targets.size(); ++t)
    for (int b = 0; b <= static_cast<int>(Bad::SaveOverFolder); ++b)
      if ((!IsSave(static_cast<Bad>(b)) || targets[t].save) &&
          ((static_cast<Bad>(b) != Bad::Huge && static_cast<Bad>(b) != Bad::LinkToNowhere) ||
           targets[t].madeWhenMissing > 0))
        rows.push_back({t, static_cast<Bad>(b)});
  return rows;
}

class BadPlayerFile : public SaveFolderTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    previousTextFolder_ = GetTextTableFolder();
    SetTextTableFolder(SavePath);
    ApplicationDataInit();
    ExtOptionSetDefaults();
    std::memcpy(g_defaultKeys, KeyTable, sizeof g_defaultKeys);
  }
  void TearDown() override {
    std::error_code ec;
    for (const char* sub : {"", "replay"}) fs::permissions(fs::path(SavePath) / sub, fs::perms::owner_all, ec);
    SetTextTableFolder(previousTextFolder_.c_str());
    SaveFolderTest::TearDown();
  }
  std::string previousTextFolder_;
};

TEST_P(BadPlayerFile, TheGameGoesOnAndSaysWhatItDid) {
  const Target target = Targets()[GetParam().target];
  const Bad bad = GetParam().bad;
  // exoption.txt, read from the program's folder, and the text tables are
  // read from the save folder here.
  const std::string path = SavedPath(target.name);
  const Bytes good = target.good();
  fs::remove(path);

  Bytes placed;
  bool folder = false;
  switch (bad) {
    case Bad::Missing:
    case Bad::LinkToNowhere: break;
    case Bad::Empty: placed = {}; break;
    case Bad::Folder:
    case Bad::SaveOverFolder: folder = true; break;
    case Bad::Truncated: placed.assign(good.begin(), good.begin() + static_cast<long>(good.size() / 2)); break;
    case Bad::OneByte: placed.assign(good.begin(), good.begin() + 1); break;
    case Bad::Random: {
      std::mt19937 draw(7);
      for (int i = 0; i < 300; ++i) placed.push_back(static_cast<unsigned char>(draw()));
      break;
    }
    case Bad::Unreadable: placed = good; break;
    case Bad::Long:
      placed = good;
      placed.push_back('\n');
      break;
    case Bad::Huge:
      placed = good;
      placed.resize(good.size() + (1u << 20), '\n');
      break;
    case Bad::ReadOnlyFolder: placed = good; break;
    case Bad::Unwritable: break;
  }
  // Where the link to nowhere leads: a file on a disk not mounted.
  const std::string nowhere = (documents_ / "unmounted" / target.name).string();
  if (folder) {
    fs::create_directories(path + "/inside");
  } else if (bad == Bad::LinkToNowhere) {
    fs::create_symlink(nowhere, path);
  } else if (bad != Bad::Missing && bad != Bad::Unwritable) {
    WriteBytes(path, placed);
  }
  if (bad == Bad::ReadOnlyFolder) {
    ASSERT_EQ(chmod(fs::path(path).parent_path().c_str(), 0555), 0);
  }
  if (bad == Bad::Unreadable) {
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
  }
  std::string holder;  // Unwritable: the folder of the file is a regular file
  if (bad == Bad::Unwritable) {
    holder = fs::path(path).parent_path().string();
    fs::remove_all(holder);
    WriteBytes(holder, {'x'});
  }

  std::string err;
  bool saved = false;
  // After a read, the save the player makes next (where the game saves the
  // file); its stderr is apart.
  const bool saveAfterRead = !IsSave(bad) && bad != Bad::Missing && bad != Bad::Folder &&
                             bad != Bad::LinkToNowhere && target.save != nullptr;
  std::string saveErr;
  Bytes afterLoad;
  if (bad == Bad::ReadOnlyFolder) {
    // In a process of its own, as a user the folder's mode holds back.
    saved = RunUnprivileged([&target] { return target.save() ? 1 : 0; }, &err) != 0;
  } else if (bad == Bad::Unreadable) {
    // Read and saved by a user the file's mode holds back; the two parts of
    // stderr are told apart by a marker line.
    RunUnprivileged(
        [&target, saveAfterRead] {
          target.load();
          std::fprintf(stderr, "--save--\n");
          if (saveAfterRead) target.save();
          return 0;
        },
        &err);
    const size_t marker = err.find("--save--\n");
    ASSERT_NE(marker, std::string::npos) << err;
    saveErr = err.substr(marker + 9);
    err.resize(marker);
    afterLoad = placed;  // the file's mode keeps it from being looked at by the user
  } else {
    uint64_t readBefore = 0;
    uint64_t readAfter = 0;
    ASSERT_TRUE(BytesReadByThisThread(&readBefore));
    testing::internal::CaptureStderr();
    if (IsSave(bad)) {
      saved = target.save();
    } else {
      target.load();
    }
    err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(BytesReadByThisThread(&readAfter));
    if (bad == Bad::Huge) {
      EXPECT_LT(readAfter - readBefore, kMostReadForARecord) << "the load read on past the record";
    }
    if (!IsSave(bad) && !folder) afterLoad = FileBytes(path);
    if (saveAfterRead) {
      testing::internal::CaptureStderr();
      target.save();
      saveErr = testing::internal::GetCapturedStderr();
    }
  }
  SCOPED_TRACE(std::string(target.name) + " " + kBadNames[static_cast<int>(bad)] + "\nstderr: " + err +
               "\nstderr of the save: " + saveErr);

  if (IsSave(bad)) {
    EXPECT_FALSE(saved);
    if (target.reportsSave) {
      const char* reason = bad == Bad::ReadOnlyFolder ? "Permission denied"
                           : bad == Bad::Unwritable   ? "Not a directory"
                                                      : "Is a directory";
      const char* kept = bad == Bad::Unwritable       ? "nothing was written"
                         : bad == Bad::SaveOverFolder ? "a folder is in its place and nothing was written"
                                                      : "the previous file is kept";
      EXPECT_NE(err.find("could not save \"" + path + "\": " + reason + "; " + kept), std::string::npos);
    } else {
      EXPECT_EQ(err, "");
    }
    if (bad == Bad::Unwritable) {
      EXPECT_EQ(FileBytes(holder), Bytes{'x'});
    } else if (bad == Bad::SaveOverFolder) {
      EXPECT_TRUE(fs::is_directory(path + "/inside"));
    } else {
      EXPECT_EQ(FileBytes(path), good);
    }
    EXPECT_EQ(TemporariesBeside(path), 0) << "a failed save removes its temporary";
    return;
  }

  // Reads.
  if (bad == Bad::Missing) {
    EXPECT_EQ(err, "");
    if (target.madeWhenMissing > 0) {
      EXPECT_EQ(fs::file_size(path), target.madeWhenMissing);
    } else {
      EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_TRUE(target.loadedDefaults());
    return;
  }
  if (bad == Bad::LinkToNowhere) {
    // Read as no file: the defaults, written as a missing file's are; the
    // link is kept aside first, as a refused file is, and one line says so.
    EXPECT_EQ(err, "tr2: \"" + path + "\" is a symbolic link to \"" + nowhere +
                       "\", which is not there: it is kept as \"" + path + ".bad\" and the save writes a new one\n");
    EXPECT_TRUE(target.loadedDefaults());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(fs::file_size(path), target.madeWhenMissing);
    EXPECT_TRUE(fs::is_symlink(path + ".bad"));
    EXPECT_EQ(fs::read_symlink(path + ".bad").string(), nowhere);
    EXPECT_EQ(TemporariesBeside(path), 0);
    return;
  }
  if (bad == Bad::Long || bad == Bad::Huge) {
    // Read for the bytes of the record (or the text) it holds, as the good
    // file is read, and left as it is. A file of one record says so, with
    // its size (only one byte past the record is read).
    if (target.madeWhenMissing > 0) {
      EXPECT_EQ(err, "tr2: read only the start of \"" + path + "\": " + std::to_string(placed.size()) +
                         " bytes, longer than its " + std::to_string(target.madeWhenMissing) +
                         "; the record at its start is used, the bytes after it are not\n");
    } else {
      EXPECT_EQ(err, "");
    }
    EXPECT_EQ(afterLoad, placed);
    const bool longGaveDefaults = target.loadedDefaults();
    if (target.madeWhenMissing > 0) {
      EXPECT_FALSE(longGaveDefaults);
    }
    const Bytes saved = FileBytes(path);
    WriteBytes(path, good);
    target.load();
    EXPECT_EQ(longGaveDefaults, target.loadedDefaults());
    WriteBytes(path, saved);
  } else {
    const char* said = target.said[static_cast<int>(bad) - static_cast<int>(Bad::Empty)];
    if (said == nullptr) {
      EXPECT_EQ(err, "");
    } else {
      // One line per thing said, each naming the file.
      const size_t lines = bad == Bad::Random ? target.randomLines : 1;
      EXPECT_NE(err.find(std::string(target.name) + said), std::string::npos);
      EXPECT_EQ(static_cast<size_t>(std::count(err.begin(), err.end(), '\n')), lines);
      for (size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
        const std::string line = err.substr(at, err.find('\n', at) - at);
        EXPECT_EQ(line.rfind("tr2: ", 0), 0u) << line;
        EXPECT_NE(line.find("\"" + path + "\""), std::string::npos) << line;
      }
    }
    // The game plays on with its defaults where the file was not usable; the
    // file is left on disk as it was.
    if (bad == Bad::Folder) {
      EXPECT_TRUE(target.loadedDefaults());
      EXPECT_TRUE(fs::is_directory(path + "/inside"));
    } else {
      EXPECT_EQ(afterLoad, placed);
    }
    if (bad == Bad::Empty || bad == Bad::OneByte) {
      EXPECT_TRUE(target.loadedDefaults());
    }
  }
  if (!saveAfterRead) return;
  // The next save keeps a refused file beside itself, and says where; a file
  // that was read (or holds nothing) is simply replaced.
  const std::string bad0 = path + ".bad";
  if ((target.keptAside & Of(bad)) != 0) {
    EXPECT_EQ(FileBytes(bad0), placed);
    EXPECT_NE(saveErr.find("\"" + path + "\" was not used as it was when it was loaded: it is kept as \"" + bad0 + "\""),
              std::string::npos);
    EXPECT_EQ(std::count(saveErr.begin(), saveErr.end(), '\n'), 1);
    EXPECT_EQ(fs::file_size(path), target.madeWhenMissing) << "the save writes the file anew";
  } else {
    EXPECT_FALSE(fs::exists(bad0));
    EXPECT_EQ(saveErr.find(".bad"), std::string::npos);
  }
}

std::string RowName(const testing::TestParamInfo<Row>& info) {
  std::string name = Targets()[info.param.target].name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + kBadNames[static_cast<int>(info.param.bad)];
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BadPlayerFile, testing::ValuesIn(Rows()), RowName);

// ---------------------------------------------------------------- values

Bytes ConfigWith(void (*change)(ConfigRecord&)) {
  ConfigDataSetDefaults();
  ConfigRecord c = ConfigData;
  change(c);
  const auto* p = reinterpret_cast<const unsigned char*>(&c);
  return Bytes(p, p + sizeof c);
}
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
// The default system data with a change, in the file's scrambled form.
Bytes SystemWith(void (*change)(SystemRecord&)) {
  SystemDataSetDefaults();
  SystemRecord r = SystemData;
  change(r);
  const std::string scratch = SavedPath("scrambled.qsv");
  EXPECT_EQ(kiva::SaveDataFile(scratch.c_str(), &r, static_cast<int>(sizeof r), nullptr), 1);
  const Bytes bytes = FileBytes(scratch);
  fs::remove(scratch);
  return bytes;
}

// A value the game does not use as it was found, or uses although it makes
// no sense: one line names the file (its full path), the key, the value
// found and the value used. Rows without a line are values read as they are.
struct ValueRow {
  const char* what;
  const char* file;
  std::function<Bytes()> bytes;
  std::string said;  // what follows the file's quoted path ("": nothing is said)
  std::function<bool()> inUse;  // the value the game goes on with
};

void LoadAsTheGameDoes(const std::string& file) {
  if (file == "game.cfg") {
    ConfigDataSetDefaults();
    ConfigDataInit();
  } else if (file == "netcfg.ini") {
    NetworkConfigLoad();
  } else if (file == "game.rkg") {
    RankingLoad();
  } else if (file == "game.sys") {
    std::memset(&SystemData, 0, sizeof SystemData);
    SystemDataInit();
  } else {
    ExtOptionSetDefaults();
    ExtOptionLoadFrom(SavedPath(file.c_str()).c_str());
  }
}

const char kBody[] = "[BODY]\nPLAYMATE CODE=fwAAAQ\n";
const char kKeyboard1P[] =
    "-<KeyBoard 1P>-\nUP\t= [ 26 ]\nDOWN\t= [ 28 ]\nLEFT\t= [ 25 ]\nRIGHT\t= [ 27 ]\nWA\t= [ 5A ]\nWB\t= [ 58 ]\n"
    "SP\t= [ 41 ]\nDASH\t= [ 56 ]\nGUARD\t= [ 53 ]\nHYPER\t= [ 43 ]\nPAUSE\t= [ 54 ]\n";
std::string Keyboards() { return std::string(kKeyboard1P) + "-<KeyBoard 2P>-\n" + (kKeyboard1P + 16); }
const char kController2P[] = "-<GameController 2P>-\nInputBorder\t= [ 60536 ]\n";
const char kNoBody[] = "\": no [BODY] section; the defaults are used and the file is left as it is";
const char kNoneOfTheKeys[] =
    "is none of the keys of [BODY] (PLAYMATE CODE, PORT, INTERVAL, PLAYSIDE, BIND ADDRESS); nothing from its line is "
    "used";

std::vector<ValueRow> ValueRows() {
  auto netDefaults = [] { return NetConfig.port == kNetDefaultPort && NetConfig.inputDelay == 1 && NetConfig.playSide == 0; };
  return {
      {"music volume 57", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.bgmLevel = 57; }); },
       "\": bgmLevel \"57\" is not a volume level (0..10); 10 is used", [] { return ConfigData.bgmLevel == 10; }},
      {"sound volume -1", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.seLevel = -1; }); },
       "\": seLevel \"-1\" is not a volume level (0..10); 10 is used", [] { return ConfigData.seLevel == 10; }},
      {"aspect 3", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.aspect = 3; }); },
       "\": aspect \"3\" is not an aspect (0..2); 0 is used", [] { return ConfigData.aspect == 0; }},
      {"pad button 16", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.padButton[1][6] = 16; }); },
       "\": padButton[1][PAUSE] \"16\" is not a pad button (0..15); 6 is used",
       [] { return ConfigData.padButton[1][6] == 6; }},
      {"full screen 2", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.fullScreen = 2; }); },
       "\": fullScreen \"2\" is not a switch (0..1); 0 is used", [] { return ConfigData.fullScreen == 0; }},
      {"full-colour screen 255", "game.cfg",
       [] { return ConfigWith([](ConfigRecord& c) { c.fullColourScreen = 255; }); },
       "\": fullColourScreen \"255\" is not a switch (0..1); 1 is used",
       [] { return ConfigData.fullColourScreen == 1; }},
      {"full-colour texture 7", "game.cfg",
       [] { return ConfigWith([](ConfigRecord& c) { c.fullColourTexture = 7; }); },
       "\": fullColourTexture \"7\" is not a switch (0..1); 1 is used",
       [] { return ConfigData.fullColourTexture == 1; }},
      {"launch dialog 9", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.showLaunchDialog = 9; }); },
       "\": showLaunchDialog \"9\" is not a switch (0..1); 1 is used",
       [] { return ConfigData.showLaunchDialog == 1; }},
      {"no time limit -5", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.noTimeLimit = -5; }); },
       "\": noTimeLimit \"-5\" is not a switch (0..1); 0 is used", [] { return ConfigData.noTimeLimit == 0; }},
      {"no time limit 1", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.noTimeLimit = 1; }); }, "",
       [] { return ConfigData.noTimeLimit == 1; }},
      {"padding 1", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.padding = 1; }); },
       "\": padding \"1\" is not zero; 0 is used", [] { return ConfigData.padding == 0; }},
      {"a negative score", "game.rkg",
       [] {
         RankingSetDefaults();
         RankingTables[1][2].score = -5;
         const auto* p = reinterpret_cast<const unsigned char*>(RankingTables);
         return Bytes(p, p + sizeof RankingTables);
       },
       "\": table 1 entry 3 score \"-5\" is out of range (0 or more); 0 is used",
       [] { return RankingTables[1][2].score == 0 && RankingTables[1][1].score == 9000; }},
      {"characters out of range after a letter", "game.rkg",
       [] {
         RankingSetDefaults();
         RankingTables[0][0].name[3] = 46;
         RankingTables[0][4].chara = 19;
         RankingTables[2][9].chara = -1;
         const auto* p = reinterpret_cast<const unsigned char*>(RankingTables);
         return Bytes(p, p + sizeof RankingTables);
       },
       "\": table 0 entry 1 name letter 4 \"46\" is out of range (0..45) (and 2 more values out of range: 2 "
       "characters become 0 (none)); 45 (a blank) is used",
       [] { return RankingTables[0][0].name[3] == 45 && RankingTables[0][4].chara == 0; }},
      {"system data head 901", "game.sys", [] { return SystemWith([](SystemRecord& r) { r.head = 901; }); },
       "\": head \"901\" is not 900; 900 is used", [] { return SystemData.head == 900; }},
      {"PELLA's unlock 7", "game.sys",
       [] { return SystemWith([](SystemRecord& r) { r.charaUnlocked[CHARA_PELLA] = 7; }); },
       "\": charaUnlocked[3] \"7\" is out of range (0..1); 1 is used",
       [] { return SystemData.charaUnlocked[CHARA_PELLA] == 1; }},
      {"ROSK's unlock 7", "game.sys",
       [] { return SystemWith([](SystemRecord& r) { r.charaUnlocked[CHARA_ROSK] = 7; }); },
       "\": charaUnlocked[16] \"7\" is out of range (0..1); 0 is used",
       [] { return SystemData.charaUnlocked[CHARA_ROSK] == 0; }},
      {"stage unlock 255", "game.sys", [] { return SystemWith([](SystemRecord& r) { r.stageUnlocked[15] = 255; }); },
       "\": stageUnlocked[15] \"255\" is out of range (0..1); 1 is used",
       [] { return SystemData.stageUnlocked[15] == 1; }},
      {"music unlock 2", "game.sys", [] { return SystemWith([](SystemRecord& r) { r.bgmUnlocked[20] = 2; }); },
       "\": bgmUnlocked[20] \"2\" is out of range (0..1); 0 is used", [] { return SystemData.bgmUnlocked[20] == 0; }},
      {"system data padding 1", "game.sys", [] { return SystemWith([](SystemRecord& r) { r.padding[2] = 1; }); },
       "\": padding[2] \"1\" is not zero; 0 is used", [] { return SystemData.padding[2] == 0; }},
      {"play count -1", "game.sys", [] { return SystemWith([](SystemRecord& r) { r.playCount = -1; }); },
       "\": playCount \"-1\" is out of range (0 or more); 0 is used", [] { return SystemData.playCount == 0; }},
      {"play count INT_MIN", "game.sys", [] { return SystemWith([](SystemRecord& r) { r.playCount = INT_MIN; }); },
       "\": playCount \"-2147483648\" is out of range (0 or more); 0 is used",
       [] { return SystemData.playCount == 0; }},
      {"play count INT_MAX, where counting stops", "game.sys",
       [] { return SystemWith([](SystemRecord& r) { r.playCount = INT_MAX; }); }, "",
       [] { return SystemData.playCount == INT_MAX; }},
      {"clear count -1", "game.sys", [] { return SystemWith([](SystemRecord& r) { r.arcadeClears[1] = -1; }); },
       "\": arcadeClears[1] \"-1\" is out of range (0 or more); 0 is used",
       [] { return SystemData.arcadeClears[1] == 0; }},
      {"cleared mark 2", "game.sys", [] { return SystemWith([](SystemRecord& r) { r.arcadeCleared[2][10] = 2; }); },
       "\": arcadeCleared[2][10] \"2\" is out of range (0..1); 0 is used",
       [] { return SystemData.arcadeCleared[2][10] == 0; }},
      {"progress the game writes", "game.sys",
       [] {
         return SystemWith([](SystemRecord& r) {
           r.charaUnlocked[CHARA_GORSE] = 1;  // opened by hand as the tests do: any character may be
           r.charaUnlocked[CHARA_PELLA] = 0;
           r.playCount = 12345;
           r.arcadeClears[3] = 7;
           r.arcadeCleared[0][CHARA_GORSE] = 1;
         });
       },
       "",
       [] {
         return SystemData.charaUnlocked[CHARA_GORSE] == 1 && SystemData.charaUnlocked[CHARA_PELLA] == 0 &&
                SystemData.playCount == 12345 && SystemData.arcadeClears[3] == 7;
       }},
      {"values of several kinds out of range", "game.sys",
       [] {
         return SystemWith([](SystemRecord& r) {
           r.head = 0;
           r.charaUnlocked[CHARA_PELLA] = 9;
           r.charaUnlocked[CHARA_ROSK] = 9;
           r.stageUnlocked[0] = 255;
           r.playCount = -5;
           r.arcadeCleared[0][0] = 3;
         });
       },
       "\": head \"0\" is not 900 (and 5 more values out of range: 2 character unlocks become their defaults, 1 "
       "stage unlock becomes its default, 1 play count becomes 0, 1 cleared mark becomes 0); 900 is used",
       [] {
         return SystemData.head == 900 && SystemData.charaUnlocked[CHARA_PELLA] == 1 &&
                SystemData.charaUnlocked[CHARA_ROSK] == 0 && SystemData.stageUnlocked[0] == 0 &&
                SystemData.playCount == 0 && SystemData.arcadeCleared[0][0] == 0;
       }},
      {"a code cut short", "netcfg.ini", [] { return Text("[BODY]\nPLAYMATE CODE=fA\n"); },
       "\": PLAYMATE CODE \"fA\" is shorter than six letters; \"fAAAAA\" (124.0.0.0) is used",
       [] { return std::string(NetConfig.peerAddress) == "124.0.0.0"; }},
      {"a code of 100000 letters", "netcfg.ini",
       [] { return Text("[BODY]\nPLAYMATE CODE=" + std::string(100000, 'A') + "\n"); },
       "\": PLAYMATE CODE \"" + std::string(40, 'A') + "...\" is longer than six letters; \"AAAAAA\" (0.0.0.0) is used",
       [] { return std::string(NetConfig.peerAddress) == "0.0.0.0"; }},
      {"a code with other characters", "netcfg.ini", [] { return Text("[BODY]\nPLAYMATE CODE=wA-A.A\n"); },
       "\": PLAYMATE CODE \"wA-A.A\" holds characters other than A-Z, a-z, 0-9, ! and ?; \"wAAAAA\" (192.0.0.0) "
       "is used",
       [] { return std::string(NetConfig.peerAddress) == "192.0.0.0"; }},
      {"a code no address gives", "netcfg.ini", [] { return Text("[BODY]\nPLAYMATE CODE=wKgAAB\n"); },
       "\": PLAYMATE CODE \"wKgAAB\" does not end in A, Q, g or w; \"wKgAAA\" (192.168.0.0) is used",
       [] { return std::string(NetConfig.peerAddress) == "192.168.0.0"; }},
      {"a code", "netcfg.ini", [] { return Text("[BODY]\nPLAYMATE CODE=wKgAAQ\n"); }, "",
       [] { return std::string(NetConfig.peerAddress) == "192.168.0.1"; }},
      {"no code", "netcfg.ini", [] { return Text("[BODY]\nPLAYMATE CODE=\n"); }, "",
       [] { return std::string(NetConfig.peerAddress) == "0.0.0.0"; }},
      {"pad button 15", "game.cfg", [] { return ConfigWith([](ConfigRecord& c) { c.padButton[0][0] = 15; }); }, "",
       [] { return ConfigData.padButton[0][0] == 15; }},
      {"port 99999", "netcfg.ini", [] { return Text(std::string(kBody) + "PORT=99999\n"); },
       "\": PORT \"99999\" is out of range (1..65535); 14142 is used", [] { return NetConfig.port == 14142; }},
      {"port 0", "netcfg.ini", [] { return Text(std::string(kBody) + "PORT=0\n"); },
       "\": PORT \"0\" is out of range (1..65535); 14142 is used", [] { return NetConfig.port == 14142; }},
      {"a NUL inside the port", "netcfg.ini", [] { return Text(std::string(kBody) + "PORT=14" + '\0' + "142\n"); },
       "\": PORT \"14\\0142\" is not a whole number; 14 is used", [] { return NetConfig.port == 14; }},
      {"port 65535", "netcfg.ini", [] { return Text(std::string(kBody) + "PORT=65535\n"); }, "",
       [] { return NetConfig.port == 65535; }},
      {"interval 30", "netcfg.ini", [] { return Text(std::string(kBody) + "INTERVAL=30\n"); },
       "\": INTERVAL \"30\" is out of range (0..29); 0 is used", [] { return NetConfig.inputDelay == 1; }},
      {"interval -1", "netcfg.ini", [] { return Text(std::string(kBody) + "INTERVAL=-1\n"); },
       "\": INTERVAL \"-1\" is out of range (0..29); 0 is used", [] { return NetConfig.inputDelay == 1; }},
      {"interval 5", "netcfg.ini", [] { return Text(std::string(kBody) + "INTERVAL= 5 \n"); }, "",
       [] { return NetConfig.inputDelay == 6; }},
      {"play side 2", "netcfg.ini", [] { return Text(std::string(kBody) + "PLAYSIDE=2\n"); },
       "\": PLAYSIDE \"2\" is out of range (0..1); 0 is used", [] { return NetConfig.playSide == 0; }},
      {"key PROT", "netcfg.ini", [] { return Text(std::string(kBody) + "PROT=7000\n"); },
       std::string("\": key \"PROT\" ") + kNoneOfTheKeys, [] { return NetConfig.port == 14142; }},
      {"key BINDADDRESS", "netcfg.ini", [] { return Text(std::string(kBody) + "BINDADDRESS=127.0.0.2\n"); },
       std::string("\": key \"BINDADDRESS\" ") + kNoneOfTheKeys, [] { return NetConfig.bindAddress[0] == '\0'; }},
      {"key IPCODE", "netcfg.ini", [] { return Text("[BODY]\nIPCODE=wKgAAQ\nPORT=7000\n"); },
       std::string("\": key \"IPCODE\" ") + kNoneOfTheKeys,
       [] { return std::string(NetConfig.peerAddress) == "0.0.0.0" && NetConfig.port == 7000; }},
      {"a line without '='", "netcfg.ini", [] { return Text(std::string(kBody) + "PORT 7000\n"); },
       std::string("\": key \"PORT 7000\" ") + kNoneOfTheKeys, [] { return NetConfig.port == 14142; }},
      {"keys in other letter case, comments and other sections", "netcfg.ini",
       [] { return Text("; settings\n[body]\nport = 7000\n# note\nPlaySide=1\n[OTHER]\nPROT=1\n"); }, "",
       [] { return NetConfig.port == 7000 && NetConfig.playSide == 1; }},
      {"bind address 999.1.1.1", "netcfg.ini", [] { return Text(std::string(kBody) + "BIND ADDRESS=999.1.1.1\n"); },
       "\": BIND ADDRESS \"999.1.1.1\" is not an IPv4 address such as 127.0.0.1; every interface is used",
       [] { return NetConfig.bindAddress[0] == '\0'; }},
      {"binary", "netcfg.ini",
       [] {
         std::mt19937 draw(11);
         Bytes b;
         for (int i = 0; i < 300; ++i) b.push_back(static_cast<unsigned char>(draw()));
         return b;
       },
       kNoBody, netDefaults},
      {"8 MB without a section", "netcfg.ini", [] { return Bytes(8u << 20, 'x'); }, kNoBody, netDefaults},
      {"keys without a section", "netcfg.ini", [] { return Text("PORT=7000\nINTERVAL=3\n"); }, kNoBody, netDefaults},
      {"threshold 2147483647", "exoption.txt",
       [] { return Text(Keyboards() + "-<GameController 1P>-\nInputBorder\t= [ 2147483647 ]\n" + kController2P); },
       "\": InputBorder (1P) \"2147483647\" is beyond the pad's axes (65535): its directions never count; "
       "2147483647 is used",
       [] { return KeyTable[KEY_ROW_INPUT_BORDER][0] == 2147483647; }},
      {"threshold 0", "exoption.txt",
       [] {
         return Text(Keyboards() + "-<GameController 1P>-\nInputBorder\t= [ 60536 ]\n-<GameController 2P>-\n"
                                   "InputBorder\t= [ 0 ]\n");
       },
       "\": InputBorder (2P) \"0\" is below 1: the resting pad counts as pushed every way; 0 is used",
       [] { return KeyTable[KEY_ROW_INPUT_BORDER][1] == 0; }},
      {"threshold 65535", "exoption.txt",
       [] { return Text(Keyboards() + "-<GameController 1P>-\nInputBorder\t= [ 65535 ]\n" + kController2P); }, "",
       [] { return KeyTable[KEY_ROW_INPUT_BORDER][0] == 65535; }},
      {"key 1FF", "exoption.txt",
       [] {
         std::string keys = Keyboards();
         keys.replace(keys.find("26"), 2, "1FF");
         return Text(keys + "-<GameController 1P>-\nInputBorder\t= [ 60536 ]\n" + kController2P);
       },
       "\": UP (1P) \"1FF\" is not a key code (hexadecimal 01..FE); hexadecimal 26 is used",
       [] { return KeyTable[KEY_ROW_UP][0] == 0x26; }},
      {"key 100000026", "exoption.txt",
       [] {
         std::string keys = Keyboards();
         keys.replace(keys.find("26"), 2, "100000026");
         return Text(keys + "-<GameController 1P>-\nInputBorder\t= [ 60536 ]\n" + kController2P);
       },
       "\": UP (1P) \"100000026\" is not a key code (hexadecimal 01..FE); hexadecimal 26 is used",
       [] { return KeyTable[KEY_ROW_UP][0] == 0x26; }},
      {"threshold 99999999999", "exoption.txt",
       [] { return Text(Keyboards() + "-<GameController 1P>-\nInputBorder\t= [ 99999999999 ]\n" + kController2P); },
       "\": InputBorder (1P) \"99999999999\" is beyond the pad's axes (65535): its directions never count; "
       "2147483647 is used",
       [] { return KeyTable[KEY_ROW_INPUT_BORDER][0] == 2147483647; }},
      {"2P key 0", "exoption.txt",
       [] {
         std::string keys = Keyboards();
         keys.replace(keys.rfind("HYPER\t= [ 43 ]"), 14, "HYPER\t= [ 0 ]");
         return Text(keys + "-<GameController 1P>-\nInputBorder\t= [ 60536 ]\n" + kController2P);
       },
       "\": HYPER (2P) \"0\" is not a key code (hexadecimal 01..FE); hexadecimal 45 is used",
       [] { return KeyTable[KEY_ROW_HYPER][1] == 'E' && KeyTable[KEY_ROW_GUARD][1] == 0x53; }},
      {"1P's GUARD on HYPER's key", "exoption.txt",
       [] {
         std::string keys = Keyboards();
         keys.replace(keys.find("GUARD\t= [ 53 ]"), 14, "GUARD\t= [ 43 ]");
         return Text(keys + "-<GameController 1P>-\nInputBorder\t= [ 60536 ]\n" + kController2P);
       },
       "\": HYPER (1P) \"43\" is also the key of GUARD (1P): a press of it acts as both; hexadecimal 43 is used",
       [] { return KeyTable[KEY_ROW_GUARD][0] == 0x43 && KeyTable[KEY_ROW_HYPER][0] == 0x43; }},
      {"a byte-order mark and CR LF", "exoption.txt",
       [] {
         std::string text = "\xEF\xBB\xBF";
         for (char c : Keyboards() + "-<GameController 1P>-\nInputBorder\t= [ 30000 ]\n" + kController2P)
           text += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return Text(text);
       },
       "", [] { return KeyTable[KEY_ROW_INPUT_BORDER][0] == 30000 && KeyTable[KEY_ROW_PAUSE][1] == 0x54; }},
  };
}

class ValueReplaced : public BadPlayerFile {};

TEST_F(ValueReplaced, EachValueNamesFileKeyFoundAndUsed) {
  for (const ValueRow& row : ValueRows()) {
    SCOPED_TRACE(row.what);
    SaveFolderAvailable();  // each row as at a start of its own: lines said before are said again
    const std::string path = SavedPath(row.file);
    const Bytes bytes = row.bytes();
    WriteBytes(path, bytes);
    testing::internal::CaptureStderr();
    LoadAsTheGameDoes(row.file);
    const std::string err = testing::internal::GetCapturedStderr();
    if (row.said.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(err.rfind("tr2: ", 0), 0u) << err;
      EXPECT_NE(err.find("\"" + path + row.said + "\n"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_TRUE(row.inUse());
    EXPECT_EQ(FileBytes(path), bytes);  // the file is left as it is
    fs::remove(path);
  }
}

// A settings or ranking file holding a value the game never writes is not the
// game's file as it saved it: the next save keeps it aside byte for byte
// first. One holding only values the game writes is replaced without a copy.
TEST_F(ValueReplaced, ASaveKeepsAFileWithAValueOutOfRangeAsItWas) {
  int rows = 0;
  for (const ValueRow& row : ValueRows()) {
    const std::string file = row.file;
    if (file != "game.cfg" && file != "game.rkg" && file != "game.sys") continue;
    SCOPED_TRACE(row.what);
    ++rows;
    SaveFolderAvailable();
    const std::string path = SavedPath(row.file);
    const Bytes bytes = row.bytes();
    WriteBytes(path, bytes);
    testing::internal::CaptureStderr();
    LoadAsTheGameDoes(file);
    const bool saved = file == "game.cfg" ? ConfigDataSave() : file == "game.sys" ? SystemDataSave() : RankingSave();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(saved);
    if (row.said.empty()) {
      EXPECT_FALSE(fs::exists(path + ".bad")) << err;
    } else {
      EXPECT_EQ(FileBytes(path + ".bad"), bytes);
      EXPECT_NE(err.find("it is kept as \"" + path + ".bad\""), std::string::npos) << err;
    }
    EXPECT_EQ(TemporariesBeside(path), 0);
    fs::remove(path);
    fs::remove(path + ".bad");
  }
  EXPECT_GE(rows, 20);
}

// 72 random bytes (a whole record of nonsense), the launch dialog's save
// after it: every field out of range is named, and the file is kept aside
// byte for byte before the save writes the settings.
TEST_F(ValueReplaced, SettingsOfRandomBytesAreNamedAndKeptBeforeTheySaveAgain) {
  const std::string path = SavedPath("game.cfg");
  Bytes random;
  std::mt19937 draw(72);
  for (int i = 0; i < 72; ++i) random.push_back(static_cast<unsigned char>(draw()));
  WriteBytes(path, random);
  testing::internal::CaptureStderr();
  ConfigDataSetDefaults();
  ConfigDataInit();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(FileBytes(path), random) << "a load never writes";
  for (const char* key : {"padButton[0][WA]", "fullScreen", "fullColourScreen", "fullColourTexture",
                          "showLaunchDialog", "bgmLevel", "seLevel", "noTimeLimit", "aspect", "padding"})
    EXPECT_NE(err.find("\": " + std::string(key) + " \""), std::string::npos) << key << "\n" << err;
  const ConfigRecord inUse = ConfigData;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ConfigDataSave());
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "tr2: \"" + path + "\" was not used as it was when it was loaded: it is kept as \"" + path +
                     ".bad\" and the save writes a new one\n");
  EXPECT_EQ(FileBytes(path + ".bad"), random);
  const Bytes written = FileBytes(path);
  ASSERT_EQ(written.size(), sizeof inUse);
  EXPECT_EQ(std::memcmp(written.data(), &inUse, sizeof inUse), 0);
}

// A file of one record as long as a gigabyte (sparse: nothing of it is on the
// disk) is read for its record and one byte more (the thread's count of bytes
// read tells), said with its size, used, and kept aside whole by the next
// save.
TEST_F(ValueReplaced, AGigabyteFileIsReadOnlyAsFarAsItsRecord) {
  struct File {
    const char* name;
    size_t record;
    std::function<void()> fill;  // puts a known record in place
    std::function<bool()> save;
    std::function<bool()> read;  // the record the file starts with is in use
  };
  const File files[] = {
      {"game.cfg", 72,
       [] {
         ConfigDataSetDefaults();
         ConfigData.seLevel = 4;
       },
       [] { return ConfigDataSave(); }, [] { return ConfigData.seLevel == 4; }},
      {"game.sys", 172,
       [] {
         SystemDataSetDefaults();
         SystemData.playCount = 31;
       },
       [] { return SystemDataSave(); }, [] { return SystemData.playCount == 31; }},
      {"game.rkg", 1440,
       [] {
         RankingSetDefaults();
         RankingTables[2][0].score = 77777;
       },
       [] { return RankingSave(); }, [] { return RankingTables[2][0].score == 77777; }},
  };
  constexpr uintmax_t kGigabyte = uintmax_t{1} << 30;
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    SaveFolderAvailable();
    const std::string path = SavedPath(f.name);
    f.fill();
    ASSERT_TRUE(f.save());
    fs::resize_file(path, kGigabyte);
    // Read over records that are not the file's.
    ConfigDataSetDefaults();
    SystemDataSetDefaults();
    RankingSetDefaults();
    uint64_t readBefore = 0;
    uint64_t readAfter = 0;
    ASSERT_TRUE(BytesReadByThisThread(&readBefore));
    testing::internal::CaptureStderr();
    LoadAsTheGameDoes(f.name);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(BytesReadByThisThread(&readAfter));
    EXPECT_LT(readAfter - readBefore, kMostReadForARecord) << "the load read on past the record";
    EXPECT_EQ(err, "tr2: read only the start of \"" + path + "\": 1073741824 bytes, longer than its " +
                       std::to_string(f.record) + "; the record at its start is used, the bytes after it are not\n");
    EXPECT_TRUE(f.read());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(f.save());
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("it is kept as \"" + path + ".bad\""), std::string::npos) << err;
    EXPECT_EQ(fs::file_size(path + ".bad"), kGigabyte);
    EXPECT_EQ(fs::file_size(path), f.record);
    fs::remove(path + ".bad");
  }
}

// Each key of the settings' section that is none of its keys is named; past
// the eighth, the eighth line counts the rest.
TEST_F(ValueReplaced, KeysThatAreNoneOfTheSettingsAreNamedEightAtMost) {
  const std::string path = SavedPath("netcfg.ini");
  std::string text = std::string(kBody) + "PORT=7000\n";
  for (int i = 1; i <= 10; ++i) text += "KEY" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  WriteBytes(path, Text(text));
  testing::internal::CaptureStderr();
  NetworkConfigLoad();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 8) << err;
  EXPECT_NE(err.find("tr2: \"" + path + "\": key \"KEY1\" " + kNoneOfTheKeys + "\n"), std::string::npos) << err;
  EXPECT_NE(err.find("tr2: \"" + path +
                     "\": key \"KEY8\" is none of the keys of [BODY] (PLAYMATE CODE, PORT, INTERVAL, PLAYSIDE, BIND "
                     "ADDRESS) (and 2 more lines whose keys are none of them); nothing from its line is used\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("KEY9"), std::string::npos) << err;
  EXPECT_EQ(NetConfig.port, 7000);
}

// exoption.txt is read beside the program (the current folder): its line
// names it by its full path all the same.
TEST_F(ValueReplaced, TheKeyBindingsFileIsNamedByItsFullPath) {
  const fs::path before = fs::current_path();
  fs::current_path(SavePath);
  WriteBytes("exoption.txt", Text(Keyboards() + "-<GameController 1P>-\nInputBorder\t= [ -5 ]\n"));
  testing::internal::CaptureStderr();
  ExtOptionInit();
  const std::string err = testing::internal::GetCapturedStderr();
  fs::current_path(before);
  EXPECT_NE(err.find("tr2: \"" + SavedPath("exoption.txt") + "\": InputBorder (1P) \"-5\""), std::string::npos)
      << err;
}

// A refused file kept aside never replaces an earlier one: the next name is
// taken, and the line says which.
TEST_F(ValueReplaced, AKeptFileNeverReplacesAnEarlierOne) {
  const std::string path = SavedPath("game.rkg");
  const Bytes first(300, 'a');
  const Bytes second(200, 'b');
  WriteBytes(path + ".bad", Text("kept by hand"));
  for (int n = 1; n <= 2; ++n) {
    const Bytes& bytes = n == 1 ? first : second;
    WriteBytes(path, bytes);
    RankingLoad();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RankingSave());
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string kept = path + ".bad." + std::to_string(n);
    EXPECT_NE(err.find("it is kept as \"" + kept + "\""), std::string::npos) << err;
    EXPECT_EQ(FileBytes(kept), bytes);
  }
  EXPECT_EQ(FileBytes(path + ".bad"), Text("kept by hand"));
  // A file that was read is replaced without a copy.
  RankingLoad();
  EXPECT_TRUE(RankingSave());
  EXPECT_FALSE(fs::exists(path + ".bad.3"));
}

// When every name from NAME.bad to NAME.bad.999 is taken the refused file
// (or the symbolic link to nowhere) stays where it is, nothing replaces it,
// and the line says why.
TEST_F(ValueReplaced, WhenEveryKeptNameIsTakenTheSaveSaysSoAndReplacesNothing) {
  const std::string path = SavedPath("game.rkg");
  WriteBytes(path + ".bad", Text("0"));
  for (int n = 1; n <= 999; ++n) WriteBytes(path + ".bad." + std::to_string(n), Text("0"));
  const Bytes refused(300, 'r');
  const std::string nowhere = (documents_ / "unmounted" / "game.rkg").string();
  const struct {
    const char* what;
    std::function<void()> place;
    std::string there;  // what the line says lies at the file's name
  } rows[] = {
      {"a refused file", [&] { WriteBytes(path, refused); }, "the file there was not used when it was loaded"},
      {"a symbolic link to nowhere", [&] { fs::create_symlink(nowhere, path); },
       "the symbolic link there leads to \"" + nowhere + "\", which is not there,"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.place();
    RankingLoad();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RankingSave());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tr2: could not save \"" + path + "\": " + row.there + " and cannot be kept aside (\"" + path +
                       ".bad\" to \"" + path + ".bad.999\" are all taken); it is not replaced\n");
    if (fs::is_symlink(path)) {
      EXPECT_EQ(fs::read_symlink(path).string(), nowhere);
    } else {
      EXPECT_EQ(FileBytes(path), refused);
    }
    EXPECT_FALSE(fs::exists(path + ".bad.1000"));
    EXPECT_EQ(TemporariesBeside(path), 0);
    fs::remove(path);
  }
}

// A ranking file of the right size whose letters and characters are out of
// range (random bytes) is read with those values replaced, says so in one
// line, and is kept aside before the next save writes the tables over it.
TEST_F(ValueReplaced, ARankingOfRandomBytesIsNamedAndKeptBeforeItIsReplaced) {
  const std::string path = SavedPath("game.rkg");
  Bytes random;
  std::mt19937 draw(11);
  for (int i = 0; i < 1440; ++i) random.push_back(static_cast<unsigned char>(draw()));
  WriteBytes(path, random);
  testing::internal::CaptureStderr();
  RankingLoad();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("tr2: \"" + path + "\": table 0 entry 1 name letter 1 \""), std::string::npos) << err;
  // The first value replaced, then how many more of each kind and what
  // each kind became.
  EXPECT_NE(err.find("(and 346 more values out of range: 27 scores become 0, 279 name letters become 45 (a blank), "
                     "40 characters become 0 (none)); 45 (a blank) is used\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  for (const auto& table : RankingTables)
    for (const RankingEntry& e : table)
      for (int32_t letter : e.name) EXPECT_TRUE(letter >= 0 && letter < kRankingLetterCount);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RankingSave());
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("it is kept as \"" + path + ".bad\""), std::string::npos) << err;
  EXPECT_EQ(FileBytes(path + ".bad"), random);
  EXPECT_EQ(fs::file_size(path), 1440u);
}

}  // namespace
