#include "rand_order/rows.h"

std::vector<RandOrderRow> RandOrderRowsQuillGorseWren() {
  return {
  };
}
