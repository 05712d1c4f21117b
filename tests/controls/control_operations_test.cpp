// Base behaviour of the control's operations: texts through text_get, the
// answers of a bare control, widths and the owner queries.
#include <climits>

#include "control_fixture.h"
#include "qx/window/canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"
#include "qx/window/stock_pictures.h"

namespace {

// Blank and empty are separate questions: blank asks whether anything other than white space is
// there, empty whether the length is 0.
TEST_F(ControlTest, TextQueriesGoThroughTextGet) {
  struct Case {
    const char* text;
    bool blank;
    bool empty;
    int length;
  };
  // The text " \t\r\n" has four characters, so it counts as blank but not as empty. " x " is not
  // blank, and its length of 3 shows that the surrounding spaces are counted.
  const Case cases[] = {
      {"", true, true, 0},         {" \t\r\n", true, false, 4}, {" x ", false, false, 3},
      {" ", true, false, 1},       {"abc", false, false, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    Probe c;
    c.text.assign(k.text);
    EXPECT_EQ(c.text_is_blank(), k.blank);
    EXPECT_EQ(c.text_is_empty(), k.empty);
    EXPECT_EQ(c.text_length_get(), k.length);
  }
}

// Two texts are equal only over their full length, with or without regard to case.
TEST_F(ControlTest, TextComparisonsWithAndWithoutCase) {
  struct Case {
    const char* text;
    const char* asked;
    bool exact;
    bool nocase;
  };
  // "abcd" and "abc" are tried in both orders, so a comparison that stops at the end of the
  // shorter text fails in one of them. Asking with a null pointer matches a control without text.
  const Case cases[] = {
      {"ABC", "abc", false, true},  {"abc", "abc", true, true},   {"abcd", "abc", false, false},
      {"abc", "abcd", false, false}, {"", "", true, true},         {"", nullptr, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    Probe c;
    c.text.assign(k.text);
    EXPECT_EQ(c.text_equals(k.asked), k.exact);
    EXPECT_EQ(c.text_equals_nocase(k.asked), k.nocase);
  }
}

TEST_F(ControlTest, BareControlAnswersNothing) {
  Control c;
  Var v;
  // The Var starts as an integer, so the string type found afterwards shows that value_get wrote
  // into it and did not leave it alone.
  v.int_set(5);
  c.value_get(v);
  EXPECT_EQ(v.type, VAR_STRING);
  EXPECT_TRUE(v.to_string().is_empty());
  Var text;
  text.cstr_set("x");
  EXPECT_FALSE(c.value_set(text));
  EXPECT_FALSE(c.text_set("x"));
  EXPECT_FALSE(c.text_set_w(L"x"));
  EXPECT_EQ(c.text_length_get(), 0);
  // Without a topic the answer is an empty string and not null, so a caller may read it without a
  // check.
  ASSERT_NE(c.help_topic_get(), nullptr);
  EXPECT_STREQ(c.help_topic_get(), "");
  c.help_topic.assign("topic");
  EXPECT_STREQ(c.help_topic_get(), "topic");
  // Hooks and queries.
  EXPECT_EQ(c.as_editbox(), nullptr);
  EXPECT_EQ(c.native_window_get(), nullptr);
  EXPECT_FALSE(c.history_kept());
  EXPECT_FALSE(c.hooked_key_wanted(0));
  // The remaining queries get null pointers, zeros and the control itself as arguments. A base
  // version that used them instead of just refusing would show up here.
  EXPECT_FALSE(c.button_pressed(&c));
  EXPECT_FALSE(c.hotkey_handle('a'));
  EXPECT_FALSE(c.context_menu_entries_add(&c, 0, 0));
  EXPECT_FALSE(c.drag_over(0, 0, 0));
  DropRecord drop;
  EXPECT_FALSE(c.data_drop(drop));
  EXPECT_FALSE(c.key_down('a', 0));
  EXPECT_FALSE(c.mouse_left_down(1, 1, 0));
  EXPECT_FALSE(c.mouse_right_click(1, 1, 0));
  EXPECT_FALSE(c.mouse_middle_double(1, 1, 0));
  EXPECT_FALSE(c.mouse_move(1, 1, 0));
  EXPECT_FALSE(c.wheel(1, 1, 1.0));
  EXPECT_FALSE(c.hwheel(1, 1, 1.0, 0));
  EXPECT_FALSE(c.is_page_container());
  EXPECT_FALSE(c.focus_no_activate());
  EXPECT_FALSE(c.table_row_move_query(0, 0, 0));
  EXPECT_FALSE(c.tree_drop_query(0, 0, 0, 0, 0));
  EXPECT_FALSE(c.menu_value_chosen(1, 2));
  EXPECT_FALSE(c.focus_take(nullptr));
  EXPECT_FALSE(c.drag_accept(nullptr));
  EXPECT_FALSE(c.menu_command(100));
  EXPECT_EQ(c.width_preferred_get(), 0);
  // The setter hands back the mark it was given and also keeps it in focus_mark.
  EXPECT_EQ(c.focus_mark_set(4), 4);
  EXPECT_EQ(c.focus_mark, 4);
}

TEST_F(ControlTest, BareControlDrawsNothing) {
  Control c;
  // Rect counts its right and bottom edge as inside, so 0 to 9 covers the whole bitmap of 10 by 10
  // pixels.
  c.rect = Rect(0, 0, 9, 9);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's DC. A new memory DC holds a monochrome bitmap, and a
  // bitmap compatible with that would be monochrome too.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
  // The screen's DC served just to create the compatible pair and goes back at once.
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 10, 10};
  // A new bitmap's pixels are not defined, so it is painted white first. Any other colour found
  // later was drawn by the control.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Canvas canvas;
  canvas.dc_attach(dc);
  c.draw(canvas);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255));
  // The canvas gives up the DC before the test deletes it. The old bitmap is then selected again,
  // because GDI does not delete a bitmap properly while a DC still holds it.
  canvas.dc_release();
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(ControlTest, DefaultValueDecidesValueIsDefault) {
  struct Case {
    const char* default_text;  // null: no default value
    bool is_default;
  };
  // A control without a default counts as being at its default. The text "0" is not taken for an
  // empty value, so no conversion to a number takes place.
  const Case cases[] = {{nullptr, true}, {"", true}, {"x", false}, {"0", false}};
  for (const Case& k : cases) {
    Control c;
    if (k.default_text) {
      Var v;
      v.cstr_set(k.default_text);
      c.value_default_set(v);
    }
    EXPECT_EQ(c.value_is_default(), k.is_default) << (k.default_text ? k.default_text : "(none)");
  }
}

TEST_F(ControlTest, NameSetTakesTextOrNothing) {
  Control c;
  c.name_set("field");
  EXPECT_EQ(c.name, String("field"));
  // Null clears the name set before and is not ignored.
  c.name_set(nullptr);
  EXPECT_TRUE(c.name.is_empty());
  c.name_set("");
  EXPECT_TRUE(c.name.is_empty());
}

// Without control_fixed_width the preferred 77 puts no bound on the width and the maximum is
// INT_MAX. With the flag the same 77 becomes the maximum.
TEST_F(ControlTest, WidthMaximumFollowsPreferredOnlyWhenFixed) {
  Probe c;
  c.preferred = 77;
  EXPECT_EQ(c.width_maximum_get(), INT_MAX);
  c.flags |= control_fixed_width;
  EXPECT_EQ(c.width_maximum_get(), 77);
}

TEST_F(ControlTest, OwnerQueriesAskTheOwnerOrAnswerTheDefault) {
  // Both answers are the opposite of what a control without an owner gives, true for 185 and false
  // for 186. A subcontrol that answered for itself instead of asking its owner would fail both
  // checks.
  class Answering : public Control {
   public:
    bool answer185 = false;
    bool answer186 = true;
    bool owner_query_185(Control*, ControlArg, ControlArg, int) override { return answer185; }
    bool owner_query_186(Control*, ControlArg, ControlArg, int) override { return answer186; }
  };
  Control top;
  EXPECT_TRUE(top.owner_query_185(&top, 0, 0, 0));
  EXPECT_FALSE(top.owner_query_186(&top, 0, 0, 0));
  Answering owner;
  Control sub;
  owner.subcontrol_add(&sub);
  EXPECT_FALSE(sub.owner_query_185(&sub, 0, 0, 0));
  EXPECT_TRUE(sub.owner_query_186(&sub, 0, 0, 0));
}

TEST_F(ControlTest, HelpItemsAndKeywords) {
  Control c;
  Menu m;
  if (help_viewer_picture().is_empty()) {
    // Bound to a resource the test program lacks: an image of its own.
    DIB_Image image;
    image.create(4, 4, 32);
    help_viewer_picture().image_set(image);
  }
  // The last argument decides whether the entry gets the picture. The entry is added in both
  // cases, so the menu ends with two.
  c.help_menu_add(m, 0, Point(0, 0), true);
  c.help_menu_add(m, 0, Point(0, 0), false);
  ASSERT_EQ(m.count(), 2);
  EXPECT_EQ(m.option_at(0)->command, 11377);
  EXPECT_EQ(m.option_at(0)->text, String("Help\tF1"));
  EXPECT_NE(m.option_at(0)->picture, nullptr);
  EXPECT_EQ(m.option_at(1)->picture, nullptr);
  String file, topic;
  c.help_topic.assign("intro");
  // The call answers false, yet it has filled in the control's topic. A caller can't take false to
  // mean that the topic was left untouched.
  EXPECT_FALSE(c.help_topic_resolve(file, topic));
  EXPECT_EQ(topic, String("intro"));
  String keywords;
  c.help_keywords_add(keywords);
  // The topic is appended with a line break after it, so topics of several controls can be
  // gathered in one string.
  EXPECT_EQ(keywords, String("intro\r\n"));
  Control without_topic;
  without_topic.help_keywords_add(keywords);
  // A control without a topic adds nothing, not even an empty line.
  EXPECT_EQ(keywords, String("intro\r\n"));
}

TEST_F(ControlTest, EventCodesJoinTheLoadGroups) {
  Control c;
  c.event_notify(3);
  c.event_notify(9);
  ASSERT_EQ(c.load_groups.count, 2);
  // The codes are kept in the order in which they were notified, so 9 stands at index 1.
  EXPECT_EQ(*c.load_groups.at(1), 9);
}

}  // namespace
