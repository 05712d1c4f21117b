// The drawer bar's row of the form-class table (form_drawer_class.h).
#include "qx/forms/form_drawer_class.h"

#include "qx/composite/bar_drawer.h"
#include "qx/controls/page_step_hooks.h"
#include "qx/forms/form_classes.h"

namespace {

Control* drawer_bar_make() { return new BarDrawerControl(); }

// Answers the folder count afterwards (0 when the bar is no drawer).
int drawer_folder_add(Control* bar, const char* name) {
  DrawerControl* drawer = dynamic_cast<DrawerControl*>(bar);
  if (!drawer) return 0;
  drawer->folder_add(name, nullptr, nullptr);
  return drawer->folder_count();
}

bool drawer_folder_control_add(Control* bar, int folder, Control* control, uint32_t flags) {
  DrawerControl* drawer = dynamic_cast<DrawerControl*>(bar);
  return drawer && drawer->folder_control_add(folder, control, flags);
}

// Ctrl+Tab's step: a drawer opens its next or previous folder, wrapping.
bool drawer_page_step(Control* control, int delta) {
  DrawerControl* drawer = dynamic_cast<DrawerControl*>(control);
  return drawer && drawer->folder_step(delta);
}

}  // namespace

void form_drawer_class_register() {
  form_class_register(form_class_drawer_bar, drawer_bar_make, nullptr);
  form_drawer_hooks.folder_add = drawer_folder_add;
  form_drawer_hooks.folder_control_add = drawer_folder_control_add;
  page_step_hooks.step = drawer_page_step;
}
