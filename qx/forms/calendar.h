// Calendar: the framework's calendar tool window. One month as a grid of
// 31 day buttons under a heading with the selected date in the user's short
// date form and the weekday names "Sun" ... "Sat"; buttons step a year or a
// month back and forth, keys move by day, week and month, and Store hands
// the date back to an edit box. Moving by days never leaves the month: the
// day keeps its weekday column and wraps within the month instead. Every
// date the window shows or answers is a valid calendar date (29 February
// plus a year becomes 28 February).
//
// Opened from the Interface menu (command 11156, Store disabled) and by an
// edit box's calendar command (Ctrl+D), which inserts the stored date in the
// form of the heading. The opener's placement decides where the window
// opens; the settings section "Calendar" holds only the base window options.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/button.h"
#include "qx/core/date.h"
#include "qx/forms/tool_window.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/text_control.h"

// The title buttons' commands; a day button's command is its day (1-31).
enum CalendarCommand : int {
  calendar_previous_year = 40,
  calendar_previous_month = 41,
  calendar_store = 42,
  calendar_next_month = 43,
  calendar_next_year = 44,
};

// The opener's flags.
constexpr int calendar_flag_no_store = 0x1;   // Store disabled: nothing to store into
constexpr int calendar_flag_captioned = 0x2;  // creation style 59 instead of 8235
constexpr uint32_t calendar_style_captioned = 59;
constexpr uint32_t calendar_style_default = 8235;

// The names of the window.
constexpr const char* calendar_caption = "Calendar";
constexpr const char* calendar_help_topic = "calendar";
constexpr const char* calendar_section = "Calendar";
constexpr const char* calendar_picture_name = "Calendar";

constexpr int calendar_day_count = 31;
constexpr int calendar_title_button_count = 5;
constexpr int calendar_columns = 7;
constexpr int calendar_rows = 6;
// Font scales: the heading, the weekday names, their measured height, and
// the year buttons' glyphs.
constexpr double calendar_heading_scale = 1.4;
constexpr double calendar_weekday_scale = 0.75;
constexpr double calendar_weekday_measure_scale = 0.8;
constexpr double calendar_year_glyph_scale = 1.5;
// The locale flags of the heading: the short date form, as the edit box
// inserts a stored date.
constexpr unsigned calendar_heading_date_flags = 1026;
// The text a day column must hold.
constexpr const char* calendar_column_sample = " 55  ";

// The day reached from day by delta days inside a month of days_in_month
// days: kept when 1 <= new <= n; above n 35 less when new >= 36, else 28
// less; 0 or less 35 more when new + 35 <= n, else 28 more.
int calendar_day_move(int day, int delta, int days_in_month);
// date moved by whole months or years (a day past the new month's end
// becomes its last day), or to a day of its month (out of range: clamped);
// the weekday and day number follow. A null date stays null.
Date calendar_months_added(const Date& date, int months);
Date calendar_years_added(const Date& date, int years);
Date calendar_day_chosen(const Date& date, int day);
// The heading's text: the date in the user's short date form (UTF-16),
// empty for a null date.
String calendar_heading_text(const Date& date);
// The grid column (0 = Sunday) and row (0-5) of a day of the month.
void calendar_cell_of(const Date& date, int day, int& column, int& row);

class Calendar : public ToolWindow {
 public:
  Calendar();
  ~Calendar() override;

  // Owner (the parent's outermost), flags, the first date (today when
  // null), creation and front.
  void setup(WindowBase* parent, int flags_given, const Date& initial);
  // Takes a different date and refreshes; an equal one changes nothing.
  void date_set(const Date& d);
  // Heading, the current day's button highlighted, layout and repaint.
  void refresh();
  void day_move(int delta);

  // ---- the window ----
  void on_after_create() override;
  int arrange() override;
  void position_restore() override;
  bool on_command(int id, LPARAM source) override;
  bool key_first(int key, int flags) override;
  bool maximize_button_shown() override { return false; }

  // The wanted client size (see the file comment of calendar.cpp).
  int client_width_wanted();
  int client_height_wanted();
  // The grid's top at the window's width, or at a given width.
  int grid_top();
  int grid_top_at(int width);
  int row_height();

  // ---- fields ----
  Date date;
  int32_t flags = 0;
  bool stored = false;
  // How often the date changed (refreshes by a new date).
  int32_t date_changes = 0;
  TextControl heading;
  TextControl weekdays[calendar_columns];
  // 40, 41, Store, 43, 44.
  ButtonControl title_buttons[calendar_title_button_count];
  ButtonControl days[calendar_day_count];

 private:
  void controls_build();
};

// Runs the calendar over the parent with the flags and the first date;
// out is the date after Store, else null.
void choose_date(Date& out, WindowBase* parent, int flags, const Date& initial);
// The Interface menu's entry (today, flags 1): choose_date, the answer
// unused.
void calendar_interface_run(WindowBase* parent, const Date& date, int flags);
// The edit box's entry: the calendar next to the box (request.over), Store
// disabled for a read-only box, the request's date first; true with the
// chosen date in the request after Store while the box still lives.
bool calendar_editbox_run(EditboxControl* box, EditboxToolHooks::CalendarRequest& request);
// Fills the Interface menu's calendar, the edit box's calendar and its
// Insert Date/Time prompt (date_time_prompts.h).
void date_tools_install();
