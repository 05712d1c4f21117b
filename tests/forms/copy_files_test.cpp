// Copying a list of files: the problems box and its detail area, sorting,
// each file's outcome by replacement mode and file times, the report's
// folder blocks and totals, keep-structure targets, abort, the dialog's
// runs (empty or missing destination, editing the list), its settings, the
// 8-bit form, and the chooser hook filled at start-up.
#include <windows.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/file_list.h"
#include "qx/composite/folder_chooser.h"
#include "qx/forms/chooser_hooks_install.h"
#include "qx/forms/copy_files.h"
#include "qx/forms/list_choice_dialog.h"
#include "qx/forms/progress_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_parts.h"
#include "tests/support/scratch_folder.h"

namespace {

// Runs the copy dialog and the copy job without a user. Message boxes, the report view, the dialog
// and the list editor are replaced by functions that take prepared answers from file-level
// variables and record what they were shown. A dialog test fills box_answers and run_destinations,
// calls the entry point, then checks boxes, reports, runs_seen and the files in a scratch folder.
// Other tests fill a CopyFilesJob and hand it to copy_files_perform, which needs no dialog script.
// The recorded state is global, so SetUp empties it and installs the hooks, and TearDown takes
// them out again.
std::wstring wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
// Only a pointer is passed on, so the text ends at the first NUL, while wide() above goes by the
// stored length.
String ws(const std::wstring& w) {
  String s;
  s.assign_w(w.c_str());
  return s;
}

// ---- boxes and the text view, answered and recorded ----
struct BoxSeen {
  std::wstring caption, text, detail, buttons;
  uint32_t style;
};
std::vector<BoxSeen> boxes;
// Button positions counted from 0 in the order of the buttons text: for "Continue\nCancel", 0 is
// Continue and 1 is Cancel. Each box uses up one answer from the front.
std::vector<int> box_answers;
std::vector<std::wstring> reports;

// The box is recorded before an answer is looked for, so a box the test did not expect still shows
// up in the count. With no answer left it counts as cancelled.
int box_answer(const MessageBoxRequest& r) {
  boxes.push_back({wide(r.caption), wide(r.text), wide(r.detail), wide(r.buttons), r.style});
  if (box_answers.empty()) return box_cancelled;
  int a = box_answers.front();
  box_answers.erase(box_answers.begin());
  return a;
}

void report_seen(FormWindow*, const String& title, const String& text) {
  // The report comes marked as UTF-16.
  std::wstring body;
  // The casts matter where char is signed: a plain 0xFF byte would compare as -1 and the mark
  // would not be found. Without the mark the body stays empty, so a test that searches the report
  // fails.
  if (text.length >= 2 && static_cast<unsigned char>(text.data[0]) == 0xFF &&
      static_cast<unsigned char>(text.data[1]) == 0xFE)
    body.assign(reinterpret_cast<const wchar_t*>(text.data + 2), (text.length - 2) / 2);
  // Title and body share one string with a bar between them, so a test can check the title as a
  // prefix: "Copy Files|" is 11 characters.
  reports.push_back(std::wstring(title.c_str(), title.c_str() + title.length) + L"|" + body);
}

// ---- the dialog's runs, scripted ----
std::vector<std::wstring> run_destinations;  // one per run; L"<edit>" presses Edit File List
// Also the index of the next entry in run_destinations, so setting it back to 0 plays the list
// from its start.
int runs_seen = 0;
// Position of the entry the list editor unticks; -1 leaves the list as it is.
int list_unchecked = -1;

void dialog_script(CopyFilesDialog& d) {
  const int run = runs_seen++;
  // Once the entries are used up the dialog is cancelled, so a dialog that keeps asking again ends
  // instead of looping. An empty list therefore means "cancel at once".
  if (run >= static_cast<int>(run_destinations.size())) {
    d.command_post(form_command_cancel);
    return;
  }
  if (run_destinations[run] == L"<edit>") {
    // Ends the run with the result of the edit button; the dialog is expected to come back
    // afterwards and use the next entry.
    d.end_dialog(d.edit_list_index);
    return;
  }
  d.destination->folder_w_set(ws(run_destinations[run]));
  d.command_post(form_command_ok);
}

void list_script(ListChoiceDialog& d) {
  if (list_unchecked >= 0) d.list->select(list_unchecked, false);
  d.command_post(form_command_ok);
}

void write_file(const std::wstring& path, const std::string& bytes) {
  ScratchFolder::write(path, bytes);
}

// Sets the last-write time to a fixed moment plus seconds.
void time_set(const std::wstring& path, int seconds) {
  // The third field is the day of the week, which the conversion ignores, so this is 10 May 2024,
  // 12:00.
  SYSTEMTIME st{2024, 5, 0, 10, 12, 0, 0, 0};
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  // The two halves are joined into one 64-bit number so that the addition carries from the low
  // half into the high one.
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  // File times count units of 100 ns, 10,000,000 to the second. A negative offset wraps round as
  // an unsigned number and the sum wraps back: -3 ends up 30,000,000 units earlier.
  t.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
  ft.dwLowDateTime = t.LowPart;
  ft.dwHighDateTime = t.HighPart;
  // The right to write attributes is enough to set file times. OPEN_EXISTING means the file must
  // have been written first.
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // A failure here leaves only this helper; the test that called it goes on, marked as failed.
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
}

class CopyFilesTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    boxes.clear();
    box_answers.clear();
    reports.clear();
    run_destinations.clear();
    runs_seen = 0;
    list_unchecked = -1;
    // Setting the hook returns the one it replaces, which TearDown puts back.
    saved_box_ = message_box_hook_set(box_answer);
    saved_view_ = dialog_hooks.text_view_show;
    dialog_hooks.text_view_show = report_seen;
    copy_files_dialog_script = dialog_script;
    copy_files_list_script = list_script;
  }
  void TearDown() override {
    message_box_hook_set(saved_box_);
    dialog_hooks.text_view_show = saved_view_;
    copy_files_dialog_script = nullptr;
    copy_files_list_script = nullptr;
    FormTest::TearDown();
  }

  std::wstring src(const std::wstring& name) { return scratch.file(name); }
  // Keeps the given order, so tests can pass unsorted lists.
  Deque<String> files_of(std::initializer_list<std::wstring> names) {
    Deque<String> files;
    for (const auto& n : names) files.add(ws(src(n)));
    return files;
  }
  // The job's report between the header and the totals.
  static std::wstring body_of(const CopyFilesJob& job) {
    // The report must hold a destination line: with from at npos, substr would throw. The end mark
    // may be absent, and then the body runs to the end of the report.
    std::wstring r = wide(job.report_w);
    size_t from = r.find(L"\r\nDestination: ");
    // The "Files copied" and "Errors" lines come before this mark, so they are part of the body.
    size_t to = r.find(L"Operation completed: ");
    return r.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from);
  }

  ScratchFolder scratch;
  MessageBoxRunner saved_box_ = nullptr;
  void (*saved_view_)(FormWindow*, const String&, const String&) = nullptr;
};

// All three cases return -1, the first one too: run_destinations is empty, so the dialog opens and
// the script cancels it. What tells the cases apart is runs_seen. Without files there is nothing
// to continue with, so the box offers only OK and the dialog stays closed even though the answer
// is 0.
TEST_F(CopyFilesTest, ProblemsShowInTheDetailAreaAndOnlyContinueWithFilesGoesOn) {
  struct Case {
    bool with_files;
    int answer;
    const wchar_t* buttons;
    uint32_t style;
    bool dialog_runs;
  };
  const Case cases[] = {
      {true, 0, L"Continue\nCancel", copy_files_problems_style, true},
      {true, 1, L"Continue\nCancel", copy_files_problems_style, false},
      {false, 0, L"OK", copy_files_problems_ok_style, false},
  };
  write_file(src(L"a.txt"), "a");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    boxes.clear();
    runs_seen = 0;
    box_answers = {c.answer};
    Deque<String> files = c.with_files ? files_of({L"a.txt"}) : Deque<String>();
    String problems = ws(L"x*.zzz: no match\r\ny.txt: not found");
    EXPECT_EQ(copy_files_dialog(nullptr, files, problems, nullptr, String(), nullptr, nullptr), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Copy Files");
    std::wstring text = L"The following problems occurred in the file specification.";
    if (c.with_files) text += L"  Continue anyway?";
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].detail, L"x*.zzz: no match\r\ny.txt: not found");
    EXPECT_EQ(boxes[0].buttons, c.buttons);
    // Only the low 26 bits of the style are compared.
    EXPECT_EQ(boxes[0].style & 0x3FFFFFF, c.style & 0x3FFFFFF);
    EXPECT_EQ(runs_seen > 0, c.dialog_runs);
  }
}

TEST_F(CopyFilesTest, NoFilesIsReportedAndNothingRuns) {
  Deque<String> files;
  EXPECT_EQ(copy_files_dialog(nullptr, files, String(), nullptr, String(), nullptr, nullptr), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"No files have been specified.");
  EXPECT_EQ(boxes[0].caption, L"Copy Files");
  EXPECT_EQ(runs_seen, 0);
}

TEST_F(CopyFilesTest, FilesSortIgnoringCaseThenExactly) {
  Deque<String> files;
  // The second and third paths are equal when case is ignored, so the exact comparison decides:
  // "C:\A\y" comes before "C:\a\Y" because A sorts before a.
  for (const wchar_t* p : {L"C:\\b\\x", L"C:\\a\\Y", L"C:\\A\\y", L"C:\\a\\x"}) files.add(ws(p));
  copy_files_sort(files);
  std::vector<std::wstring> got;
  for (int i = 0; i < files.count; ++i) got.push_back(wide(*files.at(i)));
  EXPECT_EQ(got, (std::vector<std::wstring>{L"C:\\a\\x", L"C:\\A\\y", L"C:\\a\\Y", L"C:\\b\\x"}));
}

// Each mode against a missing target, a target within 2 s, an older and a
// newer target.
TEST_F(CopyFilesTest, EachOutcomeByModeAndTimes) {
  struct Case {
    int mode;
    int target_offset;  // seconds of the target's time against the source's; 999: no target
    const wchar_t* outcome;
    int copied;
  };
  // In the if-newer mode a target 1 s off either way counts as unchanged, one 3 s older is
  // replaced, and one 3 s newer is kept because the source is older. The never mode still copies
  // when there is no target.
  const Case cases[] = {
      {copy_mode_always, 999, L"ok", 1},          {copy_mode_if_newer, 999, L"ok", 1},
      {copy_mode_never, 999, L"ok", 1},           {copy_mode_always, 0, L"ok", 1},
      {copy_mode_never, 0, L"already exists", 0}, {copy_mode_if_newer, 1, L"unchanged", 0},
      {copy_mode_if_newer, -1, L"unchanged", 0},  {copy_mode_if_newer, -3, L"ok", 1},
      {copy_mode_if_newer, 3, L"source file is older", 0},
  };
  CreateDirectoryW(src(L"src").c_str(), nullptr);
  write_file(src(L"src\\f.txt"), "new content");
  time_set(src(L"src\\f.txt"), 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_wstring(c.mode) + L" " + std::to_wstring(c.target_offset));
    // Each case gets its own folder (dest1, dest2 and so on), so a file copied in one case can't
    // be the existing target of the next.
    const std::wstring dest = src(L"dest" + std::to_wstring(++n));
    CreateDirectoryW(dest.c_str(), nullptr);
    if (c.target_offset != 999) {
      write_file(dest + L"\\f.txt", "old");
      time_set(dest + L"\\f.txt", c.target_offset);
    }
    CopyFilesJob job;
    job.files.add(ws(src(L"src\\f.txt")));
    job.destination_w = ws(dest);
    job.mode = c.mode;
    copy_files_perform(job, nullptr, nullptr);
    EXPECT_EQ(job.copied, c.copied);
    // A file that is skipped is not an error, whatever the reason.
    EXPECT_EQ(job.errors, 0);
    // The line break is part of the search, so "ok" has to be the whole outcome. "unchanged" is
    // expected although the contents differ: the times decide, not the bytes.
    EXPECT_NE(wide(job.report_w).find(std::wstring(L"f.txt: ") + c.outcome + L"\r\n"), std::wstring::npos)
        << wide(job.report_w);
    EXPECT_EQ(ScratchFolder::read(dest + L"\\f.txt"), c.copied ? "new content" : "old");
  }
}

// e.txt already lies in the destination and counts neither as copied nor as an error. a.txt and
// c.txt make the 2 copies, and d.txt, blocked by a folder of that name, the 1 error.
TEST_F(CopyFilesTest, TheReportGroupsByFolderAndCountsSameFilesAndFailures) {
  CreateDirectoryW(src(L"p").c_str(), nullptr);
  CreateDirectoryW(src(L"p\\b").c_str(), nullptr);
  CreateDirectoryW(src(L"dest").c_str(), nullptr);
  // A folder where one target would go makes that copy fail.
  CreateDirectoryW(src(L"dest\\d.txt").c_str(), nullptr);
  for (const wchar_t* f : {L"p\\a.txt", L"p\\b\\c.txt", L"p\\d.txt", L"dest\\e.txt"}) write_file(src(f), "x");
  CopyFilesJob job;
  job.files = files_of({L"dest\\e.txt", L"p\\a.txt", L"p\\b\\c.txt", L"p\\d.txt"});
  copy_files_sort(job.files);
  job.destination_w = ws(src(L"dest"));
  job.mode = copy_mode_always;
  copy_files_perform(job, nullptr, nullptr);
  EXPECT_EQ(job.copied, 2);
  EXPECT_EQ(job.errors, 1);
  const std::wstring body = body_of(job);
  // By plain text order p\b\c.txt would fall between p\a.txt and p\d.txt. The report has to list
  // both files of p under one heading and give p\b its own block after them.
  const std::wstring expected_start = L"\r\nDestination: " + src(L"dest") + L"\r\n" +
                                      L"\r\nFolder: " + src(L"dest") + L"\\\r\ne.txt: SAME FILE!\r\n" +
                                      L"\r\nFolder: " + src(L"p") + L"\\\r\na.txt: ok\r\nd.txt: COPY FAILED!\r\n";
  EXPECT_EQ(body.substr(0, expected_start.size()), expected_start) << body;
  const std::wstring tail = L"\r\nFolder: " + src(L"p\\b") + L"\\\r\nc.txt: ok\r\n\r\n\r\nFiles copied: 2\r\nErrors: 1\r\n";
  EXPECT_NE(body.find(tail), std::wstring::npos) << body;
  // No root was set and the structure is not kept, so the header must not mention one.
  EXPECT_EQ(wide(job.report_w).find(L"Common Root"), std::wstring::npos);
  EXPECT_NE(wide(job.report_w).find(L"File Copy Operation\r\n"), std::wstring::npos);
}

// With the root at "a", the file a\x\1.txt goes to dest\x\1.txt. The test creates only dest, so
// the job has to make the subfolders x and y itself.
TEST_F(CopyFilesTest, KeepStructurePlacesFilesBelowTheCommonRoot) {
  for (const wchar_t* d : {L"a", L"a\\x", L"a\\y", L"dest"}) CreateDirectoryW(src(d).c_str(), nullptr);
  write_file(src(L"a\\x\\1.txt"), "one");
  write_file(src(L"a\\y\\2.txt"), "two");
  CopyFilesJob job;
  job.files = files_of({L"a\\x\\1.txt", L"a\\y\\2.txt"});
  // common_folder_w takes a plain array and a count, so the paths are copied out of the deque
  // first.
  String all[2] = {*job.files.at(0), *job.files.at(1)};
  job.root_w = common_folder_w(all, 2);
  // The root may come with or without its closing backslash.
  EXPECT_TRUE(job.root_w.equals_w_nocase(ws(src(L"a\\"))) || job.root_w.equals_w_nocase(ws(src(L"a"))))
      << wide(job.root_w);
  job.destination_w = ws(src(L"dest"));
  job.keep_structure = true;
  job.mode = copy_mode_always;
  copy_files_perform(job, nullptr, nullptr);
  EXPECT_EQ(job.copied, 2);
  EXPECT_EQ(ScratchFolder::read(src(L"dest\\x\\1.txt")), "one");
  EXPECT_EQ(ScratchFolder::read(src(L"dest\\y\\2.txt")), "two");
  EXPECT_NE(wide(job.report_w).find(L"Common Root: " + wide(job.root_w) + L"\r\n"), std::wstring::npos);
}

TEST_F(CopyFilesTest, AnAbortStopsTheLoopAndMarksTheReport) {
  CreateDirectoryW(src(L"dest").c_str(), nullptr);
  for (const wchar_t* f : {L"1.txt", L"2.txt", L"3.txt"}) write_file(src(f), "x");
  CopyFilesJob job;
  job.files = files_of({L"1.txt", L"2.txt", L"3.txt"});
  job.destination_w = ws(src(L"dest"));
  job.mode = copy_mode_always;
  job.file_starting = [](CopyFilesJob&, int index) {
    // Index 1 is the second file. The flag is set as that file starts and has to be seen before it
    // is copied, so just 1.txt is counted and 2.txt gets no line in the report.
    if (index == 1) progress_set_aborted(true);
  };
  copy_files_perform(job, nullptr, nullptr);
  EXPECT_TRUE(job.aborted);
  EXPECT_EQ(job.copied, 1);
  const std::wstring r = wide(job.report_w);
  EXPECT_NE(r.find(L"1.txt: ok\r\nABORTED BY USER\r\n\r\n\r\nFiles copied: 1\r\n"), std::wstring::npos) << r;
  // The progress window must be gone after an abort as well.
  EXPECT_EQ(global_progress_window(), nullptr);
}

TEST_F(CopyFilesTest, TheDialogAsksAgainUntilTheDestinationIsUsable) {
  write_file(src(L"a.txt"), "a");
  write_file(src(L"b.txt"), "b");
  const std::wstring missing = src(L"new folder");
  // Empty; missing and refused; missing and created.
  run_destinations = {L"  ", missing, L" " + missing + L" "};
  // One answer for each box in turn: 0 closes the error about the empty destination, 1 refuses to
  // create the folder, 0 agrees to it. The first two lead to another run of the dialog.
  box_answers = {0, 1, 0};
  Deque<String> files = files_of({L"b.txt", L"a.txt"});
  // The result is the number of files copied.
  EXPECT_EQ(copy_files_dialog(nullptr, files, String(), nullptr, String(), nullptr, nullptr), 2);
  EXPECT_EQ(runs_seen, 3);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, L"Error");
  EXPECT_EQ(boxes[0].text, L"You must specify the destination folder.");
  const std::wstring question =
      L"The destination folder \"" + missing + L"\" does not exist.  Would you like to create it?";
  EXPECT_EQ(boxes[1].text, question);
  EXPECT_EQ(boxes[1].caption, L"Copy Files");
  // The third run had blanks around the path. The same question shows that they were trimmed
  // before the folder was looked up.
  EXPECT_EQ(boxes[2].text, question);
  EXPECT_EQ(ScratchFolder::read(missing + L"\\a.txt"), "a");
  EXPECT_EQ(wide(*files.at(0)), src(L"a.txt"));  // sorted in place
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].substr(0, 11), L"Copy Files|");
  EXPECT_NE(reports[0].find(L"Files copied: 2\r\n"), std::wstring::npos);
  // The destination and the options are kept in globals.ini.
  ini_flush_cache(W(file_w(L"globals.ini").c_str()));
  INI_SettingsStore store(globals_ini_path());
  // The section has to be entered before its values are exchanged.
  store.enter("FileCopy");
  String kept;
  EXPECT_TRUE(store.exchange_string_w("CopyFilesTo", kept));
  EXPECT_EQ(wide(kept), missing);
  int mode = -1;
  EXPECT_TRUE(store.exchange_int("ReplacementMode", &mode));
  // The script never touches the replacement mode, so this is the one the dialog started with.
  EXPECT_EQ(mode, copy_mode_if_newer);
}

TEST_F(CopyFilesTest, EditingTheListDropsUncheckedFilesAndRunsTheDialogAgain) {
  for (const wchar_t* f : {L"a.txt", L"b.txt", L"c.txt"}) write_file(src(f), "x");
  CreateDirectoryW(src(L"dest").c_str(), nullptr);
  run_destinations = {L"<edit>", src(L"dest")};
  list_unchecked = 1;
  Deque<String> files = files_of({L"a.txt", L"b.txt", L"c.txt"});
  EXPECT_EQ(copy_files_dialog(nullptr, files, String(), nullptr, String(), nullptr, nullptr), 2);
  EXPECT_EQ(runs_seen, 2);
  ASSERT_EQ(files.count, 2);
  EXPECT_EQ(wide(*files.at(1)), src(L"c.txt"));
  EXPECT_FALSE(ScratchFolder::exists(src(L"dest\\b.txt")));
}

TEST_F(CopyFilesTest, KeepStructureIsOfferedOnlyWithACommonRoot) {
  struct Case {
    bool possible;
  };
  for (bool possible : {true, false}) {
    CopyFilesDialog d;
    d.build(possible, ws(L"C:\\given"), "help.chm", "copy");
    EXPECT_EQ(!(d.structure_box->flags & control_disabled), possible);
    // Where the choice is offered it starts switched on; without a common root it reads as off.
    EXPECT_EQ(d.keep_structure(), possible);
    EXPECT_EQ(wide(d.destination_w()), L"C:\\given");
    EXPECT_EQ(d.mode(), copy_mode_if_newer);
    EXPECT_EQ(d.form.focus_control, d.destination);
    EXPECT_EQ(d.mode_box->list.count(), 3);
  }
}

TEST_F(CopyFilesTest, TheEightBitFormConvertsPathsBack) {
  CreateDirectoryW(src(L"dest").c_str(), nullptr);
  write_file(src(L"a.txt"), "a");
  run_destinations = {src(L"dest")};
  Deque<String> files;
  files.add(String(scratch.file_ansi("a.txt").c_str()));
  String problems;
  EXPECT_EQ(copy_files_dialog_ansi(nullptr, files, problems, nullptr, String(), nullptr, nullptr), 1);
  // The caller's list must come back in the 8-bit form it was passed in, not in the wide form.
  EXPECT_STREQ(files.at(0)->c_str(), scratch.file_ansi("a.txt").c_str());
}

TEST_F(CopyFilesTest, TheStartUpFillsTheHookThatRunsTheDialog) {
  ChooserHooks hooks;
  chooser_hooks_fill(hooks);
  // Stops the test here if the hook is not filled, since it is called below.
  ASSERT_EQ(hooks.copy_files_run, &copy_files_hook_run);
  CreateDirectoryW(src(L"dest").c_str(), nullptr);
  write_file(src(L"a.txt"), "a");
  run_destinations = {src(L"dest")};
  Deque<String> files = files_of({L"a.txt"});
  EXPECT_TRUE(hooks.copy_files_run(nullptr, files, true, String(), nullptr));
  EXPECT_EQ(ScratchFolder::read(src(L"dest\\a.txt")), "a");
  // Cancelled: false.
  runs_seen = 0;
  run_destinations.clear();
  EXPECT_FALSE(hooks.copy_files_run(nullptr, files, true, String(), nullptr));
}

// End to end: the file list's "Copy files" command, with the hooks the
// forms' start-up fills, shows the problems and copies what it found.
TEST_F(CopyFilesTest, TheFileListsCopyCommandOpensTheDialogWithItsFiles) {
  // The hooks are global to the program, so they are copied here and put back at the end for the
  // tests that follow.
  const ChooserHooks saved = chooser_hooks;
  chooser_hooks_install();
  FormWindow w;
  open(w);
  FileListControl list;
  list.unicode_set();
  list.window_set(&w);
  list.rect_set(Rect(10, 10, 400, 200));
  list.shown_set(true);
  write_file(src(L"a.txt"), "a");
  CreateDirectoryW(src(L"dest").c_str(), nullptr);
  // One path that exists and one pattern that matches nothing: the first gives the dialog a file
  // to copy, the second gives the problems box something to show.
  list.text_set(ws(src(L"a.txt") + L"\r\n" + src(L"none*.zzz")));
  box_answers = {0};  // Continue
  run_destinations = {src(L"dest")};
  EXPECT_TRUE(list.menu_command(file_list_command_copy));
  EXPECT_EQ(runs_seen, 1);
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_NE(boxes[0].detail.find(L"none*.zzz"), std::wstring::npos) << boxes[0].detail;
  EXPECT_EQ(ScratchFolder::read(src(L"dest\\a.txt")), "a");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(L"a.txt: ok\r\n"), std::wstring::npos);
  // The list is detached while the window still exists, before it is closed.
  list.window_release();
  close(w);
  chooser_hooks = saved;
}

}  // namespace
