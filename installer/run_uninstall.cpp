#include "installer/run_uninstall.h"

bool run_uninstall(const String& product_name_w) { return false; }
