// Whole install runs of the registrations: COM servers registered by
// regsvr32 or in-process (one crashing, passed over), a type library made
// with CreateTypeLib2, a minimal INF handed to the driver store, shared
// counts raised once per product (a reinstall leaves them), the script's
// registry lines with the "[Registry2]" record, and associations with their
// "[Associations]" lines.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include "installer/associations.h"
#include "installer/component_register.h"
#include "installer/install_entry.h"
#include "installer/installer_failures.h"
#include "installer/firewall_extras.h"
#include "installer/install_file_decision.h"
#include "installer/registry_lines.h"
#include "installer/special_folders.h"
#include "tests/installer/install_runs.h"

namespace {

// Each test fills a script from registration_script and a queue of file entries, hands both to
// registration_run, and then compares the exit code, the log, the install record and the live
// registry. The runs write to real machine and user keys, so names that would outlast a run carry
// the process id and each test takes its keys and counts away at the end. The helpers make the
// inputs (library bytes, a type library, an INF) and read, preset or remove shared counts.
// Narrowing keeps the low byte of each character, which is enough for the plain ASCII paths and
// names compared here.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

String library_bytes(const wchar_t* name) { return read_whole_file(test_program_path(name)); }

// The entry goes into the folder (a target text with a backslash is the
// whole path).
SetupFileEntry entry_in(const std::wstring& folder, const char* name, const String& data, uint32_t type,
                        uint32_t flags = 0) {
  // The entry starts with an empty text and gets its bytes afterwards, since a library's bytes
  // hold zeros, at which a C string would end.
  SetupFileEntry e = run_entry(name, "", type, flags);
  e.data = data;
  e.target.assign((narrow(folder) + "\\" + name).c_str());
  return e;
}

// The id is the same at each call within one process, so the library that is made and the key that
// is looked up later agree, while test processes running side by side differ. With process id
// 0x1234 the first part becomes 0x5E0C7A11 ^ 0x1234 = 0x5E0C6825.
GUID run_library_id() {
  GUID id = {0x5E0C7A11, 0x2B6D, 0x4E19, {0x8C, 0x31, 0x40, 0x7D, 0x2A, 0x93, 0x11, 0x00}};
  id.Data1 ^= GetCurrentProcessId();
  return id;
}

// Gives the form with braces, 38 characters and an end mark, which the registry uses as the key
// name under TypeLib; 64 leaves room to spare.
std::wstring guid_text(const GUID& id) {
  wchar_t text[64] = {};
  StringFromGUID2(id, text, 64);
  return text;
}

// The library can only be made as a file, so it is written into the folder, read back and deleted.
// An empty String means that it could not be created; the caller asserts on the length before it
// goes on.
String type_library_bytes(const std::wstring& folder) {
  std::wstring file = folder + L"\\made.tlb";
  ICreateTypeLib2* made = nullptr;
  if (FAILED(CreateTypeLib2(SYS_WIN64, file.c_str(), &made))) return String();
  made->SetGuid(run_library_id());
  made->SetVersion(1, 0);
  made->SetLcid(0);
  made->SetName(const_cast<LPOLESTR>(L"ProbeRun"));
  // The file gets its contents here, and the object is released before the file is read and
  // deleted, so that it no longer holds the file.
  made->SaveAllChanges();
  made->Release();
  String bytes = read_whole_file(file);
  DeleteFileW(file.c_str());
  return bytes;
}

// Only a [Version] section: the package names no files to copy, so the INF alone is enough to ask
// the driver store for an answer. The test accepts either answer.
const char MINIMAL_INF[] =
    "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Sample\r\n"
    "ClassGuid={78A1C341-4539-11d3-B88D-00C04FAD5171}\r\nProvider=Probe\r\nDriverVer=12/15/2026,1.0.0.0\r\n";

// The key name is taken from the installer itself, so that tests and installer look at the same
// counts.
std::wstring shared_dlls() { return shared_dlls_key_name(); }

// Any failure reads as 0: a missing key, a missing value or one that is not a DWORD. A count of 0
// and no count at all therefore look alike to the caller.
DWORD shared_count(const std::wstring& path) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, shared_dlls().c_str(), path.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size))
    return 0;
  return value;
}

// Creates the key when it is absent. The handle starts as null, so without write access to the
// machine key nothing is written and nothing is reported; the count checks after the run would
// then fail.
void shared_count_set(const std::wstring& path, DWORD value) {
  HKEY k = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, shared_dlls().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  if (k) {
    RegSetValueExW(k, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
  }
}

// The result is ignored on purpose: it serves both to prepare a test and to tidy up after one, and
// the value may well be absent.
void shared_count_remove(const std::wstring& path) {
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, shared_dlls().c_str(), path.c_str());
}

// The final path of a driver package the log names, removed from the
// driver store with its compiled companion.
void driver_store_clean(const std::string& log) {
  // Without this text in the log the store took no package, and there is nothing to remove.
  size_t at = log.find("Final driver location: ");
  if (at == std::string::npos) return;
  // The searched text is 23 characters long, so the path starts right behind it and runs to the
  // line end.
  size_t start = at + 23, end = log.find("\r\n", start);
  std::string path = log.substr(start, end - start);
  DeleteFileA(path.c_str());
  // The last four characters, the extension, are exchanged: "oem7.inf" leads to "oem7.PNF". The
  // length check keeps the subtraction from wrapping around on a very short path.
  if (path.size() > 4) DeleteFileA((path.substr(0, path.size() - 4) + ".PNF").c_str());
}

// Five entries go through one run, so that each way of registering also shows that it does not
// stop the next: a library regsvr32 accepts, one that crashes, one regsvr32 refuses, a type
// library and a driver package.
TEST(RegistrationRun, ComServersTypeLibraryAndDriver) {
  RunFolders f(L"com");
  CreateDirectoryW(f.install.c_str(), nullptr);
  std::wstring bin = f.install + L"\\bin";
  SetupScript s = registration_script(f);
  Deque<SetupFileEntry> files;
  files.add(entry_in(bin, "com_probe.dll", library_bytes(L"com_probe.dll"), FILE_TYPE_COM_SERVER));
  files.add(entry_in(bin, "com_probe_crash.dll", library_bytes(L"com_probe_crash.dll"), FILE_TYPE_COM_SERVER));
  files.add(entry_in(bin, "com_probe_refused.dll", library_bytes(L"com_probe_refused.dll"), FILE_TYPE_COM_SERVER));
  String library = type_library_bytes(f.shell);
  // Stops here if the type library could not be made, as an empty entry would only give misleading
  // failures further down.
  ASSERT_GT(library.length, 0);
  files.add(entry_in(bin, "probe.tlb", library, FILE_TYPE_TYPE_LIBRARY));
  files.add(run_entry("probe.inf", MINIMAL_INF, FILE_TYPE_DRIVER_PACKAGE));
  ProbeRun run = registration_run(f, s, files);
  EXPECT_EQ(run.exit_code, static_cast<DWORD>(EXIT_INSTALL_FAILURES)) << f.log();  // the script's failing entries
  std::string log = f.log();
  std::string b8 = narrow(bin);
  // The log says OK for both ways of registering, so the file beside the library, ending in
  // .regsvr32 or .in-process, is what tells them apart.
  EXPECT_TRUE(ScratchFolder::exists(bin + L"\\com_probe.dll.regsvr32"));
  EXPECT_TRUE(has(log, "Registering COM File \"" + b8 + "\\com_probe.dll\"...OK\r\n")) << log;
  // Refused by regsvr32, registered in-process: "OK" whatever it answered.
  EXPECT_FALSE(ScratchFolder::exists(bin + L"\\com_probe_refused.dll.regsvr32"));
  EXPECT_TRUE(ScratchFolder::exists(bin + L"\\com_probe_refused.dll.in-process"));
  EXPECT_TRUE(has(log, "Registering COM File \"" + b8 + "\\com_probe_refused.dll\"...OK\r\n"));
  // The crash is passed over, reported, and the next item runs.
  EXPECT_TRUE(has(log, "Registering COM File \"" + b8 + "\\com_probe_crash.dll\"...CRASHED!\r\n"));
  EXPECT_TRUE(has(log, "Crashed while registering COM file " + b8 + "\\com_probe_crash.dll\r\n"));
  EXPECT_TRUE(has(log, "Registering Type Library \"" + b8 + "\\probe.tlb\"...OK\r\n"));
  // The version subkey "1.0" comes from SetVersion(1, 0) in type_library_bytes. The whole key is
  // deleted afterwards, so that a later process with the same id does not find it and pass by
  // mistake.
  std::wstring library_key = L"TypeLib\\" + guid_text(run_library_id());
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (library_key + L"\\1.0").c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
  if (k) RegCloseKey(k);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, library_key.c_str());
  RegDeleteKeyW(HKEY_CLASSES_ROOT, library_key.c_str());
  // The driver store's answer, whichever it is, is logged after the line.
  std::string driver_line = "Installing driver \"" + narrow(f.install) + "\\probe.inf\"...";
  ASSERT_TRUE(has(log, driver_line));
  std::string record = f.record();
  // Whether the store takes the package depends on the machine. If it does, the record must name
  // it under [INF]; if not, the log must carry the error code.
  if (has(log, driver_line + "OK\r\nFinal driver location: ")) {
    EXPECT_TRUE(has(record, "\r\n[INF]\r\n")) << record;
  } else {
    EXPECT_TRUE(has(log, driver_line + "FAILED!  Code 0x")) << log;
  }
  driver_store_clean(log);
  // Counts of these files would stay in the machine's key after the test. The pointer pair widens
  // the ASCII name character by character.
  for (const char* name : {"com_probe.dll", "com_probe_crash.dll", "com_probe_refused.dll", "probe.tlb"})
    shared_count_remove(bin + L"\\" + std::wstring(name, name + strlen(name)));
}

// The first run raises the absent count to 1 and the preset 3 to 4. The second run, a reinstall,
// must leave 1 and 4 and not make them 2 and 5.
TEST(RegistrationRun, SharedCountsOncePerProduct) {
  RunFolders f(L"shared");
  std::wstring shared = f.install + L"\\shared";
  CreateDirectoryW(f.install.c_str(), nullptr);
  CreateDirectoryW(shared.c_str(), nullptr);
  // Another product's file, already there and left as it is.
  std::wstring other = shared + L"\\other.dll";
  // Created and closed at once, so the file is empty. That makes the later comparison with ""
  // proof that the entry's content "other" was not written over it.
  HANDLE h = CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(h);
  shared_count_set(other, 3);
  std::wstring fresh = shared + L"\\fresh.dll";
  shared_count_remove(fresh);
  SetupScript s = registration_script(f);
  s.shared_path_w = wide_of(shared.c_str());
  Deque<SetupFileEntry> files;
  files.add(run_entry("fresh.dll", "fresh", FILE_TYPE_SHARED));
  files.add(run_entry("other.dll", "other", FILE_TYPE_SHARED, 0x0C));  // only when absent
  for (int run = 0; run < 2; run++) {
    ProbeRun r = registration_run(f, s, files);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(shared_count(fresh), 1u) << run;
    EXPECT_EQ(shared_count(other), 4u) << run;
    EXPECT_EQ(std_of(read_whole_file(other)), "") << run;  // not rewritten, still counted
  }
  wchar_t text[1024] = {};
  // The size is in bytes, 2048 - 2 = 2046, which leaves the last character of the zeroed array as
  // an end mark.
  DWORD size = sizeof text - 2;
  std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + f.key_name;
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"SharedFiles", RRF_RT_REG_SZ, nullptr, text, &size),
            ERROR_SUCCESS);
  // After two runs each path still stands once, quoted, joined by a semicolon and in the order of
  // the entries.
  EXPECT_EQ(std::wstring(text), L"\"" + fresh + L"\";\"" + other + L"\"");
  shared_count_remove(fresh);
  shared_count_remove(other);
}

TEST(RegistrationRun, RegistryLinesAndAssociationsRecorded) {
  RunFolders f(L"reg");
  std::wstring key = L"Software\\TabrellexTest\\" + f.key_name;
  std::wstring extension = L".qxr" + std::to_wstring(GetCurrentProcessId());
  std::wstring program_id = L"QxRunClass" + std::to_wstring(GetCurrentProcessId());
  SetupScript s = registration_script(f);
  // Four lines: a key alone, a text (type 1) with a variable to expand, a DWORD (type 4), and
  // binary data (type 3) that is illegal because "abc" has an odd number of hex digits.
  std::wstring lines = L"\\HKCU\\" + key + L"\r\n\\HKCU\\" + key + L",Folder,1,%InstallDir%,3\r\n\\HKCU\\" + key +
                       L",Number,4,12,1\r\n\\HKCU\\" + key + L",Bad,3,abc,1\r\n";
  s.registry_lines_w = wide_of(lines.c_str());
  // As the checks below show, texts 0, 1, 3 and 5 are the extension, the class, the verb and the
  // command; the icon name in last is recorded with the install folder in front.
  FileAssociation a;
  a.kind = 1;
  a.texts[0].assign(narrow(extension).c_str());
  a.texts[1].assign(narrow(program_id).c_str());
  a.texts[2].assign("Probe table");
  a.texts[3].assign("open");
  a.texts[4].assign("&Open");
  a.texts[5].assign("\"%InstallDir%\\probe.exe\" \"%1\"");
  a.last.assign("probe.ico");
  s.associations.add(a);
  // A copy that differs in its extension and its text_w. The run must pass it over, which the
  // absence of ".qxnever" in the record shows.
  FileAssociation other_language = a;
  other_language.texts[0].assign(".qxnever");
  other_language.text_w = wide_of(L"Nowhere");
  s.associations.add(other_language);
  // Left empty: the registry lines and associations must be handled without any file entry.
  Deque<SetupFileEntry> files;
  ProbeRun run = registration_run(f, s, files);
  EXPECT_EQ(run.exit_code, static_cast<DWORD>(EXIT_INSTALL_FAILURES)) << f.log();  // the script's failing entries
  wchar_t text[1024] = {};
  DWORD size = sizeof text - 2;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Folder", RRF_RT_REG_SZ, nullptr, text, &size), 0);
  EXPECT_EQ(std::wstring(text), f.install);
  DWORD number = 0;
  // RegGetValueW writes the length it found back into size, so it is set anew before each read.
  size = sizeof number;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Number", RRF_RT_REG_DWORD, nullptr, &number, &size), 0);
  EXPECT_EQ(number, 12u);
  std::string log = f.log();
  EXPECT_TRUE(has(log, "Illegal registry entry: \\HKCU\\" + narrow(key) + ",Bad,3,abc,1\r\n")) << log;
  std::string record = f.record();
  EXPECT_TRUE(has(record, "\r\n[Registry2]\r\n\\HKCU\\" + narrow(key) + "\r\n")) << record;
  // %InstallDir% is replaced, while "%1" must come through untouched, since the shell fills it in
  // when a file is opened.
  std::string command = "\"" + narrow(f.install) + "\\probe.exe\" \"%1\"";
  EXPECT_TRUE(has(log, "Associated " + narrow(extension) + " with " + command + "\r\n"));
  EXPECT_TRUE(has(record, "\r\n[Associations]\r\n" + narrow(extension) + "~!~" + narrow(program_id) + "~!~open~!~" +
                              narrow(f.install) + "\\probe.ico\r\n"));
  EXPECT_FALSE(has(record, ".qxnever"));
  size = sizeof text - 2;
  EXPECT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, (program_id + L"\\shell\\open\\command").c_str(), nullptr, RRF_RT_REG_SZ,
                         nullptr, text, &size),
            0);
  EXPECT_EQ(narrow(text), command);
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
  for (const std::wstring& k : {extension, program_id}) {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, k.c_str());
    RegDeleteKeyW(HKEY_CLASSES_ROOT, k.c_str());
  }
}

// An applet gets its keys in the file loop and they are recorded; one
// without a class identifier ends the run as a corrupt installer.
TEST(RegistrationRun, AppletKeysAndAMissingClass) {
  RunFolders f(L"applet");
  // The last group of a class identifier needs twelve digits. Adding the process id to
  // 200000000000 keeps that length for any id: 4321 gives 200000004321.
  std::wstring id = L"{7A0E5C11-0D1E-4A2B-9C3D-" + std::to_wstring(200000000000ull + GetCurrentProcessId()) + L"}";
  SetupScript s = registration_script(f);
  s.texts_w.get(INSTALLER_TEXT_CORRUPT)->assign_w(L"Corrupt %d");
  s.texts_w.get(TEXT_REGISTERING_ITEM)->assign_w(L"Registering <file>");
  Deque<SetupFileEntry> files;
  SetupFileEntry applet = run_entry("probe.cpl", "applet", FILE_TYPE_APPLET);
  applet.label.assign("Probe Settings");
  applet.aux.assign(narrow(id).c_str());
  files.add(applet);
  ProbeRun run = registration_run(f, s, files);
  EXPECT_EQ(run.exit_code, 1u);
  EXPECT_TRUE(run.has_line("status Registering Control Panel extension \"Probe Settings\""));
  std::wstring class_key = L"Software\\Classes\\CLSID\\" + id;
  wchar_t text[512] = {};
  DWORD size = sizeof text - 2;
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, (class_key + L"\\Shell\\Open\\Command").c_str(), nullptr,
                         RRF_RT_REG_SZ, nullptr, text, &size),
            0);
  EXPECT_EQ(std::wstring(text), f.install + L"\\probe.cpl");
  EXPECT_TRUE(has(f.log(), "Registering control panel applet \"Probe Settings\"...OK\r\n"));
  EXPECT_TRUE(has(f.record(), "*\\HKLM\\Software\\Classes\\CLSID\\" + narrow(id) + "\r\n"));
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, class_key.c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, class_key.c_str());
  // The Control Panel finds its extra items under this key, so an entry left behind would show up
  // on the test machine.
  std::wstring space_key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ControlPanel\\NameSpace\\" + id;
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, space_key.c_str());
  // The same script and folder again, with only the class identifier emptied, so the error 79 in
  // the box can come from nothing else.
  files.get(0)->aux = String();
  run = registration_run(f, s, files);
  EXPECT_TRUE(run.has_line("box T21|Corrupt 79"));
}

// A removable target whose script forbids them there gets no registry
// lines, associations or firewall exceptions.
TEST(RegistrationRun, RemovableTargetSkipsWhatItsScriptForbids) {
  RunFolders f(L"portable");
  ProbeVariable removable("INSTALLER_PROBE_REMOVABLE", "1");
  std::wstring key = L"Software\\TabrellexTest\\" + f.key_name;
  std::wstring extension = L".qxp" + std::to_wstring(GetCurrentProcessId());
  SetupScript s = registration_script(f);
  s.registry_lines_w = wide_of((L"\\HKCU\\" + key + L"\r\n").c_str());
  FileAssociation a;
  a.texts[0].assign(narrow(extension).c_str());
  a.texts[1].assign("QxPortableClass");
  a.texts[3].assign("open");
  a.texts[5].assign("probe.exe");
  s.associations.add(a);
  // The script asks for one of each kind: a registry line, an association and a firewall line.
  // Otherwise their absence after the run would prove nothing.
  s.firewall_lines.assign("8081;;1;\r\n");
  Deque<SetupFileEntry> files;
  // One bit for each of the three kinds, joined and handed to the run as header flags.
  uint32_t forbidden = SETUP_HEADER_NO_REGISTRY_ON_REMOVABLE | SETUP_HEADER_NO_ASSOCIATIONS_ON_REMOVABLE |
                       SETUP_HEADER_NO_FIREWALL_ON_REMOVABLE;
  ProbeRun run = registration_run(f, s, files, forbidden);
  EXPECT_EQ(run.exit_code, 1u);
  HKEY k = nullptr;
  // The names hold the process id, so a key found here would come from this run.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, extension.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
  std::string log = f.log();
  EXPECT_FALSE(has(log, "firewall")) << log;
  EXPECT_FALSE(has(f.record(), "[Registry2]"));
}

}  // namespace
