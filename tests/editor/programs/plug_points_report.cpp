// The plug-point tables of the program read back after its start-up.
#include "tests/editor/programs/plug_points_report.h"

#include <string>

#include "editor/contact_dialog.h"
#include "editor/crash_transport.h"
#include "editor/net_settings.h"
#include "editor/net_windows.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/customize_toolbar.h"
#include "qx/composite/chooser_makers.h"
#include "qx/composite/code_page_combo.h"
#include "qx/composite/status_bar_hooks.h"
#include "qx/controls/developer_hooks.h"
#include "qx/controls/keyboard_hook.h"
#include "qx/controls/menu_window.h"
#include "qx/forms/calculator.h"
#include "qx/forms/calendar.h"
#include "qx/forms/character_map.h"
#include "qx/forms/color_picker.h"
#include "qx/forms/chooser_hooks_install.h"
#include "qx/forms/date_time_prompts.h"
#include "qx/forms/clipboard_inspector.h"
#include "qx/forms/font_picker.h"
#include "qx/forms/dialogs_install.h"
#include "qx/forms/editbox_dialogs.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_elements.h"
#include "qx/forms/form_list_color_classes.h"
#include "qx/forms/form_image_classes.h"
#include "qx/forms/macro_manager.h"
#include "qx/forms/speech_window.h"
#include "qx/forms/print_hooks_install.h"
#include "qx/forms/regex_tester.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/statistics_dialog.h"
#include "qx/forms/table_dialogs.h"
#include "qx/forms/table_export_dialogs.h"
#include "qx/forms/unicode_map.h"
#include "qx/ifedit/raise_exception_dialog.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/skin_browser.h"
#include "qx/ifedit/stock_textures.h"
#include "qx/ifedit/system_tools.h"
#include "qx/net/crash_mail.h"
#include "qx/net/dns_client.h"
#include "qx/net/progress_display.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox_speech.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_file_editor.h"
#include "qx/stdcontrols/window_capture.h"
#include "qx/system/crash_reporter.h"
#include "qx/window/input_hooks.h"
#include "qx/window/interface_commands.h"
#include "qx/window/popup_menu.h"
#include "qx/window/print_window.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_system.h"

namespace {

// Compares the function pointers installed in the program's hook tables with the functions
// expected there, and hands the result to a callback as lines of text. plug_points_report stores
// that callback in say, which against and the group functions share, and then runs the groups in a
// fixed order. Some tables are read through a reference; others are reached through a setter that
// is called with null and then given its own answer back. The expected tables for the dialogs,
// editbox tools and choosers come from one FormsFillers object. say starts null and is called
// directly, so it must be set before a group runs.
void (*say)(const char*) = nullptr;

// Against the filler's address; a filler of null is an entry waiting for a
// feature not built yet.
template <class F>
void against(const char* name, F installed, F filler) {
  // The null test comes first, so an entry with nothing installed reads "empty" even when the
  // filler is null too. A null filler with something installed reads "other". Both arguments share
  // the type F, so a filler whose signature differs from the entry's does not compile.
  const char* state = !installed ? "empty" : installed == filler ? "filler" : "other";
  // The line has the form "plug NAME STATE", for example "plug menu_window.create filler". The
  // text lives in a temporary string that is gone once the call returns, so a callback that wants
  // to keep the line must copy it.
  say(("plug " + std::string(name) + " " + state).c_str());
}

// A setter that answers the one before: read and put back.
template <class F>
F read_back(F (*setter)(F)) {
  // There is no getter to ask, so the setter is called with null for the sake of its answer.
  // Between this call and the next the installed value is out of its place, so nothing that
  // depends on it should run in between. The same type F goes in and comes out, which is why
  // setters that take a pointer to a table and answer the table itself are handled by hand further
  // down.
  F now = setter(nullptr);
  setter(now);
  return now;
}

// The installed table is read by reference, while the expected one is fetched as a separate value
// and compared entry by entry. A new entry in the table needs its own line here, or the report
// does not mention it.
void menu_window() {
  const MenuWindowHooks& h = menu_window_hooks();
  const MenuWindowHooks mine = controls_menu_window_hooks();
  against("menu_window.create", h.create, mine.create);
  against("menu_window.popup_at_point", h.popup_at_point, mine.popup_at_point);
  against("menu_window.popup_at_rect", h.popup_at_rect, mine.popup_at_rect);
  against("menu_window.selected_get", h.selected_get, mine.selected_get);
  against("menu_window.selected_set", h.selected_set, mine.selected_set);
  against("menu_window.result_get", h.result_get, mine.result_get);
  against("menu_window.close", h.close, mine.close);
  against("menu_window.innermost", h.innermost, mine.innermost);
  against("menu_window.current_option", h.current_option, mine.current_option);
  against("menu_window.key", h.key, mine.key);
  against("menu_window.destroy", h.destroy, mine.destroy);
  against("menu_window.control_option_run", h.control_option_run, mine.control_option_run);
  // Compared with the function itself and not with mine, so whatever the controls' own table holds
  // for this entry has no effect on the result.
  against("menu_window.balloon_hide", h.balloon_hide, &balloon_help_menu_hide);
  // The keyboard hook is no member of the table above; it has a setter of its own and is out of
  // its place for the length of read_back.
  against("keyboard_hook", read_back(keyboard_hook_procedure_set), &form_keyboard_hook);
}

// The menu entries of the input hooks: the popup's own and the menu bar's
// mnemonic.
void menu_input() {
  const InputHooks& h = input_hooks();
  // Starts blank, so that what the four comparisons find in it comes from menu_input_hooks_fill
  // alone. An entry which that call leaves null would read "empty" or "other", never "filler".
  InputHooks mine{};
  menu_input_hooks_fill(mine);
  against("input.popup_innermost", h.popup_innermost, mine.popup_innermost);
  against("input.popup_close_active", h.popup_close_active, mine.popup_close_active);
  against("input.popup_from_menu_bar", h.popup_from_menu_bar, mine.popup_from_menu_bar);
  against("input.menu_bar_mnemonic", h.menu_bar_mnemonic, mine.menu_bar_mnemonic);
}

// Mixes three sources: the global editbox hooks, the interface command entries and the rows of the
// form-class table. The expected side is a function named on the spot, so changing which function
// the program installs means changing the matching line here as well.
void forms() {
  against("form_editbox.spin_buttons_set", form_editbox_hooks.spin_buttons_set, &form_editbox_spin_buttons);
  against("form_editbox.compact_style_set", form_editbox_hooks.compact_style_set, &form_editbox_compact_style);
  // The setter takes a pointer but its answer is kept as a table, so read_back does not fit and
  // the swap is written out. The entries are put back on the next line, before the first
  // comparison, and the comparisons then read the local table.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  interface_command_entries_set(&entries);
  against("interface_commands.run_calculator", entries.run_calculator, &calculator_interface_run);
  against("interface_commands.choose_color", entries.choose_color, &color_picker_interface_run);
  against("interface_commands.run_character_map", entries.run_character_map, &character_map_interface_run);
  against("interface_commands.show_clipboard_inspector", entries.show_clipboard_inspector, &clipboard_inspector_show);
  against("form_class.font_combo", form_class_row(form_class_font_combo)->maker, &font_face_combo_make);
  // Maker and applier are two pointers of the same row and are reported apart: a row with the
  // right maker and no applier gives "filler" on the line before and "empty" here. The row must
  // exist, since the answer of form_class_row is used at once.
  against("form_class.font_combo_applier", form_class_row(form_class_font_combo)->applier,
          &font_face_combo_properties_apply);
  against("interface_commands.run_unicode_character_map", entries.run_unicode_character_map,
          &unicode_map_interface_run);
  against("interface_commands.show_regex_tester", entries.show_regex_tester, &regex_tester_interface_run);
  against("interface_commands.choose_date", entries.choose_date, &calendar_interface_run);
  against("interface_commands.show_system_tools", entries.show_system_tools, &show_system_tools);
  against("developer.raise_exception_dialog", developer_hooks().raise_exception_dialog, &show_raise_exception_dialog);
  against("interface_commands.run_interface_editor", entries.run_interface_editor, &run_interface_editor_entry);
  against("interface_commands.show_skin_browser", entries.show_skin_browser, &skin_browser_interface_run);
  against("developer.first_run_dialog", developer_hooks().first_run_dialog, &first_run_dialog_developer_run);
}

// Covers two separate tables, the window commands' and the printing's. Both are read by reference,
// so nothing is taken out or put back here.
void window_image() {
  const WindowCommandHooks& c = window_command_hooks();
  against("window_commands.capture_dialog", c.capture_dialog, &window_capture_dialog);
  against("window_commands.image_to_clipboard", c.image_to_clipboard, &window_image_to_clipboard);
  against("window_commands.image_save", c.image_save, &window_image_save);
  against("window_commands.print_window", c.print_window, &window_image_print);
  against("window_commands.capture_path_store", c.capture_path_store, &window_capture_path_store);
  against("window_commands.interface_menu_fill", c.interface_menu_fill, &forms_interface_menu_fill);
  against("window_commands.skins_menu_fill", c.skins_menu_fill, &forms_skins_menu_fill);
  const PrintWindowHooks& p = print_window_hooks();
  against("print_window.capture", p.capture, &window_picture_grab);
  against("print_window.picture_print_dialog", p.picture_print_dialog, &print_picture_dialog_run);
  against("print_window.preview_run", p.preview_run, &print_picture_preview_run);
}

void network() {
  against("net.dns_settings_source", read_back(dns_settings_source_set), &framework_dns_settings);
  against("net.progress_display_factory", read_back(progress_display_factory_set), &net_progress_open);
  against("net.failure_window", read_back(failure_window_set), &net_failure_show);
  const CrashTransport* t = crash_transport_get();
  const CrashTransport& mine = program_crash_transport();
  // Compares the address of the whole table first, not its contents. Another table that holds the
  // very same functions therefore reads "other" on this line, while its entries below can still
  // read "filler".
  say(t == &mine ? "plug crash_transport filler" : t ? "plug crash_transport other" : "plug crash_transport empty");
  // Without a transport there are no entries to read, so the function ends after the "empty" line.
  // The report then has neither the three crash_transport entries nor the contact dialog's line;
  // they are absent, not "empty".
  if (!t) return;
  against("crash_transport.form_post", t->form_post, mine.form_post);
  // Checked against the function itself, unlike its two neighbours. When the installed table is
  // the program's own, form_post and page_fetch are compared with themselves and can read just
  // "filler" or "empty"; this line can still read "other".
  against("crash_transport.mail_send", t->mail_send, &crash_mail_send);
  against("crash_transport.page_fetch", t->page_fetch, mine.page_fetch);
  // The same swap as in forms(), done again because that function's copy is local to it. The
  // entries go back before the comparison.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  interface_command_entries_set(&entries);
  against("interface_commands.show_contact_dialog", entries.show_contact_dialog, &contact_dialog_interface_run);
}

// The dialog entries the forms' modules put in, each into blank tables:
// what the program's tables must hold.
struct FormsFillers {
  // These three tables are the expected side for dialogs(), editbox_tools() and choosers(). An
  // entry the program installs but the constructor does not fill stays null here and reads
  // "other", so a module that gains a dialog entry must be added to the constructor too.
  DialogHooks dialogs;
  EditboxToolHooks tools;
  ChooserHooks choosers;
  FormsFillers() {
    chooser_hooks_fill(choosers);
    input_dialogs_fill(dialogs);
    progress_dialogs_fill(dialogs);
    search_dialogs_fill(dialogs, tools);
    editbox_dialogs_fill(tools);
    table_dialog_hooks_fill(dialogs, tools);
    status_bar_hooks_fill(tools);
    print_dialogs_fill(dialogs, tools);
    // The single assignments follow the fill calls above, so they win where a fill call has set
    // the same entry. Only date_time_prompts_fill runs after them and could replace one in tools.
    dialogs.text_view_show = dialog_text_view_run;
    dialogs.table_csv_export_ask = table_csv_export_ask;
    dialogs.import_charset_ask = table_import_charset_ask;
    dialogs.two_choice_ask = table_two_choice_ask;
    dialogs.export_result_report = table_export_result_report;
    dialogs.fill_column_ask = table_fill_column_ask;
    dialogs.trim_column_ask = table_trim_column_ask;
    tools.calculator_run = calculator_editbox_run;
    tools.character_map_run = character_map_editbox_run;
    tools.macro_manager_run = macro_manager_editbox_run;
    tools.unicode_character_map_run = unicode_map_editbox_run;
    tools.unicode_character_map_end = unicode_map_editbox_end;
    tools.calendar_run = calendar_editbox_run;
    date_time_prompts_fill(tools);
  }
};

// Reads the program's live table, with the expected one passed in from FormsFillers. The name in
// the text and the two members are written out by hand on each line, so all three must be kept in
// step when an entry is renamed.
void dialogs(const DialogHooks& mine) {
  const DialogHooks& d = dialog_hooks;
  against("dialog.input_ask", d.input_ask, mine.input_ask);
  against("dialog.text_view_show", d.text_view_show, mine.text_view_show);
  against("dialog.number_ask", d.number_ask, mine.number_ask);
  against("dialog.table_csv_export_ask", d.table_csv_export_ask, mine.table_csv_export_ask);
  against("dialog.export_result_report", d.export_result_report, mine.export_result_report);
  against("dialog.import_charset_ask", d.import_charset_ask, mine.import_charset_ask);
  against("dialog.two_choice_ask", d.two_choice_ask, mine.two_choice_ask);
  against("dialog.import_mapping_ask", d.import_mapping_ask, mine.import_mapping_ask);
  against("dialog.progress_show", d.progress_show, mine.progress_show);
  against("dialog.progress_set", d.progress_set, mine.progress_set);
  against("dialog.progress_hide", d.progress_hide, mine.progress_hide);
  against("dialog.progress_close", d.progress_close, mine.progress_close);
  against("dialog.busy_spinner_start", d.busy_spinner_start, mine.busy_spinner_start);
  against("dialog.busy_spinner_stop", d.busy_spinner_stop, mine.busy_spinner_stop);
  against("dialog.fill_column_ask", d.fill_column_ask, mine.fill_column_ask);
  against("dialog.trim_column_ask", d.trim_column_ask, mine.trim_column_ask);
  against("dialog.search_state_get", d.search_state_get, mine.search_state_get);
  against("dialog.search_replace_switch_clear", d.search_replace_switch_clear, mine.search_replace_switch_clear);
  against("dialog.search_text_offer", d.search_text_offer, mine.search_text_offer);
  against("dialog.search_window_run", d.search_window_run, mine.search_window_run);
  against("dialog.search_prepare", d.search_prepare, mine.search_prepare);
  against("dialog.search_run_clear", d.search_run_clear, mine.search_run_clear);
  against("dialog.search_in_text", d.search_in_text, mine.search_in_text);
  against("dialog.search_run_on_control", d.search_run_on_control, mine.search_run_on_control);
  against("dialog.control_print_options_run", d.control_print_options_run, mine.control_print_options_run);
  against("dialog.control_print_preview_run", d.control_print_preview_run, mine.control_print_preview_run);
}

void editbox_tools(const EditboxToolHooks& mine) {
  const EditboxToolHooks& e = editbox_tool_hooks;
  against("editbox_tools.character_map_run", e.character_map_run, mine.character_map_run);
  against("editbox_tools.unicode_character_map_run", e.unicode_character_map_run, mine.unicode_character_map_run);
  against("editbox_tools.unicode_character_map_end", e.unicode_character_map_end, mine.unicode_character_map_end);
  against("editbox_tools.print_options_run", e.print_options_run, mine.print_options_run);
  against("editbox_tools.print_preview_run", e.print_preview_run, mine.print_preview_run);
  against("editbox_tools.insert_date_time", e.insert_date_time, mine.insert_date_time);
  against("editbox_tools.status_bar_present", e.status_bar_present, mine.status_bar_present);
  against("editbox_tools.status_text_set", e.status_text_set, mine.status_text_set);
  against("editbox_tools.macro_manager_run", e.macro_manager_run, mine.macro_manager_run);
  against("editbox_tools.working_window_open", e.working_window_open, mine.working_window_open);
  against("editbox_tools.working_window_close", e.working_window_close, mine.working_window_close);
  against("editbox_tools.discard_paragraphs_dialog_run", e.discard_paragraphs_dialog_run,
          mine.discard_paragraphs_dialog_run);
  against("editbox_tools.files_drop_dialog_run", e.files_drop_dialog_run, mine.files_drop_dialog_run);
  against("editbox_tools.search_state_get", e.search_state_get, mine.search_state_get);
  against("editbox_tools.search_replace_flag_set", e.search_replace_flag_set, mine.search_replace_flag_set);
  against("editbox_tools.search_continue_flags_set", e.search_continue_flags_set, mine.search_continue_flags_set);
  against("editbox_tools.search_window_run", e.search_window_run, mine.search_window_run);
  against("editbox_tools.search_run_on_control", e.search_run_on_control, mine.search_run_on_control);
  against("editbox_tools.replace_run", e.replace_run, mine.replace_run);
  against("editbox_tools.statistics_dialog_run", e.statistics_dialog_run, mine.statistics_dialog_run);
  against("editbox_tools.calculator_run", e.calculator_run, mine.calculator_run);
  against("editbox_tools.calendar_run", e.calendar_run, mine.calendar_run);
  // The speech entries have their own setter, with the same pointer in and table out, so they are
  // swapped by hand and put back before the comparison.
  EditboxSpeech speech = editbox_speech_set(nullptr);
  editbox_speech_set(&speech);
  against("editbox_speech.speak_window", speech.speak_window, &speech_window_editbox_speak);
}

void choosers(const ChooserHooks& mine) {
  const ChooserHooks& c = chooser_hooks;
  against("chooser.file_dialog", c.file_dialog, mine.file_dialog);
  against("chooser.confirm_delete_file", c.confirm_delete_file, mine.confirm_delete_file);
  against("chooser.open_folder", c.open_folder, mine.open_folder);
  against("chooser.choose_matching_file", c.choose_matching_file, mine.choose_matching_file);
  against("chooser.directory_picker_run", c.directory_picker_run, mine.directory_picker_run);
  against("chooser.preview_image_run", c.preview_image_run, mine.preview_image_run);
  // The choosers in the standard controls' seams and the form-class rows.
  against("chooser.table_file_editor", read_back(table_file_editor_factory_set), &chooser_table_file_editor_make);
  against("chooser.capture_path_box", read_back(capture_path_box_maker_set), &chooser_capture_path_box_make);
  against("chooser.capture_path_read", read_back(capture_path_reader_set), &chooser_capture_path_read);
  // No address is compared here: a class registered by whatever code counts as "filler", and
  // "other" cannot appear. The folder chooser below is treated the same way.
  say(form_class_registered(form_class_file_chooser) ? "plug chooser.form_class_file_chooser filler"
                                                     : "plug chooser.form_class_file_chooser empty");
  say(form_class_registered(form_class_folder_chooser) ? "plug chooser.form_class_folder_chooser filler"
                                                       : "plug chooser.form_class_folder_chooser empty");
  against("chooser.file_picker_run", c.file_picker_run, mine.file_picker_run);
  against("chooser.copy_files_run", c.copy_files_run, mine.copy_files_run);
  against("chooser.color_picker_run", c.color_picker_run, mine.color_picker_run);
  against("form_class.file_list", form_class_row(form_class_file_list)->maker, &form_file_list_make);
  against("form_class.color_chooser", form_class_row(form_class_color_chooser)->maker, &form_color_chooser_make);
  against("form_class.image", form_class_row(form_class_image)->maker, &image_control_make);
  against("form_class.fancy_text", form_class_row(form_class_fancy_text)->maker, &form_fancy_text_make);
  // The forms' character-set box: the real control, no stand-in list.
  Control* code_pages = form_class_make(form_class_code_page_combo);
  // The type of a control really made is the test. A null result and a control of another type
  // both fail the cast and read "empty", so this line has no "other" either.
  say(dynamic_cast<CommonCodePageComboboxControl*>(code_pages) ? "plug form_class.code_page_combo filler"
                                                                : "plug form_class.code_page_combo empty");
  // The control was made just for the test and belongs to this function, so it is deleted once its
  // type is known. Deleting null does nothing, which covers a maker that gave no control.
  delete code_pages;
  against("chooser.character_map_run", c.character_map_run, mine.character_map_run);
  against("toolbar.customize_dialog", read_back(toolbar_customize_dialog_set), &customize_toolbar_dialog_run);
  against("form_class.texture", form_class_row(form_class_texture)->maker, &texture_control_make);
}

}  // namespace

// Call it once the program's start-up has filled its tables, with a callback that is not null. The
// pass is not purely a read: several setters are emptied for a moment and filled again, so no
// other thread should be using those hooks meanwhile. The callback runs in the middle of the
// groups, one line at a time, and say keeps pointing to it after the return.
void plug_points_report(void (*say_line)(const char* line)) {
  say = say_line;
  menu_window();
  menu_input();
  forms();
  window_image();
  network();
  // Built here because the first five groups do not need it. It has to outlive the three calls
  // below, which take its tables by reference.
  const FormsFillers fillers;
  dialogs(fillers.dialogs);
  editbox_tools(fillers.tools);
  choosers(fillers.choosers);
}
