// Text tables (reader, Comment) and the announcement banner.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/app/app.h"
#include "game/shell/announce.h"
#include "game/shell/texttable.h"
#include "platform/textcode.h"

namespace {

namespace fs = std::filesystem;

// Converts a UTF-8 literal to code page 932 bytes, so each table is written in the encoding the
// parser reads; the results are compared as UTF-32, so each test also checks the decoding.
std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

class TextTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so parallel test processes and
    // successive tests never share files; remove_all first clears what an earlier run with the
    // same id left.
    dir_ = fs::temp_directory_path() /
           ("tr2_text_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_ = (dir_ / "log.txt").string();
    // The log goes into the test's own folder, where Log() reads it back, and the table folder is
    // pointed at it, so the Init calls load only the tables that WriteTable wrote.
    kiva::SetLogFileName(log_.c_str());
    SetTextTableFolder(dir_.c_str());
  }
  void TearDown() override {
    // Announce state is torn down before the log and the folder go back to their defaults, so the
    // next test starts with the global settings restored.
    AnnounceExit();
    kiva::SetLogFileName("");
    SetTextTableFolder("data/text");
    std::error_code ec;
    // The error_code overload keeps a failed delete from throwing during teardown.
    fs::remove_all(dir_, ec);
  }
  void WriteTable(const char* name, const std::string& bytes) {
    // Binary mode keeps the \r\n line ends and the SJIS bytes exactly as given.
    std::ofstream(dir_ / (std::string(name) + ".txt"), std::ios::binary) << bytes;
  }
  std::string Log() const {
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
  std::string log_;
};

TEST_F(TextTableTest, ParsesEntriesKeepsFirstOfADuplicateAndStopsAtEof) {
  const std::string table = "< A > < " + Sjis("ＡＢＣ") + " >\r\n" + "< B > < " + Sjis("テスト　文") + " >\r\n" +
                            "< A > < " + Sjis("二番目") + " >\r\n" + "< DUMMY > < DUMMY >\r\n" + "[EOF]\r\n" +
                            "< AFTER > < X >\r\n";
  TextTableMap map;
  // The stale entry shows that parsing empties the map first.
  map["stale"] = U"x";
  EXPECT_EQ(TextTableParse(table, map, TextTableLog::Announce), 3);
  // Of the candidate keys A, B, DUMMY, AFTER and stale, the last two are absent, so the three keys
  // are A, B and DUMMY; the second A is dropped and the first value stays.
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at("A"), U"ＡＢＣ");
  EXPECT_EQ(map.at("B"), U"テスト　文");
  EXPECT_EQ(map.count("AFTER"), 0u);
  EXPECT_EQ(map.count("stale"), 0u);
  // The Announce log mode marks its lines with ・, while WinMessage mode marks them with ● (see the
  // win-message test).
  EXPECT_NE(Log().find("・－コメントの出力 [B][テスト　文]"), std::string::npos);
}

TEST_F(TextTableTest, EndsAtZeroByteFfByteOrEndOfDataWithoutEof) {
  // The zero-byte case is built with an explicit length, because a plain C string would end at the
  // embedded zero.
  struct Case {
    std::string bytes;
    size_t entries;
  } cases[] = {
      {"< A > < a >\n< B > < b >", 2},                               // no [EOF], no final line feed
      {std::string("< A > < a >\n\0< B > < b >\n", 24), 1},          // zero byte
      {"< A > < a >\n\xFF< B > < b >\n", 1},                         // byte 0xFF
      {"", 0},
  };
  for (const Case& c : cases) {
    TextTableMap map;
    TextTableParse(c.bytes, map, TextTableLog::WinMessage);
    EXPECT_EQ(map.size(), c.entries) << c.bytes;
  }
}

TEST_F(TextTableTest, SkipsMalformedAndOverlongLines) {
  // The table holds, in order: a line without spaces inside the brackets, an unclosed value, an
  // overlong value, an overlong key, trailing text after the value, and one good line; only OK
  // survives.
  const std::string longWord(kTextTableWordMax + 1, 'x');
  const std::string table = "<A> <a>\n< B > < b\n< C > < " + longWord + " >\n< " + longWord +
                            " > < c >\n< D > < d > extra\n< OK > < fine >\n[EOF]\n";
  TextTableMap map;
  EXPECT_EQ(TextTableParse(table, map, TextTableLog::Announce), 1);
  EXPECT_EQ(map.count("OK"), 1u);
  EXPECT_NE(Log().find("▲テキストの1行目を読めませんでした。"), std::string::npos);
}

TEST_F(TextTableTest, MissingFilesLogAndLeaveEmptyMaps) {
  // The folder has no TEXT_ANNOUNCE or TEXT_WINMSG file, so both loads fail, each logs its error,
  // and each table stays empty.
  AnnounceInit();
  EXPECT_TRUE(AnnounceTable.empty());
  CommentInit();
  EXPECT_TRUE(CommentTable.empty());
  EXPECT_EQ(CommentFind("WIN_PL_0"), nullptr);
  CommentExit();
  const std::string log = Log();
  EXPECT_NE(log.find("▲コメントファイルの読み込みに失敗しました。"), std::string::npos);
  EXPECT_NE(log.find("▲スクリプトファイルの読み込みに失敗しました。"), std::string::npos);
  EXPECT_LT(log.find("Comment Init start"), log.find("Comment Init orver"));
}

TEST_F(TextTableTest, CommentLoadsWinMessages) {
  WriteTable("TEXT_WINMSG", "< WIN_PL_0 > < " + Sjis("勝った！") + " >\r\n< DUMMY > < DUMMY >\r\n[EOF]\r\n");
  CommentInit();
  ASSERT_NE(CommentFind("WIN_PL_0"), nullptr);
  EXPECT_EQ(*CommentFind("WIN_PL_0"), U"勝った！");
  EXPECT_NE(Log().find("●－コメントの出力 [WIN_PL_0][勝った！]"), std::string::npos);
  CommentExit();
  // CommentExit empties the shared table.
  EXPECT_TRUE(CommentTable.empty());
}

// ---------------------------------------------------------------- banner

class AnnounceTest : public TextTableTest {
 protected:
  void SetUp() override {
    TextTableTest::SetUp();
    // TWELVE has twelve characters, TWO and MANY hold ＊ digit placeholders, and WHERE holds two ＠
    // text slots; AnnounceInit runs after the file is written so it loads them.
    WriteTable("TEXT_ANNOUNCE", "< TWELVE > < " + Sjis("一二三四五六七八九十壱弐") + " >\r\n" + "< TWO > < " +
                                    Sjis("残り＊＊秒") + " >\r\n" + "< MANY > < " +
                                    Sjis("＊＊＊＊＊＊＊＊＊＊＊＊") + " >\r\n" +
                                    "< ANNOUNCE_NET_DISCONNECT > < " + Sjis("切断されました") + " >\r\n" +
                                    "< WHERE > < " + Sjis("＠から応答がありません（＠）") + " >\r\n" +
                                    "< DUMMY > < DUMMY >\r\n[EOF]\r\n");
    AnnounceInit();
  }
};

TEST_F(AnnounceTest, BandFadesInTypesOutAndRunsOutAtTheStatedFrames) {
  // The parameters are y, kind, align, and a duration counted in updates after the band is full.
  // With 20: ten updates fade in, twelve reveal one character each, updates 13 to 19 stay visible,
  // and the 20th hides the band.
  int32_t params[kAnnounceParamCount] = {276, 1, 1, 20};
  ASSERT_TRUE(AnnounceSet("TWELVE", params));
  for (int i = 1; i <= 10; ++i) {
    EXPECT_LT(AnnounceGetView().alpha, 1.0f) << "update " << i;
    AnnounceUpdate();
  }
  EXPECT_GE(AnnounceGetView().alpha, 1.0f);  // the band is full after 10 updates
  EXPECT_EQ(AnnounceGetView().shownChars, 0);
  for (int i = 1; i <= 12; ++i) {
    AnnounceUpdate();
    EXPECT_EQ(AnnounceGetView().shownChars, i);
  }
  EXPECT_EQ(AnnounceGetShownText(), U"一二三四五六七八九十壱弐");
  for (int i = 13; i < 20; ++i) {
    AnnounceUpdate();
    EXPECT_TRUE(AnnounceGetView().visible) << "update " << i;
  }
  AnnounceUpdate();  // the 20th frame after the band was full
  EXPECT_FALSE(AnnounceGetView().visible);
  AnnounceUpdate();
  EXPECT_NEAR(AnnounceGetView().alpha, 0.9f, 1e-6f);  // fading out
  for (int i = 0; i < 12; ++i) AnnounceUpdate();
  EXPECT_EQ(AnnounceGetView().alpha, 0.0f);
}

TEST_F(AnnounceTest, UnknownKeyHidesAtOnceAndLogsTheKey) {
  // Fifteen updates leave the band mid-show. A failed set then clears it at once, with alpha 0 and
  // no fade-out.
  ASSERT_TRUE(AnnounceSet("TWELVE"));
  for (int i = 0; i < 15; ++i) AnnounceUpdate();
  EXPECT_FALSE(AnnounceSet("NO_SUCH_KEY"));
  EXPECT_FALSE(AnnounceGetView().visible);
  EXPECT_EQ(AnnounceGetView().alpha, 0.0f);
  EXPECT_TRUE(AnnounceGetFullText().empty());
  EXPECT_NE(Log().find("▲指定されたコメント[NO_SUCH_KEY]は見つかりませんでした。"), std::string::npos);
}

TEST_F(AnnounceTest, PlaceholdersTakeTheGivenDigitsOnlyForKindTwo) {
  // Only kind 2 fills placeholders, taking the digits from slot 4 onward in order: 3 and 1 give
  // ３１. Kind 1 leaves the ＊ signs as they are.
  int32_t params[kAnnounceParamCount] = {276, 2, 1, -1, 3, 1};
  ASSERT_TRUE(AnnounceSet("TWO", params));
  EXPECT_EQ(AnnounceGetFullText(), U"残り３１秒");
  params[1] = 1;
  ASSERT_TRUE(AnnounceSet("TWO", params));
  EXPECT_EQ(AnnounceGetFullText(), U"残り＊＊秒");
  // Defaults without parameters: y 276, kind 1, align 1, until cleared.
  ASSERT_TRUE(AnnounceSet("TWO"));
  const AnnounceView v = AnnounceGetView();
  EXPECT_EQ(v.y, 276);
  EXPECT_EQ(v.kind, 1);
  EXPECT_EQ(v.align, 1);
  EXPECT_EQ(v.duration, -1);
}

TEST_F(AnnounceTest, GivenTextTakesEveryAtSignInFullWidthForms) {
  const int32_t params[kAnnounceParamCount] = {230, 1, 2, -1};
  ASSERT_TRUE(AnnounceSet("WHERE", params, "127.0.0.2:14142"));
  EXPECT_EQ(AnnounceGetFullText(), U"１２７．０．０．２：１４１４２から応答がありません（１２７．０．０．２：１４１４２）");
  EXPECT_EQ(AnnounceGetView().fullChars, 2 * 15 + 12);
  // Without a text the sign stays.
  ASSERT_TRUE(AnnounceSet("WHERE", params));
  EXPECT_EQ(AnnounceGetFullText(), U"＠から応答がありません（＠）");
}

TEST_F(AnnounceTest, MoreThanTenPlaceholdersKeepTheRestAndBadDigitsStay) {
  // The ten digits fill the first ten ＊ signs, and the last two stay. In the bad case, 12 is not a
  // digit, so its ＊ stays but still uses up its slot, and the 4 goes to the second ＊.
  int32_t params[kAnnounceParamCount] = {276, 2, 1, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_TRUE(AnnounceSet("MANY", params));
  EXPECT_EQ(AnnounceGetFullText(), U"０１２３４５６７８９＊＊");
  std::u32string text = U"＊＊";
  int32_t bad[kAnnounceParamCount] = {0, 2, 1, -1, 12, 4};
  AnnounceReplaceTokens(text, bad);
  EXPECT_EQ(text, U"＊４");
}

TEST_F(AnnounceTest, AlignmentPlacesTheLine) {
  struct Case {
    int align;
    int x;
  } cases[] = {{1, 132}, {2, 516 - 8 * 12}, {3, 912 - 16 * 12}, {7, 132}};
  for (const Case& c : cases) {
    int32_t params[kAnnounceParamCount] = {276, 1, c.align, -1};
    ASSERT_TRUE(AnnounceSet("TWELVE", params));
    EXPECT_EQ(AnnounceTextX(), c.x) << "align " << c.align;
  }
}

TEST_F(AnnounceTest, ClearAndNetDisconnect) {
  // With 0 it returns false both before anything is shown and after AnnounceClear. With 1 it shows
  // ANNOUNCE_NET_DISCONNECT at y 0, left-aligned, until cleared.
  EXPECT_FALSE(AnnounceNetDisconnect(0));
  EXPECT_TRUE(AnnounceNetDisconnect(1));
  const AnnounceView v = AnnounceGetView();
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.align, 1);
  EXPECT_EQ(v.duration, -1);
  EXPECT_EQ(AnnounceGetFullText(), U"切断されました");
  AnnounceClear();
  EXPECT_FALSE(AnnounceNetDisconnect(0));
}

}  // namespace
