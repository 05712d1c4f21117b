// The composite controls' start-up (composite_install.h).
#include "qx/composite/composite_install.h"

#include "qx/composite/status_bar_hooks.h"

void composite_install() {
  status_bar_hooks_install();
}
