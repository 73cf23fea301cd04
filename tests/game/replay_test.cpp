/*
 * Exercises the replay format and its helpers against real files in a save folder. A record built
 * by SampleRecord is saved under the first free tmr2_NNN.rpl name, then checked two ways: as raw
 * bytes and through ReplayLoad. The raw-byte checks rely on this layout: a 108-byte header, then
 * four bytes per frame (side 1's word, then side 2's, little-endian), then a CP932 text trailer.
 * Most damage tests start from a valid file, patch one header field and require ReplayLoad and
 * ReplayList to refuse the same files. Tests that need no save folder clear the global SavePath
 * and restore it afterwards.
 */
#include "game/shell/replay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/shell/mainloop.h"
#include "game/shell/savepath.h"
#include "platform/textcode.h"
#include "support/concurrent_saves.h"
#include "support/savepath_fixture.h"

namespace {

// Builds a recognisable local match through ReplayMakeHeader, then fills in the fields a battle
// would set later, plus one word per frame for each side. Side 1's word for frame i is (i * 37) &
// 0x7FF, so frame 50 holds 1850.
ReplayRecord SampleRecord(int frames = 600) {
  ReplayRecord r{};
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_LOCAL;
  m.difficulty = DIFFICULTY_HARD;
  m.controller[0] = 0;
  m.controller[1] = 1;
  m.chara[0] = CHARA_PELLA;
  m.chara[1] = CHARA_EBBE;
  m.colour[0] = 0;
  m.colour[1] = 1;
  m.stage = 12;
  m.bgm = 16;
  ReplayMakeHeader(r, m);
  // ReplayMakeHeader resets the header (see MakeHeaderStartsAFreshRecord), so these non-zero
  // values are set after it, where a lost byte would show in the comparisons.
  r.header.controlScheme[1] = 1;
  r.header.handicap[0] = 3;
  r.header.bgm = 16;
  r.header.timeLimit = 180;
  r.header.winner = 1;
  r.header.winMessage = 11;
  for (int i = 0; i < frames; ++i) {
    r.keys[0].push_back(static_cast<ButtonWord>((i * 37) & 0x7FF));
    // Every fiftieth frame of side 2 holds 0x4000, the word playback pads with, so the round trip
    // must keep it as stored data too.
    r.keys[1].push_back(i % 50 == 0 ? 0x4000 : static_cast<ButtonWord>((i * 11) & 0x7FF));
  }
  return r;
}

class ReplayTest : public SaveFolderTest {
 protected:
  std::filesystem::path ReplayFile(const char* name) const { return SaveFile("replay") / name; }
  // Saved as the result screen saves: under the first free number.
  std::string Save(ReplayRecord& r) {
    // Starts empty so that a failed save returns an empty path; EXPECT_GE records the failure but
    // still lets the test go on.
    char path[kSavePathSize] = "";
    EXPECT_GE(ReplaySaveUnderFreeNumber(r, path, sizeof path), 0);
    return path;
  }
};

TEST_F(ReplayTest, SavedReplaysLoadBackBitForBit) {
  ReplayRecord r = SampleRecord();
  const std::string path = Save(r);
  // SampleRecord never sets frameCount, so 600 here comes from the save. The date checks are loose
  // so they pass on any day.
  EXPECT_EQ(r.header.frameCount, 600);
  EXPECT_GE(r.header.year, 2000);
  EXPECT_GE(r.header.month, 1);
  EXPECT_LE(r.header.day, 31);

  const std::vector<unsigned char> bytes = ReadBytes(path);
  // The header plus 600 frames of four bytes is 108 + 2400 = 2508 bytes; strictly more means a
  // trailer follows the keys.
  ASSERT_GT(bytes.size(), 108u + 600 * 4);
  // The first 108 bytes are the header struct in memory order, compared as raw bytes.
  EXPECT_EQ(std::memcmp(bytes.data(), &r.header, 108), 0);
  int32_t magic = 0;
  std::memcpy(&magic, bytes.data(), 4);
  EXPECT_EQ(magic, 1100);
  // Frame 50: side 1's word, then side 2's (never received), little-endian.
  const unsigned char* f50 = bytes.data() + 108 + 50 * 4;
  // Frame 50 starts at 108 + 50 * 4 = 308; its first two bytes are side 1's word, 1850.
  EXPECT_EQ(f50[0] | f50[1] << 8, (50 * 37) & 0x7FF);
  EXPECT_EQ(f50[2] | f50[3] << 8, 0x4000);
  // A successful save leaves no file at SaveTempPath beside the replay.
  EXPECT_FALSE(std::filesystem::exists(SaveTempPath(path.c_str())));

  ReplayRecord back{};
  ASSERT_TRUE(ReplayLoad(path.c_str(), back));
  EXPECT_EQ(std::memcmp(&back.header, &r.header, sizeof r.header), 0);
  EXPECT_EQ(back.keys[0], r.keys[0]);
  EXPECT_EQ(back.keys[1], r.keys[1]);
  // Playback reads exactly the stored frames, then "no key".
  EXPECT_EQ(ReplayGetKey(back, 0, 599), r.keys[0][599]);
  // Frame 600 is one past the last stored frame. Frames past the end, sides other than 0 and 1,
  // and negative frames all read as 0x4000.
  EXPECT_EQ(ReplayGetKey(back, 0, 600), 0x4000);
  EXPECT_EQ(ReplayGetKey(back, 1, 100000), 0x4000);
  EXPECT_EQ(ReplayGetKey(back, 2, 0), 0x4000);
  EXPECT_EQ(ReplayGetKey(back, 0, -1), 0x4000);
}

TEST_F(ReplayTest, TheTrailerIsShiftJisWithCrLf) {
  struct Case {
    int32_t mode;
    int32_t winner;
    bool difficultyLine;
  };
  // Two cases: a match won by side 2 with no difficulty line, and an arcade run won by side 1 that
  // has one.
  for (const Case& c : {Case{GAMEMODE_MATCH, 1, false}, Case{GAMEMODE_ARCADE, 0, true}}) {
    SCOPED_TRACE(c.mode);
    ReplayRecord r = SampleRecord(10);
    r.header.mode = c.mode;
    r.header.winner = c.winner;
    const std::string path = Save(r);
    const std::vector<unsigned char> bytes = ReadBytes(path);
    // SampleRecord(10) stores 10 frames, so the trailer starts at 108 + 10 * 4 = 148.
    const std::string raw(bytes.begin() + 108 + 40, bytes.end());
    // CP932 on disk: "■" is 0x81 0xA1; every line break is CR LF.
    EXPECT_EQ(raw.substr(0, 2), "\r\n");
    EXPECT_NE(raw.find("\r\n\x81\xA1Version:\tTempest Rondo 2 ver1.0 Trial\r\n"), std::string::npos);
    // Any LF without a CR right before it fails, and the message carries its index.
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\n') {
        ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << i;
      }
    }
    // Converting the trailer lets the remaining checks use UTF-8 literals.
    const std::string text = platform::Cp932ToUtf8(raw);
    EXPECT_NE(text.find("■GameMode:\t" + std::string(c.mode == GAMEMODE_ARCADE ? "ARCADE" : "MATCH")),
              std::string::npos);
    // The difficulty line must be present exactly when the case expects it, so an extra line fails
    // the check as well as a missing one.
    EXPECT_EQ(text.find("■Difficulty:\tHARD\r\n") != std::string::npos, c.difficultyLine);
    // [W] marks the winning side; winner 0 is the 1P side.
    EXPECT_NE(text.find(c.winner == 0 ? "■1P-side:\tPELLA\t[W]\r\n■2P-side:\tEBBE\r\n"
                                      : "■1P-side:\tPELLA\r\n■2P-side:\tEBBE\t[W]\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("テキストエディタ等による編集は行わないでください。\r\n"), std::string::npos);
    const size_t time = text.find("■Time:\t\t");
    ASSERT_NE(time, std::string::npos);
    // asctime's form, then an empty line.
    const size_t eol = text.find("\r\n", time);
    // The time text between its label and CR LF is 24 characters, asctime's output without its
    // trailing newline.
    EXPECT_EQ(eol - time - std::strlen("■Time:\t\t"), 24u);
    // The time line's CR LF is followed at once by a second one, the empty line.
    EXPECT_EQ(text.substr(eol, 4), "\r\n\r\n");
  }
}

TEST_F(ReplayTest, NewReplaysTakeTheFirstFreeNumber) {
  ReplayRecord r = SampleRecord(5);
  // Five saves take numbers 000 to 004.
  for (int i = 0; i < 5; ++i) Save(r);
  EXPECT_TRUE(std::filesystem::exists(ReplayFile("tmr2_004.rpl")));
  std::filesystem::remove(ReplayFile("tmr2_002.rpl"));
  char path[kSavePathSize];
  // Removing 002 opens a gap; the search must return that lowest free number, not one after 004.
  EXPECT_EQ(ReplayFindFreeName(path, sizeof path), 2);
  EXPECT_EQ(std::filesystem::path(path), ReplayFile("tmr2_002.rpl"));
  // Twelve saves fill 002 and then 005 to 015, so 016 is next.
  for (int i = 0; i < 12; ++i) Save(r);
  EXPECT_EQ(ReplayFindFreeName(path, sizeof path), 16);
  EXPECT_EQ(std::filesystem::path(path).filename(), "tmr2_016.rpl");
  // A buffer too small for the path is left alone.
  char tiny[8] = "keep";
  // An 8-byte buffer cannot hold the path, so the call returns kReplayNoName without writing into
  // it.
  EXPECT_EQ(ReplayFindFreeName(tiny, sizeof tiny), kReplayNoName);
  EXPECT_STREQ(tiny, "keep");
}

// A name that is there takes its number, whatever lies there: the probe
// never opens it, so a pipe cannot hold the save up and a replay that cannot
// be read is not taken for a free number (and replaced); nor does it follow
// a link, so a link to nowhere is no free number either.
TEST_F(ReplayTest, TheNameProbeNeverOpensWhatLiesThere) {
  // Four names that are not readable replays: a FIFO, a directory, a file with mode 0 and a
  // dangling symlink. Each must count as taken.
  ASSERT_EQ(mkfifo(ReplayFile("tmr2_000.rpl").c_str(), 0644), 0);
  std::filesystem::create_directory(ReplayFile("tmr2_001.rpl"));
  ReplayRecord r = SampleRecord(5);
  const std::vector<unsigned char> kept = {'k', 'e', 'p', 't'};
  WriteBytes(ReplayFile("tmr2_002.rpl"), kept);
  ASSERT_EQ(chmod(ReplayFile("tmr2_002.rpl").c_str(), 0), 0);
  std::filesystem::create_symlink("nowhere.rpl", ReplayFile("tmr2_003.rpl"));
  // As a user the mode holds back (root reads any file).
  std::string err;
  // Runs in an unprivileged process so that mode 0 really blocks reading. The lambda returns 99
  // for any answer other than number 4 at tmr2_004.rpl, so a wrong path and a wrong number both
  // fail.
  const int number = RunUnprivileged(
      [] {
        char path[kSavePathSize];
        const int n = ReplayFindFreeName(path, sizeof path);
        return n >= 0 && std::filesystem::path(path).filename() == "tmr2_004.rpl" ? n : 99;
      },
      &err);
  EXPECT_EQ(number, 4) << err;
  // A save takes that number and leaves everything before it as it was.
  char saved[kSavePathSize];
  // This save, run with the test's own rights, must also land on 4.
  EXPECT_EQ(ReplaySaveUnderFreeNumber(r, saved, sizeof saved), 4);
  EXPECT_EQ(std::filesystem::path(saved), ReplayFile("tmr2_004.rpl"));
  EXPECT_TRUE(std::filesystem::is_fifo(ReplayFile("tmr2_000.rpl")));
  EXPECT_TRUE(std::filesystem::is_directory(ReplayFile("tmr2_001.rpl")));
  EXPECT_TRUE(std::filesystem::is_symlink(ReplayFile("tmr2_003.rpl")));
  // The unreadable file still holds its four bytes, so it was not replaced.
  EXPECT_EQ(ReadBytes(ReplayFile("tmr2_002.rpl")), kept);
  // With no save folder there is no name, and that is not "every number taken".
  const std::string held = SavePath;
  SavePath[0] = '\0';
  char path[kSavePathSize] = "keep";
  // kReplayNoName is a different code from kReplayNumbersTaken. Both calls leave the buffer as
  // "keep".
  EXPECT_EQ(ReplayFindFreeName(path, sizeof path), kReplayNoName);
  EXPECT_EQ(ReplaySaveUnderFreeNumber(r, path, sizeof path), kReplayNoName);
  EXPECT_STREQ(path, "keep");
  std::snprintf(SavePath, sizeof SavePath, "%s", held.c_str());
}

// Two copies of the game sharing one save folder (each with its own lock
// folder) saving replays at once: every save that reports a number left its
// own replay under that number, none lost or replaced by the other copy's;
// with every number taken the save says so and writes nothing.
TEST_F(ReplayTest, TwoProcessesSavingReplaysIntoOneFolderLoseNothing) {
  constexpr int kSaves = 100;
  // Child c's save i: a record of c * kSaves + i + 1 frames.
  auto frames = [](int child, int i) { return child * kSaves + i + 1; };
  const std::vector<std::vector<int>> numbers = SaveAtOnceInChildren(2, kSaves, [&frames](int child, int i) {
    ReplayRecord r = SampleRecord(frames(child, i));
    char path[kSavePathSize];
    return ReplaySaveUnderFreeNumber(r, path, sizeof path);
  });
  ExpectEverySaveUnderItsOwnNumber(numbers, [this, &frames](int child, int i, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "tmr2_%03d.rpl", n);
    ReplayRecord back{};
    // A file overwritten by the other process would load with the wrong frame count and fail here.
    ASSERT_TRUE(ReplayLoad(ReplayFile(name).c_str(), back)) << ReplayLastError();
    EXPECT_EQ(back.header.frameCount, frames(child, i));
  });
  // Exactly 200 entries are left in the replay folder, one for each save.
  EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(SaveFile("replay")), {})),
            2u * kSaves);

  // One-byte files fill every remaining number up to kReplayFileCount, so no name is left free.
  for (int n = 2 * kSaves; n < kReplayFileCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "tmr2_%03d.rpl", n);
    WriteBytes(ReplayFile(name), {'x'});
  }
  ReplayRecord r = SampleRecord(5);
  char path[kSavePathSize] = "keep";
  // With every number taken the save returns kReplayNumbersTaken, leaves the buffer alone and adds
  // no file, as the count below shows.
  EXPECT_EQ(ReplaySaveUnderFreeNumber(r, path, sizeof path), kReplayNumbersTaken);
  EXPECT_STREQ(path, "keep");
  EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(SaveFile("replay")), {})),
            static_cast<size_t>(kReplayFileCount));
}

// The keys end where the text trailer begins: a frame count that reaches
// into it, by one frame or many, is refused and named; one that ends on the
// trailer or before it is read. The list reads headers only, so it lists the
// file either way (the menu refuses it when it is chosen).
TEST_F(ReplayTest, AFrameCountThatReachesIntoTheTrailerIsRefused) {
  ReplayRecord r = SampleRecord(20);
  const std::string path = Save(r);
  const std::vector<unsigned char> valid = ReadBytes(path);
  ASSERT_GT(valid.size(), 108u + 20 * 4 + 100);
  struct Case {
    int32_t frames;
    bool read;
  };
  // With 20 stored frames the keys end at 108 + 80 = 188, where the trailer begins. A count of 21
  // would read up to 192, inside the trailer, while 20 or 19 stay within the keys.
  for (const Case& c : {Case{21, false}, Case{22, false}, Case{40, false}, Case{20, true}, Case{19, true}}) {
    SCOPED_TRACE(c.frames);
    std::vector<unsigned char> bytes = valid;
    // Offset 68 is frameCount, the field the refusal message names.
    std::memcpy(bytes.data() + 68, &c.frames, 4);
    WriteBytes(path, bytes);
    std::vector<ReplayHeader> headers;
    std::vector<std::string> paths;
    // The list reads headers only, so it names the file whatever the count.
    ASSERT_TRUE(ReplayList(headers, paths));
    EXPECT_EQ(paths, std::vector<std::string>{path});
    ReplayRecord out{};
    EXPECT_EQ(ReplayLoad(path.c_str(), out), c.read) << ReplayLastError();
    if (c.read) {
      EXPECT_EQ(out.keys[0].size(), static_cast<size_t>(c.frames));
    } else {
      EXPECT_NE(std::string(ReplayLastError()).find("frameCount = " + std::to_string(c.frames)), std::string::npos)
          << ReplayLastError();
      // A refused load leaves no keys behind in the record.
      EXPECT_TRUE(out.keys[0].empty());
    }
  }
}

TEST_F(ReplayTest, TheListHoldsAtMostOneHundredInNameOrder) {
  ReplayRecord r = SampleRecord(3);
  const std::string first = Save(r);
  const std::vector<unsigned char> valid = ReadBytes(first);
  // Files 001 to 149 are copies of 000, 150 files in all, so the list must drop 50. Byte 52 is the
  // bgm field, read back as headers[99].bgm.
  for (int n = 1; n < 150; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "tmr2_%03d.rpl", n);
    std::vector<unsigned char> bytes = valid;
    bytes[52] = static_cast<unsigned char>(n % 22);  // the music track tells them apart
    WriteBytes(ReplayFile(name), bytes);
  }
  // Broken and foreign files are passed over.
  WriteBytes(ReplayFile("tmr2_000a.rpl"), std::vector<unsigned char>(20, 0));
  WriteBytes(ReplayFile("notes.txt"), valid);
  std::vector<ReplayHeader> headers;
  std::vector<std::string> paths;
  ASSERT_TRUE(ReplayList(headers, paths));
  ASSERT_EQ(headers.size(), 100u);
  ASSERT_EQ(paths.size(), 100u);
  EXPECT_EQ(std::filesystem::path(paths[0]).filename(), "tmr2_000.rpl");
  EXPECT_EQ(std::filesystem::path(paths[1]).filename(), "tmr2_001.rpl");
  EXPECT_EQ(std::filesystem::path(paths[99]).filename(), "tmr2_099.rpl");
  // 99 % 22 = 11, which proves entry 99 is tmr2_099.rpl's own header.
  EXPECT_EQ(headers[99].bgm, 99 % 22);
  // An empty folder gives an empty list.
  for (const auto& p : std::filesystem::directory_iterator(SaveFile("replay"))) std::filesystem::remove(p);
  ASSERT_TRUE(ReplayList(headers, paths));
  EXPECT_TRUE(headers.empty());
  EXPECT_TRUE(paths.empty());
}

// One damage to apply to a valid file's bytes, with an optional piece of text the refusal message
// must contain.
struct BadReplay {
  const char* what;
  std::function<void(std::vector<unsigned char>&)> damage;
  const char* field = nullptr;  // named in the reason, when given
};

// Writes the value in host byte order at a byte offset, the same order the header bytes were
// compared in above.
void PutInt(std::vector<unsigned char>& b, size_t offset, int32_t v) { std::memcpy(b.data() + offset, &v, 4); }

TEST_F(ReplayTest, BadFilesAreRefusedByLoadAndList) {
  // Each offset is one 4-byte header field. Where field is given, the refusal message must name
  // it, and for the INT_MAX winner it must also give the value.
  const BadReplay cases[] = {
      {"first magic", [](auto& b) { PutInt(b, 0, 1101); }},
      {"second magic", [](auto& b) { PutInt(b, 4, 0); }},
      {"short file", [](auto& b) { b.resize(60); }},
      {"header only", [](auto& b) { b.resize(107); }},
      {"frame count past the end", [](auto& b) { PutInt(b, 68, 1000000); }},
      {"negative frame count", [](auto& b) { PutInt(b, 68, -1); }},
      {"common chara", [](auto& b) { PutInt(b, 8, CHARA_NONE); }},
      {"random chara", [](auto& b) { PutInt(b, 8, CHARA_RANDOM); }},
      {"network chara", [](auto& b) { PutInt(b, 12, CHARA_NET); }},
      {"empty chara", [](auto& b) { PutInt(b, 12, CHARA_EMPTY); }},
      {"chara past the table", [](auto& b) { PutInt(b, 8, 19); }},
      {"colour 3", [](auto& b) { PutInt(b, 24, 3); }},
      {"negative colour", [](auto& b) { PutInt(b, 28, -1); }},
      {"stage 2", [](auto& b) { PutInt(b, 48, 2); }},
      {"stage 20", [](auto& b) { PutInt(b, 48, 20); }},
      {"music 22", [](auto& b) { PutInt(b, 52, 22); }},
      {"negative music", [](auto& b) { PutInt(b, 52, -3); }},
      {"difficulty 3", [](auto& b) { PutInt(b, 64, 3); }},
      {"negative difficulty", [](auto& b) { PutInt(b, 64, -1); }},
      {"stage 4, the selection backdrop", [](auto& b) { PutInt(b, 48, 4); }, "stage"},
      {"negative controller", [](auto& b) { PutInt(b, 16, -1); }, "controller[0]"},
      {"controller 12", [](auto& b) { PutInt(b, 20, 12); }, "controller[1]"},
      {"negative handicap", [](auto& b) { PutInt(b, 32, -1); }, "handicap[0]"},
      {"handicap 6", [](auto& b) { PutInt(b, 36, 6); }, "handicap[1]"},
      {"control scheme 2", [](auto& b) { PutInt(b, 40, 2); }, "controlScheme[0]"},
      {"negative control scheme", [](auto& b) { PutInt(b, 44, -1); }, "controlScheme[1]"},
      {"mode 4", [](auto& b) { PutInt(b, 56, 4); }, "mode"},
      {"negative mode", [](auto& b) { PutInt(b, 56, -1); }, "mode"},
      {"play type 4", [](auto& b) { PutInt(b, 60, 4); }, "playType"},
      {"time limit 0", [](auto& b) { PutInt(b, 72, 0); }, "timeLimit"},
      {"negative time limit", [](auto& b) { PutInt(b, 72, -180); }, "timeLimit"},
      {"time limit 1000", [](auto& b) { PutInt(b, 72, 1000); }, "timeLimit"},
      {"winner INT_MAX", [](auto& b) { PutInt(b, 76, 2147483647); }, "winner = 2147483647"},
      {"winner 2", [](auto& b) { PutInt(b, 76, 2); }, "winner"},
      {"negative winner", [](auto& b) { PutInt(b, 76, -1); }, "winner"},
      {"win message 3", [](auto& b) { PutInt(b, 92, 3); }, "winMessage"},
      {"win message 13", [](auto& b) { PutInt(b, 92, 13); }, "winMessage"},
      {"win message -2", [](auto& b) { PutInt(b, 92, -2); }, "winMessage"},
      {"negative year", [](auto& b) { PutInt(b, 96, -1); }, "year"},
      {"year 10000", [](auto& b) { PutInt(b, 96, 10000); }, "year"},
      {"month 0", [](auto& b) { PutInt(b, 100, 0); }, "month"},
      {"month 13", [](auto& b) { PutInt(b, 100, 13); }, "month"},
      {"day 0", [](auto& b) { PutInt(b, 104, 0); }, "day"},
      {"day 32", [](auto& b) { PutInt(b, 104, 32); }, "day"},
  };
  ReplayRecord r = SampleRecord(20);
  const std::string path = Save(r);
  const std::vector<unsigned char> valid = ReadBytes(path);
  // A refused load must leave its output untouched, so out starts as a different 2-frame record
  // and is compared against it afterwards.
  ReplayRecord sentinel = SampleRecord(2);
  for (const BadReplay& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = valid;
    c.damage(bytes);
    WriteBytes(path, bytes);
    ReplayRecord out = sentinel;
    EXPECT_FALSE(ReplayLoad(path.c_str(), out));
    EXPECT_STRNE(ReplayLastError(), "");
    if (c.field != nullptr) {
      EXPECT_NE(std::string(ReplayLastError()).find(c.field), std::string::npos) << ReplayLastError();
    }
    EXPECT_EQ(std::memcmp(&out.header, &sentinel.header, sizeof out.header), 0);
    EXPECT_EQ(out.keys[0], sentinel.keys[0]);
    std::vector<ReplayHeader> headers;
    std::vector<std::string> paths;
    // The damaged file is the only replay in the folder, so a list that refuses it comes back
    // empty.
    ReplayList(headers, paths);
    EXPECT_TRUE(headers.empty());
  }
  // The limits themselves are playable, and a replay of 0 frames too.
  std::vector<unsigned char> edge = valid;
  PutInt(edge, 8, CHARA_EBBE);
  PutInt(edge, 12, CHARA_ROSK);
  PutInt(edge, 24, 2);
  PutInt(edge, 48, 19);
  PutInt(edge, 52, 21);
  PutInt(edge, 64, 0);
  PutInt(edge, 68, 0);
  PutInt(edge, 16, 11);
  PutInt(edge, 36, 5);
  PutInt(edge, 44, 1);
  PutInt(edge, 56, GAMEMODE_PRACTICE);
  PutInt(edge, 60, PLAYTYPE_REPLAY);
  PutInt(edge, 72, 1);
  PutInt(edge, 92, 12);
  PutInt(edge, 100, 12);
  PutInt(edge, 104, 31);
  WriteBytes(path, edge);
  ReplayRecord out = sentinel;
  ASSERT_TRUE(ReplayLoad(path.c_str(), out)) << ReplayLastError();
  EXPECT_TRUE(out.keys[0].empty());
  // With zero frames stored, frame 0 already reads as no key.
  EXPECT_EQ(ReplayGetKey(out, 0, 0), 0x4000);
  // The other ends of the ranges.
  std::vector<unsigned char> low = valid;
  PutInt(low, 48, 5);
  PutInt(low, 16, 0);
  PutInt(low, 32, 0);
  PutInt(low, 72, 999);
  PutInt(low, 76, 0);
  PutInt(low, 92, -1);
  PutInt(low, 100, 1);
  PutInt(low, 104, 1);
  WriteBytes(path, low);
  ASSERT_TRUE(ReplayLoad(path.c_str(), out)) << ReplayLastError();
  // A file that does not exist is refused too.
  EXPECT_FALSE(ReplayLoad((std::string(path) + ".missing").c_str(), out));
}

TEST_F(ReplayTest, ASideTwoShorterThanSideOneIsStoredAsNoKey) {
  ReplayRecord r = SampleRecord(8);
  r.keys[1].resize(5);
  // The save takes the count from side 1's eight words and pads side 2's last three frames with
  // 0x4000.
  r.header.frameCount = 1234;  // the words written decide the count
  const std::string path = Save(r);
  ReplayRecord back{};
  ASSERT_TRUE(ReplayLoad(path.c_str(), back));
  EXPECT_EQ(back.header.frameCount, 8);
  ASSERT_EQ(back.keys[1].size(), 8u);
  EXPECT_EQ(back.keys[1][4], r.keys[1][4]);
  EXPECT_EQ(back.keys[1][5], 0x4000);
  EXPECT_EQ(back.keys[1][7], 0x4000);
}

TEST_F(ReplayTest, MakeHeaderStartsAFreshRecord) {
  ReplayRecord r = SampleRecord(4);
  // Both fields are set beforehand: MakeHeader must clear reserved but keep timeLimit.
  r.header.reserved[1] = 9;
  r.header.timeLimit = 999;
  MatchSetupData m{};
  m.mode = GAMEMODE_ARCADE;
  m.chara[0] = CHARA_WREN;
  m.chara[1] = CHARA_LUMEN;
  m.controller[1] = CONTROLLER_CPU;
  m.stage = 7;
  m.difficulty = DIFFICULTY_EASY;
  ReplayMakeHeader(r, m);
  EXPECT_EQ(r.header.magic, 1100);
  EXPECT_EQ(r.header.magic2, 900);
  EXPECT_EQ(r.header.chara[1], CHARA_LUMEN);
  EXPECT_EQ(r.header.controller[1], CONTROLLER_CPU);
  EXPECT_EQ(r.header.stage, 7);
  EXPECT_EQ(r.header.handicap[0], 0);
  EXPECT_EQ(r.header.winner, 0);
  EXPECT_EQ(r.header.reserved[1], 0);
  EXPECT_EQ(r.header.timeLimit, 999);  // left for the battle start
  EXPECT_TRUE(r.keys[0].empty());
  EXPECT_TRUE(r.keys[1].empty());
}

// Every road into a playback sets the battle up from the header alone.
TEST_F(ReplayTest, PlaybackSetUpTakesEveryHeaderField) {
  ReplayRecord r = SampleRecord(4);
  r.header.mode = GAMEMODE_ARCADE;
  r.header.colour[0] = 2;
  r.header.handicap[1] = 5;
  r.header.controlScheme[0] = 1;
  r.header.timeLimit = 77;
  // Starts from values unlike the header's, with GameTimer at 180 rather than 77, so every field
  // the setup copies shows up as changed.
  MatchSetup = MatchSetupData{GAMEMODE_PRACTICE, PLAYTYPE_NETWORK, 0, {9, 9}, {0, 0}, {5, 5}, {1, 1}, {4, 4}, 9, 3};
  GameTimer = 180;
  ReplayData = r;
  // Sets MatchSetup and GameTimer from ReplayData's header alone.
  ReplaySetUpPlayback();
  const MatchSetupData& m = MatchSetup;
  EXPECT_EQ(m.mode, GAMEMODE_MATCH);  // an arcade battle plays back as a match
  EXPECT_EQ(m.playType, PLAYTYPE_REPLAY);
  // HARD comes from SampleRecord's header, not from the setup being replaced.
  EXPECT_EQ(m.difficulty, DIFFICULTY_HARD);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.controller[i], r.header.controller[i]);
    EXPECT_EQ(m.controlScheme[i], r.header.controlScheme[i]);
    EXPECT_EQ(m.chara[i], r.header.chara[i]);
    EXPECT_EQ(m.colour[i], r.header.colour[i]);
    EXPECT_EQ(m.handicap[i], r.header.handicap[i]);
  }
  EXPECT_EQ(m.stage, 12);
  EXPECT_EQ(m.bgm, 16);
  EXPECT_EQ(GameTimer, 77);
  // ReplayMatchSetup must build the same setup from the header, compared as raw bytes.
  const MatchSetupData same = ReplayMatchSetup(r.header);
  EXPECT_EQ(std::memcmp(&same, &m, sizeof m), 0);
}

}  // namespace
