// Shared by the battle tests: a save folder, the registry's tables, default
// settings, a match setup of two local sides and scripted key words.
#pragma once
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/battle/battle.h"
#include "support/savepath_fixture.h"

// Key words by frame: each entry holds a word for the frames [from, to).
struct KeyScript {
  struct Span {
    int side, from, to;
    ButtonWord word;
  };
  std::vector<Span> spans;
  void Hold(int side, int from, int to, ButtonWord word) { spans.push_back({side, from, to, word}); }
  void Tap(int side, int frame, ButtonWord word) { spans.push_back({side, frame, frame + 1, word}); }
  static ButtonWord Read(void* self, int side, int frame);
};

// A MATCH of two characters on stage BF with music 10 and normal handicaps,
// side 2 in colour B; two computers play against each other, any other pair
// of controllers is two local sides.
MatchSetupData TwoFighterMatch(CharaId side1, CharaId side2, int32_t controller1, int32_t controller2,
                               int32_t difficulty = DIFFICULTY_NORMAL);

// A character's fighters without its moves, while this lives: its two action
// selectors are taken out of the tables, so its fighters play the common
// actions only (stand, move, dash, shield), as a fighter of a CharaId without
// a character does. The selectors go back when it ends.
class WithoutMoves {
 public:
  explicit WithoutMoves(CharaId chara);
  ~WithoutMoves();
  WithoutMoves(const WithoutMoves&) = delete;
  WithoutMoves& operator=(const WithoutMoves&) = delete;

 private:
  CharaId chara_;
  SelectActionFn selectA_;
  SelectActionFn selectB_;
};

class BattleTest : public SaveFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // MATCH mode, two local sides (devices 0 and 1), PELLA against ROSK.
  static MatchSetupData LocalSetup();
  // Makes the setup current and asks for the battle's start; keys from script.
  void Start(const MatchSetupData& setup);
  // Runs GameUpdate (and the main loop's fade step) n times, or until the
  // battle ends; returns the frames run.
  int Step(int n);
  // Runs until GameFrame reaches the value (or the battle ends).
  void StepToFrame(int frame);
  bool Ended() const;
  KeyScript script;
  bool begun = false;  // GameUpdate ran since Start
};
