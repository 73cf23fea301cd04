/*
 * Checks the tables built by FillCharacterParams and FillActionCosts against rows written out as
 * text. Each row is parsed with sscanf or a string stream, then compared field by field with
 * CharacterParamTable or ActionCostTable, indexed by the id or code the row names. The fixture
 * fills both tables again before every test, so each check reads freshly filled values. Besides
 * the listed rows, ids 0 to 2 must be all zero bytes, id 18 has its own pack and font checks, and
 * every code missing from the cost rows must cost nothing and give no hyper.
 */
#include "game/shell/charparam.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

namespace {

class CharParamTest : public ::testing::Test {
 protected:
  // Both tables are filled again before each test, so every check reads what the fill functions
  // produce.
  void SetUp() override {
    FillCharacterParams();
    FillActionCosts();
  }
};

// Rows as the parameter table lists them: id | speeds | colours A / B | codes.
const char* const kSpeedRows[] = {
    "3 | 5, 15, 12 | 9, 8, 0 / 6, 4, 0 | 15, 16, 17",        "4 | 5, 13, 10 | 5, 5, 0 / 4, 6, 0 | 57, 58, 59",
    "5 | 6, 12, 11 | 10, 8, 6 / 3, 7, 11 | 98, 99, 100",     "6 | 5, 12, 10 | 6, 4, 11 / 3, 2, 7 | 131, 132, 133",
    "7 | 5, 12, 10 | 5, 8, 6 / 3, 7, 3 | 174, 175, 176",     "8 | 4, 15, 9 | 6, 8, 10 / 3, 7, 11 | 207, 208, 209",
    "9 | 5, 12, 10 | 1, 0, 1 / 1, 0, 0 | 264, 265, 266",     "10 | 5, 15, 12 | 0, 5, 0 / 2, 1, 0 | 303, 304, 305",
    "11 | 4, 14, 12 | 7, 6, 0 / 9, 2, 0 | 346, 347, 348",    "12 | 4, 14, 12 | 2, 6, 0 / 0, 0, 0 | 373, 374, 375",
    "13 | 4, 14, 12 | 5, 11, 0 / 1, 7, 0 | 404, 405, 406",   "14 | 4, 17, 11 | 11, 5, 0 / 4, 10, 0 | 432, 433, 434",
    "15 | 4, 12, 10 | 0, 0, 0 / 5, 0, 0 | 471, 472, 473",    "16 | 5, 14, 12 | 0, 11, 5 / 2, 3, 7 | 502, 503, 504",
    "17 | 5, 14, 12 | 5, 3, 5 / 0, 0, 5 | 535, 536, 537",    "18 | 5, 14, 12 | 5, 3, 5 / 0, 0, 5 | 545, 546, 547",
};

// Every row must yield all 13 fields, or the assert stops the test. Speeds are compared exactly
// because the rows hold whole numbers, and themeBgm must be 0 for every listed id.
TEST_F(CharParamTest, SpeedsColoursAndCodesMatchTheTable) {
  for (const char* row : kSpeedRows) {
    int id;
    float move, dash, hold;
    int a[3], b[3], code[3];
    ASSERT_EQ(std::sscanf(row, "%d | %f, %f, %f | %d, %d, %d / %d, %d, %d | %d, %d, %d", &id, &move, &dash, &hold,
                          &a[0], &a[1], &a[2], &b[0], &b[1], &b[2], &code[0], &code[1], &code[2]),
              13);
    const CharacterParam& p = CharacterParamTable[id];
    EXPECT_EQ(p.moveSpeed, move) << id;
    EXPECT_EQ(p.dashSpeed, dash) << id;
    EXPECT_EQ(p.dashHoldSpeed, hold) << id;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(p.colourIndex[0][i], a[i]) << id;
      EXPECT_EQ(p.colourIndex[1][i], b[i]) << id;
      EXPECT_EQ(p.actionCode[i], code[i]) << id;
    }
    EXPECT_EQ(p.themeBgm, 0) << id;
  }
  // Ids 0 to 2 are compared byte for byte with a value-initialized entry, so every field of those
  // entries must be zero.
  for (int id : {0, 1, 2}) {
    const CharacterParam zero{};
    EXPECT_EQ(std::memcmp(&CharacterParamTable[id], &zero, sizeof zero), 0) << id;
  }
}

// Rows as the file table lists them, with '\' already turned into '/'.
const char* const kFileRows[] = {
    "3 Pella PL 0 0 0 170 240 70",     "4 Virne VN 0 50 0 250 140 210",   "5 Quill QL 30 -30 0.5 130 130 220",
    "6 Dobra DB 0 50 0 220 90 130",    "7 Fenwy FW 50 0 0 100 230 90",    "8 Gorse GS 50 30 0 130 220 220",
    "9 Rotor XR 0 70 0 80 170 180",    "10 Lumen LM 30 -70 0 160 180 255", "11 Jessa JS 50 50 0 255 190 120",
    "12 Bexil BX 0 0 0 140 230 160",   "13 Corvi CV 100 0 0 240 120 250", "14 Wren WN -100 80 0.75 240 100 100",
    "15 Taviel TV 50 80 0 150 150 255", "16 Rosk RK 0 0 0 250 200 100",   "17 Rosk ADD 0 0 0 250 200 100",
};

// Each row's name and font build the four paths. For example, name Pella gives
// "mdl/charaPellaA.dat" and "mdl/charaPellaB.dat", and font PL gives "mdl/win_font_PL.qfn" and
// ".dat". reserved[0] must hold the terminator, and id 17 pairs name Rosk with font ADD.
TEST_F(CharParamTest, FilesPlacementAndRgbMatchTheTable) {
  for (const char* row : kFileRows) {
    std::istringstream in(row);
    int id, x, y, rgb[3];
    float factor;
    std::string name, font;
    in >> id >> name >> font >> x >> y >> factor >> rgb[0] >> rgb[1] >> rgb[2];
    const CharacterParam& p = CharacterParamTable[id];
    EXPECT_EQ(std::string(p.modelPackA), "mdl/chara" + name + "A.dat") << id;
    EXPECT_EQ(std::string(p.modelPackB), "mdl/chara" + name + "B.dat") << id;
    EXPECT_EQ(std::string(p.winFontFile), "mdl/win_font_" + font + ".qfn") << id;
    EXPECT_EQ(std::string(p.winFontPack), "mdl/win_font_" + font + ".dat") << id;
    EXPECT_EQ(p.reserved[0], '\0') << id;
    EXPECT_EQ(p.resultX, x) << id;
    EXPECT_EQ(p.resultY, y) << id;
    EXPECT_EQ(p.resultFactor, factor) << id;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.rgb[i], rgb[i]) << id;
  }
  // EBBE uses one pack for both colour slots.
  EXPECT_STREQ(CharacterParamTable[18].modelPackA, "mdl/charaAdd.dat");
  EXPECT_STREQ(CharacterParamTable[18].modelPackB, "mdl/charaAdd.dat");
  EXPECT_STREQ(CharacterParamTable[18].winFontFile, "mdl/win_font_ADD.qfn");
}

// The non-zero cost records as listed, "code: costA/costB/hyperGain".
const char* const kCostRows[] = {
    "18: 0.25/0/0.04; 19: 0.1/0/0.01; 20: 0/0/0.1; 21: 0.4/0/0.1; 24: 0/0/0.05; 25: 0/0/0.025; 26: 0/0/0.025; "
    "27: 0/0/0.05; 30: 0/0.075/0.01; 31: 0/0.15/0.02",
    "60: 0.025/0/0.005; 61: 0.03/0/0.005; 62: 0/0.4/0.075; 63: 0/0.3/0.05; 65: 0/0/0.2; 74: 0.02/0/0; "
    "76: 0/1/0.1",
    "103: 0.15/0/0.02; 104: 0.125/0/0.015; 106: 0.5/0/0.05; 107: 0.35/0/0.05; 109: 0/0.4/0.075; 115: 0/0/0.05; "
    "116: 0/0/0.05; 117: 0/0/0.05",
    "134: 0.15/0/0.05; 137: 0/0.3/0.1; 138: 0/0.3/0.05; 139: 0/0.3/0.05; 140: 0/0.15/0.05; 141: 0/0.3/0.075; "
    "144: 0/0/0.15; 145: 0.03/0/0.01; 151: 0/0/0.05; 152: 0/0/0.025; 153: 0/0/0.035",
    "177: 0.2/0/0.02; 179: 0.2/0/0.025; 185: 0.15/0/0.015; 186: 0.5/0/0.1; 187: 0/0.3/0.05; 188: 0/0.5/0.1",
    "213: 0.075/0/0.0075; 214: 0.05/0/0.005; 215: 0.03/0/0.003; 216: 0/0.085/0.0085; 218: 0/0.1/0.01; "
    "219: 0/0.075/0.0075; 221: 0.3/0/0.05; 223: 0/0.4/0.05; 224: 0/0.25/0.035; 225: 0/0.2/0.02; "
    "227: 0/0/0.025; 231: 0/0/0.02; 233: 0/0/0.04; 234: 0.1/0/0.02",
    "268: 0.15/0/0.015; 269: 0/0.4/0.03; 271: 0/0.15/0.05; 272: 0/0.35/0.05; 275: 0.075/0/0.02; "
    "276: 0.1/0/0.02; 277: 0.15/0/0.025; 278: 0.075/0/0.02; 279: 0.1/0/0.02; 280: 0.15/0/0.025",
    "306: 0.25/0/0.04; 307: 0/0/0.1; 308: 0.4/0/0.1; 309: 0.15/0/0.02; 311: 0/0.075/0.02; 312: 0/0.1/0.015; "
    "313: 0/0/0.05; 314: 0/0/0.025; 315: 0/0/0.025; 316: 0.25/0/0.025; 317: 0.25/0/0.025; 318: 0.25/0/0.025; "
    "320: 0/0/0.05",
    "349: 0.4/0/0.05; 350: 0.1/0/0.01; 351: 0/0.05/0.005; 352: 0/0.4/0.075; 354: 0/0/0.05; 355: 0/0/0.075",
    "376: 0.3/0/0.15; 377: 0.08/0/0.005; 378: 0/0.03/0.005; 379: 0/0.03/0.004; 380: 0.3/0/0.1; "
    "384: 0/0.1/0.01",
    "408: 0.075/0/0.01; 409: 0.1/0/0.02; 410: 0.03/0/0.005; 411: 0/0.075/0.01; 412: 0/0.04/0; 413: 0/0/0.05; "
    "414: 0/0/0.05",
    "435: 0.1/0/0.01; 436: 0.05/0/0.01; 437: 0/0.1/0.01; 438: 0/0.1/0.01; 441: 0.05/0/0.015; "
    "442: 0/0.5/0.025; 443: 0/0/0.05; 444: 0/0/0.03; 445: 0/0/0.04; 446: 0/0/0.025; 447: 0/0.25/0.05",
    "474: 0.04/0/0.005; 475: 0.15/0/0.075; 476: 0.15/0/0.05; 478: 0/0.1/0.025; 480: 0/0/0.01; "
    "484: 0/0.4/0.1",
    "505: 0.1/0/0.02; 506: 0.7/0/0.1; 507: 0.075/0/0.015; 508: 0/0.06/0.012; 509: 0/0.2/0.1; 510: 0/0/0.05; "
    "511: 0/0/0.02; 512: 0/0/0.02",
};

// Each row splits on ';' into "code: a/b/gain" items, and the leading space in the format skips
// the blank after each ';'. Every parsed code goes into the set, so the second loop can require
// all three fields to be zero for every other code below kActionCodeCount.
TEST_F(CharParamTest, ActionCostsMatchTheTableAndEverythingElseIsFree) {
  std::set<int> listed;
  for (const char* row : kCostRows) {
    std::istringstream in(row);
    std::string item;
    while (std::getline(in, item, ';')) {
      int code;
      float a, b, gain;
      // An item that does not give all four values stops the test, rather than comparing
      // uninitialized numbers.
      ASSERT_EQ(std::sscanf(item.c_str(), " %d: %f/%f/%f", &code, &a, &b, &gain), 4) << item;
      listed.insert(code);
      EXPECT_EQ(ActionCostTable[code].costA, a) << code;
      EXPECT_EQ(ActionCostTable[code].costB, b) << code;
      EXPECT_EQ(ActionCostTable[code].hyperGain, gain) << code;
    }
  }
  for (int code = 0; code < kActionCodeCount; ++code) {
    if (listed.count(code) != 0) continue;
    EXPECT_EQ(ActionCostTable[code].costA, 0.0f) << code;
    EXPECT_EQ(ActionCostTable[code].costB, 0.0f) << code;
    EXPECT_EQ(ActionCostTable[code].hyperGain, 0.0f) << code;
  }
}

}  // namespace
