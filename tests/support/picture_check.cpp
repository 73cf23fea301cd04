/*
 * Reads 800 x 600 24-bit BMP screenshots as raw bytes and measures them. The measures are the
 * share of washed-out pixels in the whole picture or in a clipped square, the longest run of
 * mostly white rows, and the count of pixels near a colour. The Check functions turn those
 * measures into an empty string on success or a message naming what failed. Every measure returns
 * 0 for a picture that fails ok().
 */
#include "support/picture_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace picturecheck {

namespace {

constexpr int kWidth = kPictureWidth, kHeight = kPictureHeight;
constexpr size_t kHeaderSize = 54;
// No row padding is needed: 800 pixels of 3 bytes is 2400 bytes, already a multiple of four. The
// file is therefore the 54-byte header plus 1,440,000 pixel bytes.
constexpr size_t kFileSize = kHeaderSize + static_cast<size_t>(kWidth) * kHeight * 3;

}  // namespace

Bmp Bmp::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives empty bytes, which ok() then rejects.
  return Bmp{std::string(std::istreambuf_iterator<char>(in), {})};
}

bool Bmp::ok() const { return bytes.size() == kFileSize && bytes.compare(0, 2, "BM") == 0; }

void Bmp::At(int x, int y, int* r, int* g, int* b) const {
  // BMP rows are stored bottom row first and each pixel as blue, green, red, so y 0 maps to file
  // row 599.
  const size_t at = kHeaderSize + (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 3;
  *b = static_cast<uint8_t>(bytes[at]);
  *g = static_cast<uint8_t>(bytes[at + 1]);
  *r = static_cast<uint8_t>(bytes[at + 2]);
}

// A radius of the full width from the centre covers the whole picture once clipped.
double WashedOutShare(const Bmp& bmp) { return WashedOutShare(bmp, kWidth / 2, kHeight / 2, kWidth); }

// Example: centre (10, 10) with radius 48 clips to x and y 0..58, a 59 x 59 square. A square
// wholly outside the picture counts nothing and gives 0.
double WashedOutShare(const Bmp& bmp, int cx, int cy, int radius) {
  if (!bmp.ok()) return 0.0;
  long white = 0, all = 0;
  for (int y = std::max(0, cy - radius); y <= std::min(kHeight - 1, cy + radius); ++y) {
    for (int x = std::max(0, cx - radius); x <= std::min(kWidth - 1, cx + radius); ++x) {
      int r, g, b;
      bmp.At(x, y, &r, &g, &b);
      if (std::min({r, g, b}) >= kWashedOutLevel) ++white;
      ++all;
    }
  }
  return all == 0 ? 0.0 : static_cast<double>(white) / static_cast<double>(all);
}

std::string CheckNotWashedOut(const Bmp& bmp, const std::string& name) {
  if (!bmp.ok()) return name + ": missing or not an 800x600 24-bit BMP";
  const double share = WashedOutShare(bmp);
  if (share <= kWashedOutLimit) return {};
  char text[160];
  std::snprintf(text, sizeof text, "%s: %.0f%% of the picture is saturated white (limit %.0f%%)", name.c_str(),
                share * 100.0, kWashedOutLimit * 100.0);
  return text;
}

std::string CheckFighterVisible(const Bmp& bmp, int cx, int cy, const std::string& who) {
  char text[160];
  if (!bmp.ok()) return who + ": no picture";
  if (cx < 0 || cx >= kWidth || cy < 0 || cy >= kHeight) {
    std::snprintf(text, sizeof text, "%s: outside the picture at (%d, %d)", who.c_str(), cx, cy);
    return text;
  }
  const double share = WashedOutShare(bmp, cx, cy, kFighterRadius);
  if (share <= kFighterWashedOutLimit) return {};
  std::snprintf(text, sizeof text, "%s at (%d, %d): %.0f%% of the square around it is saturated white (limit %.0f%%)",
                who.c_str(), cx, cy, share * 100.0, kFighterWashedOutLimit * 100.0);
  return text;
}

int LongestWhiteBand(const Bmp& bmp, int* firstRow, int top, int bottom) {
  if (firstRow != nullptr) *firstRow = -1;
  if (!bmp.ok()) return 0;
  int best = 0, run = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) {
    int white = 0;
    for (int x = 0; x < kWidth; ++x) {
      int r, g, b;
      bmp.At(x, y, &r, &g, &b);
      if (std::min({r, g, b}) >= kWashedOutLevel) ++white;
    }
    // At least 200 of the 800 pixels (0.25 of the width) must be washed out; any row below that
    // ends the run.
    run = white >= kWhiteRowShare * kWidth ? run + 1 : 0;
    // The test is strictly greater, so among bands of equal length the first one found is
    // reported.
    if (run > best) {
      best = run;
      if (firstRow != nullptr) *firstRow = y - run + 1;
    }
  }
  return best;
}

std::string CheckNoWhiteBand(const Bmp& bmp, const std::string& name, int top, int bottom) {
  if (!bmp.ok()) return name + ": missing or not an 800x600 24-bit BMP";
  int first = -1;
  const int rows = LongestWhiteBand(bmp, &first, top, bottom);
  if (rows < kWhiteBandRows) return {};
  char text[160];
  std::snprintf(text, sizeof text, "%s: a plain white band across rows %d..%d", name.c_str(), first,
                first + rows - 1);
  return text;
}

int CountNearAround(const Bmp& bmp, int cx, int cy, int radius, int r, int g, int b, int tolerance) {
  if (!bmp.ok()) return 0;
  int n = 0;
  for (int y = std::max(0, cy - radius); y <= std::min(kHeight - 1, cy + radius); ++y) {
    for (int x = std::max(0, cx - radius); x <= std::min(kWidth - 1, cx + radius); ++x) {
      int pr, pg, pb;
      bmp.At(x, y, &pr, &pg, &pb);
      // Tolerance is inclusive and per channel. With tolerance 5, (100, 100, 100) matches (105,
      // 95, 100) but not (106, 100, 100).
      if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance) ++n;
    }
  }
  return n;
}

}  // namespace picturecheck
