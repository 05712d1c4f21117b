// Tool windows opened from a control (an edit box's calculator, calendar
// and character maps, a colour chooser's picker) against the same windows
// opened from the Interface menu: the same client size, and placed right
// below the opener's rectangle on the screen, whatever the owner's place
// on the screen. A picker that never showed its controls stores no width.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/calculator.h"
#include "qx/forms/calendar.h"
#include "qx/forms/character_map.h"
#include "qx/forms/color_picker.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/tool_window.h"
#include "qx/forms/unicode_map.h"
#include "qx/system/ini_profile.h"
#include "qx/window/interface_commands.h"
#include "qx/window/key_tables.h"
#include "tests/forms/window_watchdog.h"

namespace {

// What the window looked like once open: its client size and its outer
// rectangle on the screen.
struct Seen {
  int opened = 0;
  SIZE client{};
  RECT outer{};
  // Shown controls that stick out of the client area (by caption).
  std::vector<std::string> cut_off;
};
Seen seen;

void record_and_close(ToolWindow& window) {
  ++seen.opened;
  RECT inner{};
  GetClientRect(window.hwnd, &inner);
  seen.client = SIZE{inner.right - inner.left, inner.bottom - inner.top};
  GetWindowRect(window.hwnd, &seen.outer);
  for (Control* c = window.controls_head; c; c = c->window_next) {
    if (!c->is_visible() || c->rect.is_empty()) continue;
    Rect r;
    c->rect_unscaled(r);
    if (r.bottom >= inner.bottom || r.right >= inner.right)
      seen.cut_off.push_back(std::string(c->text_get().c_str()) + "/" + c->balloon_title.c_str());
  }
  window.close(close_no_ask | close_no_animation);
}

class ToolWindowOpenerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    forms_hooks_install();
    ToolWindow::opened_script = record_and_close;
    watchdog_.start(8000);
  }
  void TearDown() override {
    watchdog_.stop();
    ToolWindow::opened_script = nullptr;
    FormTest::TearDown();
  }

  // The owner away from the screen's corner, with an edit box in it.
  void open_owner(FormWindow& w, EditboxControl& box) {
    open_with_editbox(w, box);
    SetWindowPos(w.hwnd, nullptr, 180, 140, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
  }

  static Seen run(const std::function<void()>& open_it) {
    seen = Seen{};
    open_it();
    pump();
    return seen;
  }

  WindowWatchdog watchdog_;
};

struct OpenerCase {
  const char* name;
  // Opens the window from the Interface menu of W.
  std::function<void(FormWindow& w)> from_menu;
  // Opens it from BOX (or a control of W); the box is UTF-16 with `wide`.
  std::function<void(FormWindow& w, EditboxControl& box)> from_control;
  // Opened with the same flags both ways: the same client size.
  bool same_size = true;
  bool wide = false;
};

// Forgets the saved positions of the tool windows, so that each opening
// starts from the window's own default.
void positions_forget() {
  for (const char* section : {"Calculator", "Calendar", "CharacterMap", "ColorPicker"})
    ini_write_string(section, "WindowPosition", "", globals_ini_path());
  ini_write_string(unicode_map_section, "WindowPosition", "", htmledit_ini_path());
}

TEST_F(ToolWindowOpenerTest, OpenedFromAControlTheWindowHasItsFullSizeBelowTheControl) {
  const std::vector<OpenerCase> cases = {
      {"calculator", [](FormWindow& w) { interface_command_handler(&w, command_calculator); },
       [](FormWindow&, EditboxControl& box) { box.calculator_open(); }},
      {"calendar", [](FormWindow& w) { interface_command_handler(&w, command_calendar); },
       [](FormWindow&, EditboxControl& box) { box.calendar_open(); }},
      {"character map", [](FormWindow& w) { interface_command_handler(&w, command_character_map); },
       [](FormWindow&, EditboxControl& box) { box.character_map_open(); }, false},
      {"unicode character map", [](FormWindow& w) { interface_command_handler(&w, command_unicode_map); },
       // Opened at the box's character, the map shows that character's
       // folder at the height it needs.
       [](FormWindow&, EditboxControl& box) { box.character_map_open(); }, false, true},
      {"color picker", [](FormWindow& w) { interface_command_handler(&w, command_color_picker); },
       [](FormWindow& w, EditboxControl& box) {
         Rect place;
         box.window_rect_get(place);
         uint32_t colour = 0x336699;
         color_picker_chooser_run(&w, place, colour);
       }},
  };
  for (const OpenerCase& c : cases) {
    SCOPED_TRACE(c.name);
    FormWindow w;
    EditboxControl box;
    if (c.wide) box.unicode_set();
    open_owner(w, box);
    box.text_set("12");
    box.focus_set(true);
    Rect anchor;
    box.window_rect_get(anchor);

    positions_forget();
    Seen menu = run([&] { c.from_menu(w); });
    ASSERT_EQ(menu.opened, 1);
    ASSERT_GT(menu.client.cy, 40);
    EXPECT_EQ(menu.cut_off, std::vector<std::string>{});
    positions_forget();
    Seen control = run([&] { c.from_control(w, box); });
    ASSERT_EQ(control.opened, 1);
    EXPECT_GT(control.client.cy, 40);
    EXPECT_EQ(control.cut_off, std::vector<std::string>{});
    if (c.same_size) {
      EXPECT_EQ(control.client.cx, menu.client.cx);
      EXPECT_EQ(control.client.cy, menu.client.cy)
          << "menu at " << menu.outer.left << "," << menu.outer.top << " " << menu.outer.right << ","
          << menu.outer.bottom << "; control at " << control.outer.left << "," << control.outer.top << " "
          << control.outer.right << "," << control.outer.bottom << "; screen " << GetSystemMetrics(SM_CXSCREEN)
          << "x" << GetSystemMetrics(SM_CYSCREEN);
    }
    // Below the box, its left edges on the box's (within the few pixels
    // of a drop shadow's margin).
    EXPECT_NEAR(control.outer.top, anchor.bottom + 1, 12);
    EXPECT_NEAR(control.outer.left, anchor.left, 12);
    close(w);
  }
}

TEST_F(ToolWindowOpenerTest, APickerThatNeverShowedItsControlsStoresNoWidth) {
  const String ini = globals_ini_path();
  ini_write_string("ColorPicker", "ClientX", "", ini);
  FormWindow w;
  EditboxControl box;
  open_owner(w, box);
  // Squeezed into a strip (150 x 1 pixels asked; the system keeps a
  // little more), closed before it ever showed a control.
  ToolWindow::opened_script = record_and_close;
  seen = Seen{};
  {
    ColorPicker strip;
    strip.placement_rect_set(Rect(0, 0, 149, 0));
    ASSERT_TRUE(strip.setup(&w, 0));
    strip.picker_run();
  }
  pump();
  ASSERT_EQ(seen.opened, 1);
  ASSERT_LT(seen.client.cy, 12);
  EXPECT_STREQ(ini_read_string("ColorPicker", "ClientX", "", ini).c_str(), "");
  // One that showed them keeps its width.
  seen = Seen{};
  uint32_t colour = 0;
  choose_color(&w, colour, 1);
  pump();
  EXPECT_EQ(ini_read_int("ColorPicker", "ClientX", 0, ini), seen.client.cx);
  close(w);
}

TEST_F(ToolWindowOpenerTest, EscapeClosesTheColorPickerAsCancel) {
  FormWindow w;
  EditboxControl box;
  open_owner(w, box);
  ToolWindow::opened_script = [](ToolWindow& window) {
    ++seen.opened;
    PostMessageW(window.hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
  };
  seen = Seen{};
  uint32_t colour = 0x112233;
  // The watchdog ends a window that Escape left open.
  EXPECT_FALSE(choose_color(&w, colour, 1));
  EXPECT_EQ(seen.opened, 1);
  EXPECT_EQ(colour, 0x112233u);
  close(w);
}

}  // namespace
