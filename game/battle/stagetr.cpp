/*
 * Draws a training room: a wire cube of four walls, a ceiling and a floor that turns about y
 * around a camera standing still at its centre. Init loads two wire textures and builds a wall
 * plane and a floor plane for each. Update pulses the glow planes' alpha through SetDiffuse and
 * advances the room and camera phases. Draw on layer 1 draws the room twice with the same phase,
 * first the plain wires with normal blending and then the glow wires added over them, so the two
 * layers line up. Reload resets the room and camera phases only.
 */
#include "game/battle/stagetr.h"

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

BackgroundTRState BackgroundTR;

namespace {

// glowPhase is not reset here, so the glow pulse carries on through a reload.
void ResetCounters() {
  BackgroundTR.roomPhase = 0.0f;
  BackgroundTR.cameraPhase = 0.0f;
}

// Walls are XY planes and the ceiling and floor are XZ planes, all 600 by 600 and sharing the same
// remaining arguments.
kiva::Model* WirePlane(bool floor, kiva::Texture* texture) {
  return floor ? StagePlaneXZ(600.0f, 600.0f, 10, 20, 20.0f, texture)
               : StagePlaneXY(600.0f, 600.0f, 10, 20, 20.0f, texture);
}

// Four walls around the camera, then the ceiling and the floor.
void DrawRoom(kiva::Model* wall, kiva::Model* floor, float t) {
  for (int k = 0; k < 4; ++k) {
    float x = 0.0f, z = 0.0f, turn = 0.0f;
    // The wall's position and turn come from BackgroundTRWallPlacement, so the room's layout is
    // worked out there and nowhere else.
    BackgroundTRWallPlacement(k, t, &x, &z, &turn);
    StageModelDraw w;
    w.At(x, 0.0f, z);
    w.Turn('y', kiva::RadToAngle(turn));
    StageDrawModel(wall, w);
  }
  // The ceiling at +300 and the floor at -300 turn by the same t as the walls, so the whole cube
  // turns as one.
  for (float y : {300.0f, -300.0f}) {
    StageModelDraw f;
    f.At(0.0f, y, 0.0f);
    f.Turn('y', kiva::RadToAngle(t));
    StageDrawModel(floor, f);
  }
}

}  // namespace

void BackgroundTRInit() {
  StageLogInitStart();
  ResetCounters();
  BackgroundTRState& s = BackgroundTR;
  s.texWire = StageLoadTexture("TR_wire", 0);
  s.texWireB = StageLoadTexture("TR_wireB", 0);
  s.wall = WirePlane(false, s.texWire);
  s.floor = WirePlane(true, s.texWire);
  s.glowWall = WirePlane(false, s.texWireB);
  s.glowFloor = WirePlane(true, s.texWireB);
  StageResetLight(s);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundTRReload() { ResetCounters(); }

void BackgroundTRExit() {
  StageLogExitStart();
  BackgroundTRState& s = BackgroundTR;
  StageRelease(s.texWire);
  StageRelease(s.texWireB);
  StageRelease(s.wall);
  StageRelease(s.floor);
  StageRelease(s.glowWall);
  StageRelease(s.glowFloor);
  StageRelease(s.camera);
  StageLogExitOver();
}

// The alpha ranges from 0 to 1: glowPhase 0 gives 0.5 and π/2 gives 1.
float BackgroundTRGlowAlpha() { return 0.5f + 0.5f * GameSin(BackgroundTR.glowPhase); }

void BackgroundTRUpdate() {
  BackgroundTRState& s = BackgroundTR;
  // The glow's alpha is pushed into both glow models here on every update, so Draw does not set
  // it.
  StageAdvancePhase(s.glowPhase, 0.05f, kPi);
  const float glow = BackgroundTRGlowAlpha();
  if (s.glowWall != nullptr) s.glowWall->SetDiffuse(glow, 1.0f, 1.0f, 1.0f, -1);
  if (s.glowFloor != nullptr) s.glowFloor->SetDiffuse(glow, 1.0f, 1.0f, 1.0f, -1);
  StageAdvancePhase(s.roomPhase, 0.0025f, kPi);
  StageAdvancePhase(s.cameraPhase, 0.005f, kPi);
}

void BackgroundTRWallPlacement(int k, float t, float* x, float* z, float* turn) {
  // The offsets put the four walls a quarter turn apart, and k & 3 keeps any k on one of them.
  // With t = 0, k = 0 gives x 0, z 300 and turn 0, and k = 1 gives w = π/2, x 300, z 0 and turn
  // π/2.
  static constexpr float kOffsets[4] = {0.0f, kHalfPi, -kHalfPi, kPi};
  const float w = t + kOffsets[k & 3];
  *x = 300.0f * GameSin(w);
  *z = 300.0f * GameCos(w);
  *turn = w;
}

// The eye stays at the cube's centre and looks 10 ahead along z, and the target's y swing of ±5
// makes the view nod slowly.
void BackgroundTRSetCamera() {
  StageView view;
  view.fov = 30.0f;
  view.farZ = 2000.0f;
  view.eye = {0.0f, 0.0f, 0.0f};
  view.target = {0.0f, GameSin(BackgroundTR.cameraPhase) * 5.0f, 10.0f};
  StageSetCamera(BackgroundTR.camera, view);
}

void BackgroundTRSetRenderState() { StageSetDrawState(true, true, true); }

void BackgroundTRSetLight() { StageApplyLight(BackgroundTR); }

void BackgroundTRDraw(int layer) {
  if (layer != 1) return;
  const BackgroundTRState& s = BackgroundTR;
  BackgroundTRSetCamera();
  BackgroundTRSetRenderState();
  BackgroundTRSetLight();
  kiva::SetBlendMode(kiva::BlendNormal);
  // Both passes use roomPhase, so the glow wires fall exactly on the plain ones.
  DrawRoom(s.wall, s.floor, s.roomPhase);
  kiva::SetBlendMode(kiva::BlendAdd);
  DrawRoom(s.glowWall, s.glowFloor, s.roomPhase);
  BackgroundSetRenderState();
}
