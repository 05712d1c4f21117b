// ClipboardInspector: building, the list and its refresh, opening and the
// settings (clipboard_inspector.h). The views of the formats are in
// clipboard_inspector_views.cpp.
#include "qx/forms/clipboard_inspector.h"

#include <cstdlib>

#include "qx/forms/font_picker.h"
#include "qx/controls/arrange_rows.h"
#include "qx/system/clipboard.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/system/settings_store.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

ClipboardInspector* current_inspector = nullptr;

// The splitter's place when nothing was kept: the list takes a quarter.
constexpr double splitter_default = 0.25;
// Creation style of the window (caption, sizable, owned popup).
constexpr uint32_t inspector_style = 59;

}  // namespace

ClipboardInspector* clipboard_inspector_current() { return current_inspector; }

ClipboardInspector::ClipboardInspector()
    : ToolWindow(clipboard_inspector_caption, clipboard_inspector_help_topic, clipboard_inspector_section) {
  icon_set(stock_picture_named("Paste"));
  screen_fraction_set(clipboard_inspector_screen_share);
  formats.name.assign("Formats");
  splitter.name.assign("Splitter");
  splitter.default_value.double_set(splitter_default);
  splitter.value = splitter_default;
  text_view.name.assign("Text");
  text_view.multi_line_set(true);
  text_view.options |= editbox_read_only;
  text_view.unicode_enable(1);
  table_view.name.assign("Table");
  table_view.import_mode = TABLE_IMPORT_AS_COLUMNS;
  image_view.inspector = this;
  image_view.unlimited_width = true;
}

ClipboardInspector::~ClipboardInspector() {
  if (hwnd) close(close_no_ask | close_no_animation);
  controls_detach();
  if (current_inspector == this) current_inspector = nullptr;
}

bool ClipboardInspector::open(WindowBase* parent) {
  maximizable_set(true);
  if (!tool_open(parent, inspector_style)) return false;
  add_clipboard_format_listener(hwnd);
  refresh();
  return hwnd != nullptr;
}

void ClipboardInspector::on_after_create() {
  FormWindow::on_after_create();
  // The four registered formats, looked up now.
  rtf_format = register_clipboard_format_rtf();
  csv_format = register_clipboard_format_csv();
  html_format = register_clipboard_format_html();
  xml_format = register_clipboard_format_xml_spreadsheet();
  Control* members[] = {&formats, &splitter, &text_view, &rich_view, &image_view, &table_view, &hex_view};
  for (Control* c : members) c->window_set(this);
  formats.sorted_set(true);
  if (formats.feature_buttons.count == 0)
    formats.feature_button_add("Refresh", clipboard_command_refresh, "List the formats on the clipboard again.", 0,
                               stock_picture_named("Refresh"));
  accelerator_add(key_f5, 0, clipboard_command_refresh);
  view_show(clipboard_view_text);
  settings_load_save(true);
  arrange();
}

// The window's placement puts the sliders back to their defaults: the
// kept splitter place goes back on afterwards.
void ClipboardInspector::position_restore() {
  ToolWindow::position_restore();
  if (!is_alive(this) || splitter_kept <= 0) return;
  splitter.value_set(splitter_kept);
  arrange();
}

int ClipboardInspector::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  list.add(&formats, arrange_new_row | arrange_fills_height);
  list.add(&splitter, 0);
  Control* views[clipboard_view_count] = {&text_view, &rich_view, &image_view, &table_view, &hex_view};
  for (int v = 0; v < clipboard_view_count; ++v) {
    if (v != visible_view) continue;
    list.add(views[v], v == clipboard_view_image ? clipboard_image_layout : static_cast<uint32_t>(arrange_fills_height));
  }
  return controls_arrange_list(0, list);
}

void ClipboardInspector::view_show(int view) {
  if (view < 0 || view >= clipboard_view_count) view = clipboard_view_text;
  Control* views[clipboard_view_count] = {&text_view, &rich_view, &image_view, &table_view, &hex_view};
  for (int v = 0; v < clipboard_view_count; ++v) views[v]->hidden_set(v != view);
  visible_view = view;
  arrange();
  invalidate();
}

// ---- the list ----

UINT ClipboardInspector::format_preferred(UINT previous) {
  const UINT order[] = {previous, csv_format, CF_HDROP, rtf_format, html_format, xml_format, CF_DIB, CF_UNICODETEXT,
                        CF_TEXT};
  for (UINT f : order)
    if (f && formats.entry_by_value(static_cast<int32_t>(f))) return f;
  return formats.count() > 0 ? static_cast<UINT>(formats.entry_value(0)) : 0;
}

void ClipboardInspector::refresh() {
  ++refresh_count;
  if (formats.has_current()) last_format = static_cast<UINT>(formats.selected_value());
  formats.all_delete();
  clipboard_enum_formats([&](UINT f) {
    String name = clipboard_format_name(f);
    if (name.is_empty()) name = String::from_format("0x%04X", f);
    formats.entry_add(name.c_str(), static_cast<int32_t>(f));
  });
  formats.sort();
  UINT chosen = format_preferred(last_format);
  if (!chosen) {
    format_show(0);
    arrange();
    return;
  }
  // Selecting shows the format through the selection hook; showing it
  // here as well covers a selection that did not change.
  formats.value_selected_set(static_cast<int32_t>(chosen));
  selection_show();
}

void ClipboardInspector::selection_show() {
  if (busy) return;
  busy = true;
  UINT f = formats.has_current() ? static_cast<UINT>(formats.selected_value()) : 0;
  format_show(f);
  if (is_alive(this)) busy = false;
}

// ---- the window's events ----

bool ClipboardInspector::on_command(int id, LPARAM source) {
  if (id == clipboard_command_refresh) {
    refresh();
    return true;
  }
  return ToolWindow::on_command(id, source);
}

void ClipboardInspector::on_clipboard_update() {
  if (hwnd) SetTimer(hwnd, clipboard_command_refresh, clipboard_refresh_delay_ms, nullptr);
}

void ClipboardInspector::on_timer(UINT_PTR id) {
  if (id != clipboard_command_refresh) {
    ToolWindow::on_timer(id);
    return;
  }
  KillTimer(hwnd, id);
  refresh();
}

void ClipboardInspector::selection_changed_hook(Control* control, int code) {
  if (control == &formats) selection_show();
  ToolWindow::selection_changed_hook(control, code);
}

bool ClipboardInspector::list_changed_hook(Control* control, int code) {
  if (control == &formats) selection_show();
  if (!is_alive(this)) return true;
  return ToolWindow::list_changed_hook(control, code);
}

void ClipboardInspector::own_options_exchange(SettingsStore& store) {
  exchange_position(store, "WindowPosition");
  if (store.writing)
    control_states_save(store);
  else
    control_states_load(store, state_mask_all);
  // The splitter's place is its control state, under its name "Splitter"
  // (written with the states); read back here as a number in its range.
  String split;
  if (!store.writing && store.exchange_string("Splitter", split)) {
    char* end = nullptr;
    double v = std::strtod(split.c_str(), &end);
    if (end != split.c_str() && v >= splitter.minimum && v <= splitter.maximum) {
      splitter_kept = v;
      splitter.value_set(v);
    }
  }
  bool fixed = (text_view.flags2 & control2_fixed_pitch) != 0;
  store.exchange_bool("FixedPitch", &fixed);
  if (!store.writing) text_view.fixed_pitch_set(fixed);
}

// ---- opening ----

void clipboard_inspector_show(WindowBase* parent) {
  // One at a time: the open one is closed, not deleted, since its loop may
  // still run further down this stack; its own opener frees it.
  if (current_inspector && WindowBase::is_alive(current_inspector)) current_inspector->close(close_no_ask);
  ClipboardInspector* inspector = new ClipboardInspector();
  current_inspector = inspector;
  if (inspector->open(parent)) inspector->tool_run();
  delete inspector;
}

void clipboard_font_tools_install() {
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.show_clipboard_inspector = clipboard_inspector_show;
  interface_command_entries_set(&entries);
  font_picker_install();
}
