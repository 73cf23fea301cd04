// Checks of saved screenshots (picturecheck::Bmp) for what a reader of the
// menus sees: letters whose counters (the holes of 0, 8, A) stay open, a
// cursor that sets the chosen item apart from the others, and a backdrop
// without a seam and not of one flat colour. Luminance is the relative
// luminance of sRGB colours (0 black .. 1 white), and a contrast is the ratio
// (brighter + 0.05) / (darker + 0.05), as in the usual legibility rules.
#pragma once
#include <string>

#include "support/picture_check.h"

namespace readingcheck {

// A rectangle of the picture: columns left..right - 1, rows top..bottom - 1.
struct Box {
  int left, top, right, bottom;
};

// The same rectangle given in the 3D mode's 1024 x 1024 drawing target, whose
// visible screen (the picture) is x 112..911, y 212..811: left..right and
// top..bottom inclusive, as the draws give them.
Box FromTarget(int left, int top, int right, int bottom);

double Luminance(int r, int g, int b);
double Contrast(double a, double b);

// The mean luminance of the pixels in the box (0 for an empty box).
double MeanLuminance(const picturecheck::Bmp& bmp, const Box& box);

// Letters drawn dark on a lighter ground (the ranking's black letters): the
// holes inside the letters in the box, each a patch of ground (at least two
// pixels) that ink encloses. Ink is every pixel darker than half way (in
// lightness) between the box's darkest pixel and its median (the ground); ink
// touching the box's edge is a neighbour's.
int CountCounters(const picturecheck::Bmp& bmp, const Box& box);

// An item of a menu as it looks lit (under the cursor) and unlit, from two
// pictures that differ only in the cursor. Its ink is the pixels that change
// with the cursor at least half as much as the one that changes most (the
// letters' strokes, not their soft edges); its ground the median of the pixels that keep their
// colour inside the box around everything that changes, or, when nearly all
// of that box changes, in a ring two pixels wide around it: what the letters
// stand on, a plate under them or the band between them.
struct CursorItem {
  double lit = 0;     // the ink's mean luminance when lit
  double unlit = 0;   // and when not
  double ground = 0;  // the ground's luminance
  int changed = 0;    // pixels that change
};
CursorItem MeasureCursorItem(const picturecheck::Bmp& lit, const picturecheck::Bmp& unlit, const Box& box);

// The least contrast a reader needs: between the lit ink and the unlit ink
// (the cursor), and between either and its ground (the item reads, lit or
// not). A band that follows the cursor is part of the ink: such rows are
// checked for the cursor only.
constexpr double kLeastContrast = 3.0;

// Empty when the item passes the cursor check, and the ground checks unless
// `bandFollowsCursor`; else what fails, naming `what`.
std::string CheckCursorItem(const CursorItem& item, bool bandFollowsCursor, const std::string& what);

// Letters over a ground, from a picture with them and the same picture
// without them (the menu's letter pictures left out). At reading size the eye
// blends a letter's strokes and its rim: its ink is the mean luminance of every
// pixel the letters change, so white letters with a thin dark rim on a pale
// band come out close to the band; the ground is the median of the picture
// without the letters under those pixels.
struct LettersOnGround {
  double ink = 0;
  double ground = 0;
  int changed = 0;
};
LettersOnGround MeasureLetters(const picturecheck::Bmp& with, const picturecheck::Bmp& without, const Box& box);
// Empty when the letters are there and read at kLeastContrast or better.
std::string CheckLetters(const LettersOnGround& letters, const std::string& what);

// A hard vertical seam near column x over rows top..bottom - 1: between two
// neighbouring columns within two of x, a mean colour step (largest channel)
// well above the mean steps between the columns on either side of them.
// Empty when there is none.
std::string CheckNoSeam(const picturecheck::Bmp& bmp, int x, int top, int bottom, const std::string& name);

// How much of the box is not of its main colour: of its coloured pixels (a
// channel at least 40 above another; greys and whites have no hue), the share
// whose hue lies more than `degrees` from the most common hue.
double OffHueShare(const picturecheck::Bmp& bmp, const Box& box, double degrees);

}  // namespace readingcheck
