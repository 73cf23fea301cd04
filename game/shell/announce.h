// The announcement banner: one sentence at a time from the "TEXT_ANNOUNCE"
// table, in a dark band across the bottom of the 1024 x 1024 drawing target.
// The band fades in, the sentence types out one character per frame, and
// the band fades out when cleared or when its duration runs out.
#pragma once
#include <cstdint>
#include <string>

#include "game/shell/texttable.h"

// The optional parameters of AnnounceSet: 14 ints.
//   [0] y relative to the screen centre line (default 276)
//   [1] kind: 2 replaces the "＊" placeholders, other values show the text as it is (default 1)
//   [2] align: 1 left, 2 centre, 3 right (default 1)
//   [3] duration in frames once the band is fully shown; -1 until cleared (default -1)
//   [4..13] the digits (0..9) of the first, second, ... placeholder
constexpr int kAnnounceParamCount = 14;
constexpr int kAnnouncePlaceholderMax = 10;
constexpr int kAnnounceDefaultY = 276;

extern TextTableMap AnnounceTable;

void AnnounceInit();
void AnnounceExit();
bool AnnounceLoadTable();
// params: null, or kAnnounceParamCount ints. fill: null, or a text that
// takes the place of each "＠" of the sentence, its ASCII characters shown in
// their full-width forms like the rest of the line. Returns the visible flag.
bool AnnounceSet(const char* key, const int32_t* params = nullptr, const char* fill = nullptr);
void AnnounceClear();
bool AnnounceNetDisconnect(int show);
// Replaces the "＊" placeholders of text by full-width digits when the kind
// (params[1]) is 2. Only the first ten placeholders have digits; later ones,
// and those whose digit is outside 0..9, stay as they are.
bool AnnounceReplaceTokens(std::u32string& text, const int32_t* params);
void AnnounceUpdate();
void AnnounceDraw();

// ---- state, for the scenes and the tests ----
struct AnnounceView {
  bool visible;
  float alpha;
  int32_t y, kind, align, duration;
  int fullChars;   // characters of the full text
  int shownChars;  // characters typed so far
};
AnnounceView AnnounceGetView();
const std::u32string& AnnounceGetFullText();
// The typed part of the sentence (UTF-32).
std::u32string AnnounceGetShownText();
// Where the text line of the current sentence starts on the target (x).
int AnnounceTextX();
