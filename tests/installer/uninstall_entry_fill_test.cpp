// The uninstall entry's values taken from the script, and the registry
// value that records the install folder.
#include "installer/uninstall_entry_fill.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/pack/script_writer.h"
#include "tests/installer/installer_test_support.h"

namespace {

// The flag and the data are both required: a flag with no bytes and bytes with no flag each count
// as no bitmap.
TEST(UninstallEntryFill, BitmapKeptOnlyWithItsFlagAndData) {
  const struct {
    uint64_t flags;
    const char* bitmap;
    bool kept;
  } cases[] = {
      {PRODUCT_BACKGROUND_BITMAP, "BM", true},
      {PRODUCT_BACKGROUND_BITMAP, "", false},
      {0, "BM", false},
  };
  for (const auto& c : cases) {
    SetupScript s = new_setup_script(L"Fill");
    s.product_flags = c.flags;
    s.background_bitmap.assign(c.bitmap);
    s.bitmap_tpi = 0xFFFFFFFFu;
    EXPECT_EQ(uninstall_entry_background(s, false).has_bitmap, c.kept) << c.flags << " " << c.bitmap;
    // A TPI of all bits set is the "not stored" setting.
    EXPECT_EQ(uninstall_entry_background(s, false).bitmap_tpi, BITMAP_TPI_NONE);
  }
}

TEST(UninstallEntryFill, InstallPathValueByRootForm) {
  // The process id keeps test runs at the same time from sharing a key.
  std::wstring key = L"Software\\QxFillPath" + std::to_wstring(GetCurrentProcessId());
  std::string key_8(key.begin(), key.end());
  // The last part of each path is the value name and the middle part the key. The root may be
  // short, long or preceded by a backslash; an unknown root must write nothing and return false.
  const struct {
    std::string path;
    bool written;
  } cases[] = {
      {"HKCU\\" + key_8 + "\\Short", true},
      {"\\HKCU\\" + key_8 + "\\Leading", true},
      {"HKEY_CURRENT_USER\\" + key_8 + "\\Long", true},
      {"NOROOT\\" + key_8 + "\\None", false},
  };
  String folder_w = wide_of(L"C:\\Programs\\Caf\u00E9");
  for (const auto& c : cases) {
    EXPECT_EQ(install_path_value_write(String(c.path.c_str()), folder_w), c.written) << c.path;
    if (!c.written) continue;
    // Takes what follows the last backslash, for example "Short", as the value to look up.
    std::wstring name(c.path.begin() + c.path.rfind('\\') + 1, c.path.end());
    wchar_t read[MAX_PATH] = {};
    // RegGetValueW counts in bytes, not characters.
    DWORD size = sizeof read;
    DWORD type = 0;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY, &type, read, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(read), L"C:\\Programs\\Caf\u00E9");
  }
  // The values were written to the real HKEY_CURRENT_USER, so the test removes its key itself.
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
