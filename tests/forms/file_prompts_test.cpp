// The file prompts: confirming a deletion, opening (or creating) a folder,
// the report of a created file, resolving a wildcard pattern (by the
// files' own times, newest first) and the system's file dialog. Boxes are
// answered through the box seam with a scripted button, the shell and the
// file dialog through their seams, sounds are recorded; files live in a
// scratch folder with set times.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/file_prompts.h"
#include "qx/forms/list_choice_dialog.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/sound.h"

namespace {

// One box as it was asked for. The strings are copied out of the request, so a test can still read
// them after the prompt has returned. Boxes are kept in the order they appeared, so file_boxes[0]
// is the first one shown.
struct FileBox {
  std::wstring text, caption, buttons;
  uint32_t style = 0;
  int kind = 0;
};
// Cleared in SetUp and again for each table row, so size() counts the boxes of one case alone.
std::vector<FileBox> file_boxes;
// Stays in force until a test changes it: a prompt that shows two boxes gets the same answer
// twice.
int file_box_answer = 0;

// Shows nothing and returns the scripted answer at once, so the prompts run to their end without a
// user.
int file_box_record(const MessageBoxRequest& r) {
  FileBox b;
  // An empty String becomes L"" without asking it for a pointer, since a std::wstring must not be
  // assigned from null.
  b.text = r.text.length > 0 ? r.text.c_str_w() : L"";
  b.caption = r.caption.length > 0 ? r.caption.c_str_w() : L"";
  b.buttons = r.buttons.length > 0 ? r.buttons.c_str_w() : L"";
  b.style = r.style;
  b.kind = r.kind;
  file_boxes.push_back(b);
  return file_box_answer;
}

// Only the verb and the file are kept; file_shell_record drops the owner, parameters, folder and
// show mode.
struct ShellCall {
  std::wstring verb, file;
};
std::vector<ShellCall> file_shell_calls;

HINSTANCE WINAPI file_shell_record(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  // ShellExecuteW allows a null verb, meaning the default one. It is recorded as L"", so the tests
  // cannot tell a null verb from an empty one.
  file_shell_calls.push_back({verb ? verb : L"", file ? file : L""});
  // ShellExecuteW reports success by a value above 32, so 42 reads as a successful launch.
  return reinterpret_cast<HINSTANCE>(42);
}

std::vector<std::string> file_sounds;

// The text goes through c_str(), so it would end at an embedded null.
String file_wide(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str());
  return out;
}

std::wstring file_std(const String& s) { return s.length > 0 ? std::wstring(s.c_str_w()) : std::wstring(); }

namespace fs = std::filesystem;

// A file with the text and its last-write time (local time).
void file_write_at(const fs::path& path, const char* text, int year, int month, int day) {
  // Binary mode keeps "\n" as one byte, so the size on disk is the length of the text: "x,y\n"
  // makes 4 bytes.
  FILE* f = _wfopen(path.wstring().c_str(), L"wb");
  // A failed ASSERT leaves only this helper. The calling test goes on, with the failure recorded.
  ASSERT_NE(f, nullptr);
  fputs(text, f);
  fclose(f);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  // Noon leaves the calendar day unchanged should the conversion between local time and UTC shift
  // by an hour for daylight saving.
  st.wHour = 12;
  FILETIME local, utc;
  SystemTimeToFileTime(&st, &local);
  LocalFileTimeToFileTime(&local, &utc);
  // Opened only after fclose, because a later write would replace the time set here. Share mode 0
  // also needs the file to be closed elsewhere, and FILE_WRITE_ATTRIBUTES is enough for
  // SetFileTime.
  HANDLE h = CreateFileW(path.wstring().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFileTime(h, nullptr, nullptr, &utc);
  CloseHandle(h);
}

// Sets up the seams for each test and puts them back afterwards. The base fixture is set up first
// and torn down last, so it surrounds all changes made here.
class FilePromptsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    file_boxes.clear();
    file_shell_calls.clear();
    file_sounds.clear();
    file_box_answer = 0;
    message_box_hook_set(file_box_record);
    // The setter hands back the function it replaces, which TearDown needs to restore it.
    old_shell_ = shell_execute_w_function_set(file_shell_record);
    old_sound_ = sound_event_recorder_set([](const char* name) { file_sounds.emplace_back(name); });
    root_ = fs::temp_directory_path() / "qx_file_prompts";
    // The folder name is fixed, so files left by an interrupted run are removed before the folder
    // is made anew.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    // The box hook is not saved like the other two; it goes back to unexpected_box by name.
    message_box_hook_set(unexpected_box);
    shell_execute_w_function_set(old_shell_);
    sound_event_recorder_set(old_sound_);
    fs::remove_all(root_);
    FormTest::TearDown();
  }
  ShellExecuteWFunction old_shell_ = nullptr;
  // The type is taken from the setter's return value. decltype does not evaluate its operand, so
  // no recorder is set here.
  decltype(sound_event_recorder_set(nullptr)) old_sound_ = nullptr;
  fs::path root_;
};

struct DeleteCase {
  const char* name;
  bool make_file;
  bool legal;
  uint32_t flags;
  int answer;
  // The expected return value of confirm_delete_file: true means "do not delete", for an error and
  // for Cancel alike.
  bool refused;
  const wchar_t* text_start;  // null: no box
  uint32_t style;
};

TEST_F(FilePromptsTest, ConfirmDeleteFile) {
  const DeleteCase cases[] = {
      {"illegal", false, false, 0, 0, true, L"The filepath \"", delete_error_style},
      {"missing", false, true, 0, 0, true, L"The file \"", delete_error_style},
      {"missing quietly", false, true, delete_missing_quietly, 0, true, nullptr, 0},
      {"existing, OK", true, true, 0, box_button_first, false, L"Do you want to delete this file?\r\n\r\nFilename: a.csv",
       delete_question_style},
      {"existing, Cancel", true, true, 0, box_button_second, true, L"Do you want to delete this file?",
       delete_question_style},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    file_boxes.clear();
    fs::path file = root_ / "a.csv";
    // Clears the file of the row before, so a row without make_file really meets a missing one.
    // Removing a file that is not there is no error.
    fs::remove(file);
    if (c.make_file) file_write_at(file, "x,y\n", 2020, 5, 6);
    // Windows does not allow "|" in a file name, so this path is illegal whatever the folder
    // holds.
    std::wstring path = c.legal ? file.wstring() : root_.wstring() + L"\\a|b.csv";
    file_box_answer = c.answer;
    EXPECT_EQ(confirm_delete_file(nullptr, file_wide(path), file_wide(L"Delete"), nullptr, c.flags), c.refused);
    if (!c.text_start) {
      EXPECT_TRUE(file_boxes.empty());
      continue;
    }
    ASSERT_EQ(file_boxes.size(), 1u);
    // A find result of 0 means the text begins with text_start; the rest of the message is left
    // open here.
    EXPECT_EQ(file_boxes[0].text.find(c.text_start), 0u) << std::string(file_boxes[0].text.begin(), file_boxes[0].text.end());
    EXPECT_EQ(file_boxes[0].caption, L"Delete");
    EXPECT_EQ(file_boxes[0].style, c.style);
    // The two rows that make a file are the ones that ask a question, so only they list the
    // folder, the date and the size.
    if (c.make_file) {
      EXPECT_EQ(file_boxes[0].kind, box_kind_ok_cancel);
      EXPECT_NE(file_boxes[0].text.find(L"\r\nFolder: " + root_.wstring() + L"\\"), std::wstring::npos);
      EXPECT_NE(file_boxes[0].text.find(L"\r\nDate modified: "), std::wstring::npos);
      EXPECT_NE(file_boxes[0].text.find(L"\r\nSize: "), std::wstring::npos);
    }
  }
}

struct FolderOpenCase {
  const char* name;
  const wchar_t* sub;  // under the scratch folder; null: a blank path
  bool exists;
  uint32_t flags;
  // For the missing folder 0 is the plain OK and 1 is Create, as the last two rows show.
  int answer;  // to the first box
  bool opened;
  const wchar_t* text_start;  // the first box's text; null: none
  bool offers_create;
  bool created;
};

TEST_F(FilePromptsTest, OpenFolder) {
  const FolderOpenCase cases[] = {
      {"blank", nullptr, false, 0, 0, false, nullptr, false, false},
      {"existing", L"there", true, 0, 0, true, nullptr, false, false},
      {"missing, must exist", L"gone", false, open_folder_must_exist, 0, false, L"The folder \"", false, false},
      {"missing, OK", L"gone", false, 0, 0, false, L"The folder does not exist:\r\n", true, false},
      {"missing, Create", L"new\\deep", false, 0, 1, true, L"The folder does not exist:\r\n", true, true},
  };
  for (const FolderOpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    file_boxes.clear();
    file_shell_calls.clear();
    file_sounds.clear();
    fs::path folder = c.sub ? root_ / c.sub : fs::path();
    if (c.exists) fs::create_directories(folder);
    file_box_answer = c.answer;
    // Two spaces rather than an empty string: a path of blanks alone must count as no path.
    String path = c.sub ? file_wide(folder.wstring()) : file_wide(L"  ");
    EXPECT_EQ(open_folder(nullptr, path, c.flags), c.opened);
    if (!c.sub) {
      // Comparing the whole list demands exactly one sound, and the next line no box beside it.
      EXPECT_EQ(file_sounds, (std::vector<std::string>{"SystemHand"}));
      EXPECT_TRUE(file_boxes.empty());
      continue;
    }
    if (c.text_start) {
      ASSERT_EQ(file_boxes.size(), 1u);
      EXPECT_EQ(file_boxes[0].text.find(c.text_start), 0u);
      EXPECT_EQ(file_boxes[0].caption, L"Error");
      EXPECT_EQ(file_boxes[0].buttons.find(L"Create") != std::wstring::npos, c.offers_create);
      if (c.flags & open_folder_must_exist) {
        EXPECT_EQ(file_boxes[0].text, L"The folder \"" + folder.wstring() + L"\" does not exist.");
        EXPECT_EQ(file_boxes[0].style, open_folder_missing_style);
      }
    } else {
      EXPECT_TRUE(file_boxes.empty());
    }
    // This also proves that OK and the must-exist flag leave the disk alone. For "new\deep"
    // neither level exists beforehand, so Create has to make both.
    EXPECT_EQ(fs::is_directory(folder), c.exists || c.created);
    if (c.opened) {
      ASSERT_EQ(file_shell_calls.size(), 1u);
      EXPECT_EQ(file_shell_calls[0].verb, L"explore");
      // The shell gets the folder with a backslash added: "there" is opened as "...\there\".
      EXPECT_EQ(file_shell_calls[0].file, folder.wstring() + L"\\");
    } else {
      EXPECT_TRUE(file_shell_calls.empty());
    }
  }
}

// The parent of the wanted folder is an ordinary file, so creating "sub" below it has to fail. The
// answer 1 accepts the creation in the first box and is returned to the failure report as well.
TEST_F(FilePromptsTest, ACreationThatFailsIsReported) {
  fs::path file = root_ / "plain.txt";
  file_write_at(file, "x", 2020, 1, 1);
  file_box_answer = 1;
  EXPECT_FALSE(confirm_create_folder(nullptr, file_wide((file / "sub").wstring()), nullptr));
  ASSERT_EQ(file_boxes.size(), 2u);
  // Only the part up to the blank line is compared; what follows it is left open.
  EXPECT_EQ(file_boxes[1].text.find(L"Failed to create folder:\r\n" + (file / "sub").wstring() + L"\r\n\r\n"), 0u);
  EXPECT_EQ(file_boxes[1].caption, L"Error");
}

struct CreatedCase {
  uint32_t flags;
  int answer;
  uint32_t style;
  bool sound;
  // An empty verb still demands a shell call, but the verb itself is compared only for folder
  // rows.
  const wchar_t* verb;  // the shell call; null: none
  bool folder;
};

TEST_F(FilePromptsTest, ReportFileCreated) {
  fs::path file = root_ / "out.csv";
  file_write_at(file, "a,b\n", 2021, 3, 4);
  const CreatedCase cases[] = {
      {0, 0, created_style, false, nullptr, false},
      {created_with_sound, 0, created_style_with_sound, true, nullptr, false},
      {0, 1, created_style, false, L"", false},
      {0, 2, created_style, false, L"explore", true},
  };
  for (const CreatedCase& c : cases) {
    SCOPED_TRACE(c.answer);
    file_boxes.clear();
    file_shell_calls.clear();
    file_sounds.clear();
    file_box_answer = c.answer;
    report_file_created(nullptr, file_wide(file.wstring()), String(), c.flags, nullptr, file_wide(L"Save"));
    ASSERT_EQ(file_boxes.size(), 1u);
    EXPECT_EQ(file_boxes[0].style, c.style);
    EXPECT_EQ(file_boxes[0].caption, L"Save");
    EXPECT_EQ(file_boxes[0].text.find(L"The file was created successfully.\r\n\r\nFilename: out.csv\r\nPath: " +
                                      root_.wstring() + L"\\\r\nSize: "),
              0u);
    EXPECT_NE(file_boxes[0].buttons.find(L"Open"), std::wstring::npos);
    EXPECT_NE(file_boxes[0].buttons.find(L"Explore"), std::wstring::npos);
    // (the box may sound its icon too)
    bool resource_played = std::find(file_sounds.begin(), file_sounds.end(), "#3450") != file_sounds.end();
    // Equality checks both directions: the sound must play with the flag and must stay silent
    // without it.
    EXPECT_EQ(resource_played, c.sound);
    if (!c.verb) {
      EXPECT_TRUE(file_shell_calls.empty());
      continue;
    }
    ASSERT_EQ(file_shell_calls.size(), 1u);
    // Answer 1 hands the shell the file itself, answer 2 its folder with a closing backslash.
    EXPECT_EQ(file_shell_calls[0].file, c.folder ? root_.wstring() + L"\\" : file.wstring());
    if (c.folder) {
      EXPECT_EQ(file_shell_calls[0].verb, c.verb);
    }
  }
}

// Three files: the newest from 2000, the others from 1999 and 1998, and
// another kind of file from 2001.
class MatchingFileTest : public FilePromptsTest {
 protected:
  // The base SetUp has to run first, since it makes root_. By name the logs run a, b, c, but by
  // age b, a, c, so sorting by the wrong key shows. The newest file of all, other.csv, must stay
  // out of the log patterns.
  void SetUp() override {
    FilePromptsTest::SetUp();
    file_write_at(root_ / "log_a.txt", "a", 1999, 12, 31);
    file_write_at(root_ / "log_b.txt", "b", 2000, 1, 2);
    file_write_at(root_ / "log_c.txt", "c", 1998, 6, 1);
    file_write_at(root_ / "other.csv", "d", 2001, 1, 1);
  }
  String pattern_at(const wchar_t* pattern) { return file_wide((root_ / pattern).wstring()); }
};

struct MatchCase {
  const wchar_t* pattern;
  uint32_t flags;
  bool found;
  const wchar_t* result;  // the name chosen; null: the pattern kept; "" cleared
  size_t boxes;
};

// A name without wildcards comes back untouched, even when no such file exists. A single match is
// taken without asking, and with matching_take_newest several matches yield the newest, log_b.txt.
TEST_F(MatchingFileTest, WithoutAListDialog) {
  const MatchCase cases[] = {
      {L"log_a.txt", 0, true, nullptr, 0},
      {L"no_such.txt", 0, true, nullptr, 0},
      {L"*.csv", 0, true, L"other.csv", 0},
      {L"log_*.txt", matching_take_newest, true, L"log_b.txt", 0},
      {L"log_?.txt", matching_take_newest, true, L"log_b.txt", 0},
      {L"l?g_a.txt", matching_question_is_star, true, L"log_a.txt", 0},
      {L"*.none", 0, false, L"", 1},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern, c.pattern + wcslen(c.pattern)));
    file_boxes.clear();
    String s = pattern_at(c.pattern);
    EXPECT_EQ(choose_matching_file(nullptr, s, nullptr, nullptr, nullptr, c.flags), c.found);
    // Null expects the pattern itself, a name expects that file in the scratch folder, and ""
    // expects the string to be cleared.
    std::wstring expected = !c.result ? (root_ / c.pattern).wstring() : *c.result ? (root_ / c.result).wstring() : L"";
    EXPECT_EQ(file_std(s), expected);
    ASSERT_EQ(file_boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(file_boxes[0].text, L"No files were found.");
      EXPECT_EQ(file_boxes[0].caption, L"Error");
    }
  }
}

// What the list dialog showed, and the entry the timer chooses (-1: Cancel).
std::vector<std::wstring> matching_shown;
std::wstring matching_caption;
int matching_pick = -1;

// choose_matching_file does not return while its dialog is open, so this callback, dispatched by
// the dialog's message loop, is what reads and answers it.
void CALLBACK matching_answer(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until killed; stopping it first keeps the dialog from being read and answered
  // twice.
  KillTimer(nullptr, id);
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM) -> BOOL {
        auto* d = dynamic_cast<ListChoiceDialog*>(window_from_hwnd(h));
        // TRUE moves on to the thread's next window, so windows of other kinds are passed over.
        if (!d || !d->list) return TRUE;
        wchar_t caption[64] = L"";
        GetWindowTextW(h, caption, 64);
        matching_caption = caption;
        for (int i = 0; i < d->list->count(); ++i) matching_shown.push_back(file_std(d->list->entry_text_w(i)));
        if (matching_pick >= 0) {
          d->list->current_entry_set(matching_pick, 0);
          // Posted, so the dialog handles it after this callback has returned.
          d->command_post(form_command_ok);
        } else {
          d->command_post(form_command_cancel);
        }
        return FALSE;
      },
      0);
}

TEST_F(MatchingFileTest, SeveralAreOfferedNewestFirst) {
  for (int pick : {1, -1}) {
    SCOPED_TRACE(pick);
    matching_shown.clear();
    matching_pick = pick;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, matching_answer);
    String s = pattern_at(L"log_*.txt");
    EXPECT_EQ(choose_matching_file(nullptr, s, nullptr, nullptr, nullptr, 0), pick >= 0);
    // Needed if the dialog never came up. Otherwise the callback has already killed the timer and
    // this call merely fails.
    KillTimer(nullptr, timer);
    ASSERT_EQ(matching_shown.size(), 3u);
    EXPECT_EQ(matching_caption, L"Choose File");
    EXPECT_EQ(matching_shown[0], L"2000/01/02 12:00:00\tlog_b.txt");
    // For the two older files only the part from the tab on, the name, is compared.
    EXPECT_EQ(matching_shown[1].substr(matching_shown[1].find(L'\t')), L"\tlog_a.txt");
    EXPECT_EQ(matching_shown[2].substr(matching_shown[2].find(L'\t')), L"\tlog_c.txt");
    // Entry 1 of the newest-first list is log_a.txt. Cancel clears the string instead of keeping
    // the pattern.
    EXPECT_EQ(file_std(s), pick >= 0 ? (root_ / "log_a.txt").wstring() : L"");
  }
}

struct DialogCall {
  HWND owner;
  bool save;
};
std::vector<DialogCall> file_dialog_calls;

// Plays the user: it writes a path into the caller's buffer and returns TRUE, as the system dialog
// does when a file is chosen.
BOOL file_dialog_answer(OPENFILENAMEW* d, bool save) {
  file_dialog_calls.push_back({d->hwndOwner, save});
  wcscpy(d->lpstrFile, L"C:\\chosen.csv");
  return TRUE;
}

TEST_F(FilePromptsTest, ChooseFileOwnsTheSystemDialogByTheWindow) {
  FormWindow w;
  open(w);
  FileDialogRunner old = file_dialog_runner_set(file_dialog_answer);
  for (uint32_t flags : {0u, choose_file_save}) {
    file_dialog_calls.clear();
    String path;
    // The filter is a list of strings ended by a double null; the literal's own terminator
    // supplies the second one.
    EXPECT_TRUE(choose_file(&w, flags, path, L"CSV files\0*.csv\0", L"Pick", L"csv"));
    ASSERT_EQ(file_dialog_calls.size(), 1u);
    EXPECT_EQ(file_dialog_calls[0].owner, w.hwnd);
    EXPECT_EQ(file_dialog_calls[0].save, flags == choose_file_save);
    EXPECT_EQ(file_std(path), L"C:\\chosen.csv");
  }
  file_dialog_calls.clear();
  String path;
  // Without a window the dialog has no owner, and the filter, title and extension may be null too.
  EXPECT_TRUE(choose_file(nullptr, 0, path, nullptr, nullptr, nullptr));
  ASSERT_EQ(file_dialog_calls.size(), 1u);
  EXPECT_EQ(file_dialog_calls[0].owner, nullptr);
  file_dialog_runner_set(old);
  close(w);
}

}  // namespace
