// The state the three selection scenes (Select, NetSelect, ArcSelect) share:
// one module-level record, SelectWork, with the choice lists and the
// select-screen resources; the standing poses loaded on first use; the
// colour rule for two fighters of one character; the options panel input;
// the random picks; and the per-frame animation step of Select and
// NetSelect. Only one selection scene runs at a time; each init sets the
// fields it uses and leaves the others as the last selection left them.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/padinput.h"
#include "game/shell/tables.h"

namespace kiva {
class Camera;
class Model;
class Surface;
class Texture;
}  // namespace kiva

constexpr int kSelectSides = 2;
constexpr int kSelectStageIds = 20;    // BackgroundId 0..19
constexpr int kSelectNoiseFrames = 4;  // "stageNZ0".."stageNZ3"

// Options-panel rows.
enum SelectOptionRow : int32_t {
  SELECT_ROW_HANDICAP = 0,
  SELECT_ROW_COLOUR = 1,
  SELECT_ROW_SCHEME = 2,
  SELECT_ROW_OK = 3,
};

// Per side: where the side stands in its choice.
enum SelectSideState : int32_t {
  SELECT_SIDE_IDLE = -1,     // computer, remote or absent side, not choosing
  SELECT_SIDE_CHARA = 0,     // choosing a character
  SELECT_SIDE_OPTIONS = 1,   // options panel open
  SELECT_SIDE_READY = 2,
};

// List markers.
constexpr int32_t kSelectRandomChara = 1;   // in RosterList
constexpr int32_t kSelectHiddenChara = 2;   // never in a list: an undisclosed network choice
constexpr int32_t kSelectRandomStage = 1;   // in StageList
constexpr int32_t kSelectRandomBgm = 10;    // in BgmList

// Engine objects of the select screens (null when not loaded).
struct SelectResourceSet {
  kiva::Surface* background = nullptr;     // "SL_bgp" of "mdl\bgMdl.dat"
  kiva::Texture* system = nullptr;         // "sel_system"
  kiva::Texture* names = nullptr;          // "sel_name0"
  kiva::Texture* icons[2] = {};            // "sel_icon00", "sel_icon01"
  kiva::Texture* strips[2] = {};           // "sel_chara00", "sel_chara01"
  kiva::Texture* lockB = nullptr;          // 1P glow, additive layer
  kiva::Texture* lockBB = nullptr;         // 1P glow, normal layer
  kiva::Texture* lockR = nullptr;          // 2P glow, additive layer
  kiva::Texture* lockRB = nullptr;         // 2P glow, normal layer
  kiva::Texture* network = nullptr;        // "sel_network"
  kiva::Texture* spinnerB = nullptr;       // "sel_paraB"
  kiva::Texture* spinnerR = nullptr;       // "sel_paraR"
  kiva::Texture* stageThumbs[kSelectStageIds] = {};  // by BackgroundId; most ids have none
  kiva::Model* stagePlanes[kSelectStageIds] = {};
  kiva::Texture* noise[kSelectNoiseFrames] = {};
  kiva::Model* noisePlanes[kSelectNoiseFrames] = {};
  kiva::Texture* stageNames = nullptr;     // "stagename"
  kiva::Texture* bgmNames = nullptr;       // "sel_bgm"
  kiva::Camera* camera = nullptr;
  // Standing poses per CharaId and colour slot, loaded on first use. An
  // entry that failed to load stays as null so the list is not loaded again.
  std::vector<kiva::Texture*> poses[kCharaCount][2];
};

struct SelectWorkData {
  int32_t subState;
  int32_t stateTimer;
  int32_t animCounter;
  ButtonStates pads[2];
  int32_t rosterCursor[kSelectSides];
  int32_t optionRow[kSelectSides];
  int32_t stageCursor, bgmCursor;
  int32_t settingsRow;
  int32_t joinConfirmRow, quitConfirmRow;
  int32_t commandCursor;
  int32_t sideState[kSelectSides];
  int32_t padSide[2];
  uint8_t showOpponentChoice, colourAllowed, handicapAllowed;
  int32_t delayChoice;
  int32_t handicapChoice[kSelectSides];
  int32_t colourChoice[kSelectSides];
  int32_t schemeChoice[kSelectSides];
  uint8_t handicapEditable[kSelectSides], colourEditable[kSelectSides], schemeEditable[kSelectSides];
  float flash[kSelectSides];
  float ringSpin[kSelectSides];
  float cursorGlow[kSelectSides];
  float poseAlpha[kSelectSides], ringAlpha[kSelectSides], optionsAlpha[kSelectSides];
  float stageSpin;
  float stageSlide;
  float stripAlpha, stagePanelAlpha, whiteOverlay;
  float commandPanelAlpha;
  float sidePanelAlpha, settingsPanelAlpha, connectPanelAlpha, confirmPanelAlpha, returnPanelAlpha, quitPanelAlpha,
      disconnectDim;
  bool disconnected;
  int32_t glowAngle;     // the ring of Select and NetSelect
  int32_t arcGlowAngle;  // ArcSelect's roster
  std::vector<int32_t> RosterList;
  std::vector<int32_t> StageList;
  std::vector<int32_t> BgmList;
  SelectResourceSet SelectResources;
};

extern SelectWorkData SelectWork;

// Sound of the select screens; PlaySoundEffect unless a test listens in.
extern void (*SelectPlaySound)(int id);

// The selection screens' notice: centred at y 230, shown until replaced.
void SelectAnnounce(const char* key);

// Resources: every select-screen object but the standing poses, the pose
// lists emptied, and the selection ground (background 4) loaded. Pictures
// that cannot be loaded stay null (one "▲" line each).
void SelectLoadResources();
// Releases every loaded object and pose (null ones skipped) and unloads background 4.
void SelectReleaseResources();
// Fills both colours' pose lists of one CharaId (1..18); other values load nothing.
void LoadCharacterPortraits(CharaId chara);
// The pose picture of a CharaId drawn now for a side; null when the entry
// or the frame is missing.
kiva::Texture* SelectPortraitFrame(CharaId chara, int side);
// The pose frame index played now (0,1,2,1 by 8 frames; QUILL 0..7).
int SelectPortraitFrameIndex(CharaId chara, int32_t animCounter);

// Colour slot (0 colour A, 1 colour B) of a side.
int SelectResolveColour(int side);
// One frame of options-panel input of pad slot p for side s.
void SelectOptionsInput(int padSlot, int side);

// Random picks with r = RandInt(0, 100).
CharaId SelectRandomChara();
int32_t SelectRandomStage();
int32_t SelectRandomBgm();

// The music list of Select and NetSelect: 10, then each unlocked track of
// 11..18, 20, 19 in that order.
void SelectBuildBgmList();
// Empties the three lists.
void SelectClearLists();
// Index wrapped into a list of n entries (0 when the list is empty).
int32_t SelectWrapIndex(int32_t index, int32_t n);
// The last index of value in a list, -1 when absent.
int32_t SelectFindLast(const std::vector<int32_t>& list, int32_t value);

// The animation step of Select and NetSelect after the sub-state handling.
void SelectAnimationStep();
