/*
 * Runs the battle result scene. Each frame ResultUpdate runs ResultInit when SceneNeedsInit is
 * set, reads input, handles the current sub-state and advances the animation levels. It then
 * draws, or calls ResultExit once the leave fade is ready. The board lets HYPER save the replay
 * once, and WA skips the intro or goes on; an arcade loss goes on to the continue countdown
 * instead. ResultScene holds the textures, levels, clocks and choices shared by these steps.
 * ResultExit releases the textures and picks the next scene or arcade step from the match setup
 * and those choices.
 */
#include "game/scenes/result.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/sprite/fontsprite.h"
#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/scenes/scene.h"
#include "game/shell/announce.h"
#include "game/shell/arcade.h"
#include "game/shell/charparam.h"
#include "game/shell/fade.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/music.h"
#include "game/shell/ranking.h"
#include "game/shell/replay.h"
#include "game/shell/savereport.h"
#include "game/shell/sound.h"
#include "game/shell/sysdata.h"
#include "game/shell/texttable.h"

// The scene's shared record; ResultInit resets its clocks, levels and flags each time the scene
// starts.
ResultSceneData ResultScene{};

namespace {

namespace gfx = platform::gfx;

constexpr const char kResultPack[] = "mdl\\resMdl.dat";
// The track ResultInit requests when the scene starts.
constexpr int kResultTrack = 1;

ResultSceneData& R = ResultScene;

void Announce(const char* key, int kind, int align, const int32_t* digits = nullptr) {
  // Entries after the first four start at zero.
  int32_t params[kAnnounceParamCount] = {285, kind, align, -1};
  // When digits are given, slots 4 to 6 carry them in the order passed; SaveReplay passes
  // hundreds, tens, units.
  if (digits != nullptr) {
    params[4] = digits[0];
    params[5] = digits[1];
    params[6] = digits[2];
  }
  AnnounceSet(key, params);
}

bool ValidChara(int c) { return c >= 0 && c < kCharaCount; }

void SaveReplay() {
  char path[1024];
  // A result of zero or more is the replay number used; negative results are failure codes, tested
  // below.
  const int number = ReplaySaveUnderFreeNumber(ReplayData, path, sizeof path);
  if (number >= 0) {
    PlaySoundEffect(SCENE_SE_CONFIRM);
    // The number is split into three decimal digits: 47 gives {0, 4, 7}.
    const int32_t digits[3] = {number / 100 % 10, number / 10 % 10, number % 10};
    Announce("ANNOUNCE_RESULT_REPLAY", 2, 3, digits);
    R.savedNumber = number;
    kiva::LogPrintf("●リプレイを保存しました : %s\n", path);
  } else {
    PlaySoundEffect(SCENE_SE_REFUSED);
    kiva::LogPrintf("▲リプレイを保存できませんでした。\n");
    // The save told stderr why; a full folder is told here. With no save
    // folder this run (said at start) or no path that fits, the failure is
    // counted and told as every other save's.
    if (number == kReplayNumbersTaken) {
      std::fprintf(stderr, "tr2: could not save the replay: every number from 000 to 999 is taken\n");
    } else if (number == kReplayNoName) {
      ReportSaveFailure("replay/tmr2_000.rpl", ENAMETOOLONG);
    }
    // The save hint gives way to the failure, which a machine without sound
    // would not hear.
    Announce("ANNOUNCE_RESULT_SAVE_FAILED", 1, 3);
  }
  // This is set after a failure too, so HYPER makes at most one attempt, and the hint at clock 350
  // no longer shows.
  R.replaySaved = 1;
}

void UpdateBoard() {
  const ButtonStates& b = R.buttons;
  if (ScenePressed(b.hyper) && R.replaySaved == 0) SaveReplay();
  // The hint shows on the single frame the clock reaches 350. It does not show after a save
  // attempt, or during replay playback, where ResultInit sets replaySaved.
  if (R.resultClock == 350 && R.replaySaved == 0) Announce("ANNOUNCE_RESULT_SAVE", 1, 3);
  if (!ScenePressed(b.wa)) return;
  // Before clock 200, WA only jumps the clock to 200 so the board lines start rising; a second
  // press is needed to go on.
  if (R.resultClock < 200) {
    R.resultClock = 200;
    return;
  }
  AnnounceClear();
  BgmRequest(0, false, false);
  // An arcade loss goes to the continue countdown, starting at 9, instead of leaving.
  if (R.subState == RESULT_LOST) {
    R.subState = RESULT_CONTINUE;
    R.continueClock = 0;
    R.continueCount = 9;
    Announce("ANNOUNCE_RESULT_CONTINUE", 1, 2);
  } else {
    R.subState = RESULT_LEAVING;
    FadeSet(SCENE_FADE_TILES_OUT);
  }
}

void UpdateContinue() {
  const ButtonStates& b = R.buttons;
  // The count drops every 100 frames (on clocks 99, 199, …), and each DASH press drops it at once,
  // so DASH hurries the countdown.
  if (R.continueClock % 100 == 99) {
    --R.continueCount;
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.dash)) {
    --R.continueCount;
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  // If WA lands on the frame the count falls below 0, both flags end up set. ResultExit tests
  // gameOver first, so the course ends.
  if (R.continueCount < 0) {
    R.subState = RESULT_LEAVING;
    R.gameOver = 1;
    FadeSet(SCENE_FADE_TILES_OUT);
    AnnounceClear();
  }
  if (ScenePressed(b.wa)) {
    R.subState = RESULT_LEAVING;
    R.continueChosen = 1;
    FadeSet(SCENE_FADE_TILES_OUT);
    PlaySoundEffect(SCENE_SE_CONFIRM);
    AnnounceClear();
  }
}

void Animate() {
  // The countdown runs from 50 to 0, sliding the winner's portrait into place.
  if (R.portraitCountdown > 0) --R.portraitCountdown;
  if (R.subState == RESULT_BOARD) {
    if (R.resultClock > 200)
      for (float& l : R.lineLevel) l = std::min(l + 0.05f, 1.0f);
    if (R.resultClock == 300) PlaySoundEffect(SCENE_SE_NOTICE);
    // The grade comes in over 40 frames after its sound at clock 300.
    if (R.resultClock > 300) R.gradeLevel = std::min(R.gradeLevel + 0.025f, 1.0f);
  }
  if (R.resultClock > 50) R.messageLevel = std::min(R.messageLevel + 0.05f, 1.0f);
  if (R.resultClock > 60)
    for (float& l : R.letterLevels) l = std::min(l + 0.1f, 1.0f);
  R.ribbonShift += 0.02f;
  if (R.ribbonShift > 0.5f) R.ribbonShift = -0.5f;  // one period on: the ribbons look the same
  if (R.subState == RESULT_CONTINUE) R.continueLevel = std::min(R.continueLevel + 0.05f, 1.0f);
}

// ---------------------------------------------------------------- draw parts

void DrawBandColour(float cx, float cy, float length, float thickness, float angle) {
  SceneDrawTextureRotate(R.texCharaSys, cx, cy, length / 2.0f, thickness / 2.0f, 0, 64, 32, 95, angle, 0xffffffffu);
}

// Draws pieces first..last along the line through (cx, cy) at angle. Piece i is centred pieceW·(i
// − ribbonShift) + pieceW/2 along it, so the drift of ribbonShift moves the strip sideways.
void DrawRibbons(float cx, float cy, float angle, int first, int last, float pieceW, float pieceH, int sl, int st,
                 int sr, int sb) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  for (int i = first; i <= last; ++i) {
    const float d = pieceW * (static_cast<float>(i) - R.ribbonShift) + pieceW / 2.0f;
    SceneDrawTextureRotate(R.texSystem, cx + c * d, cy + s * d, pieceW / 2.0f, pieceH / 2.0f, sl, st, sr, sb, angle,
                           SceneWhite(R.messageLevel));
  }
}

void DrawWinMessage() {
  // The band tilts from 0 to −0.15 radians as messageLevel rises; the backing, colour band,
  // ribbons and letters share that angle.
  const float b = -0.15f * R.messageLevel;
  SceneDrawTextureRotate(R.texFade, 512.0f, 742.0f, 600.0f, 80.0f * R.messageLevel, 0, 0, 63, 63, b,
                         SceneColour(0x000000, 255.0f - 128.0f * R.messageLevel));
  DrawBandColour(512.0f, 742.0f, 1200.0f, 20.0f * R.messageLevel, b);
  DrawRibbons(512.0f, 742.0f, b, -3, 2, 200.0f, 20.0f, 0, 230, 199, 249);
  if (R.winFont == nullptr) return;
  // Letters step 24 pixels along the tilted band.
  const float dx = std::cos(b) * 24.0f;
  const float dy = std::sin(b) * 24.0f;
  float lineX = 162.0f;
  float lineY = 752.0f;
  float x = lineX;
  float y = lineY;
  R.winFont->Clear();
  for (size_t i = 0; i < R.winMessageText.size(); ++i) {
    const float level = std::clamp(R.letterLevels[i], 0.0f, 1.0f);
    const float alpha = 255.0f * level;
    // Levels fall with the letter index, so the first letter not yet visible means none after it
    // is either.
    if (alpha < 1.0f) break;
    const char32_t ch = R.winMessageText[i];
    if (ch == U'＠') {
      lineY += 24.0f;
      x = lineX;
      y = lineY;
      continue;
    }
    // The font takes CP932 text, so each character is converted on its own.
    const std::string glyph = WideToCp932(std::u32string_view(&R.winMessageText[i], 1), 8);
    // The half size shrinks from 24 to 12 as the letter's level goes from 0 to 1, so letters zoom
    // into place.
    const int half = static_cast<int>(12.0f + 12.0f * (1.0f - level));
    const kiva::RectI dst{static_cast<int>(x) - half, static_cast<int>(y) - half, static_cast<int>(x) + half,
                          static_cast<int>(y) + half};
    // The pivot is relative to the rectangle's top left: each letter turns
    // about its own centre.
    R.winFont->DrawCharRotate(glyph.c_str(), dst, 0.0f, SceneColour(0xffffff, alpha), kiva::RadToAngle(b), half,
                              half);
    x += dx;
    y += dy;
  }
  R.winFont->Render();
}

void DrawNumber(int value, float rightX, float y, float level) {
  // Negative values draw as 0, and only the five lowest digits are drawn.
  const int digits = GetDigitCount(std::max(value, 0));
  // The digits shrink from half size 48 to 24 as the level rises.
  const float half = 24.0f + 24.0f * (1.0f - level);
  for (int p = 1; p <= std::min(digits, 5); ++p) {
    const int d = GetDigitAt(std::max(value, 0), p);
    // Position p counts from the right edge, 30 pixels a digit.
    const float cx = rightX - 30.0f * static_cast<float>(p - 1);
    SceneDrawTextureRotate(R.texSystem, cx, y, half, half, 48 * d, 100, 48 * d + 47, 147, 0.0f, SceneWhite(level));
  }
}

void DrawSmallDigit(int d, float x, float y, float level) {
  SceneDrawTexture(R.texSystem, static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 32,
                   static_cast<int>(y) + 32, 32 * d, 150, 32 * d + 31, 181, SceneWhite(level));
}

void DrawBoard() {
  static constexpr float kLineY[4] = {422.0f, 502.0f, 542.0f, 622.0f};
  const int values[4] = {ResultData.timeBonus, ResultData.life, ResultData.comboScore, ResultData.total};
  for (int k = 0; k < 4; ++k) {
    const float level = std::clamp(R.lineLevel[k], 0.0f, 1.0f);
    // Lines whose level is still 0 or below, from their negative start, are skipped.
    if (level <= 0.0f) continue;
    // Each line slides in from 50 pixels right of its rest x of 212.
    const float x = 212.0f + 50.0f * (1.0f - level);
    const float y = kLineY[k];
    const float h = 12.0f * level;
    kiva::Begin2DBlend(kiva::BlendNormal);
    kiva::DrawGradientRect(gfx::Rect{112, static_cast<int32_t>(y + 10.0f - h), static_cast<int32_t>(612.0f - h),
                                     static_cast<int32_t>(y + 10.0f + h)},
                           0xe1ffffffu, 0x00ffffffu, 0x00ffffffu, 0xe1ffffffu);
    kiva::End2DBlend();
    SceneDrawTexture(R.texTag, static_cast<int>(x) - 100, static_cast<int>(y) - 16, static_cast<int>(x) + 156,
                     static_cast<int>(y) + 15, 0, 32 * k, 255, 32 * k + 31, SceneWhite(level));
    DrawNumber(values[k], x + 320.0f, y, level);
    SceneDrawTexture(R.texSystem, static_cast<int>(x) + 350, static_cast<int>(y) - 24, static_cast<int>(x) + 398,
                     static_cast<int>(y) + 23, 320, 0, 367, 47, SceneWhite(level));
    if (k == 0) {
      const int s = std::max(ResultData.seconds, 0);
      // The time is drawn as minutes:seconds: 754 s gives {1, 2, 3, 4}, shown as 12:34 with the
      // colon picture at x + 248.
      const int parts[4] = {s / 600 % 10, (s % 600) / 60, (s % 60) / 10, s % 10};
      const float by = y + 26.0f;
      DrawSmallDigit(parts[0], x + 200.0f, by, level);
      DrawSmallDigit(parts[1], x + 224.0f, by, level);
      SceneDrawTexture(R.texSystem, static_cast<int>(x) + 248, static_cast<int>(by), static_cast<int>(x) + 280,
                       static_cast<int>(by) + 32, 368, 0, 399, 31, SceneWhite(level));
      DrawSmallDigit(parts[2], x + 272.0f, by, level);
      DrawSmallDigit(parts[3], x + 296.0f, by, level);
    } else if (k == 2) {
      // The combo count is clamped to two digits, 0 to 99.
      const int n = std::clamp(ResultData.comboHits, 0, 99);
      const float by = y + 26.0f;
      DrawSmallDigit(n / 10, x + 248.0f, by, level);
      DrawSmallDigit(n % 10, x + 272.0f, by, level);
      SceneDrawTexture(R.texSystem, static_cast<int>(x) + 300, static_cast<int>(by), static_cast<int>(x) + 348,
                       static_cast<int>(by) + 32, 400, 0, 447, 31, SceneWhite(level));
    }
  }
  if (R.gradeLevel <= 0.0f) return;
  const float level = R.gradeLevel;
  const float a = -0.15f * R.messageLevel;
  // As its level rises, the grade moves up to 100 pixels out along the band angle.
  const float cx = 712.0f + 100.0f * level * std::cos(a);
  const float cy = 592.0f + 100.0f * level * std::sin(a);
  const kiva::Color32 c = SceneWhite(level);
  SceneDrawTextureRotate(R.texSystem2, cx, cy, 90.0f + 45.0f * (1.0f - level), 50.0f + 25.0f * (1.0f - level), 0, 0,
                         179, 99, a - 0.5f, c);
  SceneDrawTextureRotate(R.texSystem2, cx, cy, 90.0f + 45.0f * (1.0f - level), 50.0f + 25.0f * (1.0f - level), 180, 0,
                         359, 99, a - 0.5f, c, kiva::BlendAdd);
  // Each grade cell is 256 by 64 texels, two to a row: grade 3 gives gl 256 and gt 320.
  const int g = std::clamp(ResultData.grade, 0, 4);
  const int gl = 256 * (g % 2);
  const int gt = 256 + 64 * (g / 2);
  const float hw1 = 128.0f + 32.0f * (1.0f - level);
  SceneDrawTextureRotate(R.texSystem, cx, cy, hw1, hw1 / 4.0f, gl, gt, gl + 255, gt + 63, a, c);
  const float hw2 = 128.0f + 64.0f * (1.0f - level);
  // The larger added copy darkens as the level rises while its alpha grows, and it shrinks onto
  // the grade.
  const float grey = 255.0f - 255.0f * level;
  const uint32_t g8 = static_cast<uint32_t>(std::clamp(grey, 0.0f, 255.0f));
  SceneDrawTextureRotate(R.texSystem, cx, cy, hw2, hw2 / 4.0f, gl, gt, gl + 255, gt + 63, a,
                         SceneColour((g8 << 16) | (g8 << 8) | g8, 255.0f * level), kiva::BlendAdd);
}

void DrawContinue() {
  const float level = R.continueLevel;
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawRect(gfx::Rect{kSceneScreenLeft, kSceneScreenTop, kSceneScreenRight, kSceneScreenBottom},
                 SceneColour(0x000000, 164.0f * level));
  kiva::DrawRect(gfx::Rect{kSceneScreenLeft, 370, kSceneScreenRight, 434}, SceneColour(0xffffff, 255.0f * level));
  kiva::DrawLine(kSceneScreenLeft, 366, kSceneScreenRight, 366, SceneColour(0x000000, 255.0f * level));
  kiva::DrawLine(kSceneScreenLeft, 438, kSceneScreenRight, 438, SceneColour(0x000000, 255.0f * level));
  kiva::End2DBlend();
  const kiva::Color32 c = SceneWhite(level);
  SceneDrawTexture(R.texContinue, 312, 377, 712, 427, 0, 0, 399, 49, c);
  SceneDrawTexture(R.texContinue, 412, 447, 612, 477, 0, 266, 199, 295, c);
  const int n = std::max(R.continueCount, 0);
  // The count picture comes from a grid four cells wide, 128 by 72 texels, from texel row 50:
  // count 9 gives sl 128 and st 194.
  const int sl = 128 * (n % 4);
  const int st = 50 + 72 * (n / 4);
  SceneDrawTexture(R.texContinue, 448, 506, 576, 578, sl, st, sl + 127, st + 71, c);
}

}  // namespace

void ResultInit() {
  SceneLogBanner("Result", "Init", true);
  // An arcade match won by side 1 starts at RESULT_LOST, so WA on the board leads to the continue
  // countdown.
  R.subState = (MatchSetup.mode == GAMEMODE_ARCADE && ResultData.winner == 1) ? RESULT_LOST : RESULT_BOARD;
  R.continueClock = 0;
  R.resultClock = 0;
  SceneClearButtons(&R.buttons);
  // Replay playback counts as already saved, so HYPER cannot save it again and no save hint shows.
  R.replaySaved = MatchSetup.playType == PLAYTYPE_REPLAY ? 1 : 0;
  R.gameOver = 0;
  R.continueChosen = 0;
  R.savedNumber = -1;
  R.portraitCountdown = 50;
  // The staggered negative starts delay each board line behind the previous one.
  R.lineLevel[0] = 0.0f;
  R.lineLevel[1] = -0.5f;
  R.lineLevel[2] = -1.0f;
  R.lineLevel[3] = -1.5f;
  R.messageLevel = R.ribbonShift = R.gradeLevel = R.continueLevel = 0.0f;
  R.continueCount = 9;
  R.texSystem = SceneLoadTexture(kResultPack, "res_system");
  R.texSystem2 = SceneLoadTexture(kResultPack, "res_system2");
  R.texTag = SceneLoadTexture(kResultPack, "res_tag");
  R.texContinue = SceneLoadTexture(kResultPack, "res_continue");
  R.texFade = SceneLoadTexture("mdl\\systemMdl.dat", "fade");
  if (ValidChara(ResultData.winnerChara)) {
    const CharacterParam& p = CharacterParamTable[ResultData.winnerChara];
    if (p.modelPackA[0] != '\0') {
      R.texChara = SceneLoadTexture(p.modelPackA, "res_chr");
      R.texCharaSys = SceneLoadTexture(p.modelPackA, "res_sys");
      R.backdrop = kiva::CreateSurfaceFromPack(p.modelPackA, "res_bgp", 1, nullptr);
      // A backdrop surface that is not valid is logged and released.
      if (R.backdrop != nullptr && R.backdrop->IsValid() == 0) {
        kiva::LogPrintf("▲%s : res_bgp を読み込めませんでした。\n", p.modelPackA);
        SceneRelease(R.backdrop);
      }
    }
    // The win font is only made when the character names a font file; without it only the message
    // band is drawn.
    if (p.winFontFile[0] != '\0') R.winFont = kiva::CreateFontSpriteFromFile(p.winFontFile, p.winFontPack, 1, 256, nullptr);
  } else {
    // With an out-of-range winner nothing character-specific is loaded, and the draw skips the
    // portrait through ValidChara.
    kiva::LogPrintf("▲勝者のキャラクター %d が範囲外です。\n", static_cast<int>(ResultData.winnerChara));
  }
  // The key is a C string of the battle's record: make sure it ends inside it.
  char key[sizeof ResultData.winMessage];
  std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof key - 1), ResultData.winMessage);
  const std::u32string* text = CommentFind(key);
  // A key with no comment gives empty text, so no letters are drawn.
  R.winMessageText = text != nullptr ? *text : std::u32string();
  R.letterLevels.resize(R.winMessageText.size());
  for (size_t i = 0; i < R.letterLevels.size(); ++i) R.letterLevels[i] = -0.2f * static_cast<float>(i);
  // The target and depth buffer receive the stage in the second draw pass.
  R.target = kiva::CreateRenderTarget(1024, 1024, nullptr);
  R.depth = kiva::CreateDepthBuffer(1024, 1024, nullptr);
  FadeSet(SCENE_FADE_TILES_IN);
  AnnounceClear();
  // Cleared so the following updates do not run ResultInit again.
  SceneNeedsInit = 0;
  BgmRequestNow(kResultTrack, false);
  SceneLogBanner("Result", "Init", false);
}

void ResultReleaseObjects() {
  SceneRelease(R.texSystem);
  SceneRelease(R.texSystem2);
  SceneRelease(R.texTag);
  SceneRelease(R.texContinue);
  SceneRelease(R.texChara);
  SceneRelease(R.texCharaSys);
  SceneRelease(R.texFade);
  SceneRelease(R.backdrop);
  SceneRelease(R.target);
  SceneRelease(R.depth);
  SceneRelease(R.winFont);
}

void ResultExit() {
  SceneLogBanner("Result", "Exit", true);
  ResultReleaseObjects();
  R.winMessageText.clear();
  R.letterLevels.clear();
  BackgroundExitAll();
  // Outside arcade mode, a network match goes back to the network select, a replay to the menu,
  // and anything else to the character select.
  PreviousScene = SCENE_RESULT;
  if (MatchSetup.mode != GAMEMODE_ARCADE) {
    if (MatchSetup.playType == PLAYTYPE_NETWORK) {
      CurrentScene = SCENE_NETSELECT;
    } else if (MatchSetup.playType == PLAYTYPE_REPLAY) {
      CurrentScene = SCENE_MENU;
    } else {
      CurrentScene = SCENE_SELECT;
    }
  } else if (R.gameOver) {
    // A game over ends the arcade course.
    ArcadeCourseFinish();
  } else if (R.continueChosen) {
    // A continue counts itself, resets the run's score and steps back one course step, but not
    // below the first, before ArcadeCourseNext(0).
    ++ArcadeCourse.continues;
    ArcadeCourse.totalScore = 0;
    if (ArcadeCourse.stepIndex > 0) --ArcadeCourse.stepIndex;
    ArcadeCourseNext(0);
  } else {
    // A cleared step counts a play and saves the system data before the course moves on.
    SystemDataCountUp(&SystemData.playCount);
    SystemDataSave();
    ArcadeCourseNext(0);
  }
  // Set so the scene that follows runs its init.
  SceneNeedsInit = 1;
  SceneLogBanner("Result", "Exit", false);
}

void ResultUpdate() {
  if (SceneNeedsInit) ResultInit();
  SceneReadInput(0, &R.buttons, false);
  switch (R.subState) {
    case RESULT_BOARD:
    case RESULT_LOST:
      UpdateBoard();
      break;
    case RESULT_CONTINUE:
      UpdateContinue();
      break;
    default:
      break;
  }
  // Readiness is read before animating and drawing, so the leaving frame calls ResultExit instead
  // of drawing.
  const bool leave = SceneLeaveReady(R.subState);
  BackgroundUpdateAll();
  Animate();
  if (leave) {
    ResultExit();
  } else {
    ResultDraw();
  }
  // The clocks advance after the frame, so the first update sees both at 0.
  ++R.continueClock;
  ++R.resultClock;
}

void ResultDraw() {
  Mode3DBegin();
  // Pass 1: the backdrop picture.
  if (kiva::BeginScene() != 0) {
    kiva::ClearTarget(0xff55aa00u);
    kiva::ClearDepth(1.0f);
    // The 800 by 600 backdrop is copied to the screen's top left.
    if (R.backdrop != nullptr) R.backdrop->CopyToRenderTarget(kSceneScreenLeft, kSceneScreenTop, 0, 0, 800, 600);
    kiva::EndScene();
  }
  // Pass 2: the stage through a strip, then everything else.
  if (kiva::BeginScene() != 0) {
    // The stage is drawn only when both the target and the depth buffer are valid. Only the strip
    // from (112, 292) to (912, 392) is copied to the screen.
    if (R.target != nullptr && R.target->IsValid() != 0 && R.depth != nullptr && R.depth->IsValid() != 0) {
      R.target->SetAsRenderTarget();
      R.depth->SetAsDepthBuffer();
      kiva::ClearTarget(0xff555555u);
      kiva::ClearDepth(1.0f);
      BackgroundDrawAll(1);
      BackgroundDrawAll(0);
      Mode3DSelectTarget();
      R.target->CopyToRenderTarget(112, 292, 112, 292, 912, 392);
    }
    const float m = R.messageLevel;
    // The right band tilts from π/3 to π/3 + 0.15 radians with the message level.
    const float a = kPi / 3.0f + 0.15f * m;
    const float bandY = 512.0f - 80.0f * m;
    DrawBandColour(772.0f, bandY, 1200.0f, 30.0f * m, a);
    DrawRibbons(772.0f, bandY, a, -2, 1, 320.0f, 32.0f, 0, 190, 319, 221);
    SceneDrawTexture(R.texSystem, 102, 212, 422, 292, 0, 0, 319, 79, 0xffffffffu);
    const int w = ResultData.winner == 1 ? 1 : 0;
    if (MatchSetup.mode == GAMEMODE_MATCH) {
      // In match mode a computer winner gets its own tag; otherwise the tag row is 256 + 64·w for
      // the winning side.
      if (MatchSetup.controller[w] == CONTROLLER_CPU) {
        SceneDrawTexture(R.texTag, 397, 224, 907, 288, 0, 384, 511, 447, 0xffffffffu);
      } else {
        SceneDrawTexture(R.texTag, 397, 224, 907, 288, 0, 256 + 64 * w, 511, 319 + 64 * w, 0xffffffffu);
      }
    } else {
      // In the other modes the winning character's own tag picture is drawn.
      SceneDrawTexture(R.texCharaSys, 407, 220, 917, 284, 0, 0, 511, 63, 0xffffffffu);
    }
    if (ValidChara(ResultData.winnerChara)) {
      const CharacterParam& p = CharacterParamTable[ResultData.winnerChara];
      const float cd = static_cast<float>(R.portraitCountdown);
      // The portrait slides in from the left on a squared countdown: at 50 it is 1250 pixels left
      // of rest and turned by −resultFactor, reaching rest unturned at 0.
      const float cx = 712.0f - cd * cd / 2.0f + static_cast<float>(p.resultX);
      const float cy = 632.0f + static_cast<float>(p.resultY);
      SceneDrawTextureRotate(R.texChara, cx, cy, 512.0f, 512.0f, 0, 0, 1023, 1023, -(cd / 50.0f) * p.resultFactor,
                             0xffffffffu);
    }
    DrawWinMessage();
    DrawBoard();
    if (R.continueLevel > 0.0f) DrawContinue();
    // The fade and announcements come last so they cover everything else.
    FadeDraw();
    AnnounceDraw();
    kiva::EndScene();
  }
  Mode3DEnd();
}
