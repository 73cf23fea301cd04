#include "engine/app/math.h"
#include "game/weapons/missile.h"
#include "rand_order/rows.h"
#include "support/kinds_fixture.h"

namespace {

// One of side 1's missiles of `code`, brought to `age` by its own updates, then
// the update of that age noted.
void MissileAtAge(RandomLog& log, CharaId chara, int code, int age) {
  const float from[3] = {-200.0f, 0.0f, 0.0f};
  MissileCreateTable[chara](code, from, 0.0f, kSerial1, 0, 1, 0);
  while (MissileList[0].age < age) MissileUpdate();
  log.Start();
  MissileUpdate();
}

}  // namespace

std::vector<RandOrderRow> RandOrderRowsPellaVirneLumen() {
  return {
      {"PELLA missile 100, age 20: smoke, then exhaust code and turn", CHARA_PELLA,
       [](RandomLog& log) { MissileAtAge(log, CHARA_PELLA, 100, 20); },
       "f(-3.14159,3.14159) i(0,100) f(-0.2,0.2)"},
      {"PELLA missile 150, age 101: smoke, then exhaust code and turn", CHARA_PELLA,
       [](RandomLog& log) { MissileAtAge(log, CHARA_PELLA, 150, 101); },
       "f(-3.14159,3.14159) i(0,100) f(-0.2,0.2)"},
  };
}
