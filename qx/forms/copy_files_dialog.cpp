// CopyFilesDialog (copy_files.h): the form and its settings.
#include "qx/composite/folder_chooser.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/copy_files.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/stock_pictures.h"

namespace {

// The standard button row: a spacer above it and the close box kept.
constexpr uint32_t copy_files_standard_buttons = dialog_buttons_keep_close | form_buttons_spacer;
constexpr double copy_files_edit_spacer = 0.7;

struct ModeEntry {
  const char* text;
  int id;
};
constexpr ModeEntry mode_entries[] = {
    {"Always", copy_mode_always}, {"If Newer", copy_mode_if_newer}, {"Never", copy_mode_never}};

}  // namespace

CopyFilesDialog::CopyFilesDialog() {
  size_chars_set(copy_files_width_chars, copy_files_height_chars);
  icon_set(stock_picture_named("Copy Files"));
}

// Creates the controls that the other methods reach through the member pointers, so it must run
// before the modal loop; until then settings_exchange() does nothing and destination_w() answers
// an empty text. The mode starts at "If Newer" and the structure box checked, which is what the
// user sees when no settings are loaded.
void CopyFilesDialog::build(bool structure_possible, const String& destination_w, const char* help_file,
                            const char* help_topic) {
  heading = form.add_heading("Copy Files");

  form.add_text_right(form_new_row | (1u << form_group_shift), "Destination folder:");
  destination = new FolderChooserControl();
  destination->unicode_enable(1);
  destination->caption_set("Please choose the folder where the files should be copied to.");
  form.add(destination, 0);
  destination->balloon_help_set("Destination Folder", "The folder where the files should be copied to.", nullptr,
                                nullptr);
  // Kept besides being shown at once: a settings load puts the stored folder into the chooser, and
  // settings_exchange() then needs the caller's folder again to restore it.
  prefill_w = destination_w;
  if (prefill_w.length_w() > 0) destination->folder_w_set(prefill_w);

  form.add_text_right(form_new_row | (1u << form_group_shift), "Replacement mode:");
  mode_box = new ComboboxControl(ComboboxControl::ListOnly{});
  mode_box->list_mode = combo_mode_number;
  form.add(mode_box, 0);
  for (const ModeEntry& e : mode_entries) mode_box->entry_add(e.text, e.id);
  mode_box->select_by_id(copy_mode_if_newer);
  mode_box->balloon_help_set(
      "Replacement Mode",
      "Determines if existing files should always be replaced, never be replaced, or only be replaced by a newer file.",
      nullptr, nullptr);

  structure_box = form.add_checkbox(form_new_row, "Keep folder structure");
  structure_box->check_set(true, 0);
  Var checked;
  checked.bool_set(true);
  structure_box->default_value = checked;
  structure_box->balloon_help_set("Keep Folder Structure",
                                  "If checked, the structure of subfolders is kept intact.  If unchecked, all files are "
                                  "copied into the target folder without regard to subfolders.",
                                  nullptr, nullptr);
  // A disabled box keeps its checkmark, so keep_structure() tests the disabled flag as well;
  // otherwise files without a common root would be treated as having one.
  structure_box->enable(structure_possible);

  form.add_spacer(copy_files_edit_spacer);
  edit_list_button =
      form.add_button_picture(copy_files_edit_button_flags, "Edit File List", stock_picture_named("Edit Files"));
  edit_list_button->balloon_help_set("Edit File List", "Edit which files will be copied.", nullptr, nullptr);
  edit_list_index = form.index_of(edit_list_button);

  uint32_t help = 0;
  if (help_file && *help_file) {
    help_file_set(String(help_file), String(help_topic ? help_topic : ""));
    help = form_buttons_help;
  }
  add_standard_buttons(copy_files_standard_buttons | help);
  form.focus_control = destination;
}

// Blanks and tabs around the path are dropped, so an entry of blanks alone comes out empty and is
// refused by destination_ready().
String CopyFilesDialog::destination_w() {
  String text = destination ? destination->text_w() : String();
  text.trim_left_w(L" \t");
  text.trim_right_w(L" \t");
  return text;
}

// An id outside the three modes, for example 7 from an edited settings file, counts as "If Newer".
int CopyFilesDialog::mode() {
  const int id = mode_box ? mode_box->selected_value() : copy_mode_if_newer;
  return id == copy_mode_never || id == copy_mode_always ? id : copy_mode_if_newer;
}

bool CopyFilesDialog::keep_structure() {
  return structure_box && structure_box->is_checked() && !(structure_box->flags & control_disabled);
}

// One sequence of calls serves loading and saving. The writing flag therefore has to be set before
// the first exchange, and each control is changed only when a load reports a value.
bool CopyFilesDialog::settings_exchange(int direction, int flags) {
  if (settings_path.is_empty() || !destination) return true;
  INI_SettingsStore store(settings_path);
  store.enter(settings_section.c_str());
  store.writing = direction == dialog_state_save;
  String text = store.writing ? destination_w() : String();
  if (store.exchange_string_w(destination_key.c_str(), text) && !store.writing) destination->folder_w_set(text);
  destination->history_state_exchange(store, "History");
  int id = mode();
  if (store.exchange_int("ReplacementMode", &id) && !store.writing) mode_box->select_by_id(id);
  // Takes the bare checkmark, not keep_structure(): a box disabled for this list of files would
  // otherwise save false over the user's choice.
  bool keep = structure_box->is_checked();
  if (store.exchange_bool("KeepStructure", &keep) && !store.writing) structure_box->check_set(keep, 0);
  // A destination the caller gave wins over the stored one, the first time.
  if (!store.writing && prefill_w.length_w() > 0) {
    destination->folder_w_set(prefill_w);
    // Cleared after its first use, so that when the dialog runs again later loads keep the folder
    // the user chose last instead of returning to the caller's.
    prefill_w.clear();
  }
  return true;
}

void CopyFilesDialog::on_modal_start() {
  if (start_script) start_script(*this);
}
