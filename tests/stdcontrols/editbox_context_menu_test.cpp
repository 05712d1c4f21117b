// The edit box's context menu read back item by item: the building steps,
// the main part with its conditions, "Editbox options" with its check
// marks, the tools and "More tools" with their target words and sizes, and
// the edge rows (one and two characters, an empty box, a disabled one).
#include <algorithm>

#include "editbox_fixture.h"
#include "qx/stdcontrols/editbox_commands.h"

namespace {

// One line per item: its text, '=' and its command, " [x]" when checked;
// "-" for a separator; a submenu's items follow indented by two spaces.
void menu_lines_append(const Menu& m, const std::string& indent, std::vector<std::string>& out) {
  // Items are written in menu order and submenus straight after their own line, so the list shows
  // order and nesting as well as content.
  for (int i = 0; i < m.count(); ++i) {
    const MenuOption* o = m.option_at(i);
    if (o->is_separator()) {
      out.push_back(indent + "-");
      continue;
    }
    std::string line = indent + std::string(o->text.c_str(), o->text.length);
    // An item that opens a submenu is written without a command; its entries follow instead, two
    // spaces deeper on each level.
    if (!o->submenu) line += "=" + std::to_string(o->command);
    if (o->is_checked()) line += " [x]";
    // A user value appears only when it is not zero and comes last, as in "Integer/increment" with
    // "=11057 (2)". Searches by command have to allow for such a tail.
    if (o->user_value) line += " (" + std::to_string(o->user_value) + ")";
    out.push_back(line);
    if (o->submenu) menu_lines_append(*o->submenu, indent + "  ", out);
  }
}

std::vector<std::string> menu_of(EditboxControl& box) {
  // The entries are added to the box's own menu, so the count beforehand is kept and the additions
  // are taken off again from the end. A test can then call this repeatedly on one box after
  // changing its options.
  int before = box.menu.count();
  EXPECT_FALSE(box.context_menu_entries_add(&box, 0, 0));
  std::vector<std::string> out;
  menu_lines_append(box.menu, "", out);
  while (box.menu.count() > before) box.menu.option_remove(box.menu.count() - 1);
  return out;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    // The indentation is cut off, so an entry is found at any depth. The rest must match in full:
    // "Word wrap=11227" does not match the same entry with " [x]" behind it. A line of spaces
    // alone would make substr throw.
    std::string trimmed = l.substr(l.find_first_not_of(' '));
    if (trimmed == line) return true;
  }
  return false;
}

// Whether any item carries the command.
bool has_command(const std::vector<std::string>& lines, int command) {
  std::string mark = "=" + std::to_string(command);
  for (const std::string& l : lines) {
    // The search runs from the end because the command follows the text, and the text may itself
    // contain an equals sign.
    size_t at = l.rfind(mark);
    if (at == std::string::npos) continue;
    size_t end = at + mark.size();
    // The number has to end here, or 1122 would be found inside 11221. A space is allowed because
    // a check mark or a user value may follow.
    if (end == l.size() || l[end] == ' ') return true;
  }
  return false;
}

// One string instead of a vector lets a failed comparison of whole menus show line by line what
// differs.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

class EditboxContextMenuTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    saved_mode_ = editbox_insert_mode;
    // The mode is global and decides the check mark at "Insert mode", so the exact lists below
    // need a fixed starting value.
    editbox_insert_mode = true;
    // Nothing on the clipboard: Paste stays out unless a test puts text.
    if (OpenClipboard(nullptr)) {
      // The clipboard can be emptied only while this process has it open, and it must be closed
      // again for others to use it.
      EmptyClipboard();
      CloseClipboard();
    }
  }
  void TearDown() override {
    editbox_insert_mode = saved_mode_;
    EditboxTest::TearDown();
  }
  bool saved_mode_ = true;
};

TEST_F(EditboxContextMenuTest, MultiLineBoxWithTextAndNoSelection) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("one\ntwo");
  // Caret at the start and nothing selected: the entries speak of "all" and of the "current line"
  // rather than of a selection.
  box.caret_set(0, false);
  std::vector<std::string> lines = menu_of(box);
  // The texts are the raw menu strings: an ampersand stands before the mnemonic letter and a tab
  // separates the accelerator text. The full list pins order, nesting and separators, so a new
  // entry has to be added here too.
  const std::vector<std::string> expected = {
      "-",
      "Cut line\tCtrl+X=11221",
      "Copy all=11219",  // the box cannot take the focus: no accelerator text
      "Select &all\tCtrl+A=11184",
      "&Search\tCtrl+F=11182",
      "Search and &replace\tCtrl+R=11224",
      "Editbox options",
      "  Fixed pitch=11346",
      "  Insert mode\tInsert=11343 [x]",
      "Editbox tools",
      "  &Bookmark-set\tCtrl+Shift+B=11186",
      "  Calcu&lator\tCtrl+L=11155",
      "  Character map\tCtrl+M=11161",
      "  Convert case",
      "    Convert all to lower case\tCtrl+Shift+L=11473",
      "    Convert all to upper case\tCtrl+Shift+U=11475",
      "    Convert all to sentence case=11474",
      "    Convert all to title case=11477",
      "    Toggle all case=11476",
      "  Convert encoding",
      "    Decode from BASE64=11481",
      "    Decode from hex=11105",
      "    Decode from HTML=11490",
      "    Decode from MIME header=11103",
      "    Decode from Quoted-Printable=11483",
      "    Decode from URL=11492",
      "    Decode from UTF-7=11485",
      "    Decode from UTF-8=11493",
      "    Decode from UUENCODE=11487",
      "    -",
      "    Encode to BASE64=11482",
      "    Encode to hex=11106",
      "    Encode to MIME header=11555",
      "    Encode to HTML=11489",
      "    Encode to Quoted-Printable=11484",
      "    Encode to URL=11491",
      "    Encode to UTF-7=11486",
      "    Encode to UTF-8=11496",
      "    Encode to UUENCODE=11488",
      "  Delete current line\tCtrl+Q=11400",
      "  Indent all with space=11256",
      "  Macro manager\tCtrl+Shift+M=11120",
      "  &Macro-record\tCtrl+Shift+R=11284",
      "  &Open from file=11160",
      "  &Print=11012",
      "  Save to file=11394",
      "  Speak\tAlt+Shift+S=11407",
      "  Sp&ell check\tCtrl+E=11257",
      "  Statistics=11380",
      "  &Unindent all=11251",
      "  More tools",
      "    Alphabetize all paragraphs=11245",
      "    Discard duplicate paragraphs=11470",
      "    Discard paragraphs containing...=11411",
      "    Insert date/time\tCtrl+Shift+D=11448",
      "    Integer/decrement\tAlt+Minus=11056 (3)",
      "    Integer/increment\tAlt+Plus=11057 (2)",
      "    &Jump to line\tCtrl+J=11281",
      "    Jump to offset\tCtrl+Shift+J=11283",
      "    &Normalize spaces=11250",
      "    Randomize all paragraphs=11478",
      "    Reverse all paragraphs=11265",
      "    Reverse all characters=11480",
      "    &Trim trailing spaces=11479",
      "-",
  };
  EXPECT_EQ(joined(expected), joined(lines));
}

TEST_F(EditboxContextMenuTest, SelectionChangesTheTargetWordsAndTheMainPart) {
  EditboxControl box;
  box.multi_line_set(true);
  // With this option the entries for indenting name Tab and Shift+Tab as their keys. The full list
  // of the test above, without the option, shows neither.
  box.options |= editbox_tab_types;
  box.text_set("abc\ndef");
  // Positions 1 to 5 cover "bc", the break and "d", so the selection reaches into both paragraphs
  // without filling either.
  box.selection_set(1, 5);
  std::vector<std::string> lines = menu_of(box);
  for (const char* line : {"Cut\tCtrl+X=11221", "Copy=11219", "Convert selection to lower case\tCtrl+Shift+L=11473",
                           "Toggle selection case=11476", "Indent selection with space=11256",
                           "&Indent selection with tab\tTab=11249", "&Unindent selection\tShift+Tab=11251",
                           "Alphabetize selected paragraphs=11245", "Reverse selected characters=11480"})
    EXPECT_TRUE(has_line(lines, line)) << line << "\n" << joined(lines);
  // The whole text selected: no "Select all"; a locked selection neither.
  box.select_all(false);
  EXPECT_FALSE(has_command(menu_of(box), editbox_command_select_all));
  // The selection is dropped first, so that only the lock can be the reason why "Select all" is
  // missing.
  box.deselect();
  box.options |= editbox_selection_locked;
  EXPECT_FALSE(has_command(menu_of(box), editbox_command_select_all));
}

TEST_F(EditboxContextMenuTest, FocusableBoxShowsTheAcceleratorTexts) {
  FormWindow w;
  open(w);
  EditboxControl box;
  // Being in a window lets the box take the focus, and "Copy all" now carries Ctrl+C, which it
  // lacks in the full list of the first test.
  host(w, box, Rect(10, 10, 200, 100));
  box.multi_line_set(true);
  box.text_set("text");
  std::vector<std::string> lines = menu_of(box);
  EXPECT_TRUE(has_line(lines, "Copy all\tCtrl+C=11219")) << joined(lines);
  EXPECT_TRUE(has_line(lines, "Statistics\tCtrl+S=11380")) << joined(lines);
  // The option takes away the key, not the command: the entry stays and only loses its accelerator
  // text.
  box.options2 |= editbox2_no_statistics_key;
  EXPECT_TRUE(has_line(menu_of(box), "Statistics=11380"));
  box.shown_set(false);
}

// Commands that must and must not be in the menu for one text. A command in neither list is not
// checked.
struct EdgeRow {
  const char* name;
  const char* text;
  std::vector<int> offered;
  std::vector<int> absent;
};

TEST_F(EditboxContextMenuTest, EdgeRowsByTextLength) {
  // The limits go by the number of characters. Two are enough for reversing characters and for
  // indenting, three for shuffling and reversing paragraphs. Three is also the shortest text with
  // two non-empty paragraphs, yet "abc" is a single paragraph and still gets those commands.
  const EdgeRow rows[] = {
      {"one character", "a", {editbox_command_lower}, {11480, 11256, 11251, 11478, 11265}},
      {"two characters", "ab", {11480, 11256, 11251}, {11478, 11265}},
      {"three characters", "abc", {11480, 11478, 11265}, {}},
      {"empty", "", {editbox_command_insert_date_time, editbox_command_fixed_pitch, editbox_command_insert_mode},
       {11473, 11475, 11481, 11482, 11245, 11470, 11478, 11265, 11480, 11479, 11219, 11380}},
  };
  for (const EdgeRow& row : rows) {
    SCOPED_TRACE(row.name);
    EditboxControl box;
    box.multi_line_set(true);
    // Set for all rows, but it matters for the empty box, which is expected to offer the date and
    // time although it has no text to work on.
    box.options2 |= editbox2_date_time_offered;
    box.text_set(row.text);
    std::vector<std::string> lines = menu_of(box);
    for (int c : row.offered) EXPECT_TRUE(has_command(lines, c)) << c << "\n" << joined(lines);
    for (int c : row.absent) EXPECT_FALSE(has_command(lines, c)) << c << "\n" << joined(lines);
  }
}

TEST_F(EditboxContextMenuTest, DisabledBoxOffersStatisticsAndSaveToFileOnly) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("some text");
  // Mode 1 keeps "Save to file" in a disabled box; further down the same box loses the entry as
  // soon as the mode is 0.
  box.save_mode = 1;
  box.flags |= control_disabled;
  std::vector<std::string> lines = menu_of(box);
  const std::vector<std::string> expected = {
      "-", "Copy all=11219", "Editbox options", "  Fixed pitch=11346", "  Insert mode\tInsert=11343 [x]",
      "Editbox tools", "  Save to file=11394", "  Statistics=11380", "-",
  };
  EXPECT_EQ(joined(expected), joined(lines));
  // Save mode 0 needs an enabled multi-line box; 2 never saves.
  box.save_mode = 0;
  EXPECT_FALSE(has_command(menu_of(box), editbox_command_save_to_file));
  // Only the disabled flag changes here, which shows that mode 0 depends on it. Mode 2 is then
  // tried on the enabled box, where no other condition could hide the entry.
  box.flags &= ~control_disabled;
  EXPECT_TRUE(has_command(menu_of(box), editbox_command_save_to_file));
  box.save_mode = 2;
  EXPECT_FALSE(has_command(menu_of(box), editbox_command_save_to_file));
  box.save_mode = 3;
  // Mode 3 changes the wording to "Save as" and keeps the same command, so a check of the command
  // alone would not notice the difference.
  std::vector<std::string> mode3 = menu_of(box);
  EXPECT_TRUE(has_line(mode3, "Save as=11394")) << joined(mode3);
}

TEST_F(EditboxContextMenuTest, ReadOnlyBox) {
  EditboxControl box;
  box.multi_line_set(true);
  box.text_set("abc def");
  // What would change the text has to go: cutting, converting, replacing and the insert mode are
  // absent from the list, while copying, searching, printing and saving stay.
  box.options |= editbox_read_only;
  box.selection_set(0, 3);
  std::vector<std::string> lines = menu_of(box);
  const std::vector<std::string> expected = {
      "-", "Copy=11219", "Deselect=11006", "&Search\tCtrl+F=11182", "Editbox options", "  Fixed pitch=11346",
      "Editbox tools", "  Character map\tCtrl+M=11161", "  &Print=11012", "  Save to file=11394",
      "  Speak\tAlt+Shift+S=11407", "  Statistics=11380", "-",
  };
  EXPECT_EQ(joined(expected), joined(lines));
}

TEST_F(EditboxContextMenuTest, OptionsSubmenuChecksTheCurrentState) {
  EditboxControl box;
  box.multi_line_set(true);
  // Word wrap and Unicode are offered only on request; the full list of the first test, without
  // these two options, has neither.
  box.options |= editbox_word_wrap_offered;
  box.options2 |= editbox2_may_turn_unicode;
  box.text_set_w(L"x");
  box.word_wrap_set(true);
  // Switched off, the insert mode keeps its entry and loses the check mark; the entry itself goes
  // only with the overwrite option set further down.
  editbox_insert_mode = false;
  std::vector<std::string> lines = menu_of(box);
  EXPECT_TRUE(has_line(lines, "Insert mode\tInsert=11343")) << joined(lines);
  EXPECT_TRUE(has_line(lines, "Word wrap=11227 [x]")) << joined(lines);
  EXPECT_TRUE(has_line(lines, "Unicode=11447 [x]")) << joined(lines);
  // The option that offers Unicode is still set, so this shows that the prohibition outranks it.
  box.options2 |= editbox2_never_unicode;
  box.options |= editbox_no_fixed_pitch_option | editbox_overwrite_always;
  box.word_wrap_set(false);
  lines = menu_of(box);
  EXPECT_TRUE(has_line(lines, "Word wrap=11227")) << joined(lines);
  EXPECT_FALSE(has_command(lines, editbox_command_unicode));
  EXPECT_FALSE(has_command(lines, editbox_command_fixed_pitch));
  EXPECT_FALSE(has_command(lines, editbox_command_insert_mode));
}

TEST_F(EditboxContextMenuTest, BuildingStepsFollowTheOptionWords) {
  EditboxControl box;
  box.text_set("ab");
  // No options submenu; the tools straight in the menu after a separator;
  // no "More tools".
  box.options2 |= editbox2_no_options_menu | editbox2_tools_in_context_menu;
  box.options |= editbox_no_more_tools;
  std::vector<std::string> lines = menu_of(box);
  EXPECT_FALSE(has_line(lines, "Editbox options"));
  EXPECT_FALSE(has_line(lines, "Editbox tools"));
  EXPECT_FALSE(has_line(lines, "More tools"));
  auto calc = std::find(lines.begin(), lines.end(), "Calcu&lator\tCtrl+L=11155");
  ASSERT_NE(lines.end(), calc) << joined(lines);
  // The entry before is read through the iterator, so the assertion above has to stop the test
  // first if the entry was not found.
  EXPECT_EQ("-", *(calc - 1));
  // Empty submenus go again: a read-only single-line box with nothing to
  // offer among its tools keeps neither "Editbox tools" nor "More tools"
  // (and a separator never follows another).
  EditboxControl bare;
  // Fixed pitch and the character map are entries a read-only box would otherwise keep, and with
  // no text there is nothing to copy, print or save. The separators that open and close the menu
  // then meet, and just one remains.
  bare.options |= editbox_read_only | editbox_no_fixed_pitch_option | editbox_no_character_map;
  std::vector<std::string> bare_lines = menu_of(bare);
  const std::vector<std::string> expected = {"-"};
  EXPECT_EQ(joined(expected), joined(bare_lines));
}

}  // namespace
