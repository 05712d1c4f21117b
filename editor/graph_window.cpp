// GraphWindow (graph_window.h): the controls, opening, the commands and the
// state file.
#include "editor/graph_window.h"

#include <cmath>

#include "qx/controls/arrange_rows.h"
#include "qx/core/xml.h"
#include "qx/system/folders.h"
#include "qx/window/stock_pictures.h"

namespace {

constexpr const char* capture_picture_name = "Screenshot";
constexpr const char* capture_balloon = "Copy the image to the clipboard, save it to a file, or print it.";
constexpr const char* menu_balloon = "Open a menu with options and tools for the graph.";
constexpr const char* capture_caption = "Capture Graph Image";
constexpr const char* capture_question = "How would you like to capture the graph image?";
// The state file's root element.
constexpr const char* state_root_name = "root";

// One hook for the whole program, not one per window: graph_window_opened_set changes it and
// run_until_closed calls it for whichever GraphWindow is about to run.
GraphWindowOpened opened_script = nullptr;

bool text_is_empty(TextControl& text) { return text.text_w().length_w() == 0; }

}  // namespace

// The sign is dropped, so a key of -3 reads "3". division_set picks this function for the
// divisions counted back from a date, where the label "Weeks before ..." or "Months before ..."
// gives the direction.
String graph_x_value_text(double value) { return String::from_double(std::fabs(value), -1); }

// Rounding comes before the grouping: 1234.5 becomes 1235 and then "1,235".
String graph_y_value_text(double value) {
  String text = String::from_double(std::round(value), 0);
  text.group_thousands(true);
  return text;
}

// Only prepares the controls; they are attached to a window later, in on_after_create. The x
// formatter set here stands until division_set replaces it.
GraphWindow::GraphWindow() {
  graph.name = String(graph_control_name);
  graph.x_formatter = graph_x_value_text;
  graph.left_formatter = graph_y_value_text;
  graph.right_formatter = graph_y_value_text;
  graph.flags |= control_fills_row_height;
  ok_button.ok_setup();
  ok_button.font_scale = graph_window_button_scale;
  capture_button.setup("Capture", stock_picture_named(capture_picture_name), graph_window_command_capture,
                       capture_balloon);
  capture_button.font_scale = graph_window_button_scale;
  menu_button.glyph_set(graph_window_menu_glyph);
  menu_button.command_plain = graph_window_command_menu;
  menu_button.balloon_text = String(menu_balloon);
  screen_fraction_set(graph_window_screen_fraction);
}

// The window has to close in this body: the controls and settings_path still exist here, and
// virtual calls still reach GraphWindow's overrides. Once the body ends the members are destroyed,
// which is too early for a base destructor to do it.
GraphWindow::~GraphWindow() {
  if (hwnd) close_now(close_no_ask);
}

// The texts go in before the window is made because arrange decides from them which rows exist.
// Null keeps a text as it was, while an empty string hides its line. After a failed creation the
// new texts and caption stay set.
bool GraphWindow::open(WindowBase* owner_window, const wchar_t* caption_w, const wchar_t* top_w,
                       const wchar_t* bottom_w) {
  if (top_w) top_text.text_set_w(top_w);
  if (bottom_w) bottom_text.text_set_w(bottom_w);
  if (caption_w) caption_set_w(caption_w);
  if (owner_window && is_alive(owner_window)) owner_set(owner_window->owner_outermost());
  if (!create_with_style(graph_window_style)) return false;
  arrange();
  bring_to_front();
  return true;
}

void GraphWindow::on_after_create() {
  FormWindow::on_after_create();
  // The casts give the braced list a single element type, which the loop needs because the
  // controls are of different classes.
  for (Control* c : {static_cast<Control*>(&top_text), static_cast<Control*>(&graph),
                     static_cast<Control*>(&bottom_text), static_cast<Control*>(&divider),
                     static_cast<Control*>(&ok_button), static_cast<Control*>(&capture_button),
                     static_cast<Control*>(&menu_button)})
    c->window_set(this);
  graph.shown_set(true);
  // Loaded last, so the stored chart options go into a chart that is already attached and shown.
  settings_load();
}

// Rebuilds the rows from nothing on each call, so a text that was set or emptied since the last
// call gains or loses its row. With both texts there are five rows, with neither there are three.
// The chart alone is marked to fill the height, so spare height goes to it.
int GraphWindow::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  // The text lines show only with a text.
  top_text.shown_set(!text_is_empty(top_text));
  bottom_text.shown_set(!text_is_empty(bottom_text));
  if (!text_is_empty(top_text)) list.add(&top_text, arrange_new_row);
  list.add(&graph, arrange_new_row | arrange_fills_height);
  if (!text_is_empty(bottom_text)) list.add(&bottom_text, arrange_new_row);
  list.add(&divider, arrange_new_row);
  list.add(&ok_button, arrange_new_row | arrange_fixed);
  list.add(&capture_button, arrange_fixed);
  list.add(&menu_button, arrange_fixed | arrange_no_wrap);
  return controls_arrange_list(0, list);
}

// Answers the previous hook so that a caller can put it back afterwards.
GraphWindowOpened graph_window_opened_set(GraphWindowOpened script) {
  GraphWindowOpened old = opened_script;
  opened_script = script;
  return old;
}

void GraphWindow::run_until_closed() {
  if (!hwnd) return;
  if (opened_script) opened_script(*this);
  // The hook may have closed the window, so its state is tested again before the loop starts.
  if (hwnd && is_alive(this)) message_loop();
}

bool GraphWindow::on_command(int id, LPARAM source) {
  switch (id) {
    case graph_window_command_menu:
      graph.context_menu_open();
      return true;
    case graph_window_command_capture:
      // The marker is cleared before the capture so that it does not end up in the image.
      graph.marker_clear();
      graph.image_capture(capture_caption, capture_question);
      return true;
    default:
      return FormWindow::on_command(id, source);
  }
}

void GraphWindow::on_activate(bool active) {
  FormWindow::on_activate(active);
  if (active && hwnd) focus_to(&ok_button, false);
}

// The result is dropped: a failed save does not hold up the closing.
void GraphWindow::closing_hook() { settings_save(); }

// ---- the chart's contents ----

void GraphWindow::dataset_add(const GraphTotals& totals, int index, Color color) {
  GraphDataSet* ds = graph.dataset_get(index);
  if (!ds) return;
  // Clearing first makes a second call for the same index replace the data instead of adding to
  // it.
  ds->points.clear();
  for (const auto& entry : totals.totals.entries())
    ds->point_add(static_cast<float>(entry.key), static_cast<float>(entry.value));
  ds->flags |= graph_totals_dataset_flags;
  // Has to run before y_min and y_max are read below. Totals from 5 to 40 then give an axis from 0
  // to 40, totals from -12 to 40 one from -12 to 40.
  ds->recompute();
  // The y axis starts at zero for data that is not negative.
  ds->y_min_fixed = ds->y_min >= 0 ? 0.0f : ds->y_min;
  ds->y_max_fixed = ds->y_max;
  ds->color = color;
  // Read after the fixed limits and flags are in place, since it compares the effective maximum. A
  // maximum of 40 gives 1, while exactly 100 gives 0.
  ds->small_range = ds->y_hi() < graph_small_range_limit ? 1 : 0;
  // The recompute above covers this one dataset; clearing the flag marks the chart's own figures
  // as out of date before the repaint.
  graph.recomputed = false;
  graph.invalidate();
}

// ---- the state file ----

bool GraphWindow::state_file_exchange(SettingsStore& store) {
  if (!store.enter(graph_window_section)) return false;
  exchange_position(store, graph_window_position_key);
  options_exchange(store);
  // Balances the enter above, so that the chart's section lands beside "Window" and not inside it.
  store.go_up();
  graph.name = String(graph_control_name);
  // Despite its name this call serves reading too; the store's writing flag decides the direction.
  graph.state_save(store);
  return true;
}

bool GraphWindow::settings_load() {
  if (settings_path.is_empty()) return false;
  XML_Document document;
  // A file that cannot be read or parsed, or another kind of document,
  // leaves the defaults.
  if (document.load_file(settings_path.c_str()) != 0) return false;
  if (!document.root.name.equals(String(state_root_name))) return false;
  document.writing = false;
  return state_file_exchange(document);
}

bool GraphWindow::settings_save() {
  if (settings_path.is_empty()) return false;
  XML_Document document;
  document.reset();
  document.writing = true;
  if (!state_file_exchange(document)) return false;
  // The folder may not exist yet on a first save, so it is made before the file is written.
  create_folder_for_file(settings_path);
  return document.save_file(settings_path.c_str()) == 0;
}
