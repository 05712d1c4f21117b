// Uninstall mode: removes the installed product of the given name.
#pragma once

#include "qx/core/string.h"

// True when the product was removed. For now it removes nothing and answers
// false (the uninstaller is not built yet).
bool run_uninstall(const String& product_name_w);
