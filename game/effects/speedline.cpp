/*
 * Queues speed-line requests and draws each one as the same textured sphere seen from its centre.
 * SpeedlineInit creates the camera, texture and sphere, and SpeedlineExit releases them.
 * SpeedlineUpdate steps each request's level through OverlayRampStep, scrolls its texture and
 * drops the request once the step reports it finished. SpeedlineDraw renders the sphere once per
 * remaining request.
 */
#include "game/effects/speedline.h"

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/effects/dark.h"

std::vector<SpeedlineRequest> SpeedlineList;
SpeedlineObjects SpeedlineParts;

namespace {

constexpr float kSphereRadius = 800.0f;
constexpr int kSphereDivisions = 50;
constexpr int kLightDiffuseOnly = 0x400;
constexpr int kFogRange = 0x20000000;

// Releases the engine object if there is one and nulls the pointer, so a second Exit releases
// nothing.
template <class T>
void Release(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

void SpeedlineInit() {
  kiva::LogPrintf(
      "-------------------------->> Speedline Init start "
      "<<--------------------------\n");
  SpeedlineList.clear();
  SpeedlineList.reserve(kSpeedlineListReserve);
  SpeedlineObjects& o = SpeedlineParts;
  o.camera = kiva::CreateCamera();
  o.texture = kiva::CreateTextureFromPack("mdl\\systemMdl.dat", "speedline", 1, nullptr);
  o.sphere = kiva::CreateSphereModel(kSphereRadius, kSphereRadius, kSphereRadius, kSphereDivisions, kSphereDivisions,
                                     nullptr);
  // Texture, lighting, fog and shader are set only when the sphere was created; Draw returns early
  // without a sphere.
  if (o.sphere != nullptr) {
    o.sphere->SetTexture(0, o.texture, -1, -1);
    o.sphere->SetLightType(kLightDiffuseOnly, -1);
    o.sphere->SetFogType(kFogRange, -1);
    o.sphere->BuildShader(-1);
  }
  kiva::LogPrintf(
      "-------------------------->> Speedline Init orver "
      "<<--------------------------\n");
}

void SpeedlineExit() {
  kiva::LogPrintf(
      "-------------------------->> Speedline Exit start "
      "<<--------------------------\n");
  Release(SpeedlineParts.camera);
  Release(SpeedlineParts.texture);
  Release(SpeedlineParts.sphere);
  SpeedlineList.clear();
  kiva::LogPrintf(
      "-------------------------->> Speedline Exit orver "
      "<<--------------------------\n");
}

void SpeedlineAdd(int frames, const float /*position*/[3], float spin, float tilt) {
  // Level and scroll both start at 0.
  SpeedlineList.push_back(SpeedlineRequest{frames, spin, tilt, 0.0f, 0.0f});
}

void SpeedlineUpdate() {
  for (size_t i = 0; i < SpeedlineList.size();) {
    SpeedlineRequest& r = SpeedlineList[i];
    const bool alive = OverlayRampStep(r.frames, r.level);
    // Scroll wraps back into 0..1, one full cycle every 40 updates.
    r.scroll += 0.025f;
    if (r.scroll > 1.0f) r.scroll -= 1.0f;
    if (alive) {
      ++i;
    } else {
      // Erasing keeps later requests in order, and i stays put so the request that moves into this
      // slot is not skipped.
      SpeedlineList.erase(SpeedlineList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void SpeedlineDraw() {
  if (SpeedlineList.empty()) return;
  kiva::Camera* camera = SpeedlineParts.camera;
  kiva::Model* sphere = SpeedlineParts.sphere;
  if (camera == nullptr || sphere == nullptr) return;
  // The camera sits at the sphere's centre, looking along +Y with Z up, so the sphere of radius
  // 800 surrounds it inside the far plane of 1000.
  camera->SetOrtho(1024.0f, 1024.0f, 0.0f, 1000.0f);
  const kiva::Vector3 eye{0.0f, 0.0f, 0.0f};
  const kiva::Vector3 target{0.0f, 1.0f, 0.0f};
  const kiva::Vector3 up{0.0f, 0.0f, 1.0f};
  camera->LookAt(eye, target, &up);
  camera->Update();
  camera->Apply();

  kiva::SetBlendMode(kiva::BlendAdd);
  kiva::SetRenderStateCached(28, 1);
  // Fog is full black from 785, just short of the sphere's radius of 800.
  kiva::SetFog(500.0f, 785.0f, 0x000000u);
  for (const SpeedlineRequest& r : SpeedlineList) {
    // Resetting before each request keeps one request's spin and tilt from adding to the next.
    sphere->ResetTransform();
    // The request's level is the diffuse alpha, which gives the sphere its opacity.
    sphere->SetDiffuse(r.level, 1.0f, 1.0f, 1.0f, -1);
    sphere->SetPosition(0.0f, 0.0f, 0.0f);
    sphere->SetScale(1.0f, 1.0f, 1.0f);
    sphere->SetScrollV(-r.scroll, -1);
    sphere->RotateY(kiva::RadToAngle(r.spin));
    sphere->RotateZ(kiva::RadToAngle(r.tilt));
    sphere->Update(0.0f);
    sphere->Render();
  }
  // Blend mode and render state 28 are put back once all requests are drawn.
  kiva::SetBlendMode(kiva::BlendNormal);
  kiva::SetRenderStateCached(28, 0);
}
