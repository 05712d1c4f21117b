// The file keys as a user presses them in the main window: Ctrl+O opens the
// open dialog (answered through the dialog seam) and loads the chosen file
// into a tab of its own; Ctrl+S saves the current file, and a file saved
// unchanged keeps every byte (encodings, marks, line ends, quoting).
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/window/key_tables.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

class KeysMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  bool on_command(int id, LPARAM source) override {
    commands.push_back(id);
    return CSV_MainWindow::on_command(id, source);
  }
  std::vector<int> commands;
};

// The open and save dialogs as the window asked for them, answered in turn
// (an empty answer cancels).
struct SeenDialog {
  bool save = false;
  std::wstring title;
};
std::vector<SeenDialog> keys_dialogs;
std::deque<std::wstring> keys_dialog_answers;

BOOL keys_dialog_hook(OPENFILENAMEW* dialog, bool save) {
  keys_dialogs.push_back({save, dialog->lpstrTitle ? dialog->lpstrTitle : L""});
  if (keys_dialog_answers.empty()) return FALSE;
  std::wstring answer = keys_dialog_answers.front();
  keys_dialog_answers.pop_front();
  if (answer.empty() || answer.size() >= dialog->nMaxFile) return FALSE;
  wcscpy(dialog->lpstrFile, answer.c_str());
  return TRUE;
}

// The load's progress window stays a seam: no window of its own here.
DialogProgress* keys_progress_show(FormWindow*, const wchar_t*, const wchar_t*, uint32_t) {
  static int token;
  return reinterpret_cast<DialogProgress*>(&token);
}
bool keys_progress_set(DialogProgress*, double) { return false; }
void keys_progress_close(DialogProgress*) {}

// UTF-16 LE bytes of 8-bit text.
std::string utf16le(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

class CsvFileKeysTest : public CsvWindowTest<KeysMainWindow> {
 protected:
  void before_create() override {
    // The tables that turn virtual keys into the framework's keys.
    key_tables_fill();
    keys_dialogs.clear();
    keys_dialog_answers.clear();
    old_dialog_ = file_dialog_runner_set(keys_dialog_hook);
    old_hooks_ = dialog_hooks;
    dialog_hooks.progress_show = keys_progress_show;
    dialog_hooks.progress_set = keys_progress_set;
    dialog_hooks.progress_close = keys_progress_close;
  }

  void TearDown() override {
    CsvWindowTest<KeysMainWindow>::TearDown();
    dialog_hooks = old_hooks_;
    file_dialog_runner_set(old_dialog_);
  }

  // The key as the window gets it, with Ctrl held.
  void ctrl_key(UINT vk) {
    BYTE state[256] = {};
    state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    SendMessageW(w.hwnd, WM_KEYDOWN, vk, 0);
    BYTE none[256] = {};
    SetKeyboardState(none);
    pump();
  }

  std::wstring caption() const { return csv_wide_of(w.caption_w); }

  ScratchFolder folder;

 private:
  FileDialogRunner old_dialog_ = nullptr;
  DialogHooks old_hooks_;
};

TEST_F(CsvFileKeysTest, CtrlOOpensTheChosenFileInATab) {
  std::wstring path = folder.file(L"a.csv");
  ASSERT_TRUE(ScratchFolder::write(path, "a,b\r\n1,2\r\n3,4\r\n"));
  keys_dialog_answers = {path};
  ctrl_key('O');
  ASSERT_EQ(keys_dialogs.size(), 1u);
  EXPECT_FALSE(keys_dialogs[0].save);
  EXPECT_EQ(keys_dialogs[0].title, L"Open File");
  ASSERT_EQ(w.document_count(), 1);
  EXPECT_EQ(csv_wide_of(path_to_wide(w.current_path())), path);
  EXPECT_EQ(caption(), L"Tabrelle - " + path);
  ASSERT_EQ(w.document_bar->folder_count(), 1);
  EXPECT_EQ(csv_wide_of(w.document_bar->folder_at(0)->name_w), L"a.csv");
  CSV_TableControl& t = *w.current_table();
  EXPECT_EQ(t.row_count(), 2);
  EXPECT_EQ(t.column_count(), 3) << "the row numbers and a, b";
  EXPECT_FALSE(w.start_page_showing());

  // The same file again: selected, not opened twice; a cancelled dialog
  // opens nothing.
  std::wstring other = folder.file(L"b.csv");
  ASSERT_TRUE(ScratchFolder::write(other, "x\r\n1\r\n"));
  keys_dialog_answers = {other};
  ctrl_key('O');
  ASSERT_EQ(w.document_count(), 2);
  EXPECT_EQ(w.current_index(), 1);
  EXPECT_EQ(caption(), L"Tabrelle - " + other);
  keys_dialog_answers = {std::wstring()};
  ctrl_key('O');
  EXPECT_EQ(w.document_count(), 2);
  EXPECT_EQ(keys_dialogs.size(), 3u);
}

TEST_F(CsvFileKeysTest, CtrlSSavesAnUnchangedFileByteForByte) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"ANSI, CR LF, quoted fields", "h,g\r\n1,\"a,b\"\r\n\"say \"\"hi\"\"\",\"x\r\ny\"\r\n"},
      {"semicolons, LF", "a;b\n1;2\n"},
      {"UTF-8 with mark", "\xEF\xBB\xBFn,m\r\n\xC3\xA9,\xE4\xB8\x80\r\n"},
      {"UTF-16 LE with mark", "\xFF\xFE" + utf16le("h,g\r\n1,2\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring path = folder.file(L"round.csv");
    ASSERT_TRUE(ScratchFolder::write(path, c.bytes));
    keys_dialog_answers = {path};
    ctrl_key('O');
    ASSERT_EQ(w.document_count(), 1);
    // Another program's bytes on disk, so that only the save can restore them.
    ASSERT_TRUE(ScratchFolder::write(path, "overwritten"));
    ctrl_key('S');
    EXPECT_EQ(ScratchFolder::read(path), c.bytes);
    EXPECT_EQ(keys_dialogs.size(), 1u) << "a titled file saves without a dialog";
    w.document_close();
    pump();
    keys_dialogs.clear();
  }
}

}  // namespace
