// The composite controls' start-up (composite_install.h).
#include "qx/composite/composite_install.h"

#include "qx/composite/chooser_makers.h"
#include "qx/composite/customize_toolbar.h"
#include "qx/composite/path_bar.h"
#include "qx/composite/status_bar_hooks.h"
#include "qx/controls/control_factory.h"

// Connects the toolbar to its customise dialog and the control factory to the path bar's maker,
// and has the chooser makers and status bar hooks install themselves.
void composite_install() {
  toolbar_customize_dialog_set(customize_toolbar_dialog_run);
  chooser_makers_install();
  status_bar_hooks_install();
  control_factory_set(control_kind_path_bar, path_bar_make, nullptr);
}
