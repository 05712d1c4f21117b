// The composite controls' start-up (composite_install.h).
#include "qx/composite/composite_install.h"

#include "qx/composite/chooser_makers.h"

void composite_install() {
  chooser_makers_install();
}
