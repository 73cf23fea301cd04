// The picture check the road test applies to its busy battle pictures: it
// must fail a picture that has washed out to white, or a fighter lost in a
// white burst, and pass a readable one.
#include <gtest/gtest.h>

#include <string>

#include "support/picture_check.h"

namespace {

using picturecheck::Bmp;

// An 800 x 600 picture in one colour (bottom-up rows of blue, green, red).
Bmp Filled(int r, int g, int b) {
  Bmp bmp;
  bmp.bytes.assign(54, '\0');
  bmp.bytes[0] = 'B';
  bmp.bytes[1] = 'M';
  for (int i = 0; i < 800 * 600; ++i) {
    bmp.bytes.push_back(static_cast<char>(b));
    bmp.bytes.push_back(static_cast<char>(g));
    bmp.bytes.push_back(static_cast<char>(r));
  }
  return bmp;
}

// Paints the rows [top, bottom) white.
void WhiteRows(Bmp* bmp, int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < 800; ++x) {
      const size_t at = 54 + (static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(x)) * 3;
      bmp->bytes.replace(at, 3, "\xff\xff\xff");
    }
  }
}

TEST(PictureCheck, WashedOutShareDecidesAtTheLimit) {
  struct Case {
    const char* what;
    int whiteRows;  // rows of 600 painted white from the top
    bool passes;
  };
  const Case cases[] = {
      {"no white", 0, true},
      {"a fifth white", 120, true},
      {"a quarter white", 150, true},
      {"just over a quarter white", 156, false},
      {"half white", 300, false},
      {"all white", 600, false},
  };
  for (const Case& c : cases) {
    Bmp bmp = Filled(40, 60, 120);
    WhiteRows(&bmp, 0, c.whiteRows);
    EXPECT_NEAR(picturecheck::WashedOutShare(bmp), c.whiteRows / 600.0, 1e-9) << c.what;
    EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "x.bmp").empty(), c.passes) << c.what;
  }
}

TEST(PictureCheck, BrightColoursAndNearWhiteAreNotWashedOut) {
  // Saturated colours keep a low channel; 249 is not yet the washed-out level.
  struct Rgb {
    int r, g, b;
  };
  for (const Rgb c : {Rgb{255, 255, 0}, Rgb{0, 255, 255}, Rgb{249, 255, 255}}) {
    EXPECT_EQ(picturecheck::WashedOutShare(Filled(c.r, c.g, c.b)), 0.0) << c.r << "," << c.g << "," << c.b;
  }
  EXPECT_EQ(picturecheck::WashedOutShare(Filled(250, 250, 250)), 1.0);
}

TEST(PictureCheck, FighterInAWhiteBurstIsNotVisible) {
  Bmp bmp = Filled(20, 20, 40);
  WhiteRows(&bmp, 0, 100);  // a white band at the top, 100 rows: a sixth of the picture
  EXPECT_TRUE(picturecheck::CheckNotWashedOut(bmp, "x.bmp").empty());
  EXPECT_TRUE(picturecheck::CheckFighterVisible(bmp, 400, 400, "side 1").empty());
  EXPECT_FALSE(picturecheck::CheckFighterVisible(bmp, 400, 50, "side 2").empty());
  // Near the band's edge: 51 of the square's 97 rows white fail, 46 pass.
  EXPECT_FALSE(picturecheck::CheckFighterVisible(bmp, 400, 97, "side 2").empty());
  EXPECT_TRUE(picturecheck::CheckFighterVisible(bmp, 400, 102, "side 2").empty());
  // A fighter off the picture cannot be seen either.
  EXPECT_FALSE(picturecheck::CheckFighterVisible(bmp, -10, 300, "side 1").empty());
  EXPECT_FALSE(picturecheck::CheckFighterVisible(bmp, 400, 600, "side 1").empty());
}

TEST(PictureCheck, AMissingPictureFails) {
  const Bmp none = Bmp::Load("/nonexistent/picture.bmp");
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(picturecheck::CheckNotWashedOut(none, "x.bmp").empty());
  EXPECT_FALSE(picturecheck::CheckFighterVisible(none, 400, 300, "side 1").empty());
}

}  // namespace
