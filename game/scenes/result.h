// The result scene (scene 3): the winner's portrait and win message, the
// score board with its grade, saving the battle's replay (HYPER), and in the
// arcade course the continue countdown after a lost battle. Its exit picks
// the next scene by game mode and play type. The battle's outcome is read
// from ResultData (player.h); the scene's own fields live here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/padinput.h"

namespace kiva {
class Texture;
class Surface;
class FontSprite;
}  // namespace kiva

enum ResultStateId : int32_t {
  RESULT_BOARD = 100,
  RESULT_LOST = 110,
  RESULT_CONTINUE = 290,
  RESULT_LEAVING = 900,
};

struct ResultSceneData {
  int32_t subState;
  int32_t continueClock;
  int32_t resultClock;
  ButtonStates buttons;
  uint8_t replaySaved;
  uint8_t gameOver;
  uint8_t continueChosen;
  int32_t savedNumber;  // number of the replay file written, -1 none
  int32_t portraitCountdown;
  float lineLevel[4];
  float messageLevel;
  float ribbonShift;
  float gradeLevel;
  float continueLevel;
  int32_t continueCount;
  kiva::Texture* texSystem;
  kiva::Texture* texSystem2;
  kiva::Texture* texTag;
  kiva::Texture* texContinue;
  kiva::Texture* texChara;
  kiva::Texture* texCharaSys;
  kiva::Texture* texFade;
  kiva::Surface* backdrop;
  kiva::FontSprite* winFont;
  std::u32string winMessageText;
  std::vector<float> letterLevels;
  kiva::Surface* target;
  kiva::Surface* depth;
};
extern ResultSceneData ResultScene;

void ResultUpdate();
void ResultInit();
void ResultExit();
// Releases the pictures, the font and the render target (ResultExit, and the
// game's exit on the result screen).
void ResultReleaseObjects();
void ResultDraw();
