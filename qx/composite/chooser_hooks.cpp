// ChooserHooks: the table (chooser_hooks.h).
#include "qx/composite/chooser_hooks.h"

ChooserHooks chooser_hooks;
