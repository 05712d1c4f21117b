// The calculator and the calendar of an edit box, both windows scripted:
// what they are started with and how their results reach the text.
#include "editbox_fixture.h"
#include "qx/core/clock.h"
#include "qx/core/locale.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"

namespace {

// Drives an edit box's calculator and calendar without their windows. The fixture swaps the global
// tool hooks for scripted ones and stops the clock at a fixed day. A test sets the scripted
// result, opens a tool on a hosted box, then checks the recorded request and the text that came of
// it. The script's state is static, so it is shared by the hooks and the tests and has to be set
// before the tool is opened.
struct ToolScript {
  static inline std::vector<EditboxToolHooks::CalculatorRequest> calculators;
  static inline std::vector<EditboxToolHooks::CalendarRequest> calendars;
  static inline bool answer = true;
  static inline double value = 0;
  static inline int year = 0, month = 0, day = 0;
  // Clears the records and the answer but leaves value and the date as they were, so a test whose
  // outcome depends on them sets them itself.
  static void install() {
    calculators.clear();
    calendars.clear();
    answer = true;
    editbox_tool_hooks.calculator_run = [](EditboxControl*, EditboxToolHooks::CalculatorRequest& r) {
      // The request is copied before the result is written into it, so the record shows what the
      // box asked with.
      calculators.push_back(r);
      r.value = value;
      return answer;
    };
    editbox_tool_hooks.calendar_run = [](EditboxControl*, EditboxToolHooks::CalendarRequest& r) {
      calendars.push_back(r);
      r.year = year;
      r.month = month;
      r.day = day;
      return answer;
    };
  }
};

// A leap day, so the expected "today" of 2024-02-29 is unlikely to match the real date by chance.
void fixed_clock(SYSTEMTIME* out) {
  *out = SYSTEMTIME{};
  out->wYear = 2024;
  out->wMonth = 2;
  out->wDay = 29;
  out->wHour = 12;
}

class EditboxTools : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    // Saved before install overwrites the hooks; TearDown hands this copy back.
    saved_ = editbox_tool_hooks;
    ToolScript::install();
    clock_set(fixed_clock, fixed_clock);
    open(w);
  }
  void TearDown() override {
    clock_set(nullptr, nullptr);
    editbox_tool_hooks = saved_;
    EditboxTest::TearDown();
  }
  // A fixture member, so it outlives the boxes hosted on it, which are locals of the test bodies.
  FormWindow w;

 private:
  EditboxToolHooks saved_;
};

TEST_F(EditboxTools, CalculatorStartsOnTheSelectedNumberAndReplacesASingleLine) {
  EditboxControl box;
  host(w, box, Rect(10, 10, 200, 40));
  box.text_set("price 12.5 each");
  // Positions 6 to 10 cover "12.5", which becomes the starting value.
  box.selection_set(6, 10);
  ToolScript::value = 3.14159265;
  EXPECT_TRUE(box.calculator_open());
  ASSERT_EQ(1u, ToolScript::calculators.size());
  const auto& r = ToolScript::calculators[0];
  EXPECT_DOUBLE_EQ(12.5, r.start);
  EXPECT_TRUE(r.insert_allowed);
  EXPECT_STREQ("Calculator", r.caption);
  EXPECT_EQ(&w, r.parent);
  // The result takes the place of the whole line, not just of the selection, and 3.14159265
  // arrives rounded to six decimals. It counts as one undo step.
  EXPECT_EQ("3.141593", narrow(box.text()));
  EXPECT_EQ(0, box.caret);
  EXPECT_EQ(1, box.undo_list.count);
}

TEST_F(EditboxTools, CalculatorInsertsAtTheCaretOfAMultiLineBox) {
  EditboxControl box;
  box.multi_line_set(true);
  host(w, box, Rect(10, 10, 200, 100));
  box.text_set("a\nb");
  // Position 1 lies between "a" and the line break, so 2.5 lands at the end of the first line and
  // the rest stays.
  box.caret_set(1, false);
  ToolScript::value = 2.5;
  EXPECT_TRUE(box.calculator_open());
  EXPECT_EQ("a2.5\nb", narrow(box.text()));
  EXPECT_EQ(1, box.undo_list.count);
}

TEST_F(EditboxTools, CalculatorRefusalsAndNoInsert) {
  EditboxControl box;
  host(w, box, Rect(10, 10, 200, 40));
  box.text_set("7");
  box.options2 |= editbox2_no_calculator;
  EXPECT_FALSE(box.calculator_open());
  box.options2 &= ~editbox2_no_calculator;
  box.enable(false);
  EXPECT_FALSE(box.calculator_open());
  box.enable(true);
  // Both refusals come before the hook is called, so nothing has been recorded yet.
  EXPECT_TRUE(ToolScript::calculators.empty());
  // Read-only: shown without insert, the text stays.
  box.options |= editbox_read_only;
  ToolScript::value = 9;
  // The script still answers true with 9 here, so it is the read-only option that makes the call
  // return false.
  EXPECT_FALSE(box.calculator_open());
  ASSERT_EQ(1u, ToolScript::calculators.size());
  EXPECT_FALSE(ToolScript::calculators[0].insert_allowed);
  EXPECT_EQ("7", narrow(box.text()));
  box.options &= ~editbox_read_only;
  // Now the box is editable again and the tool itself reports no result, which must leave the text
  // alone too.
  ToolScript::answer = false;
  EXPECT_FALSE(box.calculator_open());
  EXPECT_EQ("7", narrow(box.text()));
}

TEST_F(EditboxTools, CalendarStartsOnTheDateAndInsertsTheLocaleForm) {
  EditboxControl box;
  host(w, box, Rect(10, 10, 200, 40));
  box.text_set("due 03/15/2024");
  // Positions 4 to 14 cover the ten characters of "03/15/2024"; only they are replaced, so "due "
  // stays in front.
  box.selection_set(4, 14);
  ToolScript::year = 2025;
  ToolScript::month = 1;
  ToolScript::day = 2;
  EXPECT_TRUE(box.calendar_open());
  ASSERT_EQ(1u, ToolScript::calendars.size());
  EXPECT_EQ(2024, ToolScript::calendars[0].year);
  EXPECT_EQ(3, ToolScript::calendars[0].month);
  EXPECT_EQ(15, ToolScript::calendars[0].day);
  EXPECT_FALSE(ToolScript::calendars[0].read_only);
  // The date form depends on the locale, so the expected text is formatted at run time and then
  // narrowed to compare with the 8-bit box.
  String expected = format_date_locale_w(2025, 1, 2, nullptr, 1026);
  ASSERT_FALSE(expected.is_empty());
  String expected_narrow;
  box.to_8bit(expected, expected_narrow);
  EXPECT_EQ("due " + narrow(expected_narrow), narrow(box.text()));
}

TEST_F(EditboxTools, CalendarWithoutADateShowsTodayAndReadOnlyInsertsNothing) {
  EditboxControl box;
  host(w, box, Rect(10, 10, 200, 40));
  box.text_set("no date here");
  box.options |= editbox_read_only;
  // The text holds no date, so the request falls back to the fixed clock's day.
  EXPECT_FALSE(box.calendar_open());
  ASSERT_EQ(1u, ToolScript::calendars.size());
  EXPECT_EQ(2024, ToolScript::calendars[0].year);
  EXPECT_EQ(2, ToolScript::calendars[0].month);
  EXPECT_EQ(29, ToolScript::calendars[0].day);
  EXPECT_TRUE(ToolScript::calendars[0].read_only);
  EXPECT_EQ("no date here", narrow(box.text()));
}

}  // namespace
