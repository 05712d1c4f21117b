// TextControl: the display it is made as, its preferred sizes, the styles,
// text from bytes with a byte-order mark, its keys and mouse in a shown
// window.
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"

namespace {

std::string numbered_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "\nline " : "line ") + std::to_string(i);
  return s;
}

struct Activation {
  int x, y, flags;
};

// Records each activation the control reports, in order, and does not pass it on to FormWindow.
// The tests read the list to see what the control sent.
class ActivatedWindow : public FormWindow {
 public:
  std::vector<Activation> told;
  void text_control_activated(Control*, int x, int y, int flags) override { told.push_back({x, y, flags}); }
};

class TextControlTest : public EditboxTest {
 protected:
  // Static because the recorder set in SetUp() is a lambda without captures, which can only reach
  // static data. The list therefore outlives each test's fixture object and has to be cleared in
  // SetUp().
  static inline std::vector<std::string> sounds;
  void SetUp() override {
    EditboxTest::SetUp();
    sounds.clear();
    previous_ = sound_event_recorder_set([](const char* e) { sounds.push_back(e); });
  }
  void TearDown() override {
    // The recorder is global to the program, so the one found in SetUp() must go back, or later
    // tests would still write into this list.
    sound_event_recorder_set(previous_);
    EditboxTest::TearDown();
  }

 private:
  SoundEventRecorder previous_ = nullptr;
};

TEST_F(TextControlTest, IsMadeAsAReadOnlyTransparentDisplay) {
  // Set before the control is constructed: with the setting at 2.0, the line spacing of 1.0
  // expected below can't come from the setting.
  EditboxSettings::values[setting_line_spacing] = 2.0;
  TextControl t;
  EXPECT_EQ(t.kind, control_kind_text);
  EXPECT_EQ(t.variety_get(), text_control_class_code);
  EXPECT_TRUE(t.flags & control_unfocusable);
  EXPECT_TRUE(t.flags & control_transparent);
  EXPECT_TRUE(t.flags & control_never_disabled);
  EXPECT_FALSE(t.flags & control_fills_row_height);
  EXPECT_TRUE(t.flags & control_padding_off);
  EXPECT_TRUE(t.flags2 & control2_centred_in_row);
  EXPECT_TRUE(t.is_read_only());
  EXPECT_TRUE(t.is_multi_line());
  const uint32_t wanted = editbox_display_only | editbox_focus_frame | editbox_no_horizontal_bar |
                          editbox_no_vertical_bar | editbox_no_fixed_pitch_option | editbox_fixed_pitch_not_saved |
                          editbox_selection_locked | editbox_no_statistics | editbox_tab_types | editbox_no_print;
  // Masking with the wanted bits and comparing with all of them requires every one to be set,
  // while further options stay allowed. A plain EXPECT_TRUE on the mask would pass with a single
  // bit.
  EXPECT_EQ(t.options & wanted, wanted);
  EXPECT_FALSE(t.options & editbox_select_on_activate);
  EXPECT_EQ(t.options2 & (editbox2_no_search | editbox2_no_speech), editbox2_no_search | editbox2_no_speech);
  EXPECT_EQ(t.hot_mode, 0);
  EXPECT_EQ(t.save_mode, 2);
  EXPECT_EQ(t.preferred_lines, 1);
  EXPECT_EQ(t.layout.escape, 0);
  EXPECT_FALSE(t.layout.scrollable);
  EXPECT_EQ(t.layout.margins.left, 0.0);
  EXPECT_EQ(t.layout.margins.top, 0.0);
  EXPECT_EQ(t.text_element, 1);
  EXPECT_EQ(t.focus_text_element, 1);
  // Single spacing whatever the setting says, also after a fresh update.
  EXPECT_DOUBLE_EQ(t.layout.line_spacing, 1.0);
  t.line_spacing_update();
  EXPECT_DOUBLE_EQ(t.layout.line_spacing, 1.0);
}

TEST_F(TextControlTest, StylesSetFontJustificationAndMargins) {
  TextControl heading;
  heading.heading_style_set();
  EXPECT_DOUBLE_EQ(heading.font_scale, 1.12);
  EXPECT_EQ(heading.layout.justification, justification_centre);
  EXPECT_DOUBLE_EQ(heading.layout.margins.top, 0.68);
  EXPECT_DOUBLE_EQ(heading.layout.margins.bottom, 0.75);
  TextControl label;
  label.label_set("Name:");
  EXPECT_EQ(label.layout.justification, justification_right);
  EXPECT_EQ(narrow(label.text()), "Name:");
}

TEST_F(TextControlTest, TextWithByteOrderMarks) {
  // The flag wide picks which expectation counts: expected_w for a text that becomes UTF-16,
  // expected for one that stays 8-bit. The other field is left empty.
  struct Case {
    const char* name;
    std::string bytes;
    bool wide;
    std::wstring expected_w;
    std::string expected;
  };
  // Texts with zero bytes are given with their length, since a string made from the bare literal
  // would end at the first zero. FF FE 41 00 AC 20 reads as 0041 20AC, "A" and the euro sign. In
  // the five-byte case the final 20 has no partner and is dropped. Literals are split before an
  // "A" because it is a hex digit and would join the \x escape.
  const std::vector<Case> cases = {
      {"UTF-16 little-endian", std::string("\xFF\xFE" "A\0\xAC\x20", 6), true, L"A\u20AC", ""},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0A\x20\xAC", 6), true, L"A\u20AC", ""},
      {"odd last byte left out", std::string("\xFE\xFF\0A\x20", 5), true, L"A", ""},
      {"UTF-8", "\xEF\xBB\xBF" "A\xE2\x82\xAC", true, L"A\u20AC", ""},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", true, L"", ""},
      {"no mark", "plain \xE9", false, L"", "plain \xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextControl t;
    String bytes;
    bytes.assign(c.bytes.data(), static_cast<int>(c.bytes.size()));
    t.text_with_bom_set(bytes);
    if (c.wide) {
      // The mode is asserted first, so a text kept in the wrong form ends the test before it is
      // read through the other accessor. A UTF-8 mark with nothing after it still has to give
      // UTF-16 mode.
      ASSERT_EQ(t.text_mode(), editbox_mode_utf16);
      EXPECT_EQ(wide(t.text_w()), c.expected_w);
    } else {
      ASSERT_EQ(t.text_mode(), editbox_mode_8bit);
      EXPECT_EQ(narrow(t.text()), c.expected);
    }
  }
}

// Stands for a derived class with a measure of its own. A negative answer makes height_query()
// decline, which leaves the measuring to TextControl; 0 or more is given as the height. The height
// handed to height_query_done() is kept in seen and not changed, although the reference would
// allow it.
class MeasuredText : public TextControl {
 public:
  int answer = -1;
  int seen = -1;
  bool height_query(int width, int& height) override {
    if (answer < 0) return false;
    height = answer;
    return true;
  }
  void height_query_done(int width, int& height) override { seen = height; }
};

TEST_F(TextControlTest, PreferredHeightFollowsTheTextAtTheWidth) {
  FormWindow w;
  open(w);
  MeasuredText t;
  host(w, t, Rect(10, 10, 300, 100));
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word ";
  t.text_set(text.c_str());
  int line = t.layout.line_height();
  ASSERT_GT(line, 0);
  // Measuring at another width has to change the layout for a while, so both values are noted here
  // and compared after the two calls.
  int wrap_before = t.layout.wrap_width, limit_before = t.layout.max_height;

  // The order matters: seen keeps only the last height, so the wide measure has to come second for
  // the check against wide_height. The 200 characters wrap to more than three lines at 100 pixels
  // and fit on one at 2000.
  int narrow_height = t.height_preferred_get(100);
  int wide_height = t.height_preferred_get(2000);
  EXPECT_EQ(wide_height, line);
  EXPECT_GT(narrow_height, 3 * line) << "wrapped at the narrow width";
  EXPECT_EQ(t.seen, wide_height) << "the last measure was shown to the class";
  EXPECT_EQ(t.layout.wrap_width, wrap_before) << "the wrap width is put back";
  EXPECT_EQ(t.layout.max_height, limit_before) << "the height limit is put back";

  t.text_flags |= text_control_one_line;
  EXPECT_EQ(t.height_preferred_get(100), line) << "one line for any length";
  t.text_flags = 0;

  t.preferred_lines = 3;
  EXPECT_EQ(t.height_preferred_get(100), t.height_for_lines(3));
  t.preferred_lines = 1;

  t.answer = 77;
  EXPECT_EQ(t.height_preferred_get(100), 77) << "a derived class measures itself";
  // Back to declining, so that the empty text below is measured by the control itself. Its height
  // is 0, not one line.
  t.answer = -1;

  t.text_set("");
  EXPECT_EQ(t.height_preferred_get(100), 0);
  t.window_set(nullptr);
}

TEST_F(TextControlTest, PreferredWidthIsTheWidestUnwrappedLine) {
  FormWindow w;
  open(w);
  TextControl t;
  EXPECT_EQ(t.width_preferred_get(), 0) << "no window";
  host(w, t, Rect(10, 10, 60, 100));
  // The longest line stands in the middle, so neither the first nor the last line gives the right
  // width. The control is too narrow for it, so a measure that kept the wrapping would come out
  // too small.
  t.text_set("a\r\na much longer line of text\r\nb");
  int wrap_before = t.layout.wrap_width;
  int width = t.width_preferred_get();
  EXPECT_EQ(t.layout.wrap_width, wrap_before);
  t.layout_attach();
  // The expected width comes from GDI, which measures with the font selected in the device
  // context. The control's own font must therefore be selected before the call and restored after
  // it.
  FontData* f = w.font_select(t.font);
  ASSERT_NE(f, nullptr);
  SIZE size{};
  const char* longest = "a much longer line of text";
  GetTextExtentPoint32A(w.hdc, longest, static_cast<int>(strlen(longest)), &size);
  w.font_restore();
  EXPECT_NEAR(width, size.cx, 2);
  t.window_set(nullptr);
}

TEST_F(TextControlTest, NeverTakesTheFocusAndArrowsScroll) {
  ActivatedWindow w;
  open(w);
  TextControl t;
  host(w, t, Rect(10, 10, 300, 10 + 3 * 16));
  t.text_set(numbered_lines(20).c_str());
  t.client_rect_calc();
  EXPECT_FALSE(t.focus_set(true));
  EXPECT_FALSE(t.has_focus());

  // Vertical scrolling on, as a text window has it for a long text.
  t.layout.scrollable = true;
  struct Step {
    int key;
    int modifiers;
    int top;
    bool sound;
  };
  // The top line at which the text's end is in view: with three rows visible, 20 - 3 = 17. The
  // max() covers a text area lower than one line, where the division gives 0.
  int last_first = t.layout.line_count() - std::max(1, t.text_rect.height() / t.layout.line_height());
  ASSERT_GT(last_first, 2);
  const Step steps[] = {
      {key_arrow_up, 0, 0, true},          {key_arrow_down, 0, 1, false},
      {key_arrow_down, 0, 2, false},       {key_arrow_up, 0, 1, false},
      {key_arrow_down, input_ctrl, last_first, false},
      {key_page_down, 0, last_first, true}, {key_page_up, input_shift, 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    sounds.clear();
    EXPECT_TRUE(t.key_down(s.key, s.modifiers));
    EXPECT_EQ(t.top_line(), s.top);
    EXPECT_EQ(!sounds.empty(), s.sound);
  }
  EXPECT_FALSE(t.key_down('A', 0)) << "typing is not handled";
  EXPECT_FALSE(t.key_down('C', input_alt));

  // No activation may have come from the scrolling, so the two entries checked below belong to the
  // space key and the click.
  ASSERT_TRUE(w.told.empty());
  EXPECT_TRUE(t.key_down(key_space, 0));
  EXPECT_TRUE(t.mouse_left_click(20, 15, input_shift));
  ASSERT_EQ(w.told.size(), 2u);
  // The space key has no mouse position and reports -1 for both coordinates. The click passes on
  // its own position and adds the bit 0x8 to the modifiers it was given.
  EXPECT_EQ(w.told[0].x, -1);
  EXPECT_EQ(w.told[0].y, -1);
  EXPECT_EQ(w.told[1].x, 20);
  EXPECT_EQ(w.told[1].flags, static_cast<int>(input_shift) | 0x8);
  t.window_set(nullptr);
}

TEST_F(TextControlTest, TextHitsOnlyAnswerOverTheText) {
  FormWindow w;
  open(w);
  TextControl t;
  host(w, t, Rect(10, 10, 390, 60));
  t.text_set("short");
  t.client_rect_calc();
  // A point 20 pixels past the widest visible line: beside the text but still inside the control,
  // so only the flag decides whether it hits.
  int right_of_text = t.text_rect.left + t.layout.max_visible_line_width() + 20;
  EXPECT_TRUE(t.point_hit(right_of_text, 20)) << "the whole control without the flag";
  t.text_flags |= text_control_text_hits;
  EXPECT_FALSE(t.point_hit(right_of_text, 20));
  EXPECT_TRUE(t.point_hit(t.text_rect.left + 2, t.text_rect.top + 2));
  t.window_set(nullptr);
}

}  // namespace
