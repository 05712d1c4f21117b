// Settings files of the interface editor (settings_files.h).
#include "qx/ifedit/settings_files.h"

#include <windows.h>

#include <algorithm>

#include "qx/containers/list.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/file_prompts.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/busy_state.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/ini_profile.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/window/help_launcher.h"
#include "qx/window/window_base.h"

namespace {

// Moves framework settings and skin colours between the running program and a settings file. An
// export collects the category names, lets the user choose among them, asks for a path and writes
// each chosen group with INI calls; an import asks for a path and hands the file to the skin
// loader. The list shows altered names, so each entry's value, its place in the category vector,
// links it back to the real category. Both directions share the caller's remembered path but
// update it at different moments.
constexpr const char* overwrite_box_text = "Overwrite file";
constexpr const char* overwrite_balloon_title = "Overwrite File";
constexpr const char* overwrite_balloon_text =
    "If checked, and the export file already exists, it will be deleted first.  Otherwise the settings will "
    "update the file's existing settings, or be added if necessary.";

// A setting with a null category matches nothing. The comparison is exact, unlike the sort of the
// category list, which ignores case.
bool settings_category_equals(const char* a, const String& b) { return a && b.equals(String(a)); }

// Makes sure the file can take the keys: an existing file opens for
// writing, a missing one is created empty.
bool settings_file_ready(const String& path_w) {
  if (path_exists_w(path_w)) return file_can_be_opened_for_writing(path_from_wide(path_w, 0));
  return file_save_bytes_w(path_w, "", 0) == 0;
}

}  // namespace

std::vector<String> settings_export_categories() {
  std::vector<String> list;
  // The skin category goes in first, so it is offered even if no setting names it, and the search
  // below keeps it from being added twice.
  list.push_back(String(settings_skin_category));
  int cursor = 0;
  for (Quillox_Setting* s = settings_iterate_first(&cursor); s; s = settings_iterate_next(&cursor)) {
    if (!s->category || !*s->category) continue;
    String path(s->category);
    bool seen = false;
    for (const String& known : list) seen = seen || known.equals(path);
    if (!seen) list.push_back(path);
  }
  std::sort(list.begin(), list.end(), [](const String& a, const String& b) { return a.compare_nocase(b) < 0; });
  return list;
}

// For example, "Window\Fonts" is shown as "Window Fonts". The change cannot be undone from the
// text alone, so choices are traced by entry value and not by what is shown.
String settings_category_display(const String& category) {
  String text = category;
  for (int i = 0; i < text.length; ++i)
    if (text.data[i] == '\\') text.data[i] = ' ';
  return text;
}

bool settings_export_write(const String& path_w, const std::vector<String>& categories, bool overwrite) {
  // The deletion must come before the readiness check, which then creates the file again, empty.
  if (overwrite && path_exists_w(path_w)) file_delete_w(path_w, 0);
  if (!settings_file_ready(path_w)) return false;
  String path = path_from_wide(path_w, 0);
  for (const String& category : categories) {
    if (category.equals(String(settings_skin_category))) {
      // Skin colours are not entries of the settings table, so they have a writer of their own;
      // the continue skips the table walk for this category.
      write_skin_to(path, false);
      continue;
    }
    int cursor = 0;
    for (Quillox_Setting* s = settings_iterate_first(&cursor); s; s = settings_iterate_next(&cursor))
      if (settings_category_equals(s->category, category)) write_setting_value(s, path);
  }
  // Windows may hold INI writes in a cache; the flush comes after the last key so that the file on
  // disk is complete when the caller goes on.
  ini_flush_cache(path_w);
  return true;
}

SettingsExportChoice::SettingsExportChoice() {
  size_chars_set(settings_export_width_chars, settings_export_height_chars);
  help_file_set(String(framework_help_file), String(settings_export_help_topic));
}

void SettingsExportChoice::list_extras_add() {
  overwrite_box = form.add_checkbox(form_new_row, overwrite_box_text);
  overwrite_box->balloon_help_set(overwrite_balloon_title, overwrite_balloon_text, nullptr, nullptr);
  // Every category starts out selected, so accepting the dialog unchanged exports everything.
  for (int i = 0; i < list->count(); ++i) list->select(i);
}

void SettingsExportChoice::on_modal_start() {
  if (opened_script) opened_script(*this);
}

std::vector<String> SettingsExportChoice::chosen(const std::vector<String>& categories) {
  std::vector<String> out;
  if (!list) return out;
  for (int i = 0; i < list->count(); ++i) {
    // The value is the entry's index in the categories vector, so the same vector that filled the
    // list must be passed in. The range test drops a value that does not fit it.
    int place = list->entry_value(i);
    if (list->is_entry_selected(i) && place >= 0 && place < static_cast<int>(categories.size()))
      out.push_back(categories[static_cast<size_t>(place)]);
  }
  return out;
}

bool settings_file_export(WindowBase* owner, String& export_path_w) {
  std::vector<String> categories = settings_export_categories();
  List<String> shown;
  for (const String& c : categories) shown.add(settings_category_display(c));
  SettingsExportChoice choice;
  int index = -1;
  if (!choice.run(owner, settings_export_caption, settings_export_message, shown, index,
                  settings_export_choice_flags))
    return false;
  // The selection and the check box are read after the dialog has run, while the choice object
  // still exists.
  std::vector<String> chosen = choice.chosen(categories);
  bool overwrite = choice.overwrite_box && choice.overwrite_box->is_checked();
  String path_w = export_path_w;
  if (!choose_file(owner, settings_file_save_flags, path_w, settings_file_filter, settings_export_title,
                   settings_file_extension))
    return false;
  if (!settings_export_write(path_w, chosen, overwrite)) {
    String text = path_to_wide(String(settings_export_failed_text));
    text.append_w(L"\r\n");
    text.append_w(path_w.c_str_w());
    WindowBase::error_show_w(owner, text.c_str_w());
    return false;
  }
  // The path is remembered only after a successful write; a cancelled or failed export leaves the
  // old one.
  export_path_w = path_w;
  return true;
}

bool settings_file_import(WindowBase* owner, String& export_path_w) {
  String path_w = export_path_w;
  if (!choose_file(owner, settings_file_open_flags, path_w, settings_file_filter, settings_import_title,
                   settings_file_extension))
    return false;
  // Unlike the export, the import remembers the path before loading, so the next file dialog
  // starts there even if this load fails.
  export_path_w = path_w;
  BusyCursor busy;
  busy.begin();
  bool loaded = load_skin_colors(path_w, SKIN_PERSIST);
  // The wait cursor ends before the error box can open, so the user does not face the box with a
  // busy pointer.
  busy.end();
  if (!loaded) {
    WindowBase::error_show(owner, settings_import_failed_text);
    return false;
  }
  pump_messages_no_input();
  return true;
}

// ---- the editor's File menu ----

void InterfaceEditor::settings_export() { settings_file_export(this, export_settings_path); }

void InterfaceEditor::settings_import() {
  // Controls are reloaded only after a successful import, when the settings behind them may have
  // changed.
  if (!settings_file_import(this, export_settings_path)) return;
  settings_reload();
  refresh_after_skin_change();
}
