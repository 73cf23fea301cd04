/*
 * Shows two full-screen logo pictures before the title menu. After 50 black frames, each picture
 * fades in and stays for up to 200 frames or until WA, then fades out. After the second fade-out,
 * LogoExit releases both surfaces and changes to the menu scene. The pictures are surfaces copied
 * straight to the render target, each drawn only in its own show and fade-out states.
 */
#include "game/scenes/logo.h"

#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "game/scenes/scene.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"

LogoData Logo{};

namespace {

constexpr const char kLogoPack[] = "mdl\\menuMdl.dat";
constexpr int kShowFrames = 200;

kiva::Surface* LoadPicture(const char* name) {
  kiva::Surface* s = kiva::CreateSurfaceFromPack(kLogoPack, name, 1, nullptr);
  // A surface that loads but is not valid is logged and released, leaving null. CopyPicture then
  // draws nothing, and the states keep their timing over black.
  if (s != nullptr && s->IsValid() == 0) {
    kiva::LogPrintf("▲ロゴ %s : %s を読み込めませんでした。\n", kLogoPack, name);
    s->Release();
    s = nullptr;
  }
  return s;
}

void CopyPicture(kiva::Surface* s) {
  // Copies an 800×600 region to the screen's top left.
  if (s != nullptr) s->CopyToRenderTarget(kSceneScreenLeft, kSceneScreenTop, 0, 0, 800, 600);
}

}  // namespace

void LogoInit() {
  SceneLogBanner("Logo", "Init", true);
  Logo.state = LOGO_BLACK;
  Logo.frame = 0;
  SceneClearButtons(&Logo.buttons);
  Logo.first = LoadPicture("brack");
  Logo.second = LoadPicture("kestor");
  SceneNeedsInit = 0;
  SceneLogBanner("Logo", "Init", false);
}

void LogoReleaseObjects() {
  SceneRelease(Logo.first);
  SceneRelease(Logo.second);
}

void LogoExit() {
  SceneLogBanner("Logo", "Exit", true);
  LogoReleaseObjects();
  SceneChange(SCENE_LOGO, SCENE_MENU);
  SceneLogBanner("Logo", "Exit", false);
}

void LogoUpdate() {
  if (SceneNeedsInit) LogoInit();
  SceneReadInput(0, &Logo.buttons, false);
  bool leave = false;
  const bool wa = ScenePressed(Logo.buttons.wa);
  switch (Logo.state) {
    case LOGO_BLACK:
      if (Logo.frame > 50) {
        FadeSet(SCENE_FADE_IN);
        Logo.state = LOGO_FIRST;
        // The frame is reset at each fade-in, so the 200 frames count from the picture's start,
        // fade-in included.
        Logo.frame = 0;
      }
      break;
    case LOGO_FIRST:
      if (wa || Logo.frame >= kShowFrames) {
        FadeSet(SCENE_FADE_OUT);
        Logo.state = LOGO_FIRST_OUT;
      }
      break;
    case LOGO_FIRST_OUT:
      if (!FadeRunning()) {
        FadeSet(SCENE_FADE_IN);
        Logo.state = LOGO_SECOND;
        Logo.frame = 0;
      }
      break;
    case LOGO_SECOND:
      if (wa || Logo.frame >= kShowFrames) {
        FadeSet(SCENE_FADE_OUT);
        Logo.state = LOGO_SECOND_OUT;
      }
      break;
    case LOGO_SECOND_OUT:
      // The menu follows only once the last fade-out has finished.
      leave = !FadeRunning();
      break;
    default:
      break;
  }
  if (leave) {
    LogoExit();
  } else {
    LogoDraw();
  }
  // Counted after the exit as well.
  ++Logo.frame;
}

void LogoDraw() {
  if (SceneDrawBegin(0xff000000u)) {
    if (Logo.state == LOGO_FIRST || Logo.state == LOGO_FIRST_OUT) CopyPicture(Logo.first);
    if (Logo.state == LOGO_SECOND || Logo.state == LOGO_SECOND_OUT) CopyPicture(Logo.second);
    FadeDraw();
  }
  SceneDrawEnd();
}
