// InterfaceEditor: its two preview windows in the "Preview" group box, the
// focus elements of the first, the toolbar rebuild requests of the second
// and the group box's own click (interface_editor.h, preview_windows.h).
#include "qx/forms/qx_config.h"
#include "qx/ifedit/interface_editor.h"

void InterfaceEditor::previews_build() {
  preview_active.editor = this;
  preview_inactive.editor = this;
  preview_group.items_add_va(&preview_active, static_cast<uint32_t>(arrange_fills_height), &preview_inactive,
                             static_cast<uint32_t>(arrange_fills_height), nullptr);
  previews[0] = &preview_active;
  previews[1] = &preview_inactive;
  preview_focus_elements_update();
}

bool InterfaceEditor::preview_focus_elements_update() {
  bool separate = setting_bool(preview_separate_focus_setting);
  preview_active.focus_elements_set(separate, focus_brightness());
  return separate;
}

void InterfaceEditor::preview_toolbar_rebuild_request(bool force) { preview_inactive.toolbar_rebuild_request(force); }

void InterfaceEditor::preview_settings_notify(WPARAM code, LPARAM argument) {
  if (code != BROADCAST_SETTING_CHANGED && code != BROADCAST_SETTING_REFRESH) return;
  if (setting_flags(static_cast<int>(argument)) & interface_editor_toolbar_setting_flags)
    preview_toolbar_rebuild_request(true);
}

bool InterfaceEditor::left_down_hook(Control* control, int x, int y, int flags) {
  if (control == &preview_group) {
    element_select(preview_element(pe_control_box));
    return true;
  }
  return FormWindow::left_down_hook(control, x, y, flags);
}
