// TableControl column search: the refusals, the window's options and the
// clipboard's text offered, find (the match selected, continuing with
// Ctrl+N's command), replace-all and its messages, prompting runs with the
// engine's stop codes, with the engine and its window a scripted stand-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"
#include "qx/window/error_box.h"

namespace {

// Casting each UTF-16 unit to one char keeps ASCII intact, which is what these tests compare; a
// unit above 0xFF would lose its high byte.
std::string search_from_w(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// The engine: plain text search (8-bit), replace-all replacing every
// occurrence from the start position.
struct SearchEngineFake {
  // The hooks are static functions with no object behind them, so what they share is static too
  // and would carry over from one test to the next without clear().
  static inline TableSearchState state;
  static inline std::string find;
  static inline std::string replacement;
  static inline bool window_answer = true;
  static inline std::vector<std::string> log;
  // Codes are taken from the front, one per run, and a run that finds the list empty answers 0.
  static inline std::vector<int> run_codes;  // answers of the prompting runs
  static inline std::vector<std::string> boxes;

  static void clear() {
    state = TableSearchState();
    find.clear();
    replacement.clear();
    window_answer = true;
    log.clear();
    run_codes.clear();
    boxes.clear();
  }
  // has_text is derived from find on every call, so a test only has to set find, and a has_text
  // written into state has no effect.
  static void state_get(TableSearchState& out) {
    out = state;
    out.has_text = !find.empty();
  }
  // Only replace is switched off; replace_all and prompt keep their values. The log entry lets a
  // test check that this comes before the window.
  static void switch_clear() {
    state.replace = false;
    log.push_back("switch cleared");
  }
  // The flag decides how the string is read: as UTF-16 units, or as length bytes of 8-bit text.
  // find is kept narrow either way.
  static void offer(const String& text, bool utf16) {
    find = utf16 ? search_from_w(text) : std::string(text.c_str(), text.length);
    log.push_back("offered " + find);
  }
  // The options go into the log as a decimal number, and window_answer stands for the user
  // confirming (true) or cancelling (false).
  static bool window_run(FormWindow*, uint32_t options, const char* caption) {
    log.push_back(std::string("window ") + caption + " " + std::to_string(options));
    return window_answer;
  }
  static void prepare(bool utf16, int) { log.push_back(utf16 ? "prepare wide" : "prepare narrow"); }
  static void run_clear() {
    state.replaced = 0;
    state.skipped = 0;
  }
  // As the engine: each call counts only its own replacements.
  static int in_text(String& text, bool utf16, bool find_only, int& position, int, int& length) {
    state.replaced = 0;
    std::string s = utf16 ? search_from_w(text) : std::string(text.c_str(), text.length);
    // A position at or past the end gives npos, so continuing after a match at the end of a cell
    // is an ordinary miss. An empty find would match right at the position, which is why it is
    // refused separately below. The answer 2 means no match.
    size_t at = s.find(find, static_cast<size_t>(position));
    if (at == std::string::npos || find.empty()) return 2;
    if (find_only || !state.replace) {
      // The position is left behind the match, so the match starts at position minus length. For
      // "cat" in "one cat" from 0 the match is at 4, position becomes 7 and length 3.
      position = static_cast<int>(at + find.size());
      length = static_cast<int>(find.size());
      return 0;
    }
    // The position moves past each replacement before the next search, so a replacement that
    // itself contains the search text is not replaced again and the loop ends. With "cat and cat"
    // and "cow", the matches are at 0 and 8, position ends at 11 and replaced at 2.
    do {
      s.replace(at, find.size(), replacement);
      ++state.replaced;
      position = static_cast<int>(at + replacement.size());
      at = state.replace_all ? s.find(find, static_cast<size_t>(position)) : std::string::npos;
    } while (at != std::string::npos);
    length = static_cast<int>(replacement.size());
    text = String(s.c_str());
    // The work is done on a narrow copy, so a UTF-16 text has to be converted back for the caller
    // to get the encoding it passed in.
    if (utf16) text.to_wide(CP_ACP);
    return 0;
  }
  static int run_on_control(Control* editor) {
    log.push_back(editor ? "run in editor" : "run without editor");
    int code = run_codes.empty() ? 0 : run_codes.front();
    if (!run_codes.empty()) run_codes.erase(run_codes.begin());
    // Unlike in_text, the counters are not reset here but grow by one per run, so two runs report
    // 2 changes and 2 skipped.
    ++state.replaced;
    ++state.skipped;
    return code;
  }
  // Answering with the first button keeps a real modal box from stopping the test run, and the
  // recorded caption and text can be compared later.
  static int box(const MessageBoxRequest& r) {
    boxes.push_back(search_from_w(r.caption) + ": " + search_from_w(r.text));
    return box_button_first;
  }
};

class TableColumnSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    stdcontrols_install();
    SearchEngineFake::clear();
    // The copy is taken before the first hook is replaced; saved later, it would hold fakes, and
    // TearDown would leave them in place for other tests.
    saved_hooks_ = dialog_hooks;
    dialog_hooks.search_state_get = SearchEngineFake::state_get;
    dialog_hooks.search_replace_switch_clear = SearchEngineFake::switch_clear;
    dialog_hooks.search_text_offer = SearchEngineFake::offer;
    dialog_hooks.search_window_run = SearchEngineFake::window_run;
    dialog_hooks.search_prepare = SearchEngineFake::prepare;
    dialog_hooks.search_run_clear = SearchEngineFake::run_clear;
    dialog_hooks.search_in_text = SearchEngineFake::in_text;
    dialog_hooks.search_run_on_control = SearchEngineFake::run_on_control;
    saved_box_ = message_box_hook_set(SearchEngineFake::box);
    t.column_add("a", 0, 1.0);
    t.column_add("ro", COLUMN_READ_ONLY, 1.0);
    t.add_rows(4, 0);
    // "cat" is in row 0 once and in row 2 twice, and both columns hold the same texts, so the
    // writable and the read-only column can be searched for the same matches.
    const char* texts[4] = {"one cat", "dog", "cat and cat", "bird"};
    for (int r = 0; r < 4; ++r) {
      t.cell_text_set(r, 0, texts[r]);
      t.cell_text_set(r, 1, texts[r]);
    }
    t.window_set(&w);
    // Without the shown flag replace_in_column answers -1, as RefusalsAndCancel checks.
    t.flags |= control_shown;
  }
  void TearDown() override {
    // A find can leave a cell editor open, so the edit is ended while the window and the fake
    // hooks are still in place.
    t.end_edit(true);
    t.window_set(nullptr);
    dialog_hooks = saved_hooks_;
    message_box_hook_set(saved_box_);
  }
  std::vector<std::string> texts(int column = 0) {
    std::vector<std::string> out;
    for (int r = 0; r < t.row_count(); ++r) {
      String s = t.cell_text(r, column);
      out.emplace_back(s.c_str(), s.length);
    }
    return out;
  }
  // Declared before the table, the window is destroyed after it, so the pointer given to
  // window_set stays valid for the table's whole life.
  FormWindow w;
  TableControl t;
  DialogHooks saved_hooks_;
  MessageBoxRunner saved_box_ = nullptr;
};

// A refusal answers -1 and a cancelled window -2, so a caller can tell them apart. Each flag is
// put back before the next check, leaving one cause for each refusal.
TEST_F(TableColumnSearch, RefusalsAndCancel) {
  EXPECT_EQ(t.replace_in_column(7, false), -1);
  t.flags |= control_disabled;
  EXPECT_EQ(t.replace_in_column(0, false), -1);
  t.flags &= ~control_disabled;
  t.flags &= ~control_shown;
  EXPECT_EQ(t.replace_in_column(0, false), -1);
  t.flags |= control_shown;
  SearchEngineFake::find = "cat";
  SearchEngineFake::window_answer = false;
  EXPECT_EQ(t.replace_in_column(0, false), -2);
  // The column is remembered even though the window was cancelled.
  EXPECT_EQ(t.replace_column, 0);
  // This table is shown and has the column, but it has been given neither rows nor a window.
  TableControl empty;
  empty.column_add("a", 0, 1.0);
  empty.flags |= control_shown;
  EXPECT_EQ(empty.replace_in_column(0, false), -1);
}

TEST_F(TableColumnSearch, WindowOptionsAndTheClipboardText) {
  String clip;
  clip.assign_w(L"bird");
  ASSERT_TRUE(clipboard_set_text_w(clip, 0));
  // Cancelling the window limits the log to what happens up to the window, which is all this test
  // compares.
  SearchEngineFake::window_answer = false;
  t.replace_in_column(1, false);
  EXPECT_EQ(SearchEngineFake::log,
            (std::vector<std::string>{"switch cleared", "offered bird", "window Search Column 34"}));
  // A UTF-16 cell makes the search wide; a search text is not replaced.
  SearchEngineFake::log.clear();
  String wide;
  wide.assign_w(L"cat");
  // One UTF-16 cell in the last row is enough to change the options, though rows 0 to 2 are
  // narrow. find still holds "bird" from the first call, so has_text is true and nothing is
  // offered.
  t.cell_text_w_set(3, 0, wide);
  t.replace_in_column(0, false);
  EXPECT_EQ(SearchEngineFake::log, (std::vector<std::string>{"switch cleared", "window Search Column 160"}));
}

TEST_F(TableColumnSearch, FindSelectsTheMatchAndContinues) {
  SearchEngineFake::find = "cat";
  EXPECT_EQ(t.replace_in_column(0, false), 1);
  EXPECT_EQ(t.focus_row, 0);
  auto* editor = dynamic_cast<EditboxControl*>(t.cell_editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(search_from_w(editor->selection_text_w()), "cat");
  // Continuing: from the editor's caret, the next cell holding the text.
  SearchEngineFake::log.clear();
  EXPECT_EQ(t.replace_in_column(0, true), 1);
  // A continued search logs neither a cleared switch nor a window; it goes straight to preparing
  // the search.
  EXPECT_EQ(SearchEngineFake::log, std::vector<std::string>{"prepare narrow"});
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(t.replace_row, 2);
  // The caret stands at 3, after the first "cat" of "cat and cat", so the search stays in row 2
  // and finds the second one at 8, leaving the caret at 8 + 3 = 11.
  EXPECT_EQ(t.replace_in_column(0, true), 1);
  EXPECT_EQ(t.focus_row, 2);
  editor = dynamic_cast<EditboxControl*>(t.cell_editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->caret, 11);
  // Nothing found.
  SearchEngineFake::find = "cow";
  EXPECT_EQ(t.replace_in_column(0, false), 0);
  EXPECT_EQ(SearchEngineFake::boxes, std::vector<std::string>{"Search Column: No occurrences found."});
}

// Here the match is shown by selecting its row. Continuing must leave row 0 rather than find "one
// cat" again, and the old row's selection must go when row 2 is selected.
TEST_F(TableColumnSearch, FindInAReadOnlyColumnGoesOnAfterTheMatch) {
  SearchEngineFake::find = "cat";
  t.selection_mode = 2;
  EXPECT_EQ(t.replace_in_column(1, false), 1);
  EXPECT_EQ(t.focus_row, 0);
  EXPECT_TRUE(t.is_row_selected(0));
  EXPECT_EQ(t.replace_in_column(1, true), 1);
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_TRUE(t.is_row_selected(2));
  EXPECT_FALSE(t.is_row_selected(0));
}

TEST_F(TableColumnSearch, ReplaceAllAndItsMessage) {
  SearchEngineFake::find = "cat";
  SearchEngineFake::replacement = "cow";
  // The window turns the replace switch on.
  dialog_hooks.search_window_run = [](FormWindow*, uint32_t, const char*) {
    SearchEngineFake::state.replace = true;
    SearchEngineFake::state.replace_all = true;
    return true;
  };
  // Row 0 gives one change and row 2 gives two. in_text reports only its own call, so the table
  // must add the counts up to 3 changes in 2 cells.
  EXPECT_EQ(t.replace_in_column(0, false), 3);
  EXPECT_EQ(texts(), (std::vector<std::string>{"one cow", "dog", "cow and cow", "bird"}));
  EXPECT_EQ(SearchEngineFake::boxes, std::vector<std::string>{"Search Column: 3 changes in 2 cells were made."});
  SearchEngineFake::boxes.clear();
  EXPECT_EQ(t.replace_in_column(0, false), 0);
  EXPECT_EQ(SearchEngineFake::boxes, std::vector<std::string>{"Search Column: No occurrences found."});
}

// Only replace is on, so one occurrence is changed and the call returns. The match at 4 plus the 5
// characters of "horse" puts the caret at 9, with nothing selected and no message.
TEST_F(TableColumnSearch, ReplaceOneAtATimePutsTheCaretAfterIt) {
  SearchEngineFake::find = "cat";
  SearchEngineFake::replacement = "horse";
  dialog_hooks.search_window_run = [](FormWindow*, uint32_t, const char*) {
    SearchEngineFake::state.replace = true;
    return true;
  };
  EXPECT_EQ(t.replace_in_column(0, false), 1);
  EXPECT_EQ(texts()[0], "one horse");
  auto* editor = dynamic_cast<EditboxControl*>(t.cell_editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->caret, 9);
  EXPECT_EQ(search_from_w(editor->selection_text_w()), "");
  EXPECT_TRUE(SearchEngineFake::boxes.empty());
}

TEST_F(TableColumnSearch, PromptingRunsEndOnTheEnginesStopCodes) {
  struct Case {
    std::vector<int> codes;
    int changes;
    size_t runs;
    const char* box;
  };
  // Only rows 0 and 2 hold "cat", so there are at most two runs. After code 0 or 3 the table goes
  // on to the next cell and reports at the end; 4 and 5 end it after the first run, with no
  // message. Each run adds one change, so changes equal runs.
  const Case cases[] = {{{0, 0}, 2, 2, "Search Column: 2 changes in 2 cells, 2 occurrences skipped."},
                        {{4}, 1, 1, nullptr},
                        {{5}, 1, 1, nullptr},
                        {{3, 0}, 2, 2, "Search Column: 2 changes in 2 cells, 2 occurrences skipped."}};
  for (const Case& c : cases) {
    SearchEngineFake::clear();
    SearchEngineFake::find = "cat";
    SearchEngineFake::run_codes = c.codes;
    dialog_hooks.search_window_run = [](FormWindow*, uint32_t, const char*) {
      SearchEngineFake::state.replace = true;
      SearchEngineFake::state.prompt = true;
      SearchEngineFake::state.replace_all = true;
      return true;
    };
    // The previous case leaves an editor and a focused cell behind; both are dropped so that its
    // place does not influence where the next case starts.
    t.end_edit(true);
    t.focus_row = t.focus_column = -1;
    // The first code labels a failure, so every case needs at least one code.
    EXPECT_EQ(t.replace_in_column(0, false), c.changes) << c.codes[0];
    size_t runs = 0;
    // The comparison adds 0 or 1. A run without an editor is logged differently and is not
    // counted, so it would fail the test.
    for (const std::string& entry : SearchEngineFake::log) runs += entry == "run in editor";
    EXPECT_EQ(runs, c.runs) << c.codes[0];
    if (c.box) EXPECT_EQ(SearchEngineFake::boxes, std::vector<std::string>{c.box}) << c.codes[0];
    else EXPECT_TRUE(SearchEngineFake::boxes.empty()) << c.codes[0];
  }
}

TEST_F(TableColumnSearch, CtrlNCommandContinuesTheColumn) {
  SearchEngineFake::find = "cat";
  EXPECT_EQ(t.replace_in_column(1, false), 1);
  // The context column is set to a different column on purpose: the command must continue in
  // column 1, where the last find ran, and not in column 0.
  t.context_column = 0;
  EXPECT_TRUE(t.menu_command(11392));
  EXPECT_EQ(t.replace_row, 2);
  EXPECT_TRUE(t.menu_command(11392));
  // After row 2 the command comes back to row 0 instead of stopping at the second "cat" in row 2.
  EXPECT_EQ(t.replace_row, 0);
  EXPECT_EQ(t.replace_column, 1);
}

}  // namespace
