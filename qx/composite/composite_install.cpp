// The composite controls' start-up (composite_install.h).
#include "qx/composite/composite_install.h"

void composite_install() {
}
