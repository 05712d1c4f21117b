// The edit box's form dialogs, reached through the edit box's commands with
// the hooks the forms fill and driven from their start: "Discard
// paragraphs containing..." built from the settings and the kept search
// text, its test combo box and the case and whole-word choices, its answers
// acted on; the file-drop dialog preselected by "DropMode", its "Where"
// buttons by the box's state, the choice stored and used, Cancel handled.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/containers/deque.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/forms/editbox_dialogs.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_files.h"
#include "qx/stdcontrols/editbox_paragraph_tools.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"

namespace {

// Takes exactly length bytes from the string and converts nothing, so wide text has to go through
// ascii_of_wide first.
std::string narrow(const String& s) { return std::string(s.c_str(), s.length); }
// The conversion changes the string it is called on, so it runs on a local copy and the caller's
// string stays wide.
std::string ascii_of_wide(const String& s) {
  String n = s;
  n.to_multibyte(CP_ACP);
  return narrow(n);
}
String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// One recorded message box, held as converted std::string copies that the checks can read after
// the request itself is gone.
struct ShownBox {
  std::string caption, text, buttons;
};
// Boxes in the order they were shown. SetUp empties the list, and a test that wants to count only
// later boxes clears it again itself.
std::vector<ShownBox> shown_boxes;
// The same answer goes to each box until a test changes it; SetUp puts it back to 0.
int box_answer = 0;
int record_box(const MessageBoxRequest& r) {
  shown_boxes.push_back({ascii_of_wide(r.caption), ascii_of_wide(r.text), ascii_of_wide(r.buttons)});
  return box_answer;
}

// What the current test does inside a dialog once it has started. Empty means the dialog gets no
// script at all.
std::function<void(Dialog&)> dialog_script;
// A plain function that forwards to the std::function, so the scripts can be lambdas that capture
// a test's local variables.
void dialog_started(Dialog& d) {
  if (dialog_script) dialog_script(d);
}

class EditboxDialogsTest : public FormTest {
 protected:
  // The hooks are saved before editbox_dialogs_install fills them, otherwise TearDown would
  // restore the installed ones. The start and box setters return the previous function, which is
  // kept for the same purpose.
  void SetUp() override {
    FormTest::SetUp();
    saved_hooks_ = editbox_tool_hooks;
    editbox_dialogs_install();
    old_start_ = editbox_dialog_start_set(dialog_started);
    old_box_ = message_box_hook_set(record_box);
    shown_boxes.clear();
    box_answer = 0;
    open(w);
    box.options |= editbox_multi_line;
    box.window_set(&w);
  }
  // The script goes first because it may hold references to locals of a test body that has already
  // ended. The box is detached from the window before the window is closed.
  void TearDown() override {
    dialog_script = nullptr;
    message_box_hook_set(old_box_);
    editbox_dialog_start_set(old_start_);
    editbox_tool_hooks = saved_hooks_;
    box.window_set(nullptr);
    close(w);
    FormTest::TearDown();
  }
  // Clears the undo steps after setting the text, so a test starts from its text with no earlier
  // step to go back to.
  void text_set(const char* text) {
    box.text_set(text);
    box.undo_clear();
  }

  FormWindow w;
  // Declared after the window, so it is destroyed before the window it was attached to.
  EditboxControl box;

 private:
  EditboxToolHooks saved_hooks_;
  EditboxDialogStart old_start_ = nullptr;
  MessageBoxRunner old_box_ = nullptr;
};

bool enabled(Control* c) { return !(c->flags & control_disabled); }

}  // namespace

TEST_F(EditboxDialogsTest, DiscardDialogShowsTheSettingsAndActsOnItsAnswers) {
  // The settings are written before the command runs, because the dialog's controls are expected
  // to show them. "DPC_LenMin" is not written by this test, yet the shorter box is expected to
  // show 100.
  globals_ini_write_int("Editbox", "DPC_Mode", discard_mode_text);
  globals_ini_write_int("Editbox", "DPC_How", discard_test_suffix);
  globals_ini_write_bool("Editbox", "DPC_CS", true);
  globals_ini_write_int("Editbox", "DPC_LenMax", 250);
  discard_search_text_kept() = wide(L"ab");
  text_set("xab\nyy\nabz\n");

  std::string message;
  std::vector<std::string> entries;
  std::vector<bool> member_states, suffix_states;
  int limit_digits = 0, search_max = 0;
  // Runs when the dialog starts. It copies what the controls show into the locals above, and those
  // are checked after the command has returned.
  dialog_script = [&](Dialog& d) {
    auto& s = dynamic_cast<DiscardParagraphsDialog&>(d);
    message = narrow(s.message_control->text_get());
    for (int i = 0; i < s.test_box->list.count(); ++i) {
      ListboxEntry* e = s.test_box->list.entry_get(i);
      // Each text is paired with its value because list order and value differ: "Contains member"
      // stands second but has the value 4.
      entries.push_back(narrow(e->text) + "=" + std::to_string(e->value));
    }
    EXPECT_TRUE(s.by_text->is_checked());
    EXPECT_FALSE(s.by_longer->is_checked());
    EXPECT_EQ(s.test_box->selected_value(), discard_test_suffix);
    EXPECT_EQ(ascii_of_wide(s.search_box->text_w()), "ab");
    EXPECT_TRUE(s.case_sensitive->is_checked());
    EXPECT_EQ(narrow(s.longer_box->text()), "250");
    EXPECT_EQ(narrow(s.shorter_box->text()), "100");
    limit_digits = s.longer_box->max_length;
    search_max = s.search_box->max_length;
    // The script calls the change hook itself after each selection, since the enabled state of the
    // two check boxes is what the hook is expected to update.
    s.test_box->select_by_id(discard_test_member);
    s.dropdown_changed_hook(s.test_box, 0);
    member_states = {enabled(s.case_sensitive), enabled(s.whole_word)};
    // Besides sampling the second state, this puts the suffix test back before OK. The paragraphs
    // discarded and the "DPC_How" value checked at the end both depend on it.
    s.test_box->select_by_id(discard_test_suffix);
    s.dropdown_changed_hook(s.test_box, 0);
    suffix_states = {enabled(s.case_sensitive), enabled(s.whole_word)};
    s.command_post(form_command_ok);
  };
  box.discard_paragraphs_dialog();

  EXPECT_EQ(message, "This discards paragraphs that do not meet the specified requirements.");
  EXPECT_EQ(entries, (std::vector<std::string>{"Contains=0", "Contains member=4", "Doesn't contain=1",
                                               "Has prefix=2", "Has suffix=3"}));
  EXPECT_EQ(member_states, (std::vector<bool>{false, false})) << "no case or whole word for single characters";
  EXPECT_EQ(suffix_states, (std::vector<bool>{true, true}));
  EXPECT_EQ(limit_digits, discard_length_digits);
  EXPECT_EQ(search_max, discard_search_text_max);
  // With the suffix "ab", "xab" goes, while "abz" stays because it contains the text without
  // ending in it.
  EXPECT_EQ(narrow(box.text()), "yy\nabz\n") << "only the paragraph ending in ab";
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].caption, "Discard Paragraphs Containing");
  EXPECT_EQ(shown_boxes[0].text, "1 paragraph was discarded.");
  EXPECT_EQ(globals_ini_read_int("Editbox", "DPC_How", -1), discard_test_suffix);
}

// The first OK leaves the minimum length blank, which brings up a complaint and then the dialog
// again. The second OK carries a usable number, so the script runs twice in a single command.
TEST_F(EditboxDialogsTest, DiscardDialogByLengthAndReturningAfterAFailedCheck) {
  globals_ini_write_int("Editbox", "DPC_Mode", discard_mode_shorter);
  discard_search_text_kept() = String();
  text_set("a\n\nbb\n\n");
  box.selection_set(0, 3);
  int runs = 0;
  std::string message;
  dialog_script = [&](Dialog& d) {
    auto& s = dynamic_cast<DiscardParagraphsDialog&>(d);
    // Counts the starts of the dialog, and the script picks its answer by it: blank the first
    // time, "1" the second.
    ++runs;
    if (runs == 1) {
      message = narrow(s.message_control->text_get());
      EXPECT_TRUE(s.by_shorter->is_checked());
      EXPECT_FALSE(s.by_text->is_checked());
      s.shorter_box->text_set("");
    } else {
      s.shorter_box->text_set("1");
    }
    s.command_post(form_command_ok);
  };
  box.selection_set(-1, 0);
  // With everything selected the message gains its second line, and all four paragraphs are open
  // to the discard.
  box.select_all(false);
  box.discard_paragraphs_dialog();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(message,
            "This discards paragraphs that do not meet the specified requirements.\n"
            "Only the selected paragraphs will be affected.");
  // One box is the complaint from the first OK, the other the result of the second.
  ASSERT_EQ(shown_boxes.size(), 2u);
  EXPECT_EQ(shown_boxes[0].text, "The minimum length must be entered.");
  EXPECT_EQ(shown_boxes[1].text, "2 paragraphs were discarded.");
  // With a minimum of 1, the two empty paragraphs of length 0 are discarded, and "a" with length 1
  // just stays.
  EXPECT_EQ(narrow(box.text()), "a\nbb\n") << "the empty lines";
  EXPECT_EQ(globals_ini_read_int("Editbox", "DPC_LenMin", -1), 1);

  // Cancel changes nothing.
  shown_boxes.clear();
  dialog_script = [](Dialog& d) { d.command_post(form_command_cancel); };
  box.discard_paragraphs_dialog();
  EXPECT_TRUE(shown_boxes.empty());
  EXPECT_EQ(narrow(box.text()), "a\nbb\n");
}

TEST_F(EditboxDialogsTest, FileDropDialogPreselectsStoresAndCancels) {
  box.options |= editbox_multi_line_drops;
  // Asking is what makes the drop open the dialog instead of acting at once.
  box.drop_mode = editbox_drop_ask;
  // The stored mode is a sum of what to insert and where to insert it. Links plus at-end should
  // check the fourth "what" button and the second "where" button.
  globals_ini_write_int("Editbox", "DropMode", editbox_drop_links + editbox_drop_at_end);
  Deque<String> files;
  files.add(wide(L"C:\\x.txt"));
  files.add(wide(L"C:\\y.txt"));

  std::string caption, message;
  std::vector<bool> what_checked, where_checked, where_enabled;
  std::string first_where;
  // Shared by both dialogs of this test. The lists are emptied first, or the second dialog's
  // states would be appended to those of the first.
  auto read = [&](FileDropDialog& s) {
    char title[64] = {};
    GetWindowTextA(s.hwnd, title, sizeof title);
    caption = title;
    // A dialog without a message control counts as one with an empty message.
    message = s.message_control ? narrow(s.message_control->text_get()) : "";
    what_checked.clear();
    where_checked.clear();
    where_enabled.clear();
    for (RadioControl* r : s.what) what_checked.push_back(r->is_checked());
    for (RadioControl* r : s.where) {
      where_checked.push_back(r->is_checked());
      where_enabled.push_back(enabled(r));
    }
    first_where = narrow(s.where[0]->text_get());
  };
  dialog_script = [&](Dialog& d) {
    auto& s = dynamic_cast<FileDropDialog&>(d);
    read(s);
    s.what[2]->check_set(true, 0);  // Filepaths
    s.command_post(form_command_ok);
  };
  // The list is handed over as the address of a local cast to a control argument, so it has to
  // outlive the call.
  EXPECT_TRUE(box.files_drop_handle(reinterpret_cast<ControlArg>(&files), "Drop Files",
                                    "You have dropped 2 files on an editbox.", nullptr));
  EXPECT_EQ(caption, "Drop Files");
  EXPECT_EQ(message, "You have dropped 2 files on an editbox.");
  EXPECT_EQ(what_checked, (std::vector<bool>{false, false, false, true})) << "Hyperlinks";
  EXPECT_EQ(where_checked, (std::vector<bool>{false, true, false})) << "at the end";
  EXPECT_EQ(where_enabled, (std::vector<bool>{false, false, false})) << "an empty box";
  EXPECT_EQ(first_where, "Insert at caret");
  // Only the "what" part was changed in the script, so the stored sum holds paths together with
  // the untouched at-end choice.
  EXPECT_EQ(globals_ini_read_int("Editbox", "DropMode", -1), editbox_drop_paths + editbox_drop_at_end);
  EXPECT_EQ(narrow(box.text()), "C:\\x.txt\nC:\\y.txt\n");

  // A selection offers to overwrite it; an unknown mode preselects the
  // contents at the caret; Cancel is handled and changes nothing.
  globals_ini_write_int("Editbox", "DropMode", 99);
  // The text now has content and a selection, so all three "where" buttons should be enabled and
  // the first one should change its wording.
  box.selection_set(0, 3);
  dialog_script = [&](Dialog& d) {
    read(dynamic_cast<FileDropDialog&>(d));
    d.command_post(form_command_cancel);
  };
  EXPECT_TRUE(box.files_drop_handle(reinterpret_cast<ControlArg>(&files), "Paste Files", "", nullptr));
  EXPECT_EQ(caption, "Paste Files");
  EXPECT_EQ(message, "");
  EXPECT_EQ(what_checked, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(where_checked, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(where_enabled, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(first_where, "Overwrite selection");
  // Cancel leaves even an unknown stored mode as it was; it is not replaced by the preselected
  // one.
  EXPECT_EQ(globals_ini_read_int("Editbox", "DropMode", -1), 99);
  EXPECT_EQ(narrow(box.text()), "C:\\x.txt\nC:\\y.txt\n");
}

TEST_F(EditboxDialogsTest, TheFormsStartUpFillsTheHooks) {
  // SetUp has already installed the hooks, so they are blanked here; without that the checks would
  // pass even if the install did nothing.
  EditboxToolHooks empty;
  editbox_tool_hooks = empty;
  editbox_dialogs_install();
  EXPECT_NE(editbox_tool_hooks.discard_paragraphs_dialog_run, nullptr);
  EXPECT_NE(editbox_tool_hooks.files_drop_dialog_run, nullptr);
}
