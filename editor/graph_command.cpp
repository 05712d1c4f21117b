// CSV_MainWindow's Graph command: the options dialog, the totals of the
// current document by date division and the graph window
// (graph_options_dialog.h, graph_data.h, graph_window.h).
#include <string>

#include "editor/csv_main_window.h"
#include "editor/editor_pictures.h"
#include "editor/graph_options_dialog.h"
#include "editor/graph_window.h"
#include "qx/core/codepage.h"
#include "qx/core/locale.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/window/window_commands.h"

namespace {

constexpr const wchar_t* graph_command_title = L"Graph";
constexpr const char* graph_base_title = "Totals";
constexpr const wchar_t* count_label = L"Count";
// Red is the lowest byte and blue the highest: 0xDD1B1B has blue 0xDD = 221 and red 0x1B = 27.
constexpr uint32_t graph_first_color = 0xDD1B1B;   // RGB(27, 27, 221)
constexpr uint32_t graph_second_color = 0x008000;  // RGB(0, 128, 0)
// A saved graph image: its window size and WindowBase image-save arguments.
constexpr int graph_image_width = 590;
constexpr int graph_image_height = 440;
constexpr uint32_t graph_image_flags = 12;
constexpr int graph_image_quality = 95;
constexpr double graph_image_factor = 1.0;

// The wait cursor for a scope.
struct WaitCursorScope {
  // Tying the cursor to a scope ends it on every return path of build_graph. A copy would end it
  // twice, hence the deleted copy operations.
  WaitCursorScope() { begin_wait_cursor(); }
  ~WaitCursorScope() { end_wait_cursor(); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

// The automatic setting follows the locale. Any other value except graph_date_day_first means that
// the day does not come first.
bool day_first_of(int32_t date_format) {
  if (date_format == graph_date_auto) return locale_day_first();
  return date_format == graph_date_day_first;
}

std::wstring wide_of(const String& text_w) {
  return text_w.length ? std::wstring(text_w.c_str_w(), text_w.length_w()) : std::wstring();
}

String wide_string(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str());
  return s;
}

}  // namespace

// Returns true for the Graph id even when the start page check stops the command, so the caller
// treats the id as handled.
bool CSV_MainWindow::dispatch_graph(int id) {
  if (id != command_graph) return false;
  if (!start_page_selection_failed()) graph_command();
  return true;
}

String CSV_MainWindow::graph_settings_path() {
  String folder = settings_folder();
  if (folder.is_empty()) return String();
  return path_join(folder, String(graph_state_file));
}

// Cancelling the dialog leaves the window's settings untouched, as values_store runs only after
// OK. It also runs before graph_amount1_used and graph_amount2_used are read, and an amount not in
// use is passed on as -1.
void CSV_MainWindow::graph_command() {
  if (require_document(0, graph_command_title, nullptr)) return;
  GraphOptionsDialog dialog;
  dialog.build(*this);
  dialog.values_load(*this);
  if (dialog.run_modal(this, graph_dialog_caption) != dialog_result_ok) return;
  dialog.values_store(*this);
  int date = GraphOptionsDialog::chosen_column(dialog.date_box);
  int amount1 = graph_amount1_used ? GraphOptionsDialog::chosen_column(dialog.amount1_box) : -1;
  int amount2 = graph_amount2_used ? GraphOptionsDialog::chosen_column(dialog.amount2_box) : -1;
  build_graph(date, amount1, amount2, nullptr);
}

// Column 0 is refused: a table with 5 columns accepts 1 to 4. Without a current table every column
// is refused.
bool CSV_MainWindow::graph_data_column(int column) const {
  CSV_TableControl* t = current_table();
  return t && column >= 1 && column < t->column_count();
}

// Works in two passes over the rows, so the full date range is known before the first amount is
// added. The caller must have checked that there is a current table, and false comes only after
// the user has seen an error.
bool CSV_MainWindow::graph_totals_make(int date_column, int amount1, int amount2, GraphTotals& first,
                                       GraphTotals& second) {
  CSV_TableControl* t = current_table();
  const bool day_first = day_first_of(graph_date_format);
  const bool with_second = amount2 >= 0;
  // 1. The dates: the range of every row the filter shows.
  if (graph_data_column(date_column)) {
    for (int r = 0; r < t->row_count(); ++r) {
      // Both passes must skip the same rows, or amounts could fall outside the range noted here.
      if (t->is_row_hidden(r)) continue;
      String text = t->cell_text(r, date_column);
      Date d;
      if (!text.length || !d.parse(text.c_str(), day_first)) continue;
      first.date_note(d);
      if (with_second) second.date_note(d);
    }
  }
  // Also reached when the date column is outside the table, since the first pass is then skipped.
  // Returning here keeps the second pass from reading such a column.
  if (first.first.is_null()) {
    std::wstring message = L"The date column \"";
    if (graph_data_column(date_column)) message += wide_of(t->column_name_w(date_column));
    message += L"\" does not contain any valid dates.";
    WindowBase::error_show_w(this, message.c_str(), L"Error");
    return false;
  }
  // 2. The amounts of the rows with a valid date.
  for (int r = 0; r < t->row_count(); ++r) {
    if (t->is_row_hidden(r)) continue;
    String text = t->cell_text(r, date_column);
    DateTime when;
    if (text.length) when.parse(text.c_str(), day_first);
    // The result of parse is not looked at: an empty or unreadable cell shows up as a null date
    // and its row is left out.
    if (when.date.is_null()) continue;
    // Without an amount column each dated row adds 1.0, so the totals become row counts: three
    // rows give 3.
    first.add(when, amount1 >= 0 ? t->cell_number(r, amount1) : 1.0);
    if (with_second) second.add(when, t->cell_number(r, amount2));
  }
  first.fill_gaps();
  second.fill_gaps();
  return true;
}

// With a null image_path the graph window runs until the user closes it. With a path, the window
// is opened only to be saved as an image, and the result tells whether that worked.
bool CSV_MainWindow::build_graph(int date_column, int amount1, int amount2, const String* image_path) {
  CSV_TableControl* t = current_table();
  if (!t) return false;
  WaitCursorScope wait;
  pump_messages_no_input();
  // Columns come from remembered names and combos: one outside the table
  // is unused.
  if (!graph_data_column(amount1)) amount1 = -1;
  // Needs amount1 already corrected: the second amount is dropped when there is no first. With
  // amount1 = -1 and amount2 = 3 the graph shows row counts alone.
  if (amount1 < 0 || !graph_data_column(amount2)) amount2 = -1;
  GraphTotals first(graph_division);
  GraphTotals second(graph_division);
  if (!graph_totals_make(date_column, amount1, amount2, first, second)) return false;

  GraphWindow window;
  window.icon_set(icon_picture ? icon_picture : &product_logo_picture());
  window.settings_path = graph_settings_path();
  window.graph.appearance_set(0, graph_appearance);
  window.graph.appearance_set(1, graph_appearance);
  // Kept apart from the label because it also names the first dataset, which stays the column's
  // name or "Count" even when the user has typed a label of their own.
  std::wstring left_default = amount1 >= 0 ? wide_of(t->column_name_w(amount1)) : count_label;
  std::wstring left = graph_label_y1_used ? wide_of(graph_label_y1) : left_default;
  std::wstring right = graph_label_y2_used ? wide_of(graph_label_y2)
                                           : amount2 >= 0 ? wide_of(t->column_name_w(amount2)) : std::wstring();
  window.graph.left_label_w = wide_string(left);
  window.graph.right_label_w = wide_string(right);
  if (!window.division_set(this, graph_base_title, graph_division, first.first, first.last, nullptr)) return false;
  // The user's title and bottom label are set after division_set, so they replace whatever it put
  // there.
  if (graph_title_used) window.graph.title = wide_string(wide_of(graph_title));
  if (graph_label_x_used) window.graph.bottom_label_w = wide_string(wide_of(graph_label_x));
  window.dataset_add(first, 0, Color{graph_first_color});
  String left_name = wide_string(left_default);
  // The name is stored as 8-bit text, unlike the UTF-16 labels. Characters outside the ANSI code
  // page become "?".
  left_name.to_multibyte(CODEPAGE_ANSI, "?", 0);
  window.graph.dataset_get(0)->name = left_name;
  // The second dataset gets the right axis, so its values are read on a scale of their own.
  if (amount2 >= 0) {
    window.dataset_add(second, 1, Color{graph_second_color});
    window.graph.dataset_get(1)->name = t->column_name(amount2);
    window.graph.right_axis_dataset = 1;
  }
  if (!window.open(this, window.graph.title.c_str_w(), nullptr, nullptr)) return false;
  pump_messages_no_input();
  if (!image_path) {
    window.run_until_closed();
    return true;
  }
  // Only dataset 0 turns into bars; a second dataset keeps the chosen appearance and so stays
  // distinct from them.
  window.graph.appearance_set(0, graph_appearance_bar);
  SetWindowPos(window.hwnd, nullptr, 0, 0, graph_image_width, graph_image_height, SWP_NOMOVE | SWP_NOZORDER);
  // The new size has to be laid out before the image is taken.
  window.arrange();
  const WindowCommandHooks& hooks = window_command_hooks();
  // Without an installed image_save hook nothing is written and the result is false.
  bool saved = hooks.image_save &&
               hooks.image_save(&window, *image_path, graph_image_flags, graph_image_quality, graph_image_factor);
  // The picture's bars and size are not the user's choices: the state file
  // keeps what the user chose.
  window.settings_path = String();
  return saved;
}
