// The engine's interactive run on an edit box, every box it shows answered
// through the message-box seam: finding (from the selection, wrapping,
// the directions), the reports and Revise, replacing with and without the
// prompt (Yes, No, Stop, Undo All, closing), the replacement of each mode,
// the line convention and the one Undo of a whole run.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/search_replace.h"
#include "qx/forms/search_replace_prompt.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/message_box_window.h"

namespace {

// Drives one search engine over an edit box in an open form window and checks the run's result,
// the selection, the text and the boxes it raised. The fixture puts RunBoxes::answer in place of
// the message-box runner, so a run needs no user: a box becomes a string in seen and takes its
// reply from answers. A test fills the box and the engine, scripts the replies, runs, then
// compares. Both lists are static and outlive a test, so SetUp clears them.
std::string run_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// Every box recorded ("caption|text|buttons", buttons joined by '/') and
// answered from the script (OK when it runs out).
struct RunBoxes {
  static inline std::vector<std::string> seen;
  static inline std::vector<int> answers;
  // The value returned is the zero-based place of the button: 1 on "OK/Revise" picks Revise. A -1
  // stands for a box closed without a button.
  static int answer(const MessageBoxRequest& r) {
    std::string buttons = run_narrow(r.buttons);
    for (char& c : buttons)
      if (c == '\n') c = '/';
    seen.push_back(run_narrow(r.caption) + "|" + run_narrow(r.text) + "|" + buttons);
    if (answers.empty()) return 0;
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

class SearchRunTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    RunBoxes::seen.clear();
    RunBoxes::answers.clear();
    saved_ = message_box_hook_set(RunBoxes::answer);
    open(w);
    box.window_set(&w);
    box.rect_set(Rect(10, 10, 300, 200));
    box.shown_set(true);
  }
  // Undoes SetUp in reverse: the box leaves the window before the window closes, and the former
  // hook is put back before the base fixture winds up.
  void TearDown() override {
    box.window_set(nullptr);
    close(w);
    message_box_hook_set(saved_);
    FormTest::TearDown();
  }
  // Clearing the history after the text is set keeps that change out of the undo checks, and the
  // caret goes to 0 because a run starts from the selection.
  void text_set(const char* text) {
    box.text_set(text);
    box.undo_clear();
    box.selection_set(0, 0);
  }
  std::string text() { return std::string(box.layout.text.c_str(), box.layout.text.length); }
  std::string selected() { return std::string(box.selection_text().c_str()); }
  // Leaves mode, direction, wrap and the other options as they stand, so a test that calls it
  // again carries these over.
  void engine_set(const char* search, const char* replacement = "", bool replace = false) {
    engine.search_text_set(search);
    engine.replace_text_set(String(replacement));
    engine.replace_mode = replace;
  }
  FormWindow w;
  EditboxControl box;
  SearchReplace engine;
  MessageBoxRunner saved_ = nullptr;
};

TEST_F(SearchRunTest, EmptySearchText) {
  text_set("abc");
  // A stale count shows that the run gives up before it resets anything: the 3 is still there
  // afterwards.
  engine.replacements = 3;
  int replaced = -1;
  EXPECT_EQ(engine.run(box, &replaced, false), search_run_empty);
  EXPECT_EQ(engine.replacements, 3);
  EXPECT_TRUE(RunBoxes::seen.empty());
}

TEST_F(SearchRunTest, FindFromTheSelectionAndReport) {
  text_set("one two one");
  engine_set("one");
  engine.report = true;
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  EXPECT_EQ(box.selection_start(), 0);
  EXPECT_EQ(box.selection_end(), 3);
  EXPECT_TRUE(box.has_focus());
  // The first match is still selected (0 to 3), so this run goes on from its end and reaches the
  // second "one" at 8.
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  EXPECT_EQ(box.selection_start(), 8);
  // Nothing after it: reported, without Revise unless offered.
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_nothing_found);
  engine.offer_revise = true;
  RunBoxes::answers = {1};
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_revise);
  EXPECT_EQ(RunBoxes::seen, (std::vector<std::string>{"Search|No occurrences have been found.|OK",
                                                      "Search|No occurrences have been found.|OK/Revise"}));
  // Backward (reversed for this run only) from the selection's start.
  EXPECT_EQ(engine.run(box, nullptr, true), search_run_done);
  EXPECT_EQ(box.selection_start(), 0);
  EXPECT_EQ(engine.direction, search_forward);
}

TEST_F(SearchRunTest, WrapAndTheStartingDirections) {
  text_set("one two one");
  engine_set("one");
  // Offset 9 lies inside the last "one" (8 to 11), so no whole match is left ahead and the run has
  // to go round to 0.
  box.selection_set(9, 9);
  engine.wrap = true;
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  EXPECT_EQ(box.selection_start(), 0);
  // Going round the end finds what lies before the starting point.
  engine_set("two");
  box.selection_set(8, 8);
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  EXPECT_EQ(box.selection_start(), 4);
  engine.wrap = false;
  engine_set("one");
  box.selection_set(11, 11);
  engine.direction = search_forward_from_start;
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  EXPECT_EQ(box.selection_start(), 0);
  // The starting direction counts for one run and then turns into the plain one, or a repeated
  // search would find the first match again and again.
  EXPECT_EQ(engine.direction, search_forward);
  box.selection_set(0, 0);
  engine.direction = search_backward_from_end;
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  EXPECT_EQ(box.selection_start(), 8);
  EXPECT_EQ(engine.direction, search_backward);
  // An asterisk search backward finds nothing.
  engine.mode = search_mode_asterisk;
  // The direction is still backward from the run before; forward, "o*e" would match "one".
  engine_set("o*e");
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_nothing_found);
}

TEST_F(SearchRunTest, LineConventionOfAMultiLineBox) {
  box.multi_line_set(true);
  text_set("a\nb\nc");
  engine_set("b\r\nc");
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  // The box keeps the text's bare line feeds, so "b" is at 2 and the match is three characters
  // long, 2 to 5, although the search text has four.
  EXPECT_EQ(box.selection_start(), 2);
  EXPECT_EQ(box.selection_end(), 5);
}

TEST_F(SearchRunTest, ReplaceWithoutPromptIsOneUndoStep) {
  text_set("aXaXa");
  engine_set("a", "bb", true);
  engine.replace_all = true;
  engine.report = true;
  EXPECT_EQ(engine.run_on_control(box, false), search_run_done);
  EXPECT_EQ(text(), "bbXbbXbb");
  EXPECT_EQ(engine.replacements, 3);
  // One undo takes back three replacements; a step for each would leave "bbXbbXa" here.
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(text(), "aXaXa");
  // One replacement.
  text_set("xa");
  EXPECT_EQ(engine.run_on_control(box, false), search_run_done);
  // Nothing found leaves no step behind.
  text_set("xyz");
  box.undo_clear();
  EXPECT_EQ(engine.run_on_control(box, false), search_run_nothing_found);
  // A run without a match must not leave an empty step, which would cost the user an undo that
  // changes nothing.
  EXPECT_EQ(box.undo_list.count, 0);
  EXPECT_EQ(RunBoxes::seen, (std::vector<std::string>{"Search|3 replacements were made.|OK",
                                                      "Search|1 replacement was made.|OK",
                                                      "Search|No occurrences have been found.|OK"}));
}

TEST_F(SearchRunTest, PromptYesNoStop) {
  text_set("cat cat cat");
  engine_set("cat", "dog", true);
  engine.prompt_on_replace = true;
  engine.replace_all = true;
  engine.undo_all_allowed = true;
  // Undo All appears from the second prompt on, since before the first Yes there is nothing to
  // take back.
  RunBoxes::answers = {search_prompt_yes, search_prompt_no, search_prompt_stop};
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_stopped_after_replacing);
  EXPECT_EQ(engine.replacements, 1);
  // The occurrence at which Stop was chosen counts neither as replaced nor as ignored: three
  // prompts, one of each.
  EXPECT_EQ(engine.ignored, 1);
  EXPECT_EQ(text(), "dog cat cat");
  EXPECT_EQ(RunBoxes::seen,
            (std::vector<std::string>{"Search and Replace|Replace this occurrence?|Yes/No/Stop",
                                      "Search and Replace|Replace this occurrence?|Yes/No/Stop/Undo All",
                                      "Search and Replace|Replace this occurrence?|Yes/No/Stop/Undo All"}));
}

TEST_F(SearchRunTest, PromptUndoAllStopAndClosing) {
  text_set("cat cat cat");
  engine_set("cat", "dog", true);
  engine.prompt_on_replace = true;
  engine.replace_all = true;
  engine.undo_all_allowed = true;
  RunBoxes::answers = {search_prompt_yes, search_prompt_yes, search_prompt_undo_all};
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_undone);
  EXPECT_EQ(text(), "cat cat cat");
  // The text is restored but the caret stays at the third "cat" (offset 8), where the last prompt
  // stood.
  EXPECT_EQ(box.caret, 8);
  // Stop before any replacement, and the prompt closed.
  box.selection_set(0, 0);
  RunBoxes::answers = {search_prompt_stop};
  // The result tells the two stops apart: with no replacement in this run it is
  // search_run_stopped, even though the run before made two.
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_stopped);
  box.selection_set(0, 0);
  RunBoxes::answers = {-1};
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_stopped);
  // Without replace-all: no Stop; Yes replaces once and the run ends.
  engine.replace_all = false;
  box.selection_set(0, 0);
  RunBoxes::seen.clear();
  RunBoxes::answers = {search_prompt_no, search_prompt_yes};
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  EXPECT_EQ(text(), "cat dog cat");
  EXPECT_EQ(RunBoxes::seen, (std::vector<std::string>{"Search and Replace|Replace this occurrence?|Yes/No",
                                                      "Search and Replace|Replace this occurrence?|Yes/No"}));
  // Prompting runs to the end: "No more occurrences".
  engine.replace_all = true;
  engine.report = true;
  box.selection_set(0, 0);
  RunBoxes::seen.clear();
  // Two replies are enough, as the "dog" in the middle is no match; the closing report takes the
  // default 0.
  RunBoxes::answers = {search_prompt_yes, search_prompt_yes};
  EXPECT_EQ(engine.run(box, nullptr, false), search_run_done);
  EXPECT_EQ(text(), "dog dog dog");
  EXPECT_EQ(RunBoxes::seen.back(), "Search|No more occurrences have been found.|OK");
}

TEST_F(SearchRunTest, ReplacementOfEachMode) {
  struct Row {
    int mode;
    const char* search;
    const char* replacement;
    const char* text;
    const char* after;
  };
  // The wildcards carry over what they matched: in "a*c*e" over "abcde" the stars hold "b" and
  // "d", so "*-*" gives "b-d". A star takes as little as it can, or "abbc abc" would be one match
  // instead of two.
  const Row rows[] = {
      {search_mode_plain, "%s", "%n%d", "a%sb%s", "a%n%db%n%d"},
      {search_mode_asterisk, "a*c", "x*z", "abbc abc", "xbbz xbz"},
      {search_mode_asterisk, "a*c*e", "*-*", "abcde", "b-d"},
      {search_mode_question_mark, "b?d", "?X", "abcd", "acX"},
      {search_mode_regex, "(\\d+)", "<$1>", "a1b22", "a<1>b<22>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.search);
    text_set(r.text);
    engine.mode = r.mode;
    engine_set(r.search, r.replacement, true);
    engine.replace_all = true;
    EXPECT_EQ(engine.run_on_control(box, false), search_run_done);
    EXPECT_EQ(text(), r.after);
  }
}

TEST_F(SearchRunTest, UTF16Box) {
  box.unicode_set();
  String w;
  w.assign_w(L"caf\x00E9 caf\x00E9");
  box.text_set_w(w.c_str_w());
  box.selection_set(0, 0);
  // The search text has the byte 0xE9 and the box holds U+00E9, so the run has to bring both to
  // one form before they can match.
  engine_set("caf\xE9", "tea", true);
  engine.replace_all = true;
  EXPECT_EQ(engine.run_on_control(box, false), search_run_done);
  EXPECT_EQ(run_narrow(box.layout.text), "tea tea");
}

TEST_F(SearchRunTest, PromptButtonsAndTips) {
  MessageBoxWindow prompt;
  search_prompt_buttons_add(prompt, true, true);
  // An assertion, because the loop below dereferences four buttons.
  ASSERT_EQ(prompt.button_count(), 4);
  const char* tips[] = {"Replace the occurrence.", "Ignore the occurrence.",
                        "Ignore the occurrence, and stop searching.",
                        "Stop, and undo all replacements that have been made."};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(prompt.button_at(i)->balloon_text.c_str()), tips[i]);
  EXPECT_EQ(run_narrow(prompt.button_captions_w), "Yes\nNo\nStop\nUndo All");
}

}  // namespace
