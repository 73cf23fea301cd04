/*
 * DarkList holds darkening requests: DarkUpdate steps each one through OverlayRampStep and erases
 * it once its level is no longer above 0, and DarkDraw fills a 1024 × 1024 black rectangle whose
 * alpha is the largest strength × level of all requests.
 */
#include "game/effects/dark.h"

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"

std::vector<DarkRequest> DarkList;

void DarkInit() {
  kiva::LogPrintf(
      "-------------------------->> Dark Init start "
      "<<--------------------------\n");
  DarkList.clear();
  DarkList.reserve(kDarkListReserve);
  kiva::LogPrintf(
      "-------------------------->> Dark Init orver "
      "<<--------------------------\n");
}

void DarkExit() {
  kiva::LogPrintf(
      "-------------------------->> Dark Exit start "
      "<<--------------------------\n");
  DarkList.clear();
  kiva::LogPrintf(
      "-------------------------->> Dark Exit orver "
      "<<--------------------------\n");
}

// The level starts at 0: DarkAdd(5, 0.5) rises to 0.4 over 4 updates (alpha trunc(255 × 0.2) =
// 51), then falls by 0.01 per update.
void DarkAdd(int frames, float strength) { DarkList.push_back(DarkRequest{frames, 0.0f, strength}); }

void DarkUpdate() {
  for (size_t i = 0; i < DarkList.size();) {
    DarkRequest& r = DarkList[i];
    if (OverlayRampStep(r.frames, r.level)) {
      ++i;
    } else {
      // Erasing by index shifts the later requests down, so i is not advanced here.
      DarkList.erase(DarkList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

int DarkAlpha() {
  float m = 0.0f;
  for (const DarkRequest& r : DarkList) {
    const float v = r.strength * r.level;
    if (v > m) m = v;
  }
  return static_cast<int>(255.0f * m) & 0xFF;
}

void DarkDraw() {
  if (DarkList.empty()) return;
  // The alpha byte goes into the top 8 bits and RGB stays 0, so the fill is black.
  const kiva::Color32 colour = static_cast<kiva::Color32>(DarkAlpha()) << 24;
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawRect(platform::gfx::Rect{0, 0, 1024, 1024}, colour);
  kiva::End2DBlend();
}
