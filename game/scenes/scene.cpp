/*
 * Implements the helpers every scene shares: log banners, the per-frame input read into edge
 * states, the leaving step and its readiness test, level and colour arithmetic, the guarded draw
 * frame, texture draws, and loading single textures and the letter set. SceneDrawBegin and
 * SceneDrawEnd share one flag, so each frame pairs them, and SceneDrawEnd must follow even when
 * SceneDrawBegin returned false.
 */
#include "game/scenes/scene.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/shell/announce.h"
#include "game/shell/fade.h"
#include "game/shell/mode3d.h"

namespace {
// Set by SceneDrawBegin from BeginScene's result so SceneDrawEnd only ends a scene that actually
// began.
bool g_sceneBegan = false;
}

void SceneLogBanner(const char* name, const char* phase, bool start) {
  kiva::LogPrintf("-------------------------->> %s %s %s <<--------------------------\n", name, phase,
                  start ? "start" : "orver");
}

void SceneReadInput(int device, ButtonStates* buttons, bool menuRepeat) {
  ButtonWord word = 0;
  ReadController(device, &word, true);
  if (menuRepeat) {
    // Menu mode adds auto-repeat on the directions; the third argument is passed as 0.
    UpdateMenuButtonStates(word, buttons, 0);
  } else {
    UpdateButtonStates(word, buttons);
  }
}

void SceneClearButtons(ButtonStates* buttons) { *buttons = ButtonStates{}; }

void SceneLeave(int32_t* subState, int32_t leaveState, uint32_t fadeKind) {
  *subState = leaveState;
  // The announcement is cleared before the fade starts, so it does not stay on screen while the
  // scene fades out.
  AnnounceClear();
  FadeSet(fadeKind);
}

bool SceneLeaveReady(int32_t subState) {
  // Both leaving sub-states count, so a scene with two exits can use either one.
  return (subState == kSceneStateLeaving || subState == kSceneStateLeaving2) && !FadeRunning();
}

// Each call moves 0.05, so a level goes from 0 to 1 in 20 frames; 0.97 steps to 1.0 and stops
// there.
void SceneStepLevel(float* level, bool current) {
  *level = current ? std::min(*level + 0.05f, 1.0f) : std::max(*level - 0.05f, 0.0f);
}

float SceneApproach(float value, float step, float lo, float hi) { return std::clamp(value + step, lo, hi); }

kiva::Color32 SceneColour(uint32_t rgb, float alpha) {
  const float a = std::clamp(alpha, 0.0f, 255.0f);
  // The alpha is truncated: level 0.5 gives 127.5, which becomes 127, giving 0x7fffffff.
  return (static_cast<uint32_t>(a) << 24) | (rgb & 0x00ffffffu);
}

kiva::Color32 SceneWhite(float level) { return SceneColour(0xffffffu, std::clamp(level, 0.0f, 1.0f) * 255.0f); }

bool SceneDrawBegin(kiva::Color32 clearColour) {
  Mode3DBegin();
  g_sceneBegan = kiva::BeginScene() != 0;
  if (!g_sceneBegan) return false;
  kiva::ClearTarget(clearColour);
  kiva::ClearDepth(1.0f);
  return true;
}

void SceneDrawEnd() {
  if (g_sceneBegan) kiva::EndScene();
  // The flag is reset even when no scene began, and Mode3DEnd always runs to match Mode3DBegin.
  g_sceneBegan = false;
  Mode3DEnd();
}

void SceneDrawTexture(kiva::Texture* texture, int dl, int dt, int dr, int db, int sl, int st, int sr, int sb,
                      kiva::Color32 colour, int blend) {
  if (texture == nullptr || texture->IsValid() == 0) return;
  texture->Draw(kiva::RectI{dl, dt, dr, db}, 0.0f, kiva::RectI{sl, st, sr, sb}, colour, blend);
}

void SceneDrawTextureRotate(kiva::Texture* texture, float cx, float cy, float hw, float hh, int sl, int st, int sr,
                            int sb, float radians, kiva::Color32 colour, int blend) {
  if (texture == nullptr || texture->IsValid() == 0) return;
  // The half sizes turn into a rectangle around the centre; a half width of 50 at cx 512 spans 462
  // to 562.
  texture->DrawRotateRectF(kiva::RectF{cx - hw, cy - hh, cx + hw, cy + hh}, 0.0f,
                           kiva::RectF{static_cast<float>(sl), static_cast<float>(st), static_cast<float>(sr),
                                       static_cast<float>(sb)},
                           kiva::RadToAngle(radians), colour, blend);
}

kiva::Texture* SceneLoadTexture(const char* pack, const char* entry) {
  kiva::Texture* texture = kiva::CreateTextureFromPack(pack, entry, 1, nullptr);
  // A texture that was created but not loaded is released and logged, and null is returned
  // instead.
  if (texture != nullptr && texture->IsValid() == 0) {
    kiva::LogPrintf("▲テクスチャ %s : %s を読み込めませんでした。\n", pack, entry);
    texture->Release();
    texture = nullptr;
  }
  return texture;
}

void LoadLetterSprites(std::vector<kiva::Texture*>& list) {
  ReleaseLetterSprites(list);
  list.reserve(kLetterSpriteCount);
  char name[32];
  for (int i = 0; i < kLetterSpriteCount; ++i) {
    // Letters 0..9 get a zero pad ("letter_l07") and 10..25 none ("letter_l12"); digits use
    // "letter_n00".."letter_n09", and symbols use "letter_s00".."letter_s09".
    if (i < 26) {
      std::snprintf(name, sizeof name, i < 10 ? "letter_l0%d" : "letter_l%d", i);
    } else if (i < 36) {
      std::snprintf(name, sizeof name, "letter_n0%d", i - 26);
    } else {
      std::snprintf(name, sizeof name, "letter_s0%d", i - 36);
    }
    // A failed entry is still pushed as null, so the index still matches its picture.
    list.push_back(SceneLoadTexture("mdl\\menuLetter.dat", name));
  }
}

void ReleaseLetterSprites(std::vector<kiva::Texture*>& list) {
  for (kiva::Texture*& t : list) SceneRelease(t);
  list.clear();
}
