// Measuring battle frames drawn on OpenGL (the OpenGL picture tests of the
// stages and the fighters): the frame read back as 0xRRGGBB pixels, the same
// frame drawn without its stage (over the battle's flat clear colour, which
// tells where the fighters, their rings and summons lie), colour distances in
// CIE L*a*b*, and screen places of arena points.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace battlepicture {

constexpr int kWidth = 800, kHeight = 600;
// The battle clears its frame to this colour before the stage draws.
constexpr uint32_t kClearColour = 0x0055aa;
// The visible screen is the middle 800 x 600 of the 1024 x 1024 target.
constexpr int kScreenLeft = 112, kScreenTop = 212;

struct Frames {
  std::vector<uint32_t> battle;  // as the battle draws it (0xRRGGBB)
  std::vector<uint32_t> stage;   // the stage alone
  std::vector<uint32_t> bare;    // the battle without its stage
  uint32_t At(const std::vector<uint32_t>& px, int x, int y) const {
    return px[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
  }
};

int Channel(uint32_t c, int k);  // 0 blue, 1 green, 2 red
double Luma(uint32_t c);         // 0 .. 1

// A pixel has washed out when a channel is clipped and none is below 200:
// white or nearly so, its colour gone.
bool WashedOut(uint32_t c);

// Whether two colours differ on some channel by more than `by`.
bool Differ(uint32_t a, uint32_t b, int by);

// What the battle drew in the bare frame (over the flat clear colour).
bool Drawn(const Frames& f, int x, int y);
// Drawn, and so is every pixel within `edge` of it: inside a figure, off the
// rim at its border.
bool DrawnWithin(const Frames& f, int x, int y, int edge);

// CIE L*a*b* of an sRGB colour (D65), and the CIE76 distance.
struct Lab {
  double l, a, b;
};
Lab ToLab(uint32_t c);
double DeltaE(const Lab& p, const Lab& q);

// Screen place (pixels of the 800 x 600 picture) of a point of the arena.
void ToScreen(float x, float y, float* sx, float* sy);

// Pixels per arena unit around the arena point (x, y) at the camera's zoom.
double PixelsPerUnit(float x, float y);

// The battle frame of the first picture: the opening caption and the fade
// are over.
constexpr int kFirstPicture = 280;

// A battle of the two on the stage, run by the caller through the engine's
// frames, drawn only in the frames DrawThisFrame(true) asks for; EndBattle
// quits it if it is still on and ends what BeginBattle started.
void BeginBattle(int chara1, int chara2, int stage);
void EndBattle();
void DrawThisFrame(bool draw);
bool DrawingThisFrame();
// Whether the battle frame after `frames` frames may be taken as a picture:
// at or after `at`, the battle on, its caption and fade over.
bool PictureDue(int frames, int at);

// Where the picture tests save their pictures: ${TR2_BINARY_DIR}/screens
// (made when missing).
std::filesystem::path ScreensFolder();

// The stage alone, as the battle's first drawing pass draws it.
void DrawStageOnly();
// The battle's frame without its stage.
void DrawBare();

}  // namespace battlepicture
