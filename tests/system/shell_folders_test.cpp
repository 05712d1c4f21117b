/*
 * Checks folder lookup, launching through the shell, and the folder and file dialogs without
 * starting a program or opening a window. Each group puts a fake in place of the system call, lets
 * the code under test run through it, and then compares what the fake recorded or the paths that
 * came back. The fakes and their records are globals shared by the tests, so each test sets the
 * answers it needs and puts the previous function back at the end. Folder names that depend on the
 * system are compared only under Wine.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "qx/system/folders.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/shell_wrappers.h"
#include "qx/system/vendor_info.h"
#include "system_test_support.h"

namespace {

// Wine's ntdll exports wine_get_version and that of Windows does not, so finding the function
// tells the two apart.
bool running_under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Paths are compared in lower case, because Windows ignores case in them.
std::wstring lower(std::wstring s) {
  for (auto& c : s) c = (wchar_t)towlower(c);
  return s;
}

// The expected values are those of a 32-bit process on 64-bit Windows: kind 1 gives the x86
// folder, and the system folder is syswow64 while the native one is system32.
TEST(ShellFolders, ProgramFilesKinds) {
  if (!running_under_wine()) GTEST_SKIP() << "folder names measured under Wine";
  EXPECT_EQ(lower(ws(program_files_folder_w(2))), L"c:\\program files");
  EXPECT_EQ(lower(ws(program_files_folder_w(3))), L"c:\\program files (x86)");
  EXPECT_EQ(lower(ws(program_files_folder_w(4))), L"c:\\program files");
  EXPECT_EQ(lower(ws(program_files_folder_w(1))), L"c:\\program files (x86)");
  EXPECT_EQ(lower(ws(common_files_folder_w(2))), L"c:\\program files\\common files");
  EXPECT_EQ(lower(ws(common_files_folder_w(3))), L"c:\\program files (x86)\\common files");
  EXPECT_EQ(lower(ws(system_folder_w())), L"c:\\windows\\syswow64");
  EXPECT_EQ(lower(ws(native_system_folder_w())), L"c:\\windows\\system32");
  EXPECT_EQ(lower(ws(profiles_folder_w())), L"c:\\users");
  EXPECT_FALSE(app_data_folder_w().is_empty());
  EXPECT_FALSE(common_app_data_folder_w().is_empty());
  EXPECT_FALSE(documents_folder_w().is_empty());
}

// Knows a single variable and answers false for the others, leaving out as it was.
bool env_answer(const wchar_t* name, String& out) {
  if (wcscmp(name, L"ProgramW6432") == 0) {
    out = W(L"D:\\Native Programs");
    return true;
  }
  return false;
}
bool no_env(const wchar_t*, String&) { return false; }
bool no_registry(HKEY, const wchar_t*, const wchar_t*, String&) { return false; }
// Ends the path in a backslash on purpose: the documents folder has to come back without it.
bool registry_with_slash(HKEY root, const wchar_t*, const wchar_t* value, String& out) {
  if (root == HKEY_CURRENT_USER && wcscmp(value, L"Personal") == 0) {
    out = W(L"E:\\Docs\\");
    return true;
  }
  return false;
}
bool is64() { return true; }
bool is32() { return false; }

// Works down the sources for each folder: the environment variable or the registry value first,
// then a fixed path. The source is registered by address, so a field changed later counts at once
// without setting it again.
TEST(ShellFolders, FallBacks) {
  ShellFolderSource source;
  source.environment_text = env_answer;
  source.registry_text = no_registry;
  source.windows_is_64bit = is64;
  shell_folder_source_set(&source);
  EXPECT_EQ(ws(program_files_folder_w(2)), L"D:\\Native Programs");
  EXPECT_EQ(ws(documents_folder_w()), L"c:\\My Documents");
  source.environment_text = no_env;
  EXPECT_EQ(ws(program_files_folder_w(2)), L"c:\\Program Files");  // the 32-bit one without " (x86)"
  source.registry_text = registry_with_slash;
  EXPECT_EQ(ws(documents_folder_w()), L"E:\\Docs");
  // On 32-bit Windows there is no separate native folder, so kind 2 becomes the x86 kind.
  source.windows_is_64bit = is32;
  EXPECT_EQ(folder_kind_normalize(2), FOLDER_KIND_X86);
  EXPECT_EQ(ws(program_files_folder_w(2)), ws(program_files_folder_w(3)));
  // The source is a local variable, so it has to be withdrawn before the test returns.
  shell_folder_source_set(nullptr);
}

TEST(ShellFolders, FolderSettings) {
  set_shared_folder(A("C:\\Shared"));
  EXPECT_STREQ(shared_folder().c_str(), "C:\\Shared");
  EXPECT_EQ(ws(shared_folder_w()), L"C:\\Shared");
  set_user_settings_folder(A("C:\\User"));
  EXPECT_STREQ(user_settings_folder().c_str(), "C:\\User");
  // The settings outlive the test, so they are emptied again for the tests that follow.
  set_shared_folder(String());
  set_user_settings_folder(String());
  EXPECT_TRUE(notify_associations_changed());
}

// The application-data folder of the product tests: a scratch folder.
std::wstring* scratch_app_data = nullptr;
// Answers only for the application-data folder, and only while a test has set the scratch path.
// Other requests fail as if the folder did not exist.
BOOL WINAPI scratch_special_folder(HWND, LPWSTR out, int csidl, BOOL) {
  if (csidl != CSIDL_APPDATA || !scratch_app_data) return FALSE;
  wcscpy(out, scratch_app_data->c_str());
  return TRUE;
}

TEST(ShellFolders, ProductFoldersAreCreatedBelowApplicationData) {
  ScratchFolder folder;
  std::wstring app_data = folder.file(L"appdata");
  scratch_app_data = &app_data;
  // Starts from the system's functions and replaces one, so the remaining lookups work as usual.
  ShellFolderSource source = shell_folder_source_system();
  source.special_folder_path = scratch_special_folder;
  shell_folder_source_set(&source);
  // vendor_info is global, so the whole value is saved here and put back at the end. The number
  // set below becomes the name of the subfolder.
  VendorInfo saved = vendor_info;
  vendor_info_init();
  vendor_info.catalogue_number = 31597;
  // The application-data folder itself is missing too: parents are made.
  EXPECT_EQ(ws(product_app_data_folder_w()), app_data + L"\\Orvantis");
  EXPECT_TRUE(folder_exists_w(W((app_data + L"\\Orvantis").c_str())));
  EXPECT_EQ(ws(product_data_subfolder_w()), app_data + L"\\Orvantis\\31597");
  EXPECT_TRUE(folder_exists_w(W((app_data + L"\\Orvantis\\31597").c_str())));
  EXPECT_EQ(ws(path_to_wide(product_data_subfolder())), app_data + L"\\Orvantis\\31597");
  // Both the source and the scratch path point to locals of this test, so they are cleared before
  // it returns.
  vendor_info = saved;
  shell_folder_source_set(nullptr);
  scratch_app_data = nullptr;
}

// ---- verbs ----

struct Call {
  std::wstring verb, file, parameters, folder;
};
std::vector<Call> calls;
// Results for the coming launches, taken from the front. When the list is empty the fakes return
// 42, since ShellExecute reports success with values above 32.
std::vector<INT_PTR> answers;

HINSTANCE WINAPI fake_execute_w(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT) {
  calls.push_back({verb ? verb : L"(null)", file ? file : L"", parameters ? parameters : L"", folder ? folder : L""});
  INT_PTR answer = answers.empty() ? 42 : answers.front();
  if (!answers.empty()) answers.erase(answers.begin());
  return reinterpret_cast<HINSTANCE>(answer);
}

// Records into the same list as the wide fake, so a test need not know which form was used.
// Widening goes char by char and is exact only for ASCII.
HINSTANCE WINAPI fake_execute_a(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT) {
  auto widen = [](const char* s) { return s ? std::wstring(s, s + strlen(s)) : std::wstring(L"(null)"); };
  calls.push_back({widen(verb), widen(file), parameters ? widen(parameters) : L"", folder ? widen(folder) : L""});
  INT_PTR answer = answers.empty() ? 42 : answers.front();
  if (!answers.empty()) answers.erase(answers.begin());
  return reinterpret_cast<HINSTANCE>(answer);
}

// Installs both fakes with empty records before each test and puts the earlier functions back
// afterwards. TearDown also runs after a failed ASSERT.
class ShellVerbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    answers.clear();
    previous_w_ = shell_execute_w_function_set(fake_execute_w);
    previous_a_ = shell_execute_a_function_set(fake_execute_a);
  }
  void TearDown() override {
    shell_execute_w_function_set(previous_w_);
    shell_execute_a_function_set(previous_a_);
  }
  ShellExecuteWFunction previous_w_;
  ShellExecuteAFunction previous_a_;
};

// An open that is refused for lack of rights is tried a second time with "runas". This holds for a
// null verb and for "open" in either case, but not for "edit" or "print".
TEST_F(ShellVerbsTest, RefusedOpenIsElevatedOnlyForTheDefaultVerb) {
  struct Case {
    const wchar_t* verb;
    bool elevated;
  } cases[] = {{nullptr, true}, {L"open", true}, {L"OPEN", true}, {L"edit", false}, {L"print", false}};
  for (const Case& c : cases) {
    calls.clear();
    // The first launch is refused and a second would succeed. Where no second one follows, 42 is
    // left over, and the next assignment replaces it.
    answers = {SE_ERR_ACCESSDENIED, 42};
    bool ok = shell_execute_w(L"C:\\doc.csv", nullptr, nullptr, c.verb, SW_SHOWNORMAL);
    EXPECT_EQ(ok, c.elevated);
    // Stops the test on a wrong count, because calls[1] is read next.
    ASSERT_EQ(calls.size(), c.elevated ? 2u : 1u);
    if (c.elevated) {
      EXPECT_EQ(calls[1].verb, L"runas");
    }
  }
  // Cleared so that the code checked below must come from the call itself.
  SetLastError(0);
  EXPECT_FALSE(shell_execute_w(L"  ", nullptr, nullptr, nullptr, SW_SHOW));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_NAME);
  // 2 is a failure but not a refusal, so there must be no second try. A retry would find the list
  // empty, get 42 and wrongly turn the result into true.
  answers = {2};
  EXPECT_FALSE(shell_execute_w(L"C:\\x", nullptr, nullptr, nullptr, SW_SHOW));
}

TEST_F(ShellVerbsTest, NarrowFormsAndUrls) {
  EXPECT_TRUE(shell_execute("C:\\a.csv", "-x", "C:\\", nullptr, SW_SHOW));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, L"C:\\a.csv");
  calls.clear();
  // The leading bar marks the rest as UTF-8: the bytes C3 A9 become the single character U+00E9,
  // and the bar itself is dropped.
  EXPECT_TRUE(shell_execute("|C:\\\xC3\xA9.csv", nullptr, nullptr, nullptr, SW_SHOW));
  EXPECT_EQ(calls[0].file, L"C:\\\u00e9.csv");
  calls.clear();
  ScratchFolder folder;
  ScratchFolder::write(folder.file(L"a b.csv"), "x");
  std::string url = "file:///" + ns(path_from_wide(W(folder.path().c_str()), 0));
  // The file on disk has a space in its name, so the launch must receive the decoded path and not
  // the "%20".
  url += "\\a%20b.csv";
  EXPECT_TRUE(shell_execute(url.c_str(), nullptr, nullptr, nullptr, SW_SHOW));
  EXPECT_EQ(calls[0].file, folder.file(L"a b.csv"));
  calls.clear();
  // This file does not exist, yet the address is decoded: %C3%A9 becomes U+00E9, the plus becomes
  // a space, and the forward slashes stay.
  EXPECT_TRUE(shell_execute("file:///C:/none/%C3%A9+x.csv", nullptr, nullptr, nullptr, SW_SHOW));
  EXPECT_EQ(calls[0].file, L"C:/none/\u00e9 x.csv");
  calls.clear();
  answers = {SE_ERR_ACCESSDENIED, 42};
  EXPECT_TRUE(shell_open("C:\\a.csv", nullptr, SW_SHOW));
  EXPECT_EQ(calls[1].verb, L"runas");
  calls.clear();
  EXPECT_TRUE(shell_edit_w(L"C:\\a.csv", nullptr, SW_SHOW));
  EXPECT_EQ(calls[0].verb, L"edit");
  calls.clear();
  EXPECT_TRUE(shell_open_document_w(W(L"C:\\a.csv")));
  EXPECT_EQ(calls[0].verb, L"(null)");
  // The records are not cleared before this call, so the count rises to 2.
  EXPECT_TRUE(shell_open_document(A("https://example.invalid/")));
  EXPECT_EQ(calls.size(), 2u);  // only the seam saw the URL
}

// A folder is passed on with a closing backslash. EXPLORE_OPEN replaces the "explore" verb with a
// null one.
TEST_F(ShellVerbsTest, ExploreFolder) {
  ScratchFolder folder;
  EXPECT_TRUE(shell_explore_folder_w(W(folder.path().c_str()), 0));
  EXPECT_EQ(calls[0].verb, L"explore");
  EXPECT_EQ(calls[0].file, folder.path() + L"\\");
  EXPECT_TRUE(shell_explore_folder_w(folder.file_w(L"file.txt"), EXPLORE_FILE_FOLDER | EXPLORE_OPEN));
  EXPECT_EQ(calls[1].verb, L"(null)");
  SetLastError(0);
  EXPECT_FALSE(shell_explore_folder_w(W((folder.path() + L"\\gone").c_str()), 0));
  // 3 is the Windows code for a path that was not found; 267, for the illegal name below, means an
  // invalid folder name.
  EXPECT_EQ(GetLastError(), 3u);
  EXPECT_FALSE(shell_explore_folder_w(W(L"C:\\a|b"), 0));
  EXPECT_EQ(GetLastError(), 267u);
}

// Quotes keep the program whole and are removed. Without them the line is cut at the first space,
// so C:\Program Files\x.exe starts "C:\Program" with the rest as parameters.
TEST_F(ShellVerbsTest, RunCommandKeepsAQuotedProgramWhole) {
  struct Case {
    const char* line;
    const wchar_t* file;
    const wchar_t* parameters;
  } cases[] = {
      {"\"C:\\Program Files\\x.exe\" -a b", L"C:\\Program Files\\x.exe", L"-a b"},
      {"C:\\Program Files\\x.exe", L"C:\\Program", L"Files\\x.exe"},
      {"notepad.exe file.txt", L"notepad.exe", L"file.txt"},
      {"calc.exe", L"calc.exe", L""},
  };
  for (const Case& c : cases) {
    calls.clear();
    EXPECT_TRUE(shell_run_command(A(c.line), nullptr, 0));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, c.file);
    EXPECT_EQ(calls[0].parameters, c.parameters);
    // Without a folder argument the program starts in the system folder; the call after the loop
    // shows that a given folder replaces it.
    EXPECT_EQ(lower(calls[0].folder), lower(ws(system_folder_w())));
  }
  calls.clear();
  String folder = A("C:\\work");
  EXPECT_TRUE(shell_run_command(A("tool.exe"), &folder, RUN_ELEVATED | RUN_NATIVE));
  EXPECT_EQ(calls[0].verb, L"runas");
  EXPECT_EQ(calls[0].folder, L"C:\\work");
}

// ---- dialogs ----

String chosen_folder;
std::wstring started_at;
// Stands in for the folder dialog. It reads the start folder from the request behind lParam, and
// an empty chosen_folder plays the user who cancels.
bool fake_browse(BROWSEINFOW* info, String& chosen) {
  const BrowseRequest* request = reinterpret_cast<const BrowseRequest*>(info->lParam);
  started_at = ws(request->selection);
  EXPECT_EQ(request->flags & BROWSE_REQUEST_WIDE, BROWSE_REQUEST_WIDE);
  EXPECT_EQ(info->ulFlags & (BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE), (UINT)(BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE));
  EXPECT_NE(info->lpfn, nullptr);
  if (chosen_folder.is_empty()) return false;
  chosen = chosen_folder;
  return true;
}

TEST(ShellDialogs, BrowseStartsAtTheNearestExistingParent) {
  BrowseFolderRunner previous = browse_folder_runner_set(fake_browse);
  ScratchFolder folder;
  // Neither "vanished" nor "deeper" exists, so the search has to climb two levels to the scratch
  // folder.
  String start = W((folder.path() + L"\\vanished\\deeper").c_str());
  chosen_folder = W(L"C:\\picked");
  EXPECT_TRUE(browse_for_folder(nullptr, start, L"Pick", 0));
  EXPECT_EQ(started_at, folder.path());
  EXPECT_EQ(ws(start), L"C:\\picked");
  chosen_folder.clear();
  String kept = W(L"C:\\kept");
  // The string is both input and output: a choice overwrites it, as above, while cancelling leaves
  // it alone.
  EXPECT_FALSE(browse_for_folder(nullptr, kept, nullptr, 0));
  EXPECT_EQ(ws(kept), L"C:\\kept");
  browse_folder_runner_set(previous);
}

// The characters the fake writes into the file buffer, nulls included. An empty vector means that
// the user cancelled.
std::vector<wchar_t> dialog_answer;
DWORD seen_flags = 0;
DWORD seen_size = 0;
std::wstring seen_title, seen_initial, seen_name, seen_extension;
// Stands in for both the open and the save dialog. It copies the request into the seen_ variables,
// so that the tests can check it after the call has returned.
BOOL fake_dialog(OPENFILENAMEW* dialog, bool) {
  seen_flags = dialog->Flags;
  seen_size = dialog->lStructSize;
  seen_title = dialog->lpstrTitle ? dialog->lpstrTitle : L"";
  seen_initial = dialog->lpstrInitialDir ? dialog->lpstrInitialDir : L"";
  seen_name = dialog->lpstrFile;
  seen_extension = dialog->lpstrDefExt ? dialog->lpstrDefExt : L"";
  if (dialog_answer.empty()) return FALSE;
  // Copied by count and not as a string, because nulls separate the names within the answer.
  for (size_t i = 0; i < dialog_answer.size(); i++) dialog->lpstrFile[i] = dialog_answer[i];
  return TRUE;
}

// Adds two nulls, as a list of several files ends with an empty string.
void answer(const std::wstring& with_nuls) {
  dialog_answer.assign(with_nuls.begin(), with_nuls.end());
  dialog_answer.push_back(0);
  dialog_answer.push_back(0);
}

// For several files the dialog returns the folder and then the bare names. The flags decide
// whether only the first name or each one gets the folder in front, and whether a semicolon or a
// line break joins them.
TEST(ShellDialogs, MultipleFilesJoined) {
  FileDialogRunner previous = file_dialog_runner_set(fake_dialog);
  struct Case {
    uint32_t flags;
    const wchar_t* result;
  } cases[] = {
      {FILE_DIALOG_MULTI, L"C:\\x\\a.csv;b.csv"},
      {FILE_DIALOG_MULTI | 0x10, L"C:\\x\\a.csv;C:\\x\\b.csv"},
      {FILE_DIALOG_MULTI | 0x30, L"C:\\x\\a.csv\r\nC:\\x\\b.csv"},
  };
  for (const Case& c : cases) {
    // The explicit length keeps the embedded nulls: 4 + 1 for the folder, 5 + 1 for the first name
    // and 5 for the second make 16.
    answer(std::wstring(L"C:\\x\0a.csv\0b.csv", 16));
    String file;
    EXPECT_TRUE(file_open_save_dialog(nullptr, c.flags, file, L"CSV\0*.csv\0", L".csv", nullptr));
    EXPECT_EQ(ws(file), c.result);
    EXPECT_EQ(seen_title, L"Open");
    EXPECT_NE(seen_flags & OFN_ALLOWMULTISELECT, 0u);
  }
  EXPECT_EQ(seen_size, (DWORD)OPENFILENAME_SIZE_VERSION_400W);
  // The extension was given as ".csv"; the dialog structure expects it without the dot.
  EXPECT_EQ(seen_extension, L"csv");
  // A single choice comes back as one full path even when several are allowed, so nothing is
  // joined.
  answer(L"C:\\x\\one.csv");
  String file = W(L"C:\\data\\start.csv");
  EXPECT_TRUE(file_open_save_dialog(nullptr, FILE_DIALOG_MULTI, file, nullptr, nullptr, L"Choose"));
  EXPECT_EQ(ws(file), L"C:\\x\\one.csv");
  // The start path is split: the folder part becomes the initial folder and the last part the
  // suggested name.
  EXPECT_EQ(seen_initial, L"C:\\data\\");
  EXPECT_EQ(seen_name, L"start.csv");
  EXPECT_EQ(seen_title, L"Choose");
  dialog_answer.clear();
  String kept = W(L"C:\\data\\bad|name.csv");
  EXPECT_FALSE(file_open_save_dialog(nullptr, 0, kept, nullptr, nullptr, nullptr));
  EXPECT_EQ(seen_name, L"");  // an invalid name is not offered
  EXPECT_EQ(ws(kept), L"C:\\data\\bad|name.csv");
  file_dialog_runner_set(previous);
}

TEST(ShellDialogs, SaveCreatesAnEmptyFile) {
  FileDialogRunner previous = file_dialog_runner_set(fake_dialog);
  ScratchFolder folder;
  answer(folder.file(L"saved.csv"));
  // An existing folder as the start value becomes the initial folder of the dialog.
  String file = W(folder.path().c_str());
  EXPECT_TRUE(file_open_save_dialog(nullptr, FILE_DIALOG_SAVE | FILE_DIALOG_CREATE_EMPTY | FILE_DIALOG_NOT_RECENT,
                                    file, nullptr, nullptr, nullptr));
  EXPECT_EQ(ws(file), folder.file(L"saved.csv"));
  EXPECT_EQ(seen_title, L"Save");
  EXPECT_EQ(seen_initial, folder.path() + L"\\");
  EXPECT_NE(seen_flags & OFN_OVERWRITEPROMPT, 0u);
  EXPECT_NE(seen_flags & OFN_DONTADDTORECENT, 0u);
  // The fake dialog writes no file, so the file found here was made because of
  // FILE_DIALOG_CREATE_EMPTY.
  EXPECT_NE(GetFileAttributesW(folder.file(L"saved.csv").c_str()), INVALID_FILE_ATTRIBUTES);
  file_dialog_runner_set(previous);
}

}  // namespace
