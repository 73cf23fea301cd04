/*
 * Runs the transit scene. The first update after a scene change initialises it, and each update
 * after that draws one frame and counts it.
 */
#include "game/scenes/transit.h"

#include "engine/sprite/fontsprite.h"
#include "game/scenes/scene.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"

TransitData Transit{};

void TransitInit() {
  SceneLogBanner("Transit", "Init", true);
  Transit.frame = 0;
  Transit.state = 100;
  FadeSet(SCENE_FADE_IN_SLOW);
  // Cleared here so later updates skip the init; without it TransitInit would run on every update
  // and reset frame to 0.
  SceneNeedsInit = 0;
  SceneLogBanner("Transit", "Init", false);
}

void TransitExit() {
  SceneLogBanner("Transit", "Exit", true);
  SceneLogBanner("Transit", "Exit", false);
}

void TransitUpdate() {
  if (SceneNeedsInit) TransitInit();
  TransitDraw();
  ++Transit.frame;
}

void TransitDraw() {
  if (SceneDrawBegin(0xff55aa00u)) {
    kiva::FontSprite* font = Mode3DGetFont();
    if (Transit.state == 100 && font != nullptr) {
      // Four one-pixel offsets, drawn in translucent grey before the white text, give the line a
      // dark outline.
      static constexpr int kShadow[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
      font->Clear();
      for (const auto& o : kShadow)
        font->DrawText("StepNum = \n", kSceneScreenLeft + o[0], kSceneScreenTop + o[1], 0.0f, 0x80323232u);
      font->DrawText("StepNum = \n", kSceneScreenLeft, kSceneScreenTop, 0.0f, 0xffffffffu);
      font->Render();
    }
    FadeDraw();
  }
  SceneDrawEnd();
}
