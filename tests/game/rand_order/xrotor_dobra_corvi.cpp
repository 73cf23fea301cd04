#include "rand_order/rows.h"

std::vector<RandOrderRow> RandOrderRowsXrotorDobraCorvi() {
  return {
  };
}
