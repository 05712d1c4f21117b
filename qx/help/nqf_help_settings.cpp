// The help viewer's per-document settings file ("<name>.nqfd"): where it
// lies and what the view and the window keep in it (nqf_help_view.h,
// nqf_help_window.h).
//
// Values read from the file are outside input: a selection mode that is
// none of the three leaves the mode as it was, a text size beyond the
// view's steps is brought into them, and a key that is absent leaves its
// value alone.
#include <windows.h>

#include "qx/controls/combo_window_hooks.h"
#include "qx/controls/control_flags.h"
#include "qx/help/nqf_help_window.h"
#include "qx/system/folders.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"

namespace {

constexpr const wchar_t* nqfd_settings_extension_w = L".nqfd";
constexpr const char* nqfd_section_window = "Window";
constexpr const char* nqfd_section_general = "General";
constexpr const char* nqfd_section_printer = "Printer";
constexpr const char* nqfd_section_controls = "Controls";
constexpr const char* nqfd_key_window_position = "WindowPosition";
constexpr const char* nqfd_key_open_path = "OpenFilepath";
constexpr const char* nqfd_key_selection_mode = "SelectionMode";
constexpr const char* nqfd_key_text_size = "Doc_FS";
constexpr const char* nqfd_key_highlight = "SearchHilited";
// The view's text-size steps (those of the controls' font-size menu).
constexpr int nqfd_text_size_step_lowest = -2;
constexpr int nqfd_text_size_step_highest = 3;

// Names the system keeps for devices: a file of such a name (with any
// extension) opens the device, not a file.
bool file_name_is_device_w(const String& name_w) {
  static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  static const wchar_t* const numbered[] = {L"COM", L"LPT"};
  // The stem: up to the first dot, trailing blanks dropped.
  const wchar_t* p = name_w.c_str_w();
  int n = 0;
  while (p[n] && p[n] != L'.') ++n;
  while (n > 0 && p[n - 1] == L' ') --n;
  for (const wchar_t* d : devices) {
    int len = lstrlenW(d);
    if (n == len && CompareStringOrdinal(p, n, d, len, TRUE) == CSTR_EQUAL) return true;
  }
  for (const wchar_t* d : numbered)
    if (n == 4 && CompareStringOrdinal(p, 3, d, 3, TRUE) == CSTR_EQUAL && p[3] >= L'1' && p[3] <= L'9') return true;
  return false;
}

// Runs the step inside the section; nothing when it cannot be entered.
template <typename Step>
void nqfd_section_exchange(SettingsStore& store, const char* section, Step step) {
  if (!store.enter(section)) return;
  step();
  store.go_up();
}

}  // namespace

bool NQFHelpView::settings_path_set(const String& document_path_w) {
  String name_w = path_name_without_extension_w(document_path_w);
  if (name_w.length_w() == 0 || !file_name_is_valid_w(name_w, 0) || file_name_is_device_w(name_w)) return false;
  String folder_w = vendor_info.portable ? program_folder_w() : product_data_subfolder_w();
  if (folder_w.length_w() == 0 || !create_folder_w(folder_w)) return false;
  String file_w = name_w;
  file_w.append_w(nqfd_settings_extension_w);
  settings_path_w = path_join_w(folder_w, file_w);
  return true;
}

bool NQFHelpView::settings_exchange(bool load) {
  if (!window) return false;
  if (text_is_blank_w(settings_path_w)) return true;
  INI_SettingsStore store;
  store.file_set_w(settings_path_w);
  store.writing = !load;
  const bool panes_hidden = (features & nqhelp_contents_hidden) != 0;
  nqfd_section_exchange(store, nqfd_section_general, [&] {
    int mode = selection_mode;
    if (store.exchange_int(nqfd_key_selection_mode, &mode) && load &&
        (mode == nqf_select_character || mode == nqf_select_block || mode == nqf_select_rectangle)) {
      selection_mode = mode;
      menu_mode = mode;
    }
    int step = font_step;
    if (store.exchange_int(nqfd_key_text_size, &step) && load) {
      if (step < nqfd_text_size_step_lowest) step = nqfd_text_size_step_lowest;
      if (step > nqfd_text_size_step_highest) step = nqfd_text_size_step_highest;
      font_step_set(step, true);
    }
    if (!panes_hidden) {
      bool highlight = highlight_box.is_checked();
      if (store.exchange_bool(nqfd_key_highlight, &highlight) && load) highlight_box.value_set(Var(highlight));
    }
  });
  if (!(features & nqhelp_printing_disabled))
    nqfd_section_exchange(store, nqfd_section_printer, [&] { printer_settings_exchange(store); });
  nqfd_section_exchange(store, nqfd_section_controls, [&] {
    FormWindow* host = window;
    form_window_remember_history_texts(*host);
    // The view's own controls: those the window holds without an owner.
    for (Control* c = host->controls_head; c; c = c->window_next)
      if (!c->owner()) c->state_save_all(store);
    if ((features & nqhelp_favorites_shown) && !panes_hidden) favorites.state_load(store);
  });
  return true;
}

bool NQFHelpWindow::settings_exchange(bool load) {
  if (!hwnd) return false;
  if (text_is_blank_w(view.settings_path_w)) return view.settings_exchange(load);
  INI_SettingsStore store;
  store.file_set_w(view.settings_path_w);
  store.writing = !load;
  nqfd_section_exchange(store, nqfd_section_window, [&] {
    options_exchange(store);
    exchange_position(store, nqfd_key_window_position);
    store.exchange_string_w(nqfd_key_open_path, open_folder_w);
  });
  return view.settings_exchange(load);
}

void NQFHelpWindow::on_closing() {
  settings_exchange(false);
  FormWindow::on_closing();
}
