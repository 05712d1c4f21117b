// The framework layers below the interface editor, installed once per test
// program: the key tables, the controls' hooks, the standard and composite
// controls, and the forms layer's hooks.
#pragma once

#include "qx/composite/composite_install.h"
#include "qx/controls/menu_window.h"
#include "qx/forms/forms_hooks.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/window/key_tables.h"

inline void ifedit_layers_install_once() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  key_tables_fill();
  controls_hooks_install();
  stdcontrols_install();
  composite_install();
  forms_hooks_install();
}
