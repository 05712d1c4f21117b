// Links in the help viewer: target forms, topic numbers and "file:"
// halves (tables); then a hidden viewer window over documents compiled from
// small sources: follows through hyperlink_follow (shown topic, scroll
// place, history counted through Back, boxes through the box seam, shell
// calls through the shell seam), "file:" moves to a second document in a
// scratch folder, clicks at the centres of a link's items, hover cursor and
// balloon, and the panes' and the second start's ways in.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "qx/help/nqf_link_targets.h"

namespace nqf_help_links_tests {
namespace {

std::string text_of(const String& s) { return std::string(s.data ? s.data : "", size_t(s.length)); }

TEST(HelpLinkTargets, FormsAreTestedInOrderWithExactLowerCasePrefixes) {
  // rest is what the prefix leaves over, except for shell targets, which keep the whole address
  // because the shell needs its scheme, and invalid ones, whose whole text can then be quoted in
  // the error message.
  struct Row {
    const char* target;
    NQFTargetKind kind;
    const char* rest;
  } rows[] = {
      {"i:Printing", nqf_target_keyword, "Printing"},
      {"i:", nqf_target_keyword, ""},
      {"s:Deep end", nqf_target_section, "Deep end"},
      {"mailto:a@b.example", nqf_target_shell, "mailto:a@b.example"},
      {"http://x.example/p?q=1", nqf_target_shell, "http://x.example/p?q=1"},
      {"https:x", nqf_target_shell, "https:x"},
      {"file:other.nqf;topic:3", nqf_target_file, "other.nqf;topic:3"},
      {"toc:Book\\Two", nqf_target_contents, "Book\\Two"},
      {"topic:12", nqf_target_topic, "12"},
      {"I:Printing", nqf_target_invalid, "I:Printing"},
      {"HTTP://x", nqf_target_invalid, "HTTP://x"},
      {"Topic:3", nqf_target_invalid, "Topic:3"},
      {"i", nqf_target_invalid, "i"},
      {"ftp://x.example", nqf_target_invalid, "ftp://x.example"},
      {"", nqf_target_invalid, ""},
      {"topic", nqf_target_invalid, "topic"},
  };
  for (const Row& r : rows) {
    NQFTarget t = nqf_target_parse(String(r.target));
    EXPECT_EQ(t.kind, r.kind) << r.target;
    EXPECT_EQ(text_of(t.rest), r.rest) << r.target;
  }
}

TEST(HelpLinkTargets, TopicNumbersAreDigitsWithinThirtyTwoBits) {
  struct Row {
    const char* rest;
    bool ok;
    int32_t number;
  } rows[] = {
      {"0", true, 0},           {"3", true, 3},          {"0042", true, 42},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},           {"x", false, 0},          {"3x", false, 0},
      {"-1", false, 0},         {"+1", false, 0},         {" 1", false, 0},
  };
  for (const Row& r : rows) {
    // No row expects -7, so finding it afterwards shows that a refused text leaves the caller's
    // number untouched. 2147483648 is one above the 32-bit limit, and the long row of nines is too
    // large even for 64 bits, which would catch a reader that wraps around.
    int32_t n = -7;
    EXPECT_EQ(nqf_topic_number_read(String(r.rest), n), r.ok) << r.rest;
    EXPECT_EQ(n, r.ok ? r.number : -7) << r.rest;
  }
}

TEST(HelpLinkTargets, AFileTargetIsCutAtItsFirstSemicolon) {
  struct Row {
    const char* rest;
    const char* path;
    const char* further;
  } rows[] = {
      {"other.nqf", "other.nqf", ""},
      {"other.nqf;topic:3", "other.nqf", "topic:3"},
      {"other;", "other", ""},
      {"a;file:b;topic:2", "a", "file:b;topic:2"},
      {";topic:2", "", "topic:2"},
      {"", "", ""},
  };
  for (const Row& r : rows) {
    String path, further;
    // Only the first semicolon cuts, so a;file:b;topic:2 leaves file:b;topic:2, itself a file
    // target that can be split again. An empty path is passed on here; refusing it is left to the
    // follow.
    nqf_file_target_split(String(r.rest), path, further);
    EXPECT_EQ(text_of(path), r.path) << r.rest;
    EXPECT_EQ(text_of(further), r.further) << r.rest;
  }
}

TEST(HelpLinkTargets, AnIndexLinkWithoutKeywordUsesItsOwnText) {
  NQFLink link;
  link.target.assign("i");
  link.text.assign("Printing");
  // A lone lower-case i takes the link's visible text as its keyword. nqf_target_parse calls that
  // same bare i invalid, so the replacement must happen before the target is parsed.
  EXPECT_EQ(text_of(nqf_link_follow_target(link)), "i:Printing");
  link.target.assign("i:Other");
  EXPECT_EQ(text_of(nqf_link_follow_target(link)), "i:Other");
  link.target.assign("I");
  EXPECT_EQ(text_of(nqf_link_follow_target(link)), "I");
}

}  // namespace
}  // namespace nqf_help_links_tests

#include "qx/help/nqf_help_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/string_messages.h"
#include "qx/window/window_system.h"
#include "tests/forms/form_fixture.h"

namespace nqf_help_links_tests {
namespace {

String wide(const std::string& text) {
  String s;
  s.assign(text.c_str());
  return path_to_wide(s);
}
std::string narrow(const String& w) { return text_of(path_from_wide(w)); }
String wide_of(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str());
  return s;
}

// Topics 1 to 3: links of every form in topic 1 (the last one two runs
// apart), a far keyword and section in topic 2, a link to the second
// document in topic 3.
const char* first_source =
    "\\topic \\toc\"Intro\" \\index\"Start\" Intro \\link\"i\" Printing\\link , "
    "\\link\"topic:3\" third\\link , \\link\"http://example.com/x\" web\\link , "
    "\\link\"i:Nowhere\" bad\\link , \\link\"topic:2\" left\\tab right\\link\\para\r\n"
    "\\topic \\toc\"Book\\Printing\" \\index\"Printing\" Printing text\\para\r\n"
    "\\sety20000\\index\"Far\"\\section\"Deep\" far text\\section\\para\r\n"
    "\\topic \\toc\"Book\\Third\" Third \\link\"file:second.nqf;topic:3\" other\\link\\para\r\n";
// Like the first source, these begin with \topic, so the readable topics count from 1 and topic 0
// is the empty stretch before. The second document needs its three topics for targets with
// topic:3, the third one its two for topic:2.
const char* second_source =
    "\\topic \\toc\"B one\" one\\para\r\n\\topic \\toc\"B two\" two\\para\r\n\\topic \\toc\"B three\" three\\para\r\n";
const char* third_source = "\\topic \\toc\"C one\" c one\\para\r\n\\topic \\toc\"C two\" c two\\para\r\n";

struct Box {
  std::string caption;
  std::string text;
};
std::vector<Box> shown_boxes;
// Stands in for the real message box: it notes the texts and answers with the first button at
// once, so no box waits for a user and blocks the run. The list is global because the hook is a
// plain function.
int box_seen(const MessageBoxRequest& r) {
  shown_boxes.push_back({narrow(r.caption), narrow(r.text)});
  return box_button_first;
}

std::vector<std::wstring> shell_files;
std::vector<std::wstring> shell_verbs;
// ShellExecute reports success with a value above 32, so 33 is the smallest success; a test sets 2
// to play a failure.
INT_PTR shell_answer = 33;
HINSTANCE WINAPI shell_seen(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT show) {
  shell_files.push_back(file ? file : L"");
  // A null verb asks Windows for the default action, so it is recorded under a name of its own
  // that the tests can compare.
  shell_verbs.push_back(verb ? verb : L"(default)");
  EXPECT_EQ(show, SW_SHOWNORMAL);
  return reinterpret_cast<HINSTANCE>(shell_answer);
}

// Runs a viewer window over three documents written to a scratch folder, with message boxes and
// shell calls diverted to the recorders above. Each test starts on topic 1 of the first document
// with no Back step; restart() brings that state back between the rows of a table.
class HelpLinksTest : public FormTest {
 protected:
  static void SetUpTestSuite() {
    FormTest::SetUpTestSuite();
    balloon_help_install();
    string_messages_register();
  }

  void SetUp() override {
    FormTest::SetUp();
    // The process id keeps test runs at the same time from sharing a folder and deleting each
    // other's files.
    folder = path_join_w(temp_folder_w(), wide("qx-help-links-" + std::to_string(GetCurrentProcessId())));
    CreateDirectoryW(folder.c_str_w(), nullptr);
    first = write("first.nqf", first_source);
    second = write("second.nqf", second_source);
    third = write("third.nqf", third_source);
    // Both replacements are in place before the window opens, so a box or shell call made while it
    // opens or loads is recorded too. The earlier functions are kept so that TearDown can put them
    // back.
    boxes_before = message_box_hook_set(box_seen);
    shell_before = shell_execute_w_function_set(shell_seen);
    shown_boxes.clear();
    shell_files.clear();
    shell_verbs.clear();
    shell_answer = 33;
    ASSERT_TRUE(w.open());
    ShowWindow(w.hwnd, SW_SHOWNA);
    pump();
    ASSERT_TRUE(w.view.document_open(first));
    ASSERT_TRUE(w.view.topic_show(1, nqhelp_show_no_history));
  }

  void TearDown() override {
    // The window goes first, with its pending messages handled, while the recorders are still
    // installed; only then are the earlier functions put back. The files go before the folder
    // because RemoveDirectoryW removes only an empty one.
    w.close(close_no_ask | close_no_animation);
    pump();
    message_box_hook_set(boxes_before);
    shell_execute_w_function_set(shell_before);
    for (const String* f : {&first, &second, &third}) DeleteFileW(f->c_str_w());
    RemoveDirectoryW(folder.c_str_w());
    FormTest::TearDown();
  }

  String write(const char* name, const char* text) {
    String path = path_join_w(folder, wide(name));
    EXPECT_EQ(file_save_w(path, String(text)), 0);
    return path;
  }

  // Back at topic 1 of the first document with no history.
  void restart() {
    // The document is opened again only if a row moved to another one. topic_show comes before
    // history_clear, and navigation_update after it, so that the Back button also shows the
    // emptied history.
    if (!w.view.document_path_w.equals_nocase_str(first)) {
      ASSERT_TRUE(w.view.document_open(first));
    }
    w.view.topic_show(1, nqhelp_show_no_history);
    w.view.history_clear();
    w.view.navigation_update();
    shown_boxes.clear();
    shell_files.clear();
  }

  // How many moves Back makes until it can go no further.
  int back_moves() {
    // Counting takes the steps, so afterwards the view stands at the oldest place reached, and
    // anything about the target's own topic has to be checked first. The limit of 10 ends the loop
    // if going back never ran out.
    int n = 0;
    while (w.view.can_back() && n < 10) {
      w.view.history_back();
      ++n;
    }
    return n;
  }

  // The centre of drawn item k (counting items of kind 100 or above) of
  // link i of the shown topic, in window coordinates.
  Point link_centre(int i, int k = 0) {
    NQFTopic* t = w.view.topic_shown();
    EXPECT_NE(t, nullptr);
    if (!t || i >= t->links.count) return Point(-1, -1);
    NQFLink& link = *t->links.get(i);
    for (int n = link.first_item; n <= link.last_item; ++n) {
      DrawCommand* item = t->rendition.at(n);
      // Items with a code below draw_text are skipped without using up k, since the second test
      // runs only when the first is false. With k = 1 the first drawn item lowers k to 0 and the
      // second is taken.
      if (item->code < draw_text || k-- > 0) continue;
      Rect r = w.view.topic_rect_to_window(item->rect);
      return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    ADD_FAILURE() << "link " << i << " has no item " << k;
    return Point(-1, -1);
  }

  String folder, first, second, third;
  MessageBoxRunner boxes_before = nullptr;
  ShellExecuteWFunction shell_before = nullptr;
  NQFHelpWindow w;
};

// The rows show the two flag bits: 1 makes the move without a history entry, and 2 shows a box for
// a target that cannot be found or understood. Blank keywords, topic numbers that are malformed or
// out of range, and empty file paths fail without a box even with 2. Going to the topic already
// shown succeeds but adds no Back step.
TEST_F(HelpLinksTest, TargetsAreFollowedWithTheirFlags) {
  struct Row {
    const char* target;
    uint32_t flags;
    bool reached;
    int topic;
    int back_moves;
    const char* box;  // the error display's text, or null
    const char* shell;  // the shell's file, or null
  } rows[] = {
      {"i:PRINTING", 2, true, 2, 1, nullptr, nullptr},
      {"i:Printing", 1, true, 2, 0, nullptr, nullptr},
      {"i:Nowhere", 2, false, 1, 0, "The keyword \"Nowhere\" does not appear in the index.", nullptr},
      {"i:Nowhere", 0, false, 1, 0, nullptr, nullptr},
      {"i:", 2, false, 1, 0, nullptr, nullptr},
      {"i:   ", 2, false, 1, 0, nullptr, nullptr},
      {"s:DEEP", 2, true, 2, 1, nullptr, nullptr},
      {"s:Missing", 2, false, 1, 0, "There is no section named \"Missing\".", nullptr},
      {"toc:book\\third", 2, true, 3, 1, nullptr, nullptr},
      {"toc:Nope", 2, false, 1, 0, "There is no Table of Contents entry for \"Nope\".", nullptr},
      {"toc:Nope", 1, false, 1, 0, nullptr, nullptr},
      {"topic:3", 0, true, 3, 1, nullptr, nullptr},
      {"topic:3", 1, true, 3, 0, nullptr, nullptr},
      {"topic:1", 0, true, 1, 0, nullptr, nullptr},
      {"topic:0", 2, false, 1, 0, nullptr, nullptr},
      {"topic:4", 2, false, 1, 0, nullptr, nullptr},
      {"topic:99999999999", 2, false, 1, 0, nullptr, nullptr},
      {"topic:", 2, false, 1, 0, nullptr, nullptr},
      {"topic:2x", 2, false, 1, 0, nullptr, nullptr},
      {"Topic:3", 2, false, 1, 0, "The hyperlink \"Topic:3\" is invalid.", nullptr},
      {"I:Printing", 2, false, 1, 0, "The hyperlink \"I:Printing\" is invalid.", nullptr},
      {"HTTP://x", 2, false, 1, 0, "The hyperlink \"HTTP://x\" is invalid.", nullptr},
      {"i", 2, false, 1, 0, "The hyperlink \"i\" is invalid.", nullptr},
      {"ftp://x.example", 0, false, 1, 0, nullptr, nullptr},
      {"http://example.com/a b?c=1", 2, true, 1, 0, nullptr, "http://example.com/a b?c=1"},
      {"mailto:someone@example.com", 0, true, 1, 0, nullptr, "mailto:someone@example.com"},
      {"https:odd", 0, true, 1, 0, nullptr, "https:odd"},
      {"file:", 2, false, 1, 0, nullptr, nullptr},
      {"file:  ;topic:2", 2, false, 1, 0, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.target);
    restart();
    EXPECT_EQ(w.view.hyperlink_follow(String(r.target), r.flags), r.reached);
    EXPECT_EQ(w.view.current_topic, r.topic);
    ASSERT_EQ(shown_boxes.size(), r.box ? 1u : 0u);
    if (r.box) {
      EXPECT_EQ(shown_boxes[0].caption, "Error");
      EXPECT_EQ(shown_boxes[0].text, r.box);
    }
    ASSERT_EQ(shell_files.size(), r.shell ? 1u : 0u);
    if (r.shell) {
      EXPECT_EQ(narrow(wide_of(shell_files[0])), r.shell);
      EXPECT_EQ(shell_verbs[0], L"(default)");
    }
    EXPECT_EQ(back_moves(), r.back_moves);
    // back_moves() has walked back by now: a row with a history entry is on topic 1 again, and one
    // without it is still where the follow went, such as topic 2 for i:Printing with flag 1.
    EXPECT_EQ(w.view.current_topic, r.back_moves ? 1 : r.topic);
  }
  // The shell's failure is the follow's.
  restart();
  // 2 is in the range ShellExecute uses for errors. The follow must return false, but without a
  // box although flag 2 is given.
  shell_answer = 2;
  EXPECT_FALSE(w.view.hyperlink_follow(String("http://example.com/"), 2));
  EXPECT_TRUE(shown_boxes.empty());
}

TEST_F(HelpLinksTest, AKeywordOrSectionIsScrolledToTheTop) {
  for (const char* target : {"i:far", "s:deep"}) {
    SCOPED_TRACE(target);
    restart();
    ASSERT_TRUE(w.view.hyperlink_follow(String(target), 0));
    NQFTopic* t = w.view.topic_shown();
    ASSERT_NE(t, nullptr);
    NQFTargetKind kind = nqf_target_parse(String(target)).kind;
    int32_t* y = t->anchor_find(String(kind == nqf_target_keyword ? "i:far" : "s:deep"));
    ASSERT_NE(y, nullptr);
    // The source moves down by \sety20000 before the far text, so this anchor lies far enough
    // below the top that a view left unscrolled could not pass.
    EXPECT_GT(*y, 10000);
    // The scroll bar counts layout units.
    EXPECT_EQ(w.view.scroll_y(), *y);
  }
  // The topic's start for a keyword at its top.
  restart();
  ASSERT_TRUE(w.view.hyperlink_follow(String("i:printing"), 0));
  EXPECT_LT(w.view.scroll_y(), 1000);
}

TEST_F(HelpLinksTest, FileTargetsOpenTheOtherDocumentWithOneHistoryEntry) {
  const std::string second_path = narrow(second), third_path = narrow(third);
  const std::string missing = narrow(folder) + "\\missing.nqf";
  struct Row {
    std::string target;
    bool reached;
    const String* document;
    int topic;
    int boxes;
  } rows[] = {
      {"file:" + second_path + ";topic:3", true, &second, 3, 0},
      {"file:" + second_path, true, &second, 1, 0},
      {"file:" + second_path + ";", true, &second, 1, 0},
      {"file:" + second_path + ";file:" + third_path + ";topic:2", true, &third, 2, 0},
      // A chain broken in the middle stays on the last document opened.
      {"file:" + second_path + ";file:" + missing + ";topic:2", true, &second, 1, 1},
      {"file:" + second_path + ";i:nothing", true, &second, 1, 0},
  };
  // Each file part opens its document and hands the remainder on: the fourth row opens the second
  // document, then the third, and shows its topic 2. Once the first document is open, a later part
  // that fails still returns true; a missing file there brings a box, a missing keyword none. The
  // whole chain costs one Back step, which returns to the first document.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.target);
    restart();
    EXPECT_EQ(w.view.hyperlink_follow(String(r.target.c_str()), 2), r.reached);
    EXPECT_TRUE(w.view.document_path_w.equals_nocase_str(*r.document));
    EXPECT_EQ(w.view.current_topic, r.topic);
    EXPECT_EQ(static_cast<int>(shown_boxes.size()), r.boxes);
    EXPECT_EQ(back_moves(), 1);
    EXPECT_TRUE(w.view.document_path_w.equals_nocase_str(first));
    EXPECT_EQ(w.view.current_topic, 1);
  }
  // A document that does not open: reported by the open, the first stays.
  restart();
  EXPECT_FALSE(w.view.hyperlink_follow(String(("file:" + missing + ";topic:2").c_str()), 2));
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].caption, "Open Failed");
  EXPECT_TRUE(w.view.document_path_w.equals_nocase_str(first));
  EXPECT_EQ(w.view.current_topic, 1);
  EXPECT_FALSE(w.view.can_back()) << "no Back step to the same place";
  // Nor does it cut off the Forward steps.
  ASSERT_TRUE(w.view.hyperlink_follow(String("topic:3"), 0));
  // One step back from topic 3 makes a Forward step. A history entry written before the open was
  // known to succeed would cut it off.
  w.view.history_back();
  ASSERT_TRUE(w.view.can_forward());
  EXPECT_FALSE(w.view.hyperlink_follow(String(("file:" + missing).c_str()), 2));
  EXPECT_TRUE(w.view.can_forward());
}

TEST_F(HelpLinksTest, AFileTargetIsTakenInTheProgramFolderWithTheDefaultExtension) {
  String name = wide("qx-help-links-relative-" + std::to_string(GetCurrentProcessId()));
  String in_program = path_join_w(program_folder_w(), name);
  in_program.append_w(L".nqf");
  ASSERT_EQ(file_save_w(in_program, String(second_source)), 0);
  restart();
  // The link gives neither folder nor extension; the file was saved with both, so it is found only
  // if the follow adds the program folder and .nqf.
  EXPECT_TRUE(w.view.hyperlink_follow(String("file:") + path_from_wide(name) + String(";topic:2"), 2));
  EXPECT_TRUE(w.view.document_path_w.equals_nocase_str(in_program));
  EXPECT_EQ(w.view.current_topic, 2);
  DeleteFileW(in_program.c_str_w());
}

TEST_F(HelpLinksTest, ClicksFollowTheLinkUnderTheMouseWithMessages) {
  struct Row {
    int link;
    int item;
    bool reached;
    int topic;
    const char* box;
    const char* shell;
  } rows[] = {
      {0, 0, true, 2, nullptr, nullptr},  // "i" on the word Printing
      {1, 0, true, 3, nullptr, nullptr},
      {2, 0, true, 1, nullptr, "http://example.com/x"},
      {3, 0, false, 1, "The keyword \"Nowhere\" does not appear in the index.", nullptr},
      {4, 0, true, 2, nullptr, nullptr},
      {4, 1, true, 2, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.link * 10 + r.item);
    restart();
    // Measured after restart(), since window coordinates depend on the topic shown and on its
    // scroll position.
    Point p = link_centre(r.link, r.item);
    EXPECT_EQ(w.view.link_clicked(p.x, p.y), r.reached);
    EXPECT_EQ(w.view.current_topic, r.topic);
    ASSERT_EQ(shown_boxes.size(), r.box ? 1u : 0u);
    if (r.box) {
      EXPECT_EQ(shown_boxes[0].text, r.box);
    }
    ASSERT_EQ(shell_files.size(), r.shell ? 1u : 0u);
    if (r.shell) {
      EXPECT_EQ(narrow(wide_of(shell_files[0])), r.shell);
    }
    // The Back button follows the move at once.
    EXPECT_EQ((w.view.back_button.flags & control_disabled) == 0, r.topic != 1);
  }
  // Between the two runs of one link no drawn item lies: nothing happens.
  restart();
  Point left = link_centre(4, 0), right = link_centre(4, 1);
  ASSERT_LT(left.x + 4, right.x);
  NQFTopic* t = w.view.topic_shown();
  NQFLink& link = *t->links.get(4);
  std::vector<Rect> runs;
  for (int n = link.first_item; n <= link.last_item; ++n)
    if (t->rendition.at(n)->code >= draw_text) runs.push_back(w.view.topic_rect_to_window(t->rendition.at(n)->rect));
  // Looks for two neighbouring runs on the same line with more than 2 pixels between them and aims
  // at the middle: runs ending at 100 and starting at 140 give 120. If there is no such pair,
  // gap_x stays -1 and the assertion below stops the test.
  int gap_x = -1;
  for (size_t i = 1; i < runs.size() && gap_x < 0; ++i)
    if (runs[i].top == runs[i - 1].top && runs[i].left > runs[i - 1].right + 2)
      gap_x = (runs[i - 1].right + runs[i].left) / 2;
  ASSERT_GT(gap_x, 0);
  EXPECT_FALSE(w.view.link_clicked(gap_x, left.y));
  EXPECT_EQ(w.view.current_topic, 1);
  // A click drops the selection.
  w.view.select_all();
  EXPECT_TRUE(w.view.has_selection);
  w.view.link_clicked(gap_x, left.y);
  EXPECT_FALSE(w.view.has_selection);
}

TEST_F(HelpLinksTest, HoverShowsTheHandAndNamesExternalAddresses) {
  // Balloons are for controls on screen; the null driver paints nothing.
  w.view.painted = true;
  Point web = link_centre(2);
  w.view.link_hover(web.x, web.y);
  EXPECT_EQ(w.view.cursor, stock_cursor(cursor_hand));
  EXPECT_EQ(text_of(w.view.balloon_title), "External Hyperlink");
  EXPECT_EQ(text_of(w.view.balloon_text), "http://example.com/x");
  NQFTopic* t = w.view.topic_shown();
  NQFLink& link = *t->links.get(2);
  // The rectangle starts inside out, so the first unite gives just the first item. The view has to
  // hold the union of the link's drawn items, not only the one under the mouse.
  Rect expected(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int n = link.first_item; n <= link.last_item; ++n)
    if (t->rendition.at(n)->code >= draw_text) expected.unite(w.view.topic_rect_to_window(t->rendition.at(n)->rect));
  EXPECT_EQ(w.view.link_rect, expected);
  BalloonHelpWindow* balloon = balloon_help_window_get();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(text_of(balloon->text_control.text()), "http://example.com/x");
  ASSERT_TRUE(balloon->title);
  EXPECT_EQ(text_of(balloon->title->text_get()), "External Hyperlink");
  EXPECT_EQ(balloon_help_owner_get(), &w.view);
  // The same link again leaves the balloon waiting; leaving the view drops
  // it (the null driver never shows it: its timer is what waits).
  w.view.link_hover(web.x + 1, web.y);
  EXPECT_TRUE(balloon_help_timer_active());
  w.view.mouse_leave();
  // A left edge of INT_MAX is the view's mark for no link under the mouse; below, an internal link
  // has a rectangle although it has no balloon text.
  EXPECT_EQ(w.view.link_rect.left, INT_MAX);
  EXPECT_TRUE(w.view.balloon_text.is_empty());
  EXPECT_FALSE(balloon_help_timer_active());
  EXPECT_FALSE(balloon_help_is_shown());
  w.view.link_hover(web.x, web.y);
  EXPECT_TRUE(balloon_help_timer_active());
  // An internal link: the hand, no balloon text.
  Point inner = link_centre(1);
  w.view.link_hover(inner.x, inner.y);
  EXPECT_EQ(w.view.cursor, stock_cursor(cursor_hand));
  EXPECT_TRUE(w.view.balloon_text.is_empty());
  EXPECT_NE(w.view.link_rect.left, INT_MAX);
  // Off the links: the arrow and the hover forgotten.
  Rect v = w.view.view_rect();
  w.view.link_hover(v.right - 5, v.bottom - 5);
  EXPECT_EQ(w.view.cursor, stock_cursor(cursor_arrow));
  EXPECT_TRUE(w.view.balloon_text.is_empty());
  EXPECT_EQ(w.view.link_rect.left, INT_MAX);
  EXPECT_FALSE(w.view.link_hovered);
}

TEST_F(HelpLinksTest, PanesAndASecondStartFollowTheirEntries) {
  // An index entry chosen with the mouse; the index box's search only selects.
  int printing = -1;
  for (int i = 0; i < w.view.index_list.count(); ++i)
    if (w.view.index_list.entry_text(i) == "Printing") printing = i;
  ASSERT_GE(printing, 0);
  w.view.index_list.select(printing);
  // The reason passed to the hook decides: a selection made by the search only marks the entry and
  // returns false, a click with the left mouse button follows it.
  EXPECT_FALSE(w.list_changed_hook(&w.view.index_list, list_change_search));
  EXPECT_EQ(w.view.current_topic, 1);
  EXPECT_TRUE(w.list_changed_hook(&w.view.index_list, list_change_left_mouse));
  EXPECT_EQ(w.view.current_topic, 2);
  EXPECT_EQ(back_moves(), 1);
  // A contents node chosen with the mouse; a programmatic selection only selects.
  restart();
  ASSERT_TRUE(w.view.toc.select_path("Book\\Third", 0, tree_change_plain));
  EXPECT_EQ(w.view.current_topic, 1);
  ASSERT_TRUE(w.view.toc.select_path("Book\\Printing", 0, tree_change_mouse));
  EXPECT_EQ(w.view.current_topic, 2);
  // A favourite: its contents entry, with messages.
  restart();
  w.view.favorites.entry_add(String("Book\\Third"));
  w.view.favorites.entry_add(String("Gone"));
  EXPECT_TRUE(w.view.favorite_follow(0));
  EXPECT_EQ(w.view.current_topic, 3);
  // The entry Gone matches no contents path. A favourite is followed with messages, so its failure
  // gives a box, unlike the keywords sent by a second start below.
  EXPECT_FALSE(w.view.favorite_follow(1));
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].text, "There is no Table of Contents entry for \"Gone\".");
  // Command 11198 from a second start: the window restored, the keyword
  // followed without messages; a blank one does nothing.
  restart();
  ShowWindow(w.hwnd, SW_MINIMIZE);
  // The text is posted, not sent, so it arrives only when pump() handles the queue.
  hwnd_message_post_string(w.hwnd, nqhelp_command_keyword, String("printing"));
  pump();
  EXPECT_EQ(w.view.current_topic, 2);
  EXPECT_FALSE(IsIconic(w.hwnd));
  hwnd_message_post_string(w.hwnd, nqhelp_command_keyword, String("nowhere"));
  hwnd_message_post_string(w.hwnd, nqhelp_command_keyword, String("  "));
  pump();
  // Still topic 2 from the keyword before: neither an unknown nor a blank one moves the view.
  EXPECT_EQ(w.view.current_topic, 2);
  EXPECT_TRUE(shown_boxes.empty());
  // The keyword given at start: followed and the contents tree follows;
  // topic 1 when it is not found; no history either way.
  restart();
  w.view.start_topic_show(String("Printing"));
  EXPECT_EQ(w.view.current_topic, 2);
  EXPECT_EQ(narrow(w.view.toc.current_branch_path(tree_path_plain)), "Book\\Printing");
  EXPECT_FALSE(w.view.can_back());
  // Moves to topic 3 first, so that the fallback to topic 1 is a change the test can see.
  w.view.topic_show(3, nqhelp_show_no_history);
  w.view.start_topic_show(String("unknown"));
  EXPECT_EQ(w.view.current_topic, 1);
  EXPECT_TRUE(shown_boxes.empty());
}

}  // namespace
}  // namespace nqf_help_links_tests
