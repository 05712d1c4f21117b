// The uninstaller's single steps on keys and files of the test's own:
// associations put back, shared-file counts, fonts, packages, pins, the
// product key and the recorded registry lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/associations.h"
#include "installer/component_services.h"
#include "installer/install_run_late_steps.h"
#include "installer/special_folders.h"
#include "installer/uninstall_registry_steps.h"
#include "installer/uninstall_associations.h"
#include "installer/uninstall_steps.h"
#include "installer/uninstalled_product.h"
#include "installer/uninstaller_ui.h"
#include "installer/user_hives.h"
#include "installer/utility_services.h"
#include "qx/system/message_seam.h"
#include "qx/system/shell_verbs.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"
#include "tests/support/child_process.h"

namespace {

// A scratch key opened as a root for the code under test.
struct ScratchRoot {
  // Declared before handle because the constructor asks scratch for its path. On the way out the
  // destructor's body closes handle first, and only then is scratch itself destroyed.
  RegistryScratch scratch;
  HKEY handle = nullptr;
  // The code under test receives this handle as a root, while the helpers below go through
  // HKEY_CURRENT_USER and the full path. Both ways lead to the same keys, so a test can prepare
  // and check what the tested code sees.
  ScratchRoot() { RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), 0, KEY_ALL_ACCESS, &handle); }
  ~ScratchRoot() {
    if (handle) RegCloseKey(handle);
  }
  bool value(const std::wstring& below, const wchar_t* name, std::wstring* text = nullptr) const {
    return scratch.get(below, name, text);
  }
  // Makes the key first, so a test can name a deep path such as `.qxa\OpenWithProgids` without
  // creating its parents itself.
  void set(const std::wstring& below, const wchar_t* name, const std::wstring& text) const {
    scratch.make(below);
    scratch.set_text(below, name, text);
  }
  void set_number(const std::wstring& below, const wchar_t* name, DWORD n) const {
    scratch.make(below);
    RegSetKeyValueW(HKEY_CURRENT_USER, scratch.sub(below).c_str(), name, REG_DWORD, &n, sizeof n);
  }
  // A missing value reads as 0, the same as a stored zero. Where the difference matters, check
  // value() as well, as the permanent file's test does.
  DWORD number(const std::wstring& below, const wchar_t* name) const {
    DWORD n = 0, size = sizeof n;
    RegGetValueW(HKEY_CURRENT_USER, scratch.sub(below).c_str(), name, RRF_RT_REG_DWORD, nullptr, &n, &size);
    return n;
  }
};

// Points the installer's machine-wide registry root at another key for one scope and puts the
// earlier root back at its end. Declare it after the ScratchRoot whose handle it uses: locals are
// destroyed in reverse, so the root is restored before that handle is closed.
struct MachineRoot {
  HKEY previous;
  explicit MachineRoot(HKEY root) : previous(installer_machine_root_set(root)) {}
  ~MachineRoot() { installer_machine_root_set(previous); }
};

// Writes the text without its terminating zero. CREATE_ALWAYS replaces a file of the same name
// left by an earlier run.
void write_file(const std::wstring& path, const char* text = "x") {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
  CloseHandle(h);
}

// True for folders as well as files, since only the presence of attributes is tested.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// GetTempPathW's result ends in a backslash, so the name follows directly: process 1234 and
// `kept.dll` give `qxsteps1234kept.dll` in the temp folder. The process id keeps test runs that
// overlap apart.
std::wstring temp_path(const std::wstring& name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"qxsteps" + std::to_wstring(GetCurrentProcessId()) + name;
}

// Global, like the answer below, because the hook is a plain function and has no object to keep
// its state in.
std::vector<std::wstring> boxes_seen;
int answer_of_boxes = IDYES;
// Stands in for the message box: it notes the text, ignores caption and flags, and returns at
// once, so a test never waits for a click.
int recorded_box(const wchar_t* text, const wchar_t*, unsigned) {
  boxes_seen.push_back(text ? text : L"");
  return answer_of_boxes;
}

// Answers every box with one fixed button for the length of a scope. Each new BoxHook empties
// boxes_seen, so a count read inside the scope covers that scope's boxes alone.
struct BoxHook {
  SystemMessageHook previous;
  explicit BoxHook(int answer) : previous(system_message_hook_set(recorded_box)) {
    boxes_seen.clear();
    answer_of_boxes = answer;
  }
  ~BoxHook() { system_message_hook_set(previous); }
};

UninstallAssociation association(const char* ext, const char* program, const char* verb, const char* icon) {
  UninstallAssociation a;
  a.extension.assign(ext);
  a.program_id.assign(program);
  a.verb.assign(verb);
  a.icon.assign(icon);
  return a;
}

TEST(UninstallSteps, BackupNameAndSupportLinks) {
  // The backslash, the tab and the line end are all dropped before ` Backup` is added.
  EXPECT_EQ(wstd_of(association_backup_name(wide_of(L"My\\Pro\tduct\r\n"))), L"MyProduct Backup");
  const struct {
    const char* text;
    bool link;
  } cases[] = {
      {"http://127.0.0.1/help", true},   {"  https://example.org/x  ", true}, {"www.example.org", false},
      {"WWW.Example.org", false},         {"ftp://example.org/f", true},       {"http://a b", false},
      {"", false},                        {"call us", false},                  {"a@b.org", false},
      {"file:///C:/Windows/notepad.exe", false}, {"javascript:alert(1)", false}, {"http://x/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(support_offer_is_link(String(c.text)), c.link) << c.text;
}

TEST(UninstallSteps, AssociationsComeBackAsTheyWere) {
  ScratchRoot r;
  // Sends the association code to the scratch key, so the user's real file types are neither read
  // nor changed.
  HKEY previous = uninstall_classes_root_set(r.handle);
  const std::wstring backup = L"Probe Product Backup";
  // An extension that had its own default value, shared with another program.
  r.set(L".qxa", nullptr, L"Probe.A");
  r.set(L".qxa", backup.c_str(), L"Earlier.Doc");
  r.set(L".qxa\\OpenWithProgids", L"Probe.A", L"");
  // Another program's entry in the same list. It must outlive the removal of Probe.A, which means
  // the list may not be deleted as a whole.
  r.set(L".qxa\\OpenWithProgids", L"Other.Doc", L"");
  r.set(L"Probe.A", nullptr, L"Probe document");
  r.set(L"Probe.A\\DefaultIcon", nullptr, L"probe.exe,0");
  r.set(L"Probe.A\\shell", nullptr, L"open");
  r.set(L"Probe.A\\shell\\open\\command", nullptr, L"probe.exe \"%1\"");
  // A program identifier whose icon and command were there before.
  r.set(L".qxb", nullptr, L"Probe.B");
  r.set(L"Probe.B\\DefaultIcon", nullptr, L"probe.exe,1");
  r.set(L"Probe.B\\DefaultIcon", backup.c_str(), L"old.exe,0");
  r.set(L"Probe.B\\shell\\edit\\command", nullptr, L"probe.exe /e");
  r.set(L"Probe.B\\shell\\edit\\command", backup.c_str(), L"old.exe /e");
  // Everything new.
  r.set(L".qxc", nullptr, L"Probe.C");
  r.set(L".qxc\\OpenWithProgids", L"Probe.C", L"");
  r.set(L"Probe.C\\shell\\open\\command", nullptr, L"probe.exe");
  Deque<UninstallAssociation> records;
  records.add(association(".qxa", "Probe.A", "open", "probe.exe,0"));
  records.add(association(".qxb", "Probe.B", "edit", "probe.exe,1"));
  // The verb is written `Open` while the key is `open`; registry key names ignore case, so they
  // match. The empty icon stands for a record without one, and Probe.C has no DefaultIcon key.
  records.add(association(".qxc", "Probe.C", "Open", ""));
  uninstall_associations(records, wide_of(L"Probe\\ Product"));
  uninstall_classes_root_set(previous);

  std::wstring text;
  // The earlier default returns and the backup value is used up. Probe.A held nothing older than
  // the product, so its whole key goes.
  EXPECT_TRUE(r.value(L".qxa", nullptr, &text));
  EXPECT_EQ(text, L"Earlier.Doc");
  EXPECT_FALSE(r.value(L".qxa", backup.c_str()));
  EXPECT_FALSE(r.value(L".qxa\\OpenWithProgids", L"Probe.A"));
  EXPECT_TRUE(r.value(L".qxa\\OpenWithProgids", L"Other.Doc"));
  EXPECT_FALSE(r.scratch.exists(L"Probe.A"));

  EXPECT_TRUE(r.value(L"Probe.B\\DefaultIcon", nullptr, &text));
  EXPECT_EQ(text, L"old.exe,0");
  EXPECT_TRUE(r.value(L"Probe.B\\shell\\edit\\command", nullptr, &text));
  EXPECT_EQ(text, L"old.exe /e");
  EXPECT_FALSE(r.value(L"Probe.B\\shell\\edit\\command", backup.c_str()));
  // Probe.B lives on with its restored icon and command, and the extension that names it stays
  // too.
  EXPECT_TRUE(r.scratch.exists(L".qxb"));

  // With no backup and no other program in its list, nothing is left worth keeping, so both keys
  // disappear rather than staying behind empty.
  EXPECT_FALSE(r.scratch.exists(L"Probe.C"));
  EXPECT_FALSE(r.scratch.exists(L".qxc"));
}

TEST(UninstallSteps, SharedFileCountsAndTheFilesAtZero) {
  ScratchRoot r;
  MachineRoot machine(r.handle);
  // Each value here is named by a file's full path and holds the number of products using that
  // file.
  const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  std::wstring kept = temp_path(L"kept.dll"), last = temp_path(L"last.dll"), untracked = temp_path(L"free.dll");
  std::wstring permanent = temp_path(L"perm.dll"), server = temp_path(L"server.dll"), asked = temp_path(L"ask.dll");
  std::wstring gone = temp_path(L"gone.dll");  // counted, but no longer on the disk
  for (const std::wstring& f : {kept, last, untracked, permanent, asked}) write_file(f);
  // Makes sure the file is absent even if an earlier run left one of that name.
  DeleteFileW(gone.c_str());
  // A real DLL is needed because regsvr32 has to load it and call its entry point; a file holding
  // just `x` would not do. Without the copy the later checks mean nothing, hence ASSERT.
  ASSERT_TRUE(CopyFileW(test_program_path(L"unregister_probe.dll").c_str(), server.c_str(), FALSE));
  RegistryScratch marker_owner;  // keeps HKCU\Software\TabrellexTest while the probe writes below it
  // The probe counts its calls in this key. A count left from before would spoil the exact
  // comparison with 1 further down.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TabrellexTest\\UnregisterProbe");
  r.set_number(key, kept.c_str(), 3);
  r.set_number(key, last.c_str(), 1);
  r.set_number(key, permanent.c_str(), 1);
  r.set_number(key, server.c_str(), 1);
  r.set_number(key, gone.c_str(), 1);
  // Builds one list entry, the path in quotes followed by a semicolon. The mark sits inside the
  // closing quote: a blank for a permanent file, `^` for a COM server, so the server's entry ends
  // in `server.dll^";`. Characters are narrowed one by one, which suits plain ASCII paths.
  auto quoted = [](const std::wstring& path, const char* mark) {
    return "\"" + std::string(path.begin(), path.end()) + mark + "\";";
  };
  std::string list = quoted(kept, "") + quoted(last, "") + quoted(untracked, "") + quoted(permanent, " ") +
                     quoted(server, "^") + quoted(gone, "") + "no quote;" + quoted(asked, "");
  String failures;
  // The file that is already gone does not count as a failure: the result is true and the summary
  // stays empty.
  EXPECT_TRUE(uninstall_shared_files(String(list.c_str()), false, failures));
  EXPECT_EQ(std_of(failures), "");
  // Three users less this one leaves 2, so the file stays.
  EXPECT_EQ(r.number(key, kept.c_str()), 2u);
  EXPECT_TRUE(exists(kept));
  // A file deleted at zero takes its count with it; so does one that was
  // already gone. A permanent file stays, counted at zero.
  EXPECT_FALSE(exists(last));
  EXPECT_FALSE(r.value(key, last.c_str()));
  EXPECT_FALSE(r.value(key, gone.c_str()));
  // A file without a count is left alone, and no count is created for it either.
  EXPECT_TRUE(exists(untracked));
  EXPECT_FALSE(r.value(key, untracked.c_str()));
  EXPECT_TRUE(exists(permanent));
  // number() alone could not tell a stored zero from a deleted value, so the value's presence is
  // checked first.
  EXPECT_TRUE(r.value(key, permanent.c_str()));
  EXPECT_EQ(r.number(key, permanent.c_str()), 0u);
  // regsvr32 ran the server's DllUnregisterServer once, then it was deleted.
  DWORD calls = 0, size = sizeof calls;
  RegGetValueW(HKEY_CURRENT_USER, L"Software\\TabrellexTest\\UnregisterProbe", L"Calls", RRF_RT_REG_DWORD, nullptr,
               &calls, &size);
  EXPECT_EQ(calls, 1u);
  EXPECT_FALSE(exists(server));
  EXPECT_FALSE(r.value(key, server.c_str()));
  // The list ended at the entry without its quote.
  EXPECT_TRUE(exists(asked));

  // Asking: No keeps the file whose count reached zero.
  r.set_number(key, asked.c_str(), 1);
  {
    BoxHook no(IDNO);
    // Keeping a file at the user's wish is still success. Its count drops from 1 to 0 but the
    // value remains, unlike that of a deleted file.
    EXPECT_TRUE(uninstall_shared_files(String(quoted(asked, "").c_str()), true, failures));
    EXPECT_EQ(boxes_seen.size(), 1u);
  }
  EXPECT_TRUE(exists(asked));
  EXPECT_TRUE(r.value(key, asked.c_str()));
  EXPECT_EQ(r.number(key, asked.c_str()), 0u);

  // Without the counts' key nothing changes and the summary says so.
  RegDeleteTreeW(r.handle, key.c_str());
  RegDeleteKeyW(r.handle, key.c_str());
  r.set_number(L"elsewhere", L"x", 1);
  EXPECT_FALSE(uninstall_shared_files(String(quoted(kept, "").c_str()), false, failures));
  EXPECT_EQ(std_of(failures), SHARED_COUNT_FAILURE);
  // The other files were removed by the code under test or never existed.
  for (const std::wstring& f : {kept, permanent, asked, untracked}) DeleteFileW(f.c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TabrellexTest\\UnregisterProbe");
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TabrellexTest\\UnregisterProbe");
}

TEST(UninstallSteps, ComServerFallsBackToItsOwnEntry) {
  std::wstring server = temp_path(L"fallback.dll");
  ASSERT_TRUE(CopyFileW(test_program_path(L"unregister_probe.dll").c_str(), server.c_str(), FALSE));
  RegistryScratch marker_owner;
  const wchar_t* probe_key = L"Software\\TabrellexTest\\UnregisterProbe";
  RegDeleteTreeW(HKEY_CURRENT_USER, probe_key);
  DWORD one = 1;
  // Tells the probe to fail its first call only. regsvr32 makes that call, so success can come
  // solely from the fallback.
  RegSetKeyValueW(HKEY_CURRENT_USER, probe_key, L"FailFirst", REG_DWORD, &one, sizeof one);
  // regsvr32's call fails; the direct call is the second.
  EXPECT_TRUE(com_server_unregister(wide_of(server.c_str())));
  DWORD calls = 0, size = sizeof calls;
  RegGetValueW(HKEY_CURRENT_USER, probe_key, L"Calls", RRF_RT_REG_DWORD, nullptr, &calls, &size);
  EXPECT_EQ(calls, 2u);
  // With no file on the disk neither way can work, and the result is false.
  EXPECT_FALSE(com_server_unregister(wide_of(temp_path(L"missing.dll").c_str())));
  RegDeleteTreeW(HKEY_CURRENT_USER, probe_key);
  RegDeleteKeyW(HKEY_CURRENT_USER, probe_key);
  DeleteFileW(server.c_str());
}

TEST(UninstallSteps, FontsByTitleAndFile) {
  ScratchRoot r;
  MachineRoot machine(r.handle);
  const std::wstring fonts_key = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
  // The files go into the folder the installer uses for fonts, while their registrations go below
  // the scratch root. The process id in the names keeps them from meeting another run's files.
  std::wstring folder = wstd_of(installer_folder_w(InstallerFolder::fonts));
  std::wstring one = L"qxprobe1_" + std::to_wstring(GetCurrentProcessId()) + L".ttf";
  std::wstring two = L"qxprobe2_" + std::to_wstring(GetCurrentProcessId()) + L".ttf";
  write_file(folder + L"\\" + one);
  write_file(folder + L"\\" + two);
  // A font is registered with its title as the value's name and the bare file name, without a
  // folder, as its text.
  r.set(fonts_key, L"Probe One (TrueType)", one);
  r.set(fonts_key, L"Probe Two (TrueType)", two);
  // Titles and files alternate, each in quotes. The gaps differ on purpose: one blank, two blanks,
  // then none, so the list must be split by its quotes and not by blanks.
  std::string list = "\"Probe One (TrueType)\" \"" + std::string(one.begin(), one.end()) + "\"  \"Probe Two (TrueType)\"\"" +
                     std::string(two.begin(), two.end()) + "\"";
  {
    // Asked per font: the first kept, the second removed.
    BoxHook hook(IDNO);
    // The hook says No to both questions. The first No does not end the walk through the list,
    // hence two boxes, and a refused removal makes the result false.
    EXPECT_FALSE(uninstall_fonts(String(list.c_str()), true));
    EXPECT_EQ(boxes_seen.size(), 2u);
  }
  EXPECT_TRUE(r.value(fonts_key, L"Probe One (TrueType)"));
  // The same list without questions removes registrations and files alike, and now the result is
  // true.
  EXPECT_TRUE(uninstall_fonts(String(list.c_str()), false));
  EXPECT_FALSE(r.value(fonts_key, L"Probe One (TrueType)"));
  EXPECT_FALSE(r.value(fonts_key, L"Probe Two (TrueType)"));
  EXPECT_FALSE(exists(folder + L"\\" + one));
  EXPECT_FALSE(exists(folder + L"\\" + two));
}

std::vector<std::wstring> msi_calls;
// Notes each call as `package|properties` and reports failure for any path containing `bad`, so no
// package is really touched.
UINT WINAPI recorded_install(LPCWSTR package, LPCWSTR properties) {
  msi_calls.push_back(std::wstring(package) + L"|" + properties);
  return wcsstr(package, L"bad") ? 1603 : 0;
}

TEST(UninstallSteps, PackagesRemovedOrKept) {
  MsiFunctions stand_in;
  stand_in.install_product = recorded_install;
  const MsiFunctions* previous = msi_functions_set(&stand_in);
  msi_calls.clear();
  Deque<String> lines;
  // Three line forms: a quoted path with 2, one with 3, and an unquoted path with 1 and a further
  // field. Only the first two lead to an uninstall call.
  lines.add(String("\"C:\\pkg\\good.msi\",2"));
  lines.add(String("\"C:\\pkg\\bad.msi\",3"));
  lines.add(String("C:\\pkg\\three.msi,1,extra"));
  String failures, kept;
  uninstall_packages(lines, failures, kept);
  msi_functions_set(previous);
  // REMOVE=ALL turns the install call into a removal, and REBOOT=R keeps Windows Installer from
  // restarting the machine.
  EXPECT_EQ(msi_calls, (std::vector<std::wstring>{L"C:\\pkg\\good.msi|REBOOT=R REMOVE=ALL",
                                                  L"C:\\pkg\\bad.msi|REBOOT=R REMOVE=ALL"}));
  // Compares the 33 characters up to `code`, and below that the number itself. The explanation
  // after the colon is left unchecked.
  EXPECT_EQ(std_of(failures).compare(0, 33, "Failed to uninstall bad.msi, code"), 0) << std_of(failures);
  EXPECT_NE(std_of(failures).find("code 1603: "), std::string::npos);
  // Only the package that failed is handed back, its line unchanged and closed with a line end;
  // the one removed successfully is not.
  EXPECT_EQ(std_of(kept), "\"C:\\pkg\\bad.msi\",3\r\n");
}

std::vector<std::wstring> shell_calls;
// Returns 33 because ShellExecute reports success with values above 32.
HINSTANCE WINAPI recorded_shell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  shell_calls.push_back(std::wstring(verb ? verb : L"") + L" " + file);
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

TEST(UninstallSteps, PinnedItemsAreUnpinned) {
  ShellExecuteWFunction previous = shell_execute_w_function_set(recorded_shell);
  shell_calls.clear();
  Deque<String> items;
  // Of the three items only this shortcut in the pinned taskbar folder qualifies. The program file
  // lies elsewhere, and the `~` line names the folder itself.
  items.add(String("C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\P.lnk"));
  items.add(String("C:\\Program Files\\P\\p.exe"));
  items.add(String("~C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar"));
  uninstall_unpin(items);
  shell_execute_w_function_set(previous);
  // ASSERT, because the next line reads the first element.
  ASSERT_EQ(shell_calls.size(), 1u);
  EXPECT_EQ(shell_calls[0].compare(0, 13, L"taskbarunpin "), 0);
}

TEST(UninstallSteps, ProductKeyInTheMachineAndEveryUser) {
  ScratchRoot machine_keys, users;
  MachineRoot machine(machine_keys.handle);
  // Two profiles, so that a step meant for every user can be seen to reach more than the first.
  users.set(L"ProfileList\\S-1-5-21-1", L"ProfileImagePath", L"C:\\a");
  users.set(L"ProfileList\\S-1-5-21-2", L"ProfileImagePath", L"C:\\b");
  UserHiveSource source;
  // The list's key is given as a path below HKEY_CURRENT_USER, which is why this root is not the
  // scratch handle.
  source.profile_list_root = HKEY_CURRENT_USER;
  std::wstring list = users.scratch.sub(L"ProfileList");
  source.profile_list_key = list.c_str();
  HKEY hives = nullptr;
  // The key must exist before it is opened, as RegOpenKeyExW does not create one.
  users.scratch.make(L"Hives");
  RegOpenKeyExW(HKEY_CURRENT_USER, users.scratch.sub(L"Hives").c_str(), 0, KEY_ALL_ACCESS, &hives);
  source.users_root = hives;
  const UserHiveSource* previous = user_hive_source_set(&source);
  machine_keys.set(L"Software\\Vendor\\Product\\Sub", L"v", L"1");
  machine_keys.set(L"Software\\Other", L"v", L"1");
  users.set(L"Hives\\S-1-5-21-1\\Software\\Vendor\\Product", L"v", L"1");
  users.set(L"Hives\\S-1-5-21-1\\Software\\Vendor\\Kept", L"v", L"1");
  users.set(L"Hives\\S-1-5-21-2\\Software\\Vendor\\Product", L"v", L"1");
  String failures;
  // The name is relative to Software, and the key goes with everything below it in the machine's
  // root and in each profile's hive.
  EXPECT_TRUE(uninstall_product_key(wide_of(L"Vendor\\Product"), 0, failures));
  EXPECT_EQ(std_of(failures), "");
  // Vendor held only Product, so it is removed as an emptied parent. In the first user's hive Kept
  // holds it in place, while in the second user's it goes too.
  EXPECT_FALSE(machine_keys.scratch.exists(L"Software\\Vendor"));
  EXPECT_TRUE(machine_keys.scratch.exists(L"Software\\Other"));
  EXPECT_FALSE(users.scratch.exists(L"Hives\\S-1-5-21-1\\Software\\Vendor\\Product"));
  EXPECT_TRUE(users.scratch.exists(L"Hives\\S-1-5-21-1\\Software\\Vendor\\Kept"));
  EXPECT_FALSE(users.scratch.exists(L"Hives\\S-1-5-21-2\\Software\\Vendor"));
  // Clearing emptied parents stops at Software, which stays even though nothing is left in it
  // here.
  EXPECT_TRUE(users.scratch.exists(L"Hives\\S-1-5-21-2\\Software"));

  // The recorded registry lines.
  std::string here = machine_keys.scratch.full_ansi(L"");
  machine_keys.set(L"Empty", L"v", L"1");
  machine_keys.set(L"Parent\\Child", L"v", L"1");
  machine_keys.set(L"Values", L"gone", L"1");
  machine_keys.set(L"Values", L"stays", L"1");
  users.set(L"Hives\\S-1-5-21-1\\Software\\Q", L"v", L"1");
  users.set(L"Hives\\S-1-5-21-2\\Software\\Q", L"named", L"1");
  // One line per key or value. A key with values but no subkeys goes (Empty), one with a subkey
  // stays (Parent). For values the last field decides: 2 and 3 delete, 1 does not. `\HKAU` lines
  // are applied in every profile's hive, and the final line names a root with no path below it.
  std::string text = here + "\\Empty\r\n" + here + "\\Parent\r\n" + here + "\\Values,gone,1,x,2\r\n" + here +
                     "\\Values,stays,1,x,1\r\n\\HKAU\\Software\\Q\r\n\\HKAU\\Software\\Q,named,1,x,3\r\n\\HKCU\r\n";
  uninstall_registry_lines(String(text.c_str()), 0);
  EXPECT_FALSE(machine_keys.scratch.exists(L"Empty"));
  EXPECT_TRUE(machine_keys.scratch.exists(L"Parent\\Child"));
  EXPECT_FALSE(machine_keys.value(L"Values", L"gone"));
  EXPECT_TRUE(machine_keys.value(L"Values", L"stays"));
  EXPECT_FALSE(users.scratch.exists(L"Hives\\S-1-5-21-1\\Software\\Q"));
  EXPECT_FALSE(users.value(L"Hives\\S-1-5-21-2\\Software\\Q", L"named"));
  // The source is put back before hives is closed, so no lookup can go through a closed key.
  user_hive_source_set(previous);
  RegCloseKey(hives);
}

TEST(UninstallSteps, SharedKeysAreNeverTakenForTheProductKey) {
  // Case and outer backslashes make no difference, and an empty name counts as protected because
  // it would mean Software itself. Protection covers the shared key alone: `Microsoft\Tool` may be
  // deleted, `Microsoft` may not.
  const struct {
    const wchar_t* key;
    bool is_protected;
  } cases[] = {
      {L"", true},          {L"\\", true},          {L"microsoft", true},       {L"\\Classes\\", true},
      {L"Policies", true},  {L"Wow6432Node", true},  {L"Vendor", false},         {L"Microsoft\\Tool", false},
      {L"Vendor\\Product", false},
  };
  for (const auto& c : cases) EXPECT_EQ(product_key_protected(wide_of(c.key)), c.is_protected) << wstd_of(wide_of(c.key));
  ScratchRoot machine_keys;
  MachineRoot machine(machine_keys.handle);
  machine_keys.set(L"Software\\Microsoft\\Shared", L"v", L"1");
  String failures;
  // The refusal comes before any deletion: the result is false, the summary names the key with its
  // Software prefix, and the subkey's value is still there.
  EXPECT_FALSE(uninstall_product_key(wide_of(L"Microsoft"), 0, failures));
  EXPECT_EQ(std_of(failures), "Refused to delete the registry key \"Software\\Microsoft\": it is not the product's own key.\r\n");
  EXPECT_TRUE(machine_keys.value(L"Software\\Microsoft\\Shared", L"v"));
}

TEST(UninstallSteps, InfFilesLoseTheirReadOnlyMark) {
  std::wstring inf = temp_path(L"probe.inf");
  write_file(inf, "[Version]\r\n");
  // Set after writing, since CREATE_ALWAYS cannot open a read-only file for writing.
  SetFileAttributesW(inf.c_str(), FILE_ATTRIBUTE_READONLY);
  Deque<String> lines;
  lines.add(String(std::string(inf.begin(), inf.end()).c_str()));
  uninstall_inf_files(lines);
  // This also shows that the file still exists: for a missing one GetFileAttributesW returns all
  // bits set, and the check would fail.
  EXPECT_EQ(GetFileAttributesW(inf.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  DeleteFileW(inf.c_str());
}

TEST(UninstalledProduct, ValuesWithTheirDefaults) {
  ScratchRoot r;
  UninstalledProduct p;
  // Read from an empty key, so every value below is a default.
  uninstalled_product_read_names(r.handle, p);
  uninstalled_product_read_rest(r.handle, p);
  EXPECT_EQ(p.display_name_w.length_w(), 0);
  EXPECT_EQ(p.product_flags, 0u);
  EXPECT_EQ(p.background.title_size, 1.0);
  EXPECT_EQ(p.background.title_shadow, 1);
  EXPECT_TRUE(p.background.mono_color);
  EXPECT_EQ(p.background.title_color, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(p.background.top_color, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(p.background.bottom_color, 0u);
  // -1 marks a missing value.
  EXPECT_EQ(p.background.bitmap_tpi, -1);
  EXPECT_FALSE(p.background.has_bitmap);
  EXPECT_EQ(p.shortcut_mode, 0u);
  EXPECT_EQ(wstd_of(p.uninstall_folder_w()), L"");

  r.set(L"", L"DisplayName", L"Shown");
  r.set(L"", L"InstallLocation", L"C:\\Prog");
  r.set(L"", L"UninstallSubdir", L"uninst");
  // -9223372036854743040 is -2^63 + 32768, which as an unsigned number is 0x8000000000008000.
  r.set(L"", L"ProductFlags", L"-9223372036854743040");  // bits 63 and 15, signed as the entry writes them
  // 262144 is 2^18, a single bit.
  r.set(L"", L"ProductFlags2", L"262144");
  r.set(L"", L"TitleSize", L"1.5");
  // The text gives red first: FF, 80, 00 become RGB(255, 128, 0). A COLORREF keeps red in its
  // lowest byte, so reading the text as one hex number would swap red and blue.
  r.set(L"", L"CopyrightColor", L"FF8000");
  r.set_number(L"", L"BitmapTPI", 96);
  r.set_number(L"", L"ShortcutMode", 1);
  r.set(L"", L"UninstallBatch1", L"echo one");
  // A fresh object, so nothing read earlier into p can pass for a value read now.
  UninstalledProduct q;
  uninstalled_product_read_names(r.handle, q);
  uninstalled_product_read_rest(r.handle, q);
  EXPECT_EQ(wstd_of(q.display_name_w), L"Shown");
  EXPECT_EQ(wstd_of(q.uninstall_folder_w()), L"C:\\Prog\\uninst");
  EXPECT_EQ(q.product_flags, 0x8000000000008000ull);
  EXPECT_EQ(q.product_flags2, 1u << 18);
  EXPECT_EQ(q.background.title_size, 1.5);
  EXPECT_EQ(q.background.copyright_color, static_cast<uint32_t>(RGB(255, 128, 0)));
  // BitmapTPI is the only bitmap value set above, and its presence is enough to turn this on.
  EXPECT_TRUE(q.background.has_bitmap);
  EXPECT_EQ(q.background.bitmap_tpi, 96);
  EXPECT_EQ(q.shortcut_mode, 1u);
  // The value names count from 1, the array from 0.
  EXPECT_EQ(std_of(q.uninstall_batches[0]), "echo one");
}

TEST(InstallRunLateSteps, BatchTextsAndDeletionRecords) {
  // A line break is put between the texts only when the first does not already end in one, and
  // none is added when either side is empty.
  EXPECT_EQ(std_of(batch_commands_joined(String("one"), String("two"))), "one\r\ntwo");
  EXPECT_EQ(std_of(batch_commands_joined(String("one\r\n"), String("two"))), "one\r\ntwo");
  EXPECT_EQ(std_of(batch_commands_joined(String(), String("two"))), "two");
  EXPECT_EQ(std_of(batch_commands_joined(String("one"), String())), "one");
  SetupScript s;
  // Three deletions that differ only in their flags: 4, 9 and 2.
  for (uint8_t flags : {uint8_t(4), uint8_t(8 | 1), uint8_t(2)}) {
    ConditionalDeletion* d = s.deletions.add_new();
    d->pattern.assign("*.tmp");
    d->condition = 5;
    d->value.assign("100");
    d->flags = flags;
  }
  Deque<ConditionalDeleteRecord> all, recorded;
  conditional_delete_records(s, all, recorded);
  // Every deletion lands in all, but only the one with flags 9 in recorded, with its flags,
  // condition and value unchanged.
  EXPECT_EQ(all.count, 3);
  ASSERT_EQ(recorded.count, 1);
  EXPECT_EQ(recorded.get(0)->flags, 9);
  EXPECT_EQ(recorded.get(0)->condition, 5);
  EXPECT_EQ(std_of(recorded.get(0)->value), "100");
}

}  // namespace
