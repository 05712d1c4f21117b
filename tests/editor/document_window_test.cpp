// The document window: documents and caption, new, open, save as, the close
// question, changes made by other programs, next/previous file and the
// requests of other instances.
#include "tests/editor/document_window_fixture.h"

#include "qx/window/recent_files.h"

// Drives one document window against real files in a scratch folder, with its message boxes and
// file dialogs answered from lists. A test queues `box_answers` and `dialog_answers`, makes a
// call, then reads what was asked from `boxes` and `dialogs` and which steps ran from
// `window.calls`. These records pile up within a test, so a count or a first entry speaks for the
// latest call only after a clear. Opening, selecting and saving share the window's current index,
// paths and stored file times, and later calls in a test build on what earlier ones left there.
TEST_F(DocumentWindowTest, CaptionFollowsTheCurrentDocument) {
  window.caption_update();
  EXPECT_EQ(caption(), L"Tabrelle");
  ASSERT_EQ(open(L"a.csv"), 0);
  window.modified_set(true);
  EXPECT_EQ(caption(), L"Tabrelle - " + file(L"a.csv") + L" *");
  // `FullPath` is a plain field, so the caption follows it only after `caption_update`;
  // `modified_set` refreshes the caption by itself.
  window.FullPath = false;
  window.caption_update();
  EXPECT_EQ(caption(), L"Tabrelle - a.csv *");
  window.modified_set(false);
  EXPECT_EQ(caption(), L"Tabrelle - a.csv");
}

TEST_F(DocumentWindowTest, NewDocumentIsUntitledSelectedAndClearsLastDocument) {
  ASSERT_EQ(open(L"a.csv"), 0);
  // Opening a file fills `last_document`. Without this check the empty value at the end would
  // prove nothing about the new document.
  EXPECT_FALSE(window.last_document.is_empty());
  window.on_command(command_document_new, 0);
  ASSERT_EQ(window.document_count(), 2);
  // The new document goes behind a.csv, at index 1, and becomes the current one.
  EXPECT_EQ(window.current_index(), 1);
  EXPECT_EQ(path_wide(window.current_path()), L"new file.csv");
  EXPECT_TRUE(document_path_is_untitled(window.current_path()));
  EXPECT_EQ(bar_folder_name(window, 1), L"new file.csv");
  EXPECT_EQ(window.calls.back(), L"new created");
  EXPECT_TRUE(window.last_document.is_empty());
}

TEST_F(DocumentWindowTest, BarKeepsOneFolderPerDocumentWithShortenedNames) {
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"a_rather_long_file_name_here.csv"), 0);
  ASSERT_EQ(window.document_bar->folder_count(), 2);
  // The name has 32 characters and the bar may show at most 20, so it has to be shortened, but
  // never to nothing.
  EXPECT_LE(bar_folder_name(window, 1).size(), 20u);
  EXPECT_FALSE(bar_folder_name(window, 1).empty());
  EXPECT_EQ(window.current_index(), 1);
  // Folders and documents share their indexes, so removing a document has to take its folder
  // along; both counts drop from 2 to 1.
  window.document_remove(0);
  EXPECT_EQ(window.document_bar->folder_count(), 1);
  EXPECT_EQ(window.document_count(), 1);
}

TEST_F(DocumentWindowTest, PathsCompareIgnoringCaseAndTrailingBackslashes) {
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"b.csv"), 0);
  std::wstring upper = file(L"A.CSV");
  EXPECT_EQ(window.index_of_path(path_text(upper)), 0);
  // The literal ends in two backslashes, so more than one trailing backslash is ignored too.
  EXPECT_EQ(window.index_of_path(path_text(file(L"a.csv\\\\"))), 0);
  EXPECT_EQ(window.index_of_path(path_text(file(L"c.csv"))), -1);
  // Opening it again selects it.
  EXPECT_NE(window.document_open(path_text(upper), 0), 0);
  // A nonzero result means nothing was added: the count stays 2 and the selection moves from b.csv
  // at 1 to a.csv at 0.
  EXPECT_EQ(window.document_count(), 2);
  EXPECT_EQ(window.current_index(), 0);
}

TEST_F(DocumentWindowTest, OpenDialogSelectsAnOpenFileAndAsksAgain) {
  ASSERT_EQ(open(L"a.csv"), 0);
  make(L"b.csv");
  // The first answer is already open, so it costs one box and a second dialog; b.csv then opens
  // and the prompt returns 0. With both answers used up, the next prompt counts as cancelled.
  dialog_answers = {file(L"a.csv"), file(L"b.csv")};
  box_answers = {0};
  EXPECT_EQ(window.document_open_prompt(), 0);
  ASSERT_EQ(dialogs.size(), 2u);
  // Only the first 15 characters are compared, the operation and the title; what the record holds
  // after them is not tested.
  EXPECT_EQ(dialogs[0].substr(0, 15), L"open Open File ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"That file is already open.");
  EXPECT_EQ(window.document_count(), 2);
  // Cancelled: 17.
  EXPECT_EQ(window.document_open_prompt(), open_prompt_cancelled);
}

TEST_F(DocumentWindowTest, SaveAsRefusesThePathOfAnotherOpenDocument) {
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"b.csv"), 0);
  // b.csv is the current document. Its save is refused for a.csv, which another document holds,
  // and the dialog comes back for c.csv.
  dialog_answers = {file(L"a.csv"), file(L"c.csv")};
  box_answers = {0};
  EXPECT_TRUE(window.document_save_as());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"That file is already open.");
  // a.csv still holds its first content, so the refusal comes before anything is written.
  EXPECT_EQ(ScratchFolder::read(file(L"a.csv")), "x");
  EXPECT_EQ(ScratchFolder::read(file(L"c.csv")), "saved");
  // The document keeps its index 1 and takes the new path; the name in the bar follows.
  EXPECT_EQ(path_wide(window.current_path()), file(L"c.csv"));
  EXPECT_EQ(bar_folder_name(window, 1), L"c.csv");
  // The old path is in the history, most recent.
  EXPECT_EQ(path_wide(*window.recent_files.at(0)), file(L"b.csv"));
  EXPECT_EQ(dialogs[0].substr(0, 15), L"save Save File ");
}

TEST_F(DocumentWindowTest, SaveTurnsChangeDetectionOffAndStoresTheNewTime) {
  ASSERT_EQ(open(L"a.csv"), 0);
  // A stale time is planted so that the comparison at the end holds only if the save stored the
  // file's new time.
  window.current_instance()->file_time = 1;
  EXPECT_TRUE(window.document_save());
  EXPECT_EQ(window.calls.back(), L"save " + file(L"a.csv"));
  // Detection has to be on again when the save returns. Left off, `check_external_changes` would
  // no longer report anything.
  EXPECT_TRUE(window.DetectChanges);
  EXPECT_EQ(window.current_instance()->file_time, document_file_time(path_text(file(L"a.csv"))));
}

TEST_F(DocumentWindowTest, SaveAsWithoutDocumentOnlySounds) {
  // With no document there is nothing to name, so the call fails before any dialog or box.
  EXPECT_FALSE(window.document_save_as());
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(boxes.empty());
}

// Each row gives the button pressed, whether the save is made to fail, and the outcome. The first
// button saves and closes, but a failed save keeps the document open so its changes are not lost;
// the second closes without saving; the third leaves everything as it was.
TEST_F(DocumentWindowTest, CloseQuestionAnswers) {
  struct Case {
    int answer;
    bool fail_save;
    bool closed;
    bool saved;
  } cases[] = {
      {box_button_first, false, true, true},
      {box_button_first, true, false, false},
      {box_button_second, false, true, false},
      {box_button_third, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Rows that end with the document still open would otherwise hand it to the next row. The file
    // is made anew as well, because the first row leaves "saved" in it and the second expects not
    // to find that.
    documents_drop();
    make(L"a.csv");
    ASSERT_EQ(window.document_open(path_text(file(L"a.csv")), 0), 0);
    int64_t time = window.current_instance()->file_time;
    window.modified_set(true);
    window.fail_save = c.fail_save;
    // Cleared so that a size of 1 means one question in this row.
    boxes.clear();
    box_answers = {c.answer};
    EXPECT_EQ(window.close_query(0), c.closed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Close");
    EXPECT_EQ(boxes[0].text, L"Save changes to a.csv?");
    EXPECT_EQ(boxes[0].kind, box_kind_yes_no_cancel);
    EXPECT_EQ(window.document_count(), c.closed ? 0 : 1);
    EXPECT_EQ(ScratchFolder::read(file(L"a.csv")) == "saved", c.saved);
    // A document that stays keeps its time.
    if (!c.closed) {
      EXPECT_EQ(window.current_instance()->file_time, time);
    }
  }
}

TEST_F(DocumentWindowTest, CloseAllStopsAtCancel) {
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"b.csv"), 0);
  ASSERT_EQ(open(L"c.csv"), 0);
  // Only the middle document is modified. a.csv closes without a question, b.csv asks, and the
  // cancel stops the run there, so b.csv and c.csv remain and b.csv is current.
  window.select(1);
  window.modified_set(true);
  box_answers = {box_button_third};
  EXPECT_FALSE(window.close_query(close_all_documents));
  EXPECT_EQ(window.document_count(), 2);
  EXPECT_EQ(path_wide(window.current_path()), file(L"b.csv"));
  // The second button drops the changes of b.csv; c.csv is unmodified and needs no answer of its
  // own.
  box_answers = {box_button_second};
  EXPECT_TRUE(window.close_query(close_all_documents));
  EXPECT_EQ(window.document_count(), 0);
  // With nothing open there is nothing to ask about, and the query still answers true.
  EXPECT_TRUE(window.close_query(0));
}

TEST_F(DocumentWindowTest, ExternalChangesOfTwoSecondsAreReported) {
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"b.csv"), 0);
  // Times count in units of 100 ns, so 19000000 is 1.9 s, just under the limit of 2 s. The first
  // check must leave the stored time alone: the next shift adds only 0.1 s, and the two are
  // reported together because the difference is still taken from the original time.
  shift_time(L"a.csv", 19000000);  // 1.9 s
  window.check_external_changes();
  EXPECT_TRUE(boxes.empty());
  shift_time(L"a.csv", 1000000);  // 2.0 s in all
  box_answers = {box_button_second};
  window.check_external_changes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, L"File Changed");
  EXPECT_EQ(boxes[0].text, L"Another program has modified the file \"a.csv\".  Do you want to reload it?");
  // b.csv was opened last and was current; the changed document is selected for its question.
  EXPECT_EQ(window.current_index(), 0);
  // No: not asked again for the same change.
  window.check_external_changes();
  EXPECT_EQ(boxes.size(), 1u);
  // Yes reloads.
  shift_time(L"b.csv", 30000000);
  box_answers = {box_button_first};
  window.calls.clear();
  window.check_external_changes();
  // Two in all: the earlier box for a.csv is still in the list.
  ASSERT_EQ(boxes.size(), 2u);
  // The reload: options taken, closed, reopened by its path, then told.
  std::vector<std::wstring> steps;
  // Table events are left out, so the comparison covers just the order of the reload's own steps.
  for (const std::wstring& c : window.calls)
    if (c != L"table event") steps.push_back(c);
  std::vector<std::wstring> expected = {L"options", L"open " + file(L"b.csv") + L" 2", L"reloaded"};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(path_wide(window.current_path()), file(L"b.csv"));
  EXPECT_EQ(window.document_count(), 2);
}

TEST_F(DocumentWindowTest, ExternalChangesSkippedWithoutDetectionOrUnknownTime) {
  ASSERT_EQ(open(L"a.csv"), 0);
  // 5 s is well past the limit, so only the switch, and after it the unknown time, can keep the
  // box away.
  shift_time(L"a.csv", 50000000);
  window.DetectChanges = false;
  window.check_external_changes();
  window.DetectChanges = true;
  // A stored time of 0 means the time is not known, and there is nothing to compare the file with.
  window.current_instance()->file_time = 0;
  window.check_external_changes();
  EXPECT_TRUE(boxes.empty());
}

// Stepping wraps at both ends: one forward from d.csv gives a.csv, one back from a.csv gives
// d.csv. The extensions .htm and .html count as one kind, so a.htm is followed by b.html and not
// by c.htm.
TEST_F(DocumentWindowTest, NextAndPreviousFileInTheFolder) {
  struct Case {
    std::vector<std::wstring> files;
    std::wstring from;
    int step;
    std::wstring expected;
  } cases[] = {
      {{L"a.csv", L"b.csv", L"c.txt", L"d.csv"}, L"a.csv", 1, L"b.csv"},
      {{L"a.csv", L"b.csv", L"c.txt", L"d.csv"}, L"d.csv", 1, L"a.csv"},
      {{L"a.csv", L"b.csv", L"c.txt", L"d.csv"}, L"a.csv", -1, L"d.csv"},
      {{L"a.htm", L"b.html", L"c.htm"}, L"a.htm", 1, L"b.html"},
      {{L"a.htm", L"b.html", L"c.htm"}, L"b.html", 1, L"c.htm"},
      {{L"a.htm", L"b.html", L"c.htm"}, L"c.htm", 1, L"a.htm"},
      {{L"a.htm", L"b.html", L"c.htm"}, L"b.html", -1, L"a.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step);
    // Each row gets its own folder, otherwise files of an earlier row would turn up as neighbours.
    ScratchFolder own;
    for (const std::wstring& f : c.files) ScratchFolder::write(own.file(f), "x");
    documents_drop();
    // The starting document is added directly and the record cleared, so the first call recorded
    // afterwards is the step's own open.
    window.document_add(path_text(own.file(c.from)));
    window.calls.clear();
    window.open_next_in_folder(c.step);
    ASSERT_FALSE(window.calls.empty());
    EXPECT_EQ(window.calls[0], L"open " + own.file(c.expected) + L" 0");
  }
}

TEST_F(DocumentWindowTest, NextFileOfAFileNotInItsFolderOpensNothing) {
  // gone.csv is never written to disk, so it has no place among the folder's files to step from,
  // although b.csv is there.
  window.document_add(path_text(file(L"gone.csv")));
  make(L"b.csv");
  window.calls.clear();
  window.open_next_in_folder(1);
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(DocumentWindowTest, RequestsOfOtherInstances) {
  ASSERT_EQ(open(L"a.csv"), 0);
  ASSERT_EQ(open(L"b.csv"), 0);
  String query;
  // The query ignores case, so A.csv is found as the open a.csv; the answer is 1 for an open path
  // and 0 otherwise. Asking does not open anything.
  query.assign_w(file(L"A.csv").c_str());
  EXPECT_EQ(window.on_string_message_w(instance_query_open, query), 1);
  query.assign_w(file(L"z.csv").c_str());
  EXPECT_EQ(window.on_string_message_w(instance_query_open, query), 0);
  String request;
  // A request is the path, a line break and then further text; only the path before the break
  // decides which document is meant.
  request.assign_w((file(L"a.csv") + L"\r\n-x").c_str());
  EXPECT_EQ(window.on_string_message_w(instance_request_open, request), 1);
  EXPECT_EQ(window.current_index(), 0);
  // Not open here: posted back to itself and then opened.
  make(L"c.csv");
  request.assign_w((file(L"c.csv") + L"\r\n-x").c_str());
  window.calls.clear();
  // The answer 1 comes at once while nothing has been opened yet. The open happens on
  // `instance_open_posted`, which the test delivers itself with the same text.
  EXPECT_EQ(window.on_string_message_w(instance_request_open, request), 1);
  EXPECT_TRUE(window.calls.empty());
  EXPECT_EQ(window.on_string_message_w(instance_open_posted, request), 1);
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls[0], L"open " + file(L"c.csv") + L" 2");
}

TEST_F(DocumentWindowTest, EmptyTextAsksNoInstance) {
  EXPECT_EQ(DocumentWindow::send_to_instances(nullptr, String(), false), nullptr);
}

TEST_F(DocumentWindowTest, ReopenLastDocument) {
  // An empty `last_document` leaves nothing to reopen.
  window.reopen_last_document();
  EXPECT_TRUE(window.calls.empty());
  make(L"a.csv");
  window.last_document = path_text(file(L"a.csv"));
  window.reopen_last_document();
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls[0], L"open " + file(L"a.csv") + L" 1");
  window.calls.clear();
  // a.csv is open by now, so a repeat must not open it a second time.
  window.reopen_last_document();
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(DocumentWindowTest, CaptionDrops) {
  make(L"a.csv");
  Deque<String> two;
  two.add(folder.file_w(L"a.csv"));
  // b.csv does not exist on disk. The drop is refused for its count of two, whatever the names
  // are.
  two.add(folder.file_w(L"b.csv"));
  box_answers = {0, 0};
  window.caption_drop(two);
  Deque<String> one_folder;
  String folder_w;
  folder_w.assign_w(folder.path().c_str());
  one_folder.add(folder_w);
  window.caption_drop(one_folder);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, L"Drag And Drop");
  EXPECT_EQ(boxes[0].text, L"Only one file can be dropped on the window caption.");
  EXPECT_EQ(boxes[1].text, L"Only a file can be dropped on the window caption, not a folder.");
  Deque<String> one;
  one.add(folder.file_w(L"a.csv"));
  window.caption_drop(one);
  // One document in all, so the two refused drops opened nothing either.
  EXPECT_EQ(window.document_count(), 1);
}

TEST_F(DocumentWindowTest, OpenPromptWithoutAWindowAnswersOne) {
  // A window object that was never created on screen; the prompt gives up before it shows a
  // dialog.
  RecordingDocumentWindow unmade;
  EXPECT_EQ(unmade.document_open_prompt(), open_prompt_no_window);
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(DocumentWindowTest, EnsureDocumentMakesANewOneOnlyWhenNoneIsOpen) {
  EXPECT_TRUE(window.ensure_document());
  EXPECT_EQ(window.document_count(), 1);
  // The second call finds the document made by the first and still answers true.
  EXPECT_TRUE(window.ensure_document());
  EXPECT_EQ(window.document_count(), 1);
}

TEST_F(DocumentWindowTest, SavingAnUntitledDocumentRunsSaveAs) {
  window.document_new();
  dialog_answers = {file(L"n.csv")};
  EXPECT_TRUE(window.document_save());
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].substr(0, 15), L"save Save File ");
  EXPECT_EQ(ScratchFolder::read(file(L"n.csv")), "saved");
  EXPECT_EQ(path_wide(window.current_path()), file(L"n.csv"));
  EXPECT_EQ(path_wide(window.last_document), file(L"n.csv"));
  // The folder is kept with its trailing backslash.
  EXPECT_EQ(path_wide(window.last_directory), folder.path() + L"\\");
}

TEST_F(DocumentWindowTest, PreparingASavePathMakesTheFolderAndClearsReadOnlyAndHidden) {
  std::wstring deep = file(L"sub\\deeper\\a.csv");
  // Neither sub nor deeper exists yet, and both levels are made. The false result is no sign that
  // this failed, as the next check finds the folder.
  EXPECT_FALSE(window.prepare_path_for_save(path_text(deep)));
  EXPECT_NE(GetFileAttributesW(file(L"sub\\deeper").c_str()), INVALID_FILE_ATTRIBUTES);
  make(L"locked.csv");
  // Either attribute can make a later write fail: Windows refuses to write to a read-only file,
  // and to overwrite a hidden one unless the caller names that attribute.
  SetFileAttributesW(file(L"locked.csv").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  window.prepare_path_for_save(path_text(file(L"locked.csv")));
  DWORD attributes = GetFileAttributesW(file(L"locked.csv").c_str());
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
}

TEST_F(DocumentWindowTest, FilesDroppedOnTheCaptionOpenOthersGoToTheForm) {
  make(L"a.csv");
  RECT frame{};
  GetWindowRect(window.hwnd, &frame);
  POINT client_origin{0, 0};
  ClientToScreen(window.hwnd, &client_origin);
  // A screen point of the caption, as the drop target hands it.
  int x = (frame.left + frame.right) / 2;
  // The height of the caption depends on theme and scaling, so the test asks the window row by
  // row, from the top of the frame to the top of the client area, and keeps the first row that
  // answers `HTCAPTION`. A value of -1 means none was found.
  int caption_y = -1;
  for (int y = frame.top; y < client_origin.y && caption_y < 0; ++y)
    if (SendMessageW(window.hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCAPTION) caption_y = y;
  ASSERT_GE(caption_y, 0) << "no caption found";
  Deque<String> names;
  names.add(folder.file_w(L"a.csv"));
  DropRecord record;
  record.x = x;
  record.y = caption_y;
  EXPECT_TRUE(window.drop_files_w(record, names));
  EXPECT_EQ(window.document_count(), 1);
  // 40 pixels below the top of the client area is off the caption, so the same file must not reach
  // the document calls.
  record.y = client_origin.y + 40;
  window.calls.clear();
  window.drop_files_w(record, names);
  EXPECT_TRUE(window.calls.empty());
}
