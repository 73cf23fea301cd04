/*
 * Keeps CutInList: CutInAdd appends a record with timer 0, CutInUpdate ticks every record and
 * erases it at kCutInFrames, and CutInDraw draws a half-black band plus the fighter picture once
 * for each live cut-in. The picture is looked up again on every draw from PlayerList[0], through
 * CharacterParamTable and ModelTable; any index out of range gives null, and then only the band is
 * drawn.
 */
#include "game/effects/cutin.h"

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/player.h"
#include "game/shell/charparam.h"

std::vector<CutInData> CutInList;

namespace {

// The band across the middle of the battle screen, and the picture in it.
constexpr platform::gfx::Rect kBand{112, 448, 912, 576};
constexpr kiva::RectI kPictureRect{256, 448, 768, 576};
constexpr kiva::RectI kPictureSource{0, 0, 511, 127};
// Black at alpha 0x80, which is half opacity.
constexpr kiva::Color32 kBandColour = 0x80000000u;
constexpr kiva::Color32 kPlainGrey = 0xFF808080u;
// The added pass uses a slightly brighter grey than the plain pass, which lightens the picture
// drawn under it.
constexpr kiva::Color32 kAddedGrey = 0xFF909090u;

// Texture 0 of the cut-in set of side 1's fighter, or null.
kiva::Texture* SideOnePicture() {
  // The first player record stands for side 1; with no players there is no picture.
  if (PlayerList.empty()) return nullptr;
  const PlayerData& p = PlayerList[0];
  if (p.chara < 0 || p.chara >= kCharaCount || p.colourSlot < 0 || p.colourSlot >= kColourSlotCount) return nullptr;
  // Entry 1 of the character's action codes picks the cut-in model set; it is range-checked before
  // it indexes ModelTable.
  const ActionCode code = CharacterParamTable[p.chara].actionCode[1];
  if (code < 0 || code >= kActionCodeCount) return nullptr;
  const ModelSet& set = ModelTable[p.colourSlot][code];
  return set.textures.empty() ? nullptr : set.textures[0];
}

}  // namespace

void CutInInit() {
  kiva::LogPrintf("-------------------------->> CutIn Init start <<--------------------------\n");
  CutInList.clear();
  CutInList.reserve(kCutInListReserve);
  kiva::LogPrintf("-------------------------->> CutIn Init orver <<--------------------------\n");
}

void CutInExit() {
  kiva::LogPrintf("-------------------------->> CutIn Exit start <<--------------------------\n");
  CutInList.clear();
  kiva::LogPrintf("-------------------------->> CutIn Exit orver <<--------------------------\n");
}

void CutInAdd() {
  CutInData c{};
  c.timer = 0;
  c.shown = 1;
  c.last = 0;
  CutInList.push_back(c);
}

void CutInUpdate() {
  // i advances only when nothing was erased, so the record that moves into slot i is not skipped.
  for (size_t i = 0; i < CutInList.size();) {
    CutInData& c = CutInList[i];
    c.timer += 1;
    // The timer starts at 0, so a cut-in is erased on its 50th update.
    if (c.timer >= kCutInFrames) {
      CutInList.erase(CutInList.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void CutInDraw() {
  // Each live cut-in draws the band again, so two overlapping cut-ins darken it twice.
  for (size_t i = 0; i < CutInList.size(); ++i) {
    kiva::Begin2DBlend(kiva::BlendNormal);
    kiva::DrawRect(kBand, kBandColour);
    kiva::End2DBlend();
    kiva::Texture* picture = SideOnePicture();
    if (picture == nullptr) continue;
    picture->DrawRotate(kPictureRect, 1.0f, kPictureSource, 0, kPlainGrey, kiva::BlendNormal);
    picture->DrawRotate(kPictureRect, 1.0f, kPictureSource, 0, kAddedGrey, kiva::BlendAdd);
  }
}
