// The skin browser and the first-run dialog: what the window holds, trying
// skins and fonts live, Cancel putting everything back, OK keeping it, no
// window without skins, and the first-run greeting's conditions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qx/controls/control_flags.h"
#include "qx/controls/developer_hooks.h"
#include "qx/forms/qx_config.h"
#include "qx/ifedit/ifedit_install.h"
#include "qx/ifedit/skin_browser.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/interface_commands.h"
#include "skin_files_support.h"

namespace skin_browser_test {

class SkinBrowserTest : public IfeditFixture {
 protected:
  SkinBrowserTest() {
    script() = nullptr;
    runs() = 0;
    SkinBrowser::opened_script = [](SkinBrowser& b) {
      ++runs();
      if (script()) script()(b);
      if (b.hwnd) b.command_post(form_command_cancel);
    };
  }
  ~SkinBrowserTest() override { SkinBrowser::opened_script = nullptr; }

  static std::function<void(SkinBrowser&)>& script() {
    static std::function<void(SkinBrowser&)> s;
    return s;
  }
  static int& runs() {
    static int n = 0;
    return n;
  }
  // Selects the list entry of that skin as a click would.
  static void choose(SkinBrowser& b, const char* name) {
    int at = b.skin_list->find_text(name);
    ASSERT_GE(at, 0) << name;
    b.skin_list->current_entry_set(at, list_change_left_mouse);
  }
  static void choose_face(SkinBrowser& b, const char* face) {
    ASSERT_TRUE(b.font_box->select_text_notify(face, 0)) << face;
  }
  static std::vector<std::string> faces() {
    return {control_font_face().c_str(), caption_font_face().c_str(), menu_font_face().c_str(),
            menubar_font_face().c_str()};
  }
};

TEST_F(SkinBrowserTest, TheWindowListsTheSkinsAndTheCurrentFont) {
  switch_to_skin("Blue");
  control_font_face_set("Arial");
  script() = [](SkinBrowser& b) {
    EXPECT_STREQ(b.caption.c_str(), "Skin Browser");
    EXPECT_STREQ(b.class_name.c_str(), "Quillox Window/W");
    EXPECT_EQ(b.heading, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < b.skin_list->count(); ++i) names.push_back(b.skin_list->entry_text(i).c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"Air", "Blue", "Coal"}));
    EXPECT_STREQ(b.skin_list->current_entry_text().c_str(), "Blue");
    EXPECT_STREQ(b.skin_list->watermark.c_str(), "Skins");
    EXPECT_DOUBLE_EQ(b.skin_list->font_scale, 1.175);
    EXPECT_TRUE(b.font_box->is_static());
    EXPECT_STREQ(b.font_box->text().c_str(), "Arial");
    EXPECT_EQ(b.enlarge_button->command_plain, 11121);
    EXPECT_EQ(b.shrink_button->command_plain, 11122);
    EXPECT_STREQ(b.enlarge_button->text_get().c_str(), "Enlarge Interface (F11)");
    EXPECT_STREQ(b.shrink_button->text_get().c_str(), "Shrink Interface (F12)");
    EXPECT_FALSE(b.loading);
    // The window paints its face.
    RedrawWindow(b.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(b.hwnd);
    RECT client{};
    GetClientRect(b.hwnd, &client);
    COLORREF corner = GetPixel(dc, client.right - 3, client.bottom / 2);
    ReleaseDC(b.hwnd, dc);
    EXPECT_NE(corner, RGB(0, 0, 0)) << client.right << "x" << client.bottom;
  };
  EXPECT_TRUE(show_skin_browser(nullptr));
  EXPECT_EQ(runs(), 1);
}

TEST_F(SkinBrowserTest, NothingIsShownWithoutSkins) {
  for (const wchar_t* name : {L"Air.skin", L"Blue.skin", L"Coal.skin"}) DeleteFileW(shared_file_w(name).c_str());
  EXPECT_FALSE(show_skin_browser(nullptr));
  EXPECT_FALSE(show_first_run_dialog(nullptr));
  EXPECT_EQ(runs(), 0);
}

// Three skins and a font tried, then Cancel: the skin, the four faces and
// the size of the open are back. OK keeps the last choice.
TEST_F(SkinBrowserTest, CancelPutsBackWhatWasInForceAndOkKeepsTheChoice) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    ASSERT_TRUE(switch_to_skin("Blue"));
    control_font_face_set("Arial");
    set_caption_font_face("Courier New");
    set_menu_font_face("Arial");
    set_menubar_font_face("Arial");
    control_font_size_set(11);
    const std::vector<std::string> faces_at_open = faces();
    static std::vector<uint32_t> tried;
    static std::string face_tried;
    tried.clear();
    static bool press_ok;
    press_ok = ok;
    script() = [](SkinBrowser& b) {
      for (const char* name : {"Air", "Coal", "Air"}) {
        choose(b, name);
        tried.push_back(color_of_background());
      }
      // The font box's face reaches all four faces.
      face_tried = b.font_box->list.entry_text(b.font_box->list.count() - 1).c_str();
      choose_face(b, face_tried.c_str());
      control_font_size_set(20);
      choose(b, "Coal");
      tried.push_back(color_of_background());
      if (press_ok) b.command_post(form_command_ok);
    };
    EXPECT_TRUE(show_skin_browser(nullptr));
    EXPECT_EQ(tried, (std::vector<uint32_t>{air, coal, air, coal}));
    if (ok) {
      EXPECT_STREQ(skin_name().c_str(), "Coal.skin");
      EXPECT_EQ(color_of_background(), coal);
      EXPECT_EQ(faces(), std::vector<std::string>(4, face_tried));
      EXPECT_DOUBLE_EQ(control_font_size(), 20);
    } else {
      EXPECT_STREQ(skin_name().c_str(), "Blue.skin");
      EXPECT_EQ(color_of_background(), blue);
      EXPECT_FALSE(setting_bool(setting_control_font_bold));
      EXPECT_EQ(faces(), faces_at_open);
      EXPECT_DOUBLE_EQ(control_font_size(), 11);
    }
  }
}

// Opened without a skin name (the built-in look), Cancel puts the colours
// of the open back although no file holds them.
TEST_F(SkinBrowserTest, CancelWithoutASkinNameRestoresTheColours) {
  skin_name_set("");
  skin_color_set(0, 0x0A0B0C);
  script() = [](SkinBrowser& b) { choose(b, "Air"); };
  EXPECT_TRUE(show_skin_browser(nullptr));
  EXPECT_EQ(color_of_background(), 0x0A0B0Cu);
  EXPECT_STREQ(skin_name().c_str(), "");
}

TEST_F(SkinBrowserTest, TheFirstRunDialogHasItsCaptionAndHeading) {
  static std::string caption, heading;
  static HWND owner;
  script() = [](SkinBrowser& b) {
    caption = b.caption.c_str();
    heading = b.heading ? b.heading->text_get().c_str() : "";
    owner = GetWindow(b.hwnd, GW_OWNER);
  };
  // A hidden parent is no owner.
  FormWindow parent;
  ASSERT_TRUE(parent.create_with_style(0x3F));
  EXPECT_TRUE(show_first_run_dialog(&parent));
  EXPECT_EQ(caption, "First-Run");
  // The text control keeps the line break as one character.
  EXPECT_EQ(heading, "Please take a moment to choose a skin and font.\nThese can be changed later on the \"Interface\" menu.");
  EXPECT_EQ(owner, nullptr);
  close(parent);
}

// The greeting: only on a first run, only when both settings files can be
// written (a file held open without write sharing cannot be).
TEST_F(SkinBrowserTest, TheFirstRunGreetingTable) {
  struct Case {
    bool first_run;
    bool settings_locked;
    bool globals_locked;
    bool shown;
  };
  const Case cases[] = {
      {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
      {true, false, true, false},   {false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first_run) + std::to_string(c.settings_locked) + std::to_string(c.globals_locked));
    runs() = 0;
    first_run_set(c.first_run);
    if (c.settings_locked) lock(file_w(L"settings.ini"));
    if (c.globals_locked) lock(file_w(L"globals.ini"));
    FormWindow parent;
    EXPECT_EQ(first_run_greeting(parent), c.shown);
    EXPECT_EQ(runs(), c.shown ? 1 : 0);
    unlock();
  }
  first_run_set(false);
}

// The module's start fills the Interface menu's entry and the debug
// window's hook, which open the two dialogs.
TEST_F(SkinBrowserTest, TheInstallFillsTheEntries) {
  InterfaceCommandEntries entries_before = interface_command_entries_set(nullptr);
  interface_command_entries_set(&entries_before);
  DeveloperHooks hooks_before = developer_hooks();
  ifedit_install();
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  interface_command_entries_set(&entries);
  EXPECT_EQ(entries.show_skin_browser, &skin_browser_interface_run);
  EXPECT_EQ(developer_hooks().first_run_dialog, &first_run_dialog_developer_run);
  static std::string caption;
  script() = [](SkinBrowser& b) { caption = b.caption.c_str(); };
  entries.show_skin_browser(nullptr);
  EXPECT_EQ(caption, "Skin Browser");
  developer_hooks().first_run_dialog(nullptr);
  EXPECT_EQ(caption, "First-Run");
  interface_command_entries_set(&entries_before);
  developer_hooks_set(&hooks_before);
}

}  // namespace
