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
