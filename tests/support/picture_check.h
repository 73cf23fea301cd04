// Checks of saved screenshots (800 x 600, 24-bit BMP, as the game saves
// them) for what a player would see at a glance: a battle picture that has
// washed out to white, and a fighter that has vanished in it.
#pragma once
#include <string>

namespace picturecheck {

// The size of every picture checked here.
constexpr int kPictureWidth = 800, kPictureHeight = 600;

struct Bmp {
  std::string bytes;
  static Bmp Load(const std::string& path);
  bool ok() const;  // an 800 x 600 24-bit picture
  // Red, green, blue of (x, y), top-left origin; (x, y) inside the picture.
  void At(int x, int y, int* r, int* g, int* b) const;
};

// A pixel is washed out when all three channels are at least this level:
// there the eye sees white, whatever was drawn.
constexpr int kWashedOutLevel = 250;

// A battle picture is "mostly white" when more than this share of its pixels
// is washed out. A quarter of the screen is already far more than the cores
// of bursts and shots cover in a readable frame (below 5% on the game's
// road), while a frame that has washed out reaches 40% and more; a fighter
// covers about one percent of the screen, so a white quarter swallows one
// that stands in it. Half the picture would let such a frame pass.
constexpr double kWashedOutLimit = 0.25;

// The share of washed-out pixels in the whole picture, or in the square of
// half size `radius` around (cx, cy) (clipped to the picture).
double WashedOutShare(const Bmp& bmp);
double WashedOutShare(const Bmp& bmp, int cx, int cy, int radius);

// Half size of the square around a fighter's centre that holds its figure
// (a fighter is about 30 x 80 pixels at the battle's usual zoom).
constexpr int kFighterRadius = 48;

// A fighter is lost when more than half of its square is washed out. The
// figure covers about a quarter of the square, so its own pixels (which the
// screen blur may brighten to white) never reach half: beyond it the ground
// around the figure is white too, and the figure has no edge left to see.
constexpr double kFighterWashedOutLimit = 0.5;

// Empty when the picture keeps its colour, else what is wrong with it.
std::string CheckNotWashedOut(const Bmp& bmp, const std::string& name);

// Empty when the fighter whose centre is at (cx, cy) can be seen: it stands in
// the picture and its square is not mostly washed out (a fighter inside a
// white burst is gone for the player). Else what is wrong, naming `who`.
std::string CheckFighterVisible(const Bmp& bmp, int cx, int cy, const std::string& who);

// A screen whose rows turn plain white across much of their width has a hole
// in its picture (a bar or panel drawn white, or nothing drawn over a white
// clear): a row counts as white when at least this share of it is washed out,
// and this many such rows in a row make a band. A quarter of a row is far
// more than letters or glows cover; a strip beside a 512-pixel title plate
// is more than a third.
constexpr double kWhiteRowShare = 0.25;
constexpr int kWhiteBandRows = 8;

// The selection screens' frame: white bars over the top and bottom 50 rows
// of the screen; what lies between them is the picture.
constexpr int kSelectBarRows = 50;

// The longest run of white rows (see above) among rows top..bottom - 1, and
// the first row of it.
int LongestWhiteBand(const Bmp& bmp, int* firstRow = nullptr, int top = 0, int bottom = kPictureHeight);

// Empty when no white band crosses rows top..bottom - 1 of the picture, else
// where it lies.
std::string CheckNoWhiteBand(const Bmp& bmp, const std::string& name, int top = 0, int bottom = kPictureHeight);

// Pixels within `radius` of (cx, cy) (clipped to the picture) whose colour is
// within `tolerance` on every channel of (r, g, b).
int CountNearAround(const Bmp& bmp, int cx, int cy, int radius, int r, int g, int b, int tolerance);

}  // namespace picturecheck
