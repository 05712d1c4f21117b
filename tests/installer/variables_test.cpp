// Installer variables over a shell-folder source the test controls.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "installer/installer_globals.h"
#include "installer/installer_variables.h"
#include "qx/system/environment.h"
#include "qx/system/shell_folders.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Expands texts holding %name% variables and compares the results with fixed ones, while the
// folder lookups are answered from a table in memory. The fixture points a ShellFolderSource at
// four functions of this file, installs it together with a made-up setup path and fills the global
// settings. Each call of expand then sends one text through expand_installer_variables. Those four
// functions read globals or fixed answers, so a test changes a lookup by changing registry_values
// or system_64 before it calls expand. SetUp refills both.
std::map<std::wstring, std::wstring> registry_values;  // value name -> text
bool system_64 = true;

// Failing here leaves the registry table as the source of the folder paths that the tests expect.
BOOL WINAPI no_special_folder(HWND, LPWSTR, int, BOOL) { return FALSE; }
// Key and subkey are ignored: the value name alone picks the text, so two keys with an equal value
// name can't be told apart. An absent name returns false and leaves out untouched.
bool registry_from_table(HKEY, const wchar_t*, const wchar_t* value, String& out) {
  auto it = registry_values.find(value);
  if (it == registry_values.end()) return false;
  out.assign_w(it->second.c_str());
  return true;
}
bool no_environment(const wchar_t*, String&) { return false; }
bool is_64() { return system_64; }

class InstallerVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    source.special_folder_path = no_special_folder;
    source.registry_text = registry_from_table;
    source.environment_text = no_environment;
    source.windows_is_64bit = is_64;
    registry_values = {{L"Programs", L"C:\\Menu\\Programs"}, {L"Common Programs", L"C:\\All\\Programs"},
                       {L"Desktop", L"C:\\Users\\me\\Desktop"}};
    system_64 = true;
    // The source is passed by address. It is a member of the fixture, so it is still there when
    // TearDown puts the previous one back.
    previous = shell_folder_source_set(&source);
    previous_path = installer_variables_own_path_set(L"D:\\setups\\tabby-setup.exe");
    installer_settings.construct();
    setup_script.construct();
    InstallerSettings& s = *installer_settings;
    s.install_folder_w = wide_of(L"E:\\Apps\\Tabby");
    s.product_name_w = wide_of(L"Tabby");
    s.version_w = wide_of(L"3.1");
    s.old_version_w = wide_of(L"2.5.1");
    s.start_menu_folder_w = wide_of(L"Tabby Menu");
    s.uninstall_data_folder_w = wide_of(L"E:\\Apps\\Tabby\\uninstall");
  }
  void TearDown() override {
    shell_folder_source_set(previous);
    installer_variables_own_path_set(previous_path);
    installer_settings.destroy();
    setup_script.destroy();
  }
  // The expansion changes its argument in place, so it gets a fresh String for each call.
  static std::wstring expand(const wchar_t* text) {
    String t = wide_of(text);
    expand_installer_variables(t);
    return wstd_of(t);
  }
  ShellFolderSource source;
  const ShellFolderSource* previous = nullptr;
  const wchar_t* previous_path = nullptr;
};

struct VariableCase {
  const wchar_t* text;
  std::wstring expected;
};

TEST_F(InstallerVariables, NamesAndValues) {
  std::wstring temp = wstd_of(temp_folder_w());
  // The expected value has no closing backslash. The test for an empty text comes first because
  // back() may not be called on one.
  if (!temp.empty() && temp.back() == L'\\') temp.pop_back();
  std::wstring windows = wstd_of(windows_folder_w());
  // The rows also fix the treatment of case: %INSTALLDRIVE% is expanded, but %OLDVERSIONMAJOR%
  // comes back unchanged. %InstallDrive% keeps its colon (E:), %InstallerDrive% has none (D).
  const VariableCase cases[] = {
      {L"%installdir%\\sub", L"E:\\Apps\\Tabby\\sub"},
      {L"%INSTALLDRIVE%", L"E:"},
      {L"%OldVersion%", L"2.5.1"},
      {L"%OldVersionMajor%.%OldVersionMinor%", L"2.5"},
      {L"%OLDVERSIONMAJOR%", L"%OLDVERSIONMAJOR%"},
      {L"%InstallerDrive%|%InstallerDir%|%InstallerFilename%", L"D|D:\\setups|tabby-setup.exe"},
      {L"%InstallerFilepath%", L"D:\\setups\\tabby-setup.exe"},
      {L"%BootDrive%", L"C:"},
      {L"%Bits%", L"64"},
      {L"%Temp%", temp},
      {L"%WinDir%", windows},
      {L"%ProductName% %Version%", L"Tabby 3.1"},
      {L"%UninstallDir%", L"E:\\Apps\\Tabby\\uninstall"},
      {L"%StartMenuChosen%", L"C:\\Menu\\Programs\\Tabby Menu"},
      {L"%SMProgramsAllDir%", L"C:\\All\\Programs"},
      {L"%DesktopDir%", L"C:\\Users\\me\\Desktop"},
      {L"%NoSuchVariable%", L"%NoSuchVariable%"},
      {L"100%", L"100%"},
  };
  for (const VariableCase& c : cases) EXPECT_EQ(expand(c.text), c.expected) << c.text;
}

TEST_F(InstallerVariables, OldVersionParts) {
  // The text is split at its dots: 2.5.1 gives 2 and 5. A part that isn't there gives an empty
  // text, not the unexpanded name.
  const struct {
    const wchar_t* old;
    const wchar_t* major;
    const wchar_t* minor;
  } cases[] = {{L"2.5.1", L"2", L"5"}, {L"7", L"7", L""}, {L"", L"", L""}, {L"4.", L"4", L""}};
  for (const auto& c : cases) {
    installer_settings->old_version_w = wide_of(c.old);
    EXPECT_EQ(expand(L"%OldVersionMajor%"), c.major) << c.old;
    EXPECT_EQ(expand(L"%OldVersionMinor%"), c.minor) << c.old;
  }
}

TEST_F(InstallerVariables, InstallerPathsWithoutDriveLetter) {
  installer_variables_own_path_set(L"\\\\server\\share\\setup.exe");
  installer_settings->install_folder_w = wide_of(L"\\\\server\\apps");
  // The brackets show that each name was replaced by nothing.
  EXPECT_EQ(expand(L"[%InstallerDrive%][%InstallDrive%]"), L"[][]");
}

TEST_F(InstallerVariables, BootDriveFromTheRegistry) {
  const struct {
    const wchar_t* value;  // null: absent
    const wchar_t* expected;
  } cases[] = {{nullptr, L"C:"}, {L"d:\\", L"D:"}, {L"F:", L"F:"}, {L"1:\\", L"C:"}, {L"X\\", L"C:"}};
  for (const auto& c : cases) {
    // Erasing first gives a null row no value, whatever the row before it stored.
    registry_values.erase(L"BootDir");
    if (c.value) registry_values[L"BootDir"] = c.value;
    EXPECT_EQ(expand(L"%BootDrive%"), c.expected) << (c.value ? c.value : L"(none)");
  }
}

TEST_F(InstallerVariables, BitsFollowTheSystem) {
  system_64 = false;
  EXPECT_EQ(expand(L"%Bits%"), L"32");
}

TEST_F(InstallerVariables, InsertedValuesAreNotScannedForTheSameName) {
  // The inserted text holds its own name and another one. The own name stays as it is, while
  // %ProductName% is still expanded to Tabby.
  installer_settings->install_folder_w = wide_of(L"C:\\%InstallDir%\\%ProductName%");
  EXPECT_EQ(expand(L"%InstallDir%"), L"C:\\%InstallDir%\\Tabby");
}

TEST_F(InstallerVariables, EnvironmentNamesAreLeftToTheSystem) {
  SetEnvironmentVariableW(L"TABBY_TEST_VAR", L"envvalue");
  EXPECT_EQ(expand(L"%tabby_test_var%\\%ProductName%"), L"envvalue\\Tabby");
  // A null value removes the variable, which would otherwise stay set for the rest of the process.
  SetEnvironmentVariableW(L"TABBY_TEST_VAR", nullptr);
}

TEST_F(InstallerVariables, FoldersAreLookedUpAtEveryCall) {
  EXPECT_EQ(expand(L"%DesktopDir%"), L"C:\\Users\\me\\Desktop");
  registry_values[L"Desktop"] = L"C:\\Elsewhere";
  EXPECT_EQ(expand(L"%DesktopDir%"), L"C:\\Elsewhere");
}

}  // namespace
