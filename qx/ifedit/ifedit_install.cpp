// Fills the framework's entries that open the interface editor's windows.
#include "qx/ifedit/ifedit_install.h"

void ifedit_install() {
}
