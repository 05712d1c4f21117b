// File associations: the take-over of an extension's class (empty or "!"
// program ids), the backup of overwritten defaults (a second install keeps
// the first backup), the "Open With" list, the record line and the failure
// texts. Extensions and classes carry the test program's process id.
#include <gtest/gtest.h>

#include <string>

#include "installer/associations.h"
#include "installer/uninstall_record.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Runs association_register against real keys below HKEY_CLASSES_ROOT and reads the result back
// from the registry. A ClassesKey guards each key: it clears the name before a case and again
// afterwards, so cases do not see each other's values. association() builds the input, and the
// tests then compare the outcome, the keys, the failure text and the line added to the uninstall
// record. That record is shared state, so the table test empties it before each case.
std::wstring unique(const wchar_t* stem) { return stem + std::to_wstring(GetCurrentProcessId()); }
// Cuts each wide character down to one byte, which keeps the text intact only for ASCII such as
// the names used here.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A key below HKEY_CLASSES_ROOT, removed with its subkeys at the end.
struct ClassesKey {
  std::wstring name;
  // Deleting at construction clears what an aborted run with the same process id may have left, so
  // a case really starts without the key.
  explicit ClassesKey(std::wstring n) : name(std::move(n)) { RegDeleteTreeW(HKEY_CLASSES_ROOT, name.c_str()); }
  ~ClassesKey() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, name.c_str());
    RegDeleteKeyW(HKEY_CLASSES_ROOT, name.c_str());
  }
  void make(const wchar_t* default_text = nullptr) const {
    HKEY k = nullptr;
    RegCreateKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (k && default_text)
      RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(default_text),
                     static_cast<DWORD>((wcslen(default_text) + 1) * 2));
    if (k) RegCloseKey(k);
  }
  // Opens for reading only, because creating or opening in one call would bring the key into being
  // and spoil the check.
  bool exists(const std::wstring& below = L"") const {
    HKEY k = nullptr;
    std::wstring path = below.empty() ? name : name + L"\\" + below;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  // A text value ("" for the default); "<none>" when absent.
  std::wstring get(const std::wstring& below, const wchar_t* value = nullptr) const {
    wchar_t buffer[1024] = {};
    // Holds back the last two bytes, so the zeroed buffer always ends in a terminator: 2046 of
    // 2048 bytes can be filled.
    DWORD size = sizeof buffer - 2;
    std::wstring path = below.empty() ? name : name + L"\\" + below;
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
      return L"<none>";
    return buffer;
  }
};

FileAssociation association(uint32_t kind, const std::wstring& extension, const std::wstring& program_id,
                            const char* verb = "open") {
  FileAssociation a;
  a.kind = kind;
  a.texts[ASSOCIATION_EXTENSION].assign(narrow(extension).c_str());
  a.texts[ASSOCIATION_PROGRAM_ID].assign(narrow(program_id).c_str());
  a.texts[ASSOCIATION_DESCRIPTION].assign("Probe table");
  a.texts[ASSOCIATION_VERB].assign(verb);
  a.texts[ASSOCIATION_VERB_LABEL].assign("&Open");
  a.texts[ASSOCIATION_COMMAND].assign("\"C:\\Probe\\probe.exe\" \"%1\"");
  return a;
}

// The value name that overwritten defaults are saved under; the literal L"Probe Backup" in the
// lookups below must match it.
const String backup = wide_of(L"Probe Backup");

TEST(Associations, BackupNameDropsBreaksAndBackslashes) {
  EXPECT_EQ(wstd_of(association_backup_name(wide_of(L"Pro\\be\r\n\tOne"))), L"ProbeOne Backup");
}

TEST(Associations, TakeOverCases) {
  const std::wstring ext_name = unique(L".qxa");  // without the dot in the script for one case
  const std::wstring own_class = unique(L"QxProbeClass");
  const std::wstring old_class = unique(L"QxOldClass");
  enum Before { NO_KEY, KEY_WITHOUT_CLASS, KEY_WITH_CLASS };
  const struct {
    Before before;
    // Empty uses the class the extension already names, a plain name replaces that class, and a
    // leading "!" names a class to use only when the extension has none.
    std::wstring program_id;
    AssociationOutcome outcome;
    const wchar_t* extension_default;  // after
    const wchar_t* command_class;      // the class that got the command, null for none
    const char* failure;               // its start
  } cases[] = {
      {NO_KEY, L"", ASSOCIATION_KEY_INACCESSIBLE, nullptr, nullptr, ""},
      {KEY_WITHOUT_CLASS, L"", ASSOCIATION_NO_LABEL, L"<none>", nullptr, "Association failed/no label:  \""},
      {KEY_WITH_CLASS, L"", ASSOCIATION_DONE, L"old", L"old", ""},
      {NO_KEY, L"!" + own_class, ASSOCIATION_DONE, L"own", L"own", ""},
      {KEY_WITHOUT_CLASS, L"!" + own_class, ASSOCIATION_DONE, L"own", L"own", ""},
      {KEY_WITH_CLASS, L"!" + own_class, ASSOCIATION_DONE, L"old", L"old", ""},
      {NO_KEY, own_class, ASSOCIATION_DONE, L"own", L"own", ""},
      {KEY_WITH_CLASS, own_class, ASSOCIATION_DONE, L"own", L"own", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Declared inside the loop so that the destructors remove all three keys between cases.
    ClassesKey extension(ext_name), own(own_class), old(old_class);
    if (c.before == KEY_WITHOUT_CLASS) extension.make();
    if (c.before == KEY_WITH_CLASS) extension.make(old_class.c_str());
    // Emptied so that the exact comparison below covers only what this case records.
    uninstall_record_sections().association_text = String();
    String failures;
    // substr(1) drops the dot in every case, so "qxa" plus the process id must still reach the key
    // that starts with ".qxa".
    EXPECT_EQ(association_register(association(1, ext_name.substr(1), c.program_id), backup, failures), c.outcome)
        << n;
    auto expected_class = [&](const wchar_t* which) -> std::wstring {
      if (!which) return L"<none>";
      return std::wstring(which) == L"own" ? own_class : std::wstring(which) == L"old" ? old_class : which;
    };
    if (c.extension_default)
      EXPECT_EQ(extension.get(L""), expected_class(c.extension_default)) << n;
    else
      EXPECT_FALSE(extension.exists()) << n;
    if (c.command_class) {
      // A reference, because the destructor of a copy would delete the key.
      ClassesKey& cls = std::wstring(c.command_class) == L"own" ? own : old;
      EXPECT_EQ(cls.get(L"shell\\open\\command"), L"\"C:\\Probe\\probe.exe\" \"%1\"") << n;
      EXPECT_EQ(cls.get(L"shell"), L"open") << n;
      EXPECT_EQ(cls.get(L"shell\\open"), L"&Open") << n;
      // A taken-over class keeps its own description.
      EXPECT_EQ(cls.get(L""), std::wstring(c.command_class) == L"own" ? L"Probe table" : L"<none>") << n;
      EXPECT_EQ(extension.get(L"OpenWithProgids", cls.name.c_str()), L"") << n;
      // Extension, class and verb are each followed by "~!~", and the extension is recorded with
      // its dot although it was passed without one.
      EXPECT_EQ(std_of(uninstall_record_sections().association_text),
                narrow(ext_name) + "~!~" + narrow(cls.name) + "~!~open~!~\r\n")
          << n;
    } else {
      EXPECT_FALSE(own.exists()) << n;
      EXPECT_EQ(uninstall_record_sections().association_text.length, 0) << n;
    }
    EXPECT_EQ(std_of(failures).substr(0, strlen(c.failure)), c.failure) << n;
    // An empty expected start matches any text in the comparison above, so the length check is
    // what proves that nothing was reported.
    if (!*c.failure) {
      EXPECT_EQ(failures.length, 0) << n;
    }
    n++;
  }
}

TEST(Associations, BackupKeptFromTheFirstInstall) {
  const std::wstring ext_name = unique(L".qxb");
  const std::wstring own_class = unique(L"QxBackupClass");
  const std::wstring old_class = unique(L"QxBackupOld");
  ClassesKey extension(ext_name), own(own_class);
  extension.make(old_class.c_str());
  // The first run replaces the old class and saves its name. The second finds its own class as the
  // default; saving that as well would lose the original name.
  for (int run = 0; run < 2; run++) {
    String failures;
    EXPECT_EQ(association_register(association(1, ext_name, own_class), backup, failures), ASSOCIATION_DONE);
    EXPECT_EQ(failures.length, 0);
    EXPECT_EQ(extension.get(L""), own_class);
    // The first install's backup stays: the second finds its own class there.
    EXPECT_EQ(extension.get(L"", L"Probe Backup"), old_class) << run;
    // The command had no value before the first run and the same text before the second, so there
    // is nothing to back up.
    EXPECT_EQ(own.get(L"shell\\open\\command", L"Probe Backup"), L"<none>") << run;
  }
}

TEST(Associations, OpenWithOnlyLeavesTheExtensionsClass) {
  const std::wstring ext_name = unique(L".qxc");
  const std::wstring own_class = unique(L"QxOpenWith");
  ClassesKey extension(ext_name), own(own_class);
  // Only text in the default value; no key of that name is made.
  extension.make(L"SomeoneElse");
  String failures;
  // The verb "edit" shows that the command's path follows the verb given and is not fixed to
  // "open".
  EXPECT_EQ(association_register(association(ASSOCIATION_OPEN_WITH, ext_name, own_class, "edit"), backup, failures),
            ASSOCIATION_DONE);
  EXPECT_EQ(extension.get(L""), L"SomeoneElse");
  EXPECT_EQ(extension.get(L"OpenWithProgids", own_class.c_str()), L"");
  EXPECT_EQ(own.get(L"shell\\edit\\command"), L"\"C:\\Probe\\probe.exe\" \"%1\"");
  // Kind 2 does not make the verb the default.
  EXPECT_EQ(own.get(L"shell"), L"<none>");
}

}  // namespace
