// A character's road through the whole game as a player meets it, shared by
// the characters' road tests: from the title, a match against the computer
// at EASY with the character chosen for side 1 on the selection (against a
// chosen opponent), a fight the character wins with the computer starting on
// its last legs, the result with the winner's picture, caption, backdrop,
// win font and message, and back to the title. And one OpenGL picture of the
// character mid-move from a short scripted battle, saved for a person to look
// at.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/tables.h"

namespace chararoad {

struct Road {
  CharaId chara;
  CharaId opponent;
  // The first player's keys on fight frame f (f counts from the fight's start).
  ButtonWord (*fightKeys)(int f);
  // An arcade opponent: no roster of the selection holds it, so the first
  // side takes the pick under its cursor and the pick becomes the character
  // as the selection hands the match over (what the arcade course does).
  bool arcadeOpponent = false;
};

// What the road saw.
struct Seen {
  std::vector<int32_t> visits;  // each scene entered
  bool unlocked = false;        // the character on the roster when the selection opened
  bool offRoster = false;       // no entry of the selection's roster was the character
  int32_t chosen[2] = {-1, -1}; // MatchSetup.chara on leaving the selection
  BattleResult result{};
  bool picture = false, caption = false, backdrop = false, font = false;
  std::u32string message, expectedMessage;
  std::vector<std::string> errors;
  std::vector<std::string> logFailures;  // failure lines of the engine's log
  int exitCode = -1;
  MatchSetupData battleSetup{};  // the match as the battle began
};

// Runs the road headless (null device); a tag names its folder.
Seen RunRoad(const Road& road, const char* tag);
// What the result scene shows now (result, picture, caption, backdrop, win
// font and message, and the message the text table holds for it).
void NoteResult(Seen* seen);
// A local match of `chara` (colour A, side 1) against `opponent` (colour B)
// at EASY on stage 6 with music 10, as a test sets one up to start a battle
// straight from the logo.
MatchSetupData LocalMatch(CharaId chara, CharaId opponent);
// A fight script: WA pressed every 40 frames, stepping toward the opponent in between.
ButtonWord TapWaAndStepIn(int f);
// What a road the character won shows: every scene of the road and back to
// the title, the pick of both sides, the character's win with its result
// picture, caption, backdrop, win font and message (whose key starts with
// `messagePrefix`), and no failure in the engine's log.
void ExpectWonToHerResult(const Seen& r, CharaId chara, CharaId opponent, const char* messagePrefix);
// The scenes a finished road enters, in order.
std::vector<int32_t> RoadScenes();

// The arcade road of a character the arcade rules unlock: the run's own
// game.sys holds the defaults with `road.chara` unlocked; from the title,
// ARCADE at EASY, the character picked on the arcade selection (`unlocked`
// says whether it was unlocked as the selection opened), the course's first
// battle won as on the match road, and the result read; the run ends there.
// `road.opponent` is not used (the course picks it).
Seen RunArcadeRoad(const Road& road, const char* tag);
std::vector<int32_t> ArcadeRoadScenes();

// A short scripted battle from the start, `chara` (colour A) against a
// standing `opponent` (colour B) on stage 6, with `keys` for side 1 (battle
// frame f); `take` says on which frame (after its drawing) the picture is
// saved. Runs on OpenGL in a child process; returns 0 when saved, 77 when
// there is no OpenGL context, 2 when the engine failed, 3 when no picture
// was saved, 4 when the shot's check failed.
struct Shot {
  CharaId chara;
  CharaId opponent;
  ButtonWord (*keys)(int frame);
  bool (*take)();
  int lastFrame;  // the run gives up after this battle frame
  // After the run (in the child): false when what the picture should show
  // was not on screen (the result is then 4). May be null.
  bool (*check)();
  // Called before each battle frame's update (a shot that sets the stage
  // mid-battle, e.g. a full gauge). May be null.
  void (*beforeFrame)() = nullptr;
};
int SavePicture(const Shot& shot, const std::filesystem::path& file, const char* tag);

// Pixels of the saved picture near a colour (each channel within 40).
int CountNear(const std::string& bmp, uint32_t rgb);

}  // namespace chararoad
