#include "qx/help/help_viewer_main.h"

bool help_viewer_main() { return false; }
