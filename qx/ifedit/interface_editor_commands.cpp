// InterfaceEditor: the menus and accelerators, the command map, the
// broadcast notifications, the caption and the window's own state in
// "ConfigEditor" (interface_editor.h).
#include "qx/controls/control_flags.h"
#include "qx/controls/window_command_common.h"
#include "qx/forms/file_prompts.h"
#include "qx/forms/interface_menu.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/file.h"
#include "qx/system/file_transfer.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_transform.h"
#include "qx/system/path_text.h"
#include "qx/system/program_entry.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/help_launcher.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu_bar.h"
#include "qx/window/menu_standard.h"

namespace {

constexpr int32_t ifedit_key_f11 = key_code_base + 0x15;
constexpr int32_t ifedit_key_f12 = key_code_base + 0x16;
constexpr const char* ifedit_history_topic = "revision history";
constexpr const char* ifedit_failed_text = "Failed!";

// A stored dialog start path: only a full path (drive or network) without
// the characters a path cannot hold counts; anything else is empty.
void ifedit_path_sanitize(String& path_w) {
  // "C:\skins" passes as a drive path and "\\host\share" as a network path. "C:skins" fails
  // because its third character is no slash, and "C:\a:b" fails because a colon is allowed only at
  // index 1, not at 4.
  int n = path_w.length_w();
  const wchar_t* p = path_w.c_str_w();
  if (n <= 0) return;
  bool drive = n >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) && p[1] == L':' &&
               (p[2] == L'\\' || p[2] == L'/');
  bool network = n >= 3 && p[0] == L'\\' && p[1] == L'\\';
  bool clean = true;
  for (int i = 0; i < n && clean; ++i) {
    wchar_t c = p[i];
    if (c < 32 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*') clean = false;
    if (c == L':' && i != 1) clean = false;
  }
  if (!(drive || network) || !clean) path_w.assign_w(L"");
}

}  // namespace

// ---- menus ----

void InterfaceEditor::menus_build() {
  // Starting from an empty list means a repeated call rebuilds the menus instead of doubling them.
  menus.clear();
  Menu* file = menu_bar_menu_add(menus, "&File", nullptr);
  file->item_add("&Save skin", ifedit_command_save_skin);
  file->item_add("Save skin &as", ifedit_command_save_skin_as);
  add_skins_submenu(file, "Load skin");
  file->separator_add();
  file->item_add("Export skin", ifedit_command_export_skin);
  file->item_add("Import skin", ifedit_command_import_skin);
  file->separator_add();
  file->item_add("Import settings", ifedit_command_import_settings);
  file->item_add("Export settings", ifedit_command_export_settings);
  file->separator_add();
  file->item_add("Explore Quillox global directory", ifedit_command_explore_shared);
  file->item_add("Explore Quillox user directory", ifedit_command_explore_user);
  file->separator_add();
  menu_item_exit_add(*file);

  Menu* defaults = menu_bar_menu_add(menus, "&Defaults", nullptr);
  defaults->item_add("Load familiar Skin", ifedit_command_familiar_skin);
  defaults->item_add("Load all default settings", ifedit_command_all_defaults);
  defaults->item_add("Load O.S. colors", ifedit_command_os_colors);
  defaults->separator_add();
  defaults->item_add("Load high-quality defaults", ifedit_command_quality_high);
  defaults->item_add("Load medium-quality defaults", ifedit_command_quality_medium);
  defaults->item_add("Load low-quality defaults", ifedit_command_quality_low);
  defaults->separator_add();
  defaults->item_add("Load font face defaults", ifedit_command_font_defaults);
  Menu* caption = defaults->submenu_add("Load caption button scheme", nullptr, 0);
  caption->item_add("Window$", ifedit_command_caption_windows);
  caption->item_add("Window$ 3.1", ifedit_command_caption_windows31);
  caption->item_add("Quillox classic", ifedit_command_caption_classic);
  caption->item_add("X-Windows", ifedit_command_caption_x);
  Menu* scroll = defaults->submenu_add("Load scrollbar button scheme", nullptr, 0);
  scroll->item_add("Arrows", ifedit_command_scroll_arrows);
  scroll->item_add("Barbs", ifedit_command_scroll_barbs);
  scroll->item_add("Carets", ifedit_command_scroll_carets);
  scroll->item_add("Triangles", ifedit_command_scroll_triangles);
  scroll->item_add("Vees", ifedit_command_scroll_vees);

  Menu* tools = menu_bar_menu_add(menus, "&Tools", nullptr);
  tools->item_add("Set all fonts", ifedit_command_set_all_fonts);
  tools->item_add("Undo last element change", ifedit_command_undo_element);
  tools->item_add("Undo all changes", ifedit_command_undo_all);

  menu_window_add(this, menus);

  Menu* help = menu_bar_menu_add(menus, "&Help", nullptr);
  menu_item_help_add(*help);
  menu_item_about_add(*help);
  menu_item_history_add(*help);
  help->item_add("Quillox website", ifedit_command_website);
  menu_item_contact_add(*help);
  // The bar is attached after all the menus are in the list. It is given the address of the
  // member, so menus has to live as long as the bar uses it.
  menu_bar_set(&menus);

  accelerator_help_add();
  // The font size keys have no menu item; their ids reach on_command only through these
  // accelerators.
  accelerator_add(ifedit_key_f11, 0, ifedit_command_font_larger);
  accelerator_add(ifedit_key_f12, 0, ifedit_command_font_smaller);
}

// ---- commands ----

bool InterfaceEditor::on_command(int id, LPARAM source) {
  // The element and defaults handlers see each id first, and an id they take never reaches the
  // switch. What the switch does not know goes on to FormWindow.
  if (element_command(id) || defaults_command(id)) return true;
  switch (id) {
    case ifedit_command_font_larger: font_size_step(1.0); return true;
    case ifedit_command_font_smaller: font_size_step(-1.0); return true;
    case ifedit_command_explore_shared: open_folder(this, shared_folder_w(), 0); return true;
    case ifedit_command_explore_user: open_folder(this, path_to_wide(user_settings_folder()), 0); return true;
    case ifedit_command_exit: close(0); return true;
    case ifedit_command_undo_all: undo_all(); return true;
    case ifedit_command_builtin_skin: builtin_skin_load(); return true;
    case ifedit_command_reset_colors: colors_reset(); return true;
    case ifedit_command_help_topics_check: help_topics_check(); return true;
    case ifedit_command_about: about_show(); return true;
    case ifedit_command_save_skin: skin_save(); return true;
    // Both commands share skin_save_as; the argument is true for "Save skin as" and false for
    // "Export skin".
    case ifedit_command_save_skin_as: skin_save_as(true); return true;
    case ifedit_command_export_skin: skin_save_as(false); return true;
    case ifedit_command_import_skin: skin_import(); return true;
    case ifedit_command_export_settings: settings_export(); return true;
    case ifedit_command_import_settings: settings_import(); return true;
    case ifedit_command_help: framework_help_open(interface_editor_help_topic); return true;
    case ifedit_command_history: framework_help_open(ifedit_history_topic); return true;
    // The framework's web page is the maker's site of the build's settings.
    case ifedit_command_website: vendor_info.site_open(); return true;
    case ifedit_command_contact: {
      // The entries are read by swapping in null and taking what comes back. They must be put back
      // at once, before the dialog is shown, or the program would be left without its command
      // entries.
      InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
      interface_command_entries_set(&entries);
      if (entries.show_contact_dialog) entries.show_contact_dialog(this);
      return true;
    }
    default: break;
  }
  bool handled = FormWindow::on_command(id, source);
  // A skin command is carried out by the base class, so the editor's own view is refreshed
  // afterwards. The command may have ended the window, hence the is_alive test before members are
  // used.
  if (id >= command_skin_first && id <= command_skin_last && is_alive(this)) refresh_after_skin_change();
  return handled;
}

// Steps the font size through its edit box and then reports the change as if the user had made it,
// so the box and the setting stay in step. Without an edit box bound to that setting the keys do
// nothing.
void InterfaceEditor::font_size_step(double points) {
  Control* c = setting_control(ifedit_font_size_setting);
  if (!c || c->kind != control_kind_editbox) return;
  auto* box = static_cast<EditboxControl*>(c);
  box->increment(points);
  control_changed(box);
}

// If loading fails, nothing is saved, announced or renamed. Otherwise the colours are saved before
// the broadcast, and the name is set before the refresh, because caption_update reads skin_name.
bool InterfaceEditor::builtin_skin_load() {
  if (!load_builtin_skin(false)) {
    error_show(this, ifedit_failed_text);
    return false;
  }
  save_skin_colors(true, false);
  broadcast_skin_change();
  skin_name_set("");
  refresh_after_skin_change();
  return true;
}

// Follows the same steps as builtin_skin_load, but has no failure path, so the result is true on
// each call.
bool InterfaceEditor::colors_reset() {
  reset_skin_colors();
  save_skin_colors(true, false);
  broadcast_skin_change();
  skin_name_set("");
  refresh_after_skin_change();
  return true;
}

// Gathers the topics of the bound controls into a temporary text file and starts the help viewer
// on it. The result is false if the file cannot be named, opened or written, or if the viewer does
// not start.
bool InterfaceEditor::help_topics_check() {
  // Each bound control's topic once, one a line.
  String lines;
  std::vector<String> seen;
  for (Control* c : setting_controls) {
    if (!c) continue;
    const char* topic = c->help_topic_get();
    if (!topic || !*topic) continue;
    bool known = false;
    // Many controls can share one topic, so each is compared with those already listed. The linear
    // search is enough for a list bounded by the number of settings.
    for (const String& s : seen) known = known || s.equals(topic);
    if (known) continue;
    seen.emplace_back(topic);
    lines.append(topic);
    lines.append("\r\n");
  }
  String extension;
  extension.assign_w(L"txt");
  String path = temp_file_name_with_extension_w(extension);
  if (path.length <= 0) return false;
  File file;
  if (file.open(path, FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY | FOPEN_WIDE_NAME) != 0) return false;
  // With no topics there is nothing to write, and that counts as success: the viewer then gets an
  // empty file.
  bool written = lines.length <= 0 || file.write(lines.data, lines.length);
  file.close();
  // The file cannot be deleted here, because the viewer still has to read it, so it is registered
  // for deletion at exit. That happens before the result is tested, so a file left by a failed
  // write is removed too.
  exit_delete_register_w(path);
  if (!written) return false;
  // The viewer, the framework's help document in quotes, then /t and the
  // topic file in quotes (the viewer's topic-check mode).
  String help_file_w = path_to_wide(String(framework_help_file));
  // A relative help file name is resolved against the program's folder, not the current directory,
  // which file dialogs can change.
  path_make_absolute_w(help_file_w, program_folder_w());
  String line = help_viewer_command();
  // The quotes keep paths with spaces whole. The finished line has the form: viewer "C:\app\help
  // file" /t"C:\temp\topics.txt", with no space between /t and its quote.
  line.append_w(L" \"");
  line.append_w(help_file_w.c_str_w(), help_file_w.length_w());
  line.append_w(L"\" /t\"");
  line.append_w(path.c_str_w(), path.length_w());
  line.append_w(L"\"");
  return help_viewer_start(line);
}

// ---- notifications ----

void InterfaceEditor::on_settings_notify(WPARAM code, LPARAM argument) {
  // The previews are told first, each only while it is alive, so they have taken in the change
  // before the editor refreshes what it shows.
  for (WindowBase* preview : previews)
    if (preview && is_alive(preview)) preview->on_settings_notify(code, argument);
  if (code == BROADCAST_SKIN_CHANGED || code == BROADCAST_LOOK_CHANGED) refresh_after_skin_change();
  // A setting of the toolbar or balloon groups: the second preview rebuilds
  // its toolbar (once the previews exist).
  preview_settings_notify(code, argument);
  FormWindow::on_settings_notify(code, argument);
}

void InterfaceEditor::refresh_all() {
  FormWindow::refresh_all();
  on_interface_reload();
}

// A reload can arrive before layout_build has run, when there are no bound controls to fill, so it
// is ignored until built is set.
void InterfaceEditor::on_interface_reload() {
  if (!built) return;
  settings_reload();
  // The element list's entries and the sample show the colours as they are
  // now.
  element_list_fill();
  preview_focus_elements_update();
}

// Brings everything that depends on the skin up to date after a load, a reset, an undo or a
// broadcast. The window and its frame are repainted only when a handle exists; the other parts are
// called either way.
void InterfaceEditor::refresh_after_skin_change() {
  element_sample.refresh();
  caption_update();
  if (hwnd) {
    invalidate();
    frame_invalidate();
  }
  control_dependencies_update();
  preview_focus_elements_update();
  preview_toolbar_rebuild_request(true);
}

// Shows the skin's name without its extension in the drawn caption. A name that comes down to
// "Slate" gives the editor's caption followed by " - Slate"; with no name left, the caption stands
// alone.
void InterfaceEditor::caption_update() {
  String name = path_name_without_extension(skin_name());
  String text(interface_editor_caption);
  if (!name.is_empty()) {
    text.append(" - ");
    text.append(name.c_str());
  }
  caption_set(text.c_str());
  // The taskbar (and a second instance looking for the window) sees the
  // plain title.
  if (hwnd) SetWindowTextA(hwnd, interface_editor_caption);
}

// ---- the window's own state ----

void InterfaceEditor::state_exchange(bool writing) {
  // One routine loads and saves, so both directions use the same keys; store.writing picks the
  // direction and must be set before the first exchange. For loading, the controls have to exist
  // already, which is why layout_build calls it late.
  INI_SettingsStore store(globals_ini_path());
  store.set_path(interface_editor_section);
  store.writing = writing;
  // A position can be read from or applied to a real window only.
  if (hwnd) exchange_position(store, interface_editor_position_key);
  options_exchange(store);
  if (writing)
    control_states_save(store);
  else
    control_states_load(store, state_mask_all);
  store.exchange_string_w(interface_editor_export_key, export_settings_path);
  store.exchange_string_w(interface_editor_export_skin_key, export_skin_path);
  // The paths are checked only on loading, since the file may have been edited by hand or moved
  // from another machine.
  if (!writing) {
    ifedit_path_sanitize(export_settings_path);
    ifedit_path_sanitize(export_skin_path);
  }
}

// The state is saved while the window handle still exists, because state_exchange skips the
// position without one. The owner is enabled again before the base class goes on with closing.
void InterfaceEditor::closing_hook() {
  state_exchange(true);
  owner_disable(false);
  FormWindow::closing_hook();
}

// ---- control events ----

bool InterfaceEditor::button_pressed_hook(Control* button) {
  // A glyph combobox reports a choice as a button press, so it is treated as a changed setting
  // here; other buttons go straight to the base class.
  if (button && button->kind == control_kind_glyph_combobox) control_changed(button);
  return FormWindow::button_pressed_hook(button);
}

void InterfaceEditor::check_changed_hook(Control* control, bool checked) {
  FormWindow::check_changed_hook(control, checked);
  control_changed(control);
  // Handling the change can run far-reaching code, so the window is used again only if it is still
  // alive.
  if (is_alive(this)) control_dependencies_update();
}

void InterfaceEditor::editbox_changed(Control* editbox) {
  FormWindow::editbox_changed(editbox);
  // The second argument marks a value that is still being typed. The calls on lost focus and on
  // Enter leave it out, which makes the value final.
  control_changed(editbox, true);
  if (is_alive(this)) control_dependencies_update();
}

// A typed number is complete when the focus leaves its box or Enter is
// pressed in it: a value below the range is then stored as the range's
// lowest.
namespace {

// A null control gives false, so key_first can pass focus_control without testing it.
bool is_text_box(const Control* c) {
  return c && (c->kind == control_kind_editbox || c->kind == control_kind_combobox);
}

}  // namespace

void InterfaceEditor::control_focus_changed(Control* control, bool gaining) {
  FormWindow::control_focus_changed(control, gaining);
  if (!gaining && is_text_box(control)) control_changed(control);
}

bool InterfaceEditor::key_first(int key, int flags) {
  // The value is completed before the base class sees the key, so whatever Enter sets off there
  // works with the finished number. The key itself is not consumed here.
  if (key == key_enter && is_text_box(focus_control)) control_changed(focus_control);
  return FormWindow::key_first(key, flags);
}

void InterfaceEditor::table_changed_hook(Control* table, ControlArg argument) {
  FormWindow::table_changed_hook(table, argument);
  control_changed(table);
}

// Reports the change but, unlike edit_changed_hook, does not update which controls depend on
// others.
void InterfaceEditor::change_hook(Control* control, int code) {
  FormWindow::change_hook(control, code);
  control_changed(control);
}

void InterfaceEditor::edit_changed_hook(Control* control, int code) {
  FormWindow::edit_changed_hook(control, code);
  control_changed(control);
  if (is_alive(this)) control_dependencies_update();
}
