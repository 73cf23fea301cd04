/*
 * Holds SelectWork and the rules and resources of the selection scenes. SelectLoadResources and
 * SelectReleaseResources pair up over every sheet, plane model, the camera and one background id.
 * Standing poses load lazily: SelectPortraitFrame loads a character's frames on first use and
 * picks the frame from animCounter. The options input and colour resolution apply the per-side
 * editable flags and choices. The random draws and SelectBuildBgmList work on the lists, and
 * SelectAnimationStep moves every fade once per frame by sub-state.
 */
#include "game/scenes/selectstate.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/battle/stage.h"
#include "game/scenes/scene.h"
#include "game/shell/announce.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/shell/sysdata.h"

SelectWorkData SelectWork{};
// Every sound of the options input goes through this pointer, which starts at PlaySoundEffect and
// can be reassigned.
void (*SelectPlaySound)(int id) = &PlaySoundEffect;

namespace {

constexpr const char* kSelectPack = "mdl\\selMdl.dat";
// Loaded with the scene's resources and unloaded on release; both calls use this one id.
constexpr BackgroundId kSelectionGround = 4;

// Stage thumbnails by BackgroundId (null: none).
constexpr const char* kStageThumbNames[kSelectStageIds] = {
    nullptr,   nullptr, nullptr,   nullptr,   nullptr,   "stageTR", "stageBF", "stageGR", "stageDR", "stageRI",
    nullptr,   "stageBR", "stageCT", "stageIW", nullptr, "stageFT", nullptr,   "stageHL", "stageML", nullptr,
};
// Used for kSelectRandomStage in place of its table entry.
constexpr const char* kStageRandomThumb = "stageRD";  // id 1

struct PosePacks {
  const char* packA;
  const char* packB;
  const char* keyFormat;
  int frames;
};
// By CharaId; entry 0 has no poses.
constexpr PosePacks kPosePacks[kCharaCount] = {
    {nullptr, nullptr, nullptr, 0},
    {"mdl\\charaRndm.dat", "mdl\\charaRndm.dat", "rm_std0%d", 3},
    {"mdl\\charaHide.dat", "mdl\\charaHide.dat", "hd_std0%d", 3},
    {"mdl\\charaPellaA.dat", "mdl\\charaPellaB.dat", "pl_std0%d", 3},
    {"mdl\\charaVirneA.dat", "mdl\\charaVirneB.dat", "vn_std0%d", 3},
    {"mdl\\charaQuillA.dat", "mdl\\charaQuillB.dat", "ql_std0%d", 8},
    {"mdl\\charaDobraA.dat", "mdl\\charaDobraB.dat", "db_std0%d", 3},
    {"mdl\\charaFenwyA.dat", "mdl\\charaFenwyB.dat", "fw_std0%d", 3},
    {"mdl\\charaGorseA.dat", "mdl\\charaGorseB.dat", "gs_std0%d", 3},
    {"mdl\\charaRotorA.dat", "mdl\\charaRotorB.dat", "xr_std0%d", 3},
    {"mdl\\charaLumenA.dat", "mdl\\charaLumenB.dat", "lm_std0%d", 3},
    {"mdl\\charaJessaA.dat", "mdl\\charaJessaB.dat", "js_std0%d", 3},
    {"mdl\\charaBexilA.dat", "mdl\\charaBexilB.dat", "bx_std0%d", 3},
    {"mdl\\charaCorviA.dat", "mdl\\charaCorviB.dat", "cv_std0%d", 3},
    {"mdl\\charaWrenA.dat", "mdl\\charaWrenB.dat", "wn_std0%d", 3},
    {"mdl\\charaTavielA.dat", "mdl\\charaTavielB.dat", "tv_std0%d", 3},
    {"mdl\\charaRoskA.dat", "mdl\\charaRoskB.dat", "rk_std0%d", 3},
    {"mdl\\charaAdd.dat", "mdl\\charaAdd.dat", "ebB_std0%d", 3},
    {"mdl\\charaAdd.dat", "mdl\\charaAddB.dat", "ebB_std0%d", 3},
};

kiva::Texture* LoadSel(const char* entry) { return SceneLoadTexture(kSelectPack, entry); }

// A 120 x 120 plane on the XZ plane with its texture (none when null) and
// diffuse lighting.
kiva::Model* MakePlane(kiva::Texture* texture) {
  kiva::Model* m = kiva::CreatePlaneModelXZ(120.0f, 120.0f, 2, 2, 1.0f, nullptr);
  if (m == nullptr) return nullptr;
  // A null texture still yields a plane, so every stage id gets a model even without a thumbnail.
  if (texture != nullptr) m->SetTexture(0, texture, -1, -1);
  m->SetLightType(0x400, -1);
  m->BuildShader(-1);
  return m;
}

void ReleasePoses() {
  // Releases every frame of both colours for every character and empties the lists, so
  // SelectPortraitFrame reloads on next use.
  for (auto& perChara : SelectWork.SelectResources.poses) {
    for (auto& list : perChara) {
      for (kiva::Texture*& t : list) SceneRelease(t);
      list.clear();
    }
  }
}

// Steps v toward 0 without passing it: 0.25 with step 0.1 gives 0.15, and 0.05 gives 0.
float TowardZero(float v, float step) {
  if (v > 0.0f) return std::max(v - step, 0.0f);
  if (v < 0.0f) return std::min(v + step, 0.0f);
  return v;
}

// Fades move 0.1 a frame, ten frames from 0 to 1.
float Rise(float v) { return std::min(v + 0.1f, 1.0f); }
float Fall(float v) { return std::max(v - 0.1f, 0.0f); }

}  // namespace

// ---------------------------------------------------------------- resources

void SelectAnnounce(const char* key) {
  int32_t params[kAnnounceParamCount] = {230, 1, 2, -1};
  AnnounceSet(key, params);
}

void SelectLoadResources() {
  SelectResourceSet& r = SelectWork.SelectResources;
  r.background = kiva::CreateSurfaceFromPack(kBackgroundPack, "SL_bgp", kiva::FORMAT_SCREEN, nullptr);
  // A surface that loads but is not valid is logged and released; a null return is left as it is.
  if (r.background != nullptr && r.background->IsValid() == 0) {
    kiva::LogPrintf("▲テクスチャ %s : %s を読み込めませんでした。\n", kBackgroundPack, "SL_bgp");
    SceneRelease(r.background);
  }
  r.system = LoadSel("sel_system");
  r.names = LoadSel("sel_name0");
  r.icons[0] = LoadSel("sel_icon00");
  r.icons[1] = LoadSel("sel_icon01");
  r.strips[0] = LoadSel("sel_chara00");
  r.strips[1] = LoadSel("sel_chara01");
  r.lockB = LoadSel("LockB");
  r.lockBB = LoadSel("LockBB");
  r.lockR = LoadSel("LockR");
  r.lockRB = LoadSel("LockRB");
  r.network = LoadSel("sel_network");
  r.spinnerB = LoadSel("sel_paraB");
  r.spinnerR = LoadSel("sel_paraR");
  for (int id = 0; id < kSelectStageIds; ++id) {
    const char* name = id == kSelectRandomStage ? kStageRandomThumb : kStageThumbNames[id];
    r.stageThumbs[id] = name != nullptr ? LoadSel(name) : nullptr;
    r.stagePlanes[id] = MakePlane(r.stageThumbs[id]);
  }
  for (int k = 0; k < kSelectNoiseFrames; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "stageNZ%d", k);
    r.noise[k] = LoadSel(name);
    r.noisePlanes[k] = MakePlane(r.noise[k]);
  }
  r.stageNames = LoadSel("stagename");
  r.bgmNames = LoadSel("sel_bgm");
  r.camera = kiva::CreateCamera();
  // The pose lists start empty, so portraits load per character on first draw.
  ReleasePoses();
  BackgroundLoad(kSelectionGround);
}

void SelectReleaseResources() {
  SelectResourceSet& r = SelectWork.SelectResources;
  SceneRelease(r.background);
  SceneRelease(r.system);
  SceneRelease(r.names);
  for (auto& t : r.icons) SceneRelease(t);
  for (auto& t : r.strips) SceneRelease(t);
  SceneRelease(r.lockB);
  SceneRelease(r.lockBB);
  SceneRelease(r.lockR);
  SceneRelease(r.lockRB);
  SceneRelease(r.network);
  SceneRelease(r.spinnerB);
  SceneRelease(r.spinnerR);
  for (auto& m : r.stagePlanes) SceneRelease(m);
  for (auto& t : r.stageThumbs) SceneRelease(t);
  for (auto& m : r.noisePlanes) SceneRelease(m);
  for (auto& t : r.noise) SceneRelease(t);
  SceneRelease(r.stageNames);
  SceneRelease(r.bgmNames);
  SceneRelease(r.camera);
  ReleasePoses();
  BackgroundUnload(kSelectionGround);
}

void LoadCharacterPortraits(CharaId chara) {
  // Ids outside 1..kCharaCount - 1 load nothing.
  if (chara < 1 || chara >= kCharaCount) return;
  const PosePacks& p = kPosePacks[chara];
  // Both colours load together, and the character's previous frames are released first, so a
  // second call replaces the old textures. Example key: "pl_std0%d" with frame 2 gives "pl_std02".
  for (int colour = 0; colour < 2; ++colour) {
    std::vector<kiva::Texture*>& list = SelectWork.SelectResources.poses[chara][colour];
    for (kiva::Texture*& t : list) SceneRelease(t);
    list.clear();
    const char* pack = colour == 0 ? p.packA : p.packB;
    for (int f = 0; f < p.frames; ++f) {
      char key[24];
      std::snprintf(key, sizeof key, p.keyFormat, f);
      list.push_back(SceneLoadTexture(pack, key));
    }
  }
}

// Frames change every 8 counts, and negative counters count as 0. CHARA_QUILL cycles 0..7; the
// others play 0, 1, 2, 1, so animCounter 24 gives step 3 and frame 1.
int SelectPortraitFrameIndex(CharaId chara, int32_t animCounter) {
  const int32_t step = std::max(animCounter, 0) / 8;
  if (chara == CHARA_QUILL) return step % 8;
  const int k = step % 4;
  return k == 3 ? 1 : k;
}

kiva::Texture* SelectPortraitFrame(CharaId chara, int side) {
  if (chara < 1 || chara >= kCharaCount) return nullptr;
  const int colour = SelectResolveColour(side);
  // Loading is triggered by colour 0's list being empty; LoadCharacterPortraits fills both colours
  // at once.
  if (SelectWork.SelectResources.poses[chara][0].empty()) LoadCharacterPortraits(chara);
  const std::vector<kiva::Texture*>& list = SelectWork.SelectResources.poses[chara][colour];
  const size_t frame = static_cast<size_t>(SelectPortraitFrameIndex(chara, SelectWork.animCounter));
  // A pack that holds fewer frames than the table, or none: nothing to draw.
  return frame < list.size() ? list[frame] : nullptr;
}

// ---------------------------------------------------------------- rules

int SelectResolveColour(int side) {
  // Any side but 1 counts as side 0.
  const int s = side == 1 ? 1 : 0;
  const int o = 1 - s;
  const SelectWorkData& w = SelectWork;
  // A colourChoice of 1 or 2 forces colour 0 or 1. With choice 0 the side takes colour 0 unless
  // both sides share a character and the other side's state is above 0. Then it takes the colour
  // the other side did not force, or its own side number if neither forced one: same character,
  // both at choice 0, gives side 0 colour 0 and side 1 colour 1.
  if (w.colourChoice[s] == 1) return 0;
  if (w.colourChoice[s] == 2) return 1;
  if (MatchSetup.chara[s] != MatchSetup.chara[o] || w.sideState[o] <= 0) return 0;
  if (w.colourChoice[o] == 1) return 1;
  if (w.colourChoice[o] == 2) return 0;
  return s;
}

void SelectOptionsInput(int padSlot, int side) {
  // Out-of-range slots or sides are ignored.
  if (padSlot < 0 || padSlot > 1 || side < 0 || side > 1) return;
  SelectWorkData& w = SelectWork;
  const ButtonStates& b = w.pads[padSlot];
  int32_t& row = w.optionRow[side];
  // The row moves between 0 and SELECT_ROW_OK without wrapping, with a cursor sound on each move.
  if (ScenePressed(b.up) && row > 0) {
    --row;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.down) && row < SELECT_ROW_OK) {
    ++row;
    SelectPlaySound(SCENE_SE_CURSOR);
  }
  // Left and right are handled in turn, so both pressed in one frame apply -1 and then +1.
  for (int dir : {-1, 1}) {
    if (!ScenePressed(dir < 0 ? b.left : b.right)) continue;
    switch (row) {
      case SELECT_ROW_HANDICAP: {
        int32_t& h = w.handicapChoice[side];
        // Handicap stops at 0 and 5 without wrapping or sound, while colour wraps over 3 choices
        // and scheme over 2.
        if ((dir < 0 && h <= 0) || (dir > 0 && h >= 5)) break;  // at a stop: nothing
        // Only an editable flag of exactly 1 allows the change; otherwise the refused sound plays.
        if (w.handicapEditable[side] == 1) {
          h += dir;
          SelectPlaySound(SCENE_SE_VALUE);
        } else {
          SelectPlaySound(SCENE_SE_REFUSED);
        }
        break;
      }
      case SELECT_ROW_COLOUR:
        if (w.colourEditable[side] == 1) {
          // SelectWrapIndex folds one step: choice 2 plus 1 gives 0, choice 0 minus 1 gives 2.
          w.colourChoice[side] = SelectWrapIndex(w.colourChoice[side] + dir, 3);
          SelectPlaySound(SCENE_SE_VALUE);
        } else {
          SelectPlaySound(SCENE_SE_REFUSED);
        }
        break;
      case SELECT_ROW_SCHEME:
        if (w.schemeEditable[side] == 1) {
          w.schemeChoice[side] = SelectWrapIndex(w.schemeChoice[side] + dir, 2);
          SelectPlaySound(SCENE_SE_VALUE);
        } else {
          SelectPlaySound(SCENE_SE_REFUSED);
        }
        break;
      default:  // OK row: no left or right
        break;
    }
  }
}

CharaId SelectRandomChara() {
  const std::vector<int32_t>& list = SelectWork.RosterList;
  const int32_t r = kiva::RandInt(0, 100);
  const int32_t n = static_cast<int32_t>(list.size());
  // The last entry (the random marker) is never taken; a list of fewer than
  // two entries has nothing to choose from.
  if (n < 2) return CHARA_LUMEN;
  // r % (n - 1) picks index 0..n-2, so 5 entries give indices 0..3; a drawn random marker also
  // falls back to CHARA_LUMEN.
  const int32_t v = list[static_cast<size_t>(r % (n - 1))];
  return v == kSelectRandomChara ? CHARA_LUMEN : v;
}

int32_t SelectRandomStage() {
  const std::vector<int32_t>& list = SelectWork.StageList;
  const int32_t r = kiva::RandInt(0, 100);
  const int32_t n = static_cast<int32_t>(list.size());
  // Every entry can be drawn here, and an empty list or the random entry gives stage 15.
  if (n < 1) return 15;
  const int32_t v = list[static_cast<size_t>(r % n)];
  return v == kSelectRandomStage ? 15 : v;
}

int32_t SelectRandomBgm() {
  const std::vector<int32_t>& list = SelectWork.BgmList;
  const int32_t r = kiva::RandInt(0, 100);
  const int32_t n = static_cast<int32_t>(list.size());
  // Index 0 (the random entry) is never taken.
  if (n < 2) return 12;
  // r % (n - 1) + 1 picks indices 1..n-1, so 4 entries give 1..3; an empty or one-entry list gives
  // track 12.
  return list[static_cast<size_t>(r % (n - 1) + 1)];
}

// ---------------------------------------------------------------- lists

void SelectBuildBgmList() {
  std::vector<int32_t>& list = SelectWork.BgmList;
  list.clear();
  // The random entry always comes first. Unlocked tracks follow in the listed order, 20 before 19,
  // and only tracks below kBgmUnlockCount whose flag is exactly 1 are kept.
  list.push_back(kSelectRandomBgm);
  for (int32_t track : {11, 12, 13, 14, 15, 16, 17, 18, 20, 19}) {
    if (track < kBgmUnlockCount && SystemData.bgmUnlocked[track] == 1) list.push_back(track);
  }
}

void SelectClearLists() {
  SelectWork.RosterList.clear();
  SelectWork.StageList.clear();
  SelectWork.BgmList.clear();
}

int32_t SelectWrapIndex(int32_t index, int32_t n) {
  // n of 0 or below gives 0. Only one step is folded: any negative index gives n - 1 and any index
  // from n up gives 0, which suits cursors moving by one. With n 5: -1 gives 4, 5 gives 0, -3
  // gives 4.
  if (n <= 0) return 0;
  if (index < 0) return n - 1;
  if (index >= n) return 0;
  return index;
}

int32_t SelectFindLast(const std::vector<int32_t>& list, int32_t value) {
  // Scans from the back, so the last matching index is returned, or -1 for none.
  for (size_t i = list.size(); i > 0; --i)
    if (list[i - 1] == value) return static_cast<int32_t>(i - 1);
  return -1;
}

// ---------------------------------------------------------------- animation

void SelectAnimationStep() {
  SelectWorkData& w = SelectWork;
  const int32_t st = w.subState;
  // inA is false during the flash (300), the versus (310) and both leaving states; there the fades
  // that would fall keep their value.
  const bool inA = st != 300 && st != 310 && st != kSceneStateLeaving && st != kSceneStateLeaving2;
  for (int i = 0; i < kSelectSides; ++i) {
    const int32_t side = w.sideState[i];
    const bool open = side == SELECT_SIDE_OPTIONS || side == SELECT_SIDE_READY;
    if (side == SELECT_SIDE_CHARA) {
      w.ringAlpha[i] = Rise(w.ringAlpha[i]);
    } else if (inA) {
      w.ringAlpha[i] = Fall(w.ringAlpha[i]);
    }
    // Spins ease to zero in every state.
    w.ringSpin[i] = TowardZero(w.ringSpin[i], 0.1f);
    if (open) {
      w.optionsAlpha[i] = Rise(w.optionsAlpha[i]);
    } else if (inA) {
      w.optionsAlpha[i] = Fall(w.optionsAlpha[i]);
    }
    if (open) {
      w.poseAlpha[i] = Rise(w.poseAlpha[i]);
    } else if (inA) {
      w.poseAlpha[i] = Fall(w.poseAlpha[i]);
    }
    // The glow rises for any side that is not idle and falls only for an idle one, outside the
    // held states.
    if (side == SELECT_SIDE_IDLE) {
      if (inA) w.cursorGlow[i] = Fall(w.cursorGlow[i]);
    } else {
      w.cursorGlow[i] = Rise(w.cursorGlow[i]);
    }
    // The confirmation flash drops 0.025 a frame, 40 frames from 1 to 0.
    w.flash[i] = std::max(w.flash[i] - 0.025f, 0.0f);
  }
  // The strips show in every sub-state below 400, which includes 100, 200, 300 and 310; later
  // states fade them out, but the leaving states hold them.
  if (st < 400) {
    w.stripAlpha = Rise(w.stripAlpha);
  } else if (st != kSceneStateLeaving && st != kSceneStateLeaving2) {
    w.stripAlpha = Fall(w.stripAlpha);
  }
  // The stage panel shows only in sub-state 200 and falls even during the flash.
  w.stagePanelAlpha = st == 200 ? Rise(w.stagePanelAlpha) : Fall(w.stagePanelAlpha);
  w.stageSpin = TowardZero(w.stageSpin, 0.1f);
  if (st == 200) {
    // The stage slide grows in 200 and, like the other held fades, keeps its value through the
    // flash and versus.
    w.stageSlide = Rise(w.stageSlide);
  } else if (inA) {
    w.stageSlide = Fall(w.stageSlide);
  }
}
