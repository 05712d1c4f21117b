// Fills the framework's entries that open the interface editor's windows.
#include "qx/ifedit/ifedit_install.h"

#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/skin_browser.h"
#include "qx/ifedit/stock_textures.h"
#include "qx/ifedit/system_tools.h"

void ifedit_install() {
  interface_editor_install();
  stock_textures_install();
  system_tools_install();
  skin_browser_install();
}
