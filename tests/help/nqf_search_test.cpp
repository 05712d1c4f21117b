// The help's full-text search: the document's search over topics compiled
// from small sources (a table of expressions and the titles found), a topic
// text rebuilt from a damaged stream, the plain text a topic is read aloud
// with, and the view's search command with its messages and results list.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "qx/help/nqf_help_window.h"
#include "qx/window/error_box.h"
#include "tests/help/nqf_compile_support.h"

namespace {

// Four titled topics and one without a title. "bold" is split by a bold
// change; "safe" lies in the untitled topic only.
constexpr const char* search_source =
    "preamble cells\\topic \\toc\"Printing\" Printing a table of cells.\r\n"
    "Pages and margins.\\topic \\toc\"Backups\" Backups keep old cells away from harm.\\topic \\toc\"Editing\" "
    "Edit the \\b+ bo\\b- ld words in place.\\topic Untitled cells are safe.\\topic \\toc\"  \" blank title cells"
    "\\topic \\toc\"Notes\" A note in the wh\\* not here *\\ole sentence.";

// The reading problems of a compile, for the failure message.
std::string compile_problems(NQFDocument& doc) {
  std::string out;
  for (NQFCompilerWarning& w : doc.compile_errors) out += std::to_string(w.position) + ": " + std_text(w.message) + "\n";
  return out;
}

std::vector<std::string> search_titles(NQFDocument& doc, const char* expression) {
  Deque<String> results;
  int added = doc.search(String(expression), results);
  std::vector<std::string> out;
  for (String& r : results) out.push_back(std_text(r));
  EXPECT_EQ(added, int(out.size()));
  return out;
}

TEST(HelpSearch, ExpressionsFindTheTitledTopicsInTopicOrder) {
  struct Row {
    const char* expression;
    std::vector<std::string> found;
  } rows[] = {
      {"cells", {"toc:Printing", "toc:Backups"}},
      {"CELLS", {"toc:Printing", "toc:Backups"}},
      {"\"old cells\"", {"toc:Backups"}},
      {"\"cells away harm\"", {}},
      {"cells -backups", {"toc:Printing"}},
      {"margins or edit", {"toc:Printing", "toc:Editing"}},
      {"+table +margins", {"toc:Printing"}},
      {"(keep or place) and -harm", {"toc:Editing"}},
      // A bold change ends a text run: the word is split by a line feed.
      {"bold", {}},
      {"bo", {"toc:Editing"}},
      // A comment inside a word is no change: the word is found whole.
      {"whole", {"toc:Notes"}},
      {"\"the whole sentence\"", {"toc:Notes"}},
      {"here", {}},
      // The untitled and the blank-titled topic are never found.
      {"safe", {}},
      {"blank", {}},
      {"preamble", {}},
      // No term: nothing searched.
      {"", {}},
      {"  ", {}},
  };
  CompiledSource s(search_source);
  ASSERT_TRUE(s.compile()) << compile_problems(s.doc);
  for (const Row& r : rows) EXPECT_EQ(search_titles(s.doc, r.expression), r.found) << r.expression;
}

TEST(HelpSearch, ADocumentWithoutTopicsIsCompiledFirst) {
  CompiledSource s(search_source);
  EXPECT_EQ(search_titles(s.doc, "margins"), std::vector<std::string>{"toc:Printing"});
  // Without a canvas nothing compiles: no results.
  NQFDocument empty;
  StringStream text;
  text.text.assign(search_source);
  empty.source = &text;
  EXPECT_TRUE(search_titles(empty, "cells").empty());
}

TEST(HelpSearch, SearchedTextEndsAtTheDamageAndTheNextTopicIsStillSearched) {
  CompiledSource s("\\topic \\toc\"One\" alpha\r\nbeta\\topic \\toc\"Two\" beta");
  ASSERT_TRUE(s.compile());
  EXPECT_EQ(std_text(s.doc.topic_search_text(1)), "alpha\nbeta\n");
  // The last record of topic 1 loses its end.
  StringStream& code = s.doc.topics.get(1)->code;
  code.text.length_set(code.text.length - 2);
  code.cursor = 3;
  EXPECT_EQ(std_text(s.doc.topic_search_text(1)), "alpha\n");
  EXPECT_EQ(code.cursor, 3) << "the stream's place is kept";
  EXPECT_EQ(search_titles(s.doc, "beta"), std::vector<std::string>{"toc:Two"});
  EXPECT_EQ(search_titles(s.doc, "alpha"), std::vector<std::string>{"toc:One"});
  EXPECT_EQ(std_text(s.doc.topic_search_text(7)), "");
}

TEST(HelpSpokenText, LinesEndAtBreaksCellsAndItemsAndDrawingsSayNothing) {
  struct Row {
    const char* source;
    const char* text;
  } rows[] = {
      {"plain words", "plain words"},
      {"a\\b+ b\\b- c", "abc"},
      {"one\r\ntwo", "one\r\ntwo"},
      {"a\tb", "a\r\nb"},
      {"x\\cr y\\lb z\\ff w", "x\r\ny\r\nz\r\nw"},
      {"\\tc a\\tc b", "\r\na\r\nb"},
      {"\\li first\\li second", "\r\nfirst\r\nsecond"},
      {"\\block50,10\\line5,6\\rect0,0,100,100", ""},
      {"\\fs300 big\\setx5 moved", "bigmoved"},
  };
  for (const Row& r : rows) {
    std::string source = std::string("\\topic \\toc\"T\" ") + r.source;
    CompiledSource s(source);
    ASSERT_TRUE(s.compile()) << r.source << "\n" << compile_problems(s.doc);
    EXPECT_EQ(std_text(s.doc.topic_plain_text(1)), r.text) << r.source;
  }
}

}  // namespace

#include "tests/forms/form_fixture.h"

namespace {

struct SeenBox {
  std::string text;
  std::string caption;
};
std::vector<SeenBox> seen_boxes;

std::string search_box_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += char(w.c_str_w()[i]);
  return out;
}

int search_box_record(const MessageBoxRequest& r) {
  seen_boxes.push_back({search_box_narrow(r.text), search_box_narrow(r.caption)});
  return box_button_first;
}

class HelpSearchWindowTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    seen_boxes.clear();
    kept_hook = message_box_hook_set(search_box_record);
    ASSERT_TRUE(window.open());
    ASSERT_TRUE(window.view.source_set(String(search_source)));
  }
  void TearDown() override {
    window.close(close_no_ask | close_no_animation);
    message_box_hook_set(kept_hook);
    FormTest::TearDown();
  }
  std::vector<std::string> history() {
    std::vector<std::string> out;
    for (int i = 0; i < window.view.search.list.count(); ++i)
      out.push_back(std_text(window.view.search.list.entry_text(i)));
    return out;
  }

  NQFHelpWindow window;
  MessageBoxRunner kept_hook = nullptr;
};

TEST_F(HelpSearchWindowTest, ABlankOrUnmatchedSearchShowsItsMessage) {
  struct Row {
    const char* typed;
    const char* message;
    std::vector<std::string> history_after;
  } rows[] = {
      {"", "No search text was entered.", {}},
      {" \t\r\n ", "No search text was entered.", {}},
      {"nowhere", "No matches found.", {"nowhere"}},
      {"\t", "No search text was entered.", {"nowhere"}},
  };
  NQFHelpView& v = window.view;
  for (const Row& r : rows) {
    seen_boxes.clear();
    v.search_results.entry_add("stale");
    v.search.text_set(r.typed);
    EXPECT_FALSE(v.search_run()) << r.typed;
    ASSERT_EQ(seen_boxes.size(), 1u) << r.typed;
    EXPECT_EQ(seen_boxes[0].text, r.message);
    EXPECT_EQ(seen_boxes[0].caption, "Error");
    EXPECT_EQ(v.search_results.count(), 0);
    EXPECT_EQ(history(), r.history_after) << r.typed;
  }
}

TEST_F(HelpSearchWindowTest, ResultsAreListedByTitleWithTheTargetAsData) {
  NQFHelpView& v = window.view;
  v.search.text_set("cells");
  // Command 11365, as the " Search " button and Enter give it.
  EXPECT_TRUE(window.on_command(nqhelp_command_search, 0));
  EXPECT_TRUE(seen_boxes.empty());
  ASSERT_EQ(v.search_results.count(), 2);
  EXPECT_EQ(std_text(v.search_results.entry_text(0)), "Backups");
  EXPECT_EQ(std_text(v.search_results.entry_data(0)), "toc:Backups");
  EXPECT_EQ(std_text(v.search_results.entry_text(1)), "Printing");
  EXPECT_EQ(std_text(v.search_results.entry_data(1)), "toc:Printing");
  EXPECT_EQ(history(), std::vector<std::string>{"cells"});
  // A second search replaces the results.
  v.search.text_set("margins");
  EXPECT_TRUE(v.search_run());
  ASSERT_EQ(v.search_results.count(), 1);
  EXPECT_EQ(std_text(v.search_results.entry_text(0)), "Printing");
}

TEST_F(HelpSearchWindowTest, AChosenResultShowsItsTopicWithTheWordsHighlighted) {
  NQFHelpView& v = window.view;
  v.drawer.current_folder_set(2, 0);
  v.search.text_set("cells");
  ASSERT_TRUE(v.search_run());
  // Chosen with the mouse: "Backups" is shown with "cells" highlighted.
  v.search_results.current_entry_set(0, list_change_left_mouse);
  ASSERT_NE(v.topic_shown(), nullptr);
  EXPECT_EQ(std_text(v.topic_shown()->title), "Backups");
  EXPECT_EQ(v.highlight_count(), 1);
  EXPECT_TRUE(v.highlight_found);
  // Switching "Highlight occurrences" off drops the highlight, on brings it
  // back.
  v.highlight_box.check_set(false, 0);
  EXPECT_EQ(v.highlight_count(), 0);
  v.highlight_box.check_set(true, 0);
  EXPECT_EQ(v.highlight_count(), 1);
  // Another topic shown keeps highlighting the search text.
  v.search_results.current_entry_set(1, list_change_enter);
  EXPECT_EQ(std_text(v.topic_shown()->title), "Printing");
  EXPECT_EQ(v.highlight_count(), 1);
  EXPECT_TRUE(seen_boxes.empty());
}

}  // namespace
