// Set-ups the random-order rows share: a fighter's handler at a frame, a shot
// at an age, a hit area's touch, a seed that reaches a branch behind a draw,
// reading ahead in the sequence, and building long want strings.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/weapons/flash.h"
#include "support/random_log.h"

// Side 1's fighter in `action` at `frame`, moving at `speed` (in form `form`
// when it is not 0), with gauges to spare; then that frame of its act
// handler noted.
void ActAt(RandomLog& log, bool (*act)(PlayerData*), int action, int frame, float speed = 0.0f, int form = 0);

// One of side 1's missiles of `chara` and `code` (made at x -200), brought to
// `age` by its own updates; then the update of that age noted.
void MissileAtAge(RandomLog& log, CharaId chara, int code, int age);

// A hit area of `chara` and `code` of side 1 on side 2's fighter; then its
// touch on that fighter noted.
void FlashTouch(RandomLog& log, CharaId chara, int code, void (*onHit)(FlashHit&, PlayerData&));

// The computer rule `cpu` of side 1 at GameFrame `frame` (difficulty HARD, in
// steering mode `mode`, its hyper gauge full and both energies at 1.0): side
// 2's fighter in `opponentAction` `distance` away, unshielded; then that
// frame of the rule noted (the fighter's own action, frame and heat as the
// row left them).
void CpuFrame(RandomLog& log, void (*cpu)(PlayerData*, ButtonWord*), int frame, ActionCode opponentAction,
              float distance, int mode = 1);
// Side 1's fighter in a move (ACTION_SHIELD, a common action that no
// computer rule names) at `frame`, with `heat`: the cancel attempt of the
// computer rules draws from frame 20 on, every fourth frame, at heat 1.0 or
// more.
void InMove(int frame, float heat);
// The same, the key word it wrote returned.
ButtonWord CpuKeys(RandomLog& log, void (*cpu)(PlayerData*, ButtonWord*), int frame, ActionCode opponentAction,
                   float distance, int mode = 1);

// The sequence seeded with the first seed from 0 on for which `fits` holds of
// the draws it would make next, so a row can reach a branch behind a draw.
template <typename Fits>
void SeedWhere(Fits fits) {
  for (uint32_t s = 0; s < 10000; ++s) {
    kiva::SeedRandom(s);
    if (fits()) {
      kiva::SeedRandom(s);
      return;
    }
  }
  ADD_FAILURE() << "no seed fits";
}

// What the sequence gives next, read without using it up: the state is put
// back when the reader ends. Draws of one range look alike in the log, so a row
// with such draws also checks which value went where.
class Ahead {
 public:
  Ahead();
  ~Ahead();
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;
  float F(float min, float max);
  int I(int min, int max);

 private:
  uint32_t state_;
};
// The next two values of RandFloat(min, max), read ahead the same way.
std::array<float, 2> NextTwo(float min, float max);

// Want words: `words` n times (each copy followed by a space), and lists
// joined by spaces.
std::string Times(int n, const std::string& words);
std::string Cat(std::initializer_list<std::string> parts);
// A want string kept as long as the program runs.
const char* Want(const std::string& words);
