// The calendar tool window: its moves as a table of dates in and out, the
// day buttons of a month starting on Saturday and of February, Store
// disabled for the Interface menu, Store against the close box, the
// heading, the keys, the settings section, and the edit box's calendar
// (Ctrl+D) and the Interface command 11156 end to end.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/core/locale.h"
#include "qx/forms/calendar.h"
#include "qx/forms/forms_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "tests/forms/window_watchdog.h"

namespace calendar_tests {
namespace {

bool enabled(const Control& c) { return !(c.flags & control_disabled); }

// Months and days are not zero-padded, so expected strings read "2024-3-5". A null date becomes
// "null", which lets one string column in the tables cover dates and no date alike.
std::string ymd(const Date& d) {
  if (d.is_null()) return "null";
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// Keeps the low byte of each wide unit. That is enough here because both sides of a comparison go
// through it, or the search is for plain digits.
std::string narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// What the window runs once it is open (then it closes or stores).
std::function<void(Calendar&)> opened;
// Bridges the window's static hook to `opened`, whose lambdas can capture a test's locals by
// reference. The cast to a reference throws if the window that opened is not a Calendar, so a
// wrong window cannot pass unnoticed.
void opened_run(ToolWindow& w) {
  if (opened) opened(dynamic_cast<Calendar&>(w));
}

class CalendarTest : public FormTest {
 protected:
  // `opened` is emptied before the hook goes in, so a window opened by a test that sets no script
  // runs nothing. The watchdog starts last and is stopped first in TearDown, so it spans the test
  // body.
  void SetUp() override {
    FormTest::SetUp();
    opened = nullptr;
    ToolWindow::opened_script = opened_run;
    watchdog_.start(8000);
  }
  // By now the test's locals are gone, and a lambda left in `opened` may still refer to them. The
  // hook is therefore removed and the lambda dropped before the base fixture cleans up.
  void TearDown() override {
    watchdog_.stop();
    ToolWindow::opened_script = nullptr;
    opened = nullptr;
    FormTest::TearDown();
  }
  WindowWatchdog watchdog_;
};

// ---- the moves ----

TEST(CalendarMoves, DaysStayInTheirMonth) {
  // A move that leaves the month is shifted by whole weeks, so the weekday is kept. Going forward
  // it lands on the first such day: 31 + 7 = 38, less 35 gives 3. Going back it lands on the last
  // one that fits: 3 - 7 = -4, plus 35 gives 31 in a 31-day month, but in a 30-day month only 28
  // can be added, giving 24.
  struct Case {
    int day, delta, days, expected;
  } cases[] = {
      {15, 1, 31, 16},  {30, 7, 31, 2},   {3, -7, 31, 31},  {31, 1, 31, 4},   {1, -1, 31, 28},
      {28, 7, 28, 7},   {3, -7, 30, 24},  {29, 7, 31, 1},   {31, 7, 31, 3},   {1, -7, 28, 22},
      {30, 1, 31, 31},  {24, 7, 31, 31},  {4, -7, 30, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + " + " + std::to_string(c.delta) + " in " + std::to_string(c.days));
    EXPECT_EQ(calendar_day_move(c.day, c.delta, c.days), c.expected);
  }
}

TEST(CalendarMoves, MonthsYearsAndDaysGiveValidDates) {
  // Month moves carry the last day of a month to the last day of the next, so 30 April becomes 31
  // May and not 30 May. Other days keep their number. Year moves from 29 February fall back to the
  // 28th in a common year.
  struct Case {
    const char* name;
    Date in;
    std::function<Date(const Date&)> move;
    const char* out;
  } cases[] = {
      {"31 Jan + month", Date(2023, 1, 31), [](const Date& d) { return calendar_months_added(d, 1); }, "2023-2-28"},
      {"31 Jan 2024 + month", Date(2024, 1, 31), [](const Date& d) { return calendar_months_added(d, 1); },
       "2024-2-29"},
      {"30 Apr + month", Date(2024, 4, 30), [](const Date& d) { return calendar_months_added(d, 1); }, "2024-5-31"},
      {"15 Jan - month", Date(2024, 1, 15), [](const Date& d) { return calendar_months_added(d, -1); },
       "2023-12-15"},
      {"29 Feb 2024 + year", Date(2024, 2, 29), [](const Date& d) { return calendar_years_added(d, 1); },
       "2025-2-28"},
      {"29 Feb 2024 - year", Date(2024, 2, 29), [](const Date& d) { return calendar_years_added(d, -1); },
       "2023-2-28"},
      {"10 Jun + year", Date(2024, 6, 10), [](const Date& d) { return calendar_years_added(d, 1); }, "2025-6-10"},
      {"day 20 of Mar", Date(2024, 3, 5), [](const Date& d) { return calendar_day_chosen(d, 20); }, "2024-3-20"},
      {"null stays null", Date(), [](const Date& d) { return calendar_months_added(d, 1); }, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Date out = c.move(c.in);
    EXPECT_EQ(ymd(out), c.out);
    // The null row is done once its text matches; it has no day to rebuild a date from.
    if (out.is_null()) continue;
    // Weekday and day number follow the day.
    Date fresh(out.year, out.month, out.day);
    // Weekday and day number are fields of their own beside year, month and day. A move that
    // changed the day but left them stale would pass the text comparison above and fail here.
    EXPECT_EQ(out.weekday, fresh.weekday);
    EXPECT_EQ(out.day_number, fresh.day_number);
  }
}

// ---- the window ----

// The grid position of each shown day button: column by its left edge
// among the columns in use, row by its top.
struct Grid {
  std::vector<int> lefts, tops;
  // Matches the pixel edge exactly. A button that is off by one pixel gives -1, which equals no
  // expected column, so the test fails for that day. `row` works the same way with the top edge.
  int column(const Rect& r) const {
    for (size_t i = 0; i < lefts.size(); ++i)
      if (lefts[i] == r.left) return static_cast<int>(i);
    return -1;
  }
  int row(const Rect& r) const {
    for (size_t i = 0; i < tops.size(); ++i)
      if (tops[i] == r.top) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(CalendarTest, DayButtonsFollowTheMonth) {
  // `first_column` is the weekday of the 1st with Sunday as 0, and `rows` is the number of weeks
  // the month touches. March 2025 has 6 + 31 = 37 cells, so 6 rows; February 2015 has 0 + 28 = 28,
  // so 4.
  struct Case {
    const char* name;
    Date date;
    int shown;
    int first_column;
    int rows;
  } cases[] = {
      {"March 2025 starts on Saturday", Date(2025, 3, 9), 31, 6, 6},
      {"February 2023", Date(2023, 2, 14), 28, 3, 5},
      {"February 2024 (leap)", Date(2024, 2, 14), 29, 4, 5},
      {"February 2015 fills four rows", Date(2015, 2, 1), 28, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calendar w;
    w.setup(nullptr, 0, c.date);
    ASSERT_NE(w.hwnd, nullptr);
    int hidden = 0;
    for (int i = 0; i < calendar_day_count; ++i) hidden += w.days[i].is_hidden();
    EXPECT_EQ(hidden, calendar_day_count - c.shown);
    // Buttons are in day order, `days[0]` being the 1st, so a shorter month must hide the tail and
    // leave no hole in the middle.
    for (int i = 0; i < calendar_day_count; ++i) EXPECT_EQ(w.days[i].is_visible(), i < c.shown) << i + 1;
    EXPECT_TRUE(w.heading.is_visible());
    for (ButtonControl& b : w.title_buttons) EXPECT_TRUE(b.is_visible());
    for (TextControl& t : w.weekdays) EXPECT_TRUE(t.is_visible());
    // The weekday names have a whole line above the day buttons.
    for (TextControl& t : w.weekdays) {
      EXPECT_GE(t.rect.bottom - t.rect.top, t.height_preferred_get(t.rect.right - t.rect.left));
      EXPECT_LE(t.rect.bottom, w.grid_top());
    }
    // The seven column edges come from a week's buttons; rows one row
    // height apart from the grid's top.
    Grid g;
    int r = w.row_height();
    for (int k = 0; k < calendar_rows; ++k) g.tops.push_back(w.grid_top() + k * r);
    Rect week[7];
    // Any seven days in a row cover each column once. With March 2025 day 1 goes to slot 6 and day
    // 2 wraps to slot 0. Day 2 sits a row lower, which does not matter because just the left and
    // right edges are used.
    for (int i = 0; i < 7; ++i) week[(c.first_column + i) % 7] = w.days[i].rect;
    for (const Rect& x : week) g.lefts.push_back(x.left);
    // Neighbouring columns must share an edge, with no gap or overlap; the gap is at the two outer
    // sides alone, as the next two checks require.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(g.lefts[i], week[i - 1].right) << "column " << i;
    EXPECT_EQ(g.lefts[0], w.gap_pixels_font());
    EXPECT_EQ(week[6].right, w.client_width() - w.gap_pixels_font());
    int last_row = 0;
    for (int i = 0; i < c.shown; ++i) {
      const Rect& b = w.days[i].rect;
      // Cells are counted from the top left of the grid. In March 2025 day 9 has i = 8, so cell
      // 14: column 0, row 2.
      int cell = c.first_column + i;
      EXPECT_EQ(g.column(b), cell % 7) << "day " << i + 1;
      EXPECT_EQ(g.row(b), cell / 7) << "day " << i + 1;
      EXPECT_EQ(b.bottom - b.top, r);
      last_row = std::max(last_row, g.row(b));
    }
    EXPECT_EQ(last_row + 1, c.rows);
    // Only the current day is highlighted.
    for (int i = 0; i < calendar_day_count; ++i)
      EXPECT_EQ((w.days[i].button_state & button_highlight_face) != 0, i + 1 == c.date.day) << i + 1;
    // The window holds six rows and the title buttons.
    EXPECT_EQ(w.client_height(), w.grid_top() + 6 * r + w.gap_pixels_font());
    EXPECT_GE(w.client_width(), w.client_width_wanted());
    w.close(close_no_ask | close_no_animation);
  }
}

TEST_F(CalendarTest, NamesButtonsAndHeading) {
  Calendar w;
  w.setup(nullptr, calendar_flag_no_store, Date(2024, 3, 5));
  EXPECT_STREQ(w.caption.c_str(), "Calendar");
  EXPECT_STREQ(w.class_name.c_str(), "Quillox Window/W");
  EXPECT_STREQ(w.settings_section.c_str(), "Calendar");
  EXPECT_STREQ(w.help_topic_name.c_str(), "calendar");
  EXPECT_FALSE(w.maximize_allowed());
  std::vector<std::string> names;
  for (TextControl& t : w.weekdays) names.push_back(t.text().c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
  struct Title {
    // Commands 40 and 44 step a year back and forward, 41 and 43 a month, and 42 is Store. They
    // lie above 31 because the day buttons use their own day number as command. Store has a
    // caption and glyph 0; the others have a glyph and no caption.
    int command, glyph;
    const char* caption;
  } titles[] = {{40, 33, ""}, {41, 27, ""}, {42, 0, "Store"}, {43, 23, ""}, {44, 34, ""}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w.title_buttons[i].command_plain, titles[i].command);
    EXPECT_EQ(w.title_buttons[i].glyph, titles[i].glyph);
    EXPECT_STREQ(w.title_buttons[i].caption.c_str(), titles[i].caption);
  }
  EXPECT_FLOAT_EQ(w.title_buttons[0].icon_height_scale, 1.5f);
  EXPECT_FLOAT_EQ(w.title_buttons[1].icon_height_scale, 1.0f);
  EXPECT_FALSE(enabled(w.title_buttons[2]));
  // The command equals the day, which is why other tests choose the 20th with `on_command(20, 0)`.
  for (int i = 0; i < calendar_day_count; ++i) EXPECT_EQ(w.days[i].command_plain, i + 1);
  EXPECT_STREQ(w.days[8].caption.c_str(), "9");
  // The heading: the date in the short form, with its year.
  std::string heading = narrow(w.heading.text_w());
  EXPECT_EQ(heading, narrow(format_date_locale_w(2024, 3, 5, nullptr, 1026)));
  // The comparison above would still hold if the formatter itself left out the year, so the year
  // and the day are looked for separately.
  EXPECT_NE(heading.find("2024"), std::string::npos) << heading;
  EXPECT_NE(heading.find('5'), std::string::npos) << heading;
  EXPECT_EQ(narrow(calendar_heading_text(Date())), "");
  // The same date again changes nothing; another one refreshes.
  int changes = w.date_changes;
  w.date_set(Date(2024, 3, 5));
  EXPECT_EQ(w.date_changes, changes);
  w.date_set(Date(2024, 3, 6));
  EXPECT_EQ(w.date_changes, changes + 1);
  EXPECT_NE(narrow(w.heading.text_w()), heading);
  w.close(close_no_ask | close_no_animation);
}

TEST_F(CalendarTest, ButtonsAndKeysMoveTheDate) {
  // Each step starts from the date the one before it left, so the order of the rows matters. Right
  // from 29 February gives 30, less 28 is 2. Up from the 1st gives -6, plus 35 is 29. Command 40
  // takes 2025-2-28 to 2024-2-28, not the 29th, because year moves do not stick to the month's
  // end.
  struct Step {
    int command;  // or 0: the key
    int key;
    const char* date;
  };
  const Step steps[] = {
      {43, 0, "2024-2-29"},              {44, 0, "2025-2-28"},              {40, 0, "2024-2-28"},
      {0, key_arrow_right, "2024-2-29"}, {0, key_arrow_right, "2024-2-2"},  {0, key_arrow_left, "2024-2-1"},
      {0, key_arrow_down, "2024-2-8"},   {0, key_arrow_up, "2024-2-1"},     {0, key_arrow_up, "2024-2-29"},
      {0, key_page_down, "2024-3-31"},   {0, key_page_up, "2024-2-29"},     {41, 0, "2024-1-31"},
      {17, 0, "2024-1-17"},              {0, 9, "2024-1-17"},
  };
  Calendar w;
  w.setup(nullptr, 0, Date(2024, 1, 31));
  for (const Step& s : steps) {
    // Commands go straight to the handler. Keys must also be reported as taken, including the last
    // one, key 9, which leaves the date alone.
    if (s.command)
      w.on_command(s.command, 0);
    else
      EXPECT_TRUE(w.key_first(s.key, 0)) << s.key;
    EXPECT_EQ(ymd(w.date), s.date) << "command " << s.command << " key " << s.key;
    EXPECT_EQ(w.date.weekday, Date(w.date.year, w.date.month, w.date.day).weekday);
  }
  EXPECT_TRUE(enabled(w.title_buttons[2]));
  w.close(close_no_ask | close_no_animation);
}

TEST_F(CalendarTest, StoreAnswersTheDateTheCloseBoxNothing) {
  // Each way of ending is run twice, on a Calendar driven by hand and through `choose_date`, and
  // both must give `out`.
  struct Case {
    const char* name;
    int flags;
    std::function<void(Calendar&)> end;
    const char* out;
  } cases[] = {
      {"store", 0, [](Calendar& c) { c.command_post(calendar_store); }, "2024-3-20"},
      {"close box", 0, [](Calendar& c) { PostMessageW(c.hwnd, WM_CLOSE, 0, 0); }, "null"},
      {"escape", 0, [](Calendar& c) { c.key_first(key_escape, 0); }, "null"},
      {"store disabled", calendar_flag_no_store,
       [](Calendar& c) {
         // Calls the handler directly, past the disabled button, to show that the command itself
         // is refused. The posted 11022 then ends the run, which would otherwise go on waiting.
         c.on_command(calendar_store, 0);
         c.command_post(11022);
       },
       "null"},
  };
  std::string saved[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting without the file means that a [Calendar] section found later was written by this
    // case.
    DeleteFileW(file_w(L"globals.ini").c_str());
    int saves = -1;
    opened = [&](Calendar& w) {
      // Moves from the 5th to the 20th before ending, so a cancelled run has a changed date to
      // discard and a stored one differs from the date passed in.
      w.on_command(20, 0);
      c.end(w);
    };
    // Neither this date nor the 1999 one below is an expected result. If a run left its variable
    // untouched, the comparison would fail; a cancelled `choose_date` has to overwrite it with
    // null.
    Date out(2000, 1, 1);
    {
      Calendar w;
      w.setup(nullptr, c.flags, Date(2024, 3, 5));
      w.tool_run();
      saves = w.settings_saves;
      // After a cancel the window still holds the 20th, so `stored` decides whether its date
      // counts.
      out = w.stored ? w.date : Date();
    }
    Date answered(1999, 1, 1);
    opened = [&](Calendar& w) {
      w.on_command(20, 0);
      c.end(w);
    };
    choose_date(answered, nullptr, c.flags, Date(2024, 3, 5));
    EXPECT_EQ(ymd(answered), c.out);
    EXPECT_EQ(ymd(out), c.out);
    // Settings are written once per run, also when the date is thrown away.
    EXPECT_EQ(saves, 1);
    std::string globals = bytes(L"globals.ini");
    EXPECT_NE(globals.find("[Calendar]"), std::string::npos) << globals;
    // Wrapped in a string so that the text is compared and not the pointers. The two files kept
    // must be equal: how the window ends has no effect on its settings.
    if (std::string(c.name) == "store") saved[0] = globals;
    if (std::string(c.name) == "close box") saved[1] = globals;
  }
  EXPECT_EQ(saved[0], saved[1]);
}

TEST_F(CalendarTest, ANullDateOpensOnToday) {
  Date seen;
  opened = [&](Calendar& w) {
    // Read as the window opens, before Store, so the default date is checked apart from the
    // answer.
    seen = w.date;
    w.command_post(calendar_store);
  };
  Date out;
  choose_date(out, nullptr, calendar_flag_captioned, Date());
  EXPECT_EQ(ymd(seen), ymd(Date::today()));
  EXPECT_EQ(ymd(out), ymd(Date::today()));
}

// ---- end to end ----

TEST_F(CalendarTest, CtrlDStoresTheChosenDateIntoTheBox) {
  forms_hooks_install();
  FormWindow w;
  EditboxControl box;
  open_with_editbox(w, box, 300);
  box.text_set("2024-03-05");
  box.select_all(false);
  // The key below is given to the form window, so the box needs the focus to be the one that acts
  // on Ctrl+D.
  box.focus_set(true);
  Date first;
  std::string heading;
  bool store_enabled = false;
  opened = [&](Calendar& c) {
    first = c.date;
    store_enabled = enabled(c.title_buttons[2]);
    // The date goes from 5 March to 5 April and then to 12 April. The heading is noted at that
    // point, to be compared with the box's text later.
    c.on_command(calendar_next_month, 0);
    c.on_command(12, 0);
    heading = narrow(c.heading.text_w());
    c.command_post(calendar_store);
  };
  w.key_first('D', input_ctrl);
  pump();
  EXPECT_EQ(ymd(first), "2024-3-5");
  EXPECT_TRUE(store_enabled);
  // The box gets the text of the heading, whose form depends on the locale, so no literal date is
  // expected here.
  EXPECT_EQ(narrow(box.text_w()), heading);
  EXPECT_NE(heading.find("2024"), std::string::npos);
  // A read-only box: Store disabled, the box unchanged.
  box.options |= editbox_read_only;
  // Store is posted first and must do nothing; 11022 then closes the window. `store_enabled` is
  // still true from the first run, so finding it false afterwards also proves that this script
  // ran.
  opened = [&](Calendar& c) {
    store_enabled = enabled(c.title_buttons[2]);
    c.command_post(calendar_store);
    c.command_post(11022);
  };
  EXPECT_FALSE(box.calendar_open());
  EXPECT_FALSE(store_enabled);
  EXPECT_EQ(narrow(box.text_w()), heading);
  close(w);
}

TEST_F(CalendarTest, InterfaceCommandOpensTodayWithoutStore) {
  forms_hooks_install();
  // These starting values are the opposite of what is expected, so the test fails if no calendar
  // opens.
  int flags_seen = -1;
  bool store_enabled = true;
  Date seen;
  opened = [&](Calendar& c) {
    flags_seen = c.flags;
    store_enabled = enabled(c.title_buttons[2]);
    seen = c.date;
    c.command_post(calendar_store);
    c.command_post(11022);
  };
  FormWindow w;
  open(w);
  // The results are checked right after this call without pumping messages, so the handler must
  // run the window to its end before it returns.
  EXPECT_TRUE(interface_command_handler(&w, command_calendar));
  EXPECT_EQ(flags_seen, calendar_flag_no_store);
  EXPECT_FALSE(store_enabled);
  EXPECT_EQ(ymd(seen), ymd(Date::today()));
  close(w);
}

}  // namespace
}  // namespace calendar_tests
