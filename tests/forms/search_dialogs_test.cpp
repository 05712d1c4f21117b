// The program's search engine and window in the standard controls' hooks:
// every entry filled by the forms' start-up step, the stop codes the
// table reads, and real runs through the hooks: a table's column search
// (replace-all with its report, a prompting run answered No then Stop)
// and an edit box's search and its continuation.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/dialogs_install.h"
#include "qx/forms/search_replace.h"
#include "qx/forms/search_replace_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/editbox_tool_requests.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_control.h"
#include "tests/forms/search_engine_reset.h"
#include "tests/forms/search_window_answer.h"

namespace {

// The tests install the program's search into the standard controls' hook tables and then use it
// from the controls' side. WindowScript answers the search window when it opens and HookBoxes
// answers the questions, so a run goes from the control through hook, window and engine and back
// without a user. The engine's state is the global table_search_settings, which the fixture resets
// before and after each test. The WindowScript values are not reset, so they carry over to the
// next test unless it sets them.
std::string hooks_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

struct HookBoxes {
  static inline std::vector<std::string> seen;
  // Used up from the front, one for each box. Once the list is empty, further boxes get 0.
  static inline std::vector<int> answers;
  static int answer(const MessageBoxRequest& r) {
    seen.push_back(hooks_narrow(r.caption) + ": " + hooks_narrow(r.text));
    if (answers.empty()) return 0;
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

// What the search window does when it opens: the options of the test.
struct WindowScript {
  static inline const char* search = "cat";
  static inline const char* replacement = "";
  static inline bool replace = false;
  static inline bool prompt = false;
  static inline bool replace_all = false;
  // This and the three fields after direction_shown's kind are results: run fills flags_seen,
  // direction_shown, multi_line and crlf for the test to read once the window is gone. The fields
  // above are its input.
  static inline uint32_t flags_seen = 0;
  static inline bool direction_shown = true;
  static inline bool multi_line = false;
  static inline bool crlf = false;
  // Takes its notes before it hands the window to search_window_answer, so that they describe the
  // window as it opened.
  static void run(SearchReplaceWindow& w) {
    flags_seen = w.window_flags;
    multi_line = w.search_box->is_multi_line() && w.replacement_box->is_multi_line();
    crlf = (w.search_box->options2 & editbox2_keep_line_breaks) != 0;
    direction_shown = w.direction_box != nullptr;
    search_window_answer(w, search, replacement, replace, prompt, replace_all);
  }
};

class SearchHooksTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Both tables are saved whole before search_dialogs_install writes to them, so TearDown can
    // put every entry back by plain assignment.
    saved_dialogs_ = dialog_hooks;
    saved_tools_ = editbox_tool_hooks;
    saved_box_ = message_box_hook_set(HookBoxes::answer);
    HookBoxes::seen.clear();
    HookBoxes::answers.clear();
    SearchReplaceWindow::start_script = WindowScript::run;
    search_engine_reset(table_search_settings);
    search_dialogs_install();
  }
  void TearDown() override {
    SearchReplaceWindow::start_script = nullptr;
    search_engine_reset(table_search_settings);
    dialog_hooks = saved_dialogs_;
    editbox_tool_hooks = saved_tools_;
    message_box_hook_set(saved_box_);
    FormTest::TearDown();
  }
  DialogHooks saved_dialogs_;
  EditboxToolHooks saved_tools_;
  MessageBoxRunner saved_box_ = nullptr;
};

// The pointers are checked one at a time so that a failure names the entry the start-up step left
// unset.
TEST_F(SearchHooksTest, EveryEntryFilled) {
  EXPECT_NE(dialog_hooks.search_state_get, nullptr);
  EXPECT_NE(dialog_hooks.search_replace_switch_clear, nullptr);
  EXPECT_NE(dialog_hooks.search_text_offer, nullptr);
  EXPECT_NE(dialog_hooks.search_window_run, nullptr);
  EXPECT_NE(dialog_hooks.search_prepare, nullptr);
  EXPECT_NE(dialog_hooks.search_run_clear, nullptr);
  EXPECT_NE(dialog_hooks.search_in_text, nullptr);
  EXPECT_NE(dialog_hooks.search_run_on_control, nullptr);
  EXPECT_NE(editbox_tool_hooks.search_state_get, nullptr);
  EXPECT_NE(editbox_tool_hooks.search_replace_flag_set, nullptr);
  EXPECT_NE(editbox_tool_hooks.search_continue_flags_set, nullptr);
  EXPECT_NE(editbox_tool_hooks.search_window_run, nullptr);
  EXPECT_NE(editbox_tool_hooks.search_run_on_control, nullptr);
  EXPECT_NE(editbox_tool_hooks.replace_run, nullptr);
}

TEST_F(SearchHooksTest, StopCodesTheTableReads) {
  struct Row {
    int code;
    bool replace_all;
    int table;
  };
  // Stopping gives TABLE_SEARCH_STOP in a replace-all run and TABLE_SEARCH_USER_STOPPED otherwise,
  // whether or not something was replaced before. The codes for done and nothing found pass
  // through unchanged.
  const Row rows[] = {
      {search_run_undone, true, TABLE_SEARCH_UNDO_ALL},
      {search_run_stopped_after_replacing, true, TABLE_SEARCH_STOP},
      {search_run_stopped, true, TABLE_SEARCH_STOP},
      {search_run_stopped_after_replacing, false, TABLE_SEARCH_USER_STOPPED},
      {search_run_stopped, false, TABLE_SEARCH_USER_STOPPED},
      {search_run_done, true, search_run_done},
      {search_run_nothing_found, false, search_run_nothing_found},
  };
  for (const Row& r : rows) EXPECT_EQ(search_table_stop_code(r.code, r.replace_all), r.table) << r.code;
}

TEST_F(SearchHooksTest, StateAndTextThroughTheHooks) {
  TableSearchState state;
  dialog_hooks.search_state_get(state);
  EXPECT_FALSE(state.has_text);
  String w;
  w.assign_w(L"caf\x00E9");
  dialog_hooks.search_text_offer(w, true);
  // The wide text is stored with one byte for each character: U+00E9 becomes the byte E9.
  EXPECT_EQ(std::string(table_search_settings.search_text.c_str()), "caf\xE9");
  // Written directly to the shared settings; the edit box's hook must report the same values, with
  // option1 showing up as line_breaks.
  table_search_settings.option1 = true;
  table_search_settings.mode = search_mode_regex;
  EditboxToolHooks::SearchState box_state;
  editbox_tool_hooks.search_state_get(box_state);
  EXPECT_EQ(std::string(box_state.text.c_str()), "caf\xE9");
  EXPECT_EQ(box_state.mode, search_mode_regex);
  EXPECT_TRUE(box_state.line_breaks);
  editbox_tool_hooks.search_continue_flags_set();
  EXPECT_TRUE(table_search_settings.report && table_search_settings.wrap && table_search_settings.offer_revise &&
              table_search_settings.undo_all_allowed);
  // A format text is only ever searched for.
  String cell("x%s%ny");
  int position = 0, length = 0;
  // Back from the regex mode set above, so the text is compared character by character.
  table_search_settings.mode = search_mode_plain;
  table_search_settings.search_text_set("%s%n");
  EXPECT_EQ(dialog_hooks.search_in_text(cell, false, true, position, 0, length), 0);
  // "%s%n" begins at index 1 and is 4 characters long, so 5 is the place just behind it. The
  // percent signs were matched as ordinary characters.
  EXPECT_EQ(position, 5);
}

// Opened for a multi-line box (its "MultilineSearch" on), both fields take
// several lines with the box's line breaks.
TEST_F(SearchHooksTest, MultiLineFieldsTakeTheBoxConvention) {
  EditboxToolHooks::SearchWindowRequest request;
  request.multi_line_fields = true;
  request.keep_crlf = true;
  EXPECT_TRUE(editbox_tool_hooks.search_window_run(nullptr, request));
  EXPECT_TRUE(WindowScript::multi_line);
  EXPECT_TRUE(WindowScript::crlf);
  // The same request is used three times with one field changed each time, so each difference in
  // the window comes from that field.
  request.keep_crlf = false;
  EXPECT_TRUE(editbox_tool_hooks.search_window_run(nullptr, request));
  EXPECT_TRUE(WindowScript::multi_line);
  EXPECT_FALSE(WindowScript::crlf);
  request.multi_line_fields = false;
  EXPECT_TRUE(editbox_tool_hooks.search_window_run(nullptr, request));
  EXPECT_FALSE(WindowScript::multi_line);
}

// Adds a shown table with four text rows in one column; "cat" occurs three times in two of the
// cells.
class SearchHooksTableTest : public SearchHooksTest {
 protected:
  void SetUp() override {
    SearchHooksTest::SetUp();
    // The cell editors come from the standard controls' factories.
    stdcontrols_install();
    open(w);
    t.column_add("a", 0, 1.0);
    t.add_rows(4, 0);
    const char* texts[4] = {"one cat", "dog", "cat and cat", "bird"};
    for (int r = 0; r < 4; ++r) t.cell_text_set(r, 0, texts[r]);
    t.window_set(&w);
    t.rect_set(Rect(0, 0, 400, 300));
    t.flags |= control_shown;
  }
  void TearDown() override {
    // A search can leave a cell editor open, so editing ends while the table still has its window.
    // The table is then detached before that window closes, because both are members and live on
    // after TearDown.
    t.end_edit(true);
    t.window_set(nullptr);
    close(w);
    SearchHooksTest::TearDown();
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (int r = 0; r < t.row_count(); ++r) out.emplace_back(t.cell_text(r, 0).c_str());
    return out;
  }
  FormWindow w;
  TableControl t;
};

TEST_F(SearchHooksTableTest, ReplaceAllInAColumn) {
  WindowScript::replace = true;
  WindowScript::replacement = "cow";
  WindowScript::prompt = false;
  WindowScript::replace_all = true;
  // The result counts replacements and not cells: one in the first row and two in the third, which
  // the report words as 3 changes in 2 cells.
  EXPECT_EQ(t.replace_in_column(0, false), 3);
  EXPECT_EQ(WindowScript::flags_seen, search_window_no_direction);
  EXPECT_FALSE(WindowScript::direction_shown);
  EXPECT_EQ(texts(), (std::vector<std::string>{"one cow", "dog", "cow and cow", "bird"}));
  EXPECT_EQ(HookBoxes::seen, std::vector<std::string>{"Search Column: 3 changes in 2 cells were made."});
}

TEST_F(SearchHooksTableTest, PromptingAnsweredNoThenStop) {
  WindowScript::replace = true;
  WindowScript::replacement = "cow";
  WindowScript::prompt = true;
  WindowScript::replace_all = true;
  // No skips the "cat" in the first row and is counted as ignored. Stop comes at the first "cat"
  // of the third row, so the last one is never asked about: two boxes, no replacement and one
  // ignored.
  HookBoxes::answers = {1, 2};  // No, then Stop
  EXPECT_EQ(t.replace_in_column(0, false), 0);
  EXPECT_EQ(texts(), (std::vector<std::string>{"one cat", "dog", "cat and cat", "bird"}));
  EXPECT_EQ(HookBoxes::seen, (std::vector<std::string>{"Search and Replace: Replace this occurrence?",
                                                       "Search and Replace: Replace this occurrence?"}));
  EXPECT_EQ(table_search_settings.ignored, 1);
}

TEST_F(SearchHooksTableTest, FindInAColumn) {
  WindowScript::replace = false;
  // Without replacing, the run ends at the first hit and answers 1. The hit is shown by opening
  // the cell's editor with the found text selected.
  EXPECT_EQ(t.replace_in_column(0, false), 1);
  auto* editor = dynamic_cast<EditboxControl*>(t.cell_editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(hooks_narrow(editor->selection_text_w()), "cat");
}

TEST_F(SearchHooksTest, EditBoxFindAndContinue) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.window_set(&w);
  box.rect_set(Rect(10, 10, 300, 100));
  box.shown_set(true);
  box.text_set("one cat two cat");
  // An empty selection at the start, so the first search covers the whole text: the hits lie at 4
  // and 12.
  box.selection_set(0, 0);
  // No search text yet: the window asks (the script answers "cat").
  WindowScript::replace = false;
  box.find_next(false);
  EXPECT_EQ(box.selection_start(), 4);
  // The settings now hold the text, so the search goes on from the selected hit instead of
  // starting over.
  box.find_next(false);
  EXPECT_EQ(box.selection_start(), 12);
  // Continuing goes round the end.
  box.find_next(false);
  EXPECT_EQ(box.selection_start(), 4);
  box.find_next(true);
  EXPECT_EQ(box.selection_start(), 12);
  // Going round the end raises no question and no report.
  EXPECT_TRUE(HookBoxes::seen.empty());
  // The replace pass of the tools: a fresh record with the text.
  box.selection_set(0, 0);
  EXPECT_TRUE(box.replace_run(String("two"), 0));
  EXPECT_EQ(std::string(box.selection_text().c_str()), "two");
  // The box is detached before its window closes, because it is a local that lives until the end
  // of the test.
  box.window_set(nullptr);
  close(w);
}

}  // namespace
