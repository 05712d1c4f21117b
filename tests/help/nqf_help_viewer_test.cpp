// The help viewer: its command line (tables of lines and of fatal lines),
// the hand-over to a running viewer, the keyword test, and the view's
// controls, panes and favourites.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "qx/help/help_viewer_main.h"
#include "qx/help/nqf_help_window.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/system/environment.h"
#include "qx/system/fatal.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_transform.h"
#include "qx/system/path_text.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/string_messages.h"
#include "tests/help/nqf_compile_support.h"
#include "tests/window/draw_test_support.h"

namespace {

// Builds wide text through assign_w. text_of reads single bytes, so the tests pass such a String
// through path_from_wide before they print or compare it.
String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Copies by length, so a zero byte inside the text does not end it. Null data is replaced by "",
// because std::string must not be built from a null pointer; the length is then expected to be 0.
std::string text_of(const String& s) { return std::string(s.data ? s.data : "", size_t(s.length)); }

// The switch needs its slash or dash, matches in either case and has to be a whole word: "/helpx"
// and "/h" fail, while "/Help" between a document and a /k argument is found. In quotes, "/help"
// counts as an ordinary parameter.
TEST(HelpViewerCommandLine, TheHelpSwitchIsAWholeSwitch) {
  struct Row {
    const wchar_t* line;
    bool expected;
  } rows[] = {
      {L"/help", true},           {L"-HELP", true},        {L"doc.nqfc /Help /k\"x\"", true},
      {L"help", false},           {L"/helpx", false},      {L"/h", false},
      {L"\"/help\"", false},      {L"", false},            {L"a b -hElP", true},
  };
  for (const Row& r : rows) EXPECT_EQ(command_line_has_help_switch(wide(r.line)), r.expected) << text_of(path_from_wide(wide(r.line)));
}

// A value follows its switch letter directly in quotes, and a missing closing quote lets it run to
// the end of the line, so /c"open end gives "open end". Without /c the caption is "NQHelp". In the
// last row the escape ends before the x, which is no hex digit, and the letter U+0416 is expected
// back as a question mark in the narrow caption.
TEST(HelpViewerCommandLine, ArgumentsGiveCaptionKeywordDocumentAndTestMode) {
  struct Row {
    const wchar_t* line;
    const char* caption;
    const char* keyword;
    const char* document_name;  // the name part of the absolute document path
    bool test_mode;
  } rows[] = {
      {L"/help", "NQHelp", "", "", false},
      {L"/help doc.nqfc /c\"My Help\" /k\"introduction\"", "My Help", "introduction", "doc.nqfc", false},
      {L"-HELP -C\"Caps\" -K\"two words\"", "Caps", "two words", "", false},
      {L"/help /c\"open end", "open end", "", "", false},
      {L"/help \"my doc.nqf\"", "NQHelp", "", "my doc.nqf", false},
      {L"/help /t\"keys.txt\" /help", "NQHelp", "keys.txt", "", true},
      {L"/help /c\"\x0416x\"", "?x", "", "", false},
  };
  for (const Row& r : rows) {
    NQHelpCommandLine line;
    nqhelp_command_line_parse(wide(r.line), line);
    EXPECT_EQ(text_of(line.caption), r.caption);
    EXPECT_EQ(line.test_mode, r.test_mode);
    // The keyword field has two uses. After /t it holds the path of the test file as wide text and
    // needs converting; otherwise it holds the narrow keyword, which is compared as it stands.
    if (r.test_mode) {
      EXPECT_EQ(text_of(path_from_wide(line.keyword)), r.keyword);
    } else {
      EXPECT_EQ(text_of(line.keyword), r.keyword);
    }
    // The parser makes the document path absolute from the current folder, which differs between
    // runs, so just its name part is compared. With no document the path is empty and so is the
    // name.
    String name = path_name_part_w(path_to_wide(line.document));
    EXPECT_EQ(text_of(path_from_wide(name)), r.document_name);
    if (line.document.length > 0) {
      EXPECT_TRUE(path_is_absolute_w(path_to_wide(line.document)));
    }
  }
}

// Prints the fatal text to stderr, the stream a death test matches its pattern against. Carriage
// returns and line feeds become bars so that the message stays on one line, and the flush gets it
// out before the process ends.
int fatal_print_w(const wchar_t* text) {
  String s;
  s.assign_w(text);
  std::string narrow = text_of(path_from_wide(s));
  for (char& c : narrow)
    if (c == '\r' || c == '\n') c = '|';
  std::fprintf(stderr, "[%s]\n", narrow.c_str());
  std::fflush(stderr);
  return 0;
}

TEST(HelpViewerCommandLineDeathTest, BadArgumentsAreFatal) {
  struct Row {
    const wchar_t* line;
    const char* message;
  } rows[] = {
      {L"/help /x", "Invalid command line switch:\r\n/x"},
      {L"/help /cnoquote", "Invalid command line switch:\r\n/cnoquote"},
      {L"/help /knoquote", "Invalid command line switch:\r\n/knoquote"},
      {L"/help /t\"f.txt\" /c\"after\"", "Invalid command line switch:\r\n/c\"after\""},
      {L"/help a.nqf b.nqf", "Invalid command line parameter:\r\nb.nqf"},
  };
  for (const Row& r : rows) {
    std::string pattern = r.message;
    // Turns each line break of the expected text into two escaped bars, as fatal_print_w prints
    // them; a bare bar could be read as a regular expression operator. The search may resume at
    // the same index because the replacement holds no line break. "switch:\r\n/x" becomes
    // "switch:\|\|/x".
    for (size_t i = 0; (i = pattern.find("\r\n", i)) != std::string::npos;) pattern.replace(i, 2, "\\|\\|");
    // The statement runs in a child process, so the callback installed there does not reach the
    // other tests. The parser must end that process itself with code 1; returning normally fails
    // the row.
    EXPECT_EXIT(
        {
          set_fatal_callback_w(fatal_print_w);
          NQHelpCommandLine line;
          nqhelp_command_line_parse(wide(r.line), line);
        },
        ::testing::ExitedWithCode(1), pattern);
  }
}

// A window of the viewer's class, made by the test, receives the keyword.
TEST(HelpViewerHandOver, TheKeywordReachesAWindowOfTheClassAndCaption) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "NQF Help Window";
  RegisterClassA(&wc);
  // Same caption, but class STATIC: the hand-over must look at the class as well as at the
  // caption. The style is 0, so the window is top level and not shown, which is enough for a
  // search by name.
  HWND other = CreateWindowA("STATIC", "Hand-over test", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(nqhelp_hand_over(String("Hand-over test"), String("x"))) << "a window of another class";
  DestroyWindow(other);
  // With the STATIC window gone, no window carries the caption, so there is nobody to hand over
  // to, although the class is registered by now.
  EXPECT_FALSE(nqhelp_hand_over(String("Hand-over test"), String("x")));
  HWND target = CreateWindowA("NQF Help Window", "Hand-over test", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(nqhelp_hand_over(String("Hand-over test"), String("cell move mode")));
  MSG msg{};
  // PeekMessageA returns posted messages, not sent ones, so finding it here shows that the keyword
  // was posted and that the sender did not wait for an answer. The filter on one message number
  // skips whatever else is queued for the window.
  ASSERT_TRUE(PeekMessageA(&msg, target, string_message_id(), string_message_id(), PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM(nqhelp_command_keyword));
  char name[300] = {};
  // The keyword travels as a global atom in lParam, with "!" put before it. The receiver deletes
  // the atom after reading it, otherwise its entry would stay in the system's table. An atom name
  // has at most 255 characters, so 300 bytes hold it.
  GlobalGetAtomNameA(ATOM(msg.lParam), name, sizeof name);
  GlobalDeleteAtom(ATOM(msg.lParam));
  EXPECT_STREQ(name, "!cell move mode");
  // A blank keyword only brings the window forward.
  EXPECT_TRUE(nqhelp_hand_over(String("Hand-over test"), String("   ")));
  EXPECT_FALSE(PeekMessageA(&msg, target, string_message_id(), string_message_id(), PM_REMOVE));
  // The window has to go before its class does, since a class cannot be unregistered while one of
  // its windows exists.
  DestroyWindow(target);
  // The class is the viewer's own for the window tests that follow.
  UnregisterClassA("NQF Help Window", GetModuleHandleA(nullptr));
}

// A small document with the index keywords Alpha, beta and Gamma Ray. The backslash inside
// "One\Two" makes Two a child of One in the contents. The tests below count on these three
// keywords and on this nesting.
const char* three_keywords = "pre\\topic \\toc\"One\" \\index\"Alpha\" \\index\"beta\" x\\topic \\toc\"One\\Two\" "
                             "\\index\"Gamma Ray\" y";

// Lines are trimmed, blank ones are not counted and case is ignored: the first row has four lines,
// one of them empty, and yields 3 keywords. A line may end in a bare line feed, and the last may
// have no end at all, as "zz" shows. Unknown words are listed in the order of the input.
TEST(HelpViewerKeywordTest, KeywordsAreCheckedAgainstTheIndex) {
  CompiledSource s(three_keywords);
  ASSERT_TRUE(s.compile());
  struct Row {
    const char* lines;
    const char* answer;
  } rows[] = {
      {"alpha\r\n  BETA \r\n\r\ngamma ray\r\n", "3 keywords are all valid"},
      {"", "0 keywords are all valid"},
      {"alpha\r\ndelta\r\nbeta\nzz", "Invalid keywords:\r\ndelta\r\nzz\r\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(text_of(nqhelp_keywords_check(s.doc, String(r.lines))), r.answer);
}

// The file has to lie directly in the temporary folder: one level down, in "sub", is refused. The
// test creates none of these files, so the answer does not depend on the file being there.
TEST(HelpViewerKeywordTest, OnlyAFileInTheTemporaryFolderIsDeletable) {
  String temp = temp_folder_w();
  EXPECT_TRUE(nqhelp_test_file_deletable(path_join_w(temp, wide(L"QXT1.tmp"))));
  EXPECT_FALSE(nqhelp_test_file_deletable(wide(L"c:\\users\\keys.txt")));
  EXPECT_FALSE(nqhelp_test_file_deletable(path_join_w(path_join_w(temp, wide(L"sub")), wide(L"k.txt"))));
}

// These values are in place as soon as the view is constructed; no window is opened and
// panes_build is not called.
TEST(HelpView, ControlsCarryTheirNamesLimitsCommandsAndGlyphs) {
  NQFHelpView v;
  EXPECT_EQ(text_of(v.toc.name), "TOC");
  EXPECT_EQ(text_of(v.index_search.name), "IndexSearch");
  EXPECT_EQ(text_of(v.index_search.label), "Search: ");
  EXPECT_EQ(text_of(v.index_list.name), "IndexList");
  EXPECT_EQ(text_of(v.search.name), "Search");
  EXPECT_EQ(text_of(v.search_results.name), "SearchResults");
  EXPECT_EQ(text_of(v.favorites.name), "Favorites");
  EXPECT_EQ(text_of(v.fav_topic.name), "FavTopic");
  // The casts give the braced list one element type, so that both boxes can be checked in the same
  // loop against the shared text limit.
  for (EditboxControl* box : {static_cast<EditboxControl*>(&v.index_search), static_cast<EditboxControl*>(&v.search)})
    EXPECT_EQ(box->max_length, nqhelp_text_limit);
  EXPECT_EQ(v.index_search.history_limit, 40);
  EXPECT_TRUE(v.highlight_box.is_checked());
  ASSERT_NE(v.search.feature_button_get(0), nullptr);
  ASSERT_NE(v.fav_topic.feature_button_get(0), nullptr);
  // Previous and next have a repeat interval of 180; back, forward and tools have 0.
  struct Row {
    ButtonControl* button;
    int glyph;
    int repeat;
  } rows[] = {
      {&v.back_button, 27, 0},      {&v.forward_button, 23, 0}, {&v.previous_button, 21, 180},
      {&v.next_button, 25, 180},    {&v.tools_button, 77, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.button->glyph, r.glyph);
    EXPECT_EQ(r.button->repeat_interval, r.repeat);
  }
  EXPECT_EQ(text_of(v.splitter.name), "Splitter");
  EXPECT_DOUBLE_EQ(v.splitter.value, 0.3);
  EXPECT_DOUBLE_EQ(v.splitter.default_value.to_double(), 0.3);
}

TEST(HelpView, PanesHoldTheFoldersAndTheDocumentsEntries) {
  NQFHelpView v;
  v.panes_build();
  ASSERT_EQ(v.drawer.folder_count(), 4);
  const char* names[] = {"Contents", "Index", "Search", "Favorites"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text_of(v.drawer.folder_at(i)->name), names[i]);
  ASSERT_TRUE(v.source_set(String(three_keywords)));
  // Nested contents: "One" holds "Two".
  TreeControlBranch* one = v.toc.child_find("One", nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_NE(v.toc.child_find("Two", one), nullptr);
  // The top level holds One alone. Two comes from the path "One\Two" and joins the existing branch
  // instead of making a second One.
  EXPECT_EQ(v.toc.child_count(nullptr), 1);
  // The order ignores case: beta stands between Alpha and Gamma Ray, where a comparison by
  // character code would put the lower-case word last.
  ASSERT_EQ(v.index_list.count(), 3);
  EXPECT_EQ(text_of(v.index_list.entry_text(0)), "Alpha");
  EXPECT_EQ(text_of(v.index_list.entry_text(2)), "Gamma Ray");
  // The panes follow a compiled read; a damaged one clears the topics.
  StringStream out;
  ASSERT_TRUE(v.document.compiled_write(out));
  NQFHelpView w;
  w.panes_build();
  ASSERT_TRUE(w.compiled_open(out.text));
  EXPECT_EQ(w.index_list.count(), 3);
  // Opening a compiled document fills the panes but selects no topic; -1 means that none is
  // current.
  EXPECT_EQ(w.current_topic, -1);
  // The failed read comes after a good one on the same view, so the count of 0 below shows that
  // the old topics are dropped, not kept.
  EXPECT_FALSE(w.compiled_open(String("broken")));
  EXPECT_EQ(w.document.topics.count, 0);
}

// Blank text adds nothing, and the comparison with the existing favourites ignores case, so
// "EDITING CELLS" is taken as the entry already there.
TEST(HelpView, AFavoriteIsAddedOnce) {
  NQFHelpView v;
  v.panes_build();
  v.favorite_add();
  EXPECT_EQ(v.favorites.count(), 0) << "blank topic text";
  v.fav_topic.text_set("Editing cells");
  v.favorite_add();
  v.fav_topic.text_set("EDITING CELLS");
  v.favorite_add();
  EXPECT_EQ(v.favorites.count(), 1);
}

// The reset leaves an inverted rectangle, its left edge at INT_MAX and its bottom at INT_MIN, so
// the old link's area no longer matches a mouse position.
TEST(HelpView, ResettingTheLinkBalloonForgetsTheRectangle) {
  NQFHelpView v;
  v.balloon_title.assign("t");
  v.link_rect = Rect(1, 2, 3, 4);
  v.link_balloon_reset();
  EXPECT_EQ(v.balloon_title.length, 0);
  EXPECT_EQ(v.link_rect.left, INT_MAX);
  EXPECT_EQ(v.link_rect.bottom, INT_MIN);
}

}  // namespace

namespace {

TEST(HelpView, KeysRunTheirCommands) {
  NQFHelpView v;
  int count = 0;
  const NQFHelpKey* keys = nqhelp_view_keys(&count);
  EXPECT_EQ(count, 15);
  for (int i = 0; i < count; ++i) {
    // The map's key packs two numbers: the key code in the low 32 bits and the modifiers above
    // them. Modifiers of 5 add 5 shifted left by 32. The key is made unsigned first, so that a
    // negative value could not spill into the upper half.
    uint64_t code = uint32_t(keys[i].key) | (uint64_t(keys[i].modifiers) << 32);
    int32_t* command = v.accelerators.value_find(code);
    ASSERT_NE(command, nullptr) << i;
    EXPECT_EQ(*command, keys[i].command);
  }
  EXPECT_EQ(keys[0].command, 11558);
  EXPECT_EQ(keys[count - 1].command, 11407);
  EXPECT_EQ(keys[count - 1].modifiers, 5);
}

}  // namespace

#include "tests/forms/form_fixture.h"

namespace {

// An empty subclass, so that these tests use FormTest's set-up under a suite name of their own.
class HelpWindowTest : public FormTest {};

TEST_F(HelpWindowTest, TheWindowHasItsClassSizeAndPanes) {
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  char class_text[64] = {};
  GetClassNameA(w.hwnd, class_text, sizeof class_text);
  EXPECT_STREQ(class_text, "NQF Help Window");
  RECT r{};
  GetWindowRect(w.hwnd, &r);
  EXPECT_NEAR(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) * 0.8, 1);
  EXPECT_NEAR(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN) * 0.8, 1);
  EXPECT_EQ(w.view.drawer.folder_count(), 4);
  // The document's width follows the view's width.
  EXPECT_EQ(w.view.document.available_width,
            int32_t((w.view.view_rect().right - w.view.view_rect().left + 1) * w.view.layout_scale));
  // A second viewer for the same caption hands over instead.
  w.caption_set("Help window test");
  // The window is found by its class and by the caption set just before; the caption it opened
  // with would not match here.
  EXPECT_TRUE(nqhelp_hand_over(String("Help window test"), String()));
  w.close(0);
  pump();
}

// The splitter divides the client: the pane left of it, the document right
// of it; moving it lays the window out again.
TEST_F(HelpWindowTest, TheSplitterDividesThePaneFromTheDocument) {
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  RECT client{};
  GetClientRect(w.hwnd, &client);
  for (double fraction : {0.3, 0.5}) {
    w.view.splitter.value_set(fraction);
    pump();
    // GetClientRect gives a right edge one past the last pixel, hence the minus 1. For a client
    // from 0 to 1000 and a fraction of 0.3 the split is int(999 * 0.3), which is 299.
    const int split = client.left + int((client.right - 1 - client.left) * fraction);
    EXPECT_EQ(w.view.splitter.rect.left, split) << fraction;
    // The controls' rectangles include their right edge, so the comparison is strict: equal values
    // would mean one shared pixel column.
    EXPECT_LT(w.view.drawer.rect.right, w.view.splitter.rect.left) << fraction;
    EXPECT_GT(w.view.rect.left, w.view.splitter.rect.right) << fraction;
  }
  w.close(0);
  pump();
}

// Options > Selection mode holds before any topic is shown, and for the
// first topic shown.
TEST_F(HelpWindowTest, TheSelectionModeChosenBeforeATopicHolds) {
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.source_set(String(three_keywords)));
  ASSERT_EQ(w.view.rendition, nullptr);
  for (int mode : {int(nqf_select_rectangle), int(nqf_select_block)}) {
    // The command takes the new mode from menu_mode and not from its arguments, so the field must
    // be set before on_command runs.
    w.view.menu_mode = mode;
    EXPECT_TRUE(w.on_command(nqf_command_selection_mode, 0));
    EXPECT_EQ(w.view.selection_mode, mode);
  }
  // An empty name shows the starting topic and creates the rendition. The block mode, chosen last
  // while there was none, must carry over to it.
  w.view.start_topic_show(String());
  ASSERT_NE(w.view.rendition, nullptr);
  EXPECT_EQ(w.view.selection_mode, nqf_select_block);
  w.close(0);
  pump();
}

// The button row: each button as wide as its caption and glyph want in the
// interface font (none cut short), side by side, all of one height.
TEST_F(HelpWindowTest, TheButtonsAreSizedFromTheirCaptions) {
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ButtonControl* row[] = {&w.view.back_button, &w.view.forward_button, &w.view.previous_button,
                          &w.view.next_button, &w.view.tools_button};
  for (int i = 0; i < 5; ++i) {
    ButtonControl& b = *row[i];
    SCOPED_TRACE(b.text_get().c_str());
    // The rectangle includes its last pixel, so its width is right minus left plus 1.
    EXPECT_GE(b.rect.right - b.rect.left + 1, b.width_preferred_get());
    EXPECT_GE(b.rect.bottom - b.rect.top + 1, b.height_preferred_get(INT_MAX));
    EXPECT_EQ(b.rect.top, row[0]->rect.top);
    if (i > 0) {
      EXPECT_GT(b.rect.left, row[i - 1]->rect.right);
    }
  }
  // The pane and the document lie below the row.
  EXPECT_GT(w.view.drawer.rect.top, w.view.back_button.rect.bottom);
  EXPECT_GT(w.view.rect.top, w.view.back_button.rect.bottom);
  w.close(0);
  pump();
}

// One text the contents tree wrote on a metafile: the text, how far its
// glyphs reach (the sum of the advances it was drawn with) and how much room
// its clip rectangle leaves right of its start.
struct DrawnLabel {
  std::wstring text;
  int reach = 0;
  int room = 0;
};

// Called by the metafile enumeration for each record. It returns 1 for the records it skips too,
// because 0 would stop the enumeration before later texts are seen.
int CALLBACK drawn_label_collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
  if (record->iType != EMR_EXTTEXTOUTW) return 1;
  auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
  const char* base = reinterpret_cast<const char*>(r);
  DrawnLabel label;
  // offString and offDx are byte offsets from the start of the record, not from the emrtext part,
  // so both are added to base. The text has no terminating zero and is taken by its count.
  label.text.assign(reinterpret_cast<const wchar_t*>(base + r->emrtext.offString), r->emrtext.nChars);
  const INT* dx = reinterpret_cast<const INT*>(base + r->emrtext.offDx);
  for (DWORD i = 0; i < r->emrtext.nChars; ++i) label.reach += dx[i];
  // Compared with reach later: a text starting at x 20 with its clip edge at 95 has room 75, so
  // seven advances of 10 fit and eight do not.
  label.room = r->emrtext.rcl.right - r->emrtext.ptlReference.x;
  reinterpret_cast<std::vector<DrawnLabel>*>(out)->push_back(label);
  return 1;
}

// The contents tree shows each entry whole: its glyphs go where the entry's
// box was measured (the font's advances and kerning), so the clip never
// cuts the last letter off, at any size of the interface font. Read from
// the records of a metafile the tree is drawn on.
TEST_F(HelpWindowTest, ContentsEntriesAreDrawnWhole) {
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.source_set(String(
      "\\topic \\toc\"Options menu\" a\\topic \\toc\"Table menu\" b\\topic \\toc\"Column menu\" c"
      "\\topic \\toc\"Edit menu\" d\\topic \\toc\"Tab Topic\" e")));
  TreeControl& tree = w.view.toc;
  for (double scale : {0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.5}) {
    tree.font_scale = scale;
    // Setting the scale alone is not enough; the tree has to rebuild its font before it is drawn.
    tree.font_update();
    pump();
    std::vector<DrawnLabel> labels;
    painted_records_visit([&](Canvas& canvas) { tree.draw(canvas); }, drawn_label_collect, &labels);
    int entries = 0;
    for (const DrawnLabel& label : labels) {
      // Four of the entries contain "menu" and the fifth is "Tab Topic", so other texts on the
      // metafile are passed over.
      if (label.text.find(L"menu") == std::wstring::npos && label.text != L"Tab Topic") continue;
      ++entries;
      EXPECT_LE(label.reach, label.room) << std::string(label.text.begin(), label.text.end()) << " is cut off at scale "
                                         << scale;
    }
    // Without this count the loop would also pass if the tree drew nothing. It further requires
    // that an entry is written as one record, not in pieces.
    EXPECT_EQ(entries, 5) << scale;
  }
  w.close(0);
  pump();
}

// Typing in the index box sends 11557 to the window.
class IndexCommandWindow : public NQFHelpWindow {
 public:
  std::vector<int> commands;
  bool on_command(int id, LPARAM source) override {
    // The number is noted first and the command then goes on to the real window, so the viewer
    // behaves as usual while it is watched.
    commands.push_back(id);
    return NQFHelpWindow::on_command(id, source);
  }
};

TEST_F(HelpWindowTest, ATextChangeInTheIndexBoxSendsItsCommand) {
  // The edit boxes tell their window of a change through the hooks the
  // program's start-up installs.
  stdcontrols_install();
  IndexCommandWindow w;
  ASSERT_TRUE(w.open());
  w.view.index_search.insert_text(String("a"), 0, editbox_select_none);
  pump();
  EXPECT_EQ(text_of(w.view.index_search.text_get()), "a");
  int typed = 0;
  // The comparison adds 1 for a match. One inserted letter must send the command exactly once, not
  // once for each notification on the way.
  for (int id : w.commands) typed += id == nqhelp_command_index_typed;
  EXPECT_EQ(typed, 1);
  // The other boxes do not send it.
  w.commands.clear();
  w.view.search.insert_text(String("a"), 0, editbox_select_none);
  pump();
  for (int id : w.commands) EXPECT_NE(id, nqhelp_command_index_typed);
  w.close(0);
  pump();
}

}  // namespace

#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"

namespace {

std::wstring opened_address;
// Takes the place of the shell call, so that no browser starts. ShellExecute reports success with
// a value above 32, hence 33; a null file is stored as empty text.
HINSTANCE WINAPI shell_record(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  opened_address = file ? file : L"";
  return reinterpret_cast<HINSTANCE>(33);
}

// Drives the modal dialog from inside: it collects the text of the controls in form order, then
// presses the button whose text equals press, or posts OK when press is null or no button matches.
class AboutScript : public Dialog {
 public:
  const char* press = nullptr;
  std::vector<std::string> texts;
  void on_modal_start() override {
    ButtonControl* target = nullptr;
    for (int i = 0; i < form.count(); ++i) {
      Control* c = form.control_at(i);
      texts.push_back(c->text_get().c_str());
      auto* b = dynamic_cast<ButtonControl*>(c);
      if (b && press && texts.back() == press) target = b;
    }
    if (target) {
      button_pressed_hook(target);
    } else {
      command_post(form_command_ok);
    }
  }
};

TEST_F(HelpWindowTest, AboutShowsTheLineAndOpensTheSiteThroughItsButton) {
  // The address is global, so the test puts in one of its own and gives the old pointer back at
  // the end, as it does with the shell function.
  const char* saved = vendor_info.maker_site_address;
  vendor_info.maker_site_address = "https://example.com/maker";
  ShellExecuteWFunction before = shell_execute_w_function_set(shell_record);
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  struct Row {
    const char* press;
    bool opened;
  } rows[] = {{nullptr, false}, {"https://example.com/maker", true}};
  for (const Row& r : rows) {
    opened_address.clear();
    AboutScript d;
    d.no_state_exchange = true;
    d.press = r.press;
    w.about_show(d);
    pump();
    // Stops the test before the fixed positions 0, 1 and 3 are read from a form that is too short.
    ASSERT_GE(d.texts.size(), 5u);
    EXPECT_EQ(d.texts[0], "Orvantis Help System 15.0");
    EXPECT_DOUBLE_EQ(d.form.control_at(0)->font_scale, 1.4);
    // The framework's About picture (BINARY 2025), 7 units wide.
    auto* picture = dynamic_cast<PictureImageControl*>(d.form.control_at(1));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->picture_held(), nullptr);
    EXPECT_EQ(picture->width_preferred_get(), units_to_pixels_int(7, picture->window));
    EXPECT_EQ(d.texts[3], "OK");
    EXPECT_EQ(d.default_control, d.form.control_at(3));
    // Compares two truths: the OK row must leave the address empty, and the button row must have
    // passed exactly this address to the shell.
    EXPECT_EQ(opened_address == L"https://example.com/maker", r.opened);
  }
  shell_execute_w_function_set(before);
  vendor_info.maker_site_address = saved;
  w.close(0);
  pump();
}

}  // namespace

#include "qx/system/file_ops.h"

namespace {

std::vector<std::string> boxes;
uint32_t box_style = 0;
// Answers in place of a real message box, which would block the test, and keeps the text so that
// the tests can count and read what was shown.
int box_record(const MessageBoxRequest& r) {
  boxes.push_back(text_of(path_from_wide(r.text)));
  box_style = r.style;
  return box_button_first;
}

TEST_F(HelpWindowTest, TestModeChecksTheFileAndDeletesOnlyATemporaryOne) {
  MessageBoxRunner before = message_box_hook_set(box_record);
  String here;
  here.assign_w(L"keys-kept.txt");
  // Gives the bare name the current folder, which must not be the temporary one, or the file would
  // be deleted and this row would fail.
  path_make_absolute_in_current_folder_w(here);
  struct Row {
    String file_w;
    const char* box;
    bool gone;
  } rows[] = {
      {path_join_w(temp_folder_w(), wide(L"QXThelp.tmp")), "Invalid keywords:\r\ndelta\r\n", true},
      {here, "Invalid keywords:\r\ndelta\r\n", false},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(file_save_w(r.file_w, String("alpha\r\nbeta\r\ndelta\r\n")), 0);
    NQFHelpWindow w;
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.view.source_set(String(three_keywords)));
    boxes.clear();
    nqhelp_keywords_test(w, r.file_w);
    pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], r.box);
    EXPECT_EQ(path_exists_w(r.file_w), !r.gone);
    // The test run closes the viewer's window in both rows, whether or not the file was deleted.
    EXPECT_FALSE(IsWindow(w.hwnd));
    // Clears away the file that was kept; for the temporary one there is nothing left to delete.
    DeleteFileW(r.file_w.c_str_w());
  }
  message_box_hook_set(before);
}

// The viewer's message loop reached: a thread timer set while the box shows
// fires only there, and closes the viewer.
struct LoopSeen {
  // The members are static because the timer procedure and the box hook are plain functions with
  // no pointer to an object.
  static inline bool ran = false;
  static inline bool viewer_shown = false;
  static inline UINT_PTR timer = 0;
  static void CALLBACK fired(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    timer = 0;
    ran = true;
    HWND viewer = FindWindowW(L"NQF Help Window", nullptr);
    viewer_shown = viewer && IsWindowVisible(viewer);
    // The close is posted, not sent, so the timer procedure returns before the viewer starts to
    // shut down.
    if (viewer) PostMessageW(viewer, WM_CLOSE, 0, 0);
  }
  static int box(const MessageBoxRequest& r) {
    box_record(r);
    // A timer without a window is delivered through the thread's message loop. The hook itself
    // returns at once and runs no loop, so the callback proves that the viewer went on to its own.
    // A second box does not start another timer.
    if (!timer) timer = SetTimer(nullptr, 0, 10, fired);
    return box_button_first;
  }
};

// A test file that cannot be opened, given to the viewer's real start: the
// failure is shown and the viewer stays open on its document until closed.
TEST_F(HelpWindowTest, TestModeWithAMissingFileReportsItAndTheViewerStays) {
  String document = path_join_w(temp_folder_w(), wide(L"QXTstays.nqf"));
  ASSERT_EQ(file_save_w(document, String(three_keywords)), 0);
  MessageBoxRunner before = message_box_hook_set(LoopSeen::box);
  boxes.clear();
  LoopSeen::ran = LoopSeen::viewer_shown = false;
  std::wstring line = L"/help \"" + std::wstring(document.c_str_w(), document.length_w()) +
                      L"\" /t\"c:\\no such folder\\keys.txt\"";
  EXPECT_EQ(nqhelp_run(wide(line.c_str())), 0);
  // Copied before the clean-up: a timer message still queued could be dispatched by the pump below
  // and set the flag after the viewer had already ended.
  bool ran = LoopSeen::ran;
  if (LoopSeen::timer) KillTimer(nullptr, LoopSeen::timer);
  LoopSeen::timer = 0;
  message_box_hook_set(before);
  pump();
  ASSERT_EQ(boxes.size(), 1u);
  // Checks the beginning alone; what follows the first line of the message is left open.
  EXPECT_EQ(boxes[0].rfind("Failed to open \"c:\\no such folder\\keys.txt\"\r\n", 0), 0u) << boxes[0];
  EXPECT_TRUE(ran) << "the viewer ended with the failure";
  EXPECT_TRUE(LoopSeen::viewer_shown);
  DeleteFileW(document.c_str_w());
}

}  // namespace
