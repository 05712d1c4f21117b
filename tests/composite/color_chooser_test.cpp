// ColorChooserControl: construction and layout, the colour and its history,
// the value forms, the clipboard, keys and the menu, the picker through a
// scripted hook, the saved state and the swatch's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/color_chooser.h"
#include "qx/core/name_value_list.h"
#include "qx/system/clipboard.h"
#include "qx/window/keyboard_input.h"
#include "tests/support/string_copies.h"

namespace {

// The scripted picker: what it was given and what it answers.
struct PickerScript {
  static inline int runs = 0;
  static inline uint32_t given = 0;
  static inline Rect placement;
  static inline bool ok = true;
  static inline uint32_t answer = 0;
  static bool run(WindowBase*, const Rect& r, uint32_t& color) {
    ++runs;
    given = color;
    placement = r;
    if (ok) color = answer;
    return ok;
  }
};

// A window that records the commands posted to it and the changes.
class ChooserWindow : public FormWindow {
 public:
  bool on_command(int id, LPARAM source) override {
    if (id == watched) commands.push_back(id);
    return FormWindow::on_command(id, source);
  }
  int watched = 4321;
  void change_hook(Control* control, int code) override { ++changes; }
  std::vector<int> commands;
  int changes = 0;
};

class ColorChooserTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    saved_ = chooser_hooks;
    PickerScript::runs = 0;
    PickerScript::ok = true;
    chooser_hooks.color_picker_run = PickerScript::run;
  }
  void TearDown() override {
    chooser_hooks = saved_;
    CompositeTest::TearDown();
  }
  static std::string menu_of(ColorChooserControl& c) {
    Menu m;
    c.context_menu_build(m, 1, Point(0, 0));
    std::string out;
    bool own = false;
    for (const MenuOption& o : m.options) {
      if (!o.is_separator() && narrow(o.text) == "Choose color\tSpacebar") own = true;
      if (!own) continue;
      if (o.is_separator()) break;
      if (!out.empty()) out += "|";
      out += narrow(o.text);
    }
    return out;
  }
  static void clipboard_text(const char* text) { ASSERT_TRUE(clipboard_set_text(String(text), 0)); }
  static std::string clipboard_read() {
    String s;
    clipboard_get_text(s);
    return narrow(s);
  }

 private:
  ChooserHooks saved_;
};

TEST_F(ColorChooserTest, ConstructionTakesTheHandCursorAndAGlyphButtonAsSubcontrol) {
  ColorChooserControl c;
  EXPECT_EQ(c.kind, 19);
  EXPECT_EQ(c.color, 0u);
  EXPECT_NE(c.cursor, nullptr);
  EXPECT_EQ(c.button.glyph, 31);
  EXPECT_TRUE(c.button.flags & control_unfocusable);
  EXPECT_FLOAT_EQ(c.button.icon_width_scale, 0.9f);
  EXPECT_TRUE(c.is_subcontrol(&c.button));
}

TEST_F(ColorChooserTest, TheButtonTakesItsWidthAtTheRightAndTheSwatchTheRest) {
  ChooserWindow w;
  open(w);
  ColorChooserControl c;
  place(c, w, Rect(10, 10, 110, 40));
  int expected = c.height_preferred_get(0) + static_cast<int>(w.dpi_x_scaled() * 0.3);
  EXPECT_EQ(c.width_fixed_get(), expected);
  EXPECT_EQ(c.width_preferred_get(), expected);
  int button_width = c.button.width_preferred_get();
  ASSERT_GT(button_width, 0);
  EXPECT_EQ(c.button.rect, Rect(110 - button_width, 10, 110, 40));
  EXPECT_EQ(c.swatch_rect, Rect(10, 10, 110 - button_width - 1, 40));
  EXPECT_TRUE(c.button.is_shown());
  // Narrower than the button: the button never starts left of the control.
  c.rect_set(Rect(10, 10, 10 + button_width / 2, 40));
  EXPECT_EQ(c.button.rect.left, 10);
}

TEST_F(ColorChooserTest, HistoryKeepsTenColoursWithoutRepeatsAndUndoWalksBack) {
  ChooserWindow w;
  open(w);
  ColorChooserControl c;
  place(c, w, Rect(10, 10, 110, 40));
  // The same colour set twice: one entry.
  c.color_set(0, 0);
  c.color_set(0, 0);
  EXPECT_EQ(c.history.count, 1);
  c.history.clear();
  // Eleven changes: the ten latest previous colours.
  for (uint32_t i = 1; i <= 11; ++i) c.color_set(i * 0x10, 0);
  ASSERT_EQ(c.history.count, 10);
  EXPECT_EQ(*c.history.at(0), 0xA0u);
  EXPECT_EQ(*c.history.at(9), 0x10u);
  EXPECT_TRUE(c.undo());
  EXPECT_EQ(c.color, 0xA0u);
  EXPECT_EQ(c.history.count, 9);  // undo records nothing
  // A colour with any bit of the top byte is black.
  c.color_set(0x1000000, 0);
  EXPECT_EQ(c.color, 0u);
  c.color_set(0xFF123456, 0);
  EXPECT_EQ(c.color, 0u);
  // An empty history: nothing to undo and no "Undo" in the menu.
  c.history.clear();
  c.color = 0x123456;
  EXPECT_FALSE(c.undo());
  EXPECT_EQ(c.color, 0x123456u);
  EXPECT_EQ(menu_of(c), "Choose color\tSpacebar|Copy color\tCtrl+C|Paste color\tCtrl+V");
  c.color_set(0x654321, 0);
  EXPECT_EQ(menu_of(c), "Choose color\tSpacebar|Copy color\tCtrl+C|Paste color\tCtrl+V|Undo\tCtrl+Z");
  c.enable(false);
  EXPECT_EQ(menu_of(c), "");
}

TEST_F(ColorChooserTest, RefreshPostsTheCommandAndTellsTheWindow) {
  ChooserWindow w;
  open(w);
  ColorChooserControl c;
  place(c, w, Rect(10, 10, 110, 40));
  c.color_set(0x0000FF, 0);
  pump();
  EXPECT_TRUE(w.commands.empty());
  EXPECT_EQ(w.changes, 1);
  c.command = 4321;
  c.color_set(0x00FF00, 0);
  c.color_set(0xFF0000, color_set_no_refresh);
  pump();
  ASSERT_EQ(w.commands.size(), 1u);
  EXPECT_EQ(w.commands[0], 4321);
  EXPECT_EQ(w.changes, 2);
  ColorChooserControl other;
  place(other, w, Rect(120, 10, 220, 40));
  other.color = 0x111111;
  c.swap_with(other);
  EXPECT_EQ(c.color, 0x111111u);
  EXPECT_EQ(other.color, 0xFF0000u);
  EXPECT_EQ(*c.history.at(0), 0xFF0000u);
  EXPECT_EQ(*other.history.at(0), 0x111111u);
}

TEST_F(ColorChooserTest, ValuesFollowTheFormatAndSetNoHistory) {
  ColorChooserControl c;
  struct Case {
    int format;
    const char* text;  // null: the integer 0x00AA00FF
    uint32_t color;
  } cases[] = {
      {0, nullptr, 0xAA00FF},  {1, "F0A", 0xAA00FF}, {1, "FF0080", 0x8000FF}, {1, "#00ff00", 0x00FF00},
      {1, "", 0},              {1, "xyz", 0},        {2, "1,2,3", 0x030201},  {2, "255, 128, 0", 0x0080FF},
      {2, "256,0,0", 0},       {2, "1,2", 0},
  };
  for (const Case& k : cases) {
    c.color = 0x777777;
    c.value_format = k.format;
    Var v;
    if (k.text)
      v.string_set(String(k.text));
    else
      v.int_set(0xAA00FF);
    EXPECT_TRUE(c.value_set(v));
    EXPECT_EQ(c.color, k.color) << (k.text ? k.text : "integer");
  }
  EXPECT_EQ(c.history.count, 0);
  c.color = 0xAA00FF;
  const std::pair<int, std::string> shown[] = {{0, "11141375"}, {1, "FF00AA"}, {2, "255,0,170"}};
  for (const auto& s : shown) {
    c.value_format = s.first;
    Var v;
    c.value_get(v);
    EXPECT_EQ(narrow(v.to_string()), s.second);
  }
  c.default_value.int_set(0xAA00FF);
  EXPECT_TRUE(c.value_is_default());
  c.color = 1;
  EXPECT_FALSE(c.value_is_default());
}

TEST_F(ColorChooserTest, CopyAndPasteGoThroughTheClipboardAsHexText) {
  ChooserWindow w;
  open(w);
  ColorChooserControl c;
  place(c, w, Rect(10, 10, 110, 40));
  c.color = 0xAA00FF;
  EXPECT_TRUE(c.key_down('C', modifier_ctrl));
  EXPECT_EQ(clipboard_read(), "FF00AA");
  clipboard_text("00FF00");
  EXPECT_TRUE(c.key_down('V', modifier_ctrl));
  EXPECT_EQ(c.color, 0x00FF00u);
  clipboard_text("no colour here");
  c.paste();
  EXPECT_EQ(c.color, 0u);
  EXPECT_TRUE(c.key_down('Z', modifier_ctrl));
  EXPECT_EQ(c.color, 0x00FF00u);
  // Ctrl with another modifier is not the chooser's.
  EXPECT_FALSE(c.key_down('V', modifier_ctrl | modifier_shift));
  EXPECT_EQ(c.color, 0x00FF00u);
}

TEST_F(ColorChooserTest, ChoosingOpensThePickerOverTheControlAndTakesItsColour) {
  ChooserWindow w;
  open(w);
  ColorChooserControl c;
  place(c, w, Rect(10, 10, 110, 40));
  c.color = 0x123456;
  PickerScript::answer = 0x00FF00;
  EXPECT_TRUE(c.key_down(key_space, 0));
  EXPECT_EQ(PickerScript::runs, 1);
  EXPECT_EQ(PickerScript::given, 0x123456u);
  EXPECT_EQ(c.color, 0x00FF00u);
  EXPECT_EQ(*c.history.at(0), 0x123456u);
  EXPECT_TRUE(c.has_focus());
  // The control's outer rectangle, on the screen as it is.
  Rect outer;
  c.window_rect_outer_get(outer);
  EXPECT_EQ(PickerScript::placement, outer);
  // Down, a click and the menu choose too; a cancelled picker changes
  // nothing.
  PickerScript::ok = false;
  EXPECT_TRUE(c.key_down(key_arrow_down, 0));
  EXPECT_TRUE(c.mouse_left_click(20, 20, 0));
  EXPECT_TRUE(c.menu_command(color_command_choose));
  EXPECT_EQ(PickerScript::runs, 4);
  EXPECT_EQ(c.color, 0x00FF00u);
  // Disabled or hidden: no picker; without one: the error sound.
  c.enable(false);
  EXPECT_FALSE(c.choose());
  c.enable(true);
  c.hidden_set(true);
  EXPECT_FALSE(c.choose());
  c.hidden_set(false);
  EXPECT_EQ(PickerScript::runs, 4);
  chooser_hooks.color_picker_run = nullptr;
  EXPECT_FALSE(c.choose());
  EXPECT_EQ(CompositeEvents::sounds.size(), 1u);
}

TEST_F(ColorChooserTest, PickerOpensOverTheControlWhereverItsWindowStands) {
  const POINT places[] = {{0, 0}, {120, 80}};
  for (const POINT& at : places) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    ChooserWindow w;
    open(w);
    SetWindowPos(w.hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    ColorChooserControl c;
    place(c, w, Rect(10, 10, 110, 40));
    ASSERT_TRUE(c.choose());
    // The control's client corner on the screen, mapped once; the picker's
    // rectangle is the control's with the same small margin on each side.
    POINT corner{10, 10};
    ClientToScreen(w.hwnd, &corner);
    const Rect& r = PickerScript::placement;
    int margin = corner.x - r.left;
    EXPECT_GE(margin, 0);
    EXPECT_LE(margin, 10);
    EXPECT_EQ(r, Rect(corner.x - margin, corner.y - margin, corner.x + 100 + margin, corner.y + 30 + margin));
  }
}

TEST_F(ColorChooserTest, StateKeepsTheColourAsAnIntegerUnderTheName) {
  ColorChooserControl c;
  NameValueList list;
  EXPECT_FALSE(c.state_load(list.store));
  c.name_set("Swatch");
  c.color = 0x102030;
  list.store.writing = true;
  EXPECT_TRUE(c.state_load(list.store));
  uint32_t stored = 0;
  ASSERT_TRUE(list.get_uint32("Swatch", &stored));
  EXPECT_EQ(stored, 0x102030u);
  c.color = 0;
  c.history.add(5);
  list.store.writing = false;
  EXPECT_TRUE(c.state_load(list.store));
  EXPECT_EQ(c.color, 0x102030u);
  EXPECT_EQ(c.history.count, 0);
  // A missing entry: the default value.
  c.name_set("Other");
  c.default_value.int_set(0x0000FF);
  EXPECT_TRUE(c.state_load(list.store));
  EXPECT_EQ(c.color, 0x0000FFu);
}

TEST_F(ColorChooserTest, SwatchShowsTheColourDarkerWhenDisabledAndAFrameWhenFocused) {
  ChooserWindow w;
  open(w);
  ColorChooserControl c;
  place(c, w, Rect(10, 10, 110, 50));
  c.color = 0x20C040;
  repaint_all(w);
  const int x = c.swatch_rect.left + c.swatch_rect.width() / 2, y = 30;
  EXPECT_EQ(pixel(w, x, y), 0x20C040u);
  c.enable(false);
  repaint_all(w);
  Color darker(0x20C040);
  darker.lighten(-0.15);
  EXPECT_EQ(pixel(w, x, y), darker.value);
  c.enable(true);
  c.focus_set(true);
  repaint_all(w);
  ASSERT_TRUE(c.has_focus());
  // The frame runs inset by the border width and one pixel, in the colour
  // with 128 added to each component.
  const int inset = c.padding + 1;
  bool framed = false;
  for (int dx = 0; dx < 2; ++dx)
    for (int dy = 0; dy < 4; ++dy) framed = framed || pixel(w, c.swatch_rect.left + inset + dx, y + dy) == 0xA040C0u;
  EXPECT_TRUE(framed);
  EXPECT_EQ(pixel(w, x, y), 0x20C040u);
}

}  // namespace
