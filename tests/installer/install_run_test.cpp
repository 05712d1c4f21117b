// The install run: the removal of folders left empty, the shared folder's
// choice, and packaged copies of installer_probe.exe run through the whole
// run with their progress values, status texts and installed files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installer/install_run.h"
#include "installer/install_log.h"
#include "installer/install_prelude.h"
#include "installer/installer_services.h"
#include "qx/core/codepage.h"
#include "installer/special_folders.h"
#include "qx/system/path_parts.h"
#include "tests/installer/probe_runs.h"
#include "tests/installer/read_back.h"

namespace {


// A plain file entry installed under its own name.
SetupFileEntry plain_entry(const char* name, const std::string& data) {
  SetupFileEntry e = file_entry(name, data);
  e.target = String();
  return e;
}

TEST(InstallRunFolders, EmptyOrShellFilesOnlyIsRemoved) {
  // Files named thumbs.db and desktop.ini do not count as content, whatever the case of their
  // letters. Any other file keeps the folder, and so does a subfolder, even one that is empty.
  const struct {
    std::vector<const wchar_t*> files;
    bool subfolder;
    bool removed;
  } cases[] = {
      {{}, false, true},
      {{L"thumbs.db"}, false, true},
      {{L"Thumbs.DB", L"desktop.ini"}, false, true},
      {{L"desktop.ini", L"readme.txt"}, false, false},
      {{L"thumbs.db"}, true, false},
  };
  for (const auto& c : cases) {
    // The rows use the same folder one after another, so each must clear it at its end for the
    // next to start fresh.
    std::wstring folder = probe_folder() + L"\\empty" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const wchar_t* f : c.files) ScratchFolder::write(folder + L"\\" + f, "x");
    if (c.subfolder) CreateDirectoryW((folder + L"\\sub").c_str(), nullptr);
    String folder_w = wide_of(folder.c_str());
    EXPECT_EQ(remove_folder_if_empty(folder_w), c.removed) << c.files.size();
    EXPECT_EQ(ScratchFolder::exists(folder), !c.removed);
    // What is kept stays whole: no shell file is deleted from a folder that stays.
    if (!c.removed) {
      for (const wchar_t* f : c.files) EXPECT_TRUE(ScratchFolder::exists(folder + L"\\" + f));
    }
    ScratchFolder::remove_tree(folder);
  }
  // An empty path names no folder, so there is nothing to remove and the answer is false.
  EXPECT_FALSE(remove_folder_if_empty(wide_of(L"")));
}

TEST(InstallRunFolders, SharedFolderByModeAndRemovableTarget) {
  const String sub = wide_of(L"Probe Shared");
  // Builds an expected path from a base folder, so the rows state only which base is meant.
  auto under = [&](const String& base) { return wstd_of(path_join_w(base, sub)); };
  // A named mode decides the base by itself. Mode 0 with view_64 set gives the 64-bit common files
  // folder, and mode 7 with it off gives the one that fits the installer's own kind.
  const struct {
    uint8_t mode;
    bool view_64;
    std::wstring expected;
  } cases[] = {
      {SHARED_BASE_COMMON_APP_DATA, false, under(installer_folder_w(InstallerFolder::common_app_data))},
      {SHARED_BASE_COMMON_FILES_32, false, under(installer_common_files_w(INSTALLER_FOLDER_32BIT))},
      {SHARED_BASE_COMMON_FILES_64, false, under(installer_common_files_w(INSTALLER_FOLDER_64BIT))},
      {0, true, under(installer_common_files_w(INSTALLER_FOLDER_64BIT))},
      {7, false, under(installer_common_files_w(INSTALLER_FOLDER_OWN))},
  };
  for (const auto& c : cases) {
    SharedFolderChoice choice;
    choice.mode = c.mode;
    choice.view_64 = c.view_64;
    choice.subfolder_w = sub;
    choice.install_folder_w = wide_of(L"D:\\Product");
    // The subfolder for removable targets is filled in although the target is not removable, to
    // show that it is then ignored.
    choice.removable_subfolder_w = wide_of(L"Shared");
    // Starts as true, so the false expected below can only have been written by the call.
    bool on_removable = true;
    EXPECT_EQ(wstd_of(shared_folder_choose(choice, &on_removable)), c.expected) << int(c.mode);
    EXPECT_FALSE(on_removable);
  }
  SharedFolderChoice removable;
  removable.mode = SHARED_BASE_COMMON_APP_DATA;
  removable.subfolder_w = sub;
  removable.install_folder_w = wide_of(L"E:\\Product");
  // The target is removable from here on, but its own subfolder is still empty for the first of
  // the two calls.
  removable.removable = true;
  bool on_removable = false;
  // Without its own subfolder a removable target takes the mode's folder.
  EXPECT_EQ(wstd_of(shared_folder_choose(removable, &on_removable)), cases[0].expected);
  EXPECT_FALSE(on_removable);
  removable.removable_subfolder_w = wide_of(L"Shared");
  // The removable subfolder goes below the install folder, and neither the mode nor the ordinary
  // subfolder has a part in the result.
  EXPECT_EQ(wstd_of(shared_folder_choose(removable, &on_removable)), L"E:\\Product\\Shared");
  EXPECT_TRUE(on_removable);
}

// An archive of two entries whose header counts one: what is left after
// the one taken ends the run.
TEST(InstallRunArchive, BytesLeftAfterTheLastEntryAreCorrupt) {
  // The file holds two entries in each row. What changes is how many the header counts and how the
  // bytes are cut into blocks, which decides where the second entry waits when the first has been
  // taken.
  const struct {
    int block_size;
    int count;
    int error;
  } cases[] = {
      {1 << 20, 2, 0},                      // everything taken
      {1 << 20, 1, RUN_ERROR_QUEUE_LEFT},   // one block: the second entry waits decoded
      {97, 1, RUN_ERROR_ARCHIVE_LEFT},      // small blocks: archive bytes never taken
  };
  for (const auto& c : cases) {
    SetupScript s = new_setup_script(L"Probe Product", 1);
    Deque<SetupFileEntry> files;
    files.add(plain_entry("one.txt", "one"));
    // The second entry is far larger than the first, so with blocks of 97 bytes part of the
    // archive is still unread after the first entry.
    files.add(plain_entry("two.txt", std::string(5000, 't')));
    PayloadWriteOptions o;
    o.block_size = c.block_size;
    o.file_count = c.count;
    Deque<int32_t> sizes;
    // The list of sizes must have as many items as the header counts, so it stops at c.count and
    // not at the number of files.
    for (int i = 0; i < c.count; i++) sizes.add(files.get(i)->data.length);
    o.packed_sizes = sizes;
    String installer, error;
    ASSERT_TRUE(package_installer(fake_program(), s, files, o, installer, error)) << std_of(error);
    ReadBack r = read_back(installer, false);
    ASSERT_EQ(r.error, 0);
    SetupArchive archive;
    archive.start(*r.payload, false);
    // Taking the counted entries succeeds in each row; the surplus shows only in the check after
    // the loop.
    for (int i = 0; i < c.count; i++) {
      SetupFileEntry e;
      ASSERT_EQ(archive.take_next(e), 0);
    }
    EXPECT_EQ(archive_leftover_error(archive), c.error) << c.block_size << " " << c.count;
  }
}

TEST(InstallRunNotification, AddressByInstallKind) {
  String notify[SCRIPT_NOTIFY_TEXTS];
  notify[NOTIFY_NEW_INSTALL].assign("http://127.0.0.1/new?v=%version%");
  notify[NOTIFY_UPGRADE].assign("http://127.0.0.1/up?v=%version%");
  notify[NOTIFY_DOWNGRADE].assign("http://127.0.0.1/down");
  notify[NOTIFY_REINSTALL].assign("http://127.0.0.1/again");
  // The text of the install type and the presence of an earlier copy choose the address together.
  // The plain type means a new install when nothing was found, but a reinstall when a copy was
  // found. "%version%" is replaced, so "new?v=%version%" becomes "new?v=2.1".
  const struct {
    int type_text;
    bool found;
    const char* expected;
  } cases[] = {
      {TEXT_INSTALL_PLAIN, false, "http://127.0.0.1/new?v=2.1"},
      {TEXT_INSTALL_UPGRADE, true, "http://127.0.0.1/up?v=2.1"},
      {TEXT_INSTALL_DOWNGRADE, true, "http://127.0.0.1/down"},
      {TEXT_INSTALL_SAME, true, "http://127.0.0.1/again"},
      {TEXT_INSTALL_PLAIN, true, "http://127.0.0.1/again"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std_of(closing_notify_address(notify, c.type_text, c.found, String("2.1"))), c.expected)
        << c.type_text << " " << c.found;
  // No address for the kind: nothing to send.
  notify[NOTIFY_UPGRADE] = String();
  // Addresses for the other kinds are still set, so the empty result shows that none of them is
  // used instead.
  EXPECT_EQ(closing_notify_address(notify, TEXT_INSTALL_UPGRADE, true, String("2.1")).length, 0);
}

// ---- whole runs ----
struct RunResult {
  ProbeRun run;
  // The progress values in the order the probe printed them, repeats included.
  std::vector<int> progress;
  std::vector<std::string> status;
};

SetupScript run_script(const std::wstring& folder, uint64_t flags = 0) {
  SetupScript s = new_setup_script(L"Probe Product", 120);
  s.product_flags = flags | PRODUCT_ERRORS_IN_AUTOMATIC_MODE;
  s.version.assign("2.0");
  // The process id in the key's name keeps this product's uninstall entry apart from that of
  // another test process.
  s.uninstall_key_w = wide_of((L"QxRunProduct" + std::to_wstring(GetCurrentProcessId())).c_str());
  s.default_install_folder_w = wide_of(folder.c_str());
  // Each text is set to "T" and its own number, so a status line tells which text was shown: text
  // 54 appears as "T54".
  for (int t : {TEXT_RUN_PREPARING, TEXT_RUN_READING_ARCHIVE, TEXT_RUN_CHECKING, TEXT_RUN_INSTALLING,
                TEXT_RUN_NEXT_BLOCK, TEXT_RUN_REGISTERING, TEXT_RUN_SHORTCUTS, TEXT_RUN_SETTINGS, TEXT_RUN_FINISHING})
    s.texts_w.get(t)->assign_w(wide_of((L"T" + std::to_wstring(t)).c_str()).c_str_w());
  return s;
}

// Packages the entries with the probe, runs the installer, and sorts the printed lines into
// progress values and status texts. The default argument /a lets the run go through without pages
// to answer.
RunResult run_install_probe(const SetupScript& s, Deque<SetupFileEntry>& files,
                            const std::wstring& arguments = L"/a") {
  RunResult r;
  String installer, error;
  EXPECT_TRUE(package_installer(probe_program(), s, files, PayloadWriteOptions{}, installer, error)) << std_of(error);
  ProbeVariable action("INSTALLER_PROBE_ACTION", "install");
  r.run = run_installer(installer, arguments);
  for (const std::string& l : r.run.lines) {
    // The number starts after the nine characters of "progress "; "progress 59" gives 59.
    if (l.compare(0, 9, "progress ") == 0) r.progress.push_back(std::stoi(l.substr(9)));
    // The run's own texts (the entries show their paths between them).
    if (l.compare(0, 8, "status T") == 0) r.status.push_back(l.substr(7));
  }
  return r;
}

TEST(InstallRun, StepsInOrderAndFilesInstalled) {
  std::wstring folder = probe_folder() + L"\\run" + std::to_wstring(GetCurrentProcessId());
  SetupScript s = run_script(folder);
  Deque<SetupFileEntry> files;
  files.add(plain_entry("readme.txt", "read me"));
  files.add(plain_entry("data\\table.csv", "a,b\r\n"));
  RunResult r = run_install_probe(s, files);
  EXPECT_EQ(r.run.exit_code, 1u);
  EXPECT_TRUE(r.run.has_line("installer exit"));
  // The list is compared as a whole, so a step that is added, dropped or moved in the run fails
  // here and needs its value entered in this list.
  EXPECT_EQ(r.progress, (std::vector<int>{1, 2, 21, 26, 27, 28, 59, 91, 92, 93, 95, 97, 98, 99, 100}));
  // One archive block; status 54 is shown again after the loop.
  EXPECT_EQ(r.status, (std::vector<std::string>{"T113", "T8", "T62", "T54", "T29", "T54", "T26", "T78", "T32", "T36"}));
  EXPECT_EQ(std_of(read_whole_file(folder + L"\\readme.txt")), "read me");
  EXPECT_EQ(std_of(read_whole_file(folder + L"\\data\\table.csv")), "a,b\r\n");
  // Without the marker flag there must be no such file; the next test sets the flag.
  EXPECT_FALSE(ScratchFolder::exists(folder + L"\\reboot.dat"));
  ScratchFolder::remove_tree(folder);
}

TEST(InstallRun, RebootMarkerIsHidden) {
  std::wstring folder = probe_folder() + L"\\marker" + std::to_wstring(GetCurrentProcessId());
  SetupScript s = run_script(folder, PRODUCT_REBOOT_MARKER);
  Deque<SetupFileEntry> files;
  files.add(plain_entry("readme.txt", "read me"));
  RunResult r = run_install_probe(s, files);
  EXPECT_EQ(r.run.exit_code, 1u);
  DWORD a = GetFileAttributesW((folder + L"\\reboot.dat").c_str());
  ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
  // Only the hidden bit is tested, since the file may carry other attributes too.
  EXPECT_TRUE(a & FILE_ATTRIBUTE_HIDDEN);
  // The marker has no content; being there is all it tells.
  EXPECT_EQ(read_whole_file(folder + L"\\reboot.dat").length, 0);
  ScratchFolder::remove_tree(folder);
}

TEST(InstallRun, FoldersLeftEmptyAreRemoved) {
  std::wstring folder = probe_folder() + L"\\bare" + std::to_wstring(GetCurrentProcessId());
  SetupScript s = run_script(folder);
  s.uninstall_subdir_w = wide_of(L"uninst");
  // With no entries nothing is put into the folders, so both the install folder and its uninstall
  // subfolder stay empty.
  Deque<SetupFileEntry> files;
  RunResult r = run_install_probe(s, files);
  EXPECT_EQ(r.run.exit_code, 1u);
  EXPECT_TRUE(r.run.has_line("installer exit"));
  // The inner folder has to be removed first, because a folder that still has a subfolder does not
  // count as empty.
  EXPECT_FALSE(ScratchFolder::exists(folder + L"\\uninst"));
  EXPECT_FALSE(ScratchFolder::exists(folder));
  ScratchFolder::remove_tree(folder);
}

TEST(InstallRun, UninstallSupportLeavesRecordEntryAndLog) {
  std::wstring folder = probe_folder() + L"\\kept" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  // A plain file takes the place of a parent folder, so making the shared folder below it must
  // fail.
  ScratchFolder::write(folder + L"\\blocker", "x");
  SetupScript s = run_script(folder, PRODUCT_UNINSTALL_SUPPORT | PRODUCT_KEEP_LOG);
  s.uninstall_subdir_w = wide_of(L"uninst");
  s.uninstaller_file_name.assign("uninstall.exe");
  // A shared folder below a file cannot be made.
  std::wstring shared = folder + L"\\blocker\\shared";
  s.shared_path_w = wide_of(shared.c_str());
  Deque<SetupFileEntry> files;
  files.add(plain_entry("readme.txt", "read me"));
  RunResult r = run_install_probe(s, files);
  // The missing shared folder is noted in the log but does not stop the run or change its exit
  // code.
  EXPECT_EQ(r.run.exit_code, 1u);
  EXPECT_TRUE(ScratchFolder::exists(folder + L"\\uninst\\uninstall.exe"));
  EXPECT_TRUE(ScratchFolder::exists(folder + L"\\uninst\\Uninstall.DAT"));
  std::string log = std_of(read_whole_file(folder + L"\\uninst\\Install.log"));
  std::wstring shared_text = folder + L"\\blocker\\shared";
  String shared_8;
  // The log is UTF-8, so the path is converted the same way before it is searched for; otherwise a
  // folder name with accents would not match.
  wide_to_multibyte_str(wide_of(shared_text.c_str()), shared_8, CP_UTF8);
  // The text ends at the colon, since the system's reason after it depends on the language.
  EXPECT_NE(log.find("Failed to create shared folder \"" + std_of(shared_8) + "\": "), std::string::npos) << log;
  std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + wstd_of(s.uninstall_key_w);
  HKEY k = nullptr;
  // Only the presence of the uninstall entry is checked here; a later test reads its values.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
  if (k) RegCloseKey(k);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  ScratchFolder::remove_tree(folder);
}

// ---- the uninstall entry's values and the uninstall data folder ----
std::wstring uninstall_key_of(const SetupScript& s) {
  return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + wstd_of(s.uninstall_key_w);
}

// Any failure to open the key counts as absent, not just a missing key.
bool entry_exists(const SetupScript& s) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, uninstall_key_of(s).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

void entry_delete(const SetupScript& s) {
  // The tree goes first because RegDeleteKeyW refuses a key that has subkeys. Results are ignored,
  // so the call also suits a run that made no entry.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, uninstall_key_of(s).c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, uninstall_key_of(s).c_str());
}

// A value as its type and raw bytes; type 0 when it is absent.
struct RawValue {
  DWORD type = 0;
  std::string bytes;
  // Reads the bytes as UTF-16 and drops the closing nulls, so the result compares directly with a
  // plain string.
  std::wstring text() const {
    std::wstring w(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    while (!w.empty() && w.back() == 0) w.pop_back();
    return w;
  }
  // Gives 0 unless the value has exactly four bytes, so an absent value and a stored 0 look alike;
  // the type tells them apart.
  DWORD dword() const { return bytes.size() == 4 ? *reinterpret_cast<const DWORD*>(bytes.data()) : 0; }
};

RawValue raw_value(HKEY root, const std::wstring& key, const wchar_t* name) {
  RawValue v;
  char data[4096];
  DWORD size = sizeof data;
  // RRF_NOEXPAND returns text with its variables as stored. A value larger than the buffer makes
  // the call fail and reads as absent, and the type is reset because a failed call may already
  // have set it.
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &v.type, data, &size) == ERROR_SUCCESS)
    v.bytes.assign(data, size);
  else
    v.type = 0;
  return v;
}

// Fills the script's optional fields with recognizable values, runs one install, and reads each
// back from the registry, the uninstall folder or the log.
TEST(InstallRun, UninstallEntryHoldsTheScriptsValuesAndThePathValue) {
  std::wstring folder = probe_folder() + L"\\entry" + std::to_wstring(GetCurrentProcessId());
  SetupScript s = run_script(folder, PRODUCT_UNINSTALL_SUPPORT | PRODUCT_KEEP_LOG);
  s.uninstall_subdir_w = wide_of(L"uninst");
  s.uninstaller_file_name.assign("uninstall.exe");
  s.display_icon.assign("ICON-BYTES");
  s.display_title.assign("Caf\xE9 title");  // code page 1252
  s.copyright_pos = 2;
  s.copyright_text.assign("(c) Probe");
  s.title_color = 0x00112233;
  // The color is stored as text with red first and two digits for each part, so 0x12, 0xAB, 0x0F
  // becomes "12AB0F" with the zero kept. TitleColor, in contrast, is a number and must come back
  // unchanged.
  s.copyright_color = RGB(0x12, 0xAB, 0x0F);
  s.background_bitmap.assign("BM");  // without ProductFlags bit 15: not kept
  // The size is set although the bitmap is not kept, so its absence from the entry below shows
  // that it depends on the bitmap.
  s.bitmap_size = 40;
  s.notify[NOTIFY_UNINSTALL].assign("http://127.0.0.1/gone");
  s.support_offer.assign("http://127.0.0.1/help");
  // 10 MB in bytes, which makes 10240 in the KB used by EstimatedSize.
  s.extra_space = 10 * 1024 * 1024;
  std::wstring path_key = L"Software\\QxRunPath" + std::to_wstring(GetCurrentProcessId());
  String path_value;
  wide_to_multibyte_str(wide_of((L"HKCU\\" + path_key + L"\\Folder").c_str()), path_value, CP_ACP, "?");
  // The field holds narrow text in the form root, key, value name, with "Folder" as the name of
  // the value to write.
  s.install_path_value = path_value;
  Deque<SetupFileEntry> files;
  files.add(plain_entry("readme.txt", "read me"));
  RunResult r = run_install_probe(s, files, L"/a /R:\"C:\\later.exe\"");
  EXPECT_EQ(r.run.exit_code, 1u);

  // The install folder as UTF-16 text in the value the script names.
  RawValue recorded = raw_value(HKEY_CURRENT_USER, path_key, L"Folder");
  EXPECT_EQ(recorded.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(recorded.text(), folder);

  std::wstring key = uninstall_key_of(s);
  std::wstring icon = folder + L"\\uninst\\product.ico";
  EXPECT_EQ(std_of(read_whole_file(icon)), "ICON-BYTES");
  EXPECT_EQ(raw_value(HKEY_LOCAL_MACHINE, key, L"DisplayIcon").text(), icon);
  EXPECT_NE(std_of(read_whole_file(folder + L"\\uninst\\Uninstall.DAT")).find("product.ico"), std::string::npos);
  EXPECT_EQ(raw_value(HKEY_LOCAL_MACHINE, key, L"DisplayTitle").text(), L"Caf\u00E9 title");
  EXPECT_EQ(raw_value(HKEY_LOCAL_MACHINE, key, L"CopyrightText").text(), L"(c) Probe");
  EXPECT_EQ(raw_value(HKEY_LOCAL_MACHINE, key, L"TitleColor").dword(), 0x00112233u);
  EXPECT_EQ(raw_value(HKEY_LOCAL_MACHINE, key, L"CopyrightColor").text(), L"12AB0F");
  // Type 0 is what raw_value gives for a value that is not there.
  EXPECT_EQ(raw_value(HKEY_LOCAL_MACHINE, key, L"BitmapSize").type, 0u);
  EXPECT_EQ(raw_value(HKEY_LOCAL_MACHINE, key, L"NotifyURL").text(), L"http://127.0.0.1/gone");
  EXPECT_EQ(raw_value(HKEY_LOCAL_MACHINE, key, L"SupportOffer").text(), L"http://127.0.0.1/help");
  // The extra space, one cluster for the file and the uninstaller, in KB.
  RawValue size = raw_value(HKEY_LOCAL_MACHINE, key, L"EstimatedSize");
  EXPECT_EQ(size.type, static_cast<DWORD>(REG_DWORD));
  // The lower bound is 10240 KB and one cluster of 4 KB, so 10244. The upper bound adds 65536 KB,
  // giving 75780, as room for larger clusters and for the size of the uninstaller.
  EXPECT_GE(size.dword(), 10u * 1024 + 4);
  EXPECT_LT(size.dword(), 10u * 1024 + 4 + 64 * 1024);

  // The progress page closes after the last status; the program to start
  // at the end is named in the log.
  auto at = [&](const std::string& line) {
    return std::find(r.run.lines.begin(), r.run.lines.end(), line) - r.run.lines.begin();
  };
  // Has to be checked on its own: a missing line would get the position past the end and so pass
  // the comparison of the order.
  EXPECT_TRUE(r.run.has_line("closed progress page"));
  EXPECT_LT(at("progress 100"), at("closed progress page"));
  std::string log = std_of(read_whole_file(folder + L"\\uninst\\Install.log"));
  EXPECT_NE(log.find("Launch on exit: C:\\later.exe\r\n"), std::string::npos) << log;

  // The entry and the path value lie in the real registry, so the test removes both along with the
  // folder.
  entry_delete(s);
  RegDeleteTreeW(HKEY_CURRENT_USER, path_key.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, path_key.c_str());
  ScratchFolder::remove_tree(folder);
}

TEST(InstallRun, UninstallDataFolderThatCannotBeMadeIsLogged) {
  std::wstring folder = probe_folder() + L"\\nodata" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  // A file of the folder's name stops it being made; after the folders'
  // step the probe puts a folder in the file's place, so that the log has
  // a place to go.
  std::wstring blocker = folder + L"\\uninst";
  ScratchFolder::write(blocker, "x");
  ProbeVariable unblock("INSTALLER_PROBE_UNBLOCK", std_of([&] {
                          String b;
                          wide_to_multibyte_str(wide_of(blocker.c_str()), b, CP_ACP, "?");
                          return b;
                        }()).c_str());
  SetupScript s = run_script(folder, PRODUCT_UNINSTALL_SUPPORT | PRODUCT_KEEP_LOG);
  s.uninstall_subdir_w = wide_of(L"uninst");
  s.uninstaller_file_name.assign("uninstall.exe");
  Deque<SetupFileEntry> files;
  files.add(plain_entry("readme.txt", "read me"));
  RunResult r = run_install_probe(s, files);
  // A data folder that could not be made in time is noted and the run carries on to its normal
  // end.
  EXPECT_EQ(r.run.exit_code, 1u);
  std::string log = std_of(read_whole_file(folder + L"\\uninst\\Install.log"));
  String blocker_8;
  // Converted to UTF-8, the encoding of the log, so that the path can be found in it.
  wide_to_multibyte_str(wide_of(blocker.c_str()), blocker_8, CP_UTF8);
  EXPECT_NE(log.find("Failed to create uninstall data folder \"" + std_of(blocker_8) + "\": "), std::string::npos)
      << log;
  entry_delete(s);
  ScratchFolder::remove_tree(folder);
}

// ProductFlags bit 56 turns uninstall support off on a removable target
// only: no uninstaller, record or entry there.
TEST(InstallRun, NoUninstallSupportOnRemovableTargetWithBit56) {
  // Only the removable target and the flag together turn uninstall support off. The other two rows
  // have one of them each and keep it.
  const struct {
    bool removable;
    uint64_t flags;
    bool supported;
  } cases[] = {
      {true, PRODUCT_NO_UNINSTALL_ON_REMOVABLE, false},
      {false, PRODUCT_NO_UNINSTALL_ON_REMOVABLE, true},
      {true, 0, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The number is raised here, so the messages below show 1 for the first row.
    std::wstring folder = probe_folder() + L"\\removable" + std::to_wstring(n++);
    ProbeVariable removable("INSTALLER_PROBE_REMOVABLE", c.removable ? "1" : nullptr);
    SetupScript s = run_script(folder, PRODUCT_UNINSTALL_SUPPORT | c.flags);
    s.uninstall_subdir_w = wide_of(L"uninst");
    s.uninstaller_file_name.assign("uninstall.exe");
    Deque<SetupFileEntry> files;
    files.add(plain_entry("readme.txt", "read me"));
    RunResult r = run_install_probe(s, files);
    EXPECT_EQ(r.run.exit_code, 1u);
    // The product's own file is installed in each row; turning off uninstall support takes away
    // nothing else.
    EXPECT_TRUE(ScratchFolder::exists(folder + L"\\readme.txt")) << n;
    // The uninstaller, its record and the registry entry must be there together or be missing
    // together.
    EXPECT_EQ(ScratchFolder::exists(folder + L"\\uninst\\uninstall.exe"), c.supported) << n;
    EXPECT_EQ(ScratchFolder::exists(folder + L"\\uninst\\Uninstall.DAT"), c.supported) << n;
    EXPECT_EQ(entry_exists(s), c.supported) << n;
    // The rows share one uninstall key, named by the process id, so an entry left here would be
    // found by the next row.
    entry_delete(s);
    ScratchFolder::remove_tree(folder);
  }
}

}  // namespace
