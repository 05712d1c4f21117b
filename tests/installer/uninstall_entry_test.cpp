// The uninstall entry: its values, their types, the dropped ones and the
// custom values, written below a scratch machine root.
#include "installer/uninstall_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/utility_services.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"

namespace {

// Points the installer's machine root at a scratch key below HKEY_CURRENT_USER, so entries can be
// written without administrator rights and without touching the machine's own uninstall list.
class UninstallEntry : public ::testing::Test {
 protected:
  RegistryScratch scratch;
  HKEY root = nullptr;
  HKEY previous_root = nullptr;
  std::wstring name = L"TabbyTest" + std::to_wstring(GetCurrentProcessId());

  void SetUp() override {
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), 0, KEY_ALL_ACCESS, &root), 0);
    previous_root = installer_machine_root_set(root);
  }
  void TearDown() override {
    // The earlier root goes back before the handle is closed, so the installer is never left
    // holding a closed key.
    installer_machine_root_set(previous_root);
    RegCloseKey(root);
  }
  std::wstring entry_key() const { return std::wstring(UNINSTALL_ENTRIES_KEY) + L"\\" + name; }

  // A filled-in entry that tests change field by field. What is not set here, such as the icon and
  // the notify address, serves to check that absent values are not written.
  UninstallEntryValues values() const {
    UninstallEntryValues v;
    v.entry_name_w = wide_of(name.c_str());
    v.uninstaller_path_w = wide_of(L"C:\\Apps\\Tabby\\Uninst\\uninstall.exe");
    v.product_name_w = wide_of(L"Tabby \x00c9");
    v.installer_path_w = wide_of(L"C:\\Downloads\\setup.exe");
    v.publisher_w = wide_of(L"Tabrellex");
    v.bitness = 64;
    v.version = bytes_of("2.15");
    v.install_folder_w = wide_of(L"C:\\Apps\\Tabby");
    v.uninstall_subdir_w = wide_of(L"Uninst");
    // The top bit makes the number negative when it is written as signed 64-bit text: 2^63 + 4
    // reads back as -9223372036854775804. The second flags field is written unsigned.
    v.product_flags = (1ull << 63) | 4;
    v.product_flags2 = 0xFFFFFFFFu;
    // 4096 for one byte, 8192 for 5000 bytes with the default cluster, and 1024 more make 13312
    // bytes, which is 13 in the kilobytes of EstimatedSize.
    v.required_bytes = cluster_rounded_size(1, 4096) + cluster_rounded_size(5000, 0) + 1024;
    v.background.title_size = 12.5;
    v.background.copyright_size = 10;
    // Read back as "0102AB", red first, although a COLORREF holds red in its lowest byte.
    v.background.copyright_color = RGB(1, 2, 0xAB);
    v.background.mono_color = true;
    v.background.display_title_w = wide_of(L"Tabby");
    return v;
  }

  // The value's type and data, type 0 when it is absent.
  std::pair<DWORD, std::wstring> read(const wchar_t* value, const std::wstring& key = L"") const {
    std::wstring k = scratch.sub(key.empty() ? entry_key() : key);
    DWORD type = 0;
    BYTE data[4096] = {};
    // Two bytes less than the zeroed buffer, so a string always has a wide null after it even if
    // the stored data lacks one.
    DWORD size = sizeof data - 2;
    // RRF_NOEXPAND returns an expandable string as stored and under its own type, which the custom
    // value test depends on. Any failure, not only a missing value, is reported as type 0.
    if (RegGetValueW(HKEY_CURRENT_USER, k.c_str(), value, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size))
      return {0, L""};
    if (type == REG_DWORD) return {type, std::to_wstring(*reinterpret_cast<DWORD*>(data))};
    return {type, reinterpret_cast<wchar_t*>(data)};
  }
  std::wstring text(const wchar_t* value) const { return read(value).second; }
};

TEST_F(UninstallEntry, ValuesAndTheirTypes) {
  UninstallEntryValues v = values();
  // An empty date asks the writer to fill in the current one, checked at the end of this test.
  v.install_date = String();
  String failures;
  ASSERT_TRUE(write_uninstall_entry(v, failures));
  EXPECT_TRUE(failures.is_empty());
  EXPECT_EQ(text(L"UninstallString"), L"\"C:\\Apps\\Tabby\\Uninst\\uninstall.exe\" /u:\"" + name + L"\"");
  EXPECT_EQ(text(L"QuietUninstallString"), L"\"C:\\Apps\\Tabby\\Uninst\\uninstall.exe\" /a /u:\"" + name + L"\"");
  EXPECT_EQ(text(L"DisplayName"), L"Tabby \x00c9");
  EXPECT_EQ(text(L"Publisher"), L"Tabrellex");
  EXPECT_EQ(read(L"Bitness"), std::make_pair(DWORD(REG_DWORD), std::wstring(L"64")));
  EXPECT_EQ(read(L"DisplayVersion"), std::make_pair(DWORD(REG_SZ), std::wstring(L"2.15")));
  EXPECT_EQ(text(L"VersionMajor"), L"2");
  EXPECT_EQ(text(L"VersionMinor"), L"15");
  EXPECT_EQ(text(L"ProductFlags"), L"-9223372036854775804");
  EXPECT_EQ(text(L"ProductFlags2"), L"4294967295");
  EXPECT_EQ(read(L"EstimatedSize"), std::make_pair(DWORD(REG_DWORD), std::wstring(L"13")));
  EXPECT_EQ(text(L"UninstallSubdir"), L"Uninst");
  EXPECT_EQ(read(L"Publisher").first, DWORD(REG_SZ));
  // Type 0 means the value does not exist; an empty setting must not leave an empty value behind.
  EXPECT_EQ(read(L"ShortcutMode").first, 0u);
  EXPECT_EQ(read(L"DisplayIcon").first, 0u);
  EXPECT_EQ(read(L"NotifyURL").first, 0u);
  EXPECT_EQ(text(L"TitleSize"), L"12.5");
  EXPECT_EQ(text(L"CopyrightSize"), L"10");
  EXPECT_EQ(text(L"CopyrightColor"), L"0102AB");
  EXPECT_EQ(text(L"MonoColor"), L"1");
  // With mono_color set there is no bottom colour to store. The reinstall test clears the flag and
  // gets "0", so black is written and not taken for missing.
  EXPECT_EQ(read(L"BottomColor").first, 0u);
  EXPECT_EQ(read(L"BitmapSize").first, 0u);
  EXPECT_EQ(text(L"InstallLocation"), L"C:\\Apps\\Tabby");
  std::wstring date = text(L"InstallDate");
  ASSERT_EQ(date.size(), 8u) << std::string(date.begin(), date.end());
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(date.substr(0, 4), std::to_wstring(now.wYear));
}

// Writes the entry twice to the same key. Values that became empty or zero in between must be
// deleted, not left from the first run, while the bitmap size that did not change stays.
TEST_F(UninstallEntry, ReinstallDropsWhatIsNowEmpty) {
  UninstallEntryValues v = values();
  v.background.mono_color = false;
  v.background.has_bitmap = true;
  v.background.bitmap_size = 7;
  v.background.bitmap_tpi = 96;
  String failures;
  ASSERT_TRUE(write_uninstall_entry(v, failures));
  EXPECT_EQ(text(L"BottomColor"), L"0");
  EXPECT_EQ(text(L"BitmapTPI"), L"96");

  v.publisher_w = String();
  v.version = bytes_of("3");
  v.required_bytes = 0;
  v.background.bitmap_tpi = BITMAP_TPI_NONE;
  ASSERT_TRUE(write_uninstall_entry(v, failures));
  EXPECT_TRUE(failures.is_empty());
  EXPECT_EQ(read(L"Publisher").first, 0u);
  EXPECT_EQ(read(L"EstimatedSize").first, 0u);
  EXPECT_EQ(text(L"DisplayVersion"), L"3");
  EXPECT_EQ(text(L"BitmapSize"), L"7");
  EXPECT_EQ(read(L"BitmapTPI").first, 0u);
  // Left from the first run: a version without a dot writes neither number.
  EXPECT_EQ(text(L"VersionMajor"), L"2");
}

// On a new key a version without a dot leaves both numbers absent; the reinstall test covers the
// key that already has them.
TEST_F(UninstallEntry, VersionWithoutDotWritesNoNumbers) {
  UninstallEntryValues v = values();
  v.version = bytes_of("7");
  String failures;
  ASSERT_TRUE(write_uninstall_entry(v, failures));
  EXPECT_EQ(read(L"VersionMajor").first, 0u);
  EXPECT_EQ(read(L"VersionMinor").first, 0u);
}

TEST_F(UninstallEntry, CustomValues) {
  // The entry values hold only a pointer to this list, so it has to live until the write is done.
  Deque<CustomValue> custom;
  auto add = [&](const std::string& n, uint8_t kind, const std::string& value) {
    CustomValue* c = custom.add_new();
    c->name = bytes_of(n);
    c->kind = kind;
    c->value = bytes_of(value);
  };
  add("Plain", CUSTOM_VALUE_TEXT, "one");
  add("Expand", CUSTOM_VALUE_EXPAND_TEXT, "%TEMP%\\x");
  // Above the signed 32-bit limit but within a DWORD, so the text must be converted as unsigned.
  add("Number", CUSTOM_VALUE_NUMBER, "4000000000");
  add("Zero", CUSTOM_VALUE_NUMBER, "0");
  add("Empty", CUSTOM_VALUE_TEXT, "");
  // A name that starts with a registry root is written to that key instead of the entry, and the
  // missing keys on the way are created.
  add(scratch.full_ansi(L"Outside\\Deeper") + "\\Far", CUSTOM_VALUE_TEXT, "far");
  // The root is unknown, so this value cannot be saved. The write as a whole still returns true
  // and the problem shows up only in failures.
  add("\\HKNOWHERE\\a\\b", CUSTOM_VALUE_TEXT, "x");
  UninstallEntryValues v = values();
  v.custom_values = &custom;
  String failures;
  ASSERT_TRUE(write_uninstall_entry(v, failures));
  EXPECT_EQ(read(L"Plain"), std::make_pair(DWORD(REG_SZ), std::wstring(L"one")));
  EXPECT_EQ(read(L"Expand").first, DWORD(REG_EXPAND_SZ));
  EXPECT_EQ(read(L"Number"), std::make_pair(DWORD(REG_DWORD), std::wstring(L"4000000000")));
  EXPECT_EQ(read(L"Zero").first, 0u);
  EXPECT_EQ(read(L"Empty").first, 0u);
  EXPECT_EQ(read(L"Far", L"Outside\\Deeper"), std::make_pair(DWORD(REG_SZ), std::wstring(L"far")));
  // rfind with position 0 tests for a prefix. What follows is the system's own message, which
  // differs by language.
  EXPECT_EQ(std_of(failures).rfind("Failed to save data in registry key \"\\HKNOWHERE\\a\\b\": ", 0), 0u)
      << std_of(failures);
}

TEST_F(UninstallEntry, UnsavedEntryIsReported) {
  // A root that is no open key: the entry cannot be created.
  installer_machine_root_set(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0xDEAD0)));
  String failures;
  EXPECT_FALSE(write_uninstall_entry(values(), failures));
  // The valid root returns before the checks, so a failing ASSERT below cannot leave the invalid
  // one in place.
  installer_machine_root_set(root);
  std::string f = std_of(failures);
  EXPECT_EQ(f.rfind("System error: ", 0), 0u) << f;
  const std::string tail =
      "\r\n\r\nUnable to save the uninstall information to the registry.  Uninstall will not work properly.\r\n\r\n";
  // Must come before the substr: with a shorter text the subtraction would wrap around to a huge
  // position.
  ASSERT_GE(f.size(), tail.size());
  EXPECT_EQ(f.substr(f.size() - tail.size()), tail);
}

// Sizes round up to whole clusters: 4097 in clusters of 512 takes 9, or 4608 bytes. Zero bytes
// stay zero, and a cluster size of 0 counts as 4096, so 10 bytes take 4096. The size texts carry
// no needless zeros or decimal point.
TEST(UninstallEntrySizes, ClusterRoundingAndSizeTexts) {
  EXPECT_EQ(cluster_rounded_size(0, 4096), 0);
  EXPECT_EQ(cluster_rounded_size(1, 4096), 4096);
  EXPECT_EQ(cluster_rounded_size(4096, 4096), 4096);
  EXPECT_EQ(cluster_rounded_size(4097, 512), 4608);
  EXPECT_EQ(cluster_rounded_size(10, 0), 4096);
  EXPECT_EQ(std_of(size_setting_text(12.5)), "12.5");
  EXPECT_EQ(std_of(size_setting_text(10)), "10");
  EXPECT_EQ(std_of(size_setting_text(0)), "0");
  EXPECT_EQ(std_of(size_setting_text(8.125)), "8.125");
}

}  // namespace
