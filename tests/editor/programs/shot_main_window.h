// For the editor's screenshot programs: the CSV main window without a
// settings folder, its client ground painted one plain colour, started
// with the settings pinned (12-pixel control font, a readable caption band,
// no skin loaded), every
// skin element at its default colour and the table and edit boxes white
// with black text; the window made and placed, a document of given columns
// and cells in it; its commands given as menu choices, and the tool windows
// they open brought in front; the table's column headers reported with
// their names.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "editor/csv_load_table.h"
#include "editor/csv_main_window.h"
#include "editor/product_identity.h"
#include "qx/forms/forms_hooks.h"
#include "qx/window/canvas.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"

constexpr uint32_t shot_page_background = 0xF0F0F0;

class ShotMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  void paint_content(Canvas& canvas) override {
    canvas.rect_fill(client_rect_logical(), shot_page_background);
    CSV_MainWindow::paint_content(canvas);
  }
};

namespace shot_main_window_detail {
inline double setting_double(int index) {
  double frame = 0;
  if (shot_frame_setting(index, frame)) return frame;
  return index == setting_gap_factor ? 1.0 : index == setting_control_font_size ? 12 : 0;
}
inline int setting_int(int index) { return static_cast<int>(setting_double(index)); }
inline uint32_t setting_flags(int) { return 0; }
inline int system_frame_int(int index) { return index == setting_control_font_size ? 12 : 0; }
inline double system_frame_double(int index) { return index == setting_gap_factor ? 1.0 : system_frame_int(index); }
}  // namespace shot_main_window_detail

// Settings with the controls' font at 12 pixels and the system's own frame
// (its caption band): for a program whose dialog must fit the desktop.
inline WindowSettingsAccess& shot_system_frame_settings() {
  static WindowSettingsAccess access{shot_main_window_detail::system_frame_int,
                                     shot_main_window_detail::system_frame_double,
                                     shot_main_window_detail::setting_flags};
  return access;
}

// The start with settings of the program's own (ACCESS must live as long as
// the program).
inline void shot_editor_start(WindowSettingsAccess& access) {
  shot_window_start(access);
  window_class_register(window_class_menu, nullptr, 0x20023);
  forms_hooks_install();
  product_identity_set();
}

// The shots' own settings (above).
inline WindowSettingsAccess& shot_editor_settings() {
  static WindowSettingsAccess access{shot_main_window_detail::setting_int, shot_main_window_detail::setting_double,
                                     shot_main_window_detail::setting_flags};
  return access;
}

inline void shot_editor_start() { shot_editor_start(shot_editor_settings()); }

// Makes the window, places it on the screen (in front) and gives it its
// document bar; false when it could not be made.
inline bool shot_editor_show(ShotMainWindow& w, int left, int top, int width, int height) {
  if (!w.create_with_style(creation_default | creation_unicode)) return false;
  MoveWindow(w.hwnd, left, top, width, height, TRUE);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd);
  w.document_bar_create();
  return true;
}

// A new document of the named columns (8-bit text) and the rows' cells,
// numbered and arranged; its table.
inline CSV_TableControl& shot_document_fill(ShotMainWindow& w, std::initializer_list<const char*> names,
                                            const std::vector<std::vector<std::string>>& rows) {
  w.new_file_launches_create_column = false;
  w.new_file_launches_properties = false;
  w.document_new();
  CSV_TableControl& t = *w.current_table();
  for (const char* name : names) t.column_add(name, csv_column_flags_8bit, 1.0);
  const int count = static_cast<int>(rows.size());
  t.add_rows(count, 0);
  for (int r = 0; r < count; ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) t.cell_text_set(r, static_cast<int>(c) + 1, rows[r][c].c_str());
  w.renumber_rows(0, count - 1);
  w.arrange();
  return t;
}

// The window's own colours, once it is made (after shot_editor_start).
inline void shot_editor_colours() {
  shot_skin_defaults();
  skin_element_surface(element_table_background)->color_set(0xFFFFFF);
  skin_element_surface(element_table_text)->color_set(0x000000);
  skin_element_surface(element_editbox_background)->color_set(0xFFFFFF);
  skin_element_surface(element_editbox_text)->color_set(0x000000);
  skin_element_surface(element_window_background)->color_set(shot_page_background);
}

// The window made and placed (shot_editor_show) with the shots' colours;
// false when it could not be made.
inline bool shot_editor_open(ShotMainWindow& w, int left, int top, int width, int height) {
  if (!shot_editor_show(w, left, top, width, height)) return false;
  shot_editor_colours();
  return true;
}

// The command as a menu choice gives it: posted once the window is in front
// and painted, then run by the message loop (a dialog it opens by its own)
// until the state's screen is taken or limit_ms passed.
inline void shot_editor_command(ShotMainWindow& w, const ShotReport& report, int command, const char* state,
                                DWORD limit_ms = 300000) {
  shot_wait_until_active(w.hwnd);
  shot_paint_now(w.hwnd);
  PostMessageW(w.hwnd, WM_COMMAND, command, 0);
  report.wait_taken(state, limit_ms);
  shot_pump();
}

// The command as a menu choice gives it, for a tool window that reports
// itself once shown: posted once the window is in front and painted, with
// "posted" in the report.
inline void shot_editor_command_post(ShotMainWindow& w, const ShotReport& report, int command) {
  shot_wait_until_active(w.hwnd);
  shot_paint_now(w.hwnd);
  report.line("posted");
  PostMessageW(w.hwnd, WM_COMMAND, command, 0);
}

// A tool window the command opened: "opened" in the report, then the window
// in front (waiting at most 10 s for the desktop).
inline void shot_tool_opened(const ShotReport& report, HWND tool) {
  report.line("opened");
  shot_pump();
  shot_wait_until_active(tool, 10000);
}

// The table's column headers on the state's screen, each with its name.
inline void shot_report_table_headers(const ShotReport& report, const char* state, TableControl& table) {
  for (int c = 0; c < table.column_count(); ++c) {
    TableColumn* column = table.column(c);
    if (column->header.made() && column->header.made()->is_visible())
      shot_report_control(report, state, *column->header.made(), shot_caption(column->header_text));
  }
}
