// Growth rule of Throng blocks.
#include "qx/containers/throng.h"

int throng_growth_capacity(int n, int element_size) {
  if (element_size < 1) element_size = 1;
  long long h = (3LL * n) / 2;
  if (h <= 6) return 6;
  // With 4-byte values, 100 gives 150 slots, but 2000 gives 4048, since 12000 bytes exceed 8192.
  if (h * element_size <= 8192) return static_cast<int>(h);
  return n + 8192 / element_size;
}
