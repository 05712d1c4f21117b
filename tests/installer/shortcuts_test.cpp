// Shortcuts: the split of a command line, and whole runs whose links are
// read back through the shell's link object (target, arguments, working
// folder, show command, icon), with their log lines, their removal records,
// the refusal of a name that climbs out of its folder, the installer's own
// shortcuts and the taskbar pin (recorded through the shell-verb seam; none
// on Windows 10).
#include <gtest/gtest.h>

#include "installer/installer_failures.h"
#include "installer/shortcut_pin.h"
#include "installer/shortcuts.h"
#include "tests/installer/install_runs.h"

namespace {

// Tests the command-line splitter on a table, then runs the installer on scripts full of shortcuts
// and checks what it leaves behind. The fixture prepares the folders, the script and the file
// list; each test adjusts them, starts the run, and only then reads the links, the log and the
// removal record. The three views are compared with each other: a link that was made needs its log
// line and its record line, and one that was refused must not exist. Output lines of the run show
// whether a shell verb was used.
TEST(ShortcutCommandLine, FirstTokenAndRest) {
  // Quotes are taken off the program, and blanks around the arguments are dropped. A quote that is
  // never closed takes the rest of the line as the program.
  const struct {
    const wchar_t* command;
    const wchar_t* program;
    const wchar_t* arguments;
  } cases[] = {
      {L"\"C:\\My Tools\\tool.exe\" /switch  ", L"C:\\My Tools\\tool.exe", L"/switch"},
      {L"tool.exe   -a -b", L"tool.exe", L"-a -b"},
      {L"  tool.exe", L"tool.exe", L""},
      {L"\"unclosed name", L"unclosed name", L""},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    String program, arguments;
    command_line_split_w(wide_of(c.command), program, arguments);
    EXPECT_EQ(wstd_of(program), c.program) << wstd_of(wide_of(c.command)).size();
    EXPECT_EQ(wstd_of(arguments), c.arguments);
  }
}

// Sets no place for the shortcut; the caller has to choose desktop, Start menu or startup on the
// result.
ScriptShortcut script_shortcut(const char* target, const char* name, const char* arguments = "") {
  ScriptShortcut c;
  c.target.assign(target);
  c.name.assign(name);
  c.arguments.assign(arguments);
  return c;
}

// Cuts each wide character down to one char, so it is right only for ASCII paths.
std::string narrow_ascii(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The common starting point: four script shortcuts, one installed file with a Start-menu link, the
// installer's own shortcuts and a taskbar pin. The third shortcut is meant to be refused, so runs
// that use the whole list expect failures.
class ShortcutRun : public ::testing::Test {
 protected:
  // Has to stay above s, which is initialised from it; members are built in the order they are
  // declared.
  RunFolders f{L"links"};
  SetupScript s = registration_script(f, PRODUCT_VERBOSE_LOG | PRODUCT_UNINSTALLER_IN_START_MENU |
                                             PRODUCT_UNINSTALLER_ON_DESKTOP | PRODUCT_LOG_IN_START_MENU);
  Deque<SetupFileEntry> files;

  void SetUp() override {
    s.start_menu_folder_w = wide_of(L"Probe Menu");
    s.uninstaller_icon.assign("icon bytes");
    s.texts_w.get(TEXT_UNINSTALL_SHORTCUT)->assign_w(L"Uninstall Probe");
    s.texts_w.get(TEXT_LOG_SHORTCUT)->assign_w(L"Probe Log");
    s.texts_w.get(TEXT_SHORTCUT_NAME)->assign_w(L"Run %s");
    // The name holds a folder, so "Sub" has to be made on the desktop and in the Start menu, and
    // recorded in both.
    ScriptShortcut a = script_shortcut("prog.exe", "Sub\\Probe A", "/open %ProductName%");
    a.icon.assign("app.ico");
    a.desktop = 1;
    a.start_menu = 1;
    a.ninth = 1;  // minimised
    s.shortcuts.add(a);
    // No target: the program comes out of the arguments, where "~" leads a complete command line.
    // The test expects C:\Tools\tool.exe as the target and "/switch" as what is left.
    ScriptShortcut b = script_shortcut("", "Tool", "~\"C:\\Tools\\tool.exe\" /switch");
    b.startup = 1;
    b.working_folder.assign("C:\\");
    s.shortcuts.add(b);
    // Climbs out of the desktop folder and has to be refused, with a log line that says so.
    ScriptShortcut c = script_shortcut("prog.exe", "..\\Escape");
    c.desktop = 1;
    s.shortcuts.add(c);
    // An empty name falls back to the text "Run %s", filled with the target, which gives "Run
    // prog.exe".
    ScriptShortcut d = script_shortcut("prog.exe", "");
    d.start_menu = 1;
    d.ninth = 2;  // maximised
    s.shortcuts.add(d);
    SetupFileEntry program = run_entry("prog.exe", "program", 0, ENTRY_START_MENU_SHORTCUT);
    program.label.assign("Program");
    // Icon and arguments are emptied, so the link made for this file depends on its label and
    // target alone.
    program.icon = String();
    program.arguments = String();
    files.add(program);
    // The quoted program is split from "/p" for the log line, and <product> in the name is filled
    // in.
    s.pin_program_w = wide_of(L"\"C:\\Probe\\pin.exe\" /p");
    s.pin_name_w = wide_of(L"Pinned <product>");
  }

  std::wstring desktop() const { return f.csidl(CSIDL_DESKTOPDIRECTORY); }
  std::wstring menu() const { return f.csidl(CSIDL_PROGRAMS) + L"\\Probe Menu"; }
};

TEST_F(ShortcutRun, LinksReadBackWithLogAndRecords) {
  ProbeRun run = registration_run(f, s, files);
  EXPECT_EQ(run.exit_code, static_cast<DWORD>(EXIT_INSTALL_FAILURES)) << f.log();  // the script's failing entries
  std::wstring install = f.install;

  LinkRead a = link_read(desktop() + L"\\Sub\\Probe A.lnk");
  ASSERT_TRUE(a.loaded);
  EXPECT_EQ(a.target, install + L"\\prog.exe");
  EXPECT_EQ(a.arguments, L"/open Probe Product");
  EXPECT_EQ(a.working_folder, install);
  // A bare icon name is looked up in the uninstall data folder, not in the install folder.
  EXPECT_EQ(a.icon, f.uninstall_data() + L"\\app.ico");
  EXPECT_EQ(a.icon_index, 0);
  // The desktop link carries no show command.
  EXPECT_EQ(a.show, SW_SHOWNORMAL);
  LinkRead a_menu = link_read(menu() + L"\\Sub\\Probe A.lnk");
  ASSERT_TRUE(a_menu.loaded);
  EXPECT_EQ(a_menu.show, SW_SHOWMINNOACTIVE);

  LinkRead b = link_read(f.csidl(CSIDL_STARTUP) + L"\\Tool.lnk");
  ASSERT_TRUE(b.loaded);
  EXPECT_EQ(b.target, L"C:\\Tools\\tool.exe");
  EXPECT_EQ(b.arguments, L"/switch");
  EXPECT_EQ(b.working_folder, L"C:\\");

  EXPECT_FALSE(ScratchFolder::exists(f.shell + L"\\Escape.lnk"));
  // The desktop plus ".." is where "..\Escape" would land if the name were simply appended.
  EXPECT_FALSE(ScratchFolder::exists(f.csidl(CSIDL_DESKTOPDIRECTORY) + L"\\..\\Escape.lnk"));

  LinkRead d = link_read(menu() + L"\\Run prog.exe.lnk");
  ASSERT_TRUE(d.loaded);
  EXPECT_EQ(d.show, SW_SHOWMAXIMIZED);
  // No icon was given for this shortcut, so the target program serves as its icon.
  EXPECT_EQ(d.icon, install + L"\\prog.exe");

  LinkRead program = link_read(menu() + L"\\Program.lnk");
  ASSERT_TRUE(program.loaded);
  EXPECT_EQ(program.target, install + L"\\prog.exe");

  // The installer's own: the uninstaller with its icon, and the log.
  LinkRead un = link_read(menu() + L"\\Uninstall Probe.lnk");
  ASSERT_TRUE(un.loaded);
  EXPECT_EQ(un.target, f.uninstall_data() + L"\\uninstall.exe");
  // The key name is passed in quotes, so that one with blanks stays a single argument.
  EXPECT_EQ(un.arguments, L"/u:\"" + f.key_name + L"\"");
  EXPECT_EQ(un.icon, f.uninstall_data() + L"\\uninstall.ico");
  // The icon exists only as bytes in the script; the run has to write it out as a file before the
  // link can use it.
  EXPECT_EQ(std_of(read_whole_file(f.uninstall_data() + L"\\uninstall.ico")), "icon bytes");
  EXPECT_TRUE(link_read(desktop() + L"\\Uninstall Probe.lnk").loaded);
  LinkRead log_link = link_read(menu() + L"\\Probe Log.lnk");
  ASSERT_TRUE(log_link.loaded);
  EXPECT_EQ(log_link.target, f.uninstall_data() + L"\\Install.log");

  std::string log = f.log();
  std::string d8 = narrow_ascii(desktop()), m8 = narrow_ascii(menu());
  EXPECT_TRUE(has(log, "Desktop Shortcut(Sub\\Probe A) >>> " + d8 + "\\Sub\\Probe A.lnk\r\n")) << log;
  EXPECT_TRUE(has(log, "Start Menu Shortcut(Sub\\Probe A) >>> " + m8 + "\\Sub\\Probe A.lnk\r\n"));
  EXPECT_TRUE(has(log, "Startup Shortcut(Tool) >>> " + narrow_ascii(f.csidl(CSIDL_STARTUP)) + "\\Tool.lnk\r\n"));
  EXPECT_TRUE(has(log, "The shortcut name \"..\\Escape\" leads outside the folder it is made in."));

  std::string record = f.record();
  EXPECT_TRUE(has(record, d8 + "\\Sub\\Probe A.lnk\r\n")) << record;
  // A leading "~" marks a folder in the removal record; lines without it are files.
  EXPECT_TRUE(has(record, "~" + d8 + "\\Sub\r\n"));
  EXPECT_TRUE(has(record, "~" + m8 + "\\Sub\r\n"));
  EXPECT_TRUE(has(record, narrow_ascii(f.csidl(CSIDL_STARTUP)) + "\\Tool.lnk\r\n"));
  // A startup shortcut never records its folder; a plain name records none.
  EXPECT_FALSE(has(record, "~" + narrow_ascii(f.csidl(CSIDL_STARTUP)) + "\r\n"));
  EXPECT_FALSE(has(record, "~" + d8 + "\r\n"));
  EXPECT_TRUE(has(record, narrow_ascii(f.uninstall_data()) + "\\uninstall.ico\r\n"));

  // The pin: the temporary link is there while the verb runs, then gone.
  std::string pin_line;
  // The prefix "shell taskbarpin " is 17 characters long, which is also the count cut off the
  // front further down.
  for (const std::string& l : run.lines)
    if (l.compare(0, 17, "shell taskbarpin ") == 0) pin_line = l;
  ASSERT_FALSE(pin_line.empty());
  EXPECT_TRUE(has(pin_line, "\\Pinned Probe Product.lnk present")) << pin_line;
  // Takes the path out of the middle of the line: 17 characters of prefix go at the front and the
  // 8 of " present" at the end.
  std::string temp_link = pin_line.substr(17, pin_line.size() - 17 - 8);
  EXPECT_FALSE(ScratchFolder::exists(std::wstring(temp_link.begin(), temp_link.end())));
  EXPECT_TRUE(has(log, "Pin to taskbar(C:\\Probe\\pin.exe): OK\r\n"));
  // The record names the link Windows keeps among the pinned items, not the temporary one, which
  // is already gone.
  EXPECT_TRUE(has(record, narrow_ascii(f.csidl(CSIDL_APPDATA)) +
                              "\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\Pinned Probe "
                              "Product.lnk\r\n"));
}

TEST_F(ShortcutRun, NoPinOnWindows10) {
  ProbeVariable windows("INSTALLER_PROBE_WINDOWS", "10");
  ProbeRun run = registration_run(f, s, files);
  EXPECT_EQ(run.exit_code, static_cast<DWORD>(EXIT_INSTALL_FAILURES)) << f.log();  // the script's failing entries
  // No shell verb at all may be used in this run, while the ordinary links, checked last, are
  // still made.
  for (const std::string& l : run.lines) EXPECT_NE(l.compare(0, 6, "shell "), 0) << l;
  EXPECT_FALSE(has(f.log(), "Pin to taskbar"));
  EXPECT_TRUE(link_read(menu() + L"\\Program.lnk").loaded);
}

// The installer's own shortcuts never reach the failure summary; the
// script's do.
TEST_F(ShortcutRun, OwnShortcutsFailQuietly) {
  // The fixture's shortcuts are dropped, so "Blocked" is the only one from the script that can
  // fail.
  s.shortcuts.clear();
  ScriptShortcut blocked = script_shortcut("prog.exe", "Blocked");
  blocked.start_menu = 1;
  s.shortcuts.add(blocked);
  files.clear();
  s.pin_program_w = String();
  // A file where the Start-menu folder should be makes every link there fail.
  CreateDirectoryW(f.csidl(CSIDL_PROGRAMS).c_str(), nullptr);
  HANDLE h = CreateFileW(menu().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(h);
  ProbeRun run = registration_run(f, s, files);
  EXPECT_EQ(run.exit_code, static_cast<DWORD>(EXIT_INSTALL_FAILURES)) << f.log();  // the script's failing entries
  EXPECT_FALSE(link_read(menu() + L"\\Uninstall Probe.lnk").loaded);
  // Only the Start menu is blocked, so the same shortcut on the desktop still has to be made.
  EXPECT_TRUE(link_read(desktop() + L"\\Uninstall Probe.lnk").loaded);
  std::string log = f.log();
  // This line shows that a failed script shortcut does reach the summary; the two checks after it
  // then prove that the installer's own were left out and not just that the summary is empty.
  EXPECT_TRUE(has(log, "T31 " + narrow_ascii(menu()) + "\\Blocked.lnk\r\n")) << log;
  EXPECT_FALSE(has(log, "T31 " + narrow_ascii(menu()) + "\\Uninstall Probe.lnk"));
  EXPECT_FALSE(has(log, "T31 " + narrow_ascii(menu()) + "\\Probe Log.lnk"));
}

// All users: the common folders; a desktop folder made once per run with
// its "Desktop.ini" and icon; a shortcut into a further folder records that
// folder.
TEST_F(ShortcutRun, DesktopFolderOnceAndCommonFolders) {
  // Added to the flags of the fixture, so the uninstaller gets a link in its own folder besides
  // those on the desktop and in the Start menu.
  s.product_flags |= PRODUCT_UNINSTALLER_IN_ITS_FOLDER;
  // Mode 1 moves every place to the folders of all users, which is why the paths below use the
  // common ones.
  s.shortcut_mode = 1;
  s.desktop_folder_w = wide_of(L"Probe Desk");
  s.desktop_folder_icon.assign("folder icon");
  s.pin_program_w = String();
  // One more desktop link makes the run need the desktop folder again, so making or recording it
  // twice would show in the counts.
  ScriptShortcut second = script_shortcut("prog.exe", "Second");
  second.desktop = 1;
  s.shortcuts.add(second);
  ProbeRun run = registration_run(f, s, files);
  EXPECT_EQ(run.exit_code, static_cast<DWORD>(EXIT_INSTALL_FAILURES)) << f.log();  // the script's failing entries
  std::wstring desk = f.csidl(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Probe Desk";
  std::wstring menu_all = f.csidl(CSIDL_COMMON_PROGRAMS) + L"\\Probe Menu";
  EXPECT_TRUE(link_read(desk + L"\\Sub\\Probe A.lnk").loaded);
  EXPECT_TRUE(link_read(desk + L"\\Second.lnk").loaded);
  EXPECT_TRUE(link_read(desk + L"\\Uninstall Probe.lnk").loaded);
  EXPECT_TRUE(link_read(menu_all + L"\\Program.lnk").loaded);
  EXPECT_TRUE(link_read(f.csidl(CSIDL_COMMON_STARTUP) + L"\\Tool.lnk").loaded);
  EXPECT_TRUE(link_read(f.uninstall_data() + L"\\Uninstall Probe.lnk").loaded);
  std::wstring icon = f.uninstall_data() + L"\\Desktop Icon.ico";
  EXPECT_EQ(std_of(read_whole_file(icon)), "folder icon");
  wchar_t named[MAX_PATH] = {};
  // The default is empty, so a missing Desktop.ini or a missing key fails the comparison below.
  GetPrivateProfileStringW(L".ShellClassInfo", L"IconFile", L"", named, MAX_PATH, (desk + L"\\Desktop.ini").c_str());
  EXPECT_EQ(std::wstring(named), icon);
  std::string record = f.record();
  std::string d8 = narrow_ascii(desk);
  // Counts how often a text occurs in the record. The callers begin it with a line feed and end it
  // with CR LF, so only whole lines match: "\n~X\r\n" does not match the line "~X\Sub".
  auto count = [&](const std::string& line) {
    int n = 0;
    for (size_t at = record.find(line); at != std::string::npos; at = record.find(line, at + 1)) n++;
    return n;
  };
  EXPECT_EQ(count("\n" + d8 + "\\Desktop.ini\r\n"), 1) << record;
  EXPECT_EQ(count("\n~" + d8 + "\r\n"), 1);
  EXPECT_EQ(count("\n~" + d8 + "\\Sub\r\n"), 1);
  EXPECT_EQ(count("\n~" + narrow_ascii(f.uninstall_data()) + "\r\n"), 1);
  std::string log = f.log();
  EXPECT_TRUE(has(log, "Desktop Folder Shortcut(Second) >>> " + d8 + "\\Second.lnk\r\n")) << log;
  EXPECT_TRUE(
      has(log, "Shortcut(Uninstall Probe) >>> " + narrow_ascii(f.uninstall_data()) + "\\Uninstall Probe.lnk\r\n"));
}

// A removable target with shortcuts forbidden there: none of the list is
// made and nothing is pinned, but the root-of-drive shortcut is.
TEST_F(ShortcutRun, RemovableTargetGetsOnlyTheRootShortcut) {
  ProbeVariable removable("INSTALLER_PROBE_REMOVABLE", "1");
  // This link is made in the root of the real drive, outside the scratch folders, so the process
  // id keeps its name from meeting another run's.
  std::wstring name = L"Probe Product Root" + std::to_wstring(GetCurrentProcessId());
  // The quotes are part of the command: after %InstallDir% is filled in, they hold the program
  // together and leave "/portable" as the argument.
  s.root_shortcut_command_w = wide_of(L"\"%InstallDir%\\prog.exe\" /portable");
  s.root_shortcut_name.assign(("<product> Root" + std::to_string(GetCurrentProcessId())).c_str());
  ProbeRun run = registration_run(f, s, files, SETUP_HEADER_NO_SHORTCUTS_ON_REMOVABLE);
  EXPECT_EQ(run.exit_code, 1u) << f.log();
  // The first three characters of the install path are the drive root, such as "C:\"; this needs
  // an install folder with a drive letter.
  std::wstring link = f.install.substr(0, 3) + name + L".lnk";
  LinkRead root = link_read(link);
  // Deleted as soon as it has been read and before the ASSERT, which would end the test and leave
  // the link in the drive's root.
  DeleteFileW(link.c_str());
  ASSERT_TRUE(root.loaded) << narrow_ascii(link);
  EXPECT_EQ(root.target, f.install + L"\\prog.exe");
  EXPECT_EQ(root.arguments, L"/portable");
  EXPECT_EQ(root.working_folder, f.install);
  EXPECT_FALSE(link_read(menu() + L"\\Program.lnk").loaded);
  EXPECT_FALSE(link_read(desktop() + L"\\Uninstall Probe.lnk").loaded);
  for (const std::string& l : run.lines) EXPECT_NE(l.compare(0, 6, "shell "), 0) << l;
  std::string log = f.log();
  EXPECT_TRUE(has(log, "Root Shortcut(" + narrow_ascii(name) + ") >>> " + narrow_ascii(link) + "\r\n")) << log;
  EXPECT_FALSE(has(log, "Pin to taskbar"));
  // The root link needs its record line too, or an uninstall would have nothing that tells it
  // about a file outside the install folder.
  EXPECT_TRUE(has(f.record(), "\n" + narrow_ascii(link) + "\r\n"));
}

}  // namespace
