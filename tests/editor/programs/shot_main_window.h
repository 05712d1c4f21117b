// For the editor's screenshot programs: the CSV main window without a
// settings folder, its client ground painted one plain colour, started
// with the settings pinned (12-pixel control font, a readable caption band,
// no skin loaded), every
// skin element at its default colour and the table and edit boxes white
// with black text; the table's column headers reported with their names.
#pragma once

#include "editor/csv_main_window.h"
#include "editor/product_identity.h"
#include "qx/forms/forms_hooks.h"
#include "qx/window/canvas.h"
#include "tests/composite/shot_controls.h"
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
}  // namespace shot_main_window_detail

inline void shot_editor_start() {
  static WindowSettingsAccess access{shot_main_window_detail::setting_int, shot_main_window_detail::setting_double,
                                     shot_main_window_detail::setting_flags};
  shot_window_start(access);
  window_class_register(window_class_menu, nullptr, 0x20023);
  forms_hooks_install();
  product_identity_set();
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

// The table's column headers on the state's screen, each with its name.
inline void shot_report_table_headers(const ShotReport& report, const char* state, TableControl& table) {
  for (int c = 0; c < table.column_count(); ++c) {
    TableColumn* column = table.column(c);
    if (column->header.get() && column->header->is_visible())
      shot_report_control(report, state, *column->header, shot_caption(column->header_text));
  }
}
