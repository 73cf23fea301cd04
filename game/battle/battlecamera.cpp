// The battle camera.
#include "game/battle/battlecamera.h"

#include <cstddef>

#include "engine/gfx/camera.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"

// The view centre and zoom that CameraUpdate computes each frame and CameraSetBattleView applies.
float CameraCentre[2] = {0.0f, 0.0f};
float CameraZoom = 1.0f;
// The zoom before focus requests: it jumps up at once to the fighters' distance zoom but falls by
// at most 0.0075 a frame, so it pulls out fast and eases back in.
float CameraBaseZoom = 2.0f;
std::vector<CameraFocus> CameraFocusList;

namespace {
// Only reserved up front; CameraAddFocus may push past it.
constexpr size_t kFocusCapacity = 64;
}

void CameraInit() {
  CameraBaseZoom = 2.0f;
  CameraFocusList.clear();
  CameraFocusList.reserve(kFocusCapacity);
}

void CameraExit() { CameraFocusList.clear(); }

// A null pos leaves the point at zero. The weight starts at 0, so a close-up eases in at 0.05 a
// frame.
void CameraAddFocus(int frames, int serial, const float pos[3], float zoom) {
  CameraFocus f{};
  f.serial = serial;
  if (pos != nullptr) {
    f.pos[0] = pos[0];
    f.pos[1] = pos[1];
    f.pos[2] = pos[2];
  }
  f.zoom = zoom;
  f.framesLeft = frames;
  f.weight = 0.0f;
  CameraFocusList.push_back(f);
}

void CameraClearFocus() { CameraFocusList.clear(); }

// Each request's weight rises while framesLeft is above zero and then falls. It is removed only
// once it has expired and its weight is back to 0. An erase keeps i unchanged, so the next request
// is not skipped.
void CameraUpdate() {
  for (size_t i = 0; i < CameraFocusList.size();) {
    CameraFocus& f = CameraFocusList[i];
    f.framesLeft -= 1;
    if (f.framesLeft > 0) {
      f.weight += 0.05f;
    } else {
      f.weight -= 0.05f;
    }
    if (f.weight > 1.0f) f.weight = 1.0f;
    if (f.framesLeft <= 0 && f.weight <= 0.0f) {
      CameraFocusList.erase(CameraFocusList.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }

  const float d = GameGetPlayerDistance(false);
  float mx = 0.0f, my = 0.0f;
  if (PlayerList.size() >= 2) {
    mx = (PlayerList[0].pos[0] + PlayerList[1].pos[0]) / 2.0f;
    my = (PlayerList[0].pos[1] + PlayerList[1].pos[1]) / 2.0f;
  }

  // For example, a distance of 210 gives 0.5, which is raised to 0.65. A distance of 840 or more
  // gives 2.0.
  float z = d / 420.0f;
  if (z < 0.65f) z = 0.65f;
  if (z > 2.0f) z = 2.0f;

  if (CameraBaseZoom < z) CameraBaseZoom = z;
  // Falling from 2.0 to 0.65 in steps of 0.0075 takes 180 frames.
  if (z + 0.0075f < CameraBaseZoom) {
    CameraBaseZoom -= 0.0075f;
  } else if (z < CameraBaseZoom) {
    CameraBaseZoom = z;
  }

  float cx = mx, cy = my, k = CameraBaseZoom;
  // Requests blend in list order, each from the result of the one before, so a later request at
  // full weight overrides earlier ones.
  for (const CameraFocus& f : CameraFocusList) {
    const float w = f.weight;
    float tx = cx, ty = cy;  // a serial that names no fighter pulls only the zoom
    if (f.serial == -1) {
      tx = f.pos[0];
      ty = f.pos[1];
    } else if (const PlayerData* p = PlayerFindBySerial(f.serial)) {
      tx = p->pos[0];
      ty = p->pos[1];
    }
    cx += (tx - cx) * w;
    cy += (ty - cy) * w;
    k += (f.zoom - k) * w;
  }
  CameraCentre[0] = cx;
  CameraCentre[1] = cy;
  CameraZoom = k;
}

namespace {
void SetView(kiva::Camera* camera, float width, float cx, float cy) {
  if (camera == nullptr) return;
  // The view is square: CameraZoom 1.0 shows 1024 units across.
  camera->SetOrtho(width, width, 0.0f, 1000.0f);
  const kiva::Vector3 eye{cx, cy, -500.0f};
  const kiva::Vector3 target{cx, cy, 0.0f};
  const kiva::Vector3 up{0.0f, 1.0f, 0.0f};
  camera->LookAt(eye, target, &up);
  camera->Update();
  camera->Apply();
}
}  // namespace

void CameraSetBattleView() { SetView(BattleCamera, CameraZoom * 1024.0f, CameraCentre[0], CameraCentre[1]); }

void CameraSetScreenView(kiva::Camera* camera) { SetView(camera, 1024.0f, 0.0f, 0.0f); }
