// The System Tools launcher: its table, the list on 32-bit and 64-bit
// Windows (through the version seam), the remembered tool and placement,
// and what launching starts, through the command-runner seam and the
// shell's stand-ins (no tool is ever started).
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "qx/controls/checkbox.h"
#include "qx/controls/developer_hooks.h"
#include "qx/forms/qx_config.h"
#include "qx/ifedit/ifedit_install.h"
#include "qx/ifedit/system_tools.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/os_version.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/interface_commands.h"
#include "tests/forms/form_fixture.h"

namespace {

// Copies by length, so the comparison covers the whole string and not just the part before a zero
// byte.
std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

// A null pointer becomes "(null)", so the expected lines can tell a missing verb or parameter from
// an empty one.
std::string narrow(const wchar_t* w) {
  if (!w) return "(null)";
  String s;
  s.assign_w(w);
  return text_of(path_from_wide(s, 0));
}

// What reached the runner or the shell, one line each:
//   "run <command> <flags>" or "shell <verb> <file> <parameters> <show>".
std::vector<std::string>& started() {
  static std::vector<std::string> lines;
  return lines;
}

// Answers true, so the launcher takes the tool as started. A folder adds a word to the line, and
// since no expected line has it, a folder passed by mistake fails the comparison.
bool record_run(const String& command_line, const String* folder, uint32_t flags) {
  started().push_back("run " + text_of(command_line) + " " + std::to_string(flags) + (folder ? " folder" : ""));
  return true;
}

HINSTANCE WINAPI record_shell_w(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT show) {
  started().push_back("shell " + narrow(verb) + " " + narrow(file) + " " + narrow(parameters) + " " +
                      std::to_string(show));
  // ShellExecute reports success with a value above 32, so 33 reads as a tool that started.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

// Writes the same line as the wide version, so the tests do not depend on which of the two calls
// is used.
HINSTANCE WINAPI record_shell_a(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT show) {
  auto t = [](const char* p) { return std::string(p ? p : "(null)"); };
  started().push_back("shell " + t(verb) + " " + t(file) + " " + t(parameters) + " " + std::to_string(show));
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

// The scripted part of a run: what the test does once the dialog is up.
std::function<void(SystemToolsDialog&)>& script() {
  static std::function<void(SystemToolsDialog&)> f;
  return f;
}
// Installed as the dialog's start hook. The cancel is posted after the script, or without one when
// none is set, so each dialog closes by itself and show_system_tools can return.
void run_script(SystemToolsDialog& d) {
  if (script()) script()(d);
  d.command_post(form_command_cancel);
}

// Replaces the ways a launch can leave the program, the command runner and both shell calls, with
// recorders. Windows is reported as 64-bit unless a test asks otherwise.
class SystemToolsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    started().clear();
    system_tools_runner_set(record_run);
    previous_w = shell_execute_w_function_set(record_shell_w);
    previous_a = shell_execute_a_function_set(record_shell_a);
    system_tools_start_set(run_script);
    bitness(true);
  }
  // The version seam points at a member of this fixture, so it has to be removed before the object
  // goes away. The shell functions get back the values that SetUp kept.
  void TearDown() override {
    script() = nullptr;
    system_tools_start_set(nullptr);
    system_tools_runner_set(nullptr);
    shell_execute_w_function_set(previous_w);
    shell_execute_a_function_set(previous_a);
    os_version_seam_set(nullptr);
    FormTest::TearDown();
  }

  // The running system's record with the architecture replaced.
  void bitness(bool is_64bit) {
    os_version_seam_set(nullptr);
    const OS_VersionInfo& real = os_version_info();
    seam = OS_VersionSeam{};
    seam.version = real.version;
    seam.product_kind = real.product_kind;
    seam.is_64bit = is_64bit;
    seam.wine_version = real.wine_version;
    os_version_seam_set(&seam);
  }

  // Opens the dialog as the Interface menu does; the script runs inside.
  void open(std::function<void(SystemToolsDialog&)> f) {
    script() = std::move(f);
    show_system_tools(nullptr);
    script() = nullptr;
  }

  static std::vector<std::string> names(SystemToolsDialog& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.list->count(); ++i) out.push_back(text_of(d.list->entry_text(i)));
    return out;
  }

  // A member and not a local of bitness, because the seam is set by address and has to stay valid
  // after that call returns.
  OS_VersionSeam seam{};
  ShellExecuteWFunction previous_w = nullptr;
  ShellExecuteAFunction previous_a = nullptr;
};

// Walks the table up to the entry with a null command, as any reader of it has to. The names must
// all differ, since the remembered tool is stored by its name.
TEST(SystemToolTable, HoldsItsToolsInOrderClosedByANullCommand) {
  int count = 0, native = 0, admin = 0;
  std::set<std::string> distinct;
  while (system_tool_table[count].command) {
    const SystemTool& t = system_tool_table[count];
    // Looks at the first character only, so an entry starting with "~!" would be counted under "~"
    // alone.
    native += t.command[0] == '!';
    admin += t.command[0] == '~';
    distinct.insert(t.name);
    ++count;
  }
  EXPECT_EQ(count, 116);
  // Index 116 is the closing entry, one past the last tool, and its name is null as well.
  EXPECT_EQ(system_tool_table[116].name, nullptr);
  EXPECT_EQ(native, 18);
  EXPECT_EQ(admin, 1);
  EXPECT_EQ(distinct.size(), 116u);
  struct Row {
    int index;
    const char* name;
    const char* command;
  };
  const Row rows[] = {
      {0, "About", "winver.exe"},
      {1, "Action Center", "wscui.cpl"},
      {12, "Computer Name/Workgroup", "control sysdm.cpl,,1"},
      {26, "Defender", "!%ProgramFiles%\\Windows Defender\\msascui.exe"},
      {72, "System File Checker", "~sfc /scannow"},
      {115, "Windows Media Player", "wmplayer.exe"},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(system_tool_table[r.index].name, r.name) << r.index;
    EXPECT_STREQ(system_tool_table[r.index].command, r.command) << r.index;
  }
}

// Prefixes in the order "~" then "!"; "%ProgramFiles%" after them; ";"
// separates commands, blank ones dropped.
TEST(SystemToolTable, CommandTextsSplitAndReadTheirPrefixes) {
  struct Case {
    const char* text;
    bool checked;
    std::vector<std::string> expected;  // "command flags [pf]"
  };
  // In the run flags 1 asks for administrator rights and 2 stands for "!", so "~!recdisc" gives 3.
  // A checked box adds the 1 without any prefix. The long row gives three commands: the spaces
  // around them go, and the blank piece between the two semicolons is dropped.
  const Case cases[] = {
      {"notepad.exe", false, {"notepad.exe 0"}},
      {"notepad.exe", true, {"notepad.exe 1"}},
      {"~sfc /scannow", false, {"sfc /scannow 1"}},
      {"!dfrgui.exe", false, {"dfrgui.exe 2"}},
      {"~!recdisc", false, {"recdisc 3"}},
      {"!%ProgramFiles%\\A\\b.exe", false, {"%ProgramFiles%\\A\\b.exe 2 pf"}},
      {"calc.exe; ~cmd.exe ;;!osk.exe", false, {"calc.exe 0", "cmd.exe 1", "osk.exe 2"}},
      {"  ", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    // "%ProgramFiles%" stays in the command text and is only reported by program_files; it is not
    // replaced at this stage.
    for (const SystemToolCommand& one : system_tool_commands(c.text, c.checked))
      got.push_back(text_of(one.command) + " " + std::to_string(one.run_flags()) + (one.program_files ? " pf" : ""));
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST_F(SystemToolsTest, TheDialogHoldsItsHeadingListCheckBoxAndButtons) {
  std::string caption, heading;
  bool list_focused = false, placement_ok = false;
  // Compared with null after the dialog has closed but not followed, because the control may be
  // gone by then. The texts are copied out inside the script for the same reason.
  Control* checkbox = nullptr;
  open([&](SystemToolsDialog& d) {
    caption = text_of(d.caption);
    placement_ok = d.placement.kind == WindowPlacement::kind_chars && d.placement.fraction_x == 85 &&
                   d.placement.fraction_y == 38;
    heading = text_of(d.form.control_at(0)->text_get());
    list_focused = d.form.focus_control == d.list && d.list == d.form.control_at(1);
    checkbox = d.admin_box;
    EXPECT_EQ(text_of(d.admin_box->text_get()), "Run with admin rights");
    EXPECT_FALSE(d.admin_box->is_checked());
  });
  EXPECT_EQ(caption, "System Tools");
  EXPECT_EQ(heading, "Double click on a system tool to launch it.");
  EXPECT_TRUE(list_focused);
  EXPECT_TRUE(placement_ok);
  EXPECT_NE(checkbox, nullptr);
  // Opening and cancelling the dialog must not start anything.
  EXPECT_TRUE(started().empty());
}

// The "!" tools only on 64-bit Windows; the list sorted either way.
TEST_F(SystemToolsTest, TheListFollowsTheSystemsBitnessSorted) {
  struct Case {
    bool is_64bit;
    size_t count;
  };
  // 98 is the 116 tools of the table less its 18 entries with "!".
  for (const Case c : {Case{false, 98}, Case{true, 116}}) {
    // Set before the dialog opens, so that the list is filled for this bitness.
    bitness(c.is_64bit);
    std::vector<std::string> listed;
    open([&](SystemToolsDialog& d) { listed = names(d); });
    // An ASSERT, because front() and back() below need a list that is not empty.
    ASSERT_EQ(listed.size(), c.count) << c.is_64bit;
    for (const char* only64 : {"Defender", "Snipping Tool", "Windows Features", "Disk Optimization"}) {
      bool present = std::find(listed.begin(), listed.end(), only64) != listed.end();
      EXPECT_EQ(present, c.is_64bit) << only64;
    }
    EXPECT_EQ(listed.front(), "About");
    EXPECT_EQ(listed.back(), "WordPad");
    for (size_t i = 1; i < listed.size(); ++i)
      EXPECT_LE(_stricmp(listed[i - 1].c_str(), listed[i].c_str()), 0) << listed[i - 1] << " / " << listed[i];
  }
}

// "LastTool" selects its entry, else the first (also a name no longer
// listed); the current entry is scrolled to the middle when the dialog is
// up.
TEST_F(SystemToolsTest, TheRememberedToolIsSelectedElseTheFirst) {
  struct Case {
    const char* remembered;
    bool is_64bit;
    const char* selected;
  };
  // "Snipping Tool" is in the table but not listed on 32-bit Windows, so it falls back to the
  // first entry just like a name that does not exist.
  const Case cases[] = {
      {"", true, "About"},
      {"Notepad", true, "Notepad"},
      {"Windows Media Player", true, "Windows Media Player"},
      {"Snipping Tool", false, "About"},
      {"No Such Tool", true, "About"},
  };
  for (const Case& c : cases) {
    bitness(c.is_64bit);
    globals_ini_write_string("SystemTools", "LastTool", c.remembered);
    std::string current;
    bool in_view = false, in_middle = false;
    open([&](SystemToolsDialog& d) {
      ListboxControl& l = *d.list;
      current = text_of(l.current_entry_text());
      in_view = l.is_entry_visible(l.current);
      // Away from the ends of the list the entry is in the middle rows.
      const int middle = l.top + l.rows_shown / 2;
      // Near either end the list cannot scroll far enough to centre an entry. With 10 rows and 116
      // entries, 0 to 9 and 106 to 115 are excused, and the others must lie within one row of the
      // middle.
      const bool near_end = l.current < l.rows_shown || l.current >= l.count() - l.rows_shown;
      in_middle = l.rows_shown > 2 && (near_end || (l.current >= middle - 1 && l.current <= middle + 1));
    });
    EXPECT_EQ(current, c.selected) << c.remembered;
    EXPECT_TRUE(in_view) << c.remembered;
    EXPECT_TRUE(in_middle) << c.remembered;
  }
}

// What each way of launching starts; the dialog stays open.
TEST_F(SystemToolsTest, LaunchingStartsTheEntrysCommandsWithTheirFlags) {
  // Asked from the same folder function, so the expected line fits a Program Files folder on any
  // drive. narrow copies the text before the temporary string is gone.
  const std::string native_files = narrow(program_files_folder_w(FOLDER_KIND_NATIVE).c_str_w());
  enum How { ok, double_click, enter };
  struct Case {
    bool is_64bit;
    const char* name;
    bool checked;
    How how;
    std::string started;
  };
  // The flags add up: "System Restore" has "!" for 2 and the checked box gives 1, so 3. "System
  // File Checker" gets its 1 from its own "~" although the box is clear.
  const Case cases[] = {
      {false, "Notepad", false, ok, "run notepad.exe 0"},
      {false, "Notepad", true, double_click, "run notepad.exe 1"},
      {false, "System File Checker", false, enter, "run sfc /scannow 1"},
      {true, "Disk Optimization", false, ok, "run dfrgui.exe 2"},
      {true, "System Restore", true, double_click, "run control sysdm.cpl,,4 3"},
      {true, "Computer Name/Workgroup", false, enter, "run control sysdm.cpl,,1 0"},
      // The Program Files folder of the entry's bitness, opened with the
      // shell, never elevated.
      {true, "Defender", true, ok,
       "shell (null) " + native_files + "\\Windows Defender\\msascui.exe (null) " + std::to_string(SW_SHOWNORMAL)},
  };
  for (const Case& c : cases) {
    bitness(c.is_64bit);
    started().clear();
    bool open_after = false;
    open([&](SystemToolsDialog& d) {
      int at = d.list->find_text(c.name);
      // A failure here leaves the lambda and not the test. run_script still posts the cancel, so
      // the dialog closes in that case too.
      ASSERT_GE(at, 0) << c.name;
      d.list->current_entry_set(at, 0);
      d.admin_box->check_set(c.checked, 0);
      // The OK command, a double click and Enter in the list all have to lead to the same launch.
      switch (c.how) {
        case ok: d.on_command(form_command_ok, 0); break;
        case double_click: d.list->changed_send(list_change_double_click); break;
        case enter: d.list->changed_send(list_change_enter); break;
      }
      // Read inside the script, before the posted cancel is handled, so it tells whether launching
      // closed the dialog.
      open_after = d.hwnd != nullptr && IsWindowVisible(d.hwnd);
    });
    // The whole list is compared, so a second start or a start through the other route fails as
    // well.
    EXPECT_EQ(started(), std::vector<std::string>{c.started}) << c.name;
    EXPECT_TRUE(open_after) << c.name;
    String last;
    globals_ini_read_string("SystemTools", "LastTool", last);
    EXPECT_EQ(text_of(last), c.name);
  }
}

// Through the shell's own command runner: the "runas" verb for an
// administrator's tool, nothing elevated otherwise.
TEST_F(SystemToolsTest, TheShellRunnerAsksForElevationOnlyForAdministratorTools) {
  // Without a runner the launcher uses its own, which ends in the recording shell functions. These
  // cases therefore show "shell" lines and not "run" lines.
  system_tools_runner_set(nullptr);
  bitness(false);
  struct Case {
    const char* name;
    bool checked;
    const char* verb;
    const char* file;
  };
  const Case cases[] = {
      {"System File Checker", false, "runas", "sfc"},
      {"Notepad", false, "(null)", "notepad.exe"},
      {"Notepad", true, "runas", "notepad.exe"},
  };
  for (const Case& c : cases) {
    started().clear();
    open([&](SystemToolsDialog& d) {
      d.list->current_entry_set(d.list->find_text(c.name), 0);
      d.admin_box->check_set(c.checked, 0);
      d.launch();
    });
    ASSERT_EQ(started().size(), 1u) << c.name;
    // rfind from position 0 tests for a prefix. The parameters and the show value that follow are
    // not compared, but the space after the file shows that the arguments of sfc were split off.
    EXPECT_EQ(started()[0].rfind(std::string("shell ") + c.verb + " " + c.file + " ", 0), 0u) << started()[0];
  }
}

// Nothing writes the remembered name by hand here, so the second dialog can only know it from the
// first one's launch.
TEST_F(SystemToolsTest, AfterStartingAToolItIsSelectedOnReopening) {
  open([](SystemToolsDialog& d) {
    d.list->current_entry_set(d.list->find_text("Notepad"), 0);
    d.launch();
  });
  std::string current;
  open([&](SystemToolsDialog& d) { current = text_of(d.list->current_entry_text()); });
  EXPECT_EQ(current, "Notepad");
}

// The placement is saved when the dialog closes and restored next time.
TEST_F(SystemToolsTest, ThePlacementIsKeptInTheGlobalsFile) {
  open([](SystemToolsDialog& d) {
    // SWP_NOSIZE makes the two zeros for the size count for nothing, so only the position changes.
    SetWindowPos(d.hwnd, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  });
  String saved;
  EXPECT_TRUE(globals_ini_read_string("SystemTools", "WindowPosition", saved));
  EXPECT_FALSE(saved.is_empty());
  RECT r{};
  // A new dialog is measured while it is open, since the window is gone once open returns.
  open([&](SystemToolsDialog& d) { GetWindowRect(d.hwnd, &r); });
  EXPECT_EQ(r.left, 123);
  EXPECT_EQ(r.top, 77);
}

TEST_F(SystemToolsTest, TheInterfaceMenuCommandOpensTheLauncher) {
  // Setting null hands back the entries in force, which are kept to be restored at the end. The
  // developer hooks are copied by value for the same purpose, before ifedit_install runs.
  InterfaceCommandEntries before = interface_command_entries_set(nullptr);
  const DeveloperHooks hooks_before = developer_hooks();
  ifedit_install();
  // Taking the entries out is how the test reads what was installed. It also removes them, so they
  // are set again before the menu command is tried.
  InterfaceCommandEntries now = interface_command_entries_set(nullptr);
  EXPECT_EQ(now.show_system_tools, &show_system_tools);
  interface_command_entries_set(&now);
  FormWindow window;
  // The fixture's own open hides the base class's function of that name, so the base has to be
  // named.
  FormTest::open(window);
  bool opened = false;
  // Set directly and not through open, because here the menu command has to be what brings the
  // dialog up.
  script() = [&](SystemToolsDialog&) { opened = true; };
  EXPECT_TRUE(interface_command_handler(&window, command_system_tools));
  script() = nullptr;
  EXPECT_TRUE(opened);
  close(window);
  interface_command_entries_set(&before);
  developer_hooks_set(&hooks_before);
}

}  // namespace
