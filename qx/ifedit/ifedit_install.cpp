// Fills the framework's entries that open the interface editor's windows.
#include "qx/ifedit/ifedit_install.h"

#include "qx/ifedit/stock_textures.h"

void ifedit_install() {
  stock_textures_install();
}
