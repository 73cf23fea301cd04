#include "game/weapons/beam.h"

#include "engine/app/app.h"
#include "engine/gfx/texture.h"
#include "game/battle/player.h"

std::vector<BeamShot> BeamList;
kiva::Texture* BeamSphereTexture = nullptr;
kiva::Texture* BeamEmitTexture = nullptr;
kiva::Texture* BeamEmitBTexture = nullptr;

namespace {

// Room reserved at init; the list still grows past it if a battle needs more.
constexpr size_t kBeamReserve = 1024;  // VIRNE's bolts leave an afterimage beam every frame
constexpr const char* kBeamPack = "mdl\\beamMdl.dat";

kiva::Texture* LoadBeamTexture(const char* entry) {
  kiva::Texture* t = kiva::CreateTextureFromPack(kBeamPack, entry, 1, nullptr);
  if (t == nullptr || !t->IsValid()) kiva::LogPrintf("▲ beam texture \"%s\" missing in %s\n", entry, kBeamPack);
  return t;
}

void ReleaseTexture(kiva::Texture*& t) {
  if (t != nullptr) {
    t->Release();
    t = nullptr;
  }
}

}  // namespace

void BeamInit() {
  kiva::LogPrintf("-------------------------->> Beam Init start <<--------------------------\n");
  BeamList.clear();
  BeamList.reserve(kBeamReserve);
  // A second init without an exit must not leak the first set.
  ReleaseTexture(BeamSphereTexture);
  ReleaseTexture(BeamEmitTexture);
  ReleaseTexture(BeamEmitBTexture);
  BeamSphereTexture = LoadBeamTexture("beamSphere");
  BeamEmitTexture = LoadBeamTexture("beamEmit");
  BeamEmitBTexture = LoadBeamTexture("beamEmitB");
  kiva::LogPrintf("-------------------------->> Beam Init orver <<--------------------------\n");
}

void BeamExit() {
  kiva::LogPrintf("-------------------------->> Beam Exit start <<--------------------------\n");
  ReleaseTexture(BeamSphereTexture);
  ReleaseTexture(BeamEmitTexture);
  ReleaseTexture(BeamEmitBTexture);
  BeamList.clear();
  BeamList.shrink_to_fit();
  kiva::LogPrintf("-------------------------->> Beam Exit orver <<--------------------------\n");
}

void BeamUpdate() {
  // By index with the size re-read every step: a slot may append (and move the
  // storage), and what it appends is updated in this same pass.
  for (int i = 0; i < static_cast<int>(BeamList.size()); ++i) {
    const CharaId kind = BeamList[static_cast<size_t>(i)].kind;
    if (CallKindSlot(BeamUpdateTable, kind, BeamList[static_cast<size_t>(i)])) {
      BeamList[static_cast<size_t>(i)].age += 1;
    } else {
      BeamErase(i);
      --i;
    }
  }
}

void BeamDraw() {
  for (size_t i = 0; i < BeamList.size(); ++i) CallKindSlot(BeamDrawTable, BeamList[i].kind, BeamList[i]);
}

void BeamShotInit(BeamShot& beam, int code, const float pos[3], float angle, int ownerKey, int initialAge,
                  int side) {
  beam.code = code;
  beam.id = BeamNextId();
  beam.ownerKey = ownerKey;
  beam.side = side;
  beam.age = initialAge;
  beam.attackType = 1;
  beam.weight = 1.0f;
  beam.active = 1;
  beam.vanishOnHit = 1;
  beam.pos[0] = pos[0];
  beam.pos[1] = pos[1];
  beam.pos[2] = pos[2];
  beam.angle = angle;
  beam.moveAngle = angle;
  beam.scale = 1.0f;
  beam.alpha = 1.0f;
}

int BeamNextId() { return BeamSerialCounter++; }

BeamShot* BeamFindById(int id) {
  for (BeamShot& b : BeamList) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

int BeamAppend(const BeamShot& beam) {
  BeamList.push_back(beam);
  return static_cast<int>(BeamList.size()) - 1;
}

void BeamErase(int index) {
  if (index < 0 || index >= static_cast<int>(BeamList.size())) return;
  BeamList.erase(BeamList.begin() + index);
}
