// FileListControl: construction, the menu and Ctrl+B, browsing through a
// scripted file dialog and picker, drops, the hooks' order, copying,
// editing through a recorded shell and the preview report of files with set
// sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/file_list.h"
#include "qx/controls/button.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/string_copies.h"

namespace {

// Goes through c_str(), so the text ends at the first null character in s.
String wide_text_of(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str());
  return out;
}

// What the scripted dialogs, boxes and the shell saw.
struct ListScript {
  // The hooks are plain functions with no context argument, so what they see and answer has to sit
  // in static members that hooks and tests share.
  static inline int dialogs = 0;
  static inline uint32_t dialog_flags = 0;
  static inline std::wstring start, title, filter;
  static inline std::wstring answer;  // empty: cancelled
  // Counted apart from dialogs, so a test can tell which of the two choosers a browse went to.
  static inline int pickers = 0;
  static inline std::vector<std::wstring> boxes;  // caption: text
  static inline std::vector<std::wstring> box_buttons;
  // The index of the pressed button in the request's list: with "Create\nOK", 0 presses Create and
  // 1 presses OK.
  static inline int box_answer = 0;
  static inline std::vector<std::wstring> shell;  // verb folder|file
  static inline bool edit_verb_fails = false;
  static inline int copies = 0;
  static inline bool copy_wide = false;
  static inline std::vector<std::wstring> copied;
  static inline std::wstring copy_problems;
  static inline int progress_steps = 0;
  // Compared with a step count that starts at 1, so -1 means that no step asks for an abort.
  static inline int abort_after = -1;

  // Static members outlive a test, so SetUp calls this before each one. A member added above needs
  // its line here too, or one test's records leak into the next.
  static void reset() {
    dialogs = pickers = copies = progress_steps = 0;
    dialog_flags = 0;
    start.clear();
    title.clear();
    filter.clear();
    answer.clear();
    boxes.clear();
    box_buttons.clear();
    box_answer = 0;
    shell.clear();
    edit_verb_fails = false;
    copy_wide = false;
    copied.clear();
    copy_problems.clear();
    abort_after = -1;
  }

  // path_w works both ways: it brings the starting path in and takes the chosen names out, so
  // start has to be copied before the answer overwrites it.
  static bool file_dialog(WindowBase*, uint32_t flags, String& path_w, const wchar_t* filter_list, const wchar_t* t,
                          const wchar_t*) {
    ++dialogs;
    dialog_flags = flags;
    start = wide(path_w);
    title = t ? t : L"";
    filter.clear();
    // The filter's texts joined by '|' up to the double null.
    for (const wchar_t* p = filter_list; p && *p; p += wcslen(p) + 1) filter += std::wstring(p) + L"|";
    // The call is recorded before this point, so a cancelled dialog still counts and still shows
    // its flags, title and filter. path_w keeps its starting value.
    if (answer.empty()) return false;
    path_w.assign_w(answer.c_str());
    return true;
  }
  // Has the same in-and-out paths as file_dialog, but also refuses a request for a single file. A
  // list that forgot to ask for several names would therefore get nothing back.
  static bool picker(WindowBase*, bool multiple, const String& caption_w, String& paths_w) {
    ++pickers;
    title = wide(caption_w);
    start = wide(paths_w);
    if (!multiple || answer.empty()) return false;
    paths_w.assign_w(answer.c_str());
    return true;
  }
  // Returns at once with the scripted button, so no real box waits for a user during the tests.
  static int box(const MessageBoxRequest& r) {
    boxes.push_back(wide(r.caption) + L": " + wide(r.text));
    box_buttons.push_back(wide(r.buttons));
    return box_answer;
  }
  // Starts nothing; it notes the call as "verb folder|file", with "(default)" for a null verb. Two
  // calls in a row thus show a fallback from one verb to the next.
  static HINSTANCE WINAPI shell_run(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR folder, INT) {
    std::wstring v = verb ? verb : L"(default)";
    shell.push_back(v + L" " + (folder ? folder : L"") + L"|" + (file ? file : L""));
    // Failure is tied to the "edit" verb, so a second try with the default verb succeeds.
    bool fails = edit_verb_fails && v == L"edit";
    // ShellExecute reports success by a value above 32. SE_ERR_NOASSOC is 31 and so reads as a
    // failure, while 42 is just some value on the success side.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(fails ? SE_ERR_NOASSOC : 42));
  }
  static bool copy_run(WindowBase*, const Deque<String>& files, bool wide_list, const String& problems, Picture*) {
    ++copies;
    copy_wide = wide_list;
    // Names are read as UTF-16 when the caller says the list is wide. Otherwise "?" is stored,
    // which makes a comparison with a real path fail instead of misreading the bytes.
    for (const String& f : const_cast<Deque<String>&>(files)) copied.push_back(wide_list ? wide(f) : L"?");
    copy_problems = wide(problems);
    return true;
  }
  static DialogProgress* progress_show(FormWindow*, const wchar_t*, const wchar_t*, uint32_t) {
    // The caller needs a non-null handle, and the address of the counter serves as one. It must
    // not be dereferenced as a DialogProgress; the two functions below ignore it.
    return reinterpret_cast<DialogProgress*>(&progress_steps);
  }
  // Returns true, meaning abort, on exactly one step. With abort_after 2 the first call counts to
  // 1 and returns false, and the second counts to 2 and returns true.
  static bool progress_set(DialogProgress*, double) { return ++progress_steps == abort_after; }
  static void progress_close(DialogProgress*) {}
};

// A window that counts its file-list hook.
class ListWindow : public FormWindow {
 public:
  // Reached through FileListControl::notify_window, so the number of calls can be compared with
  // the "notify" entries in a RecordingList's log.
  void file_list_hook(Control* list) override { calls.push_back("window"); }
  std::vector<std::string> calls;
};

// A list whose hooks record their calls; the flags say which take over.
class RecordingList : public FileListControl {
 public:
  // The log is borrowed, not owned. It has to be declared before the list, so that it is still
  // there while the list can call its hooks.
  explicit RecordingList(std::vector<std::string>* log) : log_(log) {}
  // True stops the browse before a dialog opens, and browse() then returns false.
  bool before_browse(String& start) override { return note("before_browse", cancel_browse); }
  // True means that the hook has dealt with the names: the list's text stays as it was, yet
  // browse() still returns true.
  bool after_browse(String& names) override { return note("after_browse", take_names); }
  bool before_copy() override { return note("before_copy", false); }
  bool copy(Deque<String>& files) override { return note("copy", false); }
  // The base call has to stay, since it is what passes the notice on to the window's
  // file_list_hook. Logging first puts "notify" ahead of whatever the window does.
  void notify_window() override {
    log_->push_back("notify");
    FileListControl::notify_window();
  }
  bool before_edit() override { return note("before_edit", false); }
  bool edit(Deque<String>& files) override { return note("edit", take_edit); }
  void before_expand() override {
    log_->push_back("before_expand");
    FileListControl::before_expand();
  }
  bool after_expand(Deque<String>& files, uint32_t flags) override { return note("after_expand", false); }
  bool before_preview() override { return note("before_preview", false); }
  bool preview_hook(Deque<String>& files) override { return note("preview", false); }
  // Runs after the report is built and before it is shown, so the added line must turn up in the
  // message box.
  void report_ready(String& report) override {
    log_->push_back("report_ready");
    report.append_w(L"\r\n(amended)");
  }
  // All start false, so the list does its own work unless a test sets a flag.
  bool cancel_browse = false, take_names = false, take_edit = false;

 private:
  // Logs first and then hands back the answer, so a hook that cancels or takes over leaves its
  // entry as well.
  bool note(const char* what, bool answer) {
    log_->push_back(what);
    return answer;
  }
  std::vector<std::string>* log_;
};

class FileListTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    ListScript::reset();
    // The whole table is copied, so a test may also set file_picker_run or copy_files_run and
    // leave the undoing to TearDown.
    saved_hooks_ = chooser_hooks;
    chooser_hooks.file_dialog = ListScript::file_dialog;
    old_box_ = message_box_hook_set(ListScript::box);
    old_shell_ = shell_execute_w_function_set(ListScript::shell_run);
    // Nothing is replaced here. The copy is for the preview test, which sets the progress hooks
    // itself.
    saved_dialogs_ = dialog_hooks;
  }
  // Puts the global hooks back before the base class tears down, so later tests don't run into
  // these scripted ones.
  void TearDown() override {
    chooser_hooks = saved_hooks_;
    dialog_hooks = saved_dialogs_;
    message_box_hook_set(old_box_);
    shell_execute_w_function_set(old_shell_);
    CompositeTest::TearDown();
  }

  // A list in a shown window, in UTF-16 mode.
  void host(FileListControl& list, ListWindow& w) {
    // The list is put in UTF-16 mode while it is still empty. Callers declare the window before
    // the list, so the list is destroyed first, while its window still exists.
    open(w);
    list.unicode_set();
    place(list, w, Rect(10, 10, 400, 200));
  }
  static void text_set(FileListControl& list, const std::wstring& text) {
    list.text_set(wide_text_of(text));
  }
  static std::wstring text_of(FileListControl& list) { return wide(list.text_w()); }
  // The list's own entries: from "Browse for files" to the next separator.
  static std::string menu_of(FileListControl& list) {
    // Builds the menu without showing it. If the browse entry is missing, own stays false and the
    // result is an empty string, which is what the disabled case expects.
    Menu m;
    list.context_menu_build(m, 1, Point(0, 0));
    std::string out;
    bool own = false;
    for (const MenuOption& o : m.options) {
      if (!o.is_separator() && narrow(o.text) == "Browse for files\tCtrl+B") own = true;
      // This test has to come before the separator test: separators ahead of the browse entry are
      // skipped, and the first one after it ends the list's own part.
      if (!own) continue;
      if (o.is_separator()) break;
      if (!out.empty()) out += "|";
      out += narrow(o.text);
    }
    return out;
  }

  ScratchFolder scratch;

 private:
  ChooserHooks saved_hooks_;
  DialogHooks saved_dialogs_;
  MessageBoxRunner old_box_ = nullptr;
  ShellExecuteWFunction old_shell_ = nullptr;
};

// The list is checked without a window, so these values come from the constructor alone.
TEST_F(FileListTest, ConstructionMakesAMultiLineListWithItsBrowseButton) {
  FileListControl list;
  EXPECT_TRUE(list.is_multi_line());
  EXPECT_FALSE(list.layout.wrap);
  EXPECT_EQ(list.max_length, 1048576);
  EXPECT_EQ(narrow(list.placeholder), "Drop or paste files here, or click Browse.");
  EXPECT_EQ(list.variety_get(), 7);
  EXPECT_EQ(list.expand_flags, 0x40080u);
  EXPECT_TRUE(list.options & editbox_multi_line_drops);
  ASSERT_EQ(list.feature_buttons.count, 1);
  const EditboxFeatureButton* record = list.feature_buttons.get(0);
  EXPECT_EQ(record->flags, 0x200u);
  EXPECT_EQ(narrow(record->button->caption), "Browse");
  EXPECT_EQ(record->button->command_plain, 11350);
  EXPECT_EQ(narrow(record->button->balloon_text), "Browse the hard drive for one or more files to add to the list.");
  // The caption is set from narrow text and read back as UTF-16, which is the form the dialogs are
  // given as their title.
  list.caption_set("Pick");
  EXPECT_EQ(wide(list.caption_w), L"Pick");
}

TEST_F(FileListTest, MenuEntriesFollowTheTextAndTheOptions) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  // A list of nothing but blanks and line breaks counts as empty: the second row has extra options
  // set and still offers just the browse entry. In the fourth row the options bring in the edit
  // and preview entries, and the copy entry is gone.
  struct Case {
    std::wstring text;
    uint32_t options;
    bool disabled;
    std::string menu;
  } cases[] = {
      {L"", 0, false, "Browse for files\tCtrl+B"},
      {L"  \r\n", 0x2 | 0x8, false, "Browse for files\tCtrl+B"},
      {L"a.txt", 0, false, "Browse for files\tCtrl+B|Copy files"},
      {L"a.txt", 0x10 | 0x2 | 0x8, false, "Browse for files\tCtrl+B|Edit files|Preview list"},
      {L"a.txt", 0x2, true, ""},
  };
  for (const Case& c : cases) {
    text_set(list, c.text);
    list.list_options = c.options;
    // One list serves all the rows, so the enabled state is set each time instead of being carried
    // over from the row before.
    list.enable(!c.disabled);
    EXPECT_EQ(menu_of(list), c.menu);
  }
}

// The scripted answer is empty at first, so the key press opens a dialog that is cancelled.
// key_down still returns true, because the key was used whatever the dialog's outcome.
TEST_F(FileListTest, CtrlBAloneBrowses) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  list.key_down('B', modifier_ctrl | modifier_shift);
  EXPECT_EQ(ListScript::dialogs, 0);
  EXPECT_TRUE(list.key_down('B', modifier_ctrl));
  EXPECT_EQ(ListScript::dialogs, 1);
  EXPECT_EQ(ListScript::dialog_flags, 122u);
  EXPECT_EQ(ListScript::title, L"Choose File");
  // No filter was set on the list, so its default is seen here. The scripted dialog joins the
  // pattern pairs with '|'.
  EXPECT_EQ(ListScript::filter, L"All Files (*.*)|*.*|");
  // The feature button runs the same command.
  ListScript::answer = L"C:\\x.txt";
  list.feature_buttons.get(0)->button->click(0);
  // Gives a command that the click may have posted the chance to run before the count is read.
  pump();
  EXPECT_EQ(ListScript::dialogs, 2);
  EXPECT_EQ(text_of(list), L"C:\\x.txt");
}

TEST_F(FileListTest, BrowsedNamesGoAfterTheTextOverTheSelectionOrIntoAFreshList) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  ListScript::answer = L"C:\\x.txt\r\nC:\\y.txt";
  // In the second row the trailing blanks and empty lines go, and one break is put before the
  // names. In "a\r\nb\r\nc" the range 3 to 4 is the letter b, because each \r\n takes two
  // positions. Flag 2 starts a fresh list even though b is selected. The names' own \r\n arrives
  // as \n, while breaks already in the text stay \r\n.
  struct Case {
    std::wstring text;
    int select_from, select_to;  // -1: no selection
    uint32_t flags;
    std::wstring result;
  } cases[] = {
      {L"", -1, -1, 0, L"C:\\x.txt\nC:\\y.txt"},
      {L"a.txt \r\n\r\n", -1, -1, 0, L"a.txt\nC:\\x.txt\nC:\\y.txt"},
      {L"a\r\nb\r\nc", 3, 4, 0, L"a\r\nC:\\x.txt\nC:\\y.txt\r\nc"},
      {L"a\r\nb\r\nc", 3, 4, 2, L"C:\\x.txt\nC:\\y.txt"},
  };
  for (const Case& c : cases) {
    text_set(list, c.text);
    // Drops the steps left by text_set and by the row before, so the single undo below can undo
    // nothing but the browse.
    list.undo_clear();
    if (c.select_from >= 0)
      list.selection_set(c.select_from, c.select_to);
    else
      list.deselect();
    ASSERT_TRUE(list.browse(c.flags));
    EXPECT_EQ(text_of(list), c.result);
    // Appended names leave the caret at the end.
    if (c.select_from < 0) {
      EXPECT_EQ(list.caret, list.text_length());
    }
    // One undo step brings the old text back.
    EXPECT_TRUE(list.undo());
    EXPECT_EQ(text_of(list), c.text);
  }
}

// The scripted answer stays empty throughout, so each dialog that opens is cancelled and the text,
// which supplies the starting folder, doesn't change.
TEST_F(FileListTest, BrowseRefusesADisabledOrReadOnlyListAndStartsInTheBaseFolderOrTheFirstLine) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  text_set(list, L"C:\\data\\first.csv\r\nC:\\other\\b.csv");
  list.enable(false);
  EXPECT_FALSE(list.browse(0));
  EXPECT_EQ(ListScript::dialogs, 0);
  // The flag gets past the disabled state. With no base folder set, the start is the folder of the
  // first line, with its trailing backslash; the second line's folder plays no part.
  list.browse(file_list_browse_even_disabled);
  EXPECT_EQ(ListScript::dialogs, 1);
  EXPECT_EQ(ListScript::start, L"C:\\data\\");
  list.enable(true);
  list.options |= editbox_read_only;
  EXPECT_FALSE(list.browse(0));
  EXPECT_EQ(ListScript::dialogs, 1);
  list.options &= ~editbox_read_only;
  // The base folder now wins over the first line's folder and is passed on just as given, with no
  // backslash added.
  list.base_folder_w = wide_text_of(L"D:\\base");
  list.caption_w = wide_text_of(L"Files to list");
  // The filter is a row of null-ended strings closed by an empty one. The written \0 ends "*.csv",
  // and the literal's own terminator supplies the second null.
  static const wchar_t own_filter[] = L"Lists\0*.csv\0";
  list.filter_w = own_filter;
  list.browse(0);
  EXPECT_EQ(ListScript::start, L"D:\\base");
  EXPECT_EQ(ListScript::title, L"Files to list");
  EXPECT_EQ(ListScript::filter, L"Lists|*.csv|");
}

// The style is a preference: while file_picker_run is not set, the browse falls back to the
// ordinary file dialog.
TEST_F(FileListTest, PickerStyleThreeUsesTheFrameworkPickerWhenThereIsOne) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  list.picker_style = 3;
  ListScript::answer = L"C:\\p.txt";
  list.browse(0);
  EXPECT_EQ(ListScript::dialogs, 1);  // no picker: the file dialog
  chooser_hooks.file_picker_run = ListScript::picker;
  // The first browse already put the same name in the list. Flag 2 starts afresh, so the single
  // name checked below comes from the picker alone.
  list.browse(2);
  EXPECT_EQ(ListScript::pickers, 1);
  EXPECT_EQ(ListScript::dialogs, 1);
  EXPECT_EQ(ListScript::title, L"Choose File");
  EXPECT_EQ(text_of(list), L"C:\\p.txt");
}

TEST_F(FileListTest, RelativePathsDropTheBaseFolderFromBrowsedAndDroppedNames) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  list.list_options = file_list_relative_paths;
  list.base_folder_w = wide_text_of(scratch.path());
  // One name lies inside the base folder and loses that prefix; the other lies outside and keeps
  // its full path. Browsing doesn't need in.txt to exist, and it is not created here.
  ListScript::answer = scratch.path() + L"\\in.txt\r\nC:\\elsewhere\\out.txt";
  list.browse(0);
  EXPECT_EQ(text_of(list), L"in.txt\nC:\\elsewhere\\out.txt");

  CreateDirectoryW(scratch.file(L"sub").c_str(), nullptr);
  ScratchFolder::write(scratch.file(L"sub\\one.txt"), "1");
  Deque<String> dropped;
  dropped.add(scratch.file_w(L"dropped.txt"));
  dropped.add(scratch.file_w(L"sub"));
  DropRecord record{};
  text_set(list, L"");
  list.list_options = file_list_relative_paths;
  // The drop rewrites the caller's names in place: the plain file becomes relative, while the
  // folder's entry keeps its full path. The text gets the file found inside the folder.
  EXPECT_TRUE(list.files_drop(record, dropped));
  EXPECT_EQ(wide(*dropped.at(0)), L"dropped.txt");
  EXPECT_EQ(wide(*dropped.at(1)), scratch.path() + L"\\sub");
  std::wstring text = text_of(list);
  EXPECT_NE(text.find(L"dropped.txt"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"one.txt"), std::wstring::npos) << text;
}

TEST_F(FileListTest, HooksRunInTheirOrderAndMayCancelOrTakeOver) {
  ListWindow w;
  std::vector<std::string> log;
  RecordingList list(&log);
  host(list, w);
  ListScript::answer = L"C:\\x.txt";
  // A cancelled browse leaves just "notify before_browse" in the log; the next one gets as far as
  // after_browse.
  list.cancel_browse = true;
  EXPECT_FALSE(list.browse(0));
  EXPECT_EQ(ListScript::dialogs, 0);
  list.cancel_browse = false;
  list.take_names = true;
  EXPECT_TRUE(list.browse(0));
  EXPECT_EQ(text_of(list), L"");
  list.take_names = false;
  // The file has to exist, because both the edit and the preview expand the list before they reach
  // their own hook.
  ScratchFolder::write(scratch.file(L"a.txt"), "abc");
  text_set(list, scratch.file(L"a.txt"));
  list.take_edit = true;
  list.edit_files();
  list.preview_list();
  std::string joined;
  for (const std::string& s : log) joined += s + " ";
  // Edit and preview notify the window twice, once for the command and once inside the expansion
  // between before_expand and after_expand. With the two browses that makes 2 + 2 + 2 = 6 notices,
  // the number the window must have counted.
  EXPECT_EQ(joined,
            "notify before_browse notify before_browse after_browse "
            "notify before_edit before_expand notify after_expand edit "
            "notify before_preview before_expand notify after_expand preview report_ready ");
  EXPECT_EQ(w.calls.size(), 6u);
  // The edit hook returned true, so no shell call is made. The one box is the preview's.
  EXPECT_TRUE(ListScript::shell.empty());
  ASSERT_EQ(ListScript::boxes.size(), 1u);
  EXPECT_NE(ListScript::boxes[0].find(L"(amended)"), std::wstring::npos);
}

TEST_F(FileListTest, CopyFilesHandsTheListToTheCopyWindowOrSoundsTheError) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  ScratchFolder::write(scratch.file(L"a.txt"), "abc");
  text_set(list, scratch.file(L"a.txt") + L"\r\n" + scratch.file(L"none*.zzz"));
  // No copy window is hooked in yet, so the command can only sound the error.
  list.copy_files();
  EXPECT_EQ(CompositeEvents::sounds.size(), 1u);
  chooser_hooks.copy_files_run = ListScript::copy_run;
  list.copy_files();
  EXPECT_EQ(ListScript::copies, 1);
  EXPECT_TRUE(ListScript::copy_wide);
  // The pattern without a match doesn't stop the copy. The file that was found is handed over, and
  // the pattern's problem travels along as text.
  ASSERT_EQ(ListScript::copied.size(), 1u);
  EXPECT_EQ(ListScript::copied[0], scratch.file(L"a.txt"));
  EXPECT_NE(ListScript::copy_problems.find(L"none*.zzz"), std::wstring::npos) << ListScript::copy_problems;
}

TEST_F(FileListTest, EditFilesUsesTheEditVerbThenTheDefaultButStartsNoProgram) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  list.edit_files();
  ASSERT_EQ(ListScript::boxes.size(), 1u);
  EXPECT_EQ(ListScript::boxes[0], L"Edit Files: No files have been specified.");
  ScratchFolder::write(scratch.file(L"a.txt"), "abc");
  ScratchFolder::write(scratch.file(L"tool.exe"), "MZ");
  text_set(list, scratch.file(L"a.txt"));
  list.edit_files();
  // The shell is given the program's own folder as the working folder, not the folder of the file.
  String folder = program_folder_w();
  ASSERT_EQ(ListScript::shell.size(), 1u);
  EXPECT_EQ(ListScript::shell[0], L"edit " + wide(folder) + L"|" + scratch.file(L"a.txt"));
  ListScript::shell.clear();
  ListScript::edit_verb_fails = true;
  list.edit_files();
  // Two calls, in order: "edit", which fails with no association, and then the default verb.
  ASSERT_EQ(ListScript::shell.size(), 2u);
  EXPECT_EQ(ListScript::shell[1].substr(0, 9), L"(default)");
  ListScript::shell.clear();
  // edit_verb_fails is still true here. For a program the default verb would run it instead of
  // opening it, so a failed edit must end in a message and not in the fallback.
  text_set(list, scratch.file(L"tool.exe"));
  list.edit_files();
  // Allows the "edit" verb to be tried but not the default one.
  for (const std::wstring& call : ListScript::shell) EXPECT_NE(call.substr(0, 9), L"(default)") << call;
  ASSERT_EQ(ListScript::boxes.size(), 2u);
  EXPECT_NE(ListScript::boxes[1].find(L"cannot be edited"), std::wstring::npos) << ListScript::boxes[1];
}

TEST_F(FileListTest, EditFilesOffersToCreateOneMissingFile) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  const std::wstring missing = scratch.file(L"new.txt");
  text_set(list, missing);
  // The expansion reports the missing file in the ordinary way, and the box has no Create button.
  list.edit_files();  // without the option: the expansion's problem
  ASSERT_EQ(ListScript::boxes.size(), 1u);
  EXPECT_EQ(ListScript::box_buttons[0].find(L"Create"), std::wstring::npos);
  list.list_options = file_list_offer_create;
  ListScript::box_answer = 1;  // OK
  list.edit_files();
  ASSERT_EQ(ListScript::boxes.size(), 2u);
  EXPECT_EQ(ListScript::boxes[1], L"Edit Files: The file \"" + missing + L"\" does not exist.");
  EXPECT_EQ(ListScript::box_buttons[1], L"Create\nOK");
  // The offer alone must not create anything; OK leaves the folder as it was.
  EXPECT_FALSE(ScratchFolder::exists(missing));
  ListScript::box_answer = 0;  // Create
  // Create makes the file and then carries on with the edit. This is the first shell call of the
  // test, hence the count of 1.
  list.edit_files();
  EXPECT_TRUE(ScratchFolder::exists(missing));
  ASSERT_EQ(ListScript::shell.size(), 1u);
  EXPECT_EQ(ListScript::shell[0].substr(0, 5), L"edit ");
  // A pattern is never offered.
  text_set(list, scratch.file(L"n*.zzz"));
  list.edit_files();
  EXPECT_EQ(ListScript::box_buttons.back().find(L"Create"), std::wstring::npos);
}

// Scratch files of set sizes for the report.
struct ReportFiles {
  // The first two sizes sit on either side of the point where KB appears: 1023 + 1 = 1024 bytes
  // and 1024 + 1 = 1025, with one line break each. The third is 5 + 5 + 7 = 17 bytes in three
  // lines. The tests' totals depend on these numbers.
  explicit ReportFiles(ScratchFolder& s) : scratch(s) {
    ScratchFolder::write(s.file(L"k1024.bin"), std::string(1023, 'x') + "\n");
    ScratchFolder::write(s.file(L"k1025.bin"), std::string(1024, 'x') + "\n");
    ScratchFolder::write(s.file(L"three.txt"), "one\r\ntwo\r\nthree\r\n");
  }
  ScratchFolder& scratch;
};

TEST_F(FileListTest, PreviewReportListsSizesTotalsAndTheExpansionsWarnings) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  ReportFiles files(scratch);
  list.count_lines = true;
  // The last three lines each cause a warning: a file listed twice, a name without a full path and
  // a pattern that matches nothing. The repeated file is not counted again, so three files remain.
  text_set(list, scratch.file(L"k1024.bin") + L"\r\n" + scratch.file(L"k1025.bin") + L"\r\n" +
                     scratch.file(L"three.txt") + L"\r\n" + scratch.file(L"k1024.bin") + L"\r\nrelative.txt\r\n" +
                     scratch.file(L"nothing*.zzz"));
  list.preview_list();
  ASSERT_EQ(ListScript::boxes.size(), 1u);
  std::wstring report = ListScript::boxes[0];
  ASSERT_EQ(report.substr(0, 24), L"Preview List: WARNINGS:\r");
  size_t files_at = report.find(L"\r\n\r\nFILES:\r\n");
  ASSERT_NE(files_at, std::wstring::npos) << report;
  // Skips the heading: "WARNINGS:" is 9 characters and its line break 2.
  const size_t warnings_at = report.find(L"WARNINGS:\r\n") + 11;
  // The added 2 takes in the line break that ends the last warning, so counting breaks counts the
  // warnings.
  std::wstring warnings = report.substr(warnings_at, files_at + 2 - warnings_at);
  int warning_lines = 0;
  for (size_t at = warnings.find(L"\r\n"); at != std::wstring::npos; at = warnings.find(L"\r\n", at + 2))
    ++warning_lines;
  EXPECT_EQ(warning_lines, 3) << warnings;
  EXPECT_NE(report.find(scratch.file(L"k1024.bin") + L" (1,024 bytes, 1 lines)\r\n"), std::wstring::npos) << report;
  // 1025 bytes is past 1024, so a KB figure appears: 1025 / 1024 = 1.00098, shown as 1.00. At
  // exactly 1024 there is none.
  EXPECT_NE(report.find(scratch.file(L"k1025.bin") + L" (1,025 bytes, 1.00 KB, 1 lines)\r\n"), std::wstring::npos)
      << report;
  EXPECT_NE(report.find(scratch.file(L"three.txt") + L" (17 bytes, 3 lines)\r\n"), std::wstring::npos) << report;
  // 1024 + 1025 + 17 = 2066 bytes, and 2066 / 1024 is about 2.02 KB. Sizes in the file lines have
  // a thousands comma, but those in the totals don't.
  EXPECT_NE(report.find(L"\r\nTotal files: 3\r\nTotal size: 2066 bytes (2.02 KB)"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"\r\nTotal lines: 5"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"\r\nLargest size: 1025 bytes (1.00 KB)  [k1025.bin]"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"\r\nSmallest size: 17 bytes  [three.txt]"), std::wstring::npos) << report;
  // Averages are cut off, not rounded: 2066 / 3 = 688.67 gives 688, and 5 lines / 3 = 1.67 gives
  // 1.
  EXPECT_NE(report.find(L"\r\nAverage size: 688 bytes"), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"\r\nAverage lines: 1"), std::wstring::npos) << report;
}

TEST_F(FileListTest, PreviewOfOneFileHasNoLargestSmallestOrAverage) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  ReportFiles files(scratch);
  text_set(list, scratch.file(L"k1024.bin"));
  list.preview_list();
  ASSERT_EQ(ListScript::boxes.size(), 1u);
  std::wstring report = ListScript::boxes[0];
  // Compares the whole text, so an extra heading, a KB figure, a line count or an average would
  // each fail the test.
  EXPECT_EQ(report, L"Preview List: FILES:\r\n" + scratch.file(L"k1024.bin") +
                        L" (1,024 bytes)\r\n\r\nTotal files: 1\r\nTotal size: 1024 bytes");
}

TEST_F(FileListTest, PreviewStopsAtAbortAndReportsAListWithoutFiles) {
  ListWindow w;
  FileListControl list;
  host(list, w);
  ReportFiles files(scratch);
  list.preview_list();
  ASSERT_EQ(ListScript::boxes.size(), 1u);
  EXPECT_EQ(ListScript::boxes[0], L"Preview List: No files have been specified.");
  // The hooks go in after the empty list was previewed, so progress_steps is still 0 when the real
  // run starts.
  dialog_hooks.progress_show = ListScript::progress_show;
  dialog_hooks.progress_set = ListScript::progress_set;
  dialog_hooks.progress_close = ListScript::progress_close;
  ListScript::abort_after = 2;
  // The pattern finds two files, which makes three with the last one. The abort at step 2
  // therefore comes before the list is finished.
  text_set(list, scratch.file(L"*.bin") + L"\r\n" + scratch.file(L"three.txt"));
  list.preview_list();
  EXPECT_EQ(ListScript::progress_steps, 2);
  EXPECT_EQ(ListScript::boxes.size(), 1u);  // no report
  // abort_after is still 2, but the count already stands at 2, so a further step would make 3 and
  // the abort can't come again.
  text_set(list, scratch.file(L"nothing*.zzz"));
  list.preview_list();
  ASSERT_EQ(ListScript::boxes.size(), 2u);
  EXPECT_NE(ListScript::boxes[1].find(L"nothing*.zzz"), std::wstring::npos) << ListScript::boxes[1];
}

TEST_F(FileListTest, AnEightBitListTakesNamesAndExpandsPathText) {
  ListWindow w;
  open(w);
  FileListControl list;
  // Unlike host(), this leaves out unicode_set(), so the list stays in 8-bit mode.
  place(list, w, Rect(10, 10, 400, 200));
  ScratchFolder::write(scratch.file(L"a.txt"), "abc");
  ListScript::answer = scratch.file(L"a.txt");
  ASSERT_TRUE(list.browse(0));
  // The dialog answers in UTF-16. The list must convert the name to its own encoding and not
  // change its mode to suit the name.
  EXPECT_EQ(list.text_mode(), editbox_mode_8bit);
  EXPECT_EQ(narrow(list.text()), scratch.file_ansi("a.txt"));
  Deque<String> files;
  String errors;
  int64_t total = 0;
  list.expand(files, nullptr, &errors, 0, &total, 0);
  ASSERT_EQ(files.count, 1);
  EXPECT_EQ(narrow(*files.at(0)), scratch.file_ansi("a.txt"));
  // The total is the size in bytes of the one file found, "abc".
  EXPECT_EQ(total, 3);
  EXPECT_TRUE(errors.is_empty());
}

// A window that the first file-list hook closes: the list goes with it and
// the browse stops.
class ClosingWindow : public FormWindow {
 public:
  void file_list_hook(Control* list) override { delete list; }
};

TEST_F(FileListTest, AListDeletedByTheWindowsHookStopsWithoutTouchingItself) {
  ClosingWindow w;
  open(w);
  // Allocated with new because the window's hook deletes it. A local list would be destroyed a
  // second time at the end of the test.
  auto* list = new FileListControl();
  list->unicode_set();
  place(*list, w, Rect(10, 10, 300, 100));
  // With an answer ready, a browse that went on after the hook would open the dialog and be
  // counted, so the checks below would notice it.
  ListScript::answer = L"C:\\x.txt";
  // The pointer dangles once this returns, so the line after it reads the script's counter and not
  // the list.
  EXPECT_FALSE(list->browse(0));
  EXPECT_EQ(ListScript::dialogs, 0);
}

}  // namespace
