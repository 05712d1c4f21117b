// The editor program as a user starts it: its window, a second start, the
// command line's refusals, the steps of its start-up (through the probe
// with the program's own start-up, programs/app_probe.cpp) and the
// settings kept in step between two running instances. Runs beside
// tabrellex.exe and tabrellex_probe.exe.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "editor/document_window.h"
#include "editor/product_identity.h"
#include "editor/product_main_window.h"
#include "qx/forms/form_elements.h"
#include "qx/system/main_thread.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_settings.h"
#include "tests/editor/editor_test_settings.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace {

const wchar_t program[] = L"tabrellex.exe";
const wchar_t probe[] = L"tabrellex_probe.exe";

// A program started in the background.
struct Running {
  PROCESS_INFORMATION pi{};
  bool started = false;

  explicit Running(const wchar_t* file, const std::wstring& arguments = L"") {
    std::wstring path = test_program_path(file);
    std::wstring line = L"\"" + path + L"\"";
    if (!arguments.empty()) line += L" " + arguments;
    // Its report lines are not wanted here.
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    started = CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
  }
  ~Running() {
    if (!started) return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD wait(DWORD ms) {
    WaitForSingleObject(pi.hProcess, ms);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
};

// The windows of the program's class, with the processes they belong to.
std::vector<HWND> class_windows(DWORD of_process = 0) {
  std::vector<HWND> out;
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, L"Tabrelle Window Class", nullptr)) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (!of_process || process == of_process) out.push_back(w);
  }
  return out;
}

// The process's first window of the class once it is shown (the window
// exists a moment before that, while it builds its commands).
HWND wait_for_window(DWORD process, DWORD ms = 60000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    for (HWND w : class_windows(process))
      if (IsWindowVisible(w)) return w;
    Sleep(100);
  }
  return nullptr;
}

// The settings file of the program in this prefix exists, so that a start
// is not a first run (which would ask the Welcome question).
void settings_file_ensure() {
  vendor_info_init();
  product_identity_set();
  String folder = product_data_subfolder_w();
  std::wstring file = std::wstring(folder.c_str_w(), folder.length_w()) + L"\\globals31597.dat";
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) ScratchFolder::write(file, "<root>\r\n</root>\r\n");
}

std::vector<std::string> with_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
  return out;
}

std::string fact(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& l : with_prefix(lines, "fact "))
    if (l.compare(0, name.size() + 1, name + " ") == 0) return l.substr(name.size() + 1);
  return "(missing)";
}

// What the probe does once its loop begins (the environment variable it
// reads, set for one run): closing the window is the default.
struct ProbeSwitch {
  const wchar_t* name;
  std::wstring value = L"1";
};

// The probe's run with its settings in a scratch folder.
struct ProbeRun {
  ScratchFolder app_data;
  ChildRun run;
  explicit ProbeRun(const std::wstring& arguments, int show_command = -1)
      : ProbeRun(ProbeSwitch{L"QX_PROBE_CLOSE"}, arguments, show_command) {}
  explicit ProbeRun(ProbeSwitch what, const std::wstring& arguments = L"", int show_command = -1) {
    SetEnvironmentVariableW(L"QX_PROBE_APPDATA", app_data.path().c_str());
    SetEnvironmentVariableW(L"QX_PROBE_CLOSE", L"1");
    SetEnvironmentVariableW(what.name, what.value.c_str());
    run = run_child(probe, arguments, show_command);
    SetEnvironmentVariableW(what.name, nullptr);
    SetEnvironmentVariableW(L"QX_PROBE_CLOSE", nullptr);
  }
  std::vector<std::string> steps() const { return with_prefix(run.lines(), "step "); }
};

TEST(Program, StartsShowsItsWindowAndEndsWithZeroWhenClosed) {
  settings_file_ensure();
  ASSERT_TRUE(class_windows().empty());
  Running editor(program);
  ASSERT_TRUE(editor.started);
  HWND window = wait_for_window(editor.pi.dwProcessId);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  EXPECT_STREQ(title, L"Tabrelle");
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(editor.wait(30000), 0u);
}

// The framework's shared files as an install lays them (the build's
// "shared" folder into the 32-bit Common Files' "Quillox"): the program's
// start loads the skin module's textures and finds the skins.
TEST(Program, TheSharedFolderGivesTexturesAndSkins) {
  settings_file_ensure();
  std::wstring shared = std::wstring(common_files_folder_w(FOLDER_KIND_X86).c_str_w()) + L"\\Quillox";
  CreateDirectoryW(shared.c_str(), nullptr);
  // The files copied go again after the test: other starts here are no
  // fresh install.
  struct Copied {
    std::vector<std::wstring> files;
    ~Copied() {
      for (const std::wstring& f : files) DeleteFileW(f.c_str());
    }
  } copied;
  std::wstring built = test_program_path(L"..\\shared\\");
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((built + L"*").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE) << "no shared folder in the build";
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::wstring target = shared + L"\\" + found.cFileName;
    if (CopyFileW((built + found.cFileName).c_str(), target.c_str(), FALSE)) copied.files.push_back(target);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  ASSERT_GE(copied.files.size(), 6u);
  // A first run (a fresh settings folder): the "First-Run" dialog offers
  // the skins.
  ProbeRun run(L"");
  EXPECT_EQ(fact(run.run.lines(), "first-run dialog"), "1") << run.run.output;
  EXPECT_GE(std::stoi("0" + fact(run.run.lines(), "textures")), 16) << run.run.output;
  EXPECT_GE(std::stoi("0" + fact(run.run.lines(), "skins")), 5) << run.run.output;
}

TEST(Program, SecondStartOnlyBringsTheFirstForward) {
  settings_file_ensure();
  Running first(program);
  HWND window = wait_for_window(first.pi.dwProcessId);
  ASSERT_NE(window, nullptr);
  Running second(program);
  EXPECT_EQ(second.wait(30000), 0u);
  EXPECT_EQ(class_windows().size(), 1u);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.wait(30000), 0u);
}

TEST(Program, StartUpRunsItsStepsInOrder) {
  ProbeRun probe_run(L"");
  EXPECT_EQ(probe_run.run.exit_code, 0u);
  const std::vector<std::string> expected = {
      "identity",       "portable",  "window system", "sockets", "plug points", "main class",     "pictures",
      "help viewer",    "options",   "command line",  "instances", "holder",       "create window",
      "first run",      "string messages", "loop",    "holder reset"};
  EXPECT_EQ(probe_run.steps(), expected);
  std::vector<std::string> lines = probe_run.run.lines();
  EXPECT_EQ(fact(lines, "class"), "Tabrelle Window Class");
  EXPECT_EQ(fact(lines, "framework class"), "Tabrelle Window Class");
  EXPECT_EQ(fact(lines, "caption"), "Tabrelle");
  EXPECT_EQ(fact(lines, "creation"), std::to_string(0x8801F));
  EXPECT_EQ(fact(lines, "visible"), "1");
  EXPECT_EQ(fact(lines, "class icon"), "1");
  EXPECT_EQ(fact(lines, "bar"), "1");
  EXPECT_EQ(fact(lines, "auto-open block"), std::to_string(auto_open_with_bar));
  EXPECT_EQ(fact(lines, "start page"), "1");
  // No settings file yet: a first run, which asks the Welcome question
  // (answered Cancel by the probe).
  EXPECT_EQ(fact(lines, "first run"), "1");
  EXPECT_EQ(with_prefix(lines, "box "), std::vector<std::string>{"Welcome!"});
  std::string settings = fact(lines, "settings file");
  EXPECT_NE(settings.find("\\Orvantis\\31597\\globals31597.dat"), std::string::npos) << settings;
}

// .csv files that already open with this program (as Setup leaves them):
// its first start does not offer that again.
TEST(Program, FirstRunOffersNothingWhenCsvFilesOpenWithIt) {
  // The probe lies beside this program, where the system finds it.
  wchar_t path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  wchar_t* slash = wcsrchr(path, L'\\');
  ASSERT_NE(slash, nullptr);
  wcscpy(slash + 1, probe);
  const std::wstring classes = L"Software\\Classes\\";
  const std::wstring csv_class = L"QxProbeCsvFirstRun";
  const std::wstring command = L"\"" + std::wstring(path) + L"\" \"%1\"";
  auto set_default = [](const std::wstring& key, const std::wstring& value) {
    return RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  };
  wchar_t before[256] = {};
  DWORD before_size = sizeof before;
  bool had_csv = RegGetValueW(HKEY_LOCAL_MACHINE, (classes + L".csv").c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                              before, &before_size) == ERROR_SUCCESS;
  ASSERT_TRUE(set_default(classes + csv_class + L"\\shell\\open\\command", command));
  ASSERT_TRUE(set_default(classes + L".csv", csv_class));
  ProbeRun probe_run(L"");
  std::vector<std::string> lines = probe_run.run.lines();
  EXPECT_EQ(fact(lines, "first run"), "1");
  EXPECT_TRUE(with_prefix(lines, "box ").empty()) << std::string(path, path + wcslen(path)) << " " << fact(lines, "box");
  if (had_csv) {
    set_default(classes + L".csv", before);
  } else {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (classes + L".csv").c_str());
  }
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, (classes + csv_class).c_str());
}

// The plug points of the lower layers, read back from the running program
// after its start-up: the probe runs the same WinMain and app_main as
// tabrellex.exe. "filler": the module's own filler is installed (compared
// by address); "empty": waiting for a feature not built yet (named beside
// it). Every entry the probe reports is in the table, so that the one who
// fills an entry updates it here.
TEST(Program, StartUpFillsEveryPlugPointWhoseFillerExists) {
  struct Plug {
    const char* name;
    const char* waits_for;  // null: filled with its filler
  };
  const Plug plugs[] = {
      {"menu_window.create", nullptr},
      {"menu_window.popup_at_point", nullptr},
      {"menu_window.popup_at_rect", nullptr},
      {"menu_window.selected_get", nullptr},
      {"menu_window.selected_set", nullptr},
      {"menu_window.result_get", nullptr},
      {"menu_window.close", nullptr},
      {"menu_window.innermost", nullptr},
      {"menu_window.current_option", nullptr},
      {"menu_window.key", nullptr},
      {"menu_window.destroy", nullptr},
      {"menu_window.control_option_run", nullptr},
      {"menu_window.balloon_hide", nullptr},
      {"keyboard_hook", nullptr},
      {"input.popup_innermost", nullptr},
      {"input.popup_close_active", nullptr},
      {"input.popup_from_menu_bar", nullptr},
      {"input.menu_bar_mnemonic", nullptr},
      {"form_editbox.spin_buttons_set", nullptr},
      {"form_editbox.compact_style_set", nullptr},
      {"interface_commands.run_calculator", nullptr},
      {"interface_commands.choose_color", nullptr},
      {"interface_commands.run_character_map", nullptr},
      {"interface_commands.show_clipboard_inspector", nullptr},
      {"form_class.font_combo", nullptr},
      {"form_class.font_combo_applier", nullptr},
      {"interface_commands.run_unicode_character_map", nullptr},
      {"interface_commands.show_regex_tester", nullptr},
      {"interface_commands.choose_date", nullptr},
      {"interface_commands.show_system_tools", nullptr},
      {"developer.raise_exception_dialog", nullptr},
      {"interface_commands.run_interface_editor", nullptr},
      {"interface_commands.show_skin_browser", nullptr},
      {"developer.first_run_dialog", nullptr},
      {"window_commands.capture_dialog", nullptr},
      {"window_commands.image_to_clipboard", nullptr},
      {"window_commands.image_save", nullptr},
      {"window_commands.print_window", nullptr},
      {"window_commands.capture_path_store", nullptr},
      {"window_commands.interface_menu_fill", nullptr},
      {"window_commands.skins_menu_fill", nullptr},
      {"print_window.capture", nullptr},
      {"print_window.picture_print_dialog", nullptr},
      {"print_window.preview_run", nullptr},
      {"net.dns_settings_source", nullptr},
      {"net.progress_display_factory", nullptr},
      {"net.failure_window", nullptr},
      {"crash_transport", nullptr},
      {"crash_transport.form_post", nullptr},
      {"crash_transport.mail_send", nullptr},
      {"crash_transport.page_fetch", nullptr},
      {"interface_commands.show_contact_dialog", nullptr},
      {"dialog.input_ask", nullptr},
      {"dialog.text_view_show", nullptr},
      {"dialog.number_ask", nullptr},
      {"dialog.table_csv_export_ask", nullptr},
      {"dialog.export_result_report", nullptr},
      {"dialog.import_charset_ask", nullptr},
      {"dialog.two_choice_ask", nullptr},
      {"dialog.import_mapping_ask", nullptr},
      {"dialog.progress_show", nullptr},
      {"dialog.progress_set", nullptr},
      {"dialog.progress_hide", nullptr},
      {"dialog.progress_close", nullptr},
      {"dialog.busy_spinner_start", nullptr},
      {"dialog.busy_spinner_stop", nullptr},
      {"dialog.fill_column_ask", nullptr},
      {"dialog.trim_column_ask", nullptr},
      {"dialog.search_state_get", nullptr},
      {"dialog.search_replace_switch_clear", nullptr},
      {"dialog.search_text_offer", nullptr},
      {"dialog.search_window_run", nullptr},
      {"dialog.search_prepare", nullptr},
      {"dialog.search_run_clear", nullptr},
      {"dialog.search_in_text", nullptr},
      {"dialog.search_run_on_control", nullptr},
      {"dialog.control_print_options_run", nullptr},
      {"dialog.control_print_preview_run", nullptr},
      {"editbox_tools.character_map_run", nullptr},
      {"editbox_tools.unicode_character_map_run", nullptr},
      {"editbox_tools.unicode_character_map_end", nullptr},
      {"editbox_tools.print_options_run", nullptr},
      {"editbox_tools.print_preview_run", nullptr},
      {"editbox_tools.insert_date_time", nullptr},
      {"editbox_tools.status_bar_present", nullptr},
      {"editbox_tools.status_text_set", nullptr},
      {"editbox_tools.macro_manager_run", nullptr},
      {"editbox_tools.working_window_open", "the \"Working...\" message window"},
      {"editbox_tools.working_window_close", "the \"Working...\" message window"},
      {"editbox_tools.discard_paragraphs_dialog_run", nullptr},
      {"editbox_tools.files_drop_dialog_run", nullptr},
      {"editbox_tools.search_state_get", nullptr},
      {"editbox_tools.search_replace_flag_set", nullptr},
      {"editbox_tools.search_continue_flags_set", nullptr},
      {"editbox_tools.search_window_run", nullptr},
      {"editbox_tools.search_run_on_control", nullptr},
      {"editbox_tools.replace_run", nullptr},
      {"editbox_tools.statistics_dialog_run", nullptr},
      {"editbox_tools.calculator_run", nullptr},
      {"editbox_tools.calendar_run", nullptr},
      {"editbox_speech.speak_window", nullptr},
      {"chooser.file_dialog", nullptr},
      {"chooser.confirm_delete_file", nullptr},
      {"chooser.open_folder", nullptr},
      {"chooser.choose_matching_file", nullptr},
      {"chooser.directory_picker_run", nullptr},
      {"chooser.preview_image_run", nullptr},
      {"chooser.table_file_editor", nullptr},
      {"chooser.capture_path_box", nullptr},
      {"chooser.capture_path_read", nullptr},
      {"chooser.form_class_file_chooser", nullptr},
      {"chooser.form_class_folder_chooser", nullptr},
      {"chooser.file_picker_run", nullptr},
      {"chooser.copy_files_run", nullptr},
      {"chooser.color_picker_run", nullptr},
      {"form_class.file_list", nullptr},
      {"form_class.color_chooser", nullptr},
      {"form_class.image", nullptr},
      {"form_class.fancy_text", nullptr},
      {"form_class.code_page_combo", nullptr},
      {"chooser.character_map_run", nullptr},
      {"toolbar.customize_dialog", nullptr},
      {"form_class.texture", nullptr},
  };
  ProbeRun run(ProbeSwitch{L"QX_PROBE_PLUGS"});
  EXPECT_EQ(run.run.exit_code, 0u);
  std::map<std::string, std::string> reported;
  for (const std::string& line : with_prefix(run.run.lines(), "plug ")) {
    size_t space = line.find(' ');
    reported[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  ASSERT_FALSE(reported.empty());
  for (const Plug& p : plugs) {
    auto at = reported.find(p.name);
    ASSERT_NE(at, reported.end()) << p.name;
    EXPECT_EQ(at->second, p.waits_for ? "empty" : "filler")
        << p.name << (p.waits_for ? std::string(": waits for ") + p.waits_for : "");
    reported.erase(at);
  }
  for (const auto& [name, state] : reported) ADD_FAILURE() << "not in the table: " << name << " " << state;
}

// A click on a menu title opens its menu in the framework's popup-menu
// window.
TEST(Program, MenuTitleOpensItsMenu) {
  ProbeRun run(ProbeSwitch{L"QX_PROBE_MENU"});
  EXPECT_EQ(run.run.exit_code, 0u);
  EXPECT_EQ(fact(run.run.lines(), "menu open"), "1");
}

// Alt+F as the window gets it (WM_SYSKEYDOWN 'F' with Alt held) opens the
// File menu, the first title, in the framework's popup-menu window. Relies
// on the menu-bar mnemonic entry of the input hooks that the menu start-up
// fills; left empty, the key goes on to the system and no menu opens.
TEST(Program, AltAndTheTitleLetterOpensItsMenu) {
  ProbeRun run(ProbeSwitch{L"QX_PROBE_ALT_F"});
  EXPECT_EQ(run.run.exit_code, 0u);
  EXPECT_EQ(fact(run.run.lines(), "menu open"), "1");
  EXPECT_EQ(fact(run.run.lines(), "menu title"), "0");
}

// A right click on a cell of an open document opens the table's context
// menu in the framework's popup-menu window (not a system menu), with the
// table's own entries. Relies on the menu window's popup-at-point entry
// that the program fills; left empty, no menu window opens.
TEST(Program, RightClickOnACellOpensTheTablesMenu) {
  ScratchFolder files;
  ASSERT_TRUE(ScratchFolder::write(files.file(L"menu.csv"), "a,b,c\r\n1,2,3\r\n4,5,6\r\n"));
  ProbeRun run(ProbeSwitch{L"QX_PROBE_TABLE_MENU"}, L"\"" + files.file(L"menu.csv") + L"\"");
  EXPECT_EQ(run.run.exit_code, 0u);
  std::vector<std::string> lines = run.run.lines();
  EXPECT_EQ(fact(lines, "table none"), "(missing)");
  EXPECT_EQ(fact(lines, "table menu open"), "1");
  EXPECT_EQ(fact(lines, "table menu framework"), "1");
  // Copy cell text and Jump to row, two of the table's entries.
  std::string commands = fact(lines, "table menu commands");
  EXPECT_NE(commands.find(" 11164 "), std::string::npos) << commands;
  EXPECT_NE(commands.find(" 11303 "), std::string::npos) << commands;
}

// Window > Capture window image opens the capture dialog. Relies on the
// window commands' capture-dialog entry that the program fills; left
// empty, the command does nothing.
TEST(Program, CaptureWindowImageOpensItsDialog) {
  ProbeRun run(ProbeSwitch{L"QX_PROBE_CAPTURE"});
  EXPECT_EQ(run.run.exit_code, 0u);
  std::vector<std::string> lines = run.run.lines();
  EXPECT_EQ(fact(lines, "capture open"), "1");
  EXPECT_EQ(fact(lines, "capture caption"), "Capture Window Image");
  // The buttons' texts with their mnemonic marks.
  EXPECT_EQ(fact(lines, "capture buttons"), "`OK|`Cancel");
}

// Windows+Down through the input queue reaches the forms' keyboard hook,
// which turns it into the main window's command: a normal window
// minimises, a maximised one is restored, as the system does it. Relies on
// the window system's keyboard-hook procedure that the forms start-up
// fills; left empty, Down goes on as a plain key and the window stays as
// it was.
TEST(Program, WindowsAndDownMinimisesOrRestoresTheWindow) {
  struct Case {
    int show_command;
    const char* states;  // before and after
  };
  const Case cases[] = {
      {SW_SHOWNORMAL, "normal minimised"},
      {SW_SHOWMAXIMIZED, "maximised normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.states);
    ProbeRun run(ProbeSwitch{L"QX_PROBE_WIN_DOWN"}, L"", c.show_command);
    EXPECT_EQ(run.run.exit_code, 0u);
    EXPECT_EQ(fact(run.run.lines(), "windows down"), c.states);
  }
}

// A form field written with `incdec`, compiled in the running program, has
// its spin buttons and numeric stepping (the forms start-up fills the form
// compiler's edit-box entries).
TEST(Program, FormFieldWithStepsHasItsSpinButtons) {
  ProbeRun run(ProbeSwitch{L"QX_PROBE_FORM"});
  EXPECT_EQ(run.run.exit_code, 0u);
  EXPECT_EQ(fact(run.run.lines(), "incdec mode"), std::to_string(form_step_number));
  EXPECT_EQ(fact(run.run.lines(), "incdec buttons"), "1");
}

// File > Open chosen in the File menu (opened as a click on its title
// does, the entry chosen by its letter) asks the open dialog, whose seam
// answers with a file: that file opens as a document with its rows.
TEST(Program, FileOpenFromTheMenuOpensTheChosenFile) {
  ScratchFolder files;
  const std::wstring file = files.file(L"chosen.csv");
  ASSERT_TRUE(ScratchFolder::write(file, "a,b\r\n1,2\r\n3,4\r\n"));
  ProbeRun run(ProbeSwitch{L"QX_PROBE_OPEN", file});
  EXPECT_EQ(run.run.exit_code, 0u);
  std::vector<std::string> lines = run.run.lines();
  EXPECT_EQ(fact(lines, "open menu"), "1");
  EXPECT_EQ(fact(lines, "open dialog"), "open Open File");
  EXPECT_EQ(fact(lines, "open document"), path_from_wide(file.c_str()).c_str());
  EXPECT_EQ(fact(lines, "open rows"), "2");
}

// Closing the main window keeps its place and size in the settings file;
// the next start opens there (at its default place the window keeps none).
TEST(Program, ClosingKeepsThePositionForTheNextStart) {
  ScratchFolder app_data;
  SetEnvironmentVariableW(L"QX_PROBE_APPDATA", app_data.path().c_str());
  SetEnvironmentVariableW(L"QX_PROBE_CLOSE", L"1");
  SetEnvironmentVariableW(L"QX_PROBE_MOVE", L"40,30,500,360");
  ChildRun first = run_child(probe, L"", -1);
  SetEnvironmentVariableW(L"QX_PROBE_MOVE", nullptr);
  ChildRun second = run_child(probe, L"", -1);
  SetEnvironmentVariableW(L"QX_PROBE_CLOSE", nullptr);
  EXPECT_EQ(first.exit_code, 0u);
  EXPECT_EQ(second.exit_code, 0u);
  EXPECT_NE(fact(first.lines(), "rect"), "40 30 540 390");
  EXPECT_EQ(fact(second.lines(), "rect"), "40 30 540 390");
  std::string settings;
  if (FILE* f = std::fopen(fact(first.lines(), "settings file").c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) settings.append(buffer, n);
    std::fclose(f);
  }
  EXPECT_NE(settings.find("WindowPos"), std::string::npos) << settings;
}

TEST(Program, AboutBoxShowsTheProductPictureNoticeAndButtons) {
  ProbeRun run(ProbeSwitch{L"QX_PROBE_ABOUT"});
  EXPECT_EQ(run.run.exit_code, 0u);
  std::vector<std::string> lines = run.run.lines();
  EXPECT_EQ(fact(lines, "about caption"), "About");
  EXPECT_EQ(fact(lines, "about class"), "Tabrelle Window Class");
  EXPECT_EQ(fact(lines, "about title"), "Tabrelle 16.0 58");
  // The GIF picture at its own width; 7 units wide in the box.
  std::string picture = fact(lines, "about picture");
  EXPECT_EQ(picture.substr(0, 3), "64 ") << picture;
  EXPECT_GT(std::atoi(picture.substr(3).c_str()), 0) << picture;
  EXPECT_EQ(fact(lines, "about notice"), "1");
  std::string texts = fact(lines, "about texts");
  EXPECT_NE(texts.find("OK"), std::string::npos) << texts;
}

TEST(Program, MinimisedAndMaximisedStarts) {
  struct Case {
    const wchar_t* arguments;
    int show_command;
    const char* step;  // the step after the document bar, or null
    uint32_t creation;
  };
  const Case cases[] = {
      {L"/MIN", -1, "minimise", 0x8001F},
      {L"", SW_SHOWMINNOACTIVE, "minimise", 0x8001F},
      {L"", SW_SHOWMAXIMIZED, "maximise", 0x8801F},
      {L"", SW_SHOWNORMAL, nullptr, 0x8801F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(path_from_wide(c.arguments).c_str()) + " " + std::to_string(c.show_command));
    ProbeRun run(c.arguments, c.show_command);
    EXPECT_EQ(run.run.exit_code, 0u);
    EXPECT_EQ(fact(run.run.lines(), "creation"), std::to_string(c.creation));
    std::vector<std::string> steps = run.steps();
    auto at = std::find(steps.begin(), steps.end(), "create window");
    ASSERT_NE(at, steps.end());
    EXPECT_EQ(*(at + 1), c.step ? c.step : "first run");
  }
}

TEST(Program, RunsWithADocumentAnUpdateRestartOrUninstallTakeTheirSteps) {
  const std::vector<std::string> before = {"identity",  "portable",     "window system", "sockets", "plug points",
                                           "main class", "pictures",    "help viewer",   "options",
                                           "command line", "instances", "holder",        "auto-open block",
                                           "create window"};
  struct Case {
    const wchar_t* arguments;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      // Nobody takes the document: this process opens it.
      {L"C:\\nowhere\\data.csv", {"open document", "first run", "string messages", "loop", "holder reset"}},
      // After an update the last document comes back instead, and no
      // first-run step follows.
      {L"-qx_new_version C:\\nowhere\\data.csv", {"reopen last", "string messages", "loop", "holder reset"}},
      // The uninstall run closes the window without a loop.
      {L"-uninstall", {"uninstall"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(path_from_wide(c.arguments).c_str()));
    ProbeRun run(c.arguments);
    EXPECT_EQ(run.run.exit_code, 0u);
    std::vector<std::string> expected = before;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(run.steps(), expected);
  }
}

TEST(Program, ADocumentIsHandedToTheRunningInstance) {
  ScratchFolder app_data;
  SetEnvironmentVariableW(L"QX_PROBE_APPDATA", app_data.path().c_str());
  Running first(probe);
  HWND window = wait_for_window(first.pi.dwProcessId);
  ASSERT_NE(window, nullptr);
  ChildRun second = run_child(probe, L"C:\\data\\file.csv -sep3");
  EXPECT_EQ(second.exit_code, 0u);
  std::vector<std::string> steps = with_prefix(second.lines(), "step ");
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), "instances");
  EXPECT_EQ(class_windows().size(), 1u);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.wait(30000), 0u);
}

// The process's window that has the file open, asked as another instance
// asks (string message 16026) until one answers yes; null when none did.
// The window to hold: the first shown window of the process may be another
// one of the class (the load's progress window stands above the main window
// while the file loads, and goes).
static HWND document_window_wait(DWORD process, const std::wstring& path, DWORD ms = 30000) {
  String path_text = path_from_wide(path.c_str());
  for (DWORD waited = 0; waited < ms; waited += 100) {
    HWND answered = DocumentWindow::find_instance_with_document(nullptr, path_text);
    DWORD owner = 0;
    if (answered) GetWindowThreadProcessId(answered, &owner);
    if (answered && owner == process) return answered;
    Sleep(100);
  }
  return nullptr;
}

// Whether the running window has the file open (as above).
static bool wait_for_document(HWND window, const std::wstring& path, DWORD ms = 30000) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process != 0 && document_window_wait(process, path, ms) == window;
}

// The process's windows of the class once only `count` are left (the load's
// progress window goes when the load ends).
static size_t class_windows_settled(size_t count, DWORD ms = 10000) {
  size_t n = class_windows().size();
  for (DWORD waited = 0; waited < ms && n != count; waited += 100) {
    Sleep(100);
    n = class_windows().size();
  }
  return n;
}

TEST(Program, OpensTheFileNamedAndTakesAnotherFromASecondStart) {
  settings_file_ensure();
  main_thread_id_record();
  message_handlers_install(RegisteredMessages{});
  ScratchFolder files;
  ASSERT_TRUE(ScratchFolder::write(files.file(L"a.csv"), "a,b\r\n1,2\r\n"));
  ASSERT_TRUE(ScratchFolder::write(files.file(L"b.csv"), "x;y\r\n1;2\r\n"));
  Running first(program, L"\"" + files.file(L"a.csv") + L"\"");
  ASSERT_NE(wait_for_window(first.pi.dwProcessId), nullptr);
  HWND window = document_window_wait(first.pi.dwProcessId, files.file(L"a.csv"));
  ASSERT_NE(window, nullptr);
  Running second(program, L"\"" + files.file(L"b.csv") + L"\" -sep3");
  EXPECT_EQ(second.wait(30000), 0u);
  EXPECT_TRUE(wait_for_document(window, files.file(L"b.csv")));
  EXPECT_TRUE(wait_for_document(window, files.file(L"a.csv")));
  EXPECT_EQ(class_windows_settled(1), 1u);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.wait(30000), 0u);
}

TEST(Program, RefusedCommandLinesEndWithOneBeforeAnyWindow) {
  struct Case {
    const wchar_t* arguments;
    const char* message;
  };
  const Case cases[] = {
      {L"-xyz", "Invalid command line switch:|xyz"},
      {L"-a\"csv\" -uninstall", "Invalid command line switch:|uninstall"},
      {L"one.csv two.csv",
       "Only one project file may be specified on the command line.||If the project file's name contains spaces, "
       "you must enclose it in quotes."},
  };
  for (const Case& c : cases) {
    ProbeRun run(c.arguments);
    SCOPED_TRACE(std::string(path_from_wide(c.arguments).c_str()));
    EXPECT_EQ(run.run.exit_code, 1u);
    EXPECT_EQ(with_prefix(run.run.lines(), "fatal: "), std::vector<std::string>{c.message});
    std::vector<std::string> steps = run.steps();
    EXPECT_EQ(steps.back(), "command line");
  }
}

// The editor driven as a user drives it: keys through the system's input
// queue at full speed (no pause between them), the saved file's bytes read
// back. The window must be the foreground one for the keys to reach it.
class ProgramInput : public ::testing::Test {
 protected:
  struct Stroke {
    WORD key;
    bool ctrl = false;
    bool shift = false;
  };

  void SetUp() override {
    settings_file_ensure();
    main_thread_id_record();
    message_handlers_install(RegisteredMessages{});
  }

  // Starts the program on a file of these bytes; false when its window did
  // not come up with the file. Each step waits for the state the keys need
  // (the window shown, the file open, the load's progress window gone, the
  // window's thread idle): state_guard_ms only ends a wait that never
  // would (a start under load has taken more than 30 s).
  bool open(const std::string& bytes) {
    path = files.file(L"typed.csv");
    if (!ScratchFolder::write(path, bytes)) return failed("the file could not be written");
    editor = std::make_unique<Running>(program, L"\"" + path + L"\"");
    if (!wait_for_window(editor->pi.dwProcessId, state_guard_ms)) return failed("the window did not show");
    window = document_window_wait(editor->pi.dwProcessId, path, state_guard_ms);
    if (!window) {
      ADD_FAILURE() << "the window did not open the file; the program " << program_state();
      return false;
    }
    if (class_windows_settled(1, state_guard_ms) != 1) return failed("the load's progress window stayed");
    if (!window_idle()) return failed("the window's thread did not come back to its messages");
    for (int tries = 0; tries < 100 && GetForegroundWindow() != window; ++tries) {
      SetForegroundWindow(window);
      Sleep(100);
    }
    return GetForegroundWindow() == window || failed("the window did not come to the foreground");
  }

  static bool failed(const char* what) {
    ADD_FAILURE() << what;
    return false;
  }

  static constexpr DWORD state_guard_ms = 180000;

  // The program's main thread has handled its queue: it answers a message
  // sent to its window and waits for input.
  bool window_idle() const {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, state_guard_ms, &answer)) return false;
    return WaitForInputIdle(editor->pi.hProcess, state_guard_ms) == 0;
  }

  // What the program shows, for a failure: ended, or its visible windows
  // (a question waiting for an answer among them).
  std::string program_state() const {
    DWORD code = editor->wait(0);
    if (code != STILL_ACTIVE) return "ended with " + std::to_string(code);
    std::string out = "runs; its windows:";
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (process != editor->pi.dwProcessId || !IsWindowVisible(w)) continue;
      wchar_t text[128] = {};
      GetWindowTextW(w, text, 128);
      out += std::string(" \"") + path_from_wide(text).c_str() + "\"" + (IsWindowEnabled(w) ? "" : " (disabled)");
    }
    return out;
  }

  static void add_key(std::vector<INPUT>& out, WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    out.push_back(in);
  }

  // A click at a point of the client area, through the input queue.
  void click(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(window, &p);
    INPUT in[3] = {};
    for (INPUT& i : in) i.type = INPUT_MOUSE;
    in[0].mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in[0].mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
  }

  // All strokes in one call: nothing waits between them.
  static void type(const std::vector<Stroke>& strokes) {
    std::vector<INPUT> in;
    for (const Stroke& s : strokes) {
      if (s.ctrl) add_key(in, VK_CONTROL, false);
      if (s.shift) add_key(in, VK_SHIFT, false);
      add_key(in, s.key, false);
      add_key(in, s.key, true);
      if (s.shift) add_key(in, VK_SHIFT, true);
      if (s.ctrl) add_key(in, VK_CONTROL, true);
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  }

  static std::vector<Stroke> text(const char* upper) {
    std::vector<Stroke> out;
    for (const char* p = upper; *p; ++p) out.push_back({static_cast<WORD>(*p), false, true});
    return out;
  }

  std::wstring title() const {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
  }

  // The file's bytes; false while it cannot be opened (a save writes a new
  // file beside it and puts that in its place: a read in between finds no
  // file, never part of one).
  bool file_read(std::string& out) const {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    out.clear();
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(h);
    return true;
  }

  // Polls until the file holds other bytes than `before`; the bytes then.
  std::string changed_from(const std::string& before, DWORD ms) const {
    std::string now = before;
    for (DWORD waited = 0; waited < ms; waited += 100) {
      if (file_read(now) && now != before) return now;
      Sleep(100);
    }
    return now;
  }

  // The file's last write time (0 while there is no file).
  uint64_t written_at() const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  }

  // The file's bytes once a save has put a new file in the place of the
  // one written at `before` (a save of the same bytes changes nothing
  // else); what is there when no save ended within the guard.
  std::string saved_after(uint64_t before) const {
    std::string now;
    for (DWORD waited = 0; waited < state_guard_ms; waited += 100) {
      uint64_t at = written_at();
      if (at != 0 && at != before && file_read(now)) return now;
      Sleep(100);
    }
    file_read(now);
    return now;
  }

  bool title_becomes(const std::wstring& wanted, DWORD ms = 20000) const {
    for (DWORD waited = 0; waited < ms; waited += 100) {
      if (title() == wanted) return true;
      Sleep(100);
    }
    return title() == wanted;
  }

  // The close question's window, when one shows within `ms`.
  HWND close_question(DWORD ms) const {
    for (DWORD waited = 0; waited <= ms; waited += 100) {
      for (HWND w : class_windows(editor->pi.dwProcessId)) {
        wchar_t text[128] = {};
        GetWindowTextW(w, text, 128);
        if (w != window && IsWindowVisible(w) && std::wstring(text) == L"Close") return w;
      }
      if (editor->wait(0) != STILL_ACTIVE) return nullptr;
      Sleep(100);
    }
    return nullptr;
  }

  // The first data cell of the table in the client area: below the menu
  // bar, the toolbar, the tab row and the column headers, right of the row
  // numbers (the layout the program gives a window of the screen's size).
  static constexpr POINT first_cell{60, 91};

  ScratchFolder files;
  std::wstring path;
  std::unique_ptr<Running> editor;
  HWND window = nullptr;
};

TEST_F(ProgramInput, KeysTypedRightAfterMovingIntoACellAreAllSaved) {
  const std::string before = "a,b,c\r\n1,2,3\r\n";
  ASSERT_TRUE(open(before));
  click(first_cell.x, first_cell.y);
  std::vector<Stroke> strokes = {{VK_TAB}, {'A', true}};
  for (const Stroke& s : text("XYZ")) strokes.push_back(s);
  strokes.push_back({'S', true});
  type(strokes);
  EXPECT_EQ(changed_from(before, 30000), "a,b,c\r\n1,XYZ,3\r\n");
  // Saved: the title has no mark and closing asks nothing.
  EXPECT_TRUE(title_becomes(L"Tabrelle - " + path)) << path_from_wide(title().c_str()).c_str();
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(close_question(3000), nullptr);
  EXPECT_EQ(editor->wait(30000), 0u);
}

// Undo takes back an edit whether it is still open in the cell editor or
// already stored by moving on: the document equals the file again, so the
// title carries no mark, a save leaves the bytes as they were and closing
// asks nothing.
TEST_F(ProgramInput, AfterAnEditAndUndoTheTitleTheSaveAndTheCloseQuestionAgree) {
  struct Case {
    const char* name;
    std::vector<Stroke> after_typing;  // before Undo
    const wchar_t* mark_before_undo;
  };
  const Case cases[] = {
      {"edit still open", {}, L""},
      {"edit stored by moving on", {{VK_TAB}}, L" *"},
  };
  const std::string before = "a,b,c\r\n1,2,3\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(open(before));
    click(first_cell.x, first_cell.y);
    std::vector<Stroke> strokes = {{VK_TAB}, {'A', true}};
    for (const Stroke& s : text("XYZ")) strokes.push_back(s);
    for (const Stroke& s : c.after_typing) strokes.push_back(s);
    type(strokes);
    EXPECT_TRUE(title_becomes(L"Tabrelle - " + path + c.mark_before_undo))
        << path_from_wide(title().c_str()).c_str();
    uint64_t loaded_at = written_at();
    type({{'Z', true, true}, {'S', true}});
    EXPECT_TRUE(title_becomes(L"Tabrelle - " + path)) << path_from_wide(title().c_str()).c_str();
    EXPECT_EQ(saved_after(loaded_at), before);
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND question = close_question(5000);
    EXPECT_EQ(question, nullptr);
    if (question) PostMessageW(question, WM_CLOSE, 0, 0);
    EXPECT_EQ(editor->wait(30000), 0u);
  }
}

// A settings change in one instance reaches another: the other instance
// runs in the probe, this process holds the second window.
class ProgramSync : public ::testing::Test {
 protected:

  static BOOL WINAPI special_folder(HWND owner, LPWSTR out, int csidl, BOOL create) {
    if (csidl == CSIDL_APPDATA) {
      wcscpy(out, app_data_path.c_str());
      return TRUE;
    }
    return shell_folder_source_system().special_folder_path(owner, out, csidl, create);
  }

  void SetUp() override {
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
    main_thread_id_record();
    EditorTestSettings::install();
    vendor_info_init();
    product_identity_set();
    app_data_path = app_data.path();
    folders = shell_folder_source_system();
    folders.special_folder_path = special_folder;
    shell_folder_source_set(&folders);
  }
  void TearDown() override { shell_folder_source_set(nullptr); }

  static void pump_for(DWORD ms) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
      pump_messages();
      Sleep(20);
    }
  }

  ScratchFolder app_data;
  static inline std::wstring app_data_path;
  ShellFolderSource folders;
};

TEST_F(ProgramSync, ASettingChangedInOneInstanceReachesTheOther) {
  SetEnvironmentVariableW(L"QX_PROBE_APPDATA", app_data.path().c_str());
  Running other(probe);
  ASSERT_TRUE(other.started);
  HWND other_window = wait_for_window(other.pi.dwProcessId);
  ASSERT_NE(other_window, nullptr);

  ProductMainWindow here;
  ASSERT_TRUE(here.create_with_style(0x3F | creation_unicode));
  here.filter_width = 42;
  here.options_changed();
  // The other instance reloads; then this window forgets the value without
  // saving, and the other saves what it holds and tells this one.
  pump_for(1500);
  here.filter_width = 7;
  post_command(other_window, command_settings_broadcast, 0);
  for (int i = 0; i < 100 && here.filter_width == 7; ++i) pump_for(50);
  EXPECT_EQ(here.filter_width, 42);

  if (here.hwnd) DestroyWindow(here.hwnd);
  PostMessageW(other_window, WM_CLOSE, 0, 0);
  EXPECT_EQ(other.wait(30000), 0u);
}

}  // namespace
