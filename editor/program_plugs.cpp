// The editor's plug points, installed at start-up.
#include "editor/program_plugs.h"

#include "editor/contact_dialog.h"
#include "editor/crash_transport.h"
#include "editor/net_settings.h"
#include "qx/ifedit/ifedit_install.h"

void program_plugs_install() {
  net_settings_install();
  crash_transport_install();
  contact_dialog_install();
  ifedit_install();
}
