// Type libraries made by the test, fonts, Windows Installer calls through a
// stand-in, and the installed-product lookup on a scratch machine root.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "installer/component_services.h"
#include "installer/special_folders.h"
#include "installer/utility_services.h"
#include "qx/system/os_version.h"
#include "qx/system/path_text.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"
#include "tests/support/scratch_folder.h"

namespace {

// The same id is spelled out as text in library_key_exists(), so the two have to be changed
// together.
const GUID test_library_id = {0x3D1A5C2E, 0x7B41, 0x4C9A, {0x9E, 0x10, 0x52, 0x6F, 0x11, 0x8A, 0x4D, 0x07}};

// A type library with nothing in it but its identity.
bool type_library_make(const std::wstring& file) {
  ICreateTypeLib2* made = nullptr;
  if (FAILED(CreateTypeLib2(SYS_WIN64, file.c_str(), &made))) return false;
  // The chain stops at the first step that fails. SaveAllChanges() stands last because it is what
  // writes the identity set before it to the file.
  bool ok = SUCCEEDED(made->SetGuid(test_library_id)) && SUCCEEDED(made->SetVersion(1, 2)) &&
            SUCCEEDED(made->SetLcid(0)) && SUCCEEDED(made->SetName(const_cast<LPOLESTR>(L"TabbyProbe"))) &&
            SUCCEEDED(made->SaveAllChanges());
  // Released whether or not the steps succeeded, so the file is not held open when the test later
  // moves and deletes it.
  made->Release();
  return ok;
}

// `1.2` in the key is the version given to SetVersion(1, 2); another version would be registered
// under another key.
bool library_key_exists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"TypeLib\\{3D1A5C2E-7B41-4C9A-9E10-526F118A4D07}\\1.2", 0, KEY_READ, &key))
    return false;
  RegCloseKey(key);
  return true;
}

TEST(TypeLibraries, RegisterUnregisterAndAFileThatNoLongerLoads) {
  ScratchFolder folder;
  std::wstring file = folder.file(L"probe.tlb");
  ASSERT_TRUE(type_library_make(file));
  String path = path_from_wide(wide_of(file.c_str()), 0);
  ASSERT_TRUE(type_library_register(path));
  EXPECT_TRUE(library_key_exists());
  // While the file is away it does not load: unregistering fails and the
  // registration stays.
  std::wstring moved = folder.file(L"moved.tlb");
  ASSERT_TRUE(MoveFileW(file.c_str(), moved.c_str()));
  EXPECT_FALSE(type_library_unregister(path));
  EXPECT_TRUE(library_key_exists());
  // With the file back in its old place the library loads again, and the same call that failed
  // before now removes the registration.
  ASSERT_TRUE(MoveFileW(moved.c_str(), file.c_str()));
  EXPECT_TRUE(type_library_unregister(path));
  EXPECT_FALSE(library_key_exists());
  ASSERT_TRUE(DeleteFileW(file.c_str()));
  EXPECT_FALSE(type_library_register(path));
}

TEST(Fonts, ResourceOfACopiedPrefixFont) {
  // Tahoma: some of the prefix's other TrueType files hold bitmaps only and
  // are not added at all.
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::wstring font = std::wstring(windows) + L"\\Fonts\\tahoma.ttf";
  // Without the font there is nothing to copy, so the test is skipped rather than failed.
  if (GetFileAttributesW(font.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no Tahoma in the prefix";
  ScratchFolder folder;
  // The test adds and removes a copy under its own name, so the font resource of the installed
  // file is left alone.
  std::wstring copy = folder.file(L"tabby.ttf");
  ASSERT_TRUE(CopyFileW(font.c_str(), copy.c_str(), FALSE));
  EXPECT_TRUE(font_resource_add(wide_of(copy.c_str())));
  // Wine's RemoveFontResourceW answers 0 for every font it added.
  bool removed = font_resource_remove(wide_of(copy.c_str()));
  // The result of the removal is checked only where it tells something, that is, outside Wine.
  if (!wine_version()) {
    EXPECT_TRUE(removed);
  }
  EXPECT_FALSE(font_resource_add(folder.file_w(L"missing.ttf")));
}

// A scratch key stands for HKLM.
class MachineKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), 0, KEY_ALL_ACCESS, &root), 0);
    previous = installer_machine_root_set(root);
  }
  // Runs before the members are destroyed, so the machine root is switched back and the handle
  // closed while the scratch key still exists.
  void TearDown() override {
    installer_machine_root_set(previous);
    RegCloseKey(root);
  }
  RegistryScratch scratch;
  HKEY root = nullptr;
  HKEY previous = nullptr;
};

TEST_F(MachineKeys, FontRegisteredAndUnregistered) {
  EXPECT_TRUE(font_unregister(wide_of(L"Tabby Sans (TrueType)")));  // no key yet: nothing to do
  ASSERT_TRUE(font_register(wide_of(L"Tabby Sans (TrueType)"), wide_of(L"tabby.ttf")));
  std::wstring text;
  // The font's name is the value name and the file name is its text, which is why unregistering
  // needs only the font's name.
  ASSERT_TRUE(scratch.get(fonts_key_name(), L"Tabby Sans (TrueType)", &text));
  EXPECT_EQ(text, L"tabby.ttf");
  EXPECT_TRUE(font_unregister(wide_of(L"Tabby Sans (TrueType)")));
  EXPECT_FALSE(scratch.get(fonts_key_name(), L"Tabby Sans (TrueType)"));
  // Removing a font that is no longer registered counts as success, so an uninstall can be
  // repeated.
  EXPECT_TRUE(font_unregister(wide_of(L"Tabby Sans (TrueType)")));
}

TEST_F(MachineKeys, InstalledProductLookup) {
  std::wstring key = std::wstring(uninstall_key_name()) + L"\\Tabby";
  // Filled beforehand to show that a failed lookup empties both texts instead of leaving the
  // caller's old contents.
  String folder = wide_of(L"stale"), version = wide_of(L"stale");
  EXPECT_FALSE(installed_product_lookup(wide_of(L"Tabby"), &folder, &version));
  EXPECT_TRUE(folder.is_empty());
  EXPECT_TRUE(version.is_empty());
  ASSERT_TRUE(scratch.set_text(key, L"InstallLocation", L"C:\\Tabby"));
  ASSERT_TRUE(scratch.set_text(key, L"DisplayVersion", L"3.1"));
  // A folder and a version alone do not make an installed product. The lookup succeeds only once
  // QuietUninstallString is there as well.
  EXPECT_FALSE(installed_product_lookup(wide_of(L"Tabby"), &folder, &version));
  ASSERT_TRUE(scratch.set_text(key, L"QuietUninstallString", L"C:\\Tabby\\uninstall.exe /S"));
  EXPECT_TRUE(installed_product_lookup(wide_of(L"Tabby"), &folder, &version));
  EXPECT_EQ(wstd_of(folder), L"C:\\Tabby");
  EXPECT_EQ(wstd_of(version), L"3.1");
  // Both outputs may be null when the caller only wants to know whether the product is installed.
  EXPECT_TRUE(installed_product_lookup(wide_of(L"Tabby"), nullptr, nullptr));
}

// ---- Windows Installer through a stand-in ----

struct MsiCall {
  std::wstring what, package, properties;
  int level = 0;
  HWND window = nullptr;
};
std::vector<MsiCall> msi_calls;

// Returns 1603 so that the test can see the installer's own result come back through msi_call().
// Missing properties are noted as "(null)", which keeps them apart from an empty text.
UINT WINAPI fake_install(LPCWSTR package, LPCWSTR properties) {
  msi_calls.push_back({L"install", package, properties ? properties : L"(null)"});
  return 1603;
}

INSTALLUILEVEL WINAPI fake_ui(INSTALLUILEVEL level, HWND* window) {
  // The window arrives by pointer, so the handle is copied out during the call and not kept as an
  // address.
  msi_calls.push_back({L"ui", L"", L"", static_cast<int>(level), window ? *window : nullptr});
  return INSTALLUILEVEL_DEFAULT;
}

TEST(WindowsInstaller, InterfaceFirstThenPackageAndRemoveAll) {
  MsiFunctions fake;
  fake.install_product = fake_install;
  fake.set_internal_ui = fake_ui;
  const MsiFunctions* previous = msi_functions_set(&fake);
  msi_calls.clear();
  // A made-up handle: it is only passed through and compared, and no window function is given it.
  HWND window = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(msi_call(wide_of(L"C:\\p.msi"), wide_of(L"A=1"), 2, window), 1603u);
  // The interface level has to be set before the package runs, as it governs what that run shows.
  // Each msi_call() therefore leaves two entries, with the package at the odd position.
  ASSERT_EQ(msi_calls.size(), 2u);
  EXPECT_EQ(msi_calls[0].what, L"ui");
  EXPECT_EQ(msi_calls[0].level, 2);
  EXPECT_EQ(msi_calls[0].window, window);
  EXPECT_EQ(msi_calls[1].package, L"C:\\p.msi");
  EXPECT_EQ(msi_calls[1].properties, L"A=1");

  msi_calls.clear();
  // REMOVE=ALL is added behind the caller's properties with a space between; with no properties it
  // stands alone, without a leading space. The two calls leave four entries, so their packages are
  // at 1 and 3.
  msi_uninstall(wide_of(L"C:\\p.msi"), String(), 2, nullptr);
  msi_uninstall(wide_of(L"C:\\p.msi"), wide_of(L"REBOOT=R"), 2, nullptr);
  ASSERT_EQ(msi_calls.size(), 4u);
  EXPECT_EQ(msi_calls[1].properties, L"REMOVE=ALL");
  EXPECT_EQ(msi_calls[3].properties, L"REBOOT=R REMOVE=ALL");

  // Without the interface function only the package call; without the
  // install function nothing is called.
  fake.set_internal_ui = nullptr;
  msi_calls.clear();
  msi_call(wide_of(L"C:\\p.msi"), String(), 2, nullptr);
  EXPECT_EQ(msi_calls.size(), 1u);
  // The interface function is already null here, so the table is now empty and the call has to
  // give its own error code instead of calling through a null pointer.
  fake.install_product = nullptr;
  EXPECT_EQ(msi_call(wide_of(L"C:\\p.msi"), String(), 2, nullptr), static_cast<UINT>(ERROR_CALL_NOT_IMPLEMENTED));
  msi_functions_set(previous);
}

}  // namespace
