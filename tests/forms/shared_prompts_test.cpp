// The shared prompts: the folder checks and their error boxes (answered by
// the box seam), creating a folder with its parents, and the abort
// question and the export report (answered through the seam with a chosen
// button).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/shared_prompts.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/sound.h"
#include "qx/window/window_globals.h"

namespace {

// Filled together by record_box, so entry i of both lists belongs to the same box.
std::vector<std::wstring> box_texts;
std::vector<std::wstring> box_captions;

// Answers a box without showing it, as if its first button had been pressed, so no test waits for
// a user.
int record_box(const MessageBoxRequest& r) {
  box_texts.emplace_back(r.text.c_str_w());
  box_captions.emplace_back(r.caption.c_str_w());
  return box_button_first;
}

std::vector<std::wstring> opened;

HINSTANCE WINAPI record_shell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  opened.emplace_back(file ? file : L"");
  // ShellExecute reports success with a value above 32, so 42 passes for a file that was opened.
  return reinterpret_cast<HINSTANCE>(42);
}

String wide(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str());
  return out;
}

// Puts recorders in place of the message box, the shell and the sounds, so the prompts run without
// a user and start no program. The recorders write to globals, which SetUp empties before each
// test.
class SharedPromptsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    box_texts.clear();
    box_captions.clear();
    opened.clear();
    message_box_hook_set(record_box);
    // The setter returns the function it replaces; it is kept so that TearDown can put it back.
    old_shell_ = shell_execute_w_function_set(record_shell);
    // The boxes' sounds are recorded, never played.
    old_sound_ = sound_event_recorder_set([](const char*) {});
  }
  void TearDown() override {
    // From here on a box counts as unexpected again, also when a test had installed answer_box in
    // place of record_box.
    message_box_hook_set(unexpected_box);
    // ConfirmAbort turns this flag on; clearing it here keeps it from leaking into later tests if
    // that test stops early.
    session_ending_set(false);
    shell_execute_w_function_set(old_shell_);
    sound_event_recorder_set(old_sound_);
    FormTest::TearDown();
  }
  ShellExecuteWFunction old_shell_ = nullptr;
  // Takes its type from what the setter returns; decltype does not carry out the call.
  decltype(sound_event_recorder_set(nullptr)) old_sound_ = nullptr;
};

struct FolderCase {
  std::wstring path;
  bool accepted;
  // Null for an accepted folder, where no box may appear.
  const wchar_t* message;
};

// Blanks alone count as no folder at all, and an illegal character such as "|" gets a message of
// its own that repeats the path.
TEST_F(SharedPromptsTest, FolderSpecChecks) {
  std::wstring temp = std::filesystem::temp_directory_path().wstring();
  const FolderCase cases[] = {
      {L"", false, L"A folder must be specified."},
      {L"   ", false, L"A folder must be specified."},
      {L"C:\\a|b", false, L"The folder is not legal syntax:\r\nC:\\a|b"},
      {temp, true, nullptr},
  };
  for (const FolderCase& c : cases) {
    box_texts.clear();
    EXPECT_EQ(check_folder_spec(nullptr, wide(c.path)), c.accepted);
    if (c.message) {
      ASSERT_EQ(box_texts.size(), 1u);
      EXPECT_EQ(box_texts[0], c.message);
      EXPECT_EQ(box_captions[0], L"Error");
    } else {
      EXPECT_TRUE(box_texts.empty());
    }
  }
}

TEST_F(SharedPromptsTest, CreateFolderMakesItsParents) {
  std::filesystem::path root = std::filesystem::temp_directory_path() / "qx_prompt_folders";
  // Clears what an earlier run may have left, so that three levels are really missing: the root,
  // "one" and "two".
  std::filesystem::remove_all(root);
  std::filesystem::path deep = root / "one" / "two";
  EXPECT_TRUE(create_folder_or_report(nullptr, wide(deep.wstring())));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(box_texts.empty());
  std::filesystem::remove_all(root);
}

// The button the next abort box is answered with, and the text it showed.
int answer_button = -1;
std::wstring shown_text;

// Answers a box with answer_button and keeps its text: every box, the
// program's own included, goes to the seam when one is set.
int answer_box(const MessageBoxRequest& r) {
  shown_text = std::wstring(r.text.c_str_w());
  return answer_button;
}

// While the session is ending the abort is confirmed at once. Otherwise the button decides: 1
// confirms, 0 goes on with the operation.
TEST_F(SharedPromptsTest, ConfirmAbort) {
  session_ending_set(true);
  EXPECT_TRUE(confirm_abort(nullptr, String()));
  session_ending_set(false);

  for (int button : {1, 0}) {
    answer_button = button;
    shown_text.clear();
    message_box_hook_set(answer_box);
    EXPECT_EQ(confirm_abort(nullptr, String()), button == 1);
    EXPECT_NE(shown_text.find(L"Abort the operation?"), std::wstring::npos);
  }
}

// Counts line breaks plus one, so a text without a break has one line and "a\r\n\r\nb" has three.
// The search goes on two characters later, past the pair just found.
size_t line_count(const std::wstring& s) {
  size_t n = 1;
  for (size_t i = s.find(L"\r\n"); i != std::wstring::npos; i = s.find(L"\r\n", i + 2)) ++n;
  return n;
}

// The two special values leave out the records and compression lines, which gives five lines. With
// real values both lines appear: 1234 is shown as 1,234 and 12.34 as 12.3%. A message passed in
// takes the place of the standard one at the start.
TEST_F(SharedPromptsTest, ExportReportTexts) {
  String path = wide(L"C:\\data\\out.csv");
  std::wstring plain = export_result_text(path, String(), 2048, export_no_records, export_no_compression).c_str_w();
  EXPECT_EQ(plain.find(L"The export was successful.\r\n\r\nFilename:  out.csv\r\nFolder:  C:\\data"), 0u);
  EXPECT_EQ(line_count(plain), 5u) << "the message, a blank line and three lines";
  std::wstring full = export_result_text(path, wide(L"Done."), 2048, 1234, 12.34).c_str_w();
  EXPECT_NE(full.find(L"\r\nRecords: 1,234"), std::wstring::npos);
  EXPECT_NE(full.find(L"\r\nCompression: 12.3%"), std::wstring::npos);
  EXPECT_EQ(full.find(L"Done."), 0u);
}

TEST_F(SharedPromptsTest, ExportReportOfAMissingFileFails) {
  std::filesystem::path missing = std::filesystem::temp_directory_path() / "qx_no_such_export.csv";
  std::filesystem::remove(missing);
  // The record count and compression look like those of a good export, yet the missing file alone
  // decides. The caption "Export" is the default, as an empty one was passed.
  EXPECT_FALSE(report_export_result(nullptr, wide(missing.wstring()), String(), String(), 5, 1.0));
  ASSERT_EQ(box_texts.size(), 1u);
  EXPECT_EQ(box_texts[0], L"The export failed.");
  EXPECT_EQ(box_captions[0], L"Export");
}

TEST_F(SharedPromptsTest, ExportReportOpensTheFileOrItsFolder) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "qx_export_report";
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "out.csv";
  { FILE* f = _wfopen(file.wstring().c_str(), L"wb"); fputs("a,b\n", f); fclose(f); }
  // Button 1 opens the exported file, button 2 the folder it lies in, passed to the shell with a
  // trailing backslash.
  for (int button : {1, 2}) {
    opened.clear();
    answer_button = button;
    message_box_hook_set(answer_box);
    EXPECT_TRUE(report_export_result(nullptr, wide(file.wstring()), String(), String(), -1, export_no_compression));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], button == 1 ? file.wstring() : folder.wstring() + L"\\");
  }
  std::filesystem::remove_all(folder);
}

// Plays a shell that cannot find the file: SE_ERR_FNF is 2, within the range up to 32 that means
// failure, and the last error is set to match.
HINSTANCE WINAPI refuse_shell(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  return reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
}

TEST_F(SharedPromptsTest, OpenFileReportsAFailureUnlessQuiet) {
  EXPECT_TRUE(open_file_or_report(nullptr, wide(L"C:\\x.csv"), 0));
  EXPECT_TRUE(box_texts.empty());
  shell_execute_w_function_set(refuse_shell);
  // open_quietly suppresses only the box; the caller still learns of the failure from the return
  // value.
  EXPECT_FALSE(open_file_or_report(nullptr, wide(L"C:\\x.csv"), open_quietly));
  EXPECT_TRUE(box_texts.empty());
  EXPECT_FALSE(open_file_or_report(nullptr, wide(L"C:\\x.csv"), 0));
  ASSERT_EQ(box_texts.size(), 1u);
  // Only the start is compared, because the reason that follows the blank line is not fixed here.
  EXPECT_EQ(box_texts[0].find(L"Failed to open the file \"C:\\x.csv\".\r\n\r\n"), 0u);
  EXPECT_EQ(box_captions[0], L"Error");
}

}  // namespace
