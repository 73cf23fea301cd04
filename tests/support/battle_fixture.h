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

// A character's scripted moves: side 1 plays `chara` against ROSK (a fighter
// that only stands), keys from side 1's script counted from kStartFrame.
class CharaMoveTest : public BattleTest {
 protected:
  static constexpr int kStartFrame = 220;  // buttons are live from battle frame 200
  PlayerData& P();
  PlayerData& O();
  // Runs to the start frame and places side 1 `distance` left of side 2 with
  // the hyper gauge given and both energies full.
  void BeginMoves(CharaId chara, int scheme, float distance, float hyper);
  // Side 1 holds `w` over the frames [from, to) after the start frame.
  void Keys(int from, int to, ButtonWord w);
  // Runs n frames, noting side 1's action and frame after each.
  std::vector<std::pair<int, int>> Run(int n);
  // Ends the battle as a quit and forgets the script.
  void EndMoves();
};
