// The row filter and Global Find and Replace of the CSV main window on a
// window with a document: the filter through the toolbar's real box
// and Enter, the cursor kept or forgotten, Undo applying the filter again,
// Filter Settings storing its choices; global find driven through the
// Search and Replace window's start script and the box seam: find, next,
// previous, replace-all with one Undo, prompting Yes/No/Stop, Revise and
// Restart, and a match only in a hidden column.
#include <functional>
#include <string>
#include <vector>

#include "editor/csv_load_table.h"
#include "editor/csv_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control_factory.h"
#include "qx/controls/radio.h"
#include "qx/forms/search_replace_prompt.h"
#include "qx/forms/search_replace_window.h"
#include "qx/forms/table_filter.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "tests/editor/csv_window_fixture.h"

namespace {

class FilterWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

std::string rf_text(const String& s) { return std::string(s.c_str(), s.length); }

// The Search and Replace window's runs in order, each answered by the next
// script; a run without one is cancelled.
std::vector<std::function<void(SearchReplaceWindow&)>> rf_scripts;
int rf_runs = 0;
void rf_started(SearchReplaceWindow& w) {
  ++rf_runs;
  if (rf_scripts.empty()) {
    w.command_post(form_command_cancel);
    return;
  }
  auto script = rf_scripts.front();
  rf_scripts.erase(rf_scripts.begin());
  script(w);
}

// A Begin with the search text and direction; replacing when `replacement`
// is given.
std::function<void(SearchReplaceWindow&)> rf_begin(const char* text, int direction, const char* replacement = nullptr,
                                                bool prompt = false, bool replace_all = true) {
  return [=](SearchReplaceWindow& w) {
    w.search_box->text_set(text);
    w.case_box->check_set(false, 0);
    w.whole_word_box->check_set(false, 0);
    w.advanced_box->check_set(false, 0);
    w.direction_box->select_by_id(direction);
    w.replace_box->check_set(replacement != nullptr, 0);
    if (replacement) {
      w.replacement_box->text_set(replacement);
      w.prompt_box->check_set(prompt, 0);
      w.replace_all_box->check_set(replace_all, 0);
    }
    w.command_post(form_command_ok);
  };
}

class CsvRowFilterTest : public CsvWindowTest<FilterWindow> {
 protected:
  // The in-cell editor opens in a shown window only.
  CsvRowFilterTest() { show_window = true; }

  static void SetUpTestSuite() {
    CsvWindowFixtureBase::SetUpTestSuite();
    // The cells' editors, as the program's start registers them.
    control_factory_set(control_kind_combobox, control_maker<ComboboxControl>, control_copier<ComboboxControl>);
  }
  void before_create() override {
    old_list_editors_ = table_list_editor_hooks();
    combobox_table_hooks_install();
    rf_scripts.clear();
    rf_runs = 0;
    SearchReplaceWindow::start_script = rf_started;
  }
  void TearDown() override {
    SearchReplaceWindow::start_script = nullptr;
    FilterSettingsDialog::start_script = nullptr;
    CsvWindowTest<FilterWindow>::TearDown();
    table_list_editor_hooks_set(old_list_editors_);
  }
  TableListEditorHooks old_list_editors_{};

  CSV_TableControl& table() {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    for (const char* name : {"City", "State", "Amount"}) t.column_add(name, csv_column_flags_8bit, 1.0);
    const char* rows[][3] = {{"Kansas City", "Missouri", "40"},
                             {"Kansas City", "Kansas", "60"},
                             {"Wichita", "Kansas", "3"},
                             {"Boston", "Massachusetts", "50"}};
    t.add_rows(4, 0);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) t.cell_text_set(r, c + 1, rows[r][c]);
    w.renumber_rows(0, 3);
    w.arrange();
    pump();
    w.modified_set(false);
    t.focus_cell_set(0, 1, 0);
    t.end_edit(false);
    return t;
  }
  std::string visible() {
    CSV_TableControl& t = *w.current_table();
    std::string out;
    for (int r = 0; r < t.row_count(); ++r) out += t.is_row_hidden(r) ? '0' : '1';
    return out;
  }
  // Types the text into the toolbar's filter box and presses Enter there.
  void filter_enter(const char* text) {
    w.filter_text_box->text_set(text);
    w.toolbar.key_to_control(w.filter_text_box, VK_RETURN, 0);
    pump();
  }
  std::string cell(int r, int c) { return rf_text(w.current_table()->cell_text(r, c)); }
  std::string selected() {
    auto* box = dynamic_cast<EditboxControl*>(w.active_editor());
    if (!box) return "(no editor)";
    const String text = box->text_get();
    const int a = box->selection_start(), b = box->selection_end();
    return std::string(text.c_str() + a, b - a);
  }
  int records() { return w.current_document()->undo.count; }
};

// ---- the filter ----

TEST_F(CsvRowFilterTest, EnterInTheFilterBoxTicksTheCheckboxAndHidesTheOtherRows) {
  table();
  ASSERT_NE(w.filter_text_box, nullptr);
  EXPECT_FALSE(w.filter_enabled_box->is_checked());
  filter_enter("kansas");
  EXPECT_TRUE(w.filter_enabled_box->is_checked());
  EXPECT_EQ(visible(), "1110");
  // The index column is not searched: Boston's row number 4 does not show it.
  filter_enter("4");
  EXPECT_EQ(visible(), "1000");
  // Checked with an empty text: every row shows.
  filter_enter("");
  EXPECT_EQ(visible(), "1111");
  // Unticking shows every row as well.
  filter_enter("boston");
  EXPECT_EQ(visible(), "0001");
  w.filter_enabled_box->check_set(false, 0);
  w.dispatch(command_filter_enabled);
  EXPECT_EQ(visible(), "1111");
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvRowFilterTest, CursorKeptOnAVisibleRowAndForgottenOnAHiddenOne) {
  CSV_TableControl& t = table();
  t.focus_cell_set(1, 2, 0);
  filter_enter("kansas");
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 2);
  t.focus_cell_set(1, 2, 0);
  filter_enter("wichita");
  EXPECT_FALSE(t.focus_cell_is_set());
  EXPECT_EQ(w.current_document()->editor_row, -1);
  EXPECT_EQ(w.current_document()->editor_column, -1);
}

TEST_F(CsvRowFilterTest, UndoAppliesTheFilterAgain) {
  CSV_TableControl& t = table();
  filter_enter("kansas");
  EXPECT_EQ(visible(), "1110");
  w.begin_change(0, L"Test Change");
  w.record_cell(3, 2);
  t.cell_text_set(3, 2, "Kansas");
  w.end_change(0);
  w.dispatch(command_filter_enabled);
  EXPECT_EQ(visible(), "1111");
  w.undo();
  EXPECT_EQ(cell(3, 2), "Massachusetts");
  EXPECT_EQ(visible(), "1110");
}

TEST_F(CsvRowFilterTest, FilterSettingsStoresTheChoicesAndClampsTheWidth) {
  table();
  filter_enter("Kansas");
  EXPECT_EQ(visible(), "1110");
  w.filter_width = 100;
  static std::string preset_width;
  FilterSettingsDialog::start_script = [](FilterSettingsDialog& d) {
    preset_width = rf_text(d.width_box->text_get());
    d.mode_radios[filter_mode_conditional]->check_set(true, 0);
    d.case_box->check_set(true, 0);
    d.dont_remember_box->check_set(true, 0);
    d.command_post(form_command_ok);
  };
  // The box now holds a condition.
  w.filter_text_box->text_set("amount < 50");
  w.dispatch(command_filter_settings);
  EXPECT_EQ(preset_width, "80");
  EXPECT_EQ(w.filter_mode, filter_mode_conditional);
  EXPECT_TRUE(w.filter_case_sensitive);
  EXPECT_FALSE(w.filter_whole_words);
  EXPECT_EQ(w.filter_width, 80);
  EXPECT_TRUE(w.filter_text_box->dont_remember);
  ToolItem* item = w.toolbar.item_by_command(command_filter_text);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->width_chars, 80);
  // The filter was applied with the new mode.
  EXPECT_EQ(visible(), "1010");
  // Cancel changes nothing.
  FilterSettingsDialog::start_script = [](FilterSettingsDialog& d) {
    d.mode_radios[filter_mode_simple]->check_set(true, 0);
    d.command_post(form_command_cancel);
  };
  w.dispatch(command_filter_settings);
  EXPECT_EQ(w.filter_mode, filter_mode_conditional);
}

// ---- Global Find and Replace ----

TEST_F(CsvRowFilterTest, FindNextAndPreviousWalkTheCellsAndChangeNothing) {
  CSV_TableControl& t = table();
  rf_scripts.push_back(rf_begin("kansas", search_forward_from_start));
  w.dispatch(command_global_find);
  EXPECT_EQ(rf_runs, 1);
  EXPECT_EQ(t.focus_row, 0);
  EXPECT_EQ(t.focus_column, 1);
  EXPECT_EQ(selected(), "Kansas");
  struct Step {
    int command;
    int row, column;
  } steps[] = {{command_global_next, 1, 1}, {command_global_next, 1, 2}, {command_global_next, 2, 2}, {command_global_previous, 1, 2}, {command_global_previous, 1, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    w.dispatch(s.command);
    EXPECT_EQ(t.focus_row, s.row);
    EXPECT_EQ(t.focus_column, s.column);
    EXPECT_EQ(selected(), "Kansas");
  }
  EXPECT_EQ(rf_runs, 1);
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.modified_query());
  EXPECT_TRUE(boxes.empty());
}

// In the multiline mode the match shows in the multiline editor; the table
// opens no in-cell editor of its own.
TEST_F(CsvRowFilterTest, MultilineModeShowsTheMatchInItsEditor) {
  CSV_TableControl& t = table();
  w.edit_mode_set(csv_mode_multiline);
  ASSERT_TRUE(w.is_multiline_mode());
  rf_scripts.push_back(rf_begin("Kansas", search_forward_from_start));
  w.dispatch(command_global_find);
  EXPECT_EQ(t.focus_row, 0);
  EXPECT_EQ(t.focus_column, 1);
  EXPECT_EQ(t.cell_editor(), nullptr);
  EXPECT_EQ(w.active_editor(), static_cast<Control*>(&w.current_document()->editor));
  EXPECT_EQ(selected(), "Kansas");
  w.dispatch(command_global_next);
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 1);
  EXPECT_EQ(selected(), "Kansas");
  EXPECT_EQ(t.cell_editor(), nullptr);
}

TEST_F(CsvRowFilterTest, NextAfterABackwardSearchGoesBackwardAndPreviousForward) {
  CSV_TableControl& t = table();
  rf_scripts.push_back(rf_begin("kansas", search_backward_from_end));
  w.dispatch(command_global_find);
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(t.focus_column, 2);
  w.dispatch(command_global_next);
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 2);
  w.dispatch(command_global_previous);
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(t.focus_column, 2);
  EXPECT_TRUE(w.current_document()->global_search_backward);
}

TEST_F(CsvRowFilterTest, ReplaceAllWithoutPromptingIsOneUndo) {
  table();
  rf_scripts.push_back(rf_begin("Kansas", search_forward_from_start, "KS"));
  w.dispatch(command_global_replace);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Global Find and Replace");
  EXPECT_EQ(boxes[0].text, L"4 cells were changed.");
  EXPECT_EQ(cell(0, 1), "KS City");
  EXPECT_EQ(cell(1, 1), "KS City");
  EXPECT_EQ(cell(1, 2), "KS");
  EXPECT_EQ(cell(2, 2), "KS");
  EXPECT_EQ(records(), 1);
  ASSERT_NE(w.newest_record(), nullptr);
  EXPECT_EQ(csv_wide_of(w.newest_record()->description), L"Global Find & Replace");
  EXPECT_TRUE(w.modified_query());
  w.undo();
  EXPECT_EQ(cell(0, 1), "Kansas City");
  EXPECT_EQ(cell(1, 1), "Kansas City");
  EXPECT_EQ(cell(1, 2), "Kansas");
  EXPECT_EQ(cell(2, 2), "Kansas");
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.modified_query());
}

TEST_F(CsvRowFilterTest, ReplaceOnceShowsTheReplacementInTheEditor) {
  CSV_TableControl& t = table();
  rf_scripts.push_back(rf_begin("Missouri", search_forward_from_start, "MO", false, false));
  w.dispatch(command_global_replace);
  EXPECT_EQ(cell(0, 2), "MO");
  EXPECT_EQ(t.focus_row, 0);
  EXPECT_EQ(t.focus_column, 2);
  EXPECT_EQ(selected(), "MO");
  EXPECT_EQ(records(), 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CsvRowFilterTest, PromptingReplaceAnswersYesNoStop) {
  table();
  box_answers = {search_prompt_yes, search_prompt_no, search_prompt_stop};
  rf_scripts.push_back(rf_begin("Kansas", search_forward_from_start, "KS", true, true));
  w.dispatch(command_global_replace);
  EXPECT_EQ(cell(0, 1), "KS City");
  EXPECT_EQ(cell(1, 1), "Kansas City");
  EXPECT_EQ(cell(1, 2), "Kansas");
  EXPECT_EQ(cell(2, 2), "Kansas");
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_EQ(records(), 1);
  w.undo();
  EXPECT_EQ(cell(0, 1), "Kansas City");
  EXPECT_EQ(records(), 0);
}

// Every occurrence offered and declined: found all the same, so no
// "No occurrences" box, no undo step, nothing modified; with the filter on
// the hidden row's occurrence is not offered.
TEST_F(CsvRowFilterTest, PromptingReplaceDeclinedEverywhereSaysNothingMore) {
  table();
  filter_enter("city");
  ASSERT_EQ(visible(), "1100");
  box_answers = {search_prompt_no, search_prompt_no, search_prompt_no};
  rf_scripts.push_back(rf_begin("Kansas", search_forward_from_start, "KS", true, true));
  w.dispatch(command_global_replace);
  ASSERT_EQ(boxes.size(), 3u);
  for (const CsvSeenBox& b : boxes) EXPECT_EQ(b.text, L"Replace this occurrence?");
  EXPECT_EQ(cell(1, 2), "Kansas");
  EXPECT_EQ(cell(2, 2), "Kansas");
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.modified_query());
}

// Undo All is offered once the walk has replaced something, also in a
// later cell, and takes back every cell of the walk.
TEST_F(CsvRowFilterTest, PromptingReplaceUndoAllTakesBackTheWholeWalk) {
  table();
  box_answers = {search_prompt_yes, search_prompt_yes, search_prompt_undo_all};
  rf_scripts.push_back(rf_begin("Kansas", search_forward_from_start, "KS", true, true));
  w.dispatch(command_global_replace);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].buttons.find(L"Undo All"), std::wstring::npos);
  EXPECT_NE(boxes[1].buttons.find(L"Undo All"), std::wstring::npos);
  EXPECT_NE(boxes[2].buttons.find(L"Undo All"), std::wstring::npos);
  EXPECT_EQ(cell(0, 1), "Kansas City");
  EXPECT_EQ(cell(1, 1), "Kansas City");
  EXPECT_EQ(cell(1, 2), "Kansas");
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.modified_query());
}

TEST_F(CsvRowFilterTest, NothingFoundOverTheWholeTableOffersRevise) {
  CSV_TableControl& t = table();
  // "Missouri" lies only in a hidden column.
  t.column_hidden_set(2, true);
  rf_scripts.push_back(rf_begin("Missouri", search_forward_from_start));
  box_answers = {1};  // Revise
  w.dispatch(command_global_find);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Global Find");
  EXPECT_EQ(boxes[0].text, L"No occurrences were found.");
  EXPECT_EQ(boxes[0].buttons, L"OK\nRevise~!~Edit the search options and try again.");
  pump();
  EXPECT_EQ(rf_runs, 2);  // the posted Global Find opened the window again
}

TEST_F(CsvRowFilterTest, NothingFoundFromHereOffersRestart) {
  CSV_TableControl& t = table();
  t.focus_cell_set(1, 1, 0);
  rf_scripts.push_back(rf_begin("Missouri", search_forward));
  box_answers = {1, 0};  // Restart, then OK
  w.dispatch(command_global_find);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, L"OK\nRestart at beginning~!~Restart the search from the first cell in the table.");
  EXPECT_EQ(t.focus_row, 0);
  EXPECT_EQ(t.focus_column, 2);
  EXPECT_EQ(selected(), "Missouri");
  // A restart that finds nothing again shows the box once more and stops.
  boxes.clear();
  box_answers = {1, 0};
  t.end_edit(true);
  t.cell_text_set(0, 2, "Texas");
  t.focus_cell_set(1, 1, 0);
  w.dispatch(command_global_next);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].buttons, L"OK\nRevise~!~Edit the search options and try again.");
}

TEST_F(CsvRowFilterTest, BackwardRegularExpressionIsRefused) {
  table();
  rf_scripts.push_back([](SearchReplaceWindow& w) {
    w.search_box->text_set("Kan.as");
    w.advanced_box->check_set(true, 0);
    w.mode_box->select_by_id(search_mode_regex);
    w.direction_box->select_by_id(search_forward_from_start);
    w.command_post(form_command_ok);
  });
  w.dispatch(command_global_find);
  EXPECT_EQ(selected(), "Kansas");
  w.dispatch(command_global_previous);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Regular expressions are only supported in the forward direction.");
}

}  // namespace
