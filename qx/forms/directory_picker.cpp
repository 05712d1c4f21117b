// DirectoryPicker (directory_picker.h): building, the layout, the enable
// states, the commands and the settings.
#include "qx/forms/directory_picker.h"

#include "qx/system/ini_settings_store.h"
#include "qx/system/path_text.h"
#include "qx/window/stock_pictures.h"

namespace {

void attach(FormWindow* window, Control& control) {
  control.window_set(window);
  control.shown_set(true);
}

}  // namespace

DirectoryPicker::DirectoryPicker() {
  caption_set(directory_picker_caption);
  icon_set(stock_picture_named("Folder"));
  // The empty text selects the default prompt, so a picker run without prompt_set still shows one.
  prompt_set(String());
}

DirectoryPicker::~DirectoryPicker() {
  // Closing saves the control states, so it comes while the controls exist. They are members and
  // are destroyed before the FormWindow base, which must hold no links to them by then.
  if (hwnd) close_now(close_no_ask);
  controls_detach();
}

void DirectoryPicker::prompt_set(const String& text) {
  prompt.text_set(text.is_empty() ? directory_picker_default_prompt : text.c_str());
}

String DirectoryPicker::path() const { return path_from_wide(path_w()); }

// ---- building ----

void DirectoryPicker::build() {
  // Only the OK command sets this to 1, so Cancel and every other ending make run answer false.
  result = 0;
  attach(this, prompt);
  attach(this, tree);
  tree.name.assign("Tree");
  network_button.setup("Add Network Resources", stock_picture_named("Network"), directory_picker_command_network,
                       "Search for network computers.");
  network_button.balloon_title = String("Add Network Resources");
  if (!network_searched) attach(this, network_button);
  attach(this, divider);
  ok_button.ok_setup();
  ok_button.picture.assign_borrowed(stock_picture_named("OK"));
  attach(this, ok_button);
  ok_button.default_set(true);
  cancel_button.cancel_setup();
  cancel_button.picture.assign_borrowed(stock_picture_named("Cancel"));
  attach(this, cancel_button);
  // Loaded after the controls are attached, so that the stored states have controls to go to; the
  // OK button is then set from the tree's actual selection.
  settings_exchange_now(true);
  states_update();
  layout_invalidate();
}

void DirectoryPicker::states_update() { ok_button.enable(tree.current != nullptr); }

bool DirectoryPicker::run(WindowBase* parent, const String& initial_w) {
  if (parent && is_alive(parent)) owner_set(parent->owner_outermost());
  if (!create_with_style(directory_picker_style) || !hwnd) return false;
  build();
  // Loading the settings in build may have closed the window.
  if (!hwnd) return false;
  bring_to_front();
  if (!initial_w.is_empty()) tree.folder_select_w(initial_w, directory_picker_select_flags, tree_change_plain);
  if (!hwnd || !is_alive(this)) return result != 0;
  // Repeated after the initial folder is selected, so OK matches the selection before the user can
  // act.
  states_update();
  control_focus(&tree);
  if (run_start) run_start(*this);
  if (hwnd && is_alive(this)) message_loop();
  return result != 0;
}

// ---- layout ----

int DirectoryPicker::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  list.add(&prompt, directory_picker_row);
  list.add(&tree, directory_picker_row | arrange_fills_height);
  if (!network_searched) list.add(&network_button, directory_picker_row);
  list.add(&divider, directory_picker_row);
  // The OK entry contains the row bit 0x400000 and starts a new row; the Cancel entry is 0, lacks
  // that bit and so joins OK's row.
  list.add(&ok_button, directory_picker_ok_entry);
  list.add(&cancel_button, directory_picker_cancel_entry);
  return controls_arrange_list(0, list);
}

// ---- commands ----

void DirectoryPicker::network_search() {
  if (network_searched) return;
  tree.browse_network(true);
  // The window may be closed while the network is browsed, in which case the button and layout
  // must not be touched.
  if (!is_alive(this) || !hwnd) return;
  // Found or not, the button has done its work for this window.
  network_searched = true;
  network_button.shown_set(false);
  // From here on arrange leaves the button out of its list, so it is taken off the window as well
  // as hidden.
  network_button.detach_window();
  layout_invalidate();
  arrange();
}

bool DirectoryPicker::command_hook(Control* control, int command) {
  switch (command) {
    case command_button_ok:
    case command_button_cancel:
    case directory_picker_command_network:
      // Posted rather than run at once, so the work starts after the button's click has returned;
      // network_search detaches the very button that was clicked.
      command_post(command);
      return true;
    default:
      return FormWindow::command_hook(control, command);
  }
}

bool DirectoryPicker::on_command(int id, LPARAM source) {
  switch (id) {
    case command_button_ok:
      // The command arrives later than the click, so the selection is tested again; without one
      // the window stays open.
      if (!tree.current) return true;
      result = 1;
      close(close_no_ask);
      return true;
    case command_button_cancel:
      close(close_no_ask);
      return true;
    case directory_picker_command_network:
      network_search();
      return true;
    default:
      return FormWindow::on_command(id, source);
  }
}

bool DirectoryPicker::branch_change_notify_hook(Control* tree_control, int code, ControlArg branch,
                                                uint32_t select_flags) {
  if (tree_control == &tree) states_update();
  return FormWindow::branch_change_notify_hook(tree_control, code, branch, select_flags);
}

// ---- settings ----

void DirectoryPicker::settings_exchange_now(bool load) {
  INI_SettingsStore store;
  store.set_path(directory_picker_settings_section);
  // One routine serves both directions: load true reads the section, false writes it.
  store.writing = !load;
  state_exchange(store, state_store_as_is);
}

void DirectoryPicker::closing_hook() {
  FormWindow::closing_hook();
  // Runs without looking at result, so the settings are kept after Cancel as well.
  settings_exchange_now(false);
}

// ---- the chooser entry ----

bool directory_picker_hook(WindowBase* parent, const String& prompt, String& folder_w) {
  DirectoryPicker picker;
  picker.prompt_set(prompt);
  if (!picker.run(parent, folder_w)) return false;
  // The window has closed by now, and the folder is read from the tree, which lives as long as the
  // picker. Cancel or an empty path leaves folder_w unchanged.
  String chosen = picker.path_w();
  if (chosen.is_empty()) return false;
  folder_w = chosen;
  return true;
}
