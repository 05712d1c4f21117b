// Message digests for the network clients (MD5 for authentication and
// checksums). The digests are owned by the core, which also names unsafe
// file names by their MD5; this header gives them to the network layer.
#pragma once

#include "qx/core/digest.h"
