// Fills the framework's entries that open the interface editor's windows.
#include "qx/ifedit/ifedit_install.h"

#include "qx/ifedit/interface_editor.h"

void ifedit_install() {
  interface_editor_install();
}
