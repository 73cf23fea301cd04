/*
 * Plays the staff roll. EndrollInit copies the fixed kRoll items into Endroll.items, loads two
 * staff sheets, and starts the fade-in and the ending music. EndrollUpdate waits 50 frames in
 * state 0, then in state 100 moves every item up half a pixel a frame until frame 3800. It leaves
 * on WA or after 10000 frames, through a slow fade-out. EndrollExit records the clear only when
 * the course used no continues, saves the system data and hands control to the arcade course.
 */
#include "game/scenes/endroll.h"

#include <algorithm>

#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/scenes/scene.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/music.h"
#include "game/shell/sysdata.h"

EndrollData Endroll{};

namespace {

constexpr const char kResultPack[] = "mdl\\resMdl.dat";
constexpr int kEndrollTrack = 4;

// Each item is a sheet, an inclusive source rectangle, and a centre. The starting y grows down the
// table, so the items rise into view in that order; the 400-row picture from sheet 1 starts at
// 1900.
constexpr EndrollItem kRoll[7] = {
    {0, {0, 96, 255, 143}, 512.0f, 1100.0f},  {0, {0, 144, 255, 191}, 512.0f, 1300.0f},
    {0, {0, 192, 255, 239}, 512.0f, 1400.0f}, {0, {0, 240, 255, 287}, 512.0f, 1500.0f},
    {0, {0, 288, 255, 335}, 512.0f, 1600.0f}, {1, {0, 0, 255, 399}, 512.0f, 1900.0f},
    {0, {0, 48, 255, 95}, 512.0f, 2400.0f},
};

}  // namespace

void EndrollInit() {
  SceneLogBanner("Endroll", "Init", true);
  Endroll.state = 0;
  Endroll.frame = 0;
  SceneClearButtons(&Endroll.buttons);
  Endroll.items.assign(std::begin(kRoll), std::end(kRoll));
  Endroll.sheets[0] = SceneLoadTexture(kResultPack, "ED_staff1");
  Endroll.sheets[1] = SceneLoadTexture(kResultPack, "ED_staff2");
  FadeSet(SCENE_FADE_IN);
  BgmRequest(kEndrollTrack, true, true);
  SceneNeedsInit = 0;
  SceneLogBanner("Endroll", "Init", false);
}

void EndrollReleaseObjects() {
  SceneRelease(Endroll.sheets[0]);
  SceneRelease(Endroll.sheets[1]);
}

void EndrollExit() {
  SceneLogBanner("Endroll", "Exit", true);
  EndrollReleaseObjects();
  Endroll.items.clear();
  BgmRequest(0, false, false);
  PreviousScene = SCENE_ENDROLL;
  SceneNeedsInit = 1;
  // Only a course finished without continues counts. Difficulty and character are range-checked
  // before they index the tables.
  if (ArcadeCourse.continues == 0) {
    const int d = MatchSetup.difficulty;
    const int c = ArcadeCourse.chara;
    if (d >= 0 && d < kDifficultyCount) {
      SystemDataCountUp(&SystemData.arcadeClears[d]);
      if (c >= 0 && c < kCharaCount) SystemData.arcadeCleared[d][c] = 1;
    }
  }
  // Saved whether or not a clear was recorded.
  SystemDataSave();
  ArcadeCourseNext(0);
  SceneLogBanner("Endroll", "Exit", false);
}

void EndrollUpdate() {
  if (SceneNeedsInit) EndrollInit();
  SceneReadInput(0, &Endroll.buttons, false);
  switch (Endroll.state) {
    case 0:
      if (Endroll.frame > 50) {
        Endroll.state = 100;
        // Resetting the frame makes the 10000-frame limit, the 3800-frame scroll and the title
        // fade count from the start of the roll.
        Endroll.frame = 0;
      }
      break;
    case 100:
      if (Endroll.frame > 10000 || ScenePressed(Endroll.buttons.wa)) {
        Endroll.state = kSceneStateLeaving;
        FadeSet(SCENE_FADE_OUT_SLOW);
      }
      break;
    default:
      break;
  }
  const bool leave = SceneLeaveReady(Endroll.state);
  if (leave) {
    EndrollExit();
  } else {
    EndrollDraw();
  }
  // The scroll goes on through the fade-out and stops after frames 0 to 3799, a 1900-pixel rise.
  // The last item, starting at y 2400, ends with its centre at 500. It moves after drawing, so
  // each frame shows the previous position.
  if ((Endroll.state == 100 || Endroll.state == kSceneStateLeaving) && Endroll.frame < 3800) {
    for (EndrollItem& item : Endroll.items) item.y -= 0.5f;
  }
  ++Endroll.frame;
}

void EndrollDraw() {
  if (SceneDrawBegin(0xff222222u)) {
    // The title stays fully lit for 200 frames, then fades as 455 − frame; for example, 155 at
    // frame 300 and 0 from frame 455.
    const float titleAlpha = Endroll.frame < 200 ? 255.0f : std::max(455.0f - static_cast<float>(Endroll.frame), 0.0f);
    SceneDrawTexture(Endroll.sheets[0], 384, 488, 640, 536, 0, 0, 255, 47, SceneColour(0xffffff, titleAlpha),
                     kiva::BlendAdd);
    for (const EndrollItem& item : Endroll.items) {
      // The sources are inclusive, hence the +1: columns 0 to 255 give a width of 256, centred on
      // x.
      const float w = static_cast<float>(item.source[2] - item.source[0] + 1);
      const float h = static_cast<float>(item.source[3] - item.source[1] + 1);
      const int l = static_cast<int>(item.x - w / 2.0f);
      const int t = static_cast<int>(item.y - h / 2.0f);
      // Masking with & 1 keeps the sheet index at 0 or 1.
      SceneDrawTexture(Endroll.sheets[item.sheet & 1], l, t, l + static_cast<int>(w), t + static_cast<int>(h),
                       item.source[0], item.source[1], item.source[2], item.source[3], 0xffffffffu, kiva::BlendAdd);
    }
    FadeDraw();
  }
  SceneDrawEnd();
}
