// Opening a file into an edit box, saving its text (a failed write keeps
// the old file), and dropped files as contents, paths, names and links.
#include <string>

#include "editbox_tools_fixture.h"
#include "qx/system/file.h"
#include "qx/system/shell_dialogs.h"

namespace {

// Lets the expected strings be written with bare \n. The copy goes by length, so a zero byte in
// the text would not cut it short.
std::string without_cr(const String& s) {
  std::string out;
  for (char c : std::string(s.c_str(), s.length))
    if (c != '\r') out += c;
  return out;
}

// Reads in pieces of up to 4096 bytes until ReadFile fails or delivers nothing. A file that cannot
// be opened gives "<missing>", which no expected content equals, so it is not mistaken for an
// empty file. Sharing only reads means the open also fails while some handle still has the file
// open for writing.
std::string file_bytes(const std::wstring& path) {
  std::string out;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(f);
  return out;
}

// The file dialog's answer: the path, or cancel when empty.
std::wstring dialog_answer;
// Ignores the second argument, so one function answers for both opening and saving. FALSE is how
// the system's dialog functions report a cancel. The path must be shorter than nMaxFile, since
// wcsncpy writes no terminator when it fills the buffer.
BOOL dialog_run(OPENFILENAMEW* dialog, bool) {
  if (dialog_answer.empty()) return FALSE;
  wcsncpy(dialog->lpstrFile, dialog_answer.c_str(), dialog->nMaxFile);
  return TRUE;
}

}  // namespace

TEST_F(EditboxToolsTest, FileInsertDecodesAndReplaces) {
  // The literal is split after \xBF because a hex escape takes every hex digit that follows, and
  // c, a and f are hex digits.
  ASSERT_TRUE(ScratchFolder::write(folder_->file(L"utf8.txt"), "\xEF\xBB\xBF" "caf\xC3\xA9"));
  // The length is given because the text holds zero bytes: two bytes of mark, two each for a and
  // b, and a single one for c make 7. The c is half a UTF-16 unit.
  ASSERT_TRUE(ScratchFolder::write(folder_->file(L"odd.txt"), std::string("\xFF\xFE" "a\0b\0c", 7)));
  ASSERT_TRUE(ScratchFolder::write(folder_->file(L"plain.txt"), "new"));
  EditboxControl box;
  box.options |= editbox_multi_line;
  box.text_set("old");
  // The caret stands after the o and nothing is selected, so inserting "new" gives o + new + ld.
  box.caret_set(1, false);
  EXPECT_TRUE(box.file_insert(folder_->file_w(L"plain.txt"), 0));
  EXPECT_EQ(narrow(box.text()), "onewld");
  EXPECT_TRUE(box.file_insert(folder_->file_w(L"plain.txt"), editbox_file_replace));
  EXPECT_EQ(narrow(box.text()), "new");
  EXPECT_EQ(box.caret, 0);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "onewld") << "replacing is one undo step";
  // The three mark bytes do not reach the text, and the two bytes C3 A9 become the one byte E9.
  // That value needs a code page that has é there, such as Windows-1252.
  EXPECT_TRUE(box.file_insert(folder_->file_w(L"utf8.txt"), editbox_file_replace));
  EXPECT_EQ(narrow(box.text()), "caf\xE9") << "8-bit boxes take the code page";
  // With the mark deciding, FF FE switches the 8-bit box itself to UTF-16.
  EXPECT_TRUE(box.file_insert(folder_->file_w(L"odd.txt"), editbox_file_replace | editbox_file_mark_decides));
  EXPECT_EQ(box.text_mode(), editbox_mode_utf16);
  EXPECT_EQ(wide(box.layout.text), L"ab") << "the odd last byte is dropped";

  // The quiet flag suppresses only the message; the result is false either way.
  EXPECT_FALSE(box.file_insert(folder_->file_w(L"missing.txt"), editbox_file_quiet));
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(box.file_insert(folder_->file_w(L"missing.txt"), 0));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Open From File");
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // reason after the line break open.
  EXPECT_EQ(boxes[0].text.rfind("Failed to open file \"" + ascii_of(folder_->file_w(L"missing.txt")) + "\":\r\n", 0), 0u);
}

TEST_F(EditboxToolsTest, OpenFromFileAsksOnlyOverUnselectedText) {
  ASSERT_TRUE(ScratchFolder::write(folder_->file(L"in.txt"), "file"));
  // The runner outlives the test, so the previous one is kept and put back at the end.
  FileDialogRunner before = file_dialog_runner_set(dialog_run);
  FormWindow w;
  open(w);
  EditboxControl box;
  box.options |= editbox_multi_line;
  host(w, box, Rect(10, 10, 300, 100));
  box.text_set("text");
  box.select_all(true);
  dialog_answer = folder_->file(L"in.txt");
  box.open_from_file();
  EXPECT_TRUE(boxes.empty()) << "a wholly selected text is replaced without asking";
  EXPECT_EQ(narrow(box.text()), "file");
  String kept;
  globals_ini_read_path_w("Editbox", "OpenFromFilepath", kept);
  EXPECT_EQ(wide(kept), folder_->file(L"in.txt"));

  // Without a selection the existing text is at stake, so the box asks. Answering No inserts at
  // the caret, here before the old "file".
  box.caret_set(0, false);
  answers = {box_button_second};  // No: insert
  box.open_from_file();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Open From File");
  EXPECT_EQ(narrow(box.text()), "filefile");
  // Cancelling the question leaves the text alone but still counts as the second message box. The
  // cancelled dialog below adds none, so the count stays at 2.
  answers = {box_cancelled};
  box.open_from_file();
  EXPECT_EQ(narrow(box.text()), "filefile");
  dialog_answer.clear();
  box.open_from_file();
  EXPECT_EQ(boxes.size(), 2u) << "a cancelled dialog asks nothing";
  file_dialog_runner_set(before);
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, SavingKeepsTheOldFileOnFailure) {
  std::wstring path = folder_->file(L"out.txt");
  ASSERT_TRUE(ScratchFolder::write(path, "old contents"));
  EditboxControl box;
  box.options |= editbox_multi_line;
  box.text_set("a\nb");
  // The bare \n reaches the disk as \r\n: three characters in the box, four bytes in the file.
  EXPECT_TRUE(box.text_save(folder_->file_w(L"out.txt"), false));
  EXPECT_EQ(file_bytes(path), "a\r\nb");
  EXPECT_EQ(folder_->names().size(), 1u) << "no file is left beside it";

  // Stands in for a write that fails. It is put back straight after the one save, before any check
  // can end the test.
  EditboxSaveWriter before = editbox_save_writer_set([](File&, const String&) { return false; });
  box.text_set("new text");
  EXPECT_FALSE(box.text_save(folder_->file_w(L"out.txt"), false));
  editbox_save_writer_set(before);
  // The old file is now the result of the first save, not "old contents". The folder count below
  // would be 2 if the failed save left a partial file behind.
  EXPECT_EQ(file_bytes(path), "a\r\nb");
  EXPECT_EQ(folder_->names().size(), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Save To File");
  EXPECT_EQ(boxes[0].text.rfind("Failed to create file \"", 0), 0u);
}

TEST_F(EditboxToolsTest, SaveToFileOffersSelectionOrAll) {
  FileDialogRunner before = file_dialog_runner_set(dialog_run);
  FormWindow w;
  open(w);
  EditboxControl box;
  host(w, box, Rect(10, 10, 300, 40));
  box.text_set("whole");
  // The end offset is exclusive, so 0 to 2 selects "wh".
  box.selection_set(0, 2);
  dialog_answer = folder_->file(L"s.txt");
  answers = {1};  // Save all
  box.save_to_file();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Save To File");
  EXPECT_EQ(boxes[0].text, "Do you wish to save the current selection or the entire editbox contents?");
  EXPECT_EQ(file_bytes(folder_->file(L"s.txt")), "whole");
  // The second save is shorter than the first, so the comparison also shows that nothing of
  // "whole" remains after the two new bytes.
  answers = {0};  // Save selection
  box.save_to_file();
  EXPECT_EQ(file_bytes(folder_->file(L"s.txt")), "wh");
  answers = {2};  // Cancel
  // The text is changed first, so a save that ignored the cancel would leave "ot" or "other" in
  // the file instead of "wh".
  box.text_set("other");
  box.selection_set(0, 2);
  box.save_to_file();
  EXPECT_EQ(file_bytes(folder_->file(L"s.txt")), "wh");
  file_dialog_runner_set(before);
  box.window_set(nullptr);
}

TEST_F(EditboxToolsTest, DroppedFilesAsPathsNamesAndLinks) {
  ASSERT_TRUE(ScratchFolder::write(folder_->file(L"one.txt"), "1"));
  ASSERT_TRUE(ScratchFolder::write(folder_->file(L"two.txt"), "22"));
  // Has to come before inner.txt is written. Its result is not checked here because a missing
  // folder makes that write fail.
  CreateDirectoryW(folder_->file(L"sub").c_str(), nullptr);
  ASSERT_TRUE(ScratchFolder::write(folder_->file(L"sub\\inner.txt"), "x"));
  struct DropCase {
    const char* name;
    int mode;
    std::vector<std::wstring> files;
    const char* before;
    std::string after;  // without CR
  };
  std::string one = ascii_of(folder_->file_w(L"one.txt")), two = ascii_of(folder_->file_w(L"two.txt"));
  // In a link everything special is percent-encoded: the colon as %3A, the backslash as %5C, the
  // space as %20, and é as its UTF-8 bytes %C3%A9. The linked files need not exist. Dropping at
  // the end first strips the trailing blanks and breaks, so "top" and two spaces and two breaks
  // become "top" and one break before the name.
  const DropCase cases[] = {
      {"two paths into an empty box", editbox_drop_paths, {folder_->file(L"one.txt"), folder_->file(L"two.txt")}, "",
       one + "\n" + two + "\n"},
      {"a folder's names", editbox_drop_names, {folder_->file(L"sub")}, "", "inner.txt\n"},
      {"a link", editbox_drop_links, {L"C:\\a b.txt"}, "", "file:///C%3A%5Ca%20b.txt\n"},
      {"a link of a wider character", editbox_drop_links, {L"C:\\\u00E9"}, "", "file:///C%3A%5C%C3%A9\n"},
      {"names at the end", editbox_drop_names + editbox_drop_at_end, {folder_->file(L"one.txt")}, "top  \n\n",
       "top\none.txt\n"},
      {"contents replacing", editbox_drop_contents + editbox_drop_replace,
       {folder_->file(L"one.txt"), folder_->file(L"two.txt")}, "gone", "1\n22"},
  };
  for (const DropCase& c : cases) {
    EditboxControl box;
    box.options |= editbox_multi_line | editbox_multi_line_drops;
    // The mode is a sum of what to insert and where. With it set on the box the drop goes ahead at
    // once; the next test leaves it alone and gets the dialog.
    box.drop_mode = c.mode;
    box.text_set(c.before);
    box.caret_set(box.text_length(), false);
    Deque<String> files;
    for (const std::wstring& f : c.files) files.add(wide_string(f.c_str()));
    // The argument carries the address of the list, so the list must live until the call returns.
    EXPECT_TRUE(box.files_drop_handle(reinterpret_cast<ControlArg>(&files), "Drop Files", "", nullptr)) << c.name;
    EXPECT_EQ(without_cr(box.text()), c.after) << c.name;
    // One step takes back the whole drop, including the replaced "gone" and the stripped end of
    // "top". The comparison keeps CRs, so the breaks must come back exactly as they were.
    EXPECT_TRUE(box.undo()) << c.name;
    EXPECT_EQ(narrow(box.text()), c.before) << c.name;
  }
}

TEST_F(EditboxToolsTest, DropDialogAndRefusals) {
  EditboxControl box;
  box.options |= editbox_multi_line;
  Deque<String> files;
  files.add(wide_string(L"C:\\x.txt"));
  EXPECT_FALSE(box.files_drop_handle(reinterpret_cast<ControlArg>(&files), "Drop Files", "", nullptr))
      << "not without the drop option";
  box.options |= editbox_multi_line_drops;
  // An empty list is refused even with the option on.
  Deque<String> none;
  EXPECT_FALSE(box.files_drop_handle(reinterpret_cast<ControlArg>(&none), "Drop Files", "", nullptr));

  // Static because the hook is a lambda without captures and can reach only such variables.
  static int shown_mode = -1;
  static int chosen = -1;
  // The mode comes in as the dialog's preselection and goes out as the choice; false means
  // cancelled.
  editbox_tool_hooks.files_drop_dialog_run = [](EditboxControl*, const char*, const String&, int& mode) {
    shown_mode = mode;
    if (chosen < 0) return false;
    mode = chosen;
    return true;
  };
  globals_ini_write_int("Editbox", "DropMode", 11);
  chosen = -1;
  EXPECT_TRUE(box.files_drop_handle(reinterpret_cast<ControlArg>(&files), "Drop Files", "", nullptr))
      << "Cancel is handled";
  EXPECT_EQ(shown_mode, 11) << "Hyperlinks at the end";
  EXPECT_EQ(box.text_length(), 0);
  // 9 is no valid sum, so the dialog starts at 0, and the choice then overwrites the stored 9.
  globals_ini_write_int("Editbox", "DropMode", 9);
  chosen = editbox_drop_paths;
  EXPECT_TRUE(box.files_drop_handle(reinterpret_cast<ControlArg>(&files), "Drop Files", "", nullptr));
  EXPECT_EQ(shown_mode, 0) << "anything unknown: contents at the caret";
  EXPECT_EQ(globals_ini_read_int("Editbox", "DropMode", -1), editbox_drop_paths);
  EXPECT_EQ(without_cr(box.text()), "C:\\x.txt\n");

  // Starting at -1 shows that both values were really written: 12 is links plus replace.
  int what = -1, where = -1;
  EXPECT_TRUE(editbox_drop_mode_split(12, what, where));
  EXPECT_EQ(what, editbox_drop_links);
  EXPECT_EQ(where, editbox_drop_replace);
  EXPECT_FALSE(editbox_drop_mode_split(9, what, where));
}
