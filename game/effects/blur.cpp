/*
 * Keeps the single screen-blur state and the pooled afterimage list. BlurInit creates the 1024
 * screen texture and reserves the list, and BlurExit releases and clears both. BlurRequest and
 * BlurStop set the blur state, and BlurUpdate runs the hold and then the fade. BlurCapture copies
 * the render target and marks it captured, and BlurDraw draws nothing until that has happened
 * since the last request. Afterimages are appended per pose, faded by BlurAfterimageUpdate and
 * drawn by BlurAfterimageDraw.
 */
#include "game/effects/blur.h"

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/battle/pause.h"
#include "game/battle/player.h"

BlurScreenState BlurScreen;
PooledList<BlurAfterimageData> BlurAfterimageList;

void BlurInit() {
  kiva::LogPrintf(
      "-------------------------->> Blur Init start "
      "<<--------------------------\n");
  BlurScreen = BlurScreenState{};
  BlurScreen.texture = kiva::CreateScreenTexture(kBlurTextureSize, kBlurTextureSize, nullptr);
  BlurAfterimageList.Clear();
  BlurAfterimageList.Reserve(kBlurAfterimageReserve);
  kiva::LogPrintf(
      "-------------------------->> Blur Init orver "
      "<<--------------------------\n");
}

void BlurExit() {
  kiva::LogPrintf(
      "-------------------------->> Blur Exit start "
      "<<--------------------------\n");
  // Only a created texture is released. The reset that follows drops the pointer.
  if (BlurScreen.texture != nullptr) BlurScreen.texture->Release();
  BlurScreen = BlurScreenState{};
  BlurAfterimageList.Clear();
  kiva::LogPrintf(
      "-------------------------->> Blur Exit orver "
      "<<--------------------------\n");
}

void BlurRequest(int frames, float strength, int blend) {
  BlurScreen.frames = frames;
  BlurScreen.strength = strength;
  BlurScreen.blend = blend;
  BlurScreen.active = true;
  // Clearing captured keeps a picture from an earlier blur from being drawn before the new blur's
  // first capture.
  BlurScreen.captured = false;
  BlurScreen.fade = 1.0f;
}

void BlurStop() {
  BlurScreen.active = false;
  BlurScreen.captured = false;
  BlurScreen.frames = 0;
  BlurScreen.strength = 0.0f;
  BlurScreen.fade = 0.0f;
}

void BlurUpdate() {
  // While hold frames remain, the fade is left untouched.
  if (BlurScreen.frames > 0) {
    BlurScreen.frames -= 1;
    return;
  }
  // At 0.025 per update, fade falls from 1 to 0 in about 40 updates.
  BlurScreen.fade -= 0.025f;
  if (BlurScreen.fade <= 0.0f) BlurScreen.active = false;
}

// For example, strength 0.5 and fade 0.6 give 76.5, which truncates to 76. The & 0xFF keeps only
// the low byte.
int BlurOverlayAlpha() { return static_cast<int>(255.0f * BlurScreen.strength * BlurScreen.fade) & 0xFF; }

void BlurDraw() {
  if (!BlurScreen.active || !BlurScreen.captured || BlurScreen.texture == nullptr) return;
  const kiva::Color32 colour = (static_cast<kiva::Color32>(BlurOverlayAlpha()) << 24) | 0x00FFFFFFu;
  // Copying texels 12 to 1011 onto the full 1024 square magnifies the picture about its middle.
  const kiva::RectI src{kBlurSourceLeft, kBlurSourceLeft, kBlurSourceRight, kBlurSourceRight};
  const kiva::RectI dst{0, 0, kBlurTextureSize, kBlurTextureSize};
  BlurScreen.texture->Draw(dst, 0.0f, src, colour, BlurScreen.blend);
}

void BlurCapture() {
  if (!BlurScreen.active) return;
  if (BlurScreen.texture != nullptr) {
    BlurScreen.texture->CopyFromRenderTarget(0, 0, 0, 0, kBlurTextureSize, kBlurTextureSize);
  }
  BlurScreen.captured = true;
}

// ---------------------------------------------------------------- afterimages

void BlurAfterimageTint(float h, float* red, float* green, float* blue) {
  // Below heat 1 the tint is fixed. Between 1 and 2 it blends toward orange, so heat 1.5 gives
  // 0.625, 0.925, 0.375. From 2 up, green drops 0.5 per unit of heat.
  if (h < 1.0f) {
    *red = 0.25f;
    *green = 1.0f;
    *blue = 0.75f;
  } else if (h < 2.0f) {
    *red = 0.25f + 0.75f * (h - 1.0f);
    *green = 1.0f - 0.15f * (h - 1.0f);
    *blue = 0.75f - 0.75f * (h - 1.0f);
  } else {
    *red = 1.0f;
    *green = 0.85f - 0.5f * (h - 2.0f);
    *blue = 0.0f;
  }
}

void BlurAfterimageCreate(kiva::Model* model, uint8_t /*flag*/, const PlayerData& player, const int32_t rotation[3],
                          int32_t /*extra*/) {
  if (PauseIsOpen()) return;
  // A recycled slot may hold an old afterimage, so it is reset to defaults before it is filled.
  BlurAfterimageData& a = BlurAfterimageList.AppendRecycled();
  a = BlurAfterimageData{};
  a.ownerKey = player.serial;
  a.position[0] = player.pos[0];
  a.position[1] = player.pos[1];
  a.position[2] = player.pos[2];
  a.model = model;
  a.blend = kiva::BlendAdd;
  a.rotation[0] = rotation[0];
  a.rotation[1] = rotation[1];
  a.rotation[2] = rotation[2];
  // Losing 0.0125 per update, this alpha reaches 0 after 20 updates.
  a.alpha = 0.25f;
  BlurAfterimageTint(player.heat, &a.red, &a.green, &a.blue);
}

void BlurAfterimageRemoveOwner(int ownerKey) {
  // Erase returns the next element, so the iterator advances only when nothing is removed.
  for (auto it = BlurAfterimageList.begin(); it != BlurAfterimageList.end();) {
    if (it->ownerKey == ownerKey) {
      it = BlurAfterimageList.Erase(it);
    } else {
      ++it;
    }
  }
}

void BlurAfterimageUpdate() {
  for (auto it = BlurAfterimageList.begin(); it != BlurAfterimageList.end();) {
    it->alpha -= 0.0125f;
    if (it->alpha <= 0.0f) {
      it = BlurAfterimageList.Erase(it);
    } else {
      ++it;
    }
  }
}

void BlurAfterimageDraw() {
  kiva::SetRenderStateCached(7, 0);
  kiva::SetRenderStateCached(14, 0);
  kiva::SetRenderStateCached(28, 0);
  for (const BlurAfterimageData& a : BlurAfterimageList) {
    if (a.model == nullptr) continue;
    kiva::SetBlendMode(a.blend);
    a.model->SetDiffuse(a.alpha, a.red, a.green, a.blue, -1);
    // The transform is rebuilt each time, with rotations applied Z, then X, then Y, since the
    // models are shared and the order changes the result.
    a.model->ResetTransform();
    a.model->RotateZ(a.rotation[2]);
    a.model->RotateX(a.rotation[0]);
    a.model->RotateY(a.rotation[1]);
    a.model->SetPosition(a.position[0], a.position[1], a.position[2]);
    a.model->Update(0.0f);
    a.model->Render();
  }
  // Each afterimage sets its own blend, so normal blending is put back after the loop.
  kiva::SetBlendMode(kiva::BlendNormal);
}
