// The public headers of the core: text, memory and the number helpers.
#pragma once

#include "qx/core/memory.h"
#include "qx/core/random.h"
#include "qx/core/string.h"
