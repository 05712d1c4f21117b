// DynamicInterface: the control list, routing into containers, the
// container stack, lookups and clearing (dynamic_interface.h).
#include "qx/forms/dynamic_interface.h"

#include "qx/controls/checkbox.h"
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/controls/group_box.h"
#include "qx/forms/form_classes.h"
#include "qx/system/fatal.h"

// Every added control is first recorded in the `controls` list and only then placed. With a
// container open, the top stack entry decides where it goes; with none open, it goes into the row
// layout and is announced through control_added. Pushing and popping containers between adds
// therefore decides where the controls land, so pushes and pops must balance. The list alone
// carries ownership, while the stack, the layout and the focus pointer merely refer to its
// controls, and clear resets them together.
DynamicInterface::DynamicInterface() = default;

DynamicInterface::~DynamicInterface() { clear(); }

Control* DynamicInterface::find_control(const char* name) {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < controls.count; ++i) {
    Control* c = controls.get(i)->control;
    if (c->name.equals(name)) return c;
  }
  return nullptr;
}

bool DynamicInterface::route_to_container(Control* control, uint32_t flags) {
  FormContainerEntry* top = stack.get(stack.count - 1);
  // Every entry of the stack holds the container it was pushed with.
  if (!top->container) internal_fatal_error(__FILE__, __LINE__);
  switch (top->kind) {
    case form_container_checkbox:
      // The control is handed to the box before its dependency kind is looked at, and a kind
      // already set by the caller is kept.
      static_cast<CheckboxControl*>(top->container)->dependent_add(control, flags);
      // The block follows its check box unless it names a dependency of its own.
      if (control->dependency_kind == dependency_none) control->dependency_kind = form_depends_on_owner;
      return true;
    case form_container_drawer_bar:
      return form_drawer_folder_control_add(top->container, top->index, control, flags);
    case form_container_group:
      static_cast<GroupboxControl*>(top->container)->item_add(control, flags);
      return true;
    case form_container_indexed:
      return top->indexed ? top->indexed->control_add_at(top->index, control, flags) : false;
    default: return false;  // kept in the list only
  }
}

bool DynamicInterface::add(Control* control, uint32_t flags) {
  if (!control) fatal_error("form: no control to add");
  // Recording comes before routing, so the form owns the control even when this method answers
  // false. A caller must not delete it on that answer.
  controls.add(FormControlEntry{control, flags});
  if (stack.count > 0) return route_to_container(control, flags);
  // This flag is looked at only when no container is open; inside one, the word is passed on to
  // the container as it is.
  if (flags & form_outside_rows) return false;
  row_layout.add(control, flags);
  control_added(control, flags);
  return true;
}

// ---- containers ----

void DynamicInterface::add_bar_folder(const char* text) {
  const FormContainerEntry* top = container_top();
  if (!top || top->kind != form_container_drawer_bar) return;
  int folders = form_drawer_folder_add(top->container, text ? text : "");
  // The answer is used as a folder count, so the new folder is the last one: an answer of 3 makes
  // folder 2 current. An answer of 0 or less falls back to folder 0.
  stack.get(stack.count - 1)->index = folders > 0 ? folders - 1 : 0;
}

void DynamicInterface::end_bar() {
  const FormContainerEntry* top = container_top();
  if (top && top->kind == form_container_drawer_bar) pop_container();
}

CheckboxControl* DynamicInterface::push_checkbox_dependency() {
  Control* last = last_control();
  if (!last || last->kind != control_kind_checkbox) return nullptr;
  CheckboxControl* box = dynamic_cast<CheckboxControl*>(last);
  if (!box) return nullptr;
  stack.add(FormContainerEntry{form_container_checkbox, box, 0, nullptr});
  return box;
}

void DynamicInterface::push_indexed(Control* container, FormIndexedContainer* indexed, int index) {
  // Nothing is pushed for a null argument, so a pop_container meant to match this call would then
  // remove the entry below.
  if (!container || !indexed) return;
  stack.add(FormContainerEntry{form_container_indexed, container, index, indexed});
}

void DynamicInterface::pop_container() {
  if (stack.count > 0) stack.remove_range(stack.count - 1, stack.count - 1);
}

const FormContainerEntry* DynamicInterface::container_top() const {
  return stack.count > 0 ? const_cast<Throng<FormContainerEntry>&>(stack).get(stack.count - 1) : nullptr;
}

// ---- queries ----

Control* DynamicInterface::control_at(int i) {
  FormControlEntry* e = controls.get(i);
  return e ? e->control : nullptr;
}

uint32_t DynamicInterface::flags_at(int i) {
  FormControlEntry* e = controls.get(i);
  return e ? e->flags : 0;
}

Control* DynamicInterface::last_control() { return control_at(controls.count - 1); }

int DynamicInterface::index_of(const Control* control) {
  for (int i = 0; i < controls.count; ++i)
    if (controls.get(i)->control == control) return i;
  return -1;
}

void DynamicInterface::attach_to(FormWindow* window) {
  if (!window) return;
  for (int i = 0; i < controls.count; ++i) controls.get(i)->control->window_set(window);
}

void DynamicInterface::clear() {
  // Newest first: items go before the boxes that hold them.
  for (int i = controls.count - 1; i >= 0; --i) delete controls.get(i)->control;
  // The controls are already destroyed here, so the layout, the stack and the focus pointer must
  // all be emptied too, or they would keep dangling pointers.
  controls.clear();
  row_layout = ArrangeList();
  values.clear();
  stack.clear();
  focus_control = nullptr;
}
