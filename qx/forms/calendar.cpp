// Calendar: the date arithmetic of its moves, the window's controls, layout,
// commands and keys, and the openers (calendar.h).
//
// Layout, with gx and gy the window's gaps, u the control font's height and
// r the height of a day button: the title row is as high as the heading; the
// year and month buttons stand at its ends, the heading between them. The
// weekday names follow one gap lower, then the grid of six rows, one row
// height apart. The window is as wide as the larger of seven columns of
// " 55  " plus 2u and the five title buttons with their gaps; its height is
// the grid's top + 6r + gy. Store sits at the right of the sixth row, which
// never holds more than two days.
#include "qx/forms/calendar.h"

#include <algorithm>

#include "qx/core/locale.h"
#include "qx/core/numeric.h"
#include "qx/forms/date_time_prompts.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

// Framework glyphs of the title buttons.
constexpr int calendar_glyph_previous_year = 33;
constexpr int calendar_glyph_previous_month = 27;
constexpr int calendar_glyph_next_month = 23;
constexpr int calendar_glyph_next_year = 34;
// The standard Exit/Cancel command of tool windows.
constexpr int calendar_command_cancel = 11022;
// The first grid column Store spans on the sixth row.
constexpr int calendar_store_first_column = 3;

struct CalendarTitleButton {
  int command;
  const char* text;
  int glyph;
  const char* balloon;
};
constexpr CalendarTitleButton calendar_title_table[calendar_title_button_count] = {
    {calendar_previous_year, "", calendar_glyph_previous_year, "Display the previous year"},
    {calendar_previous_month, "", calendar_glyph_previous_month, "Display the previous month"},
    {calendar_store, "Store", 0, "Store this date in the editbox associated with the calendar."},
    {calendar_next_month, "", calendar_glyph_next_month, "Display the next month"},
    {calendar_next_year, "", calendar_glyph_next_year, "Display the next year"},
};
constexpr int calendar_title_store_index = 2;

struct CalendarKeyMove {
  int key;
  int months;
  int days;
};
constexpr CalendarKeyMove calendar_key_moves[] = {
    {key_page_up, -1, 0},    {key_page_down, 1, 0},     {key_arrow_up, 0, -7},
    {key_arrow_down, 0, 7},  {key_arrow_left, 0, -1},   {key_arrow_right, 0, 1},
};

// The last day of the date's month when its day lies past it.
Date calendar_clamped_to_month(int year, int month, int day) {
  int last = days_in_month(month, year);
  return Date(year, month, std::min(std::max(day, 1), last));
}

}  // namespace

// ---- the date arithmetic ----

int calendar_day_move(int day, int delta, int days_in_month) {
  int n = days_in_month;
  int moved = day + delta;
  if (moved >= 1 && moved <= n) return moved;
  if (moved > n) return moved >= 36 ? moved - 35 : moved - 28;
  return moved + 35 <= n ? moved + 35 : moved + 28;
}

Date calendar_months_added(const Date& date, int months) {
  if (date.is_null()) return date;
  Date d = date;
  d.add_months(months);
  return d;
}

Date calendar_years_added(const Date& date, int years) {
  if (date.is_null()) return date;
  Date d = date;
  d.add_years(years);
  // 29 February into a year without it.
  if (d.is_null() && d.year != INT_MIN) return calendar_clamped_to_month(d.year, d.month, d.day);
  return d;
}

Date calendar_day_chosen(const Date& date, int day) {
  if (date.is_null()) return date;
  return calendar_clamped_to_month(date.year, date.month, day);
}

String calendar_heading_text(const Date& date) {
  if (date.is_null()) {
    String empty;
    empty.assign_w(L"");
    return empty;
  }
  return format_date_locale_w(date.year, date.month, date.day, nullptr, calendar_heading_date_flags);
}

void calendar_cell_of(const Date& date, int day, int& column, int& row) {
  int first_column = date.first_of_month().weekday - 1;
  int cell = first_column + day - 1;
  column = cell % calendar_columns;
  row = cell / calendar_columns;
}

// ---- the window ----

Calendar::Calendar() : ToolWindow(calendar_caption, calendar_help_topic, calendar_section) {
  icon_set(stock_picture_named(calendar_picture_name));
}

Calendar::~Calendar() { controls_detach(); }

void Calendar::setup(WindowBase* parent, int flags_given, const Date& initial) {
  flags = flags_given;
  Date first = initial.is_null() ? Date::today() : initial;
  date = first;
  maximizable_set(false);
  uint32_t style = (flags & calendar_flag_captioned) ? calendar_style_captioned : calendar_style_default;
  if (!tool_open(parent, style)) return;
  refresh();
}

void Calendar::controls_build() {
  heading.window_set(this);
  heading.shown_set(true);
  heading.justification = justification_centre;
  heading.layout.justification_set(justification_centre);
  heading.font_scale = calendar_heading_scale;
  for (int i = 0; i < calendar_columns; ++i) {
    TextControl& t = weekdays[i];
    t.window_set(this);
    t.shown_set(true);
    t.justification = justification_centre;
    t.layout.justification_set(justification_centre);
    t.font_scale = calendar_weekday_scale;
    t.text_set(weekday_abbreviation(i + 1));
  }
  for (int i = 0; i < calendar_title_button_count; ++i) {
    const CalendarTitleButton& k = calendar_title_table[i];
    ButtonControl& b = title_buttons[i];
    b.window_set(this);
    b.shown_set(true);
    b.setup(k.text, nullptr, k.command, k.balloon);
    if (k.glyph) b.glyph_set(k.glyph);
    if (k.command == calendar_previous_year || k.command == calendar_next_year)
      b.icon_height_scale = b.icon_width_scale = static_cast<float>(calendar_year_glyph_scale);
  }
  title_buttons[calendar_title_store_index].enable(!(flags & calendar_flag_no_store));
  for (int i = 0; i < calendar_day_count; ++i) {
    ButtonControl& b = days[i];
    b.window_set(this);
    b.shown_set(true);
    String text;
    text.append_format("%d", i + 1);
    b.setup(text.c_str(), nullptr, i + 1, nullptr);
  }
}

void Calendar::on_after_create() {
  ToolWindow::on_after_create();
  controls_build();
  settings_load_save(true);
  // The heading's text before the window takes its size.
  refresh();
}

int Calendar::row_height() {
  int r = days[0].height_preferred_get(0);
  return std::max(r, control_font_height());
}

int Calendar::grid_top() { return grid_top_at(client_width()); }

int Calendar::grid_top_at(int width) {
  int weekday_height = static_cast<int>(control_font_height() * calendar_weekday_measure_scale + 0.5);
  // At least a whole line of the weekday names: the day buttons below must
  // not cut them.
  if (hwnd && weekdays[0].window == this)
    weekday_height = std::max(weekday_height, weekdays[0].height_preferred_get(std::max(width / calendar_columns, 1)));
  return heading.height_preferred_get(std::max(width, 1)) + gap_pixels_font() + weekday_height;
}

int Calendar::client_width_wanted() {
  int gx = gap_pixels_font();
  int u = control_font_height();
  int sample = 0;
  if (hwnd && hdc_get()) {
    if (control_font_select()) {
      sample = text_width(calendar_column_sample, static_cast<int>(String(calendar_column_sample).length));
      font_restore();
    }
  }
  if (sample <= 0) sample = length_scaled(static_cast<double>(String(calendar_column_sample).length));
  int titles = 0;
  for (ButtonControl& b : title_buttons) titles += b.width_preferred_get();
  return std::max(calendar_columns * (sample + 2 * u) + 2 * gx, 6 * gx + titles + 5);
}

int Calendar::client_height_wanted() {
  return grid_top_at(client_width_wanted()) + calendar_rows * row_height() + gap_pixels_font();
}

int Calendar::arrange() {
  if (!hwnd || days[0].window != this) return 0;
  int gx = gap_pixels_font(), gy = gx;
  int width = client_width();
  int r = row_height();
  // The title row: year and month buttons at the ends, the heading between.
  int heading_height = heading.height_preferred_get(std::max(width, 1));
  auto button_at = [&](ButtonControl& b, int left) {
    int w = b.width_preferred_get();
    int h = std::min(b.height_preferred_get(w), heading_height);
    int top = (heading_height - h) / 2;
    b.rect_set(Rect(left, top, left + w, top + h));
    return w;
  };
  int left = gx;
  left += button_at(title_buttons[0], left) + gx;
  left += button_at(title_buttons[1], left) + gx;
  int right = width - gx;
  right -= title_buttons[4].width_preferred_get();
  button_at(title_buttons[4], right);
  right -= gx + title_buttons[3].width_preferred_get();
  button_at(title_buttons[3], right);
  heading.rect_set(Rect(left, 0, std::max(left, right - gx), heading_height));
  // The columns: the width less two gaps in seven shares.
  int column_left[calendar_columns + 1];
  RationalStepper stepper;
  stepper.set(std::max(width - 2 * gx, calendar_columns), calendar_columns);
  column_left[0] = gx;
  for (int c = 0; c < calendar_columns; ++c) column_left[c + 1] = column_left[c] + stepper.step();
  int weekday_top = heading_height + gy;
  int top = grid_top();
  for (int c = 0; c < calendar_columns; ++c)
    weekdays[c].rect_set(Rect(column_left[c], weekday_top, column_left[c + 1], top));
  int n = date.is_null() ? 0 : date.days_in_month();
  for (int i = 0; i < calendar_day_count; ++i) {
    ButtonControl& b = days[i];
    bool in_month = i < n;
    if (in_month) {
      int column, row;
      calendar_cell_of(date, i + 1, column, row);
      b.rect_set(Rect(column_left[column], top + row * r, column_left[column + 1], top + (row + 1) * r));
    }
    b.hidden_set(!in_month);
  }
  int last_row = top + (calendar_rows - 1) * r;
  title_buttons[calendar_title_store_index].rect_set(
      Rect(column_left[calendar_store_first_column], last_row, column_left[calendar_columns], last_row + r));
  invalidate();
  return top + calendar_rows * r + gy;
}

// The opener's placement decides where the window opens (a saved position
// is not used); its size follows the month grid.
void Calendar::position_restore() {
  if (placement.kind != WindowPlacement::kind_none) placement.apply(*this);
  if (!is_alive(this) || !hwnd) return;
  int width = client_width_wanted();
  int height = grid_top_at(width) + calendar_rows * row_height() + gap_pixels_font();
  // The frame may answer its final size only once set: a second pass
  // corrects what the first missed.
  for (int pass = 0; pass < 2; ++pass) {
    RECT outer{}, inner{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &inner);
    if (inner.right - inner.left == width && inner.bottom - inner.top == height) break;
    int frame_x = (outer.right - outer.left) - (inner.right - inner.left);
    int frame_y = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    SetWindowPos(hwnd, nullptr, 0, 0, width + frame_x, height + frame_y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (placement.kind == WindowPlacement::kind_none && opener_rect.is_empty()) centre();
  arrange();
  if (is_alive(this) && !opener_rect.is_empty()) opener_place();
  if (is_alive(this)) keep_inside_desktop();
}

void Calendar::refresh() {
  String text = calendar_heading_text(date);
  heading.text_set_w(text.c_str_w());
  for (int i = 0; i < calendar_day_count; ++i) {
    ButtonControl& b = days[i];
    bool on = !date.is_null() && date.day == i + 1;
    b.highlight_set(on, 0);
    if (on)
      b.button_state |= button_highlight_face;
    else
      b.button_state &= ~button_highlight_face;
  }
  arrange();
  if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

void Calendar::date_set(const Date& d) {
  if (d.compare(date) == 0) return;
  date = d;
  ++date_changes;
  refresh();
}

void Calendar::day_move(int delta) {
  if (date.is_null()) return;
  date_set(calendar_day_chosen(date, calendar_day_move(date.day, delta, date.days_in_month())));
}

bool Calendar::on_command(int id, LPARAM source) {
  if (id >= 1 && id <= calendar_day_count) {
    date_set(calendar_day_chosen(date, id));
    return true;
  }
  switch (id) {
    case calendar_previous_year: date_set(calendar_years_added(date, -1)); return true;
    case calendar_next_year: date_set(calendar_years_added(date, 1)); return true;
    case calendar_previous_month: date_set(calendar_months_added(date, -1)); return true;
    case calendar_next_month: date_set(calendar_months_added(date, 1)); return true;
    case calendar_store:
      if (flags & calendar_flag_no_store) return true;
      stored = true;
      close(close_no_ask);
      return true;
    case calendar_command_cancel: close(close_no_ask); return true;
    default: break;
  }
  return ToolWindow::on_command(id, source);
}

bool Calendar::key_first(int key, int key_flags) {
  if (!(key_flags & input_modifier_mask)) {
    for (const CalendarKeyMove& m : calendar_key_moves)
      if (m.key == key) {
        if (m.months)
          date_set(calendar_months_added(date, m.months));
        else
          day_move(m.days);
        return true;
      }
    if (key == key_tab) return true;
    if (key == key_escape && !captured_control) {
      close(close_no_ask);
      return true;
    }
  }
  return ToolWindow::key_first(key, key_flags);
}

// ---- the openers ----

void choose_date(Date& out, WindowBase* parent, int flags, const Date& initial) {
  Calendar calendar;
  calendar.setup(parent, flags, initial);
  calendar.tool_run();
  if (calendar.stored)
    out = calendar.date;
  else
    out.set_null();
}

void calendar_interface_run(WindowBase* parent, const Date& date, int flags) {
  Date unused;
  choose_date(unused, parent, flags, date);
}

bool calendar_editbox_run(EditboxControl* box, EditboxToolHooks::CalendarRequest& request) {
  if (!box || !control_is_alive(box)) return false;
  Calendar calendar;
  calendar.opener_rect_set(request.over);
  Date first(request.year, request.month, request.day);
  int flags = request.read_only ? calendar_flag_no_store : 0;
  calendar.setup(box->window, flags, first);
  calendar.tool_run();
  // The box may have gone while the window ran.
  if (!control_is_alive(box) || !calendar.stored || calendar.date.is_null()) return false;
  request.year = calendar.date.year;
  request.month = calendar.date.month;
  request.day = calendar.date.day;
  return true;
}

void date_tools_install() {
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.choose_date = calendar_interface_run;
  interface_command_entries_set(&entries);
  editbox_tool_hooks.calendar_run = calendar_editbox_run;
  date_time_prompts_fill(editbox_tool_hooks);
}
