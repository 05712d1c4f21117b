// The window's operations for its controls: finding a control by name, the
// 8-bit error display passed on in UTF-16, the defaults that answer true,
// and the layout after a slider moved.
#include "control_fixture.h"

namespace {

// Overrides the UTF-16 form of the error display and keeps its arguments. The test calls the 8-bit
// form, so whatever is recorded here has already passed through the conversion.
class ErrorWindow : public FormWindow {
 public:
  String message_w, detail_w;
  Control* at = nullptr;
  int layouts = 0;
  void control_error_show_for_w(Control* control, const String& message, const String& detail,
                                Picture* picture) override {
    at = control;
    message_w = message;
    detail_w = detail;
  }
};

TEST_F(ControlTest, ControlFindTakesTheFirstExactName) {
  FormWindow w;
  Control a, b, c;
  a.name_set("Name");
  b.name_set("name");
  c.name_set("Name");
  // Hosting order decides which of two equal names wins: a and c are both "Name", and a is
  // attached first.
  for (Control* x : {&a, &b, &c}) x->window_set(&w);
  EXPECT_EQ(w.control_find("Name"), &a);
  EXPECT_EQ(w.control_find("name"), &b);
  EXPECT_EQ(w.control_find("Nam"), nullptr);
  Control nameless;
  nameless.window_set(&w);
  EXPECT_EQ(w.control_find(""), nullptr);
  EXPECT_EQ(w.control_find(nullptr), nullptr);
  // The controls are declared after w and so are destroyed before it; they are detached while both
  // sides still exist.
  w.controls_detach();
}

TEST_F(ControlTest, ErrorTextsAreConvertedFromWesternToUtf16) {
  ErrorWindow w;
  Control c;
  c.window_set(&w);
  // 0xE9 e-acute and 0x80 the euro sign in code page 1252.
  w.control_error_show_for(&c, "caf\xE9", "\x80 5", nullptr);
  EXPECT_EQ(w.at, &c);
  const wchar_t message[] = {L'c', L'a', L'f', 0x00E9};
  // The euro sign proves the code page. 0xE9 has the same value in Latin-1 and in UTF-16, but 0x80
  // becomes 0x20AC only under 1252.
  const wchar_t detail[] = {0x20AC, L' ', L'5'};
  String expected_message, expected_detail;
  // The arrays have no terminating zero, so the lengths 4 and 3 must be passed.
  expected_message.assign_w(message, 4);
  expected_detail.assign_w(detail, 3);
  EXPECT_EQ(w.message_w, expected_message);
  EXPECT_EQ(w.detail_w, expected_detail);
  w.controls_detach();
}

TEST_F(ControlTest, HookDefaultsAnswerFalseExceptTheThreeThatAllow) {
  // The window is never opened and the controls passed are null, so the defaults must answer
  // without either.
  FormWindow w;
  uint32_t select_flags = 0;
  int position = 0;
  bool cancel = false;
  EXPECT_TRUE(w.spare_window_query_e(0, 0, 0));
  EXPECT_TRUE(w.branch_select_query(nullptr, 0, select_flags));
  EXPECT_TRUE(w.branch_change_query_hook(nullptr, 0, 0, 0));
  EXPECT_FALSE(w.branch_change_notify_hook(nullptr, 0, 0, 0));
  EXPECT_FALSE(w.button_pressed_hook(nullptr));
  EXPECT_FALSE(w.command_hook(nullptr, 1));
  EXPECT_FALSE(w.entries_delete_query(nullptr, 1));
  EXPECT_FALSE(w.caret_move_query(nullptr, position));
  EXPECT_FALSE(w.entry_rename_end_query(nullptr, 0, String(), false, cancel));
  EXPECT_FALSE(w.tree_menu_end_hook(nullptr));
  EXPECT_FALSE(w.balloon_request_hook(0));
}

TEST_F(ControlTest, SliderMovedMarksEveryControlStale) {
  FormWindow w;
  Control a, b;
  a.window_set(&w);
  b.window_set(&w);
  // Only a is passed as the slider, yet b must be marked as well.
  w.slider_moved(&a);
  EXPECT_NE(a.flags2 & control2_metrics_stale, 0u);
  EXPECT_NE(b.flags2 & control2_metrics_stale, 0u);
  w.controls_detach();
}

}  // namespace
