// The interface editor on the settings table over scratch folders (Wine's
// null driver): which settings are bound and where, the category tree, the
// value conversions and the clamping of typed numbers, storing and
// announcing a change, the close question's three answers, "Undo all
// changes", F11/F12, the caption and the entry's refusals.
#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "qx/composite/composite_install.h"
#include "qx/controls/control_flags.h"
#include "qx/controls/menu_window.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/speller.h"
#include "qx/window/help_launcher.h"
#include "qx/window/interface_commands.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/surface.h"
#include "tests/forms/form_fixture.h"
#include "tests/support/child_process.h"
#include "tests/ifedit/layers_install_once.h"

namespace interface_editor_test {

// The boxes asked while a test runs, and the answers given in turn.
struct BoxLog {
  std::vector<MessageBoxRequest> asked;
  std::vector<int> answers;
};

BoxLog& boxes() {
  static BoxLog log;
  return log;
}

int answer_box(const MessageBoxRequest& r) {
  BoxLog& log = boxes();
  log.asked.push_back(r);
  if (log.answers.empty()) {
    ADD_FAILURE() << "unexpected box";
    return box_cancelled;
  }
  int a = log.answers.front();
  log.answers.erase(log.answers.begin());
  return a;
}

std::string narrow(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_w(); ++i) out += static_cast<char>(wide.c_str_w()[i]);
  return out;
}

constexpr int font_size = 1;
constexpr int caption_font_size = 9;
constexpr int dns_timeout = 48;
constexpr int separate_focus = 58;

class InterfaceEditorTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ifedit_layers_install_once();
    boxes() = BoxLog{};
    previous_hook_ = message_box_hook_set(answer_box);
    skin_name_set("");
  }
  void TearDown() override {
    if (editor_.hwnd) editor_.close(close_no_ask | close_no_animation);
    message_box_hook_set(previous_hook_);
    FormTest::TearDown();
  }

  // The editor built as the program builds it, shown without activation.
  InterfaceEditor& build() {
    EXPECT_TRUE(editor_.create_with_style(interface_editor_style));
    ShowWindow(editor_.hwnd, SW_SHOWNA);
    pump();
    return editor_;
  }

  // A text typed into the bound control, as the user's edit.
  void type(int index, const char* text) {
    Control* c = editor_.setting_control(index);
    ASSERT_NE(c, nullptr) << index;
    c->text_set(text);
    editor_.control_changed(c);
  }

  // A close through the close box; true when the window went.
  bool close_asked() { return editor_.close(close_no_animation) && !editor_.hwnd; }

  InterfaceEditor editor_;
  MessageBoxRunner previous_hook_ = nullptr;
};

// ---- pages and binding ----

TEST_F(InterfaceEditorTest, BoundAndUnboundSettings) {
  InterfaceEditor& e = build();
  struct Case {
    int index;
    bool bound;
    int kind;
  };
  const Case cases[] = {
      {0, true, control_kind_combobox},       // ControlFontFace
      {font_size, true, control_kind_editbox},
      {2, true, control_kind_checkbox},       // ControlFontBold
      {caption_font_size, true, control_kind_scrollbar},
      {42, false, 0},                         // the four POP3 settings: no page
      {43, false, 0},
      {44, false, 0},
      {45, false, 0},
      {dns_timeout, true, control_kind_editbox},
      {separate_focus, true, control_kind_checkbox},
      {-1, false, 0},
      {125, false, 0},
      {100000, false, 0},
  };
  for (const Case& c : cases) {
    Control* control = e.setting_control(c.index);
    EXPECT_EQ(control != nullptr, c.bound) << c.index;
    if (!control) {
      EXPECT_TRUE(e.setting_control_text(c.index).is_empty()) << c.index;
      e.setting_control_text_set(c.index, "7");  // ignored
      continue;
    }
    EXPECT_EQ(control->kind, c.kind) << c.index;
    EXPECT_EQ(control->id, c.index + interface_editor_id_base) << c.index;
    EXPECT_STREQ(control->balloon_title.c_str(), setting_at(c.index)->display_name) << c.index;
  }
}

// The first bound setting of each page, in the order the pages were made.
TEST_F(InterfaceEditorTest, FirstSettingOfEachPage) {
  InterfaceEditor& e = build();
  struct Page {
    const char* path;
    const char* first_key;
  };
  const Page expected[] = {
      {"Windows", "NCAppearance"},
      {"Windows\\Caption\\Buttons", "CaptionButtonWidth"},
      {"Controls", "BorderThickness"},
      {"Controls\\Groupboxes", "ControlBoxThickness"},
      {"Skin\\Options", "SeparateFocus"},
      {"Controls\\Font", "ControlFontSize"},
      {"Menus", "MenuFontFace"},
      {"Windows\\Caption", "CaptionFontFace"},
      {"Windows\\Toolbar", "ToolbarHeight"},
      {"Controls\\Scrollbars", "ScrollbarSize"},
      {"Controls\\Comboboxes", "BA_Dropdown_D"},
      {"Networking\\DNS", "Use_OS_DNS"},
      {"Networking\\SMTP", "SMTP_Server"},
      {"Controls\\Buttons", "NoButtonIcons"},
      {"Controls\\Editboxes", "SelectOnPaste"},
      {"Controls\\Tables", "BA_SortAscending"},
      {"Balloon Help", "BalloonHelpEnabled"},
      {"Windows\\Menu Bar", "MenubarFontFace"},
      {"Sound", "SoundEnabled"},
      {"Spell Checker", "SC_Language"},
      {"Controls\\Tree", "TreeHideLinkage"},
  };
  ASSERT_EQ(e.pages.size(), std::size(expected));
  for (size_t p = 0; p < e.pages.size(); ++p) {
    InterfaceEditorPage& page = *e.pages[p];
    EXPECT_STREQ(page.path.c_str(), expected[p].path) << p;
    // The bound control that stands first in the page's form.
    int best_position = INT_MAX;
    const char* best_key = "";
    for (int i = 0; i < interface_editor_settings; ++i) {
      Control* c = e.setting_control(i);
      int position = c ? page.form.index_of(c) : -1;
      if (position >= 0 && position < best_position) {
        best_position = position;
        best_key = setting_at(i)->key;
      }
    }
    EXPECT_STREQ(best_key, expected[p].first_key) << expected[p].path;
  }
}

std::string branches_text(TreeBranchTable* table) {
  std::string out;
  if (!table) return out;
  for (TreeControlBranch& b : *table) {
    if (!out.empty()) out += ",";
    out += narrow(b.name);
    std::string children = branches_text(b.children.get());
    if (!children.empty()) out += "(" + children + ")";
  }
  return out;
}

TEST_F(InterfaceEditorTest, TreeReadsInBranchOrder) {
  InterfaceEditor& e = build();
  EXPECT_EQ(branches_text(&e.tree_panel.tree.main_branches),
            "Skin(Options),Controls(Buttons,Comboboxes,Editboxes,Font,Groupboxes,Scrollbars,Tables,Tree),"
            "Windows(Caption(Buttons),Menu Bar,Toolbar),Menus,Balloon Help,Sound,Spell Checker,Networking(DNS,SMTP)");
  EXPECT_STREQ(e.tree_panel.tree.name.c_str(), interface_editor_tree_name);
  EXPECT_STREQ(e.tree_panel.tree.watermark.c_str(), interface_editor_tree_watermark);
  EXPECT_STREQ(e.tree_panel.splitter.name.c_str(), interface_editor_tree_splitter);
  EXPECT_STREQ(e.horz_splitter.name.c_str(), interface_editor_horz_splitter);
  EXPECT_DOUBLE_EQ(e.horz_splitter.minimum, interface_editor_horz_split_min);
  EXPECT_DOUBLE_EQ(e.horz_splitter.maximum, interface_editor_horz_split_max);
  EXPECT_TRUE(e.speller_position_added);
  // The window opens on the skin page.
  ASSERT_NE(e.tree_panel.selected_branch(), nullptr);
  EXPECT_EQ(narrow(e.tree_panel.selected_branch()->name), "Skin");
}

// Each menu of the bar with the commands it holds, in its order (submenus
// included); the window's Help command shows the current branch's topic.
TEST_F(InterfaceEditorTest, MenusAndBranchTopics) {
  InterfaceEditor& e = build();
  struct MenuRow {
    const char* title;
    std::vector<int> commands;
  };
  const MenuRow rows[] = {
      {"&File", {1920, 1922, 1001, 1921, 11382, 11381, 1930, 1923, 11140}},
      {"&Defaults", {1803, 1905, 1603, 1924, 1925, 1926, 1927, 1002, 1004, 1003, 1005, 1006, 1007, 1009, 1008, 1919}},
      {"&Tools", {11451, 11222, 11454}},
      {"&Window", {}},
      {"&Help", {11377, 11378, 11276, 11349, 11348}},
  };
  ASSERT_EQ(e.menus.count, static_cast<int>(std::size(rows)));
  for (int m = 0; m < e.menus.count; ++m) {
    Menu* menu = e.menus[m];
    EXPECT_STREQ(menu->title.c_str(), rows[m].title);
    for (int command : rows[m].commands)
      EXPECT_NE(MenuOption::find_by_command(menu, command), nullptr) << rows[m].title << " " << command;
  }
  EXPECT_NE(MenuOption::find_submenu_by_parent(e.menus[0], 11220), nullptr);
  EXPECT_EQ(e.accelerator_find(key_f1, 0), command_help);

  struct Topic {
    const char* path;
    const char* topic;
  };
  const Topic topics[] = {
      {"Skin", "skin settings"},          {"Skin\\Options", "skin options"},
      {"Controls", "control settings"},   {"Controls\\Font", "control font settings"},
      {"Controls\\Tree", ""},            {"Windows\\Caption\\Buttons", "caption button settings"},
      {"Networking\\DNS", "dns settings"}, {"Networking\\SMTP", "smtp settings"},
      {"Spell Checker", "spell checker"}, {"Balloon Help", "balloon help"},
  };
  for (const Topic& t : topics) {
    TreeControlBranch* branch = e.tree_panel.tree.find_path(t.path, 0);
    ASSERT_NE(branch, nullptr) << t.path;
    BranchRecord* record = e.tree_panel.record_of(branch);
    ASSERT_NE(record, nullptr) << t.path;
    EXPECT_STREQ(record->help_text.c_str(), t.topic) << t.path;
  }
}

// Skin notifications and the commands that load the built-in skin or the
// element defaults: colours stored, the change announced, the skin name
// emptied, the caption following.
const void* no_builtin_skin(uint32_t* size) {
  *size = 0;
  return nullptr;
}

TEST_F(InterfaceEditorTest, SkinCommandsAndNotifications) {
  InterfaceEditor& e = build();
  skin_name_set("Air.skin");
  e.on_settings_notify(BROADCAST_SKIN_CHANGED, 0);
  EXPECT_STREQ(e.caption.c_str(), "Quillox Configuration - Air");

  ConfigRecord::calls().clear();
  e.on_command(ifedit_command_reset_colors, 0);
  EXPECT_STREQ(skin_name().c_str(), "");
  EXPECT_STREQ(e.caption.c_str(), "Quillox Configuration");
  std::vector<std::string>& calls = ConfigRecord::calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "save-colors(1,0)"), calls.end());
  bool announced = false;
  for (auto& b : ConfigRecord::broadcasts()) announced = announced || b.first == BROADCAST_SKIN_CHANGED;
  EXPECT_TRUE(announced);

  // Without the built-in skin's bytes: "Failed!" and nothing else.
  SkinSeams seams{};
  seams.builtin_skin_data = no_builtin_skin;
  SkinSeams saved = skin_seams_set(&seams);
  skin_name_set("Air.skin");
  boxes().answers.push_back(0);
  e.on_command(ifedit_command_builtin_skin, 0);
  skin_seams_set(&saved);
  ASSERT_EQ(boxes().asked.size(), 1u);
  EXPECT_EQ(narrow(boxes().asked[0].text), "Failed!");
  EXPECT_STREQ(skin_name().c_str(), "Air.skin");
}

// The About box: a dialog titled "About" over the editor, closed by the
// timer once it shows.
bool& about_seen() {
  static bool seen = false;
  return seen;
}

void CALLBACK close_about(HWND, UINT, UINT_PTR id, DWORD) {
  HWND about = FindWindowA(nullptr, "About");
  if (!about || !IsWindowVisible(about)) return;
  KillTimer(nullptr, id);
  about_seen() = true;
  PostMessageW(about, WM_CLOSE, 0, 0);
}

TEST_F(InterfaceEditorTest, AboutBoxShowsAndCloses) {
  InterfaceEditor& e = build();
  about_seen() = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, close_about);
  e.on_command(ifedit_command_about, 0);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(about_seen());
  EXPECT_NE(e.hwnd, nullptr);
}

// ---- values ----

TEST_F(InterfaceEditorTest, ShownAndStoredUnits) {
  setting_set_int(dns_timeout, 5000, 0);
  setting_set_double(caption_font_size, 0.5, 0);
  InterfaceEditor& e = build();
  EXPECT_STREQ(e.setting_control_text(dns_timeout).c_str(), "5");
  Var scroll;
  e.setting_control(caption_font_size)->value_get(scroll);
  EXPECT_EQ(scroll.to_int(), 50);

  struct Case {
    int index;
    const char* typed;
    const char* stored;  // the setting's value as text afterwards
  };
  const Case cases[] = {
      {dns_timeout, "7", "7000"},
      {dns_timeout, "99999", "99999000"},
      {font_size, "12", "12"},
      {font_size, "0", "3"},      // clamped to the box's range
      {font_size, "500", "50"},
      {font_size, "12.5", "12.5"},
      {font_size, "", "12.5"},    // nothing stored for an empty text
      {font_size, "abc", "12.5"}, // nor for a non-number
      {font_size, "9x", "12.5"},
  };
  for (const Case& c : cases) {
    type(c.index, c.typed);
    String text;
    setting_at(c.index)->value.text_get(text);
    EXPECT_STREQ(text.c_str(), c.stored) << c.index << " typed " << c.typed;
  }
}

// A reload of the interface (fonts and metrics) puts every current value
// back into its control, without storing anything.
TEST_F(InterfaceEditorTest, InterfaceReloadShowsCurrentValues) {
  InterfaceEditor& e = build();
  setting_set_double(font_size, 17.0, 0);
  setting_set_int(dns_timeout, 9000, 0);
  ConfigRecord::broadcasts().clear();
  e.refresh_all();
  EXPECT_STREQ(e.setting_control_text(font_size).c_str(), "17");
  EXPECT_STREQ(e.setting_control_text(dns_timeout).c_str(), "9");
  EXPECT_TRUE(ConfigRecord::broadcasts().empty());
}

// Refresh window (Alt+F5) shows the colours as they are now: the element
// list's entries and the sample too, not only the bound settings.
TEST_F(InterfaceEditorTest, InterfaceReloadShowsCurrentElementColours) {
  InterfaceEditor& e = build();
  ASSERT_GT(e.element_list.count(), 0);
  int first = e.element_list.entry_value(0);
  e.element_list.current_entry_set(0, 0);
  e.element_list.select(0);
  skin_element(first)->color_set(0x123456);
  e.on_command(11137, 0);
  pump();
  EXPECT_EQ(e.element_sample.surface.color1, 0x123456u);
}

TEST_F(InterfaceEditorTest, ChangeIsStoredAndAnnounced) {
  InterfaceEditor& e = build();
  ConfigRecord::broadcasts().clear();
  type(font_size, "14");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 14.0);
  ASSERT_FALSE(ConfigRecord::broadcasts().empty());
  EXPECT_EQ(ConfigRecord::broadcasts().back().first, static_cast<uint32_t>(BROADCAST_SETTING_CHANGED));
  EXPECT_EQ(ConfigRecord::broadcasts().back().second, font_size);
  // Loading values into the controls writes nothing back.
  ConfigRecord::broadcasts().clear();
  e.settings_reload();
  EXPECT_TRUE(ConfigRecord::broadcasts().empty());
  // A control that is no bound one changes nothing.
  EditboxControl stray;
  stray.id = interface_editor_id_base + font_size;
  stray.text_set("20");
  e.control_changed(&stray);
  EXPECT_DOUBLE_EQ(setting_double(font_size), 14.0);
}

// The controls' own change events reach the setting: a check box
// clicked, a number typed into an edit box, a combobox entry chosen; the
// page's dependent controls follow the check box at once.
TEST_F(InterfaceEditorTest, ControlEventsStoreTheSetting) {
  setting_set_bool(setting_control_font_bold, false, 0);
  setting_set_double(font_size, 10.0, 0);
  InterfaceEditor& e = build();
  ASSERT_TRUE(e.tree_panel.branch_select_path("Controls\\Font", tree_panel_select_no_slide, 0));
  pump();
  auto* bold = static_cast<CheckboxControl*>(e.setting_control(setting_control_font_bold));
  ASSERT_EQ(bold->kind, control_kind_checkbox);
  bold->toggle(0);
  EXPECT_TRUE(setting_bool(setting_control_font_bold));
  auto* size = static_cast<EditboxControl*>(e.setting_control(font_size));
  size->select_all(true);
  size->replace_selection("13");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 13.0);
  auto* charset = static_cast<ComboboxControl*>(e.setting_control(setting_control_font_charset));
  ASSERT_EQ(charset->kind, control_kind_combobox);
  int before = setting_int(setting_control_font_charset);
  int pick = charset->list.selected_value() == before ? 1 : 0;
  ASSERT_TRUE(charset->select_index_notify(pick, 1));
  EXPECT_NE(setting_int(setting_control_font_charset), before);
  EXPECT_EQ(setting_int(setting_control_font_charset), charset->selected_value());
  // "Focus brightness" depends on "Separate focus elements".
  ASSERT_TRUE(e.tree_panel.branch_select_path("Skin\\Options", tree_panel_select_no_slide, 0));
  pump();
  auto* separate = static_cast<CheckboxControl*>(e.setting_control(separate_focus));
  Control* brightness = e.setting_control(setting_focus_brightness);
  ASSERT_NE(brightness, nullptr);
  bool enabled_before = !(brightness->flags & control_disabled);
  separate->toggle(0);
  EXPECT_NE(!(brightness->flags & control_disabled), enabled_before);
}

// A number typed a key at a time: "1" on the way to "12" (below the box's
// range of 3-50) is no entry yet and changes nothing; "12" is stored. An
// entry left below the range is stored as its lowest when it completes:
// Enter, or the focus leaving the box.
TEST_F(InterfaceEditorTest, TypedNumbersAreStoredOnceTheyAreEntries) {
  setting_set_double(font_size, 10.0, 0);
  InterfaceEditor& e = build();
  auto* size = static_cast<EditboxControl*>(e.setting_control(font_size));
  ASSERT_NE(size, nullptr);
  ASSERT_DOUBLE_EQ(size->number_min, 3.0);
  // Each keystroke ends in the box's change hook with the text so far.
  auto typed = [&](const char* text) {
    size->text_set(text);
    e.editbox_changed(size);
  };
  ConfigRecord::broadcasts().clear();
  typed("1");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 10.0);
  EXPECT_TRUE(ConfigRecord::broadcasts().empty());
  typed("12");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 12.0);
  // Above the range: held to it at once.
  typed("60");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 50.0);
  // Left at "1": Enter in the box completes it.
  e.focus_control = size;
  typed("1");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 50.0);
  e.key_first(key_enter, 0);
  EXPECT_DOUBLE_EQ(setting_double(font_size), 3.0);
  // Left at "2": the focus leaving the box completes it.
  typed("20");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 20.0);
  typed("2");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 20.0);
  e.control_focus_changed(size, false);
  EXPECT_DOUBLE_EQ(setting_double(font_size), 3.0);
  e.focus_control = nullptr;
}

TEST_F(InterfaceEditorTest, F11AndF12StepTheFontSize) {
  setting_set_double(font_size, 10.0, 0);
  InterfaceEditor& e = build();
  struct Step {
    int command;
    double after;
  };
  e.on_command(ifedit_command_font_larger, 0);
  EXPECT_DOUBLE_EQ(setting_double(font_size), 11.0);
  e.on_command(ifedit_command_font_smaller, 0);
  e.on_command(ifedit_command_font_smaller, 0);
  EXPECT_DOUBLE_EQ(setting_double(font_size), 9.0);
  type(font_size, "50");
  e.on_command(ifedit_command_font_larger, 0);
  EXPECT_DOUBLE_EQ(setting_double(font_size), 50.0);
  // The keystroke itself, through the window's key dispatch: one point on
  // this one setting.
  type(font_size, "20");
  e.key_dispatch(key_code_base + 0x15, 0);
  pump();
  EXPECT_DOUBLE_EQ(setting_double(font_size), 21.0);
  EXPECT_EQ(e.accelerator_find(key_code_base + 0x15, 0), ifedit_command_font_larger);
  EXPECT_EQ(e.accelerator_find(key_code_base + 0x16, 0), ifedit_command_font_smaller);
}

// ---- change tracking ----

TEST_F(InterfaceEditorTest, CloseQuestionAnswers) {
  struct Case {
    const char* name;
    bool change_setting;
    bool change_element;
    int answer;  // -1: no box expected
    bool closes;
    bool setting_kept;
    bool element_kept;
  };
  const Case cases[] = {
      {"setting, save", true, false, 0, true, true, false},
      {"setting, restore", true, false, 1, true, false, false},
      {"setting, stay", true, false, 2, false, true, false},
      {"element, save", false, true, 0, true, false, true},
      {"element, restore", false, true, 1, true, false, false},
      {"nothing changed", false, false, -1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setting_set_double(font_size, 10.0, 0);
    skin_element(3)->color_set(0x102030);
    save_skin_colors(true, false);
    InterfaceEditor e;
    ASSERT_TRUE(e.create_with_style(interface_editor_style));
    if (c.change_setting) {
      e.setting_control(font_size)->text_set("16");
      e.control_changed(e.setting_control(font_size));
    }
    if (c.change_element) skin_element(3)->color_set(0x405060);
    boxes() = BoxLog{};
    if (c.answer >= 0) boxes().answers.push_back(c.answer);
    ConfigRecord::calls().clear();
    bool closed = e.close(close_no_animation) && !e.hwnd;
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(boxes().asked.size(), c.answer >= 0 ? 1u : 0u);
    if (!boxes().asked.empty()) {
      const MessageBoxRequest& r = boxes().asked[0];
      EXPECT_EQ(narrow(r.caption), "Save changes?");
      EXPECT_EQ(narrow(r.text), "Do you want to save changes to the interface settings?");
      EXPECT_EQ(r.style & 0x2000004u, 0x2000004u);
      EXPECT_EQ(narrow(r.buttons).find("\n") != std::string::npos, true);
    }
    EXPECT_DOUBLE_EQ(setting_double(font_size), c.setting_kept ? 16.0 : 10.0);
    int colour = 0;
    skin_color(colour, 3);
    EXPECT_EQ(static_cast<uint32_t>(colour), c.element_kept ? 0x405060u : 0x102030u);
    bool colours_saved = false;
    for (const std::string& call : ConfigRecord::calls()) colours_saved = colours_saved || call == "save-colors(1,0)";
    EXPECT_EQ(colours_saved, (c.change_element || c.answer == 1) && c.closes);
    if (e.hwnd) e.close(close_no_ask | close_no_animation);
  }
}

TEST_F(InterfaceEditorTest, ToggledBackIsNoChange) {
  setting_set_bool(separate_focus, false, 0);
  InterfaceEditor& e = build();
  auto* box = e.setting_control(separate_focus);
  ASSERT_NE(box, nullptr);
  Var on;
  on.bool_set(true);
  box->value_set(on);
  e.control_changed(box);
  EXPECT_TRUE(setting_bool(separate_focus));
  EXPECT_TRUE(e.has_changes());
  Var off;
  off.bool_set(false);
  box->value_set(off);
  e.control_changed(box);
  EXPECT_FALSE(e.has_changes());
  // No box: the fixture's hook fails on any.
  EXPECT_TRUE(close_asked());
  EXPECT_TRUE(boxes().asked.empty());
}

TEST_F(InterfaceEditorTest, UndoAllBothWays) {
  setting_set_double(font_size, 10.0, 0);
  skin_name_set("Air.skin");
  InterfaceEditor& e = build();
  // Without changes: the information box, nothing changes.
  boxes().answers.push_back(0);
  e.on_command(ifedit_command_undo_all, 0);
  ASSERT_EQ(boxes().asked.size(), 1u);
  EXPECT_EQ(narrow(boxes().asked[0].caption), "Undo All");
  EXPECT_EQ(narrow(boxes().asked[0].text), "No changes have been made.");
  // With changes: Cancel keeps them, OK restores settings, elements and the
  // skin name.
  type(font_size, "20");
  skin_element(5)->color_set(0x010203);
  int before = 0;
  skin_color(before, 5);
  skin_name_set("Other.skin");
  boxes() = BoxLog{};
  boxes().answers = {1, 0};
  e.on_command(ifedit_command_undo_all, 0);
  EXPECT_DOUBLE_EQ(setting_double(font_size), 20.0);
  e.on_command(ifedit_command_undo_all, 0);
  ASSERT_EQ(boxes().asked.size(), 2u);
  EXPECT_EQ(narrow(boxes().asked[1].text),
            "This will restore all settings to the time when the Interface Editor was launched.");
  EXPECT_DOUBLE_EQ(setting_double(font_size), 10.0);
  EXPECT_STREQ(e.setting_control_text(font_size).c_str(), "10");
  EXPECT_STREQ(skin_name().c_str(), "Air.skin");
  EXPECT_FALSE(e.has_changes());
}

// The spell checker's window position lives in "speller.ini": a box that
// differs from the file is a change, saving writes it, and a change of the
// file made elsewhere is one too.
TEST_F(InterfaceEditorTest, SpellerWindowPositionAgainstItsFile) {
  // The speller's folder (and its parent) as an installed speller has it.
  String folder = speller_folder();
  std::wstring path(folder.c_str_w(), folder.length_w());
  CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
  CreateDirectoryW(path.c_str(), nullptr);
  String file = path_from_wide(speller_ini_path());
  ini_write_int("Window", "AutoPos", 1, file);
  InterfaceEditor& e = build();
  EXPECT_EQ(e.speller_position_shown(), 1);
  EXPECT_FALSE(e.has_changes());
  e.speller_position_box.select_by_id(0);
  EXPECT_TRUE(e.has_changes());
  boxes().answers.push_back(0);  // save
  EXPECT_TRUE(close_asked());
  EXPECT_EQ(ini_read_int("Window", "AutoPos", -1, file), 0);

  InterfaceEditor again;
  ASSERT_TRUE(again.create_with_style(interface_editor_style));
  EXPECT_FALSE(again.has_changes());
  ini_write_int("Window", "AutoPos", 1, file);
  EXPECT_TRUE(again.has_changes());
  again.settings_reload();
  EXPECT_FALSE(again.has_changes());
  again.close(close_no_ask | close_no_animation);
  ini_flush_cache(speller_ini_path());
  DeleteFileW(speller_ini_path().c_str_w());
}

// A stored position the box does not offer reads as the default: it shows,
// and closing asks nothing.
TEST_F(InterfaceEditorTest, UnknownSpellerWindowPositionIsNoChange) {
  String folder = speller_folder();
  std::wstring path(folder.c_str_w(), folder.length_w());
  CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
  CreateDirectoryW(path.c_str(), nullptr);
  String file = path_from_wide(speller_ini_path());
  for (int stored : {2, -1, 77}) {
    ini_write_int("Window", "AutoPos", stored, file);
    InterfaceEditor e;
    ASSERT_TRUE(e.create_with_style(interface_editor_style));
    EXPECT_EQ(e.speller_position_shown(), ifedit_speller_remember) << stored;
    EXPECT_FALSE(e.has_changes()) << stored;
    // Closing asks nothing (an unexpected box fails the test).
    EXPECT_TRUE(e.close(close_no_animation) && !e.hwnd) << stored;
    EXPECT_TRUE(boxes().asked.empty()) << stored;
  }
  ini_flush_cache(speller_ini_path());
  DeleteFileW(speller_ini_path().c_str_w());
}

// "Check help topics": each bound control's topic once, one a line, in a
// temporary file handed to the viewer's topic-check mode.
std::wstring& started_line() {
  static std::wstring line;
  return line;
}

bool record_start(const String& command_line_w, const String&) {
  started_line().assign(command_line_w.c_str_w(), command_line_w.length_w());
  return true;
}

TEST_F(InterfaceEditorTest, HelpTopicsCheckStartsTheViewer) {
  InterfaceEditor& e = build();
  HelpLaunchHooks hooks{};
  hooks.process_start = record_start;
  HelpLaunchHooks saved = help_launch_hooks_set(&hooks);
  started_line().clear();
  e.on_command(ifedit_command_help_topics_check, 0);
  help_launch_hooks_set(&saved);
  std::wstring line = started_line();
  String viewer = help_viewer_command();
  std::wstring viewer_w(viewer.c_str_w(), viewer.length_w());
  ASSERT_EQ(line.rfind(viewer_w, 0), 0u);
  size_t file_at = line.find(L"quillox.nqfc\" /t\"");
  ASSERT_NE(file_at, std::wstring::npos);
  size_t start = file_at + wcslen(L"quillox.nqfc\" /t\"");
  ASSERT_EQ(line.back(), L'"');
  std::wstring temp = line.substr(start, line.size() - start - 1);
  std::string text = ScratchFolder::read(temp);
  std::vector<std::string> topics;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    topics.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_GT(topics.size(), 50u);
  for (size_t i = 0; i < topics.size(); ++i)
    for (size_t j = i + 1; j < topics.size(); ++j) EXPECT_NE(topics[i], topics[j]);
  EXPECT_NE(std::find(topics.begin(), topics.end(), "Control Font Size"), topics.end());
}

// ---- the window's own state ----

TEST_F(InterfaceEditorTest, StateKeptInConfigEditor) {
  struct Case {
    const char* stored;  // UTF-8 in globals.ini
    const wchar_t* read;
  };
  const Case cases[] = {
      {"C:\\Data\\mine.qxs", L"C:\\Data\\mine.qxs"},
      {"\\\\server\\share\\a.skin", L"\\\\server\\share\\a.skin"},
      {"not a path", L""},
      {"C:\\a|b", L""},
      {"http://example.com/x", L""},
  };
  for (const Case& c : cases) {
    globals_ini_write_string(interface_editor_section, interface_editor_export_key, c.stored);
    globals_ini_write_string(interface_editor_section, interface_editor_export_skin_key, c.stored);
    InterfaceEditor e;
    ASSERT_TRUE(e.create_with_style(interface_editor_style));
    EXPECT_EQ(std::wstring(e.export_settings_path.c_str_w(), e.export_settings_path.length_w()), c.read) << c.stored;
    EXPECT_EQ(std::wstring(e.export_skin_path.c_str_w(), e.export_skin_path.length_w()), c.read) << c.stored;
    e.close(close_no_ask | close_no_animation);
  }
  std::string globals = bytes(L"globals.ini");
  for (const char* key : {"[ConfigEditor]", "QXConfigEditorPosition=", "TreeDrawerSplitter", "HorzSplitter"})
    EXPECT_NE(globals.find(key), std::string::npos) << key;
}

// ---- caption and entry ----

TEST_F(InterfaceEditorTest, CaptionFollowsTheSkinName) {
  InterfaceEditor& e = build();
  struct Case {
    const char* skin;
    const char* caption;
  };
  const Case cases[] = {
      {"Air.skin", "Quillox Configuration - Air"},
      {"", "Quillox Configuration"},
      {"C:\\Skins\\Old School.skin", "Quillox Configuration - Old School"},
  };
  for (const Case& c : cases) {
    skin_name_set(c.skin);
    e.caption_update();
    EXPECT_STREQ(e.caption.c_str(), c.caption) << c.skin;
    char native[128] = {};
    GetWindowTextA(e.hwnd, native, sizeof native);
    EXPECT_STREQ(native, interface_editor_caption);
  }
}

TEST_F(InterfaceEditorTest, EntryRefusals) {
  EXPECT_EQ(run_interface_editor(nullptr, nullptr, -1), 0);
  EXPECT_EQ(InterfaceEditor::held(), nullptr);
  // A missing user folder: the error box names it, nothing is made.
  FormWindow parent;
  open(parent);
  String saved = user_settings_folder();
  String missing = saved;
  missing.append("\\missing");
  set_user_settings_folder(missing);
  boxes().answers.push_back(0);
  EXPECT_EQ(run_interface_editor(&parent, nullptr, -1), 0);
  set_user_settings_folder(saved);
  ASSERT_EQ(boxes().asked.size(), 1u);
  std::string text = narrow(boxes().asked[0].text);
  EXPECT_EQ(text.rfind("Can't run the Interface Editor when the Quillox user directory does not exist.\r\n\r\n"
                       "This directory is: ",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\\missing"), std::string::npos) << text;
  EXPECT_EQ(InterfaceEditor::held(), nullptr);
  close(parent);
}

// What the running editor showed, read by a timer inside its loop.
struct RunSeen {
  bool held = false;
  std::string branch;
  bool setting_focused = false;
  bool parent_disabled = false;
  std::string native_title;
  bool tree_focused = false;
  bool wants_setting = true;
};

RunSeen& run_seen() {
  static RunSeen seen;
  return seen;
}

void CALLBACK inspect_and_close(HWND, UINT, UINT_PTR id, DWORD) {
  // The run's own pump may come first: the window is read once the
  // setting has the focus, or after two seconds.
  static int ticks = 0;
  InterfaceEditor* e = InterfaceEditor::held();
  if (!e || !e->hwnd) return;
  if (run_seen().wants_setting && e->focus_control != e->setting_control(font_size) && ++ticks < 40) return;
  if (!run_seen().wants_setting && ++ticks < 5) return;
  ticks = 0;
  KillTimer(nullptr, id);
  RunSeen& seen = run_seen();
  seen.held = true;
  if (TreeControlBranch* b = e->tree_panel.selected_branch()) seen.branch = narrow(b->name);
  seen.setting_focused = e->focus_control && e->focus_control == e->setting_control(font_size);
  seen.tree_focused = e->focus_control == &e->tree_panel.tree;
  seen.parent_disabled = e->owner && e->owner->hwnd && !IsWindowEnabled(e->owner->hwnd);
  char title[128] = {};
  GetWindowTextA(e->hwnd, title, sizeof title);
  seen.native_title = title;
  e->close(close_no_animation);
}

// The entry with a page and a setting: the window opens modally over the
// parent on that page with that setting's control focused, and is gone
// (and the parent enabled again) once it closed.
TEST_F(InterfaceEditorTest, RunOpensThePageAndFocusesTheSetting) {
  FormWindow parent;
  open(parent);
  run_seen() = RunSeen{};
  UINT_PTR timer = SetTimer(nullptr, 0, 50, inspect_and_close);
  int result = run_interface_editor(&parent, "Controls\\Font", font_size);
  KillTimer(nullptr, timer);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(run_seen().held);
  EXPECT_EQ(run_seen().branch, "Font");
  EXPECT_TRUE(run_seen().setting_focused);
  EXPECT_TRUE(run_seen().parent_disabled);
  EXPECT_EQ(run_seen().native_title, interface_editor_caption);
  EXPECT_EQ(InterfaceEditor::held(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(parent.hwnd));
  EXPECT_EQ(FindWindowA(interface_editor_class, interface_editor_caption), nullptr);
  close(parent);
}

// Opened from the Interface menu (no page, no setting): the skin page, the
// category tree focused.
TEST_F(InterfaceEditorTest, RunFromTheMenuFocusesTheTree) {
  FormWindow parent;
  open(parent);
  run_seen() = RunSeen{};
  run_seen().wants_setting = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, inspect_and_close);
  run_interface_editor_entry(&parent);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(run_seen().held);
  EXPECT_EQ(run_seen().branch, "Skin");
  EXPECT_TRUE(run_seen().tree_focused);
  close(parent);
}

// An editor window open in another process: a new request restores and
// raises that one and opens nothing.
TEST_F(InterfaceEditorTest, SecondProcessWindowIsBroughtForward) {
  std::wstring path = test_program_path(L"ifedit_instance_probe.exe");
  std::wstring line = L"\"" + path + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND other = nullptr;
  for (int i = 0; i < 250 && !other; ++i) {
    Sleep(20);
    HWND found = FindWindowA(interface_editor_class, interface_editor_caption);
    DWORD owner_process = 0;
    if (found) GetWindowThreadProcessId(found, &owner_process);
    if (found && owner_process == pi.dwProcessId && IsIconic(found)) other = found;
  }
  EXPECT_NE(other, nullptr);
  FormWindow parent;
  open(parent);
  InterfaceEditor second;
  EXPECT_EQ(second.run(&parent, nullptr, -1), 0);
  EXPECT_EQ(second.hwnd, nullptr);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 15000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u) << "the other window was not restored";
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  close(parent);
}

TEST_F(InterfaceEditorTest, InterfaceMenuEntryIsFilled) {
  InterfaceCommandEntries saved = interface_command_entries_set(nullptr);
  interface_command_entries_set(&saved);
  interface_editor_install();
  InterfaceCommandEntries now = interface_command_entries_set(nullptr);
  interface_command_entries_set(&now);
  EXPECT_EQ(now.run_interface_editor, &run_interface_editor_entry);
  interface_command_entries_set(&saved);
}

}  // namespace interface_editor_test
