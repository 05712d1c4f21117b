// The plug-point tables of the program read back after its start-up.
#include "tests/editor/programs/plug_points_report.h"

#include <string>

#include "editor/crash_transport.h"
#include "editor/net_settings.h"
#include "editor/net_windows.h"
#include "qx/controls/keyboard_hook.h"
#include "qx/controls/menu_window.h"
#include "qx/forms/form_elements.h"
#include "qx/forms/forms_hooks.h"
#include "qx/net/crash_mail.h"
#include "qx/net/dns_client.h"
#include "qx/net/progress_display.h"
#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/window_capture.h"
#include "qx/system/crash_reporter.h"
#include "qx/window/popup_menu.h"
#include "qx/window/print_window.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_system.h"

namespace {

void (*say)(const char*) = nullptr;

template <class F>
const void* address(F f) {
  return reinterpret_cast<const void*>(f);
}

// Against the filler's address.
template <class F>
void against(const char* name, F installed, F filler) {
  const char* state = !installed ? "empty" : installed == filler ? "filler" : "other";
  say(("plug " + std::string(name) + " " + state).c_str());
}

// Filled or not (the filler is a module's own, not reachable from here).
template <class F>
void filled(const char* name, F installed) {
  say(("plug " + std::string(name) + " " + (installed ? "set" : "empty")).c_str());
}

// A setter that answers the one before: read and put back.
template <class F>
F read_back(F (*setter)(F)) {
  F now = setter(nullptr);
  setter(now);
  return now;
}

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
  filled("menu_window.balloon_hide", h.balloon_hide);
  against("keyboard_hook", read_back(keyboard_hook_procedure_set), &form_keyboard_hook);
}

void forms() {
  against("form_editbox.spin_buttons_set", form_editbox_hooks.spin_buttons_set, &form_editbox_spin_buttons);
  against("form_editbox.compact_style_set", form_editbox_hooks.compact_style_set, &form_editbox_compact_style);
}

void window_image() {
  const WindowCommandHooks& c = window_command_hooks();
  against("window_commands.capture_dialog", c.capture_dialog, &window_capture_dialog);
  against("window_commands.image_to_clipboard", c.image_to_clipboard, &window_image_to_clipboard);
  against("window_commands.image_save", c.image_save, &window_image_save);
  against("window_commands.print_window", c.print_window, &window_image_print);
  against("window_commands.capture_path_store", c.capture_path_store, &window_capture_path_store);
  filled("window_commands.interface_menu_fill", c.interface_menu_fill);
  filled("window_commands.skins_menu_fill", c.skins_menu_fill);
  const PrintWindowHooks& p = print_window_hooks();
  against("print_window.capture", p.capture, &window_picture_grab);
  filled("print_window.picture_print_dialog", p.picture_print_dialog);
  filled("print_window.preview_run", p.preview_run);
}

void network() {
  against("net.dns_settings_source", read_back(dns_settings_source_set), &framework_dns_settings);
  against("net.progress_display_factory", read_back(progress_display_factory_set), &net_progress_open);
  against("net.failure_window", read_back(failure_window_set), &net_failure_show);
  const CrashTransport* t = crash_transport_get();
  const CrashTransport& mine = program_crash_transport();
  say(t == &mine ? "plug crash_transport filler" : t ? "plug crash_transport other" : "plug crash_transport empty");
  if (!t) return;
  against("crash_transport.form_post", t->form_post, mine.form_post);
  against("crash_transport.mail_send", t->mail_send, &crash_mail_send);
  against("crash_transport.page_fetch", t->page_fetch, mine.page_fetch);
}

void dialogs() {
  const DialogHooks& d = dialog_hooks;
  filled("dialog.input_ask", d.input_ask);
  against("dialog.text_view_show", d.text_view_show, &dialog_text_view_run);
  filled("dialog.number_ask", d.number_ask);
  filled("dialog.table_csv_export_ask", d.table_csv_export_ask);
  filled("dialog.export_result_report", d.export_result_report);
  filled("dialog.import_charset_ask", d.import_charset_ask);
  filled("dialog.two_choice_ask", d.two_choice_ask);
  filled("dialog.import_mapping_ask", d.import_mapping_ask);
  filled("dialog.progress_show", d.progress_show);
  filled("dialog.progress_set", d.progress_set);
  filled("dialog.progress_hide", d.progress_hide);
  filled("dialog.progress_close", d.progress_close);
  filled("dialog.busy_spinner_start", d.busy_spinner_start);
  filled("dialog.busy_spinner_stop", d.busy_spinner_stop);
  filled("dialog.fill_column_ask", d.fill_column_ask);
  filled("dialog.trim_column_ask", d.trim_column_ask);
  filled("dialog.search_state_get", d.search_state_get);
  filled("dialog.search_window_run", d.search_window_run);
  filled("dialog.search_in_text", d.search_in_text);
  filled("dialog.control_print_options_run", d.control_print_options_run);
  filled("dialog.control_print_preview_run", d.control_print_preview_run);
}

void editbox_tools() {
  const EditboxToolHooks& e = editbox_tool_hooks;
  filled("editbox_tools.character_map_run", e.character_map_run);
  filled("editbox_tools.unicode_character_map_run", e.unicode_character_map_run);
  filled("editbox_tools.print_options_run", e.print_options_run);
  filled("editbox_tools.print_preview_run", e.print_preview_run);
  filled("editbox_tools.insert_date_time", e.insert_date_time);
  filled("editbox_tools.macro_manager_run", e.macro_manager_run);
  filled("editbox_tools.working_window_open", e.working_window_open);
  filled("editbox_tools.discard_paragraphs_dialog_run", e.discard_paragraphs_dialog_run);
  filled("editbox_tools.files_drop_dialog_run", e.files_drop_dialog_run);
  filled("editbox_tools.search_window_run", e.search_window_run);
  filled("editbox_tools.statistics_dialog_run", e.statistics_dialog_run);
  filled("editbox_tools.calculator_run", e.calculator_run);
  filled("editbox_tools.calendar_run", e.calendar_run);
}

}  // namespace

void plug_points_report(void (*say_line)(const char* line)) {
  say = say_line;
  menu_window();
  forms();
  window_image();
  network();
  dialogs();
  editbox_tools();
}
