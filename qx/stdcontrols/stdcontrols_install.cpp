/*
 * Connects the standard controls to code that knows them only through tables of function pointers.
 * Makers and copiers go into the control factories by control kind, so a control can be created
 * from its kind alone. Editbox events travel from the box through the hook table to small
 * forwarding functions here, and from there to the methods of the box's window. The remaining
 * features are hooked up by their own install functions, and all of it has to run before a window
 * relies on these controls.
 */
#include "qx/stdcontrols/stdcontrols_install.h"

#include "qx/controls/control_factory.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/stdcontrols/developer_tools.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_menu_rename.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/stdcontrols/window_capture.h"

namespace {

// The hook table holds plain function pointers, so each of these passes the event on to a method
// of the window, where a class such as SpellCheckWindow can override it.
void changing(FormWindow* window, EditboxControl* box) { window->editbox_changing(box); }
void changed(FormWindow* window, EditboxControl* box) { window->editbox_changed(box); }
bool mode_query(FormWindow* window, EditboxControl* box) { return window->editbox_mode_query(box); }
bool caret_query(FormWindow* window, EditboxControl* box, int& position) {
  return window->caret_move_query(box, position);
}
void caret_moved(FormWindow* window, EditboxControl* box) { window->caret_moved(box); }
void scrolled(FormWindow* window, EditboxControl* box) { window->editbox_scrolled(box); }
void selection_changed(FormWindow* window, EditboxControl* box) { window->editbox_selection_changed(box); }

}  // namespace

void dialog_text_view_run(FormWindow* owner, const String& title, const String& text) {
  text_view_show(owner, title.c_str(), text, nullptr, 0);
}

void stdcontrols_install() {
  control_factory_set(control_kind_editbox, control_maker<EditboxControl>, control_copier<EditboxControl>);
  control_factory_set(control_kind_text, control_maker<TextControl>, control_copier<TextControl>);
  // No copier is registered for this kind, nor for the tree below.
  control_factory_set(control_kind_listbox, control_maker<ListboxControl>, nullptr);
  control_factory_set(control_kind_combobox, control_maker<ComboboxControl>, control_copier<ComboboxControl>);
  control_factory_set(control_kind_glyph_combobox, control_maker<GlyphComboboxControl>,
                      control_copier<GlyphComboboxControl>);
  combobox_table_hooks_install();
  combobox_window_hooks_install();
  control_factory_set(control_kind_tree, control_maker<TreeControl>, nullptr);
  // The entries are matched by position, and several share one signature, so the compiler would
  // not notice two of them swapped.
  editbox_window_hooks = EditboxWindowHooks{changing, changed, mode_query, caret_query,
                                            caret_moved, scrolled, selection_changed};
  message_box_windows_install();
  balloon_help_install();
  developer_tools_install();
  control_capture_dialog_install();
  window_capture_install();
  menu_rename_editbox_install();
  dialog_hooks.text_view_show = dialog_text_view_run;
}
