/*
 * Measures how readable screen text is in BMP screenshots, using sRGB relative luminance and the
 * contrast ratio. Some measures look at one picture: mean luminance, enclosed holes in glyphs,
 * seams between columns and hue spread. Others compare two pictures of the same screen, taking the
 * pixels that differ as the text and those that stay the same as its ground. The Check functions
 * turn measures into an empty string or a message with the numbers. Boxes are half-open, with
 * right and bottom excluded, and are clipped to the picture before use.
 */
#include "support/reading_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace readingcheck {

namespace {

using picturecheck::Bmp;
using picturecheck::kPictureHeight;
using picturecheck::kPictureWidth;

// A clipped box may come out empty (right <= left); callers test for that before dividing.
Box Clipped(const Box& b) {
  return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, kPictureWidth),
          std::min(b.bottom, kPictureHeight)};
}

double LuminanceAt(const Bmp& bmp, int x, int y) {
  int r, g, b;
  bmp.At(x, y, &r, &g, &b);
  return Luminance(r, g, b);
}

// Takes a copy because nth_element reorders it. For an even count this returns the upper of the
// two middle values: of 4 values, index 2.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  const size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  return v[mid];
}

// The largest channel step between two colours.
int Step(const Bmp& a, int ax, int ay, const Bmp& b, int bx, int by) {
  int r1, g1, b1, r2, g2, b2;
  a.At(ax, ay, &r1, &g1, &b1);
  b.At(bx, by, &r2, &g2, &b2);
  return std::max({std::abs(r1 - r2), std::abs(g1 - g2), std::abs(b1 - b2)});
}

// A pixel changes with the cursor when a channel moves by this much.
constexpr int kChangeStep = 10;

}  // namespace

// Turns inclusive corners into a half-open box moved by (-112, -212). Example: (112, 212, 113,
// 213) gives {0, 0, 2, 2}, a 2 x 2 box.
Box FromTarget(int left, int top, int right, int bottom) {
  return {left - 112, top - 212, right + 1 - 112, bottom + 1 - 212};
}

// Each channel is decoded by the sRGB curve, then weighted as in the WCAG relative luminance.
// White gives 1 and black gives 0.
double Luminance(int r, int g, int b) {
  const auto linear = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The order of the arguments does not matter. White on black gives (1 + 0.05) / (0 + 0.05) = 21;
// equal colours give 1.
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double MeanLuminance(const Bmp& bmp, const Box& raw) {
  const Box box = Clipped(raw);
  if (!bmp.ok() || box.right <= box.left || box.bottom <= box.top) return 0.0;
  double sum = 0.0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) sum += LuminanceAt(bmp, x, y);
  }
  return sum / (static_cast<double>(box.right - box.left) * (box.bottom - box.top));
}

int CountCounters(const Bmp& bmp, const Box& raw) {
  const Box box = Clipped(raw);
  const int w = box.right - box.left, h = box.bottom - box.top;
  // Fewer than three rows or columns leave no room for an enclosed hole.
  if (!bmp.ok() || w <= 2 || h <= 2) return 0;
  // Lightness as the eye grades it (luminance to the power 1 / 2.2), so that
  // half way lies half way between ink and ground, not in the ground's soft edge.
  std::vector<double> lum(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      lum[static_cast<size_t>(y) * w + x] = std::pow(LuminanceAt(bmp, box.left + x, box.top + y), 1 / 2.2);
    }
  }
  // The median is taken as the ground, so the box must be mostly ground for the ink to fall below
  // the cut.
  const double ground = Median(lum);
  const double darkest = *std::min_element(lum.begin(), lum.end());
  if (ground - darkest < 0.1) return 0;  // no ink here
  const double cut = (ground + darkest) / 2;
  // 0 ground not yet reached, 1 ink, 2 reached from the box's edge. Ink that
  // touches the edge belongs to a neighbour reaching into the box (digits
  // stand closer than their cells are wide): it counts as ground.
  std::vector<uint8_t> mark(lum.size());
  // Ink is whatever is darker than half way, so the count assumes dark ink on a lighter ground.
  for (size_t i = 0; i < lum.size(); ++i) mark[i] = lum[i] < cut ? 1 : 0;
  std::vector<int> stack;
  uint8_t from = 0;  // what the flood spreads over
  const auto push = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const size_t i = static_cast<size_t>(y) * w + x;
    if (mark[i] != from) return;
    // Ink reached from the edge becomes 3 and ground becomes 2. Each pass therefore spreads only
    // over its own value and never revisits a pixel.
    mark[i] = from == 1 ? 3 : 2;
    stack.push_back(static_cast<int>(i));
  };
  const auto flood = [&]() {
    int size = 0;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      ++size;
      // Only four neighbours are followed. Ground pixels that touch only diagonally between two
      // strokes stay apart, so a hole closed by strokes that meet at a corner still counts.
      const int x = i % w, y = i / w;
      push(x + 1, y);
      push(x - 1, y);
      push(x, y + 1);
      push(x, y - 1);
    }
    return size;
  };
  const auto fromEdges = [&]() {
    for (int x = 0; x < w; ++x) {
      push(x, 0);
      push(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
      push(0, y);
      push(w - 1, y);
    }
    flood();
  };
  // The first pass floods ink that touches the edge to 3. That ink is then turned back into ground
  // (0), so it merges with the box's ground in the second pass, which marks all ground reachable
  // from the edge as 2.
  from = 1;
  fromEdges();
  for (uint8_t& m : mark) m = m == 3 ? 0 : m;
  from = 0;
  fromEdges();
  // What stays 0 is ground enclosed by ink. Each 4-connected patch of at least two pixels counts
  // as one hole, so a single stray pixel is ignored. Example: a closed 8 gives 2, a 0 gives 1 and
  // a 7 gives 0.
  int holes = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (mark[static_cast<size_t>(y) * w + x] != 0) continue;
      push(x, y);
      if (flood() >= 2) ++holes;
    }
  }
  return holes;
}

CursorItem MeasureCursorItem(const Bmp& lit, const Bmp& unlit, const Box& raw) {
  CursorItem item;
  const Box box = Clipped(raw);
  if (!lit.ok() || !unlit.ok() || box.right <= box.left || box.bottom <= box.top) return item;
  struct Changed {
    double lit, unlit;
  };
  std::vector<Changed> changed;
  // The box starts inverted so the first changed pixel sets every side. When nothing changes it
  // stays inverted, but the function then returns before using it.
  Box ink{box.right, box.bottom, box.left, box.top};
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (Step(lit, x, y, unlit, x, y) < kChangeStep) continue;
      changed.push_back({LuminanceAt(lit, x, y), LuminanceAt(unlit, x, y)});
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
    }
  }
  item.changed = static_cast<int>(changed.size());
  if (changed.empty()) return item;
  // The strokes: what changes at least half as much as the most changing
  // pixel (the soft edges of the letters change less).
  double most = 0;
  for (const Changed& c : changed) most = std::max(most, std::abs(c.lit - c.unlit));
  // n is at least 1 below, because the pixel with the largest change always passes the half-way
  // test.
  const double least = most / 2;
  double sumLit = 0, sumUnlit = 0;
  int n = 0;
  for (const Changed& c : changed) {
    if (std::abs(c.lit - c.unlit) < least) continue;
    sumLit += c.lit;
    sumUnlit += c.unlit;
    ++n;
  }
  item.lit = sumLit / n;
  item.unlit = sumUnlit / n;
  // The ground inside the box around the ink, else just around it.
  const auto kept = [&](const Box& b, bool ringOnly, const Box& inner) {
    std::vector<double> v;
    const Box c = Clipped(b);
    for (int y = c.top; y < c.bottom; ++y) {
      for (int x = c.left; x < c.right; ++x) {
        if (ringOnly && x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom) continue;
        if (Step(lit, x, y, unlit, x, y) < kChangeStep) v.push_back(LuminanceAt(lit, x, y));
      }
    }
    return v;
  };
  std::vector<double> ground = kept(ink, false, ink);
  const int inkArea = (ink.right - ink.left) * (ink.bottom - ink.top);
  // When the unchanged pixels inside the ink box number fewer than a quarter of its area, a ring 2
  // pixels wide around the box is used instead. Example: a 20 x 10 ink box with 40 unchanged
  // pixels inside is below 50, so the ring is used.
  if (static_cast<int>(ground.size()) * 4 < inkArea) {
    ground = kept(Box{ink.left - 2, ink.top - 2, ink.right + 2, ink.bottom + 2}, true, ink);
  }
  item.ground = Median(ground);
  return item;
}

std::string CheckCursorItem(const CursorItem& item, bool bandFollowsCursor, const std::string& what) {
  char text[240];
  if (item.changed < 10) {
    std::snprintf(text, sizeof text, "%s: does not change with the cursor", what.c_str());
    return text;
  }
  const double cursor = Contrast(item.lit, item.unlit);
  const double litGround = Contrast(item.lit, item.ground);
  const double unlitGround = Contrast(item.unlit, item.ground);
  // The lit and unlit looks must always differ enough. When a band moves with the cursor, the
  // ground under the text changes too, so only that pair is checked.
  const bool ok = cursor >= kLeastContrast &&
                  (bandFollowsCursor || (litGround >= kLeastContrast && unlitGround >= kLeastContrast));
  if (ok) return {};
  std::snprintf(text, sizeof text,
                "%s: lit %.3f, unlit %.3f, ground %.3f: lit against unlit %.2f:1, lit against ground %.2f:1, "
                "unlit against ground %.2f:1 (at least %.0f:1%s)",
                what.c_str(), item.lit, item.unlit, item.ground, cursor, litGround, unlitGround, kLeastContrast,
                bandFollowsCursor ? ", the cursor only" : "");
  return text;
}

LettersOnGround MeasureLetters(const Bmp& with, const Bmp& without, const Box& raw) {
  LettersOnGround m;
  const Box box = Clipped(raw);
  if (!with.ok() || !without.ok() || box.right <= box.left || box.bottom <= box.top) return m;
  std::vector<double> under;
  double sum = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      // Pixels that differ are the letters. The ink is their mean in the picture with letters, and
      // the ground is the median of the same pixels in the picture without them.
      if (Step(with, x, y, without, x, y) < kChangeStep) continue;
      sum += LuminanceAt(with, x, y);
      under.push_back(LuminanceAt(without, x, y));
    }
  }
  m.changed = static_cast<int>(under.size());
  if (under.empty()) return m;
  m.ink = sum / m.changed;
  m.ground = Median(under);
  return m;
}

std::string CheckLetters(const LettersOnGround& letters, const std::string& what) {
  char text[200];
  if (letters.changed < 10) {
    std::snprintf(text, sizeof text, "%s: nothing drawn", what.c_str());
    return text;
  }
  const double contrast = Contrast(letters.ink, letters.ground);
  if (contrast >= kLeastContrast) return {};
  std::snprintf(text, sizeof text, "%s: ink %.3f on ground %.3f: %.2f:1 (at least %.0f:1)", what.c_str(), letters.ink,
                letters.ground, contrast, kLeastContrast);
  return text;
}

std::string CheckNoSeam(const Bmp& bmp, int x, int top, int bottom, const std::string& name) {
  if (!bmp.ok()) return name + ": missing or not an 800x600 24-bit BMP";
  top = std::max(top, 0);
  bottom = std::min(bottom, kPictureHeight);
  // step(c - 2) for c = x - 2 reads column x - 5, and step(c + 2) for c = x + 2 reads column x +
  // 4. x must therefore lie in 5..795.
  if (x < 5 || x + 4 >= kPictureWidth || bottom <= top) return name + ": no columns to compare";
  const double rows = bottom - top;
  // The mean step between columns c - 1 and c.
  const auto step = [&](int c) {
    double sum = 0;
    for (int y = top; y < bottom; ++y) sum += Step(bmp, c - 1, y, bmp, c, y);
    return sum / rows;
  };
  for (int c = x - 2; c <= x + 2; ++c) {
    const double across = step(c), beside = (step(c - 2) + step(c + 2)) / 2;
    // A seam is a column boundary whose mean step exceeds twice that of its neighbours plus 3.
    // With a step of 1.0 beside it, up to 5.0 passes, so 6.0 is a seam. The first of the five
    // boundaries that fails is reported.
    if (across <= 2 * beside + 3) continue;
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s: a seam between columns %d and %d: a mean step of %.1f across it, %.1f beside it", name.c_str(),
                  c - 1, c, across, beside);
    return text;
  }
  return {};
}

double OffHueShare(const Bmp& bmp, const Box& raw, double degrees) {
  const Box box = Clipped(raw);
  std::vector<double> hues;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      int r, g, b;
      bmp.At(x, y, &r, &g, &b);
      const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
      // Pixels whose channels span less than 40 are too grey to have a usable hue and are skipped.
      if (hi - lo < 40) continue;
      const double d = hi - lo;
      // Hue is taken from whichever channel is largest, in sixths of the circle, then scaled to
      // degrees.
      double h = hi == r ? (g - b) / d : hi == g ? 2 + (b - r) / d : 4 + (r - g) / d;
      h *= 60;
      if (h < 0) h += 360;
      hues.push_back(h);
    }
  }
  if (hues.empty()) return 0.0;
  // The most common hue: the fullest of 36 bins of 10 degrees.
  int bins[36] = {};
  for (double h : hues) ++bins[std::min(35, static_cast<int>(h / 10))];
  // When bins tie, max_element picks the lowest one.
  const int main = static_cast<int>(std::max_element(std::begin(bins), std::end(bins)) - std::begin(bins));
  const double centre = main * 10 + 5;
  int off = 0;
  for (double h : hues) {
    const double apart = std::fabs(h - centre);
    // Distance is measured around the circle: hue 355 against centre 5 is 10 degrees apart, not
    // 350.
    if (std::min(apart, 360 - apart) > degrees) ++off;
  }
  return static_cast<double>(off) / static_cast<double>(hues.size());
}

}  // namespace readingcheck
