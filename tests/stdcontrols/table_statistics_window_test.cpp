// TableControl::statistics_show: the report in the "Table Statistics" text
// window (its options, tab positions and text), nothing for a hidden table,
// the busy state ended; the window is closed by a one-shot timer. Also the
// sort-arrow settings reaching the headers, which read the same settings.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editbox_fixture.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/system/busy_state.h"
#include "qx/window/window_class.h"

namespace {

// Static members, because the timer and enumeration callbacks are plain functions that get no
// pointer to the test. caption and text are appended to and windows is counted up, so another test
// using them must clear them first.
struct StatisticsSeen {
  static inline std::string caption;
  static inline std::string text;
  static inline uint32_t options = 0;
  static inline double tabs = 0;
  static inline int windows = 0;
};

// Returning TRUE goes on to the thread's next window and FALSE ends the enumeration, so one timer
// tick reads and closes at most one report window.
BOOL CALLBACK statistics_window_find(HWND hwnd, LPARAM) {
  wchar_t caption[64] = L"";
  GetWindowTextW(hwnd, caption, 64);
  auto* report = dynamic_cast<TextWindow*>(window_from_hwnd(hwnd));
  if (!report) return TRUE;
  ++StatisticsSeen::windows;
  // Each UTF-16 unit is cut to one char, which is exact for the ASCII text expected here.
  for (const wchar_t* p = caption; *p; ++p) StatisticsSeen::caption += static_cast<char>(*p);
  String text = report->text_control.text_w();
  for (int i = 0; i < text.length_w(); ++i) StatisticsSeen::text += static_cast<char>(text.c_str_w()[i]);
  StatisticsSeen::options = report->options;
  StatisticsSeen::tabs = report->text_control.fixed_tab_distance;
  // Everything is read before the close, and the report pointer is not used after it.
  report->close(close_no_ask);
  return FALSE;
}

// Windows repeats a timer until it is killed, so killing it first makes it fire once. It runs only
// while messages are dispatched, that is, inside statistics_show.
void CALLBACK statistics_window_close(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EnumThreadWindows(GetCurrentThreadId(), statistics_window_find, 0);
}

using TableStatisticsWindow = EditboxTest;

TEST_F(TableStatisticsWindow, ShowsTheReportAndNothingWhenHidden) {
  FormWindow w;
  open(w);
  TableControl t;
  t.column_add("n", 0, 1.0);
  t.column_sort_type_store(0, sort_numeric_blank_zero);
  t.add_rows(3, 0);
  // The cells 1, 2 and 3 give the total 6.00 and the average 6 / 3 = 2.00 looked for at the end of
  // the text.
  for (int r = 0; r < 3; ++r) t.cell_text_set(r, 0, String::from_int(r + 1));
  t.window_set(&w);
  t.statistics_show();  // not shown: no window, nothing to close
  EXPECT_EQ(StatisticsSeen::windows, 0);
  t.flags |= control_shown;
  // Set before the call, because statistics_show comes back only once the window is closed. With
  // no window handle, the system picks the id it later hands to the callback.
  UINT_PTR timer = SetTimer(nullptr, 0, 50, statistics_window_close);
  t.statistics_show();
  KillTimer(nullptr, timer);
  EXPECT_EQ(StatisticsSeen::windows, 1);
  EXPECT_EQ(StatisticsSeen::caption, "Table Statistics");
  EXPECT_EQ(StatisticsSeen::options, 11648u);
  EXPECT_EQ(StatisticsSeen::tabs, 35.0);
  EXPECT_EQ(StatisticsSeen::text.substr(0, 18), "Number of rows:\t3\r");
  // The trailing line end is gone.
  const std::string last = "Column \"n\" total/avg:\t6.00 / 2.00";
  // Stops here on a short text, since the unsigned subtraction below would wrap.
  ASSERT_GE(StatisticsSeen::text.size(), last.size());
  EXPECT_EQ(StatisticsSeen::text.substr(StatisticsSeen::text.size() - last.size()), last);
  EXPECT_FALSE(wait_cursor_active());
  t.window_set(nullptr);
  w.close(close_no_ask);
}

TEST_F(TableStatisticsWindow, SortArrowSettingsUpdateTheHeaders) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.column_add("b", 0, 1.0);
  t.add_rows(2, 0);
  EditboxSettings::values[setting_sort_ascending_glyph] = 49;
  t.sort_set(0, true, false);
  EXPECT_EQ(t.column(0)->header_image, 49);
  EditboxSettings::values[setting_sort_ascending_glyph] = 12;
  struct Case {
    ControlArg tag;
    ControlArg index;
    int32_t image;
  };
  const Case cases[] = {{0x46053175, setting_sort_ascending_glyph, 49},
                        {0x46053174, setting_sort_ascending_glyph + 2, 49},
                        {0x46053174, setting_sort2_descending_glyph, 12}};
  // The setting now holds 12 but the table has not been told. Only a matching tag and index make
  // the header read it again; the other pairs leave the 49 put back before each call.
  for (const Case& c : cases) {
    t.column(0)->header_image = 49;
    t.setting_changed(c.tag, c.index);
    EXPECT_EQ(t.column(0)->header_image, c.image) << c.tag << " " << c.index;
  }
}

}  // namespace
