/*
 * Owns the 1024 x 1024 off-screen target that scenes draw into, and copies its middle to the
 * screen each frame. Mode3DInit sets the texture stages (stage 0 multiplies texture by current
 * colour and alpha; stage 1 adds texture colour and keeps current alpha), then makes the depth
 * buffer, target, camera and font. Mode3DExit releases them. Each frame runs Mode3DBegin, the
 * scene's drawing, then Mode3DEnd. Begin and End both take their rectangles from
 * Mode3DGetCopyRects with the same ScreenSettings, so the draw limit and the copy cover the same
 * region.
 */
#include "game/shell/mode3d.h"

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "engine/sprite/fontsprite.h"
#include "game/shell/registry.h"

namespace {

namespace gfx = platform::gfx;

kiva::Surface* g_depth = nullptr;
kiva::Texture* g_target = nullptr;
kiva::Camera* g_camera = nullptr;
kiva::FontBuffer* g_fontBuffer = nullptr;
kiva::FontSprite* g_fontSprite = nullptr;
// Read only by Mode3DSelectTarget; the test hook can turn it off.
bool g_drawLimit = true;

void SetLinearFilters() {
  kiva::SetTextureStageStateCached(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  kiva::SetTextureStageStateCached(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  kiva::SetTextureStageStateCached(0, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
}

// Nulls the pointer after Release, so a second Mode3DExit does nothing and the getters return null
// afterwards.
template <class T>
void ReleaseObject(T*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

}  // namespace

void Mode3DInit() {
  kiva::LogPrintf("-------------------------->> 3Dmode Init start <<--------------------------\n");
  kiva::SetTextureStageStateCached(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  kiva::SetTextureStageStateCached(0, gfx::TSS_COLORARG2, gfx::TA_CURRENT);
  kiva::SetTextureStageStateCached(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  kiva::SetTextureStageStateCached(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
  kiva::SetTextureStageStateCached(0, gfx::TSS_ALPHAARG2, gfx::TA_CURRENT);
  kiva::SetTextureStageStateCached(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
  kiva::SetTextureStageStateCached(1, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  kiva::SetTextureStageStateCached(1, gfx::TSS_COLORARG2, gfx::TA_CURRENT);
  kiva::SetTextureStageStateCached(1, gfx::TSS_COLOROP, gfx::TOP_ADD);
  kiva::SetTextureStageStateCached(1, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
  kiva::SetTextureStageStateCached(1, gfx::TSS_ALPHAARG2, gfx::TA_CURRENT);
  kiva::SetTextureStageStateCached(1, gfx::TSS_ALPHAOP, gfx::TOP_SELECTARG2);
  SetLinearFilters();

  // The depth buffer matches the target's size so the two can be bound together in
  // Mode3DSelectTarget.
  g_depth = kiva::CreateDepthBuffer(kMode3DTargetSize, kMode3DTargetSize, nullptr);
  g_depth->SetAsDepthBuffer();
  g_target = kiva::CreateRenderTargetTexture(kMode3DTargetSize, kMode3DTargetSize, 0, nullptr);
  g_camera = kiva::CreateCamera();

  Mode3DNameModelTexturePack();

  // The buffer holds these symbols plus letters and digits, and must be built before a sprite is
  // made from it.
  g_fontBuffer = kiva::CreateFontBuffer("[]=-.<>");
  g_fontBuffer->AppendAlphabet();
  g_fontBuffer->AppendDigits();
  g_fontBuffer->Build();
  g_fontSprite = kiva::CreateFontSpriteFromBuffer(g_fontBuffer, 1024, 1, "ＭＳ ゴシック", 24, 1, nullptr);
  kiva::LogPrintf("-------------------------->> 3Dmode Init orver <<--------------------------\n");
}

void Mode3DNameModelTexturePack() { kiva::SetModelTexturePack("mdl\\3dtex.dat"); }

void Mode3DExit() {
  kiva::LogPrintf("-------------------------->> 3Dmode Exit start <<--------------------------\n");
  ReleaseObject(g_fontBuffer);
  ReleaseObject(g_fontSprite);
  ReleaseObject(g_camera);
  ReleaseObject(g_depth);
  ReleaseObject(g_target);
  kiva::LogPrintf("-------------------------->> 3Dmode Exit orver <<--------------------------\n");
}

void Mode3DSelectTarget() {
  // The target counts as selected only if it exists and SetAsRenderTarget returned nonzero; the
  // depth buffer is bound either way.
  const bool selected = g_target != nullptr && g_target->SetAsRenderTarget() != 0;
  if (g_depth != nullptr) g_depth->SetAsDepthBuffer();
  // Only the middle of the target is ever copied to the screen (the screen
  // blur copies all of it but draws back only what lies inside the middle):
  // the device need not draw the rest.
  if (selected && g_drawLimit) {
    const Mode3DCopyRects r = Mode3DGetCopyRects(ScreenSettings.windowWidth, ScreenSettings.windowHeight,
                                                 ScreenSettings.viewWidth, ScreenSettings.viewHeight);
    const gfx::Rect shown{r.src[0], r.src[1], r.src[2], r.src[3]};
    if (gfx::Device* dev = kiva::GetDevice()) dev->SetDrawLimit(&shown);
  }
}

void Mode3DBegin() {
  // Runs before the target is selected, so it clears whichever target is current, not the 1024
  // texture.
  kiva::ClearTarget(kMode3DBorderColour);
  Mode3DSelectTarget();
  // Filters are set again every frame, so each frame starts linear whatever the last frame left.
  SetLinearFilters();
}

void Mode3DSetDrawLimitEnabled(bool on) { g_drawLimit = on; }

// The source is window-sized around the target's centre; the destination is view-sized around the
// window's centre. Example: a window of 800 x 600 and a view of 640 x 480 give c = 512, src {112,
// 212, 912, 812} and dst {80, 60, 720, 540}. Integer halving drops a pixel from odd sizes: 641
// becomes 640.
Mode3DCopyRects Mode3DGetCopyRects(int w, int h, int vw, int vh) {
  const int c = kMode3DTargetSize / 2;
  return Mode3DCopyRects{{c - w / 2, c - h / 2, c + w / 2, c + h / 2},
                         {w / 2 - vw / 2, h / 2 - vh / 2, w / 2 + vw / 2, h / 2 + vh / 2}};
}

void Mode3DEnd() {
  kiva::ResetRenderTarget();
  if (g_target != nullptr) {
    const Mode3DCopyRects r = Mode3DGetCopyRects(ScreenSettings.windowWidth, ScreenSettings.windowHeight,
                                                 ScreenSettings.viewWidth, ScreenSettings.viewHeight);
    // EndScene is called only when this BeginScene reported that it began a scene.
    const int began = kiva::BeginScene();
    g_target->Draw(kiva::RectI{r.dst[0], r.dst[1], r.dst[2], r.dst[3]}, 0.0f,
                   kiva::RectI{r.src[0], r.src[1], r.src[2], r.src[3]}, 0xFFFFFFFFu, kiva::BlendNormal);
    if (began != 0) kiva::EndScene();
  }
  kiva::FlipScreen();
}

// Sets the diffuse colour to opaque white. A null handle or null model is skipped.
void ModelResetDiffuse(kiva::Model** model) {
  if (model != nullptr && *model != nullptr) (*model)->SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f, -1);
}

kiva::Texture* Mode3DGetTarget() { return g_target; }
kiva::Surface* Mode3DGetDepthBuffer() { return g_depth; }
kiva::FontSprite* Mode3DGetFont() { return g_fontSprite; }
