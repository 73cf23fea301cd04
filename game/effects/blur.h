// The screen blur and the afterimages.
//
// The screen blur lays the previous frame's finished battle picture, slightly
// magnified and translucent, over the current one; since that picture already
// holds the last overlay, the copies compound into a trail streaming outward
// from the middle. BlurRequest starts one (a new request replaces a running
// one); it holds full strength for its frames, then fades over about 40
// updates. The battle draws the overlay (BlurDraw) after every battle object
// and captures the finished picture (BlurCapture) right after it.
//
// An afterimage is a translucent, heat-tinted repeat of a fighter's pose model
// left where the fighter was; pose draws add them with BlurAfterimageCreate
// and each fades out over 20 updates.
#pragma once
#include <cstdint>

#include "game/effects/effect.h"

namespace kiva {
class Model;
class Texture;
}  // namespace kiva
struct PlayerData;

// The screen-blur state (one blur at a time).
struct BlurScreenState {
  kiva::Texture* texture;  // 1024 x 1024 copy of the battle picture
  bool active;             // a blur is running
  bool captured;           // the texture holds a picture taken since the last request
  int32_t frames;          // full-strength frames left before the fade
  float strength;          // opacity at full strength, 0..1
  float fade;              // 1 at a request, falls to 0 after the hold
  int32_t blend;           // BlendMode of the overlay
};
extern BlurScreenState BlurScreen;

// The overlay's picture: 1024 / 999 of the texture about its middle.
constexpr int kBlurTextureSize = 1024;
constexpr int kBlurSourceLeft = 12;    // trunc(512 - 499.2)
constexpr int kBlurSourceRight = 1011;  // trunc(512 + 499.2)

// One afterimage.
struct BlurAfterimageData {
  int32_t ownerKey;      // the owner fighter's serial
  float position[3];     // the fighter's position at creation
  kiva::Model* model;    // the pose model (shared, not owned)
  int32_t blend;         // always BlendAdd
  int32_t rotation[3];   // Angle16 about X, Y and Z
  float alpha;           // 0.25 at creation
  float red;
  float blue;
  float green;
};
extern PooledList<BlurAfterimageData> BlurAfterimageList;
constexpr size_t kBlurAfterimageReserve = 256;

void BlurInit();
void BlurExit();
// Starts a blur, replacing any running one outright.
void BlurRequest(int frames, float strength, int blend);
// Ends any blur at once.
void BlurStop();
// One step of the hold and fade.
void BlurUpdate();
// The overlay's alpha byte while it is drawn: trunc(255 x strength x fade).
int BlurOverlayAlpha();
void BlurDraw();
void BlurCapture();

// Adds one afterimage of the fighter (nothing while the battle is paused).
// flag and extra do not change the afterimage.
void BlurAfterimageCreate(kiva::Model* model, uint8_t flag, const PlayerData& player, const int32_t rotation[3],
                          int32_t extra);
// The tint of an afterimage made at heat h: red, green, blue.
void BlurAfterimageTint(float heat, float* red, float* green, float* blue);
void BlurAfterimageRemoveOwner(int ownerKey);
void BlurAfterimageUpdate();
void BlurAfterimageDraw();
