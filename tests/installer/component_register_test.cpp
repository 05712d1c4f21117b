// Component registration in this process: shared-file counts on a scratch
// SharedDLLs key (once per product, never past the highest count), driver
// packages through a stand-in for the driver store, Windows Installer
// packages through a stand-in for MSI.DLL, and control-panel applets'
// keys. The log lines are read back from the log body.
#include <gtest/gtest.h>

#include <windows.h>
#include <setupapi.h>

#include <string>

#include "installer/component_register.h"
#include "installer/component_services.h"
#include "installer/install_file_decision.h"
#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/package_applet.h"
#include "installer/shared_counts.h"
#include "installer/special_folders.h"
#include "installer/uninstall_record.h"
#include "installer/utility_services.h"
#include "qx/system/file_ops.h"
#include "qx/system/system_errors.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"

namespace {

// The log body while the object lives; its text read back.
struct LogCapture {
  // The log body is shared by the whole process, so only one capture may live at a time, and
  // text() has to be called before the destructor discards the body.
  LogCapture() { log_body_open(); }
  ~LogCapture() { log_body_discard(); }
  std::string text() const {
    String body;
    file_load_w(log_body_path(), body, FILE_LOAD_WIDE_NAME);
    return std_of(body);
  }
};

// Gives 0xDEAD when the value is missing or is not a DWORD, so that a missing count cannot be
// taken for a count of 0.
DWORD count_of(const RegistryScratch& scratch, const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size))
    return 0xDEAD;
  return value;
}

void set_count(const RegistryScratch& scratch, const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), name, REG_DWORD, &value, sizeof value);
}

// Each entry is looked up in the product's own list of counted files. If it is not there, its
// count goes up by one, starting from nothing or from the present value (3 becomes 4), and the
// entry is added to the list.
TEST(SharedCounts, OncePerProductAndNeverPastTheHighest) {
  RegistryScratch scratch;
  set_count(scratch, L"C:\\Shared\\other.dll", 3);
  set_count(scratch, L"C:\\Shared\\full.dll", 0xFFFFFFFF);
  Deque<String> entries;
  entries.add(String("C:\\Shared\\new.dll"));
  // The mark at the end of an entry (`^`, the \xA9 byte or a space) is not part of the value name
  // in the registry, yet it is kept in the counted list.
  entries.add(String("C:\\Shared\\server.dll^"));
  entries.add(String("C:\\Shared\\other.dll\xA9"));
  entries.add(String("C:\\Shared\\full.dll "));
  entries.add(String("C:\\Shared\\counted.dll"));
  // The list is one text of quoted paths joined by `;`. This path is there from the start, as if
  // an earlier run had counted it, so no registry value may be made for it.
  String counted("\"C:\\Shared\\counted.dll\"");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  shared_file_counts_apply(key, entries, counted);
  EXPECT_EQ(count_of(scratch, L"C:\\Shared\\new.dll"), 1u);
  EXPECT_EQ(count_of(scratch, L"C:\\Shared\\server.dll"), 1u);
  EXPECT_EQ(count_of(scratch, L"C:\\Shared\\other.dll"), 4u);
  // The highest count stays: one more would wrap to 0.
  EXPECT_EQ(count_of(scratch, L"C:\\Shared\\full.dll"), 0xFFFFFFFFu);
  // Already counted for this product: left alone.
  EXPECT_EQ(count_of(scratch, L"C:\\Shared\\counted.dll"), 0xDEADu);
  // New entries are added in the order they were given. full.dll is listed too, although its count
  // could not be raised.
  std::string expected =
      "\"C:\\Shared\\counted.dll\";\"C:\\Shared\\new.dll\";\"C:\\Shared\\server.dll^\";"
      "\"C:\\Shared\\other.dll\xA9\";\"C:\\Shared\\full.dll \"";
  EXPECT_EQ(std_of(counted), expected);
  // A second run of the same product changes nothing.
  shared_file_counts_apply(key, entries, counted);
  EXPECT_EQ(count_of(scratch, L"C:\\Shared\\new.dll"), 1u);
  EXPECT_EQ(count_of(scratch, L"C:\\Shared\\other.dll"), 4u);
  EXPECT_EQ(std_of(counted), expected);
  RegCloseKey(key);
}

// A fresh system has no SharedDLLs key: an install without shared files
// leaves it so and reports nothing; the first shared file makes the key.
TEST(SharedCounts, MissingKeyIsNoFailure) {
  RegistryScratch scratch;
  HKEY root = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), 0, KEY_ALL_ACCESS, &root), ERROR_SUCCESS);
  // From here the scratch key stands for the machine root, so the pass neither reads nor changes
  // the real SharedDLLs key.
  HKEY previous = installer_machine_root_set(root);
  failure_summary.construct();
  // The counted list belongs to the process and may hold entries from an earlier test; a path
  // already in it would not be counted.
  shared_files_counted().clear();
  InstallRunLists lists;
  shared_file_counts_pass(lists);
  EXPECT_EQ(std_of(*failure_summary), "");
  HKEY key = nullptr;
  // Opening has to fail here, which shows that the pass with an empty list did not create the key
  // on its way.
  EXPECT_NE(RegOpenKeyExW(root, shared_dlls_key_name(), 0, KEY_READ, &key), ERROR_SUCCESS);
  lists.shared_files.add(String("C:\\Shared\\first.dll"));
  shared_file_counts_pass(lists);
  EXPECT_EQ(std_of(*failure_summary), "");
  DWORD value = 0, size = sizeof value;
  EXPECT_EQ(RegGetValueW(root, shared_dlls_key_name(), L"C:\\Shared\\first.dll", RRF_RT_REG_DWORD, nullptr, &value,
                         &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(std_of(shared_files_counted()), "\"C:\\Shared\\first.dll\"");
  shared_files_counted().clear();
  failure_summary.destroy();
  // The former root is put back before the key is closed, so that the installer code is not left
  // with a closed handle.
  installer_machine_root_set(previous);
  RegCloseKey(root);
}

// ---- driver packages through a stand-in ----
int driver_calls = 0;

// Chooses the outcome by the path alone, and checks on each call that no media path is given, that
// the style is 0 and that the destination has room for MAX_PATH characters.
BOOL WINAPI fake_copy(PCWSTR path, PCWSTR media, DWORD media_type, DWORD style, PWSTR destination, DWORD size,
                      PDWORD, PWSTR*) {
  driver_calls++;
  EXPECT_EQ(media, nullptr);
  EXPECT_EQ(media_type, DWORD(SPOST_PATH));
  EXPECT_EQ(style, 0u);
  EXPECT_EQ(size, DWORD(MAX_PATH));
  std::wstring p = path;
  if (p == L"C:\\unsigned.inf") {
    SetLastError(DRIVER_ERROR_NO_SIGNATURE);
    return FALSE;
  }
  if (p == L"C:\\denied.inf") {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (p == L"C:\\crash.inf") {
    // Writes through a null pointer to raise an access violation. The two volatiles keep the
    // compiler from knowing the address in advance or dropping the write.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
  // Only this path gets a destination. For unknown.inf the call succeeds and leaves the buffer
  // alone, which is the case logged as an unknown resulting path.
  if (p == L"C:\\placed.inf") lstrcpyW(destination, L"C:\\windows\\inf\\oem42.inf");
  return TRUE;
}

TEST(DriverPackages, OutcomesLoggedAndTheFinalPathRecorded) {
  LogCapture log;
  // The record's sections are shared by the process, so text from an earlier test would otherwise
  // stand before the path expected below.
  uninstall_record_sections().inf_text = String();
  CopyOemInfFunction previous = driver_install_function_set(fake_copy);
  Deque<String> paths;
  for (const wchar_t* p : {L"C:\\unsigned.inf", L"C:\\denied.inf", L"C:\\crash.inf", L"C:\\unknown.inf",
                           L"C:\\placed.inf"})
    paths.add(wide_of(p));
  driver_calls = 0;
  driver_packages_install(paths);
  driver_install_function_set(previous);
  // All five are tried: neither a refusal nor a crash stops the packages that follow.
  EXPECT_EQ(driver_calls, 5);
  std::string text = log.text();
  // The wording depends on the system and its language, so the expected lines are built from the
  // same lookup that the log uses.
  std::string denied = std_of(system_error_text(ERROR_ACCESS_DENIED));
  std::string unsigned_text = std_of(system_error_text(DRIVER_ERROR_NO_SIGNATURE));
  // Some systems have no text for this code; the log then falls back to the built-in one.
  if (unsigned_text.empty()) unsigned_text = DRIVER_NO_SIGNATURE_TEXT;
  EXPECT_EQ(text,
            "Installing driver \"C:\\unsigned.inf\"...FAILED!  Code 0xE000022F: " + unsigned_text + "\r\n" +
                "Installing driver \"C:\\denied.inf\"...FAILED!  Code 0x00000005: " + denied + "\r\n" +
                "Installing driver \"C:\\crash.inf\"...CRASHED!\r\n"
                "Installing driver \"C:\\unknown.inf\"...OK, but resulting filepath is unknown\r\n"
                "Installing driver \"C:\\placed.inf\"...OK\r\nFinal driver location: C:\\windows\\inf\\oem42.inf\r\n");
  // Only the package whose final path is known reaches the uninstall record, one path to a line.
  EXPECT_EQ(std_of(uninstall_record_sections().inf_text), "C:\\windows\\inf\\oem42.inf\r\n");
}

// ---- packages through a stand-in for MSI.DLL ----
UINT next_result = 0;
std::wstring last_properties;

UINT WINAPI fake_install(LPCWSTR, LPCWSTR properties) {
  last_properties = properties ? properties : L"";
  // 0xC0DE is not handed back as a result; it is this test's signal to crash inside the call.
  if (next_result == 0xC0DE) {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
  return next_result;
}

TEST(Packages, OutcomesInTheLogTheSummaryAndTheRecord) {
  MsiFunctions functions;
  functions.install_product = fake_install;
  const MsiFunctions* previous = msi_functions_set(&functions);
  // `line` is only the beginning of what is logged after the file name. `record` is the whole text
  // expected in the uninstall record, which is written only if the package succeeds and carries
  // ENTRY_REMOVE_PACKAGE.
  const struct {
    UINT result;
    uint32_t flags;
    bool library;
    const char* line;
    const char* record;
  } cases[] = {
      {0, ENTRY_REMOVE_PACKAGE, true, "OK\r\n", "\"C:\\p.msi\",3\r\n"},
      {0, 0, true, "OK\r\n", ""},
      {1603, ENTRY_REMOVE_PACKAGE, true, "FAILED code 1603: ", ""},
      {0xC0DE, 0, true, "FAILED code -2147418113: ", ""},
      {0, 0, false, "FAILED code 120: ", ""},
  };
  // A crash in the call is reported as -2147418113, which is 0x8000FFFF (E_UNEXPECTED) read as a
  // signed number. Without the library's functions the code is 120, ERROR_CALL_NOT_IMPLEMENTED.
  for (const auto& c : cases) {
    LogCapture log;
    uninstall_record_sections().msi_text = String();
    // A table with no function set stands for a system on which the library could not be used.
    MsiFunctions none;
    msi_functions_set(c.library ? &functions : &none);
    next_result = c.result;
    SetupFileEntry e = file_entry("p.msi", "package", FILE_TYPE_PACKAGE, c.flags);
    String failures;
    package_install(e, wide_of(L"C:\\p.msi"), failures);
    std::string line = "Installing MSI package \"C:\\p.msi\"..." + std::string(c.line);
    // Only the beginning is compared, because a failure line goes on with the system's own text
    // for the code.
    EXPECT_EQ(log.text().substr(0, line.size()), line) << c.result;
    bool failed = std::string(c.line) != "OK\r\n";
    // A failure puts the same text into the summary as into the log; a success adds nothing to the
    // summary.
    EXPECT_EQ(std_of(failures), failed ? log.text() : std::string()) << c.result;
    EXPECT_EQ(std_of(uninstall_record_sections().msi_text), c.record) << c.result;
    if (c.library) {
      EXPECT_EQ(last_properties, L"REBOOT=R");
    }
  }
  // The former table goes back before `functions` leaves scope, since the installer was given only
  // its address.
  msi_functions_set(previous);
}

// ---- control-panel applets ----
TEST(Applets, ClassAndNamespaceKeysRecorded) {
  // The process id keeps runs apart. Adding it to 100000000000 always gives the twelve digits that
  // the last group of a class id needs: id 1234 becomes 100000001234.
  std::wstring id = L"{0A5C0E11-7E57-4C0D-8E00-" + std::to_wstring(100000000000ull + GetCurrentProcessId()) + L"}";
  std::wstring class_key = std::wstring(APPLET_CLASS_KEY) + id;
  std::wstring space_key = std::wstring(APPLET_NAMESPACE_KEY) + id;
  // The list may already have been built elsewhere in this process. It is destroyed at the end
  // only if this test was the one to build it.
  bool lists_made = !uninstall_list.built();
  uninstall_list.construct();
  uninstall_list->text = String();
  LogCapture log;
  SetupFileEntry e = file_entry("probe.cpl", "applet", FILE_TYPE_APPLET);
  // With an empty label the file name serves as the applet's name, so "probe.cpl" is expected in
  // the log and in both keys.
  e.label = String();
  e.aux.assign(std::string(id.begin(), id.end()).c_str());
  EXPECT_TRUE(applet_register(e, wide_of(L"C:\\Probe\\probe.cpl")));
  EXPECT_EQ(log.text(), "Registering control panel applet \"probe.cpl\"...OK\r\n");
  auto text = [](const std::wstring& key, const wchar_t* below) {
    wchar_t buffer[512] = {};
    DWORD size = sizeof buffer - 2;
    std::wstring path = below ? key + L"\\" + below : key;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                     buffer, &size))
      return std::wstring(L"<none>");
    return std::wstring(buffer);
  };
  EXPECT_EQ(text(class_key, nullptr), L"probe.cpl");
  EXPECT_EQ(text(class_key, L"DefaultIcon"), L"C:\\Probe\\probe.cpl");
  EXPECT_EQ(text(class_key, L"Shell\\Open\\Command"), L"C:\\Probe\\probe.cpl");
  EXPECT_EQ(text(space_key, nullptr), L"probe.cpl");
  std::string narrow_id(id.begin(), id.end());
  // Each key is recorded on its own line, the class key first and the namespace key second.
  EXPECT_EQ(std_of(uninstall_list->text), "*\\HKLM\\Software\\Classes\\CLSID\\" + narrow_id +
                                              "\r\n*\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                                              "ControlPanel\\NameSpace\\" +
                                              narrow_id + "\r\n");
  // RegDeleteKeyW refuses a key that still has keys below it, and the class key has DefaultIcon
  // and Shell, so its tree is removed first.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, class_key.c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, class_key.c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, space_key.c_str());
  if (lists_made) uninstall_list.destroy();
}

}  // namespace
