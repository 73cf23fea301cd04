/*
 * Runs the three ranking screens of the title menu: the unlock notices, the name entry and the
 * ranking view. Each screen has an update function, a level step and a draw function. An arcade
 * run enters through MenuEnterAfterArcadeRun, which shows the notices when the run opened anything
 * and otherwise goes straight to the name entry. The last notice hands over to the name entry, and
 * finishing or passing the name entry opens the view. The name entry edits the run's row of
 * RankingTables in place and saves once the cursor passes the last letter. The shared Menu and
 * ArcadeCourse records carry the table shown, the cursor, the levels and the run's place between
 * these steps.
 */
#include "game/scenes/rankingview.h"

#include <algorithm>

#include "engine/gfx/renderstate.h"
#include "game/scenes/menu.h"
#include "game/scenes/scene.h"
#include "game/shell/announce.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/ranking.h"
#include "game/shell/sound.h"

namespace {

constexpr int kViewTables = 3;  // the menu offers EASY, NORMAL and HARD
// Left and right screen x of the place picture in each row, before any slide.
constexpr int kPlaceLeft = 135;
constexpr int kPlaceRight = 229;
// Letter k of a name sits at x 256 + 32·k.
constexpr int kNameLeft = 256;
constexpr int kLetterStep = 32;
// Score digits end on this x, one digit every 28 pixels leftwards.
constexpr int kScoreRight = 668;
constexpr int kScoreStep = 28;

// A place of kRankingNotRanked or above, or a negative one, means the run has no row.
bool RunRanked() { return ArcadeCourse.rankPlace >= 0 && ArcadeCourse.rankPlace < kRankingNotRanked; }

// The entry the name entry edits: the run's place in the table shown, or
// null when the run was not ranked.
RankingEntry* EditedEntry() {
  // A table index outside RankingTables yields null just as an unranked run does.
  if (!RunRanked() || Menu.rankingTable < 0 || Menu.rankingTable >= kRankingTableCount) return nullptr;
  return &RankingTables[Menu.rankingTable][ArcadeCourse.rankPlace];
}

// Positive sides shift rows right and negative sides shift them left, since the draw offsets each
// row by 50·slide.
void SetRowSlides(float side) {
  for (int i = 0; i < kRankingEntryCount; ++i) {
    // Row i starts at side·(1 + 0.25·(count − i)). With ten rows, row 9 starts at 1.25 and row 0
    // at 3.5. A row stays hidden while its slide is 1 or more, and MenuAdvanceRowSlides moves it
    // 0.05 a frame, so row 9 appears after 5 frames and row 0 after 50: the rows come in from the
    // bottom up.
    Menu.rowSlide[i] = side * (1.0f + 0.25f * static_cast<float>(kRankingEntryCount - i));
  }
}

// The name entry as an arcade run reaches it (and as the unlock notices
// hand over to it).
void EnterNameEntry() {
  Menu.state = MENU_NAME_ENTRY;
  Menu.nameCursor = 0;
  Menu.levels.nameEntry = 1.0f;
  if (RunRanked()) MenuAnnounce("ANNOUNCE_RANKIN");
}

// The double modulo keeps negative input in range: −1 becomes kRankingLetterCount − 1, and
// kRankingLetterCount becomes 0.
int WrapLetter(int letter) { return (letter % kRankingLetterCount + kRankingLetterCount) % kRankingLetterCount; }

void DrawPlace(int place, int xShift, int top, kiva::Color32 colour) {
  // Place p uses the picture in texture row p, which is 24 texels high.
  if (place < 0 || place >= kRankingEntryCount) return;
  SceneDrawTexture(Menu.texRanking, kPlaceLeft + xShift, top + 4, kPlaceRight + xShift, top + 27, 0, 24 * place, 93,
                   24 * place + 23, colour);
}

void DrawName(const RankingEntry& e, int xShift, int top, kiva::Color32 colour) {
  for (int k = 0; k < kRankingNameLength; ++k) {
    // Each stored letter is wrapped first, so a value out of range still picks a letter picture.
    MenuDrawLetter(WrapLetter(e.name[k]), kNameLeft + xShift + kLetterStep * k, top, 32, colour);
  }
}

// Score digits right-aligned on kScoreRight, the score unit after them and
// the character's name.
void DrawScoreAndChara(int score, int chara, int xShift, int top, kiva::Color32 ink, kiva::Color32 white) {
  MenuDrawNumber(score, kScoreRight + xShift, top, kScoreStep, 32, 1, ink);
  // The score unit picture starts 4 pixels right of the digits' right edge.
  SceneDrawTexture(Menu.texRanking, kScoreRight + xShift + 4, top + 4, kScoreRight + xShift + 51, top + 27, 96, 0, 143,
                   23, ink);
  MenuDrawCharaName(chara, 724 + xShift, top, 903 + xShift, top + 31, white);
}

}  // namespace

int UnlockCaptionRow(int code) {
  // Only thresholds are tested: any code below 2000, negatives included, gives row 0, and any code
  // from 3000 up gives row 2.
  if (code < 2000) return 0;
  if (code < 3000) return 1;
  return 2;
}

void MenuEnterAfterArcadeRun() {
  // The run's difficulty, clamped into the tables that exist, picks the table for the name entry
  // and later the view.
  Menu.rankingTable = std::clamp(MatchSetup.difficulty, 0, kRankingTableCount - 1);
  // The name entry's level and cursor are set even when notices come first.
  Menu.levels.nameEntry = 1.0f;
  Menu.nameCursor = 0;
  // When notices follow, AnnounceClear below drops this announcement, and EnterNameEntry makes it
  // again after the last notice.
  if (RunRanked()) MenuAnnounce("ANNOUNCE_RANKIN");
  if (!ArcadeCourse.unlockNotices.empty()) {
    Menu.state = MENU_UNLOCK;
    Menu.unlockIndex = 0;
    // Both levels start at 0 so the notice band comes in alone. The update sets band back to 1 and
    // EnterNameEntry sets nameEntry back to 1.
    Menu.levels.band = 0.0f;
    Menu.levels.nameEntry = 0.0f;
    AnnounceClear();
    PlaySoundEffect(SCENE_SE_NOTICE);
  } else {
    Menu.state = MENU_NAME_ENTRY;
  }
  // The unlocks and counts of the run hold for this run only: the help line
  // of the unlock notices (or of the name entry) says so.
  if (ArcadeCourse.recordSaveFailed) MenuAnnounce("ANNOUNCE_RECORD_SAVE_FAILED");
}

void MenuEnterRankingView(float side) {
  Menu.state = MENU_RANKING;
  MenuAnnounce("ANNOUNCE_RANKING");
  SetRowSlides(side);
}

void MenuUpdateUnlockNotices() {
  // Notices move on only once the band has fully come in and WA is pressed.
  if (Menu.levels.unlockBand < 1.0f || !ScenePressed(Menu.buttons.wa)) return;
  ++Menu.unlockIndex;
  if (Menu.unlockIndex < static_cast<int>(ArcadeCourse.unlockNotices.size())) {
    // Resetting the caption level makes each following caption fade in again.
    Menu.levels.unlockCaption = 0.0f;
    PlaySoundEffect(SCENE_SE_NOTICE);
    return;
  }
  Menu.levels.band = 1.0f;
  EnterNameEntry();
}

void MenuUpdateRankingEntry() {
  const ButtonStates& b = Menu.buttons;
  RankingEntry* e = EditedEntry();
  if (e == nullptr) {
    // Not ranked: the screen can only be passed.
    if (ScenePressed(b.wa) || ScenePressed(b.dash)) MenuEnterRankingView(1.0f);
    return;
  }
  // WA steps the cursor on. Past the last letter the name is complete: the view opens and the
  // tables are saved, with the confirm sound or, on failure, the refused sound and the banner.
  if (ScenePressed(b.wa)) {
    ++Menu.nameCursor;
    if (Menu.nameCursor >= kRankingNameLength) {
      MenuEnterRankingView(1.0f);
      if (RankingSave()) {
        PlaySoundEffect(SCENE_SE_CONFIRM);
      } else {
        PlaySoundEffect(SCENE_SE_REFUSED);
        MenuAnnounce("ANNOUNCE_RANKING_SAVE_FAILED");
      }
      // The return skips the edits below, which would index the name at a cursor past its end.
      return;
    }
  }
  if (ScenePressed(b.dash) && Menu.nameCursor > 0) {
    // DASH blanks the current letter before moving back, like a backspace; on the first letter it
    // does nothing.
    e->name[Menu.nameCursor] = kRankingBlankLetter;
    --Menu.nameCursor;
    PlaySoundEffect(SCENE_SE_BACK);
  }
  if (ScenePressed(b.left) && Menu.nameCursor > 0) {
    --Menu.nameCursor;
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.right) && Menu.nameCursor < kRankingNameLength - 1) {
    ++Menu.nameCursor;
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  // The reference is taken after any cursor move, so up and down edit the letter at the new
  // position, which stays in 0..kRankingNameLength − 1.
  int32_t& letter = e->name[Menu.nameCursor];
  if (ScenePressed(b.up)) {
    letter = WrapLetter(letter - 1);
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
  if (ScenePressed(b.down)) {
    letter = WrapLetter(letter + 1);
    PlaySoundEffect(SCENE_SE_CURSOR);
  }
}

void MenuUpdateRankingView() {
  const ButtonStates& b = Menu.buttons;
  if (ScenePressed(b.right)) {
    // The view cycles over three tables: right from 2 goes to 0. Rows then come in from the right.
    Menu.rankingTable = (Menu.rankingTable + 1) % kViewTables;
    PlaySoundEffect(SCENE_SE_CURSOR);
    SetRowSlides(1.0f);
  }
  if (ScenePressed(b.left)) {
    // Adding kViewTables − 1 before the modulo takes table 0 to 2 without a negative remainder.
    Menu.rankingTable = (Menu.rankingTable + kViewTables - 1) % kViewTables;
    PlaySoundEffect(SCENE_SE_CURSOR);
    SetRowSlides(-1.0f);
  }
  if (ScenePressed(b.wa) || ScenePressed(b.dash)) {
    ArcadeCourse.rankPlace = kRankingNotRanked;  // the last run's highlight ends here
    MenuEnterMain(SCENE_SE_BACK);
  }
}

void MenuAdvanceUnlockLevels() {
  MenuLevels& l = Menu.levels;
  // Outside MENU_UNLOCK both levels step down. Inside it they step up only once no fade is
  // running, so the notices do not come in under a fade.
  if (Menu.state != MENU_UNLOCK) {
    SceneStepLevel(&l.unlockBand, false);
    SceneStepLevel(&l.unlockCaption, false);
  } else if (!FadeRunning()) {
    SceneStepLevel(&l.unlockBand, true);
    SceneStepLevel(&l.unlockCaption, true);
  }
}

void MenuAdvanceRowSlides() {
  // Each offset moves 0.05 a frame toward 0 and stops there, from either side.
  for (float& r : Menu.rowSlide) r = r > 0.0f ? std::max(r - 0.05f, 0.0f) : std::min(r + 0.05f, 0.0f);
}

void MenuDrawRankingView() {
  const float level = Menu.levels.ranking;
  // At level 1 nothing shifts; at level 0 the whole screen sits 480 pixels lower, so it rises into
  // place as its level grows.
  const float shift = 480.0f * (1.0f - level);
  const int top = static_cast<int>(302.0f + shift);
  MenuDrawHeading(static_cast<float>(top), 144, 0x9cffa5, level);
  // The clamped table index picks the title picture, one 24-texel row per table.
  const int t = std::clamp(Menu.rankingTable, 0, kViewTables - 1);
  SceneDrawTexture(Menu.texRanking, 432, top, 591, top + 23, 150, 24 * t, 309, 24 * t + 23, SceneWhite(level));
  MenuDrawArrow(MENU_ARROW_LEFT, 424.0f, static_cast<float>(top) + 12.0f, level);
  MenuDrawArrow(MENU_ARROW_RIGHT, 599.0f, static_cast<float>(top) + 12.0f, level);
  // The highlight shows only on the table of the run's own difficulty.
  const bool runTable = Menu.rankingTable == MatchSetup.difficulty && RunRanked();
  const float pulse =
      GameSin(2.0f * kPi * static_cast<float>(Menu.frame % 50) / 50.0f) * 64.0f + 64.0f;
  for (int i = 0; i < kRankingEntryCount; ++i) {
    const float slide = Menu.rowSlide[i];
    const float factor = 1.0f - GameAbs(slide);
    // The row fades in as its slide nears 0 and is skipped while the slide is 1 or more on either
    // side.
    if (factor <= 0.0f) continue;
    const int y = static_cast<int>(352.0f + 42.0f * static_cast<float>(i) + shift);
    const int dx = static_cast<int>(50.0f * slide);
    const float a = level * factor;
    MenuDrawBand(static_cast<float>(y - 16), static_cast<float>(y + 16), SceneColour(0xffffff, 144.0f * a), true);
    // The table is clamped separately to the tables that exist, independent of the title's clamp.
    const RankingEntry& e = RankingTables[std::clamp(Menu.rankingTable, 0, kRankingTableCount - 1)][i];
    const kiva::Color32 ink = SceneColour(0x000000, 255.0f * a);
    DrawPlace(i, dx, y - 16, ink);  // the whole row slides, its place with it
    DrawName(e, dx, y - 16, ink);
    DrawScoreAndChara(e.score, e.chara, dx, y - 16, ink, SceneWhite(a));
    if (runTable && i == ArcadeCourse.rankPlace) {
      MenuDrawAddBand(static_cast<float>(y - 16), static_cast<float>(y + 16), SceneColour(0xc0e1ff, pulse * a));
    }
  }
}

void MenuDrawRankingEntry() {
  const float level = Menu.levels.nameEntry;
  const float shift = 480.0f * (1.0f - level);
  // entryPulse advances only while this screen is drawn, rising 0.025 a frame and restarting after
  // 40 frames.
  Menu.entryPulse += 0.025f;
  if (Menu.entryPulse >= 1.0f) Menu.entryPulse = 0.0f;
  const int top = static_cast<int>(482.0f + shift);
  MenuDrawHeading(static_cast<float>(top), 168, 0xffd09c, level);
  const RankingEntry* e = EditedEntry();
  // For a ranked run this picture blinks, 20 frames on and 20 off.
  if (e != nullptr && (Menu.frame / 20) % 2 == 0) {
    SceneDrawTexture(Menu.texRanking, 702, top + 2, 841, top + 21, 310, 0, 449, 19, SceneWhite(level));
  }
  const int row = top + 30;  // the row band's top: y 512 at rest
  MenuDrawBand(static_cast<float>(row), static_cast<float>(row + 32), SceneColour(0xffffff, 144.0f * level), true);
  const kiva::Color32 ink = SceneColour(0x000000, 255.0f * level);
  if (e != nullptr) {
    DrawPlace(ArcadeCourse.rankPlace, 0, row, ink);
    DrawName(*e, 0, row, ink);
    // A ring centred on the current letter (16 is half the letter step) grows to a half size of 50
    // while fading out.
    if (Menu.nameCursor < kRankingNameLength) {
      const int cx = kNameLeft + kLetterStep * Menu.nameCursor + 16;
      const int cy = row + 16;
      const int half = static_cast<int>(50.0f * Menu.entryPulse);
      SceneDrawTexture(Menu.texRanking, cx - half, cy - half, cx + half, cy + half, 100, 100, 179, 179,
                       SceneColour(0xffffff, 128.0f * (1.0f - Menu.entryPulse) * level));
    }
  }
  // The run's own score and first character show even when the run is unranked.
  DrawScoreAndChara(ArcadeCourse.totalScore, MatchSetup.chara[0], 0, row, ink, SceneWhite(level));
}

void MenuDrawUnlockNotices() {
  const MenuLevels& l = Menu.levels;
  const int count = static_cast<int>(ArcadeCourse.unlockNotices.size());
  kiva::Begin2DBlend(kiva::BlendNormal);
  const kiva::Color32 band = SceneColour(0x000000, 192.0f * l.unlockBand);
  kiva::DrawRect(platform::gfx::Rect{kSceneScreenLeft, 480, kSceneScreenRight, 544}, band);
  const kiva::Color32 edge = SceneColour(0xffffff, 192.0f * l.unlockBand);
  kiva::DrawLine(kSceneScreenLeft, 480.0f, kSceneScreenRight, 480.0f, edge);
  kiva::DrawLine(kSceneScreenLeft, 544.0f, kSceneScreenRight, 544.0f, edge);
  kiva::End2DBlend();
  // The band fades in and out even with no notices; a caption needs at least one.
  if (count == 0) return;
  // The clamp keeps the last caption drawn while the band fades after unlockIndex has passed the
  // end.
  const int code = ArcadeCourse.unlockNotices[static_cast<size_t>(std::clamp(Menu.unlockIndex, 0, count - 1))];
  const int row = UnlockCaptionRow(code);
  // UnlockCaptionRow picks one 24-texel row from 256 down, and the caption fades with both levels.
  SceneDrawTexture(Menu.texMenu, 332, 500, 691, 523, 150, 256 + 24 * row, 509, 279 + 24 * row,
                   SceneColour(0xffffff, 255.0f * l.unlockBand * l.unlockCaption));
}
