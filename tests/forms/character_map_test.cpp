// The 8-bit character map tool window: the buttons' texts and tips of a
// code page, the focus keys, pick mode, collecting and copying, inserting
// into a bound 8-bit edit box, the settings section in a scratch
// globals.ini, and the edit box's, the character-set list's and the
// Interface menu's ways in, end to end.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/code_page_combo.h"
#include "qx/core/codepage.h"
#include "qx/forms/character_map.h"
#include "qx/forms/forms_hooks.h"
#include "qx/system/clipboard.h"
#include "qx/window/interface_commands.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"

namespace {

bool map_enabled(const Control& c) { return !(c.flags & control_disabled); }

std::wstring map_wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

class CharacterMapTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    // As the program starts: the edit boxes tell their window of changes.
    forms_hooks_install();
  }
  void TearDown() override {
    ToolWindow::opened_script = nullptr;
    FormTest::TearDown();
  }
  // A map showing code page `code_page` through its code-page list.
  static void open_at(CharacterMap& m, int code_page, int extra_flags = 0) {
    ASSERT_TRUE(m.setup(nullptr, character_map_flag_code_page_row | extra_flags, -1, nullptr));
    ASSERT_TRUE(m.code_page_box.select_by_id(code_page));
    m.grid_fill();
  }
  static CharacterButton& button(CharacterMap& m, int byte) { return m.buttons[byte - character_map_first]; }
};

TEST_F(CharacterMapTest, TextsAndTipsOfACodePage) {
  struct Case {
    int code_page;
    int byte;
    const wchar_t* shown;  // after the U+FEFF mark
    const char* tip;
  };
  const Case cases[] = {
      {1252, 0x80, L"\x20AC", "128 (0x80) (unicode=8364)"},
      {1252, 0x41, L"A", "65 (0x41)"},
      {1252, 0xE9, L"\xE9", "233 (0xE9)"},
      {1251, 0xC0, L"\x410", "192 (0xC0) (unicode=1040)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    EXPECT_EQ(map_wide(character_map_button_text_w(c.byte, c.code_page)), std::wstring(L"\xFEFF") + c.shown);
    EXPECT_STREQ(character_map_tip(c.byte, c.code_page).c_str(), c.tip);
  }
  // The Unicode code pages count as the system's default code page.
  int system_default = character_map_code_page_resolved(0);
  for (int u : {1200, 1201, 12000, 12001, 65000, 65001}) EXPECT_EQ(character_map_code_page_resolved(u), system_default);
  EXPECT_EQ(character_map_code_page_resolved(1252), 1252);
  // The window's buttons carry them.
  CharacterMap m;
  open_at(m, 1252);
  EXPECT_EQ(m.current_code_page(), 1252);
  EXPECT_EQ(map_wide(button(m, 0x80).caption), L"\xFEFF\x20AC");
  EXPECT_STREQ(button(m, 0x80).balloon_title.c_str(), "128 (0x80) (unicode=8364)");
  EXPECT_STREQ(button(m, 0x41).balloon_title.c_str(), "65 (0x41)");
  close(m);
}

TEST_F(CharacterMapTest, ArrowKeysWrapOnTheGrid) {
  struct Case {
    int from;
    int key;
    int to;
  };
  const Case cases[] = {
      {0x41, key_arrow_up, 0x21},                      // row 1 to row 0
      {0x21, key_arrow_up, 0x21 + 6 * 32},             // top row to the bottom row, same column
      {0x21 + 6 * 32, key_arrow_down, 0x21},           // and back
      {0x20, key_arrow_left, 0x20 + 31},               // wraps inside the row
      {0x20 + 31, key_arrow_right, 0x20},
      {0x40, key_arrow_right, 0x41},
  };
  CharacterMap m;
  ASSERT_TRUE(m.setup(nullptr, 0, -1, nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    button(m, c.from).focus_set(true);
    m.key_first(c.key, 0);
    pump();
    EXPECT_EQ(m.focus_control, &button(m, c.to));
  }
  close(m);
}

struct Script {
  static inline std::vector<int> presses;  // bytes; negative: -command
  static inline int flags = -1;
  static inline int charset = -2;
  static inline int focused = -1;
  static inline bool copy_row = false;
  static inline bool insert_shown = false;
  static inline bool insert_enabled = false;
  static void play(ToolWindow& w) {
    auto& m = dynamic_cast<CharacterMap&>(w);
    flags = m.flags;
    charset = m.charset_box.selected_charset();
    copy_row = m.copy_box.window == &m;
    insert_shown = m.insert_button.window == &m;
    focused = -1;
    for (CharacterButton& b : m.buttons)
      if (m.focus_control == &b) focused = character_map_first + b.index;
    for (int p : presses) {
      if (p >= 0) {
        m.buttons[p - character_map_first].press(0);
        insert_enabled = map_enabled(m.insert_button);
      } else {
        m.command_post(-p);
      }
    }
  }
};

TEST_F(CharacterMapTest, PickModeEndsWithTheByte) {
  ToolWindow::opened_script = Script::play;
  Script::presses = {0x41};
  EXPECT_EQ(run_character_map(nullptr, -1, character_map_flag_pick, nullptr), 0x41);
  EXPECT_FALSE(Script::copy_row);
  // Closed without a click: no byte.
  Script::presses = {-11022};
  EXPECT_EQ(run_character_map(nullptr, -1, character_map_flag_pick, nullptr), 0);
}

TEST_F(CharacterMapTest, ClicksCollectAndCopyCopies) {
  CharacterMap m;
  open_at(m, 1252);
  EXPECT_FALSE(map_enabled(m.copy_button));
  m.character_click(0x80 - character_map_first);
  m.character_click(0x41 - character_map_first);
  EXPECT_EQ(map_wide(m.copy_box.text_w()), L"\x20AC" L"A");
  EXPECT_TRUE(map_enabled(m.copy_button));
  // Undo takes the last one back.
  EXPECT_TRUE(m.copy_box.undo());
  EXPECT_EQ(map_wide(m.copy_box.text_w()), L"\x20AC");
  ASSERT_TRUE(clipboard_set_text(String("before"), 0));
  m.command_post(character_map_command_copy);
  pump();
  String text_w;
  ASSERT_TRUE(clipboard_get_text_w(text_w));
  EXPECT_EQ(map_wide(text_w), L"\x20AC");
  EXPECT_EQ(m.hwnd, nullptr);  // Copy closed the window
}

TEST_F(CharacterMapTest, EditboxMapInsertsIntoTheBox) {
  forms_hooks_install();
  ToolWindow::opened_script = Script::play;
  FormWindow w;
  EditboxControl box;
  open_with_editbox(w, box);
  box.text_set("xy");
  box.caret = 1;
  box.focus_set(true);
  Script::presses = {0x41, 0x42, -character_map_command_insert};
  w.key_first('M', input_ctrl);
  pump();
  EXPECT_EQ(Script::flags, character_map_bound_flags);
  EXPECT_EQ(Script::charset, box.font.charset < 0 ? 1 : box.font.charset);
  EXPECT_TRUE(Script::copy_row);
  EXPECT_TRUE(Script::insert_shown);
  EXPECT_TRUE(Script::insert_enabled);
  EXPECT_STREQ(box.text().c_str(), "xABy");
  // A read-only box: Insert stays disabled and the box keeps its text.
  box.options |= editbox_read_only;
  Script::presses = {0x43, -character_map_command_insert, -11022};
  box.character_map_open();
  pump();
  EXPECT_FALSE(Script::insert_enabled);
  EXPECT_STREQ(box.text().c_str(), "xABy");
  close(w);
}

TEST_F(CharacterMapTest, CharacterSetListOpensTheMapOfItsSet) {
  forms_hooks_install();
  ASSERT_NE(chooser_hooks.character_map_run, nullptr);
  ToolWindow::opened_script = Script::play;
  Script::presses = {-11022};
  FormWindow w;
  CommonCodePageComboboxControl list;
  list.window_set(&w);
  open(w);
  list.rect_set(Rect(10, 10, 200, 34));
  list.shown_set(true);
  const int greek = 161;  // GREEK_CHARSET
  ASSERT_TRUE(list.select_by_id(greek));
  list.menu_command(code_page_command_character_map);
  pump();
  EXPECT_EQ(Script::flags, character_map_bound_flags);
  EXPECT_EQ(Script::charset, greek);
  EXPECT_FALSE(Script::insert_shown);
  close(w);
}

// The Interface menu's map: which rows it shows; picks code page 1251.
struct Rows {
  static void play(ToolWindow& w) {
    auto& m = dynamic_cast<CharacterMap&>(w);
    Script::flags = m.flags;
    face = m.face_box.window == &m;
    code_page = m.code_page_box.window == &m;
    charset = m.charset_box.window == &m;
    m.code_page_box.select_by_id(1251);
    m.command_post(11022);
  }
  static inline bool face = false;
  static inline bool code_page = false;
  static inline bool charset = false;
};

TEST_F(CharacterMapTest, InterfaceCommandShowsTheRowsAndKeepsTheCodePage) {
  forms_hooks_install();
  DeleteFileW(file_w(L"globals.ini").c_str());
  ToolWindow::opened_script = Rows::play;
  FormWindow w;
  open(w);
  EXPECT_TRUE(interface_command_handler(&w, command_character_map));
  EXPECT_EQ(Script::flags, character_map_flags);
  EXPECT_TRUE(Rows::face);
  EXPECT_TRUE(Rows::code_page);
  EXPECT_FALSE(Rows::charset);
  std::string saved = bytes(L"globals.ini");
  EXPECT_NE(saved.find("[CharacterMap]"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Codepage=1251"), std::string::npos) << saved;
  EXPECT_NE(saved.find("ClientWidth="), std::string::npos) << saved;
  close(w);
}

TEST_F(CharacterMapTest, StoredValuesFromAHandEditedFile) {
  DeleteFileW(file_w(L"globals.ini").c_str());
  const std::wstring ini = file_w(L"globals.ini");
  ASSERT_TRUE(WritePrivateProfileStringW(L"CharacterMap", L"Codepage", L"99999", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"CharacterMap", L"ClientWidth", L"99999", ini.c_str()));
  CharacterMap m;
  ASSERT_TRUE(m.setup(nullptr, character_map_flag_code_page_row | character_map_flag_keep_code_page, -1, nullptr));
  // An unknown code page selects the default entry; the width is cut to
  // the work area.
  EXPECT_EQ(m.code_page_box.selected_value(), 0);
  Rect area = m.work_area_get();
  EXPECT_LE(m.client_width_saved, area.right - area.left);
  RECT client{};
  GetClientRect(m.hwnd, &client);
  EXPECT_LE(client.right, area.right - area.left);
  close(m);
  // Without the keep flag "Codepage" is neither read nor written.
  DeleteFileW(ini.c_str());
  CharacterMap plain;
  ASSERT_TRUE(plain.setup(nullptr, character_map_flag_code_page_row, -1, nullptr));
  close(plain);
  std::string saved = bytes(L"globals.ini");
  EXPECT_EQ(saved.find("Codepage="), std::string::npos) << saved;
}

}  // namespace
