// The menus and selection screens on OpenGL (SDL's offscreen driver), read as
// a player reads them:
// - the ranking and the name entry draw their letters, digits, places and
//   score unit in black: every counter (the holes of 0, 8, A, ...) stays open;
// - every menu with a cursor (the configuration, its key configuration, the
//   main menu and its sub-menus, the network settings, side choice and
//   confirmation, the arcade control types, the options panel): the chosen
//   item's letters against the same letters unchosen, and either against what
//   they stand on, at a contrast of at least 3:1;
// - the replay list's digits on the cursor's pale band read at 3:1, and its
//   heading sits at y 312; a sliding ranking row moves whole;
// - the selection screens' backdrop: no seam down the middle (where the
//   planet's textures wrap) and not one flat colour.
// Each run enters its scene straight from the logo, lets it come in, then
// draws each state it pictures with the scene's own draw (nothing moves
// between two pictures but what the state changes) and saves it; the pictures
// are read after the run. A few are kept in ${TR2_BINARY_DIR}/screens/ for a
// person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/scenes/arcselect.h"
#include "game/scenes/menu.h"
#include "game/scenes/netselect.h"
#include "game/scenes/select.h"
#include "game/scenes/selectpanel.h"
#include "game/scenes/selectstate.h"
#include "game/shell/announce.h"
#include "game/shell/arcade.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/netconfig.h"
#include "game/shell/ranking.h"
#include "support/engine_run.h"
#include "support/game_run.h"
#include "support/picture_check.h"
#include "support/reading_check.h"

namespace {

namespace fs = std::filesystem;
using picturecheck::Bmp;
using readingcheck::Box;
using readingcheck::FromTarget;

// ---------------------------------------------------------------- a run of pictures

struct Session {
  int32_t scene = SCENE_MENU;
  void (*enter)() = nullptr;  // MatchSetup and the like, before the scene's init
  void (*shoot)() = nullptr;  // sets each state, draws it and saves it (Snap)
  fs::path folder;
  int frames = 0;
  bool shot = false;
  int failedSaves = 0;
};
Session g_session;

void Snap(const char* name) {
  if (kiva::SaveScreenshot((g_session.folder / name).c_str()) == 0) ++g_session.failedSaves;
}

void SessionLogo() {
  PreviousScene = SCENE_MENU;
  if (g_session.enter) g_session.enter();
  CurrentScene = g_session.scene;
  SceneNeedsInit = 1;
}

void SessionScene() {
  gamerun::OwnUpdate(g_session.scene)();
  // The scene has come in: its fade is over and its panels have risen.
  if (g_session.shot || ++g_session.frames < 60 || FadeRunning()) return;
  AnnounceClear();
  g_session.shoot();
  g_session.shot = true;
  kiva::RequestExit();
}

// Runs the session on OpenGL in a child; its pictures land in a fresh folder.
// Returns the child's status: 0 pictures taken, 77 no OpenGL context.
int RunSession(Session session, const char* tag, fs::path* folder) {
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs(tag);
  session.folder = dirs.root / "pictures";
  fs::create_directories(session.folder);
  *folder = session.folder;
  return enginerun::RunInChild([&] {
    g_session = session;
    SceneUpdateFn wrapped[kSceneCount] = {};
    wrapped[SCENE_LOGO] = &SessionLogo;
    wrapped[g_session.scene] = &SessionScene;
    const int rc = gamerun::RunGame(dirs, true, wrapped, 1200);
    if (GetMainLoopFrames() == 0) return 77;
    if (rc != 0) return 2;
    if (!g_session.shot) return 3;
    return g_session.failedSaves == 0 ? 0 : 4;
  });
}

// A picture of a run, read once.
std::map<std::string, Bmp> g_pictures;
const Bmp& Picture(const fs::path& folder, const std::string& name) {
  const std::string path = (folder / name).string();
  auto it = g_pictures.find(path);
  if (it == g_pictures.end()) it = g_pictures.emplace(path, Bmp::Load(path)).first;
  return it->second;
}

// Keeps a picture for a person to look at.
void Keep(const fs::path& folder, const std::string& name, const char* as) {
  std::error_code ec;
  fs::copy_file(folder / name, enginerun::ScreenPicturePath(as), fs::copy_options::overwrite_existing, ec);
}

std::string Name(const char* stem, int i) { return std::string(stem) + std::to_string(i) + ".bmp"; }

// Pictures stem0 .. stem<count - 1>: before each, set(i), then draw().
void SnapEach(const char* stem, int count, const std::function<void(int)>& set, const std::function<void()>& draw) {
  for (int i = 0; i < count; ++i) {
    set(i);
    draw();
    Snap(Name(stem, i).c_str());
  }
}

// The cursor check of one item: its box in the picture where it is lit and in
// one where it is not.
void ExpectCursor(const fs::path& folder, const std::string& lit, const std::string& unlit, const Box& box,
                  bool bandFollowsCursor, const std::string& what) {
  const readingcheck::CursorItem item =
      readingcheck::MeasureCursorItem(Picture(folder, lit), Picture(folder, unlit), box);
  const std::string problem = readingcheck::CheckCursorItem(item, bandFollowsCursor, what);
  EXPECT_TRUE(problem.empty()) << problem;
}

// The runs of a suite, made once before its first case: each enters its scene
// and takes its pictures; their folders by scene, and whether the suite's
// cases can read them.
struct SceneRun {
  int32_t scene;
  void (*enter)();
  void (*shoot)();
  const char* tag;
};

class PictureSuite : public ::testing::Test {
 protected:
  static void RunAll(std::initializer_list<SceneRun> runs) {
    skip_.clear();
    status_ = -1;
    folders_.clear();
    std::string why;
    if (!enginerun::LinkGeneratedData(&why)) {
      skip_ = why;
      return;
    }
    for (const SceneRun& r : runs) {
      Session s;
      s.scene = r.scene;
      s.enter = r.enter;
      s.shoot = r.shoot;
      status_ = RunSession(s, r.tag, &folders_[r.scene]);
      if (status_ == 77) skip_ = "no OpenGL context on the offscreen driver";
      if (status_ != 0) return;
    }
  }
  static void TearDownTestSuite() {
    g_pictures.clear();
    for (const auto& [scene, folder] : folders_) fs::remove_all(folder.parent_path());
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_EQ(status_, 0) << "2: the game failed, 3: no pictures taken, 4: a picture not saved";
  }
  static fs::path Folder(int32_t scene) { return folders_[scene]; }
  static inline std::string skip_;
  static inline int status_ = -1;
  static inline std::map<int32_t, fs::path> folders_;
};

// ---------------------------------------------------------------- the title menu

void MenuShows(int32_t state, const MenuLevels& levels) {
  Menu.state = state;
  Menu.levels = levels;
  for (float& r : Menu.rowSlide) r = 0.0f;
  MenuDraw();
}

MenuLevels Levels(float MenuLevels::*level) {
  MenuLevels l{};
  l.band = 1.0f;
  if (level != nullptr) l.*level = 1.0f;
  return l;
}

// Letter indices of a name of seven capitals.
void SetName(RankingEntry& e, const char* name) {
  for (int k = 0; k < kRankingNameLength; ++k) e.name[k] = name[k] - 'A';
}

// The ranking rows this run fills: names with counters, scores with 0, 4, 6, 8, 9.
struct RankRow {
  const char* name;
  int32_t score;
};
constexpr RankRow kRankRows[] = {{"ABDOPQR", 10000}, {"RQPODBA", 86409}, {"BOARDED", 0}};
constexpr int32_t kEntryScore = 80469;
constexpr float kRankSlide = 0.2f;
constexpr int kEntryPlace = 7;  // "8TH": two counters in the place label

// The replay list of kReplayRows replays dated with digits whose strokes
// differ (2008, 06, 09 and so on), the cursor on each row; and the same with
// no letter pictures (nothing but the bands, kinds and names), the ground the
// digits stand on.
constexpr int kReplayRows = 3;
void ShootReplayList() {
  Menu.replayHeaders.assign(kReplayRows, ReplayHeader{});
  Menu.replayPaths.assign(kReplayRows, "replay");
  for (int i = 0; i < kReplayRows; ++i) {
    ReplayHeader& h = Menu.replayHeaders[static_cast<size_t>(i)];
    h.chara[0] = 3 + i;
    h.chara[1] = 10 + i;
    h.mode = GAMEMODE_MATCH;
    h.year = 2008 + i;
    h.month = 6 + i;
    h.day = 9 + 10 * i;
  }
  const auto list = [] { MenuShows(MENU_REPLAY, Levels(&MenuLevels::replay)); };
  SnapEach("replay", kReplayRows, [](int i) { Menu.replayCursor = i; }, list);
  std::vector<kiva::Texture*> letters;
  letters.swap(Menu.letters);
  SnapEach("replay_bare", kReplayRows, [](int i) { Menu.replayCursor = i; }, list);
  letters.swap(Menu.letters);
}

void ShootMenu() {
  // The ranking view of table 0 with the rows above, no run highlighted.
  for (size_t i = 0; i < std::size(kRankRows); ++i) {
    SetName(RankingTables[0][i], kRankRows[i].name);
    RankingTables[0][i].score = kRankRows[i].score;
  }
  ArcadeCourse.rankPlace = kRankingNotRanked;
  Menu.rankingTable = 0;
  MenuShows(MENU_RANKING, Levels(&MenuLevels::ranking));
  Snap("ranking.bmp");
  // The same rows part of the way in from the right (entry 0.2: 10 pixels).
  Menu.state = MENU_RANKING;
  Menu.levels = Levels(&MenuLevels::ranking);
  for (float& r : Menu.rowSlide) r = kRankSlide;
  MenuDraw();
  Snap("ranking_slid.bmp");
  // The name entry of a run at the eighth place, its name being "BOARDED".
  ArcadeCourse.rankPlace = kEntryPlace;
  ArcadeCourse.totalScore = kEntryScore;
  SetName(RankingTables[0][kEntryPlace], "BOARDED");
  MatchSetup.difficulty = 0;
  MatchSetup.chara[0] = 10;
  Menu.nameCursor = kRankingNameLength;  // past the last letter: no cursor frame
  MenuShows(MENU_NAME_ENTRY, Levels(&MenuLevels::nameEntry));
  Snap("name_entry.bmp");

  // The configuration with the cursor on each item; the values of setting A
  // (the first choices, sound effects full, music silent).
  const auto settings = [](bool a) {
    ConfigData.fullScreen = a ? 1 : 0;
    ConfigData.fullColourScreen = a ? 1 : 0;
    ConfigData.fullColourTexture = a ? 1 : 0;
    ConfigData.noTimeLimit = a ? 0 : 1;
    ConfigData.seLevel = a ? 10 : 0;
    ConfigData.bgmLevel = a ? 0 : 10;
  };
  settings(true);
  const auto config = [] { MenuShows(MENU_CONFIG, Levels(&MenuLevels::config)); };
  SnapEach("config", 8, [](int i) { Menu.configCursor = i; }, config);
  settings(false);
  MenuShows(MENU_CONFIG, Levels(&MenuLevels::config));  // the cursor on EXIT, setting B
  Snap("config_b.bmp");

  // The key configuration's rows of pad 0, the cursor on each.
  Menu.inputDevice = 0;
  for (int k = 0; k < 7; ++k) Menu.keyWorkCopy[0][k] = 8 + k;
  MenuLevels keys = Levels(nullptr);
  keys.keyConfig[2] = 1.0f;
  SnapEach("keys", kKeyConfigRows, [](int i) { Menu.keyCursor = i; },
           [&keys] { MenuShows(MENU_KEYCONFIG_ASSIGN, keys); });

  // The main menu's carousel: its middle item lit in the main menu, grey in a sub-state.
  Menu.choice = 0;
  MenuShows(MENU_MAIN, Levels(nullptr));
  Snap("main_lit.bmp");
  MenuShows(MENU_RANKING, Levels(nullptr));
  Snap("main_unlit.bmp");
  // The match and difficulty rows, the cursor on each.
  SnapEach("match", 4, [](int i) { Menu.matchCursor = i; },
           [] { MenuShows(MENU_MATCH, Levels(&MenuLevels::match)); });
  SnapEach("difficulty", 3, [](int i) { Menu.difficultyCursor = i; },
           [] { MenuShows(MENU_DIFFICULTY, Levels(&MenuLevels::difficulty)); });

  ShootReplayList();
}

// The holes expected in a capital or digit of the ranking's letters.
int CountersOf(char c) {
  switch (c) {
    case 'A': case 'D': case 'O': case 'P': case 'Q': case 'R': case '0': case '4': case '6': case '9': return 1;
    case 'B': case '8': return 2;
    default: return 0;
  }
}
int CountersOf(const std::string& text) {
  int n = 0;
  for (char c : text) n += CountersOf(c);
  return n;
}

// The letters of one ranking row whose band's top is at `top` (target y):
// its place, its name, its score and the score unit, each with open counters.
void ExpectRowReads(const Bmp& bmp, const std::string& picture, int top, int place, const char* name, int32_t score) {
  static const char* kPlaces[] = {"1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH", "9TH", "10TH"};
  EXPECT_GE(readingcheck::CountCounters(bmp, FromTarget(135, top + 4, 229, top + 27)), CountersOf(kPlaces[place]))
      << picture << ": the place " << kPlaces[place] << " of the row at y " << top;
  for (int k = 0; k < kRankingNameLength; ++k) {
    const int x = 256 + 32 * k;
    EXPECT_EQ(readingcheck::CountCounters(bmp, FromTarget(x, top, x + 31, top + 31)), CountersOf(name[k]))
        << picture << ": letter " << name[k] << " of " << name;
  }
  const std::string digits = std::to_string(score);
  for (size_t k = 1; k <= digits.size(); ++k) {
    const int x = 668 - 28 * static_cast<int>(k);
    const char d = digits[digits.size() - k];
    EXPECT_EQ(readingcheck::CountCounters(bmp, FromTarget(x, top, x + 31, top + 31)), CountersOf(d))
        << picture << ": digit " << d << " of " << score;
  }
  EXPECT_GE(readingcheck::CountCounters(bmp, FromTarget(672, top + 4, 719, top + 27)), CountersOf("PTS"))
      << picture << ": the score unit of the row at y " << top;
}

class MenuPictures : public PictureSuite {
 protected:
  static void SetUpTestSuite() {
    RunAll({{SCENE_MENU, nullptr, &ShootMenu, "menu-reading"}});
    if (status_ != 0) return;
    Keep(Folder(SCENE_MENU), "ranking.bmp", "reading_ranking.bmp");
    Keep(Folder(SCENE_MENU), "name_entry.bmp", "reading_name_entry.bmp");
    Keep(Folder(SCENE_MENU), "config4.bmp", "reading_config.bmp");
    Keep(Folder(SCENE_MENU), "replay1.bmp", "reading_replay_list.bmp");
  }
};

TEST_F(MenuPictures, RankingLettersKeepTheirCountersUnderTheBlackInk) {
  const Bmp& bmp = Picture(Folder(SCENE_MENU), "ranking.bmp");
  ASSERT_TRUE(bmp.ok());
  for (size_t i = 0; i < std::size(kRankRows); ++i) {
    const int top = 352 + 42 * static_cast<int>(i) - 16;
    ExpectRowReads(bmp, "ranking", top, static_cast<int>(i), kRankRows[i].name, kRankRows[i].score);
  }
  // The places of the other rows (the defaults' names and scores are the table's own).
  for (int i : {3, 5, 7, 8, 9}) {
    static const char* kPlaces[] = {"", "", "", "4TH", "", "6TH", "", "8TH", "9TH", "10TH"};
    const int top = 352 + 42 * i - 16;
    EXPECT_GE(readingcheck::CountCounters(bmp, FromTarget(135, top + 4, 229, top + 27)), CountersOf(kPlaces[i]))
        << "ranking: the place " << kPlaces[i];
  }
}

// The leftmost column of the box with ink: a pixel darker than a third of
// the box's median (the band); -1 when none.
int LeftmostInk(const Bmp& bmp, const Box& box) {
  std::vector<double> lum;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      int r, g, b;
      bmp.At(x, y, &r, &g, &b);
      lum.push_back(readingcheck::Luminance(r, g, b));
    }
  std::vector<double> sorted = lum;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const double cut = sorted[sorted.size() / 2] / 3;
  const int w = box.right - box.left;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < box.bottom - box.top; ++y)
      if (lum[static_cast<size_t>(y) * w + x] < cut) return box.left + x;
  return -1;
}

// A sliding ranking row moves as a whole: its place label, its name and its
// score by 50 x its slide entry.
TEST_F(MenuPictures, RankingRowsSlideWhole) {
  const Bmp& rest = Picture(Folder(SCENE_MENU), "ranking.bmp");
  const Bmp& slid = Picture(Folder(SCENE_MENU), "ranking_slid.bmp");
  ASSERT_TRUE(rest.ok() && slid.ok());
  const int dx = static_cast<int>(50.0f * kRankSlide);
  for (int i = 0; i < 3; ++i) {
    const int top = 352 + 42 * i - 16;
    struct Part {
      const char* name;
      int left, right;
    };
    for (const Part& part : {Part{"place", 120, 250}, Part{"name", 250, 490}}) {
      const int a = LeftmostInk(rest, FromTarget(part.left, top + 4, part.right, top + 27));
      const int b = LeftmostInk(slid, FromTarget(part.left, top + 4, part.right, top + 27));
      ASSERT_GE(a, 0) << part.name << " of row " << i;
      EXPECT_NEAR(b - a, dx, 1) << "the " << part.name << " of ranking row " << i << " moved by " << b - a;
    }
  }
}

TEST_F(MenuPictures, NameEntryLettersKeepTheirCountersUnderTheBlackInk) {
  const Bmp& bmp = Picture(Folder(SCENE_MENU), "name_entry.bmp");
  ASSERT_TRUE(bmp.ok());
  ExpectRowReads(bmp, "name entry", 512, kEntryPlace, "BOARDED", kEntryScore);
}

// The configuration's rows (labels x 132..531, 48 apart from y 332, EXIT 48
// further), their values centred on x 712 and the volume pips.
TEST_F(MenuPictures, ConfigurationCursorValuesAndPipsStandApart) {
  const auto rowY = [](int i) { return 332 + 48 * i + (i == 7 ? 48 : 0); };
  for (int i = 0; i < 8; ++i) {
    ExpectCursor(Folder(SCENE_MENU), Name("config", i), Name("config", (i + 1) % 8), FromTarget(132, rowY(i), 531, rowY(i) + 23),
                 false, "configuration item " + std::to_string(i));
  }
  // The two choices of items 0..3: the first is lit in setting A (config7),
  // the second in setting B.
  constexpr int kHalfWidth[4] = {172, 128, 128, 64};
  for (int i = 0; i < 4; ++i) {
    const int w = kHalfWidth[i], y = rowY(i);
    ExpectCursor(Folder(SCENE_MENU), "config7.bmp", "config_b.bmp", FromTarget(712 - 16 - w, y, 712 - 17, y + 23), false,
                 "the first choice of item " + std::to_string(i));
    ExpectCursor(Folder(SCENE_MENU), "config_b.bmp", "config7.bmp", FromTarget(728, y, 727 + w, y + 23), false,
                 "the second choice of item " + std::to_string(i));
  }
  // The pips: sound effects full in A, music full in B.
  for (int k = 1; k <= 10; ++k) {
    const int x = 712 - 120 + 24 * (k - 1);
    ExpectCursor(Folder(SCENE_MENU), "config7.bmp", "config_b.bmp", FromTarget(x, rowY(4), x + 23, rowY(4) + 23), false,
                 "sound-effect pip " + std::to_string(k));
    ExpectCursor(Folder(SCENE_MENU), "config_b.bmp", "config7.bmp", FromTarget(x, rowY(5), x + 23, rowY(5) + 23), false,
                 "music pip " + std::to_string(k));
  }
}

TEST_F(MenuPictures, KeyConfigurationMainMenuAndSubMenusCursorsStandApart) {
  for (int i = 0; i < kKeyConfigRows; ++i) {
    const int y = 332 + 32 * i + (i >= kKeyConfigSaveRow ? 24 : 0);
    const std::string lit = Name("keys", i), unlit = Name("keys", (i + 1) % kKeyConfigRows);
    ExpectCursor(Folder(SCENE_MENU), lit, unlit, FromTarget(132, y, 387, y + 23), false, "key row " + std::to_string(i));
    if (i < 7) {
      ExpectCursor(Folder(SCENE_MENU), lit, unlit, FromTarget(420, y - 4, 482, y + 26), false,
                   "the button number of key row " + std::to_string(i));
    }
  }
  ExpectCursor(Folder(SCENE_MENU), "main_lit.bmp", "main_unlit.bmp", FromTarget(422, 751, 602, 783), false,
               "the main menu's middle item");
  for (int i = 0; i < 4; ++i) {
    const int y = 392 + 80 * i;
    ExpectCursor(Folder(SCENE_MENU), Name("match", i), Name("match", (i + 1) % 4), FromTarget(384, y - 32, 640, y + 31), false,
                 "match row " + std::to_string(i));
  }
  for (int i = 0; i < 3; ++i) {
    const int y = 432 + 80 * i;
    ExpectCursor(Folder(SCENE_MENU), Name("difficulty", i), Name("difficulty", (i + 1) % 3), FromTarget(384, y - 32, 640, y + 31),
                 false, "difficulty row " + std::to_string(i));
  }
}

// The replay list's heading band (0x9cffa5) starts at y 312, just above the
// first row's band.
TEST_F(MenuPictures, ReplayListHeadingBandStartsAtY312) {
  const Bmp& list = Picture(Folder(SCENE_MENU), "replay0.bmp");
  ASSERT_TRUE(list.ok());
  int bandTop = -1;
  for (int y = 280; y < 340 && bandTop < 0; ++y) {
    int r, g, b;
    list.At(800 - 112, y - 212, &r, &g, &b);
    if (g > r + 30 && g > b + 10) bandTop = y;
  }
  EXPECT_EQ(bandTop, 312) << "the replay list's heading band";
}

// The replay list's digits (the list index and the date: letter pictures,
// white with a thin dark rim) on the cursor's pale band, with the cursor on
// each row, against a picture of the same list without the letter pictures.
// (White there, the rim and the strokes blend into the band: about 1.7:1.)
TEST_F(MenuPictures, ReplayListDigitsReadOnTheCursorBand) {
  const fs::path f = Folder(SCENE_MENU);  // The digits of row r (target x, 24 high, 18 or 24 apart): the index (124..171), the year
  // (680..751), the month (770..805) and the day (824..859).
  struct Field {
    const char* name;
    int left, right;
  };
  constexpr Field kFields[] = {{"index", 124, 171}, {"year", 680, 751}, {"month", 770, 805}, {"day", 824, 859}};
  for (int r = 0; r < kReplayRows; ++r) {
    const int top = 352 + 40 * r - 12;
    for (const Field& field : kFields) {
      const readingcheck::LettersOnGround m = readingcheck::MeasureLetters(
          Picture(f, Name("replay", r)), Picture(f, Name("replay_bare", r)),
          FromTarget(field.left, top, field.right, top + 23));
      const std::string problem =
          readingcheck::CheckLetters(m, std::string("the ") + field.name + " of replay row " + std::to_string(r));
      EXPECT_TRUE(problem.empty()) << problem;
    }
  }
}

// ---------------------------------------------------------------- the selection screens

void SelectionMatch(int32_t playType) {
  MatchSetup = MatchSetupData{};
  MatchSetup.mode = GAMEMODE_MATCH;
  MatchSetup.playType = playType;
  MatchSetup.controller[0] = 0;
  MatchSetup.controller[1] = playType == PLAYTYPE_NETWORK ? CONTROLLER_REMOTE : CONTROLLER_CPU;
  MatchSetup.handicap[0] = MatchSetup.handicap[1] = 2;
}

// Every panel of the selection screens gone: the backdrop, the bars and the title.
void HidePanels() {
  SelectWorkData& w = SelectWork;
  for (int s = 0; s < kSelectSides; ++s) {
    w.ringAlpha[s] = w.poseAlpha[s] = w.optionsAlpha[s] = w.flash[s] = w.cursorGlow[s] = 0.0f;
  }
  w.stripAlpha = w.stagePanelAlpha = w.whiteOverlay = w.commandPanelAlpha = 0.0f;
  w.sidePanelAlpha = w.settingsPanelAlpha = w.connectPanelAlpha = w.confirmPanelAlpha = 0.0f;
  w.returnPanelAlpha = w.quitPanelAlpha = w.disconnectDim = 0.0f;
}

void ShootSelect() {
  Snap("select.bmp");  // as the scene drew it last
  HidePanels();
  SelectDraw();
  Snap("backdrop.bmp");
  // The 1P side's options panel, the cursor on each row.
  SelectWorkData& w = SelectWork;
  w.sideState[0] = SELECT_SIDE_OPTIONS;
  w.optionsAlpha[0] = 1.0f;
  SnapEach("options", 4, [&w](int r) { w.optionRow[0] = r; }, &SelectDraw);
  // The computer's panel (side 2) open, the cursor on its first row: its
  // values locked (red), then the same values free (grey).
  w.sideState[0] = SELECT_SIDE_READY;
  w.optionsAlpha[0] = 0.0f;
  w.sideState[1] = SELECT_SIDE_OPTIONS;
  w.optionsAlpha[1] = 1.0f;
  w.optionRow[1] = 0;
  for (int free = 0; free < 2; ++free) {
    w.handicapEditable[1] = w.colourEditable[1] = w.schemeEditable[1] = static_cast<uint8_t>(free);
    SelectDraw();
    Snap(free == 0 ? "com_options_locked.bmp" : "com_options_free.bmp");
  }
}

void ShootNetSelect() {
  SelectWorkData& w = SelectWork;
  Snap("lobby.bmp");
  HidePanels();
  const auto draw = [] { SelectDrawPass(&NetSelectDrawPanels); };
  // The side choice, each side lit.
  w.sidePanelAlpha = 1.0f;
  SnapEach("side", 2, [](int side) { NetConfig.playSide = side; }, draw);
  w.sidePanelAlpha = 0.0f;
  // The settings, the cursor on each row; values of setting A (every first
  // choice, delay 1) in those, of setting B (every second choice, delay 3) in one more.
  w.subState = NETSELECT_STATE_SETTINGS;
  w.settingsPanelAlpha = 1.0f;
  const auto settings = [&w](bool a) {
    w.showOpponentChoice = a ? 1 : 0;
    w.colourAllowed = a ? 0 : 1;
    w.handicapAllowed = a ? 0 : 1;
    w.delayChoice = a ? 0 : 2;
  };
  settings(true);
  SnapEach("settings", 6, [&w](int r) { w.settingsRow = r; }, draw);
  settings(false);
  SnapEach("settings_b", 6, [&w](int r) { w.settingsRow = r; }, draw);
  w.settingsPanelAlpha = 0.0f;
  // The connecting side's yes and no over the agreed settings.
  w.subState = NETSELECT_STATE_JOIN_SIDE;
  w.confirmPanelAlpha = 1.0f;
  SnapEach("confirm", 2, [&w](int row) { w.joinConfirmRow = row; }, draw);
}

void ShootArcSelect() {
  SelectWorkData& w = SelectWork;
  Snap("arcselect.bmp");
  HidePanels();
  w.commandPanelAlpha = 1.0f;
  SnapEach("command", 2, [&w](int row) { w.commandCursor = row; }, &ArcSelectDraw);
}

class SelectPictures : public PictureSuite {
 protected:
  static void SetUpTestSuite() {
    RunAll({
        {SCENE_SELECT, [] { SelectionMatch(PLAYTYPE_VS_CPU); }, &ShootSelect, "select-reading"},
        {SCENE_NETSELECT,
         [] {
           SelectionMatch(PLAYTYPE_NETWORK);
           NetConfig.playSide = 0;
         },
         &ShootNetSelect, "lobby-reading"},
        {SCENE_ARCSELECT,
         [] {
           SelectionMatch(PLAYTYPE_VS_CPU);
           MatchSetup.mode = GAMEMODE_ARCADE;
         },
         &ShootArcSelect, "arcade-reading"},
    });
    if (status_ != 0) return;
    Keep(Folder(SCENE_SELECT), "backdrop.bmp", "reading_select_backdrop.bmp");
    Keep(Folder(SCENE_NETSELECT), "settings4.bmp", "reading_net_settings.bmp");
    Keep(Folder(SCENE_NETSELECT), "settings_b0.bmp", "reading_net_settings_row0.bmp");
    Keep(Folder(SCENE_NETSELECT), "side0.bmp", "reading_net_side.bmp");
    Keep(Folder(SCENE_SELECT), "com_options_locked.bmp", "reading_com_options.bmp");
  }
};

// The planet's textures meet themselves on the meridian facing the camera,
// which the picture shows down its middle (x 400). Each screen is compared
// between its bars and below its title plate, on the rows where no centred
// label or help line crosses the middle (bands run across without a step).
TEST_F(SelectPictures, BackdropHasNoSeamAndIsNotOneFlatColour) {
  struct Rows {
    int32_t scene;
    const char* picture;
    int top, bottom;
  };
  const Rows rows[] = {
      {SCENE_SELECT, "select.bmp", 60, 480},      {SCENE_SELECT, "backdrop.bmp", 60, 500},
      {SCENE_NETSELECT, "lobby.bmp", 60, 200},    {SCENE_NETSELECT, "lobby.bmp", 310, 480},
      {SCENE_ARCSELECT, "arcselect.bmp", 60, 160}, {SCENE_ARCSELECT, "arcselect.bmp", 350, 480},
  };
  for (const Rows& r : rows) {
    const Bmp& screen = Picture(Folder(r.scene), r.picture);
    ASSERT_TRUE(screen.ok()) << r.picture;
    const std::string seam = readingcheck::CheckNoSeam(screen, 400, r.top, r.bottom,
                                                       std::string(r.picture) + " rows " + std::to_string(r.top) +
                                                           ".." + std::to_string(r.bottom - 1));
    EXPECT_TRUE(seam.empty()) << seam;
  }
  // The planet's face (the middle of the screen below the title plate): seas
  // and land, not one colour.
  const Bmp& backdrop = Picture(Folder(SCENE_SELECT), "backdrop.bmp");
  const double offHue = readingcheck::OffHueShare(backdrop, Box{250, 80, 550, 380}, 40.0);
  // (The flat cyan ball had none off its hue.)
  EXPECT_GE(offHue, 0.05) << "the planet's face is of one colour: " << offHue * 100 << "% of it off its main hue";
}

// The network settings, side choice and confirmation, the arcade control
// types and the options panel.
TEST_F(SelectPictures, CursorsStandApart) {
  const fs::path f = Folder(SCENE_NETSELECT);
  const auto rowY = [](int r) { return r <= 3 ? 332 + 48 * r : 428 + 48 * r; };
  // The settings rows' bands follow the cursor.
  for (int r = 0; r < 6; ++r) {
    ExpectCursor(f, Name("settings", r), Name("settings", (r + 1) % 6), FromTarget(237, rowY(r) - 12, 387, rowY(r) + 12),
                 true, "settings row " + std::to_string(r));
  }
  // Values: in setting A every row's first choice is current, in B the second
  // (the delay's third); read on the cursor's row (its band lit) and with the
  // cursor on BACK (the row's band dark).
  for (int r = 0; r < 4; ++r) {
    const int first = r == 3 ? 532 : 592, y = rowY(r);
    const int second = first + 120 * (r == 3 ? 2 : 1);
    for (int cursor : {r, 5}) {
      const std::string a = Name("settings", cursor), b = Name("settings_b", cursor);
      const std::string on = cursor == r ? " (its band lit)" : " (its band dark)";
      ExpectCursor(f, a, b, FromTarget(first - 50, y - 12, first + 50, y + 12), false,
                   "the first value of settings row " + std::to_string(r) + on);
      ExpectCursor(f, b, a, FromTarget(second - 50, y - 12, second + 50, y + 12), false,
                   "the last value of settings row " + std::to_string(r) + on);
    }
  }
  // The side choice and the yes and no rows: their bands follow the cursor.
  for (int i = 0; i < 2; ++i) {
    const int y = 452 + 48 * i;
    ExpectCursor(f, Name("side", i), Name("side", 1 - i), FromTarget(437, y - 12, 587, y + 12), true,
                 "side choice row " + std::to_string(i));
    const int yes = 612 + 48 * i;
    ExpectCursor(f, Name("confirm", i), Name("confirm", 1 - i), FromTarget(472, yes - 12, 552, yes + 12), true,
                 "confirmation row " + std::to_string(i));
  }
  for (int i = 0; i < 2; ++i) {
    const int y = 452 + 72 * i;
    ExpectCursor(Folder(SCENE_ARCSELECT), Name("command", i), Name("command", 1 - i), FromTarget(332, y - 32, 692, y + 32),
                 true, "arcade control type " + std::to_string(i));
  }
  // The options panel of the 1P side (centre x 212): its rows' labels; the
  // lit row has a band of its own.
  for (int r = 0; r < 4; ++r) {
    const int y = 502 + 60 * r;
    const Box label = r == 3 ? FromTarget(148, y - 12, 276, y + 12) : FromTarget(148, y - 24, 276, y);
    ExpectCursor(Folder(SCENE_SELECT), Name("options", r), Name("options", (r + 1) % 4), label, true,
                 "options row " + std::to_string(r));
  }
  // The computer's panel (centre x 812): its locked values (red) against the
  // same values free (grey), rows 1 and 2 (the cursor on row 0): the red
  // letters read on their plate as the grey ones do (a pure dark red,
  // 0x800000, measured about 1.8:1).
  for (int r = 1; r < 3; ++r) {
    const int y = 502 + 60 * r;
    const readingcheck::CursorItem item = readingcheck::MeasureCursorItem(
        Picture(Folder(SCENE_SELECT), "com_options_locked.bmp"), Picture(Folder(SCENE_SELECT), "com_options_free.bmp"),
        FromTarget(748, y, 875, y + 23));
    EXPECT_GT(item.changed, 50) << "the computer's value of row " << r << " is not red";
    EXPECT_GE(readingcheck::Contrast(item.lit, item.ground), readingcheck::kLeastContrast)
        << "the computer's locked value of row " << r << ": red letters " << item.lit << " on " << item.ground;
    EXPECT_GE(readingcheck::Contrast(item.unlit, item.ground), readingcheck::kLeastContrast)
        << "the computer's free value of row " << r << ": grey letters " << item.unlit << " on " << item.ground;
  }
}

// The network settings find their cursor at a glance as the side choice
// does: the whole band of the row under the cursor lights up, not its label
// alone. Read on the band left of the labels (x 120..228), where nothing
// but the band and what lies under it is drawn: the row lit against the same
// row unlit, and the side choice's rows the same way.
TEST_F(SelectPictures, NetworkSettingsCursorLightsItsRowAsTheSideChoiceDoes) {
  const fs::path f = Folder(SCENE_NETSELECT);
  const auto band = [](int y) { return FromTarget(120, y - 10, 228, y + 10); };
  const auto expectLit = [&f, &band](const std::string& lit, const std::string& unlit, int y, const std::string& what) {
    const double on = readingcheck::MeanLuminance(Picture(f, lit), band(y));
    const double off = readingcheck::MeanLuminance(Picture(f, unlit), band(y));
    // (Every band alike, only the label lit, measured 1:1.)
    EXPECT_GT(on, off) << what;
    EXPECT_GE(readingcheck::Contrast(on, off), readingcheck::kLeastContrast)
        << what << ": the band under the cursor " << on << " against " << off << " without it";
  };
  for (int r = 0; r < 6; ++r) {
    const int y = r <= 3 ? 332 + 48 * r : 428 + 48 * r;
    expectLit(Name("settings", r), Name("settings", (r + 1) % 6), y, "settings row " + std::to_string(r));
  }
  for (int i = 0; i < 2; ++i) {
    expectLit(Name("side", i), Name("side", 1 - i), 452 + 48 * i, "side choice row " + std::to_string(i));
  }
}

}  // namespace
