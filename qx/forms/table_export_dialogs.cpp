// The dialogs of table export and import (table_export_dialogs.h).
#include "qx/forms/table_export_dialogs.h"

#include <windows.h>

#include "qx/containers/list.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/core/codepage.h"
#include "qx/forms/shared_prompts.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"

// Builds and runs the modal dialogs behind table export and import, and copies the answers back
// into the caller's choice structure, code page or return value. The installer at the end stores
// the free functions in dialog_hooks, and those that ask something create a dialog on the stack
// for a single run. The export dialog builds its form, lets the table's header hook take part,
// runs, and on OK reads the controls before the row hook gets the final flags. UTF-16 captions and
// entries are narrowed to the ANSI code page before they reach the narrow-text controls.
const char* const table_export_encoding_names[4] = {"8-bit ASCII", "UTF-8", "16-bit Unicode (little endian)",
                                                    "16-bit Unicode (big endian)"};

namespace {

// The character-set dialog's size in character units.
constexpr double charset_dialog_width_chars = 85;
constexpr double charset_dialog_height_chars = 19;
// add_code_pages: "System Default" and the two UTF-16 entries.
constexpr uint32_t charset_dialog_code_pages = combo_code_pages_system_default | combo_code_pages_utf16;

String export_dialog_narrow(const String& text_w) {
  // Works on a copy because to_multibyte converts in place; the caller's UTF-16 text stays as it
  // was.
  String out = text_w;
  out.to_multibyte(CP_ACP);
  return out;
}

// The name of the system's ANSI code page ("1252  (ANSI - Latin I)").
String charset_dialog_ansi_name() {
  CPINFOEXW info{};
  // If Windows can't describe the code page, its bare number stands in, e.g. "1252".
  if (!GetCPInfoExW(CP_ACP, 0, &info)) return String::from_int(static_cast<int>(GetACP()));
  String name;
  name.assign_w(info.CodePageName);
  return export_dialog_narrow(name);
}

}  // namespace

TableCsvExportDialog::TableCsvExportDialog() {
  size_chars_set(table_export_dialog_width_chars, table_export_dialog_height_chars);
}

// The selected-rows checkbox and the encoding box with its small button.
void TableCsvExportDialog::extras_add(TableCsvExportChoice& choice) {
  if (choice.selected_only_offered) selected_only = form.add_checkbox(form_new_row, "Export only selected rows");
  if (!choice.encoding_offered) return;
  form.add_text(form_new_row, "Encoding: ");
  encoding_box = new ComboboxControl();
  encoding_box->combo_flags |= combo_static | combo_list_only;
  encoding_box->list_mode = combo_mode_index;
  // Entry value and position are both the encoding number, so 2 is "16-bit Unicode (little
  // endian)" both here and when answers_take reads the list's current index.
  for (int e = 0; e < 4; ++e) encoding_box->entry_add(table_export_encoding_names[e], e);
  form.add(encoding_box, 0);
  // An encoding outside 0 to 3, such as -1 or 7, preselects entry 0, "8-bit ASCII".
  encoding_box->select_index(choice.encoding >= 0 && choice.encoding < 4 ? choice.encoding : 0);
  encoding_help = form.add_button(0, "");
  encoding_help->command_plain = TABLE_EXPORT_ENCODING_HELP_COMMAND;
  encoding_help->balloon_text.clear();
}

void TableCsvExportDialog::answers_take(TableControl& table, TableCsvExportChoice& choice) {
  // Entry i is column i because run_export adds the names in order. Nothing here resizes checked,
  // so the caller must size it beforehand, with no more elements than names_w.
  for (size_t i = 0; i < choice.checked.size(); ++i) choice.checked[i] = list->is_entry_selected(static_cast<int>(i));
  // The pointer stays null when the checkbox was not offered, which gives false.
  choice.selected_only = selected_only && selected_only->is_checked();
  // Without an encoding box, both the choice's encoding and the table's value_text_encoding keep
  // their values.
  if (encoding_box && encoding_box->list.has_current()) {
    choice.encoding = encoding_box->list.current;
    table.value_text_encoding = choice.encoding;
  }
  if (names_box) {
    // The flag is negative, so a checked box clears it. Without the box the bit stays as the
    // caller passed it.
    if (names_box->is_checked()) choice.export_flags &= ~TABLE_EXPORT_NO_NAMES;
    else choice.export_flags |= TABLE_EXPORT_NO_NAMES;
  }
  // Comes last so that the flags already carry the names answer, and while the dialog and its
  // controls still exist.
  table.export_row_hook(reinterpret_cast<ControlArg>(this), choice.export_flags);
}

bool TableCsvExportDialog::run_export(TableControl& table, TableCsvExportChoice& choice) {
  flags = table_export_dialog_flags;
  add_message_text("Choose which columns will be exported.");
  list = form.add_list(form_new_row);
  list->list_flags |= list_multiple;
  list->checklist_set();
  for (const String& name : choice.names_w) list->entry_add(export_dialog_narrow(name).c_str());
  // Every column starts checked, whatever choice.checked holds on entry.
  for (size_t i = 0; i < choice.names_w.size(); ++i) list->select(static_cast<int>(i), true);
  list->feature_button_check_all_add();
  list->feature_button_uncheck_all_add();
  form.focus_control = list;
  extras_add(choice);
  // The hook receives the dialog itself once the list and extras are in the form, but before the
  // names checkbox and the standard buttons.
  table.export_header_hook(reinterpret_cast<ControlArg>(this), choice.export_flags);
  if (choice.export_flags & TABLE_EXPORT_NAMES_OFFERED) {
    names_box = form.add_checkbox(form_new_row, "Export column names on first line");
    names_box->check_set(!(choice.export_flags & TABLE_EXPORT_NAMES_UNCHECKED), 0);
  }
  ok_button = add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  ok_refresh();
  // Cancelling returns before answers_take, so the checked columns, the encoding and the table's
  // value_text_encoding are not written.
  if (run_modal(table.window, "Export To CSV File") != dialog_result_ok) return false;
  answers_take(table, choice);
  return true;
}

bool table_csv_export_ask(TableControl& table, TableCsvExportChoice& choice) {
  TableCsvExportDialog dialog;
  return dialog.run_export(table, choice);
}

TableImportCharsetDialog::TableImportCharsetDialog() {
  size_chars_set(charset_dialog_width_chars, charset_dialog_height_chars);
}

bool TableImportCharsetDialog::run_charset(FormWindow* owner, int& code_page) {
  form.add_heading("If the file is in a different character set, you may choose that here.");
  String default_text("The file is in the default character set:  ");
  default_text.append(charset_dialog_ansi_name());
  default_radio = form.add_radio(form_new_row, default_text.c_str());
  alternate_radio = form.add_radio(form_new_row, "Alternate character set:");
  pages = new ComboboxControl();
  pages->combo_flags |= combo_static | combo_list_only;
  pages->list_mode = combo_mode_number;
  pages->add_code_pages(charset_dialog_code_pages);
  form.add(pages, 0);
  // A code page the list does not offer falls back to the entry with id 0.
  if (!pages->select_by_id(code_page)) pages->select_by_id(0);
  (code_page == 0 ? default_radio : alternate_radio)->check_set(true, 0);
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  if (run_modal(owner, "Import From CSV File") != dialog_result_ok) return false;
  if (alternate_radio->is_checked()) code_page = pages->selected_value();
  return true;
}

bool table_import_charset_ask(FormWindow* owner, int& code_page) {
  TableImportCharsetDialog dialog;
  return dialog.run_charset(owner, code_page);
}

// Returns -1 on cancel, otherwise the index left by run_options, which starts at 0, the first
// entry.
int table_two_choice_ask(FormWindow* owner, const String& title, const String& message, const String& first,
                         const String& second) {
  ListChoiceDialog dialog;
  List<String> entries;
  entries.add(export_dialog_narrow(first));
  entries.add(export_dialog_narrow(second));
  int index = 0;
  // Named locals keep the narrowed texts alive while the dialog runs on their c_str pointers.
  String caption = export_dialog_narrow(title);
  String text = export_dialog_narrow(message);
  if (!dialog.run_options(owner, caption.c_str(), text.c_str(), entries, index, 0)) return -1;
  return index;
}

void table_export_result_report(FormWindow* owner, const String& path_w, const String& caption_w,
                                const String& message_w) {
  report_export_result(owner, path_w, caption_w, message_w, export_no_records, export_no_compression);
}

// Must run before a control calls these hooks; repeating it just stores the same pointers again.
void table_export_dialogs_install() {
  dialog_hooks.table_csv_export_ask = table_csv_export_ask;
  dialog_hooks.import_charset_ask = table_import_charset_ask;
  dialog_hooks.two_choice_ask = table_two_choice_ask;
  dialog_hooks.export_result_report = table_export_result_report;
}
