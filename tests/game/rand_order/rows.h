// The rows of the random-order table (rand_order_test.cpp), one list per group
// of modules. A row names one place that makes two or more random draws in
// one go, sets the battle up for it, and gives the draws it must make, in
// order.
#pragma once
#include <ostream>
#include <vector>

#include "game/shell/tables.h"
#include "support/random_log.h"

struct RandOrderRow {
  // What draws, and when ("PELLA missile 100, age 20: smoke, exhaust").
  const char* site;
  // The fighter of side 1 (side 2 is a ROSK); see KindsTest.
  CharaId attacker;
  // Sets up what the row needs, then log.Start() and runs the update or
  // create whose draws are checked (log.Stop() may end the noting early).
  void (*run)(RandomLog& log);
  // The draws wanted, as DrawsMatch reads them ("f(-3.14159,3.14159) i(0,100) f").
  const char* want;
};
inline void PrintTo(const RandOrderRow& row, std::ostream* os) { *os << row.site; }

std::vector<RandOrderRow> RandOrderRowsCommon();
std::vector<RandOrderRow> RandOrderRowsPellaVirneLumen();
std::vector<RandOrderRow> RandOrderRowsJessaRoskEbbeBexil();
std::vector<RandOrderRow> RandOrderRowsXrotorDobraCorvi();
std::vector<RandOrderRow> RandOrderRowsQuillGorseWren();
std::vector<RandOrderRow> RandOrderRowsFenwyTaviel();
