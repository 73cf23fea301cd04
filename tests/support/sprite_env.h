// Shared by the sprite and font tests: the graphics test environment of
// texture_env.h with the texture, surface, sprite, font and font-sprite
// services in place of the camera and primitive ones.
#pragma once
#include "engine/sprite/font.h"
#include "engine/sprite/fontsprite.h"
#include "engine/sprite/sprite.h"
#include "support/texture_env.h"

namespace kiva::spriteenv {

using testenv::MakeImage;
using testenv::ReadPixel32;

class SpriteGfxTest : public testenv::GfxTest {
 protected:
  void StartServices() override {
    InitializeTexture();
    InitializeSurface();
    InitializeSprite();
    InitializeListSprite();
    InitializeFont();
    InitializeFontSprite();
  }
  void StopServices() override {
    DestroyFontSprite();
    DestroyFont();
    DestroyListSprite();
    DestroySprite();
    DestroySurface();
    DestroyTexture();
  }
  const char* FolderPrefix() const override { return "kiva_sprite_"; }
};

}  // namespace kiva::spriteenv
