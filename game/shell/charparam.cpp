/*
 * Copies the constant row arrays into the two global tables that the rest of the game reads by
 * index. FillCharacterParams clears CharacterParamTable and then writes each character row at the
 * index given by its id. FillActionCosts clears ActionCostTable and then writes each cost row at
 * the index given by its action code. Entries that have no row stay all zero, so both fill
 * functions must run before either table is read.
 */
#include "game/shell/charparam.h"

#include <cstring>

// Indexed by CharaId. No row in kParamRows has id 0, 1 or 2, so those entries stay all zero after
// filling: zero speeds, colour indices 0 and empty names.
CharacterParam CharacterParamTable[kCharaCount];
// Indexed by ActionCode and holds one cost triple per code.
ActionCost ActionCostTable[kActionCodeCount];

namespace {

// One source row per character. colourA and colourB become colourIndex[0] and colourIndex[1]. The
// four file names are copied into fixed 256-byte buffers by CopyName.
struct ParamRow {
  CharaId id;
  float move, dash, dashHold;
  int32_t colourA[3], colourB[3];
  int32_t actionCode[3];
  const char* packA;
  const char* packB;
  const char* fontFile;
  const char* fontPack;
  int32_t resultX, resultY;
  float resultFactor;
  int32_t rgb[3];
};

// Pack and font names are relative to the program's folder.
constexpr ParamRow kParamRows[] = {
    {3, 5.0f, 15.0f, 12.0f, {9, 8, 0}, {6, 4, 0}, {15, 16, 17}, "mdl/charaPellaA.dat", "mdl/charaPellaB.dat",
     "mdl/win_font_PL.qfn", "mdl/win_font_PL.dat", 0, 0, 0.0f, {170, 240, 70}},
    {4, 5.0f, 13.0f, 10.0f, {5, 5, 0}, {4, 6, 0}, {57, 58, 59}, "mdl/charaVirneA.dat", "mdl/charaVirneB.dat",
     "mdl/win_font_VN.qfn", "mdl/win_font_VN.dat", 0, 50, 0.0f, {250, 140, 210}},
    {5, 6.0f, 12.0f, 11.0f, {10, 8, 6}, {3, 7, 11}, {98, 99, 100}, "mdl/charaQuillA.dat", "mdl/charaQuillB.dat",
     "mdl/win_font_QL.qfn", "mdl/win_font_QL.dat", 30, -30, 0.5f, {130, 130, 220}},
    {6, 5.0f, 12.0f, 10.0f, {6, 4, 11}, {3, 2, 7}, {131, 132, 133}, "mdl/charaDobraA.dat", "mdl/charaDobraB.dat",
     "mdl/win_font_DB.qfn", "mdl/win_font_DB.dat", 0, 50, 0.0f, {220, 90, 130}},
    {7, 5.0f, 12.0f, 10.0f, {5, 8, 6}, {3, 7, 3}, {174, 175, 176}, "mdl/charaFenwyA.dat", "mdl/charaFenwyB.dat",
     "mdl/win_font_FW.qfn", "mdl/win_font_FW.dat", 50, 0, 0.0f, {100, 230, 90}},
    {8, 4.0f, 15.0f, 9.0f, {6, 8, 10}, {3, 7, 11}, {207, 208, 209}, "mdl/charaGorseA.dat", "mdl/charaGorseB.dat",
     "mdl/win_font_GS.qfn", "mdl/win_font_GS.dat", 50, 30, 0.0f, {130, 220, 220}},
    {9, 5.0f, 12.0f, 10.0f, {1, 0, 1}, {1, 0, 0}, {264, 265, 266}, "mdl/charaRotorA.dat", "mdl/charaRotorB.dat",
     "mdl/win_font_XR.qfn", "mdl/win_font_XR.dat", 0, 70, 0.0f, {80, 170, 180}},
    {10, 5.0f, 15.0f, 12.0f, {0, 5, 0}, {2, 1, 0}, {303, 304, 305}, "mdl/charaLumenA.dat", "mdl/charaLumenB.dat",
     "mdl/win_font_LM.qfn", "mdl/win_font_LM.dat", 30, -70, 0.0f, {160, 180, 255}},
    {11, 4.0f, 14.0f, 12.0f, {7, 6, 0}, {9, 2, 0}, {346, 347, 348}, "mdl/charaJessaA.dat", "mdl/charaJessaB.dat",
     "mdl/win_font_JS.qfn", "mdl/win_font_JS.dat", 50, 50, 0.0f, {255, 190, 120}},
    {12, 4.0f, 14.0f, 12.0f, {2, 6, 0}, {0, 0, 0}, {373, 374, 375}, "mdl/charaBexilA.dat", "mdl/charaBexilB.dat",
     "mdl/win_font_BX.qfn", "mdl/win_font_BX.dat", 0, 0, 0.0f, {140, 230, 160}},
    {13, 4.0f, 14.0f, 12.0f, {5, 11, 0}, {1, 7, 0}, {404, 405, 406}, "mdl/charaCorviA.dat", "mdl/charaCorviB.dat",
     "mdl/win_font_CV.qfn", "mdl/win_font_CV.dat", 100, 0, 0.0f, {240, 120, 250}},
    {14, 4.0f, 17.0f, 11.0f, {11, 5, 0}, {4, 10, 0}, {432, 433, 434}, "mdl/charaWrenA.dat", "mdl/charaWrenB.dat",
     "mdl/win_font_WN.qfn", "mdl/win_font_WN.dat", -100, 80, 0.75f, {240, 100, 100}},
    {15, 4.0f, 12.0f, 10.0f, {0, 0, 0}, {5, 0, 0}, {471, 472, 473}, "mdl/charaTavielA.dat", "mdl/charaTavielB.dat",
     "mdl/win_font_TV.qfn", "mdl/win_font_TV.dat", 50, 80, 0.0f, {150, 150, 255}},
    {16, 5.0f, 14.0f, 12.0f, {0, 11, 5}, {2, 3, 7}, {502, 503, 504}, "mdl/charaRoskA.dat", "mdl/charaRoskB.dat",
     "mdl/win_font_RK.qfn", "mdl/win_font_RK.dat", 0, 0, 0.0f, {250, 200, 100}},
    {17, 5.0f, 14.0f, 12.0f, {5, 3, 5}, {0, 0, 5}, {535, 536, 537}, "mdl/charaRoskA.dat", "mdl/charaRoskB.dat",
     "mdl/win_font_ADD.qfn", "mdl/win_font_ADD.dat", 0, 0, 0.0f, {250, 200, 100}},
    {18, 5.0f, 14.0f, 12.0f, {5, 3, 5}, {0, 0, 5}, {545, 546, 547}, "mdl/charaAdd.dat", "mdl/charaAdd.dat",
     "mdl/win_font_ADD.qfn", "mdl/win_font_ADD.dat", 0, 0, 0.0f, {250, 200, 100}},
};

// One source row per action code. Its three floats become an ActionCost in the same order.
struct CostRow {
  ActionCode code;
  float costA, costB, hyperGain;
};

// Every action not listed costs nothing and gains nothing. EBBE's carry no costs.
constexpr CostRow kCostRows[] = {
    // PELLA
    {18, 0.25f, 0.0f, 0.04f}, {19, 0.1f, 0.0f, 0.01f}, {20, 0.0f, 0.0f, 0.1f}, {21, 0.4f, 0.0f, 0.1f},
    {24, 0.0f, 0.0f, 0.05f}, {25, 0.0f, 0.0f, 0.025f}, {26, 0.0f, 0.0f, 0.025f}, {27, 0.0f, 0.0f, 0.05f},
    {30, 0.0f, 0.075f, 0.01f}, {31, 0.0f, 0.15f, 0.02f},
    // VIRNE
    {60, 0.025f, 0.0f, 0.005f}, {61, 0.03f, 0.0f, 0.005f}, {62, 0.0f, 0.4f, 0.075f}, {63, 0.0f, 0.3f, 0.05f},
    {65, 0.0f, 0.0f, 0.2f}, {74, 0.02f, 0.0f, 0.0f}, {76, 0.0f, 1.0f, 0.1f},
    // QUILL
    {103, 0.15f, 0.0f, 0.02f}, {104, 0.125f, 0.0f, 0.015f}, {106, 0.5f, 0.0f, 0.05f}, {107, 0.35f, 0.0f, 0.05f},
    {109, 0.0f, 0.4f, 0.075f}, {115, 0.0f, 0.0f, 0.05f}, {116, 0.0f, 0.0f, 0.05f}, {117, 0.0f, 0.0f, 0.05f},
    // DOBRA
    {134, 0.15f, 0.0f, 0.05f}, {137, 0.0f, 0.3f, 0.1f}, {138, 0.0f, 0.3f, 0.05f}, {139, 0.0f, 0.3f, 0.05f},
    {140, 0.0f, 0.15f, 0.05f}, {141, 0.0f, 0.3f, 0.075f}, {144, 0.0f, 0.0f, 0.15f}, {145, 0.03f, 0.0f, 0.01f},
    {151, 0.0f, 0.0f, 0.05f}, {152, 0.0f, 0.0f, 0.025f}, {153, 0.0f, 0.0f, 0.035f},
    // FENWY
    {177, 0.2f, 0.0f, 0.02f}, {179, 0.2f, 0.0f, 0.025f}, {185, 0.15f, 0.0f, 0.015f}, {186, 0.5f, 0.0f, 0.1f},
    {187, 0.0f, 0.3f, 0.05f}, {188, 0.0f, 0.5f, 0.1f},
    // GORSE
    {213, 0.075f, 0.0f, 0.0075f}, {214, 0.05f, 0.0f, 0.005f}, {215, 0.03f, 0.0f, 0.003f},
    {216, 0.0f, 0.085f, 0.0085f}, {218, 0.0f, 0.1f, 0.01f}, {219, 0.0f, 0.075f, 0.0075f},
    {221, 0.3f, 0.0f, 0.05f}, {223, 0.0f, 0.4f, 0.05f}, {224, 0.0f, 0.25f, 0.035f}, {225, 0.0f, 0.2f, 0.02f},
    {227, 0.0f, 0.0f, 0.025f}, {231, 0.0f, 0.0f, 0.02f}, {233, 0.0f, 0.0f, 0.04f}, {234, 0.1f, 0.0f, 0.02f},
    // X-ROTOR
    {268, 0.15f, 0.0f, 0.015f}, {269, 0.0f, 0.4f, 0.03f}, {271, 0.0f, 0.15f, 0.05f}, {272, 0.0f, 0.35f, 0.05f},
    {275, 0.075f, 0.0f, 0.02f}, {276, 0.1f, 0.0f, 0.02f}, {277, 0.15f, 0.0f, 0.025f}, {278, 0.075f, 0.0f, 0.02f},
    {279, 0.1f, 0.0f, 0.02f}, {280, 0.15f, 0.0f, 0.025f},
    // LUMEN
    {306, 0.25f, 0.0f, 0.04f}, {307, 0.0f, 0.0f, 0.1f}, {308, 0.4f, 0.0f, 0.1f}, {309, 0.15f, 0.0f, 0.02f},
    {311, 0.0f, 0.075f, 0.02f}, {312, 0.0f, 0.1f, 0.015f}, {313, 0.0f, 0.0f, 0.05f}, {314, 0.0f, 0.0f, 0.025f},
    {315, 0.0f, 0.0f, 0.025f}, {316, 0.25f, 0.0f, 0.025f}, {317, 0.25f, 0.0f, 0.025f}, {318, 0.25f, 0.0f, 0.025f},
    {320, 0.0f, 0.0f, 0.05f},
    // JESSA
    {349, 0.4f, 0.0f, 0.05f}, {350, 0.1f, 0.0f, 0.01f}, {351, 0.0f, 0.05f, 0.005f}, {352, 0.0f, 0.4f, 0.075f},
    {354, 0.0f, 0.0f, 0.05f}, {355, 0.0f, 0.0f, 0.075f},
    // BEXIL
    {376, 0.3f, 0.0f, 0.15f}, {377, 0.08f, 0.0f, 0.005f}, {378, 0.0f, 0.03f, 0.005f}, {379, 0.0f, 0.03f, 0.004f},
    {380, 0.3f, 0.0f, 0.1f}, {384, 0.0f, 0.1f, 0.01f},
    // CORVI
    {408, 0.075f, 0.0f, 0.01f}, {409, 0.1f, 0.0f, 0.02f}, {410, 0.03f, 0.0f, 0.005f}, {411, 0.0f, 0.075f, 0.01f},
    {412, 0.0f, 0.04f, 0.0f}, {413, 0.0f, 0.0f, 0.05f}, {414, 0.0f, 0.0f, 0.05f},
    // WREN
    {435, 0.1f, 0.0f, 0.01f}, {436, 0.05f, 0.0f, 0.01f}, {437, 0.0f, 0.1f, 0.01f}, {438, 0.0f, 0.1f, 0.01f},
    {441, 0.05f, 0.0f, 0.015f}, {442, 0.0f, 0.5f, 0.025f}, {443, 0.0f, 0.0f, 0.05f}, {444, 0.0f, 0.0f, 0.03f},
    {445, 0.0f, 0.0f, 0.04f}, {446, 0.0f, 0.0f, 0.025f}, {447, 0.0f, 0.25f, 0.05f},
    // TAVIEL
    {474, 0.04f, 0.0f, 0.005f}, {475, 0.15f, 0.0f, 0.075f}, {476, 0.15f, 0.0f, 0.05f}, {478, 0.0f, 0.1f, 0.025f},
    {480, 0.0f, 0.0f, 0.01f}, {484, 0.0f, 0.4f, 0.1f},
    // ROSK
    {505, 0.1f, 0.0f, 0.02f}, {506, 0.7f, 0.0f, 0.1f}, {507, 0.075f, 0.0f, 0.015f}, {508, 0.0f, 0.06f, 0.012f},
    {509, 0.0f, 0.2f, 0.1f}, {510, 0.0f, 0.0f, 0.05f}, {511, 0.0f, 0.0f, 0.02f}, {512, 0.0f, 0.0f, 0.02f},
};

// Zero-fills the whole buffer first, so a short name is followed only by zero bytes. strncpy then
// copies at most 255 bytes, so the last byte stays 0 and the buffer ends in a terminator even when
// the text is longer. For example, "mdl/charaPellaA.dat" fills bytes 0..18 and leaves bytes
// 19..255 zero.
void CopyName(char (&out)[kCharaFileNameSize], const char* text) {
  std::memset(out, 0, sizeof out);
  std::strncpy(out, text, sizeof out - 1);
}

}  // namespace

void FillCharacterParams() {
  // The clear empties entries that have no row. It also empties the reserved name buffer and any
  // field the loop does not assign, since no row fills them.
  std::memset(CharacterParamTable, 0, sizeof CharacterParamTable);
  for (const ParamRow& r : kParamRows) {
    // The row's id is used directly as the index: the row with id 3 fills entry 3. Rows 16 and 17
    // name the same model packs but still fill two separate entries.
    CharacterParam& p = CharacterParamTable[r.id];
    p.moveSpeed = r.move;
    p.dashSpeed = r.dash;
    p.dashHoldSpeed = r.dashHold;
    // colourA, colourB, actionCode and rgb all hold exactly three elements, so one loop over i
    // copies all of them.
    for (int i = 0; i < 3; ++i) {
      p.colourIndex[0][i] = r.colourA[i];
      p.colourIndex[1][i] = r.colourB[i];
      p.actionCode[i] = r.actionCode[i];
      p.rgb[i] = r.rgb[i];
    }
    CopyName(p.modelPackA, r.packA);
    CopyName(p.modelPackB, r.packB);
    CopyName(p.winFontFile, r.fontFile);
    CopyName(p.winFontPack, r.fontPack);
    p.resultX = r.resultX;
    p.resultY = r.resultY;
    p.resultFactor = r.resultFactor;
    p.themeBgm = 0;
  }
}

void FillActionCosts() {
  // Clearing first is what gives unlisted codes zero costs and zero gain. It also discards values
  // left by an earlier call before the rows are written again.
  std::memset(ActionCostTable, 0, sizeof ActionCostTable);
  // Each row overwrites the entry at its code, so if a code appeared twice the later row would
  // win. For example, the row for code 18 sets costA 0.25, costB 0 and hyperGain 0.04, and codes
  // 22 and 23, which have no rows, keep all three values at zero.
  for (const CostRow& r : kCostRows) ActionCostTable[r.code] = ActionCost{r.costA, r.costB, r.hyperGain};
}
