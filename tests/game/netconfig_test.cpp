// Network settings from "netcfg.ini", connection codes and dotted addresses.
#include "game/shell/netconfig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/savepath.h"
#include "support/savepath_fixture.h"

namespace {

// Goes from dotted text to the six groups and then to the code text. "<refused>" marks text that
// IpTextToCode rejects, so a bad case fails as a plain mismatch and never prints an unfilled
// buffer.
std::string CodeOf(const char* ip) {
  uint8_t groups[kConnectionCodeLength];
  if (!IpTextToCode(ip, groups)) return "<refused>";
  // The code is kConnectionCodeLength symbols plus the terminating NUL that EXPECT_STREQ and the
  // std::string conversion depend on.
  char code[kConnectionCodeLength + 1];
  IpCodeFromGroups(groups, code);
  return code;
}

// The reverse path has no validity check: any input, even null, yields some address. The second
// test relies on this leniency.
std::string IpOf(const char* code) {
  uint8_t groups[kConnectionCodeLength];
  IpCodeToGroups(code, groups);
  char text[kIpTextSize];
  CodeToIpText(groups, text);
  return text;
}

TEST(ConnectionCodeTest, AnAddressBecomesSixGroupsAndBack) {
  uint8_t groups[kConnectionCodeLength];
  ASSERT_TRUE(IpTextToCode("192.168.0.1", groups));
  const uint8_t expected[kConnectionCodeLength] = {48, 10, 32, 0, 0, 16};
  EXPECT_EQ(std::memcmp(groups, expected, sizeof groups), 0);
  char code[kConnectionCodeLength + 1];
  IpCodeFromGroups(groups, code);
  EXPECT_STREQ(code, "wKgAAQ");
  uint8_t back[kConnectionCodeLength];
  IpCodeToGroups(code, back);
  EXPECT_EQ(std::memcmp(back, expected, sizeof back), 0);
  uint32_t value = 0;
  CodeToIp(back, &value);
  EXPECT_EQ(value, 0xC0A80001u);

  struct Case {
    const char* ip;
    const char* code;
  };
  // Every case is checked in both directions and must also pass the strict IsConnectionCode check.
  for (const Case& c : {Case{"0.0.0.0", "AAAAAA"}, Case{"255.255.255.255", "?????w"}, Case{"127.0.0.2", "fwAAAg"},
                        Case{"10.1.2.3", "CgECAw"}}) {
    EXPECT_EQ(CodeOf(c.ip), c.code) << c.ip;
    EXPECT_EQ(IpOf(c.code), c.ip) << c.code;
    EXPECT_TRUE(IsConnectionCode(c.code)) << c.code;
  }
}

// Decoding fills what it cannot read with zero groups: "wKg" keeps only its first two octets, and
// '-' zeroes just its own group. IsConnectionCode is strict and wants exactly six accepted
// symbols, so "wKgAAR" is refused even though IpOf can read it.
TEST(ConnectionCodeTest, ShortOrForeignSymbolsReadAsZero) {
  EXPECT_EQ(IpOf("wKg"), "192.168.0.0");
  EXPECT_EQ(IpOf(""), "0.0.0.0");
  EXPECT_EQ(IpOf(nullptr), "0.0.0.0");
  EXPECT_EQ(IpOf("wK-AAQ"), "192.160.0.1");  // '-' is not a symbol
  EXPECT_EQ(IpOf("wKgAAQxyz"), "192.168.0.1");  // only six are read
  for (const char* bad : {"wKgAA", "wKgAAQA", "wKgAAR", "wK-AAQ", ""}) EXPECT_FALSE(IsConnectionCode(bad)) << bad;
  EXPECT_FALSE(IsConnectionCode(nullptr));
}

// Each of the four parts must be 1 to 3 decimal digits with a value of at most 255. Leading zeros
// are allowed within three digits ("010" reads as 10), and spaces, signs and other separators are
// refused.
TEST(IpAddressTest, OnlyWellFormedDottedAddressesAreRead) {
  uint32_t v = 0;
  ASSERT_TRUE(ParseIpAddress("1.2.3.4", &v));
  EXPECT_EQ(v, 0x01020304u);
  ASSERT_TRUE(ParseIpAddress("255.255.255.255", &v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
  ASSERT_TRUE(ParseIpAddress("010.0.0.9", &v));
  EXPECT_EQ(v, 0x0A000009u);
  for (const char* bad : {"1.2.3", "1.2.3.x", "1.2.3.4.9", "1.2.3.4.", ".1.2.3", "1..3.4", "300.1.1.1",
                          "1.2.3.256", "0001.2.3.4", "", " 1.2.3.4", "1.2.3.-4", "1,2,3,4",
                          "99999999999999999999.1.1.1"}) {
    // The sentinel 7 shows that a refused string leaves the output untouched.
    v = 7;
    EXPECT_FALSE(ParseIpAddress(bad, &v)) << bad;
    EXPECT_EQ(v, 7u) << bad;
  }
  EXPECT_FALSE(ParseIpAddress(nullptr, &v));
  char text[kIpTextSize];
  FormatIpAddress(0xC0A80001u, text);
  EXPECT_STREQ(text, "192.168.0.1");
  FormatIpAddress(0xFFFFFFFFu, text);
  EXPECT_STREQ(text, "255.255.255.255");
}

// The text tests the reader's rules. A UTF-8 BOM is skipped. Section and key names are trimmed and
// matched in any letter case ("[ body ]" matches BODY). The value is trimmed and its quotes are
// dropped. Lines starting with ';' or '#', and lines without '=', are not keys. Only the named
// section is searched, and its first match wins.
TEST(IniTest, ValuesAreFoundAsThePrivateProfileReaderFindsThem) {
  const std::string text =
      "\xEF\xBB\xBF; settings\r\n"
      "[OTHER]\r\n"
      "PORT=1\r\n"
      "[ body ]\r\n"
      "  playmate code = \"wKgAAQ\" \r\n"
      "# comment=5\r\n"
      "Port=15000\r\n"
      "PORT=2\r\n"
      "EMPTY=\r\n"
      "no equals sign\r\n"
      "[LATER]\r\n"
      "INTERVAL=4\r\n";
  std::string v;
  ASSERT_TRUE(IniFindValue(text, "BODY", "PLAYMATE CODE", &v));
  EXPECT_EQ(v, "wKgAAQ");
  ASSERT_TRUE(IniFindValue(text, "BODY", "PORT", &v));
  EXPECT_EQ(v, "15000");  // the first in the section, not another section's
  ASSERT_TRUE(IniFindValue(text, "BODY", "EMPTY", &v));
  EXPECT_EQ(v, "");
  EXPECT_FALSE(IniFindValue(text, "BODY", "INTERVAL", &v));
  EXPECT_FALSE(IniFindValue(text, "BODY", "# comment", &v));
  EXPECT_FALSE(IniFindValue(text, "NONE", "PORT", &v));
  EXPECT_FALSE(IniFindValue("", "BODY", "PORT", &v));

  struct Case {
    const char* text;
    int value;
  };
  // Parsing is atoi-like: leading spaces and a sign are taken, reading stops at the first
  // non-digit, no digits gives 0, and overflow saturates at INT_MAX or INT_MIN.
  for (const Case& c : {Case{"12", 12}, Case{" -3", -3}, Case{"+4", 4}, Case{"7x", 7}, Case{"abc", 0}, Case{"", 0},
                        Case{"99999999999999", INT_MAX}, Case{"-99999999999999", INT_MIN}}) {
    EXPECT_EQ(IniParseInt(c.text), c.value) << c.text;
  }
}

using NetConfigTest = SaveFolderTest;

// The fields are set to other values first, so the test proves a missing file resets every one of
// them to its default.
TEST_F(NetConfigTest, MissingFileGivesTheDefaults) {
  std::strcpy(NetConfig.peerAddress, "9.9.9.9");
  NetConfig.port = 1;
  NetConfig.inputDelay = 7;
  NetConfig.playSide = 1;
  ASSERT_TRUE(NetworkConfigLoad());
  EXPECT_STREQ(NetConfig.peerAddress, "0.0.0.0");
  EXPECT_EQ(NetConfig.port, 14142);
  EXPECT_EQ(NetConfig.inputDelay, 1);
  EXPECT_EQ(NetConfig.playSide, 0);
  EXPECT_STREQ(NetConfig.bindAddress, "");
}

// INTERVAL is stored as inputDelay one higher: 2 becomes 3.
TEST_F(NetConfigTest, TheFileInTheSaveFolderIsRead) {
  const std::string text =
      "[BODY]\r\nPLAYMATE CODE=wKgAAQ\r\nPORT=15000\r\nINTERVAL=2\r\nPLAYSIDE=1\r\nBIND ADDRESS=127.0.0.2\r\n";
  WriteBytes(SaveFile("netcfg.ini"), std::vector<unsigned char>(text.begin(), text.end()));
  ASSERT_TRUE(NetworkConfigLoad());
  EXPECT_STREQ(NetConfig.peerAddress, "192.168.0.1");
  EXPECT_EQ(NetConfig.port, 15000);
  EXPECT_EQ(NetConfig.inputDelay, 3);
  EXPECT_EQ(NetConfig.playSide, 1);
  EXPECT_STREQ(NetConfig.bindAddress, "127.0.0.2");
}

// Each bad value falls back on its own. Port must be 1..65535 and PLAYSIDE 0 or 1. INTERVAL 29
// still gives delay 30, but 30, negative and overflowing values give 1. A short code or one with
// '#' symbols is still decoded leniently. The bind address must be a dotted address.
TEST_F(NetConfigTest, ValuesTheLinkAndKeyExchangeCannotUseFallBack) {
  struct Case {
    const char* body;
    int port;
    int delay;
    int side;
    const char* peer;
    const char* bind;
  };
  const Case cases[] = {
      {"INTERVAL=0", 14142, 1, 0, "0.0.0.0", ""},
      {"INTERVAL=29", 14142, 30, 0, "0.0.0.0", ""},
      {"INTERVAL=30", 14142, 1, 0, "0.0.0.0", ""},
      {"INTERVAL=-1", 14142, 1, 0, "0.0.0.0", ""},
      {"INTERVAL=99999999999", 14142, 1, 0, "0.0.0.0", ""},
      {"PLAYSIDE=2", 14142, 1, 0, "0.0.0.0", ""},
      {"PLAYSIDE=-1", 14142, 1, 0, "0.0.0.0", ""},
      {"PORT=0", 14142, 1, 0, "0.0.0.0", ""},
      {"PORT=65536", 14142, 1, 0, "0.0.0.0", ""},
      {"PORT=abc", 14142, 1, 0, "0.0.0.0", ""},
      {"PORT=65535", 65535, 1, 0, "0.0.0.0", ""},
      {"PLAYMATE CODE=fwA", 14142, 1, 0, "127.0.0.0", ""},
      {"PLAYMATE CODE=fw##Ag", 14142, 1, 0, "127.0.0.2", ""},
      {"BIND ADDRESS=localhost", 14142, 1, 0, "0.0.0.0", ""},
      {"BIND ADDRESS=1.2.3", 14142, 1, 0, "0.0.0.0", ""},
      // Keys that are none of the file's are not read (and are named).
      {"PROT=7000", 14142, 1, 0, "0.0.0.0", ""},
      {"BINDADDRESS=127.0.0.2", 14142, 1, 0, "0.0.0.0", ""},
      {"IPCODE=wKgAAQ", 14142, 1, 0, "0.0.0.0", ""},
      {"port = 7000", 7000, 1, 0, "0.0.0.0", ""},
  };
  for (const Case& c : cases) {
    // LF line endings here, against CRLF earlier, show both are read.
    const std::string text = std::string("[BODY]\n") + c.body + "\n";
    WriteBytes(SaveFile("netcfg.ini"), std::vector<unsigned char>(text.begin(), text.end()));
    // Loading succeeds even when every value in the file is refused.
    ASSERT_TRUE(NetworkConfigLoad());
    EXPECT_EQ(NetConfig.port, c.port) << c.body;
    EXPECT_EQ(NetConfig.inputDelay, c.delay) << c.body;
    EXPECT_EQ(NetConfig.playSide, c.side) << c.body;
    EXPECT_STREQ(NetConfig.peerAddress, c.peer) << c.body;
    EXPECT_STREQ(NetConfig.bindAddress, c.bind) << c.body;
  }
}

// The keys of the section that are none of the file's, as found, in their
// order; comments, known keys in any letter case and other sections are not.
TEST(IniTest, KeysThatAreNoneOfTheSettingsAreListed) {
  // Text before the first section, comments, known keys in any case and the [OTHER] section are
  // not listed. "PROT = 7000" is listed trimmed as "PROT", and the line without '=' is listed
  // whole.
  const char* text =
      "PORT=1\n[BODY]\n; a comment\nport=7000\nPROT = 7000\nIPCODE=wKgAAQ\nPLAYSIDE 1\n"
      "Bind Address=127.0.0.2\n[OTHER]\nFOO=1\n";
  // mkdtemp replaces the XXXXXX in place. This plain TEST has no save-folder fixture, so it makes
  // and removes its own directory.
  char dir[] = "/tmp/netcfg_keys_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/netcfg.ini";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(text, f);
  std::fclose(f);
  NetConfigFile read;
  ASSERT_TRUE(ReadNetConfigFile(path.c_str(), &read));
  EXPECT_EQ(read.otherKeys, (std::vector<std::string>{"PROT", "IPCODE", "PLAYSIDE 1"}));
  EXPECT_EQ(read.otherKeyCount, 3u);
  EXPECT_EQ(read.port, 7000);
  EXPECT_EQ(read.bindAddress, "127.0.0.2");
  std::filesystem::remove_all(dir);
}

TEST_F(NetConfigTest, WrittenSettingsReadBackAndAVeryLongCodeIsCut) {
  NetConfigFile f;
  f.code = "CgECAw";
  f.port = 20000;
  f.interval = 5;
  f.playSide = 1;
  f.bindAddress = "127.0.0.1";
  // A Windows-style path names the same file.
  const std::string path = std::string(SavePath) + "\\netcfg.ini";
  // Writing puts the keys in a fixed order with LF endings, as the byte comparison below requires.
  ASSERT_TRUE(WriteNetConfigFile(path.c_str(), f));
  const std::vector<unsigned char> bytes = ReadBytes(SaveFile("netcfg.ini"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "[BODY]\nPLAYMATE CODE=CgECAw\nPORT=20000\nINTERVAL=5\nPLAYSIDE=1\nBIND ADDRESS=127.0.0.1\n");
  ASSERT_TRUE(NetworkConfigLoadFile(path.c_str()));
  EXPECT_STREQ(NetConfig.peerAddress, "10.1.2.3");
  EXPECT_EQ(NetConfig.port, 20000);
  // INTERVAL=5 loads as delay 6, the same +1 rule as on reading.
  EXPECT_EQ(NetConfig.inputDelay, 6);
  EXPECT_EQ(NetConfig.playSide, 1);
  EXPECT_STREQ(NetConfig.bindAddress, "127.0.0.1");

  // The 2006-character code is cut to 511 characters on reading. Only the leading six symbols are
  // decoded, so the peer is still 192.168.0.1.
  f.code = "wKgAAQ" + std::string(2000, 'x');
  f.bindAddress.clear();
  ASSERT_TRUE(WriteNetConfigFile(path.c_str(), f));
  NetConfigFile read;
  ASSERT_TRUE(ReadNetConfigFile(path.c_str(), &read));
  EXPECT_EQ(read.code.size(), 511u);
  EXPECT_EQ(read.bindAddress, "");
  ASSERT_TRUE(NetworkConfigLoad());
  EXPECT_STREQ(NetConfig.peerAddress, "192.168.0.1");

  // A missing file makes ReadNetConfigFile return false, yet it still leaves the defaults in the
  // output, such as port 14142.
  EXPECT_FALSE(ReadNetConfigFile((std::string(SavePath) + "/none.ini").c_str(), &read));
  EXPECT_EQ(read.port, 14142);
}

}  // namespace
