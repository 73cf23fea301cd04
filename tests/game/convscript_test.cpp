// The conversation script and face-table reader: the act form, what each
// field becomes, and the bounds on broken input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/convscript.h"
#include "game/shell/texttable.h"
#include "platform/textcode.h"

namespace {

// Every script and table in these tests is built as CP932 bytes through this helper, because that
// is the encoding the parser reads.
std::string Sjis(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// One act's six lines (UTF-8 in, CP932 CR LF out).
std::string Act(const std::string& lower, const std::string& lowerText, const std::string& upper,
                const std::string& upperText, const std::string& closing = "< なし >< 通常 >< なし >< -1 >") {
  // The six lines are joined with CR LF before the conversion. The default closing line ends with
  // a wait of -1.
  return Sjis("[ACT]\r\n" + lower + "\r\n" + lowerText + "\r\n" + upper + "\r\n" + upperText + "\r\n" + closing +
              "\r\n");
}
const std::string kEof = "[EOF]\r\n";
// A well-formed act used as filler in the broken-input cases, so that each count shows only the
// broken act is dropped.
const std::string kGood = Act("< PELLA >< 帯あり >", "ふたつ", "< VIRNE >< 帯なし >", "みっつ");

TEST(ConversationScript, ReadsEveryFieldOfAnAct) {
  // After the two acts come [EOF], a note line and another [ACT] header. Nothing after [EOF] may
  // be read, which is why the expected count is 2.
  const std::string script =
      Act("< PELLA >< 帯あり >", "一行目＠二行目", "< VIRNE >< 帯なし >", "上の台詞",
          "< 黒地 >< 決戦 >< voice01 >< -1 >") +
      Act("< PELLA >< 帯なし >", "＄", "< なし >< 帯あり >", "次", "< なし >< 通常 >< なし >< 12 >") + kEof +
      Sjis("作者のメモ：ここは読まれない\r\n[ACT]\r\n");
  std::vector<ConversationAct> acts;
  // The glyphs string starts as "x" to show that the parser appends to it and does not replace it.
  std::string glyphs = "x";
  ASSERT_EQ(ConversationParseScript(script, acts, glyphs), 2);
  const ConversationAct& a = acts[0];
  EXPECT_EQ(a.speaker[0], "PELLA");
  EXPECT_EQ(a.speaker[1], "VIRNE");
  // "帯あり" reads as band 1 and "帯なし" as band 0.
  EXPECT_EQ(a.band[0], 1);
  EXPECT_EQ(a.band[1], 0);
  // The "＠" mark becomes a newline in both the UTF-32 text and the CP932 bytes.
  EXPECT_EQ(a.text[0], U"一行目\n二行目");
  EXPECT_EQ(a.textBytes[0], Sjis("一行目\n二行目"));
  EXPECT_EQ(a.text[1], U"上の台詞");
  EXPECT_EQ(a.ground, "黒地");
  EXPECT_EQ(a.music, "決戦");
  EXPECT_EQ(a.sound, "voice01");
  EXPECT_EQ(a.wait, -1);
  const ConversationAct& b = acts[1];
  // ConversationTextKeeps is true for the text "＄" and false for an ordinary text such as "次".
  EXPECT_TRUE(ConversationTextKeeps(b.text[0]));
  EXPECT_FALSE(ConversationTextKeeps(b.text[1]));
  // "なし" stays as the speaker key itself and is not turned into an empty name.
  EXPECT_EQ(b.speaker[1], "なし");
  EXPECT_EQ(b.band[0], 0);
  EXPECT_EQ(b.wait, 12);
  // The glyphs: every text as the font draws it, appended in order.
  EXPECT_EQ(glyphs, "x" + Sjis("一行目\n二行目上の台詞＄次"));
}

// A "＠" is a whole character: the bytes 0x81 0x97 standing across two
// characters ("ａ" 0x8281 then "諭" 0x9740) are no line break.
TEST(ConversationScript, LineBreakMarkIsMatchedOnCharacterBoundaries) {
  std::vector<ConversationAct> acts;
  std::string glyphs;
  ASSERT_EQ(ConversationParseScript(Act("< A >< B >", "ａ諭＠ａ", "< A >< B >", "＄") + kEof, acts, glyphs), 1);
  // Only the real "＠" at the end becomes a newline; "ａ諭" stays as it is.
  EXPECT_EQ(acts[0].text[0], U"ａ諭\nａ");
}

TEST(ConversationScript, BrokenScriptsKeepOnlyTheirWholeReadableActs) {
  // The line is longer than any line the parser accepts, so every act holding it is dropped.
  const std::string longLine(1500, 'a');
  const std::string longWord(kConversationWordMax + 1, 'k');
  struct Case {
    const char* name;
    std::string bytes;
    int acts;
  } cases[] = {
      {"empty", "", 0},
      {"no act", kEof, 0},
      {"no [EOF]: read to the end", kGood + kGood, 2},
      {"LF line ends and blank lines", "\n\n[ACT]\n\n< A >< B >\nx\n< A >< B >\ny\n< a >< b >< c >< 0 >\n[EOF]", 1},
      {"act cut off by the end", kGood + Sjis("[ACT]\r\n< A >< B >\r\nx\r\n"), 1},
      {"act cut off by a zero byte",
       kGood + "[ACT]\r\n< A >< B >\r\n" + std::string(1, '\0') + "x\r\n< A >< B >\r\ny\r\n< a >< b >< c >< 0 >\r\n", 1},
      {"[EOF] as a text is a text", Act("< A >< B >", "[EOF]", "< A >< B >", "x"), 1},
      {"over-long text line: act dropped", Act("< A >< B >", longLine, "< A >< B >", "x") + kGood + kEof, 1},
      {"over-long tag line: act dropped", "[ACT]" + longLine + Act("< A >< B >", "x", "< A >< B >", "x").substr(5) +
                                              kGood,
       1},
      {"over-long speaker key: act dropped", Act("< " + longWord + " >< B >", "x", "< A >< B >", "x") + kGood, 1},
      {"speaker line of one group", Act("< A >", "x", "< A >< B >", "x") + kGood, 1},
      {"speaker line without brackets", Act("A B", "x", "< A >< B >", "x") + kGood, 1},
      {"closing line of three groups", Act("< A >< B >", "x", "< A >< B >", "x", "< a >< b >< c >") + kGood, 1},
      {"wait not a number", Act("< A >< B >", "x", "< A >< B >", "x", "< a >< b >< c >< x1 >") + kGood, 1},
      {"wait out of range", Act("< A >< B >", "x", "< A >< B >", "x", "< a >< b >< c >< 99999999999 >") + kGood,
       1},
      {"words without inner blanks", Act("<A><B>", "x", "<A>< B>", "x", "<a><b><c><-1>") + kEof, 1},
      {"a 0xFF byte ends the text", kGood + "\xff" + kGood, 1},
  };
  for (const Case& c : cases) {
    // The vector starts with three leftover entries. The size check below shows that it is
    // replaced, not appended to.
    std::vector<ConversationAct> acts(3);
    std::string glyphs;
    EXPECT_EQ(ConversationParseScript(c.bytes, acts, glyphs), c.acts) << c.name;
    EXPECT_EQ(acts.size(), static_cast<size_t>(c.acts)) << c.name;
    // Glyphs are checked only when no act is read: with nothing kept, nothing may have been
    // appended.
    if (c.acts == 0) {
      EXPECT_TRUE(glyphs.empty()) << c.name;
    }
  }
}

TEST(ConversationScript, TextsAreCutToTheLongestTextWithoutHalfCharacters) {
  std::string text;
  // The text is 300 double-byte characters, 600 CP932 bytes, which overflows both the character
  // limit and the byte limit.
  for (int i = 0; i < 300; ++i) text += "あ";
  std::vector<ConversationAct> acts;
  std::string glyphs;
  // The upper text "x1 tail" has a blank in it, so only "x1" is kept.
  ASSERT_EQ(ConversationParseScript(Act("< A >< B >", text, "< A >< B >", "x1 tail") + kEof, acts, glyphs), 1);
  EXPECT_EQ(acts[0].text[0].size(), kConversationTextMax);
  EXPECT_EQ(acts[0].textBytes[0].size(), kConversationTextBytesMax);
  // A text is one word: what follows a blank is not part of it.
  EXPECT_EQ(acts[0].text[1], U"x1");
}

TEST(ConversationScript, SkipLineStopsJustAfterTheLineFeedOrAtTheEnd) {
  const std::string text = "ab\r\ncd\nef";
  // From 0, the line feed of "ab\r\n" is at index 3, so the result is 4, just past it.
  EXPECT_EQ(ConversationSkipLine(text, 0), 4u);
  EXPECT_EQ(ConversationSkipLine(text, 3), 4u);
  EXPECT_EQ(ConversationSkipLine(text, 4), 7u);
  // "ef" has no line feed, so the result is the text's size, 9.
  EXPECT_EQ(ConversationSkipLine(text, 7), text.size());
  // A start past the end gives the size, not anything beyond it.
  EXPECT_EQ(ConversationSkipLine(text, 99), text.size());
  EXPECT_EQ(ConversationSkipLine("", 0), 0u);
}

TEST(ConversationScript, ScriptNamesHaveTwoDigitsBelowTen) {
  EXPECT_EQ(ConversationScriptName(0), "TEXT_CONVERSATION00");
  EXPECT_EQ(ConversationScriptName(3), "TEXT_CONVERSATION03");
  EXPECT_EQ(ConversationScriptName(12), "TEXT_CONVERSATION12");
  // Negative numbers get no padding.
  EXPECT_EQ(ConversationScriptName(-1), "TEXT_CONVERSATION-1");
}

TEST(ConversationFaces, ReadsKeyAndPictureUpToEofSkippingBrokenLines) {
  // The blank line, the line without a picture bracket, the empty picture and the second PELLA are
  // all skipped, and the first PELLA is kept. "<VIRNE>" without inner blanks is accepted. The line
  // after [EOF] is never read.
  const std::string table = Sjis(
      "< なし >[ face_none ]\r\n"
      "< PELLA >[ face_pella ]\r\n"
      "\r\n"
      "< BROKEN > face_x\r\n"
      "< NOPIC >[ ]\r\n"
      "< PELLA >[ face_twice ]\r\n"
      "<VIRNE>[ face_virne ]\r\n"
      "[EOF]\r\n"
      "< AFTER >[ face_after ]\r\n");
  // The two default entries must be replaced, so exactly three faces remain.
  std::vector<ConversationFace> faces(2);
  ASSERT_EQ(ConversationParseFaces(table, faces), 3);
  const std::vector<ConversationFace> want = {
      {"なし", "face_none"}, {"PELLA", "face_pella"}, {"VIRNE", "face_virne"}};
  EXPECT_EQ(faces, want);
  std::vector<ConversationFace> none;
  // A 3000-byte line with no key yields no faces.
  EXPECT_EQ(ConversationParseFaces(std::string(3000, 'x'), none), 0);
  // A picture word one byte over kConversationWordMax is rejected even though the line is
  // otherwise well formed.
  EXPECT_EQ(ConversationParseFaces("< A >[ " + std::string(kConversationWordMax + 1, 'p') + " ]", none), 0);
}

}  // namespace
