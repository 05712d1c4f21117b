// The composite controls' start-up (composite_install.h).
#include "qx/composite/composite_install.h"

#include "qx/composite/customize_toolbar.h"

void composite_install() {
  toolbar_customize_dialog_set(customize_toolbar_dialog_run);
}
