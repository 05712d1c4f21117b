/*
 * Keeps the product name in one static buffer, so a pointer handed out earlier shows later
 * changes.
 */
#include "qx/system/vendor_name.h"

#include <cstring>

namespace {
char product_name[128] = "tabrellex";
}

const char* vendor_product_name() { return product_name; }

void vendor_product_name_set(const char* name) {
  if (!name) name = "";
  std::strncpy(product_name, name, sizeof product_name - 1);
  product_name[sizeof product_name - 1] = 0;
}
