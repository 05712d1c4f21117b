// GraphWindow: the division texts (title, label below the x axis, x value
// texts) with fixed locales and patterns, the datasets made from totals,
// and the state file (read at creation, written at close).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/graph_window.h"
#include "qx/core/locale.h"
#include "qx/core/xml.h"
#include "tests/editor/csv_window_fixture.h"

namespace {

constexpr LCID english_us = 0x0409;  // month first, 12-hour clock
constexpr LCID english_uk = 0x0809;  // day first, 24-hour clock

std::string ascii(const String& text) { return std::string(text.c_str(), text.length); }
std::string ascii_w(const String& text_w) {
  std::wstring w = csv_wide_of(text_w);
  return std::string(w.begin(), w.end());
}

// Gives each test a state file path in the temporary folder and no file there at the start. The
// path reaches a window only when a test assigns settings_path, and that has to happen before
// open, which reads the file.
class GraphWindowTest : public CsvWindowFixtureBase {
 protected:
  void SetUp() override {
    CsvWindowFixtureBase::SetUp();
    strict_boxes = true;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    state_path_w = std::wstring(temp) + L"graph_window_test.xml";
    DeleteFileW(state_path_w.c_str());
  }
  void TearDown() override {
    // Tests that fix the locale rely on this line to undo it, so the next test does not inherit
    // their date and hour formats.
    locale_user_set(0);
    DeleteFileW(state_path_w.c_str());
    strict_boxes = false;
    CsvWindowFixtureBase::TearDown();
  }
  String state_path() { return path_from_wide(wide_string(state_path_w)); }
  static String wide_string(const std::wstring& w) {
    String s;
    s.assign_w(w.c_str());
    return s;
  }
  // Writes the bytes as they are, without conversion, so the content can be broken XML or no text
  // at all; strlen ends it at the first zero byte. CREATE_ALWAYS replaces what an earlier round
  // left.
  void write_state(const char* text) {
    HANDLE h = CreateFileW(state_path_w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    CloseHandle(h);
  }
  std::wstring state_path_w;
};

std::string x_text(GraphWindow& w, double v) { return ascii(w.graph.x_formatter(v)); }

TEST_F(GraphWindowTest, DivisionTitlesLabelsAndValueTexts) {
  locale_user_set(english_us);
  const Date first(2020, 1, 5), last(2020, 3, 31);
  struct Case {
    int division;
    const char* title;
    const char* bottom;
    double x;
    std::string x_text;
  };
  const int jan5 = Date(2020, 1, 5).day_number;
  // Key -2 of the monthly division counts from the real today, so the expected month name is
  // worked out at run time from the same day.
  Date month_back = Date::today();
  month_back.add_months(-2);
  // Keys that count back are negative but are shown without the sign: -3 gives 3 and -2.5 gives
  // 2.5. A daily value of -5.0e7 is too far off for a date and gives a question mark. The span is
  // less than a year, so a day shows as month and day alone.
  const std::vector<Case> cases = {
      {graph_division_daily, "Daily Totals", "Day", static_cast<double>(jan5), "Jan 5"},
      {graph_division_daily, "Daily Totals", "Day", -5.0e7, "?"},
      {graph_division_weeks_ago, "Weekly Totals", "Weeks before 31.03.2020", -3.0, "3"},
      {graph_division_months_ago, "Monthly Totals", "Months before 31.03.2020", -2.5, "2.5"},
      {graph_division_monthly, "Monthly Totals", "Month", -2.0, month_back.month_name() ? std::string(month_back.month_name()).substr(0, 3) : ""},
      {graph_division_hour_of_day, "Hour of Day Totals", "Hour of Day", 0.0, "Mid."},
      {graph_division_hour_of_day, "Hour of Day Totals", "Hour of Day", 12.0, "Noon"},
      {graph_division_hour_of_day, "Hour of Day Totals", "Hour of Day", 1.0, "1a"},
      {graph_division_hour_of_day, "Hour of Day Totals", "Hour of Day", 23.0, "11p"},
      {graph_division_day_of_week, "Day of Week Totals", "Day of Week", 1.0, "Sun"},
      {graph_division_day_of_week, "Day of Week Totals", "Day of Week", 7.0, "Sat"},
      {graph_division_yearly, "Yearly Totals", "Year", 2021.0, "2021"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + std::string(" ") + c.x_text);
    GraphWindow w;
    // The pattern shapes the last date in the weeks and months labels; dd.mm.yy prints the year
    // with four digits, 31.03.2020.
    ASSERT_TRUE(w.division_set(nullptr, "Totals", c.division, first, last, "dd.mm.yy"));
    EXPECT_EQ(ascii_w(w.graph.title), c.title);
    EXPECT_EQ(ascii_w(w.graph.bottom_label_w), c.bottom);
    EXPECT_EQ(x_text(w, c.x), c.x_text);
  }
}

TEST_F(GraphWindowTest, DivisionTextsFollowSpanYearsAndLocale) {
  locale_user_set(english_us);
  GraphWindow daily;
  // More than 366 days: the short-date pattern with a two-digit year.
  ASSERT_TRUE(daily.division_set(nullptr, "Totals", graph_division_daily, Date(2019, 1, 1), Date(2020, 1, 2), nullptr));
  EXPECT_EQ(x_text(daily, Date(2020, 1, 5).day_number), "1/5/20");
  GraphWindow weeks;
  // Without a pattern: the user's short-date pattern.
  ASSERT_TRUE(weeks.division_set(nullptr, "Totals", graph_division_weeks_ago, Date(2020, 1, 1), Date(2020, 3, 31), nullptr));
  EXPECT_EQ(ascii_w(weeks.graph.bottom_label_w), "Weeks before 3/31/2020");
  GraphWindow monthly;
  ASSERT_TRUE(monthly.division_set(nullptr, "Totals", graph_division_monthly, Date(2019, 11, 1), Date(2020, 2, 1), nullptr));
  Date now = Date::today();
  // The span touches two calendar years, so the text carries the year as well as the month. Key 0
  // is the current month, whatever the dates of the span.
  EXPECT_EQ(x_text(monthly, 0), now.format("m/y").c_str());
  // Under this locale the same division shows plain hour numbers: 0 in place of Mid. and 13 in
  // place of a text with a or p.
  locale_user_set(english_uk);
  GraphWindow hours;
  ASSERT_TRUE(hours.division_set(nullptr, "Totals", graph_division_hour_of_day, Date(2020, 1, 1), Date(2020, 1, 2), nullptr));
  EXPECT_EQ(x_text(hours, 13), "13");
  EXPECT_EQ(x_text(hours, 0), "0");
}

TEST_F(GraphWindowTest, UnknownDivisionIsRefused) {
  // The refusal shows a message box, so the strict handling set up by the fixture is turned off
  // first.
  strict_boxes = false;
  GraphWindow w;
  EXPECT_FALSE(w.division_set(nullptr, "Totals", 7, Date(2020, 1, 1), Date(2020, 1, 2), nullptr));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"The division must be specified.");
  EXPECT_EQ(boxes[0].caption, L"Error");
}

TEST_F(GraphWindowTest, ValueTexts) {
  // Texts for x drop the sign and round 0.1234567 to 0.123457; texts for y keep the sign, round to
  // whole numbers and group the thousands, so 1234.6 becomes 1,235.
  EXPECT_EQ(ascii(graph_x_value_text(-2.5)), "2.5");
  EXPECT_EQ(ascii(graph_x_value_text(3)), "3");
  EXPECT_EQ(ascii(graph_x_value_text(0.1234567)), "0.123457");
  EXPECT_EQ(ascii(graph_y_value_text(1234.6)), "1,235");
  EXPECT_EQ(ascii(graph_y_value_text(999.4)), "999");
  EXPECT_EQ(ascii(graph_y_value_text(-1234567)), "-1,234,567");
}

TEST_F(GraphWindowTest, DatasetFromTotals) {
  struct Case {
    std::vector<std::pair<int, double>> totals;
    // The expected limits are the least and greatest totals: 0 and 120, then -4 and 30.
    // small_range is 0 for the span of 120 and 1 for the span of 34.
    float y_min_fixed, y_max_fixed;
    int small_range;
  };
  const std::vector<Case> cases = {
      {{{2019, 5}, {2017, 120}, {2018, 0}}, 0, 120, 0},
      {{{1, -4}, {2, 30}}, -4, 30, 1},
  };
  for (const Case& c : cases) {
    GraphTotals t(graph_division_yearly);
    // Puts the totals in directly, without dates or add, so keys and zero or negative amounts can
    // be chosen freely.
    for (const auto& p : c.totals) t.totals.bucket_find_or_add(p.first)->value = p.second;
    GraphWindow w;
    w.dataset_add(t, 1, Color{0x008000});
    GraphDataSet* ds = w.graph.dataset_find(1);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->points.size(), c.totals.size());
    EXPECT_EQ(ds->flags & 0x18u, 0x18u);
    EXPECT_EQ(ds->y_min_fixed, c.y_min_fixed);
    EXPECT_EQ(ds->y_max_fixed, c.y_max_fixed);
    EXPECT_EQ(ds->small_range, c.small_range);
    EXPECT_EQ(ds->color.value & 0xFFFFFF, 0x008000u);
    // Sorted by x for drawing.
    EXPECT_LE(ds->points.front().x, ds->points.back().x);
  }
}

TEST_F(GraphWindowTest, ControlsAndButtons) {
  GraphWindow w;
  EXPECT_EQ(ascii(w.graph.name), "Graph");
  EXPECT_EQ(ascii(w.ok_button.caption), "OK");
  EXPECT_EQ(w.ok_button.command_plain, 11021);
  EXPECT_EQ(ascii(w.capture_button.caption), "Capture");
  EXPECT_EQ(w.capture_button.command_plain, 11219);
  EXPECT_EQ(ascii(w.capture_button.balloon_text), "Copy the image to the clipboard, save it to a file, or print it.");
  EXPECT_EQ(w.menu_button.command_plain, 11214);
  EXPECT_EQ(w.menu_button.glyph, 77);
  EXPECT_EQ(ascii(w.menu_button.balloon_text), "Open a menu with options and tools for the graph.");
  EXPECT_DOUBLE_EQ(w.ok_button.font_scale, 1.175);
  EXPECT_DOUBLE_EQ(w.capture_button.font_scale, 1.175);
  ASSERT_TRUE(w.open(nullptr, L"Yearly Totals", nullptr, nullptr));
  pump();
  wchar_t caption[64] = {};
  GetWindowTextW(w.hwnd, caption, 64);
  EXPECT_STREQ(caption, L"Yearly Totals");
  // Without texts the text lines are not shown; the chart is.
  EXPECT_FALSE(w.top_text.is_shown());
  EXPECT_FALSE(w.bottom_text.is_shown());
  EXPECT_TRUE(w.graph.is_shown());
  EXPECT_GT(w.graph.rect.bottom - w.graph.rect.top, w.ok_button.rect.bottom - w.ok_button.rect.top);
  EXPECT_LT(w.graph.rect.bottom, w.ok_button.rect.top);
  w.close(close_no_ask);
  GraphWindow texts;
  ASSERT_TRUE(texts.open(nullptr, L"T", L"Above", L"Below"));
  pump();
  EXPECT_TRUE(texts.top_text.is_shown());
  EXPECT_TRUE(texts.bottom_text.is_shown());
  EXPECT_LT(texts.top_text.rect.bottom, texts.graph.rect.top);
  EXPECT_LT(texts.graph.rect.bottom, texts.bottom_text.rect.top);
}

TEST_F(GraphWindowTest, StateFileRoundTrip) {
  {
    GraphWindow w;
    // Set before open, because the window reads the file as it opens and writes to the same path
    // on close.
    w.settings_path = state_path();
    ASSERT_TRUE(w.open(nullptr, L"One", nullptr, nullptr));
    EXPECT_FALSE(w.graph.draw_lines_x);
    // As chosen from the chart's menu.
    w.graph.draw_lines_x = true;
    w.graph.appearance_set(0, graph_appearance_bar);
    w.close(close_no_ask);
  }
  XML_Document saved;
  // Reads the file with the XML class alone, so a mistake shared by the window's own reading and
  // writing would still show.
  ASSERT_EQ(saved.load_file(state_path().c_str()), 0);
  EXPECT_EQ(ascii(saved.root.name), "root");
  XML_Element* window = saved.root.find_child("Window");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->children.count, 0);
  EXPECT_EQ(ascii((*window->children[0]).name), "WindowPosition");
  XML_Element* graph = saved.root.find_child("Graph");
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(graph->child_text("DrawLinesX"), nullptr);
  GraphWindow again;
  again.settings_path = state_path();
  // The dialog's appearance is set before the window reads the file.
  again.graph.appearance_set(0, graph_appearance_line);
  ASSERT_TRUE(again.open(nullptr, L"Two", nullptr, nullptr));
  EXPECT_TRUE(again.graph.draw_lines_x);
  // The bar saved by the first window replaces the line set above, since open loads the file
  // afterwards.
  EXPECT_EQ(again.graph.appearance_get(0), graph_appearance_bar);
}

TEST_F(GraphWindowTest, StateFilesThatGiveNothing) {
  // The first text is well formed and holds a Graph setting, yet without a Window element none of
  // it is applied. With each of the texts open still succeeds and the window keeps its defaults.
  const char* files[] = {
      "<root>\r\n<Graph>\r\n<DrawLinesX>1</DrawLinesX>\r\n</Graph>\r\n</root>\r\n",  // no "Window"
      "<root><Window><WindowPosition>1",                                               // broken
      "<other><Window></Window><Graph><DrawLinesX>1</DrawLinesX></Graph></other>",     // foreign
      "\xFF\xFE garbage",
  };
  for (const char* text : files) {
    SCOPED_TRACE(text);
    write_state(text);
    GraphWindow w;
    w.settings_path = state_path();
    ASSERT_TRUE(w.open(nullptr, L"T", nullptr, nullptr));
    EXPECT_FALSE(w.graph.draw_lines_x);
    EXPECT_EQ(w.graph.appearance_get(0), graph_appearance_line);
  }
}

// With settings_path left unset, load and save both report false. SetUp deleted the file, so if it
// exists at the end this window wrote it.
TEST_F(GraphWindowTest, NoPathReadsAndWritesNothing) {
  GraphWindow w;
  ASSERT_TRUE(w.open(nullptr, L"T", nullptr, nullptr));
  EXPECT_FALSE(w.settings_load());
  w.close(close_no_ask);
  EXPECT_FALSE(w.settings_save());
  EXPECT_EQ(GetFileAttributesW(state_path_w.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace


#include "qx/controls/control_image_capture.h"

namespace {

std::string capture_seen;
void capture_record(Control* control, const char* caption, const char* question) {
  auto* graph = dynamic_cast<GraphControl*>(control);
  // A control that is no GraphControl also gives marked, so the test passes only if the chart
  // itself was handed over with its marker gone.
  capture_seen = std::string(caption) + "|" + question + "|" + (graph && graph->tracked_x == graph_no_tracked_x ? "cleared" : "marked");
}

TEST_F(GraphWindowTest, CaptureButtonClearsTheMarkerAndAsks) {
  ControlImageCaptureHooks hooks = control_image_capture_hooks();
  ControlImageCaptureHooks recording = hooks;
  recording.dialog_run = capture_record;
  control_image_capture_hooks_set(&recording);
  GraphWindow w;
  ASSERT_TRUE(w.open(nullptr, L"T", nullptr, nullptr));
  // Sets a marker first, so cleared can only come from the command removing it before the dialog
  // is run.
  w.graph.tracked_x = 5;
  capture_seen.clear();
  EXPECT_TRUE(w.on_command(graph_window_command_capture, 0));
  // Put back as soon as the command is done, so later tests get the usual dialog.
  control_image_capture_hooks_set(&hooks);
  EXPECT_EQ(capture_seen, "Capture Graph Image|How would you like to capture the graph image?|cleared");
}

}  // namespace
