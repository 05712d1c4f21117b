// InterfaceEditor: the one editor's holder, the entry, the modal run and
// the installation of the Interface menu's entry (interface_editor.h).
#include "qx/ifedit/interface_editor.h"

#include <memory>

#include "qx/system/folders.h"
#include "qx/system/message_pump.h"
#include "qx/system/shell_folders.h"
#include "qx/system/window_wrappers.h"
#include "qx/window/interface_commands.h"
#include "qx/window/window_commands.h"

namespace {

// The static sits inside a function, so it is constructed on first use, whatever the order in
// which other globals are set up.
std::unique_ptr<InterfaceEditor>& holder() {
  static std::unique_ptr<InterfaceEditor> editor;
  return editor;
}

}  // namespace

InterfaceEditor::InterfaceEditor() {
  class_name.assign(interface_editor_class);
  caption_set(interface_editor_caption);
  framework_help_file_set(interface_editor_help_topic);
  screen_fraction_set(interface_editor_scale);
}

// Undoes the links between members before the members themselves are destroyed. The bound controls
// belong to the pages, so their pointers are cleared before the pages go.
InterfaceEditor::~InterfaceEditor() {
  menu_bar_set(nullptr);
  tree_panel.window_set(nullptr);
  controls_detach();
  for (Control*& c : setting_controls) c = nullptr;
  pages.clear();
}

InterfaceEditor* InterfaceEditor::held() { return holder().get(); }

void InterfaceEditor::holder_reset() { holder().reset(); }

int InterfaceEditor::run(WindowBase* parent, const char* page, int setting) {
  // One editor window in the whole system: an open one (of any process)
  // comes to the front instead.
  if (find_window_and_activate(interface_editor_class, interface_editor_caption, 0) ||
      find_window_and_activate(interface_editor_class_fallback, interface_editor_caption, 0))
    return 0;
  // A parent that has died is replaced by no owner at all.
  owner_set(parent && is_alive(parent) ? parent : nullptr);
  // Each way out from here on must enable the owner again, or it would stay unusable after the
  // editor is gone.
  owner_disable(true);
  if (!create_with_style(interface_editor_style) || !hwnd) {
    owner_disable(false);
    return 0;
  }
  caption_update();
  // Shown and laid out before the tree and a setting take the focus.
  if (!IsWindowVisible(hwnd)) show(true);
  arrange();
  activate();
  focus_control_set(&tree_panel.tree, true);
  for (WindowBase* preview : previews)
    if (preview && is_alive(preview) && preview->hwnd) post_command(preview->hwnd, command_refresh, 0);
  if (page && *page) tree_panel.branch_select_path(page, interface_editor_page_select_flags, 0);
  if (setting != -1 && setting_control(setting)) {
    pump_messages();
    // Looked up again, because the messages just pumped may have changed the binding.
    if (Control* c = setting_control(setting)) focus_control_set(c, true);
  }
  // The window may already be closed or closing after the pumping above; a loop would then have
  // nothing to wait for.
  if (hwnd && !state_has(state_closing)) message_loop();
  owner_disable(false);
  return 1;
}

int run_interface_editor(WindowBase* parent, const char* page, int setting) {
  // A held editor refuses a nested request from this process before the system-wide search in run.
  if (InterfaceEditor::held() || !parent) return 0;
  String folder = user_settings_folder();
  if (!folder_exists(folder)) {
    String text(interface_editor_user_folder_missing);
    text.append(folder.c_str());
    WindowBase::error_show(parent, text.c_str());
    return 0;
  }
  InterfaceEditor::holder_reset();
  holder().reset(new InterfaceEditor());
  int result = holder()->run(parent, page, setting);
  // Pending messages are handled while the editor object still exists; only then is it deleted.
  pump_messages_no_input();
  InterfaceEditor::holder_reset();
  return result;
}

void run_interface_editor_entry(WindowBase* parent) { run_interface_editor(parent, nullptr, -1); }

// Takes the current entries, changes one and puts the set back, so the other entries keep their
// values.
void interface_editor_install() {
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.run_interface_editor = run_interface_editor_entry;
  interface_command_entries_set(&entries);
}
