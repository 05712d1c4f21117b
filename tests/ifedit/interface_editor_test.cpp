// The interface editor on the settings table over scratch folders (Wine's
// null driver): which settings are bound and where, the category tree, the
// value conversions and the clamping of typed numbers, storing and
// announcing a change, the close question's three answers, "Undo all
// changes", F11/F12, the caption and the entry's refusals.
#include <functional>
#include <string>
#include <vector>

#include "qx/composite/composite_install.h"
#include "qx/controls/menu_window.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/system/shell_folders.h"
#include "qx/window/interface_commands.h"
#include "qx/window/key_tables.h"
#include "qx/window/surface.h"
#include "tests/forms/form_fixture.h"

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
    static bool installed = false;
    if (!installed) {
      installed = true;
      key_tables_fill();
      controls_hooks_install();
      stdcontrols_install();
      composite_install();
      forms_hooks_install();
    }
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
