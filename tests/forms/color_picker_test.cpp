// The colour picker tool window: its fields typed into and read back, the
// history and Undo, map picks through posted mouse messages with the tick
// seam, the shared map image, the clipboard commands, Accept and Cancel,
// the settings section in a scratch globals.ini, and the colour chooser's
// and the Interface menu's ways in, end to end.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/color_chooser.h"
#include "qx/forms/color_picker.h"
#include "qx/forms/forms_hooks.h"
#include "qx/system/clipboard.h"
#include "qx/window/color.h"
#include "qx/window/dib_image.h"
#include "qx/window/interface_commands.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_seams.h"
#include "tests/forms/window_watchdog.h"

namespace {

bool picker_enabled(const Control& c) { return !(c.flags & control_disabled); }

uint32_t picker_now = 1000000;
uint32_t picker_clock() { return picker_now; }

class ColorPickerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    // As the program starts: the edit boxes tell their window of changes.
    forms_hooks_install();
    previous_clock_ = window_tick_count_set(picker_clock);
    watchdog_.start(8000);
  }
  void TearDown() override {
    watchdog_.stop();
    window_tick_count_set(previous_clock_);
    ToolWindow::opened_script = nullptr;
    FormTest::TearDown();
  }

  static std::string field(ColorPicker& p, int i) { return p.fields[i].text().c_str(); }
  static std::string fields(ColorPicker& p) {
    std::string s;
    for (int i = 0; i < 6; ++i) s += (i ? " " : "") + field(p, i);
    return s + " " + p.hex_box.text().c_str();
  }
  // The fields the colour itself gives: R G B H S L HEX.
  static std::string expected_fields(uint32_t value) {
    Color c(value);
    return std::to_string(c.red()) + " " + std::to_string(c.green()) + " " + std::to_string(c.blue()) + " " +
           std::to_string(c.hue()) + " " + std::to_string(c.saturation()) + " " + std::to_string(c.lightness()) +
           " " + c.hex_text_get().c_str();
  }

  // Typed as the user types: the box focused, its text selected, one
  // character message each.
  static void type(ColorPicker& p, EditboxControl& box, const char* text) {
    box.focus_set(true);
    box.select_all(true);
    for (const char* c = text; *c; ++c) SendMessageW(p.hwnd, WM_CHAR, static_cast<unsigned char>(*c), 1);
    pump();
  }

  static void mouse(ColorPicker& p, UINT message, int x, int y) {
    PostMessageW(p.hwnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    pump();
  }

  TickCountFunction previous_clock_ = nullptr;
  WindowWatchdog watchdog_;
};

// ---- the fields ----

TEST_F(ColorPickerTest, FieldsRewriteTheOthers) {
  struct Case {
    const char* name;
    int field;  // -1: the HTML box
    const char* typed;
    uint32_t color;
  };
  // The typed field keeps its text; every other field shows the colour.
  const Case cases[] = {
      {"red clamped", color_field_red, "300", 0x0000FF},
      {"green", color_field_green, "128", 0x008000},
      {"hex with #", -1, "#FF8000", 0x0080FF},
      {"hex without #", -1, "FF8000", 0x0080FF},
      {"hex short", -1, "#0F0", 0x00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorPicker p;
    ASSERT_TRUE(p.setup(nullptr, 0));
    EXPECT_EQ(fields(p), "0 0 0 0 0 0 000000");
    type(p, c.field >= 0 ? p.fields[c.field] : p.hex_box, c.typed);
    EXPECT_EQ(p.color, c.color);
    std::string shown = expected_fields(c.color);
    if (c.field < 0) {
      shown = shown.substr(0, shown.rfind(' ') + 1) + c.typed;
    } else {
      size_t at = 0;
      for (int i = 0; i < c.field; ++i) at = shown.find(' ', at) + 1;
      shown.replace(at, shown.find(' ', at) - at, c.typed);
    }
    EXPECT_EQ(fields(p), shown);
    // HSL stays consistent with the stored colour.
    Color stored(p.color);
    EXPECT_EQ(field(p, color_field_hue), std::to_string(stored.hue()));
    EXPECT_EQ(field(p, color_field_luminosity), std::to_string(stored.lightness()));
    close(p);
  }
}

TEST_F(ColorPickerTest, HslFieldsSetTheColourWithoutHistory) {
  ColorPicker p;
  ASSERT_TRUE(p.setup(nullptr, 0));
  p.color_set(0x0000FF, color_picker_no_history);
  type(p, p.fields[color_field_hue], "85");
  Color expected;
  expected.hsl_set(85, 255, std::stoi(field(p, color_field_luminosity)));
  EXPECT_EQ(p.color, expected.value);
  EXPECT_EQ(field(p, color_field_hue), "85");
  EXPECT_EQ(p.history.count, 0);
  // The luminosity bar stands at 255 - L; moving it writes L and the colour.
  EXPECT_EQ(p.luminosity_bar.value, 255 - std::stoi(field(p, color_field_luminosity)));
  p.luminosity_bar.value_set(255 - 200, true);
  pump();
  EXPECT_EQ(field(p, color_field_luminosity), "200");
  expected.hsl_set(85, 255, 200);
  EXPECT_EQ(p.color, expected.value);
  close(p);
}

TEST_F(ColorPickerTest, CommonColorsFollowTheColour) {
  ColorPicker p;
  ASSERT_TRUE(p.setup(nullptr, 0));
  EXPECT_EQ(p.common.list.count(), named_color_count);
  p.color_set(0x00FF00 + 1, 0);  // no named colour
  EXPECT_STREQ(p.common.text().c_str(), color_picker_common_text);
  uint32_t named = named_color_value(5);
  p.color_set(named, 0);
  EXPECT_EQ(p.common.list.current, p.common.list.find_value(static_cast<int32_t>(named)));
  EXPECT_STRNE(p.common.text().c_str(), color_picker_common_text);
  // Choosing an entry records it.
  int before = p.history.count;
  p.common.select_index_notify(p.common.list.find_value(static_cast<int32_t>(named_color_value(7))), combo_reason_list);
  pump();
  EXPECT_EQ(p.color, named_color_value(7));
  EXPECT_GT(p.history.count, before);
  close(p);
}

// ---- history and Undo ----

TEST_F(ColorPickerTest, UndoStepsBackOneColourAtATime) {
  ColorPicker p;
  ASSERT_TRUE(p.setup(nullptr, 0));
  p.color_set(0x123456, color_picker_no_history);
  // Right after opening: nothing to undo, nothing changes.
  EXPECT_FALSE(picker_enabled(p.undo_button));
  EXPECT_FALSE(p.undo());
  EXPECT_EQ(p.color, 0x123456u);
  p.color_set(0x0000FF, 0);
  p.color_set(0x00FF00, 0);
  EXPECT_TRUE(picker_enabled(p.undo_button));
  EXPECT_EQ(p.history.count, 3);
  p.command_post(color_picker_command_undo);
  pump();
  EXPECT_EQ(p.color, 0x0000FFu);
  p.command_post(color_picker_command_undo);
  pump();
  EXPECT_EQ(p.color, 0x123456u);
  EXPECT_EQ(fields(p), expected_fields(0x123456));
  // Below the first entry the position wraps to the end before reading.
  EXPECT_TRUE(p.undo());
  EXPECT_EQ(p.color, 0x00FF00u);
  close(p);
}

TEST_F(ColorPickerTest, HexThenUndoRestoresTheFields) {
  ColorPicker p;
  ASSERT_TRUE(p.setup(nullptr, 0));
  p.color_set(0x336699, color_picker_no_history);
  // One change, pasted over the selected text with Ctrl+V (each typed key
  // would be one).
  ASSERT_TRUE(clipboard_set_text(String("00FF00"), 0));
  p.hex_box.focus_set(true);
  p.hex_box.select_all(true);
  p.key_first('V', input_ctrl);
  pump();
  EXPECT_EQ(p.color, 0x00FF00u);
  EXPECT_TRUE(p.undo());
  EXPECT_EQ(p.color, 0x336699u);
  EXPECT_EQ(fields(p), expected_fields(0x336699));
  close(p);
}

TEST_F(ColorPickerTest, HistoryKeepsTheLastHundred) {
  ColorPicker p;
  ASSERT_TRUE(p.setup(nullptr, 0));
  for (uint32_t i = 1; i <= 150; ++i) p.color_set(i, 0);
  EXPECT_EQ(p.history.count, color_history_limit);
  EXPECT_EQ(*p.history[color_history_limit - 1], 150u);
  EXPECT_EQ(p.history_pos, color_history_limit - 1);
  // The same colour again records nothing; values beyond 0xFFFFFF are no
  // colours.
  p.color_set(150, 0);
  p.color_set(0x1000000, 0);
  EXPECT_EQ(p.color, 150u);
  EXPECT_EQ(*p.history[color_history_limit - 1], 150u);
  close(p);
}

// ---- the map ----

TEST_F(ColorPickerTest, MapImageAndGrey) {
  DIB_Image& image = color_map_image();
  ASSERT_EQ(image.width(), color_map_side);
  ASSERT_EQ(image.height(), color_map_side);
  EXPECT_EQ(image.bits(), 24);
  // Top left: hue 0, saturation 1 (red); the bottom row is grey 128.
  EXPECT_EQ(image.pixel_color_get(0, 0).value, 0x0000FFu);
  for (int x : {0, 50, 99}) EXPECT_EQ(image.pixel_color_get(x, 99).value, 0x808080u) << x;
  Color grey;
  grey.hsl_set(100, 0, 128);
  EXPECT_EQ(grey.red(), 128);
  EXPECT_EQ(grey.green(), 128);
  EXPECT_EQ(grey.blue(), 128);
}

TEST_F(ColorPickerTest, MapPicksAfterTheDeafTime) {
  ColorPicker p;
  ASSERT_TRUE(p.setup(nullptr, 0));
  p.color_set(0x123456, color_picker_no_history);
  Rect r = p.map.image_rect();
  ASSERT_GT(r.right - r.left, 50);
  const uint32_t opened = p.opened_at;
  // 300 ms after the layout: ignored.
  picker_now = opened + 300;
  mouse(p, WM_LBUTTONDOWN, r.left + 10, r.top + 10);
  mouse(p, WM_LBUTTONUP, r.left + 10, r.top + 10);
  EXPECT_EQ(p.color, 0x123456u);
  EXPECT_FALSE(p.tracking);
  // 450 ms: the press picks, the move picks without history, the release
  // records once.
  picker_now = opened + 450;
  mouse(p, WM_LBUTTONDOWN, r.left, r.top);
  EXPECT_TRUE(p.tracking);
  EXPECT_EQ(p.color, 0x0000FFu);  // hue 0, saturation 1
  int recorded = p.history.count;
  mouse(p, WM_MOUSEMOVE, r.left, r.bottom - 1);
  EXPECT_EQ(p.color, 0x808080u);  // saturation 0: grey
  EXPECT_EQ(p.history.count, recorded);
  mouse(p, WM_LBUTTONUP, r.left, r.bottom - 1);
  EXPECT_FALSE(p.tracking);
  EXPECT_EQ(p.history.count, recorded + 1);
  // The marker: left + H x width / 255, top + (255 - S) x height / 255.
  Point m = p.map.marker_point();
  EXPECT_EQ(m.x, r.left);
  EXPECT_EQ(m.y, r.bottom);
  // A press with Ctrl held does not pick.
  PostMessageW(p.hwnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(r.left + 50, r.top));
  pump();
  EXPECT_EQ(p.color, 0x808080u);
  // Undo returns to the colour before the drag.
  EXPECT_TRUE(p.undo());
  EXPECT_EQ(p.color, 0x123456u);
  close(p);
}

// ---- clipboard ----

TEST_F(ColorPickerTest, BuildTextAndPaste) {
  ColorPicker p;
  ASSERT_TRUE(p.setup(nullptr, 0));
  p.color_set(0x0080FF, 0);
  SendMessageW(p.hwnd, WM_KEYDOWN, VK_F6, 1);
  SendMessageW(p.hwnd, WM_KEYUP, VK_F6, 0xC0000001);
  pump();
  String text;
  ASSERT_TRUE(clipboard_get_text(text));
  EXPECT_STREQ(text.c_str(), "RGB32_BUILD(255,128,0)");
  ASSERT_TRUE(clipboard_set_text(String("#336699"), 0));
  // The HTML box's Paste button.
  ButtonControl* paste = p.hex_box.feature_button_get(1);
  ASSERT_NE(paste, nullptr);
  EXPECT_STREQ(paste->caption.c_str(), "Paste");
  p.hex_box.button_pressed(paste);
  pump();
  EXPECT_EQ(p.color, 0x996633u);
  close(p);
}

// ---- Accept, Cancel, styles and settings ----

struct Ending {
  static inline int command = 0;
  static inline uint32_t color = 0;
  static inline bool accept_enabled = false;
  static inline uint32_t creation = 0;
  static inline std::string caption;
  static void play(ToolWindow& w) {
    auto& p = dynamic_cast<ColorPicker&>(w);
    accept_enabled = picker_enabled(p.accept_button);
    creation = p.creation_style & ~static_cast<uint32_t>(creation_unicode);
    wchar_t text[64] = {};
    GetWindowTextW(p.hwnd, text, 64);
    caption.assign(text, text + wcslen(text));
    if (color) p.color_set(color, 0);
    if (command) p.command_post(command);
    // Without an opener waiting Accept does nothing: the close box ends it.
    if (!command || (p.flags & color_picker_flag_no_opener)) PostMessageW(p.hwnd, WM_CLOSE, 0, 0);
  }
};

TEST_F(ColorPickerTest, AcceptHandsTheColourBack) {
  ToolWindow::opened_script = Ending::play;
  struct Case {
    int flags;
    int command;
    bool taken;
    bool accept_enabled;
  };
  const Case cases[] = {
      {0, color_picker_command_accept, true, true},
      {0, color_picker_command_cancel, false, true},
      // The close box (the waiting picker has none: Accept or Cancel).
      {color_picker_flag_no_opener, 0, false, false},
      {color_picker_flag_no_opener, color_picker_command_accept, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Ending::command = c.command;
    Ending::color = 0x00AA55;
    uint32_t colour = 0x102030;
    EXPECT_EQ(choose_color(nullptr, colour, c.flags), c.taken);
    EXPECT_EQ(colour, c.taken ? 0x00AA55u : 0x102030u);
    EXPECT_EQ(Ending::accept_enabled, c.accept_enabled);
    // The window style follows whether an opener waits (without an owner
    // window here, not an owned pop-up).
    uint32_t style = (c.flags & color_picker_flag_no_opener) ? 59u : 131131u;
    EXPECT_EQ(Ending::creation, style & ~static_cast<uint32_t>(creation_owned_popup));
    EXPECT_EQ(Ending::caption, "Color Picker");
  }
  Ending::color = 0;
}

TEST_F(ColorPickerTest, SettingsSectionAndClientWidth) {
  DeleteFileW(file_w(L"globals.ini").c_str());
  {
    ColorPicker p;
    ASSERT_TRUE(p.setup(nullptr, 0));
    EXPECT_EQ(p.settings_loads, 1);
    close(p);
    EXPECT_EQ(p.settings_saves, 1);
    // The map's binding is released on close.
    EXPECT_EQ(color_map_binding(), nullptr);
  }
  std::string saved = bytes(L"globals.ini");
  EXPECT_NE(saved.find("[ColorPicker]"), std::string::npos) << saved;
  EXPECT_NE(saved.find("ClientX="), std::string::npos) << saved;
  EXPECT_NE(saved.find("AboveAll="), std::string::npos) << saved;
  // A hand-edited width beyond the screen is cut to the work area.
  ASSERT_TRUE(WritePrivateProfileStringW(L"ColorPicker", L"ClientX", L"99999", file_w(L"globals.ini").c_str()));
  ColorPicker p;
  ASSERT_TRUE(p.setup(nullptr, 0));
  Rect area = p.work_area_get();
  EXPECT_LE(p.client_x, area.right - area.left);
  EXPECT_GT(p.client_x, 0);
  close(p);
}

// ---- the ways in ----

TEST_F(ColorPickerTest, ColourChooserOpensThePickerAndTakesTheColour) {
  forms_hooks_install();
  ASSERT_NE(chooser_hooks.color_picker_run, nullptr);
  ToolWindow::opened_script = Ending::play;
  Ending::command = color_picker_command_accept;
  Ending::color = 0x4080C0;
  FormWindow w;
  ColorChooserControl chooser;
  chooser.window_set(&w);
  open(w);
  chooser.rect_set(Rect(10, 10, 120, 34));
  chooser.shown_set(true);
  chooser.color_set(0x000080, color_set_no_history);
  EXPECT_TRUE(chooser.choose());
  EXPECT_EQ(chooser.color, 0x4080C0u);
  EXPECT_TRUE(Ending::accept_enabled);
  // Cancelled: the control keeps its colour.
  Ending::command = color_picker_command_cancel;
  Ending::color = 0x111111;
  EXPECT_FALSE(chooser.choose());
  EXPECT_EQ(chooser.color, 0x4080C0u);
  Ending::color = 0;
  close(w);
}

TEST_F(ColorPickerTest, InterfaceCommandOpensWithAcceptDisabled) {
  forms_hooks_install();
  ToolWindow::opened_script = Ending::play;
  Ending::command = color_picker_command_cancel;
  Ending::accept_enabled = true;
  Ending::creation = 0;
  FormWindow w;
  open(w);
  EXPECT_TRUE(interface_command_handler(&w, command_color_picker));
  EXPECT_FALSE(Ending::accept_enabled);
  // No opener waits: the plain tool window (captioned, system menu,
  // minimize box, sizable, owned).
  EXPECT_EQ(Ending::creation, 59u);
  close(w);
}

}  // namespace
