// The Graph command on a hidden main window with a document: the guard,
// the options dialog driven through the editor's dialog seam (presets, OK
// storing, Cancel not), the graph window it opens (looked at through its
// opened seam, then closed), the faults of columns that are not in the
// table, hidden rows, a saved picture, and the window's options kept in
// graph.xml from one graph to the next.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/csv_column_dialogs.h"
#include "editor/graph_options_dialog.h"
#include "editor/graph_window.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/window_capture.h"
#include "qx/system/image_library.h"
#include "tests/editor/csv_dialog_scripts.h"
#include "tests/editor/csv_window_fixture.h"

namespace {

std::wstring temp_folder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW ends its result with a backslash, so the folder name is appended without one.
  return std::wstring(temp) + L"graph_command_test";
}

// Replaces the two things that would reach outside the test: the folder that holds graph.xml and
// the prompt for a file to open.
class GraphMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override {
    String w;
    w.assign_w(temp_folder().c_str());
    return path_from_wide(w);
  }
  // The open dialog is never shown: answered Cancel.
  int document_open_prompt() override {
    ++open_prompts;
    return open_prompt_cancelled;
  }
  int open_prompts = 0;
};

// Cuts each UTF-16 unit to one char, so only ASCII survives. The titles and column names here are
// ASCII, and the path comparison sends both of its sides through this.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
std::string wide_text(const String& w) { return narrow(csv_wide_of(w)); }

// What a graph window showed when it opened.
struct SeenGraph {
  std::string caption, title, left, right, bottom;
  // Names and points are packed in the order found, so a missing dataset shifts the later ones
  // down, while colors stays indexed by dataset number.
  std::vector<std::string> names;
  std::vector<std::vector<std::pair<float, float>>> points;
  int right_axis = 0;
  uint32_t colors[2] = {};
  int appearance0 = 0;
  bool draw_lines_x = false;
};
// One record per opened graph window, in order of opening. It outlives the windows, which are
// closed before the tests look; before_create empties it.
std::vector<SeenGraph> seen;
// Optional step that works on the open window after its record was taken and before it is closed.
std::function<void(GraphWindow&)> graph_script;

// Runs for each graph window as it opens: copies what it shows, lets graph_script act, then closes
// it.
void graph_opened(GraphWindow& w) {
  SeenGraph s;
  wchar_t caption[128] = {};
  GetWindowTextW(w.hwnd, caption, 128);
  s.caption = narrow(caption);
  s.title = wide_text(w.graph.title);
  s.left = wide_text(w.graph.left_label_w);
  s.right = wide_text(w.graph.right_label_w);
  s.bottom = wide_text(w.graph.bottom_label_w);
  for (int i = 0; i < 2; ++i) {
    GraphDataSet* ds = w.graph.dataset_find(i);
    if (!ds) continue;
    s.names.push_back(std::string(ds->name.c_str(), ds->name.length));
    std::vector<std::pair<float, float>> points;
    for (const GraphNode& n : ds->points) points.push_back({n.x, n.y});
    s.points.push_back(points);
    // Drops the top byte, leaving the 24 colour bits that the tests compare.
    s.colors[i] = ds->color.value & 0xFFFFFF;
  }
  s.right_axis = w.graph.right_axis_dataset;
  s.appearance0 = w.graph.appearance_get(0);
  s.draw_lines_x = w.graph.draw_lines_x;
  // Recorded before the script runs, so what the script changes shows up only in the record of a
  // later graph.
  seen.push_back(s);
  if (graph_script) graph_script(w);
  // A graph window without a picture path runs until it is closed, so build_graph returns to the
  // test only because of this.
  w.close(close_no_ask);
}

// Each test starts without a graph.xml and with both seams pointed at this file's functions. Tests
// then go one of two ways: graph_command with a dialog script queued, or build_graph directly with
// column numbers. Either way the result is read from seen.
class GraphCommandTest : public CsvWindowTest<GraphMainWindow> {
 protected:
  void before_create() override {
    strict_boxes = true;
    CreateDirectoryW(temp_folder().c_str(), nullptr);
    // Options left by an earlier run would change the chart's switches and appearance, and so the
    // values expected here.
    DeleteFileW((temp_folder() + L"\\graph.xml").c_str());
    csv_dialog_scripts_clear();
    // Each setter hands back the hook it replaces, kept so that TearDown can put it back.
    old_start_ = csv_column_dialog_start_set(csv_dialog_script_run);
    old_opened_ = graph_window_opened_set(graph_opened);
    seen.clear();
    graph_script = nullptr;
  }
  void TearDown() override {
    csv_column_dialog_start_set(old_start_);
    graph_window_opened_set(old_opened_);
    graph_script = nullptr;
    CsvWindowTest<GraphMainWindow>::TearDown();
    // Comes after the base class has torn down, so a file written during that would go too.
    DeleteFileW((temp_folder() + L"\\graph.xml").c_str());
    strict_boxes = false;
  }

  // Name, City, Joined, Visits with the rows given.
  CSV_TableControl& people(const std::vector<std::vector<const char*>>& rows) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    for (const char* name : {"Name", "City", "Joined", "Visits"}) t.column_add(name, 0, 1.0);
    t.add_rows(static_cast<int>(rows.size()), 0);
    // Rows count from 0 and columns from 1, hence the + 1 on the column alone. A row given with
    // fewer than four cells leaves the rest unset.
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) t.cell_text_set(static_cast<int>(r), static_cast<int>(c) + 1, rows[r][c]);
    return t;
  }
  // The numbers used throughout the tests come from this table: Joined is column 3, Visits is
  // column 4, and Mirela is row 2.
  CSV_TableControl& example() {
    return people({{"Ada", "Lisbon", "2019-04-12", "14"},
                   {"Tomas", "Uppsala", "2020-11-03", "3"},
                   {"Mirela", "Cluj", "2018-07-21", "27"},
                   {"Kofi", "Accra", "2019-02-08", "9"}});
  }
  // The dialog's answer: the script's changes, then OK.
  void answer(std::function<void(GraphOptionsDialog&)> change) {
    // The change is captured by value because the script runs after answer has returned, once
    // graph_command opens the dialog.
    csv_dialog_scripts.push_back([change](Dialog& d) {
      auto& g = csv_dialog_as<GraphOptionsDialog>(d);
      change(g);
      // Posted, not run at once, so the dialog handles OK after the script has finished with its
      // controls.
      d.command_post(form_command_ok);
    });
  }

 private:
  CSV_ColumnDialogStart old_start_ = nullptr;
  GraphWindowOpened old_opened_ = nullptr;
};

TEST_F(GraphCommandTest, WithoutDocumentOnlyTheGuardSpeaks) {
  // From the start page: its selection first (none here, the open dialog
  // cancelled), and nothing more.
  ASSERT_TRUE(w.start_page_showing());
  // The dispatcher's way leads through the start page and its open prompt; the cancelled prompt
  // ends it there, before the guard's message.
  EXPECT_TRUE(w.on_command(CSV_MainWindow::command_graph, 0));
  EXPECT_EQ(w.open_prompts, 1);
  EXPECT_TRUE(boxes.empty());
  box_answers.push_back(box_cancelled);
  // Called directly, the command skips the start page step and meets the guard, whose box takes
  // the answer queued above.
  w.graph_command();
  pump();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Graph");
  EXPECT_EQ(boxes[0].text, L"You must first open a file.");
  EXPECT_TRUE(csv_dialog_captions.empty());
  EXPECT_TRUE(seen.empty());
}

TEST_F(GraphCommandTest, DialogRowsAndPresets) {
  example();
  ASSERT_FALSE(w.start_page_showing());
  w.graph_amount1_used = true;
  w.graph_amount2_used = true;
  // One name that is in the table and one that is not: Visits is found as column 4, Gone falls
  // back to column 1.
  w.graph_amount_w.assign_w(L"Visits");
  w.graph_amount_w2.assign_w(L"Gone");
  // Only the 8-bit name is set, so the match with column 3 has to come from it.
  w.graph_date.assign("Joined");
  w.graph_division = graph_division_months_ago;
  w.graph_date_format = graph_date_day_first;
  w.graph_title_used = true;
  w.graph_title.assign_w(L"My title");
  w.graph_appearance = graph_appearance_solid;
  csv_dialog_scripts.push_back([](Dialog& d) {
    auto& g = csv_dialog_as<GraphOptionsDialog>(d);
    EXPECT_TRUE(g.amount1_check->is_checked());
    EXPECT_TRUE(g.amount2_check->is_checked());
    EXPECT_EQ(GraphOptionsDialog::chosen_column(g.amount1_box), 4);
    EXPECT_EQ(GraphOptionsDialog::chosen_column(g.amount2_box), 1);  // no such name: the first
    EXPECT_EQ(GraphOptionsDialog::chosen_column(g.date_box), 3);     // the 8-bit name
    EXPECT_EQ(g.division_box->selected_value(), graph_division_months_ago);
    EXPECT_EQ(g.date_format_box->selected_value(), graph_date_day_first);
    EXPECT_TRUE(g.title_check->is_checked());
    EXPECT_EQ(csv_wide_of(g.title_edit->text_w()), L"My title");
    EXPECT_FALSE(g.left_check->is_checked());
    EXPECT_EQ(g.appearance_box->selected_value(), graph_appearance_solid);
    EXPECT_EQ(d.form.focus_control, g.amount1_box);
    // The choices in their order, with their values.
    std::vector<int> divisions, formats;
    // select_index turns false past the last entry and so ends the loop. Walking the list moves
    // the selection, which is harmless to the later checks because the dialog is cancelled.
    for (int i = 0; g.division_box->select_index(i); ++i) divisions.push_back(g.division_box->selected_value());
    for (int i = 0; g.date_format_box->select_index(i); ++i) formats.push_back(g.date_format_box->selected_value());
    // The list is not in the order of the values: position 1 holds 3, and position 3 holds 1. Code
    // has to go by selected_value, not by position.
    EXPECT_EQ(divisions, (std::vector<int>{0, 3, 6, 1, 2, 5, 4}));
    EXPECT_EQ(formats, (std::vector<int>{2, 3, 1}));
    std::vector<std::string> texts;
    for (int i = 0; i < d.form.count(); ++i) {
      String t = d.form.control_at(i)->text_get();
      if (t.length) texts.push_back(std::string(t.c_str(), t.length));
    }
    const std::vector<std::string> labels = {"This will display a graph of the CSV data.", "Amount column #1:",
                                             "Amount column #2:", "Date column:", "Date format:", "Division:",
                                             "Top title:", "Bottom label:", "Left label:", "Right label:",
                                             "Appearance:"};
    size_t at = 0;
    // Checks order, not adjacency: the position advances only when the next expected label turns
    // up, and other texts in between are passed over. Reaching the end of the list means every
    // label came in its order.
    for (const std::string& t : texts)
      if (at < labels.size() && t == labels[at]) ++at;
    EXPECT_EQ(at, labels.size()) << "labels out of order, stopped at " << (at < labels.size() ? labels[at] : "");
    // Changed, then cancelled: nothing is stored.
    g.division_box->select_by_id(graph_division_daily);
    g.amount1_check->check_set(false, 0);
    d.command_post(form_command_cancel);
  });
  // The dispatcher's row, with a document open.
  EXPECT_TRUE(w.on_command(CSV_MainWindow::command_graph, 0));
  pump();
  EXPECT_EQ(w.open_prompts, 0);
  EXPECT_EQ(csv_dialog_captions, std::vector<std::string>{"Graph"});
  EXPECT_EQ(w.graph_division, graph_division_months_ago);
  EXPECT_TRUE(w.graph_amount1_used);
  EXPECT_TRUE(seen.empty());
}

TEST_F(GraphCommandTest, DateColumnFallbacks) {
  struct Case {
    std::vector<const char*> names;
    const wchar_t* remembered_w;
    const char* remembered;
    int chosen;
  };
  // In the first case both remembered names match a column, Start as 2 and date as 3, and the
  // answer 2 shows which one wins.
  const std::vector<Case> cases = {
      {{"Name", "Start", "date"}, L"Start", "date", 2},  // the UTF-16 name first
      {{"Name", "Start", "date"}, L"", "Start", 2},      // then the 8-bit name
      {{"Name", "Start", "date"}, L"Gone", "Gone", 3},   // then "date"
      {{"Name", "Start"}, L"Gone", "", 1},               // then the first
  };
  for (const Case& c : cases) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    for (const char* name : c.names) t.column_add(name, 0, 1.0);
    t.add_rows(1, 0);
    w.graph_date_w.assign_w(c.remembered_w);
    w.graph_date.assign(c.remembered);
    // No column has this number, so a dialog that never ran cannot pass for a choice.
    int chosen = -1;
    csv_dialog_scripts.push_back([&chosen](Dialog& d) {
      chosen = GraphOptionsDialog::chosen_column(csv_dialog_as<GraphOptionsDialog>(d).date_box);
      // Cancel keeps the names set for this case from being replaced and opens no graph.
      d.command_post(form_command_cancel);
    });
    w.graph_command();
    pump();
    EXPECT_EQ(chosen, c.chosen) << narrow(c.remembered_w);
  }
}

TEST_F(GraphCommandTest, OkStoresAndShowsTheYearlyGraph) {
  example();
  answer([](GraphOptionsDialog& g) {
    g.amount1_check->check_set(true, 0);
    g.amount1_box->select_by_id(4);
    g.amount2_check->check_set(false, 0);
    g.date_box->select_by_id(3);
    g.division_box->select_by_id(graph_division_yearly);
    g.appearance_box->select_by_id(graph_appearance_bar);
  });
  w.graph_command();
  pump();
  EXPECT_TRUE(w.graph_amount1_used);
  // The column is remembered by name and not by number, which lets the dialog find it again in a
  // table with other columns.
  EXPECT_EQ(csv_wide_of(w.graph_amount_w), L"Visits");
  EXPECT_EQ(csv_wide_of(w.graph_date_w), L"Joined");
  EXPECT_EQ(std::string(w.graph_date.c_str()), "Joined");
  EXPECT_EQ(w.graph_division, graph_division_yearly);
  EXPECT_EQ(w.graph_appearance, graph_appearance_bar);
  ASSERT_EQ(seen.size(), 1u);
  const SeenGraph& s = seen[0];
  EXPECT_EQ(s.caption, "Yearly Totals");
  EXPECT_EQ(s.title, "Yearly Totals");
  EXPECT_EQ(s.left, "Visits");
  EXPECT_EQ(s.bottom, "Year");
  EXPECT_EQ(s.names, std::vector<std::string>{"Visits"});
  EXPECT_EQ(s.colors[0], 0xDD1B1Bu);
  EXPECT_EQ(s.appearance0, graph_appearance_bar);
  EXPECT_EQ(s.right_axis, graph_no_axis);
  // 2018: 27, 2019: 14 + 9, 2020: 3.
  EXPECT_EQ(s.points[0], (std::vector<std::pair<float, float>>{{2018, 27}, {2019, 23}, {2020, 3}}));
}

TEST_F(GraphCommandTest, CountsWithoutAmountAndSecondOnlyWithFirst) {
  example();
  answer([](GraphOptionsDialog& g) {
    g.amount1_check->check_set(false, 0);
    // The second amount is ticked while the first is not; OK then stores both as unused.
    g.amount2_check->check_set(true, 0);
    g.amount2_box->select_by_id(4);
    g.date_box->select_by_id(3);
    g.division_box->select_by_id(graph_division_yearly);
  });
  w.graph_command();
  pump();
  EXPECT_FALSE(w.graph_amount1_used);
  EXPECT_FALSE(w.graph_amount2_used);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].left, "Count");
  EXPECT_EQ(seen[0].names, std::vector<std::string>{"Count"});
  // Without an amount each row adds 1: Ada and Kofi both joined in 2019, which gives 2.
  EXPECT_EQ(seen[0].points[0], (std::vector<std::pair<float, float>>{{2018, 1}, {2019, 2}, {2020, 1}}));
}

TEST_F(GraphCommandTest, SecondAmountOnTheRightAxis) {
  people({{"a", "1", "2019-01-01", "5"}, {"b", "2", "2020-01-01", "7"}});
  w.graph_division = graph_division_yearly;
  w.graph_amount2_used = true;
  w.graph_label_y2_used = false;
  ASSERT_TRUE(true);
  // Through build_graph as the command calls it: City as amount #2.
  w.graph_amount1_used = true;
  // Date column 3, first amount 4 (Visits), second amount 2 (City, filled with numbers here), and
  // no picture path.
  w.build_graph(3, 4, 2, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].names, (std::vector<std::string>{"Visits", "City"}));
  // With its override off, the right label takes the second amount's column name.
  EXPECT_EQ(seen[0].right, "City");
  EXPECT_EQ(seen[0].right_axis, 1);
  EXPECT_EQ(seen[0].colors[1], 0x008000u);
  EXPECT_EQ(seen[0].points[1], (std::vector<std::pair<float, float>>{{2019, 1}, {2020, 2}}));
}

TEST_F(GraphCommandTest, OverridesReplaceTheDefaults) {
  example();
  w.graph_division = graph_division_yearly;
  w.graph_title_used = true;
  w.graph_title.assign_w(L"Members");
  w.graph_label_x_used = true;
  w.graph_label_x.assign_w(L"When");
  w.graph_label_y1_used = true;
  w.graph_label_y1.assign_w(L"People");
  // -1 stands for no amount column, so the graph counts rows.
  w.build_graph(3, -1, -1, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Members");
  EXPECT_EQ(seen[0].bottom, "When");
  EXPECT_EQ(seen[0].left, "People");
  // The dataset keeps the left label's default name.
  EXPECT_EQ(seen[0].names, std::vector<std::string>{"Count"});
}

TEST_F(GraphCommandTest, DateColumnWithoutValidDates) {
  // Three error boxes come up with no answer queued in box_answers, so the strictness set in
  // before_create is lifted.
  strict_boxes = false;
  example();
  w.graph_division = graph_division_yearly;
  struct Case {
    int date_column;
    const wchar_t* text;
  };
  // Name holds no dates; a column outside the table never reaches it.
  const Case cases[] = {{1, L"The date column \"Name\" does not contain any valid dates."},
                        {99, L"The date column \"\" does not contain any valid dates."},
                        {0, L"The date column \"\" does not contain any valid dates."}};
  for (const Case& c : cases) {
    boxes.clear();
    // False tells the caller that no graph was made. Columns count from 1, so 0 is as far outside
    // the table as 99, and both leave the name in the message empty.
    EXPECT_FALSE(w.build_graph(c.date_column, 4, -1, nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, L"Error");
  }
  EXPECT_TRUE(seen.empty());
}

TEST_F(GraphCommandTest, AmountColumnsOutsideTheTableAreUnused) {
  example();
  w.graph_division = graph_division_yearly;
  // Numbers past the last column act like -1: the first amount turns into a count and the second
  // dataset is not made.
  w.build_graph(3, 77, 78, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].left, "Count");
  // This counts datasets, not points.
  EXPECT_EQ(seen[0].points.size(), 1u);
}

TEST_F(GraphCommandTest, HiddenRowsAreLeftOut) {
  CSV_TableControl& t = example();
  t.row_hidden_set(2, true);  // Mirela, 2018
  ASSERT_TRUE(t.is_row_hidden(2));
  w.graph_division = graph_division_yearly;
  w.build_graph(3, 4, -1, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  // Only Mirela joined in 2018, so the year disappears instead of showing as 0; 2019 stays 14 + 9.
  EXPECT_EQ(seen[0].points[0], (std::vector<std::pair<float, float>>{{2019, 23}, {2020, 3}}));
}

TEST_F(GraphCommandTest, DateFormatChoosesDayFirst) {
  people({{"a", "", "03/04/2020 10:00", "1"}, {"b", "", "03/05/2020 10:00", "1"}});
  w.graph_division = graph_division_monthly;
  struct Case {
    int32_t format;
    int months;  // the months between the two dates on the graph
  };
  // Month first: March 4 and 5 (one month); day first: April 3 and May 3.
  for (const Case& c : {Case{graph_date_month_first, 1}, Case{graph_date_day_first, 2}}) {
    // The loop reads the first record, so the one from the previous format has to go.
    seen.clear();
    w.graph_date_format = c.format;
    w.build_graph(3, -1, -1, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    // Each month with rows gives one point, so the number of points tells how the dates were read.
    EXPECT_EQ(static_cast<int>(seen[0].points[0].size()), c.months) << c.format;
  }
}

TEST_F(GraphCommandTest, ImagePathSavesTheWindowPicture) {
  // Saving a picture needs the image library and the window capture, which the tests that only
  // open a window do without.
  image_library_start();
  window_capture_install();
  example();
  w.graph_division = graph_division_yearly;
  std::wstring picture = temp_folder() + L"\\graph_picture.bmp";
  // Removes a leftover file, so the header read below can only come from this run.
  DeleteFileW(picture.c_str());
  String path_w;
  path_w.assign_w(picture.c_str());
  String path = path_from_wide(path_w);
  EXPECT_TRUE(w.build_graph(3, 4, -1, &path));
  // Not run until closed.
  EXPECT_TRUE(seen.empty());
  HANDLE h = CreateFileW(picture.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 26 bytes reach just past the height: the 14-byte file header, the 4-byte size of the info
  // header, then width at 18 and height at 22.
  unsigned char header[26] = {};
  DWORD read = 0;
  ReadFile(h, header, sizeof header, &read, nullptr);
  CloseHandle(h);
  DeleteFileW(picture.c_str());
  ASSERT_EQ(read, sizeof header);
  EXPECT_EQ(header[0], 'B');
  int32_t width = 0, height = 0;
  memcpy(&width, header + 18, 4);
  memcpy(&height, header + 22, 4);
  EXPECT_EQ(width, 590);
  // A bitmap stored top row first has a negative height, so only the size is compared.
  EXPECT_EQ(std::abs(height), 440);
  // The picture's bars and size are not remembered for the next graph.
  EXPECT_EQ(GetFileAttributesW((temp_folder() + L"\\graph.xml").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(GraphCommandTest, OptionsChosenInOneGraphAreInForceInTheNext) {
  example();
  EXPECT_EQ(narrow(csv_wide_of([&] {
              String p = w.graph_settings_path();
              String p_w = path_to_wide(p);
              return p_w;
            }())),
            narrow(temp_folder() + L"\\graph.xml"));
  w.graph_division = graph_division_yearly;
  w.graph_appearance = graph_appearance_line;
  graph_script = [](GraphWindow& g) {
    // "Draw horizontal lines" and "Curves" from the chart's menu.
    g.graph.draw_lines_x = true;
    g.graph.appearance_set(0, graph_appearance_curves);
  };
  w.build_graph(3, 4, -1, nullptr);
  // The second graph opens without the script, so what it shows has to come from the stored
  // options.
  graph_script = nullptr;
  w.build_graph(3, 4, -1, nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].draw_lines_x);
  EXPECT_EQ(seen[0].appearance0, graph_appearance_line);
  EXPECT_TRUE(seen[1].draw_lines_x);
  // The main window's graph_appearance was last set to line, yet curves shows: the choice kept
  // from the first graph wins.
  EXPECT_EQ(seen[1].appearance0, graph_appearance_curves);
}

}  // namespace
