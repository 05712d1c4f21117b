// The product's version line: "<product> <version> <edition> (<OS>[, IE <v>])",
// from the vendor record, the operating-system name and the browser version.
#pragma once

#include "qx/core/string.h"

void version_text_make(String& out);
