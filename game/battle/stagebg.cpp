/*
 * Runs stage BG (id 11): a camera that flies over repeating bridge sections above the sea, its z
 * kept within one section's length. Init builds the X-file bridge and its mirrored model, the sky,
 * sea, shadow planes, two lamp billboards and a 1024 x 1024 depth buffer for the reflection;
 * update only moves the eye. Draw runs a fixed series of passes, and each pass sets the render
 * state it needs.
 */
#include "game/battle/stagebg.h"

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/shell/mode3d.h"

BackgroundBGState BackgroundBG;

namespace {

constexpr float kSection = 2000.0f;  // one bridge section along z
// Three copies one section apart, at -1000, 1000 and 3000, so the eye, which stays between -1000
// and 1000, always has a section under it and one ahead along +z.
constexpr float kSectionsZ[3] = {1000.0f, 3000.0f, -1000.0f};
constexpr uint32_t kMist = 0x96968Cu;

void ResetCounters() {
  BackgroundBGState& s = BackgroundBG;
  s.frameCount = 0;
  s.eye = {0.0f, 1000.0f, 0.0f};
  s.viewOffset = {0.0f, -0.4f, 1.0f};
}

StagePrep DepthFog() {
  StagePrep prep;
  prep.fog = kStageFogDepth;
  prep.bake = true;
  return prep;
}

void DrawBridgeSections(kiva::Model* bridge, bool mirrored, bool black) {
  for (float z : kSectionsZ) {
    StageModelDraw how;
    if (black) how.Diffuse(1.0f, 0.0f, 0.0f, 0.0f);
    how.At(0.0f, 200.0f, z);
    how.mirrored = mirrored;
    StageDrawModel(bridge, how);
  }
}

}  // namespace

void BackgroundBGInit() {
  StageLogInitStart();
  ResetCounters();
  BackgroundBGState& s = BackgroundBG;
  const StagePrep fog = DepthFog();
  s.bridge = StageXModel("mdl\\bridge.x", fog);
  s.bridgeMirror = StageXModel("mdl\\bridgeR.x", fog);
  s.texSky = StageLoadTexture("BG_sky");
  s.texSea = StageLoadTexture("BG_sea");
  s.texShadow = StageLoadTexture("BG_shadow");
  s.texLamp = StageLoadTexture("BG_lamp");
  s.texLamp2 = StageLoadTexture("BG_lamp2");
  StagePrep sky;
  sky.fog = kStageFogOff;
  s.sky = StageSphere(3000.0f, 3000.0f, 3000.0f, 100, 100, s.texSky, sky);
  s.sea = StagePlaneXZ(8000.0f, 8000.0f, 50, 50, 20.0f, s.texSea, fog);
  s.shadow = StagePlaneXZ(2000.0f, 2000.0f, 10, 10, 1.0f, s.texShadow, fog);
  s.lamp = StageBillboard(256.0f, 256.0f, s.texLamp, fog);
  s.lamp2 = StageBillboard(164.0f, 164.0f, s.texLamp2, fog);
  // The reflection pass gets its own depth buffer, so the mirrored bridge's depth never enters the
  // main buffer that the sea and the bridge are tested against.
  s.mirrorDepth = kiva::CreateDepthBuffer(1024, 1024, nullptr);
  StageResetLight(s, 0.5f, 0.5f, 0.4f, 0.5f);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundBGReload() { ResetCounters(); }

void BackgroundBGExit() {
  StageLogExitStart();
  BackgroundBGState& s = BackgroundBG;
  StageRelease(s.bridge);
  StageRelease(s.bridgeMirror);
  StageRelease(s.texSky);
  StageRelease(s.texSea);
  StageRelease(s.texShadow);
  StageRelease(s.texLamp);
  StageRelease(s.texLamp2);
  StageRelease(s.sky);
  StageRelease(s.sea);
  StageRelease(s.shadow);
  StageRelease(s.lamp);
  StageRelease(s.lamp2);
  StageRelease(s.mirrorDepth);
  StageRelease(s.camera);
  StageLogExitOver();
}

void BackgroundBGUpdate() {
  BackgroundBGState& s = BackgroundBG;
  // The camera flies backwards; one section further on looks the same.
  s.eye.z -= 10.0f;
  if (s.eye.z > 1000.0f) {
    s.eye.z -= kSection;
  } else if (s.eye.z < -1000.0f) {
    s.eye.z += kSection;
  }
  ++s.frameCount;
}

float BackgroundBGFieldOfView() { return StageFieldOfView(10.0f, 60.0f, 70.0f); }

// This reads the global GameFrame, not the stage's counter, so a reload does not restart the
// pulse; alpha runs from 0.7 to 1.0 over 50 frames.
float BackgroundBGLampAlpha() { return 0.85f + 0.15f * StageCycleSin(GameFrame, 50); }

void BackgroundBGSetCamera(float farZ) {
  const BackgroundBGState& s = BackgroundBG;
  const int32_t f = s.frameCount;
  StageView view;
  view.fov = BackgroundBGFieldOfView();
  view.farZ = farZ;
  view.eye = s.eye;
  view.target = {s.eye.x + s.viewOffset.x, s.eye.y + s.viewOffset.y, s.eye.z + s.viewOffset.z};
  // The pitch sway (up to 0.55 rad, on a 3300-frame cycle) runs in every scene; in battle, the eye
  // and target also shift sideways together by up to 300, and the view yaws by up to 0.25 rad.
  view.pitch = kiva::RadToAngle(StageCycleSin(f, 3300) * 0.55f);
  if (StageInBattle()) {
    const float sway = StageCycleSin(f, 5000) * 300.0f;
    view.eye.x += sway;
    view.target.x += sway;
    view.yaw = kiva::RadToAngle(StageCycleSin(f, 1300) * 0.25f);
  }
  StageSetCamera(s.camera, view);
}

void BackgroundBGSetRenderState() {
  StageSetDrawState(true, true, true);
  kiva::SetFog(1000.0f, 2500.0f, kMist);
}

void BackgroundBGSetLight() { StageApplyLight(BackgroundBG); }

void BackgroundBGDraw(int layer) {
  if (layer != 1) return;
  const BackgroundBGState& s = BackgroundBG;
  namespace gfx = platform::gfx;
  BackgroundBGSetCamera(4000.0f);
  BackgroundBGSetRenderState();
  BackgroundBGSetLight();
  kiva::ClearTarget(0xFF000000u | kMist);

  // 2. The sky around the eye.
  kiva::SetBlendMode(kiva::BlendNormal);
  kiva::SetRenderStateCached(gfx::RS_ZWRITEENABLE, 0);
  StageSetCullCCW(false);
  StageModelDraw sky;
  sky.Diffuse(1.0f, 1.0f, 1.0f, 1.0f);
  sky.At(s.eye.x, s.eye.y, s.eye.z);
  StageDrawModel(s.sky, sky);

  // 3, 4. The reflection: the bridge mirrored in the sea level, opaque
  // black, against a depth buffer of its own.
  StageSetDepth(true, true);
  // The private buffer is cleared to 1, so the mirrored sections are tested only against each
  // other; the mirror plane is the 8000 x 8000 square at y 0, the sea's level.
  if (s.mirrorDepth != nullptr) s.mirrorDepth->SetAsDepthBuffer();
  kiva::ClearDepth(1.0f);
  const kiva::Vector3 corners[4] = {
      {-4000.0f, 0.0f, -4000.0f}, {4000.0f, 0.0f, -4000.0f}, {4000.0f, 0.0f, 4000.0f}, {-4000.0f, 0.0f, 4000.0f}};
  kiva::SetMirrorPlane(&corners[0], &corners[1], &corners[2], &corners[3]);
  DrawBridgeSections(s.bridgeMirror, true, true);

  // 5. The sea over the reflection.
  if (kiva::Surface* depth = Mode3DGetDepthBuffer()) depth->SetAsDepthBuffer();
  kiva::SetRenderStateCached(gfx::RS_ZWRITEENABLE, 1);
  StageSetCullCCW(true);
  StageModelDraw sea;
  sea.Diffuse(0.85f, 1.0f, 1.0f, 1.0f);
  sea.At(0.0f, 0.0f, 2000.0f);
  StageDrawModel(s.sea, sea);

  // 6. The deck's shadow on the water.
  kiva::SetRenderStateCached(gfx::RS_ZENABLE, 0);
  for (float z : {0.0f, 2000.0f, 4000.0f}) {
    StageModelDraw shadow;
    shadow.Diffuse(0.5f, 1.0f, 1.0f, 1.0f);
    shadow.At(0.0f, 0.0f, z);
    shadow.Turn('y', kiva::DegToAngle(90));
    StageDrawModel(s.shadow, shadow);
  }

  // 7. The bridge.
  StageSetDepth(true, true);
  DrawBridgeSections(s.bridge, false, false);

  // 8, 9. The lamps, added, seen further through a darker fog.
  kiva::SetFog(1000.0f, 6000.0f, 0xFF000000u);
  BackgroundBGSetCamera(6000.0f);
  StageSetDepth(true, false);
  StageSetCullCCW(false);
  kiva::SetBlendMode(kiva::BlendAdd);
  const float a = BackgroundBGLampAlpha();
  for (int i = 0; i < 10; ++i) {
    // i from 0 to 9 places the rows at z -6000 to 12000, with a pair at x ±200 in each row and
    // both billboards on the same spot.
    const float z = static_cast<float>(i) * kSection - 6000.0f;
    for (float x : {200.0f, -200.0f}) {
      StageModelDraw glow;
      glow.Diffuse(a, 1.0f, 1.0f, 1.0f);
      glow.At(x, 1100.0f, z);
      StageDrawModel(s.lamp, glow);
      StageDrawModel(s.lamp2, glow);
    }
  }

  // 10.
  kiva::SetBlendMode(kiva::BlendNormal);
  BackgroundSetRenderState();
}
