// Operating-system facts: the name text and version bit of injected
// records, the real answer under WINE, and the cached remote-session test.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "qx/system/os_version.h"
#include "registry_test_support.h"
#include "system_test_support.h"

namespace {

// The metric hook takes only an index, so tests choose its answer through this variable. It
// outlives a test; RemoteSession leaves it at 0.
int remote_metric = 0;
int metric_stand_in(int index) { return index == SM_REMOTESESSION ? remote_metric : 0; }

// Builds a seam from the facts most tests vary. The `s{}` start leaves the remaining fields, such
// as wine_version and session_id, zero or null until a test sets them.
OS_VersionSeam record(DWORD platform, DWORD major, DWORD minor, BYTE product_type, const char* sp, uint32_t kind,
                      bool is64) {
  OS_VersionSeam s{};
  s.version.dwPlatformId = platform;
  s.version.dwMajorVersion = major;
  s.version.dwMinorVersion = minor;
  s.version.wProductType = product_type;
  // Copies at most size minus one characters; the last byte is still zero from `s{}`, so even a
  // text that is too long ends properly.
  std::strncpy(s.version.szCSDVersion, sp, sizeof s.version.szCSDVersion - 1);
  s.product_kind = kind;
  s.is_64bit = is64;
  s.system_metric = metric_stand_in;
  return s;
}

// Tests pass the address of a local record, so the seam is taken out after each test, before the
// next one could meet a record that no longer exists.
class OsVersionTest : public ::testing::Test {
 protected:
  void TearDown() override { os_version_seam_set(nullptr); }
};

struct NameCase {
  const char* label;
  OS_VersionSeam seam;
  int flags;
  const char* expected;
};

// The short form drops the edition and "x64" but keeps the service pack, which needs its own flag
// to go. The product type picks the server name for 10.0, and the blank in front of " A" does not
// turn into two blanks in "Windows 98 A".
TEST_F(OsVersionTest, NameTexts) {
  const NameCase cases[] = {
      {"7 SP1 x64 Ultimate", record(VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_WORKSTATION, "Service Pack 1", 1, true), 0,
       "Windows 7 Ultimate x64 Service Pack 1"},
      {"short", record(VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_WORKSTATION, "Service Pack 1", 1, true),
       OS_NAME_SHORT, "Windows 7 Service Pack 1"},
      {"short without service pack",
       record(VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_WORKSTATION, "Service Pack 1", 1, true),
       OS_NAME_SHORT | OS_NAME_NO_SERVICE_PACK, "Windows 7"},
      {"XP without service pack", record(VER_PLATFORM_WIN32_NT, 5, 1, VER_NT_WORKSTATION, "", 0, false), 0,
       "Windows XP Professional"},
      {"10 server", record(VER_PLATFORM_WIN32_NT, 10, 0, VER_NT_SERVER, "", 7, true), 0,
       "Windows Server 2016 Server Standard x64"},
      {"98 SE", record(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, " A", 0, false), 0, "Windows 98 A"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    os_version_seam_set(&c.seam);
    String out;
    os_name_text(out, c.flags);
    EXPECT_EQ(c.expected, ns(out));
  }
}

// With a Wine version set, the Windows name becomes what Wine is "reporting as". Product kind 0
// and 32 bits add neither edition nor "x64".
TEST_F(OsVersionTest, WineIsNamedFirst) {
  OS_VersionSeam s = record(VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_WORKSTATION, "", 0, false);
  s.wine_version = "8.0";
  os_version_seam_set(&s);
  String out;
  os_name_text(out, 0);
  EXPECT_EQ("WINE 8.0 reporting as Windows 7", ns(out));
}

struct BitCase {
  DWORD platform, major, minor;
  BYTE type;
  int bit;
};

// The same version number can give different bits: 5.2 is OS_BIT_XP on a workstation and
// OS_BIT_SERVER_2003 on a server. Server 6.1 shares the 2008 bit.
TEST_F(OsVersionTest, VersionBits) {
  const BitCase cases[] = {
      {VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_WORKSTATION, OS_BIT_WIN7},
      {VER_PLATFORM_WIN32_NT, 10, 0, VER_NT_SERVER, OS_BIT_SERVER_2016},
      {VER_PLATFORM_WIN32_NT, 10, 0, VER_NT_WORKSTATION, OS_BIT_WIN10},
      {VER_PLATFORM_WIN32_NT, 5, 2, VER_NT_WORKSTATION, OS_BIT_XP},
      {VER_PLATFORM_WIN32_NT, 5, 2, VER_NT_SERVER, OS_BIT_SERVER_2003},
      {VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_SERVER, OS_BIT_SERVER_2008},
      {VER_PLATFORM_WIN32_NT, 6, 3, VER_NT_SERVER, OS_BIT_SERVER_2012},
      {VER_PLATFORM_WIN32_NT, 4, 0, VER_NT_WORKSTATION, OS_BIT_NT4},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0, OS_BIT_WINME},
  };
  for (const BitCase& c : cases) {
    // The record lives for one pass of the loop only, so the seam is set again in every pass.
    OS_VersionSeam s = record(c.platform, c.major, c.minor, c.type, "", 0, false);
    os_version_seam_set(&s);
    EXPECT_EQ(c.bit, os_version_bit()) << c.major << "." << c.minor;
  }
  OS_VersionSeam seven = record(VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_WORKSTATION, "", 0, false);
  os_version_seam_set(&seven);
  EXPECT_TRUE(os_is_windows7());
  EXPECT_TRUE(os_is_vista_or_later());
  EXPECT_FALSE(os_is_vista());
}

// Injects nothing, so it holds only under a Wine setup that reports Windows 7 Ultimate N x64 with
// Service Pack 1.
TEST_F(OsVersionTest, RealWineAnswer) {
  const char* wine = wine_version();
  // Stops here on null, because the text is appended to a std::string below.
  ASSERT_NE(nullptr, wine);
  String out;
  os_name_text(out, 0);
  EXPECT_EQ(std::string("WINE ") + wine + " reporting as Windows 7 Ultimate N x64 Service Pack 1", ns(out));
  EXPECT_EQ(OS_BIT_WIN7, os_version_bit());
}

// A non-zero metric alone means remote. With metric 0 the session id is compared with
// GlassSessionId, here 1: session 0 is not remote although it differs, session 1 matches and is
// local, and session 2 differs and is remote.
TEST_F(OsVersionTest, RemoteSession) {
  PrivateRegistryKey reg;
  HKEY k = reg.create();
  DWORD glass = 1;
  RegSetValueExA(k, "GlassSessionId", 0, REG_DWORD, reinterpret_cast<BYTE*>(&glass), 4);
  RegCloseKey(k);
  OS_VersionSeam s = record(VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_WORKSTATION, "", 0, false);
  s.terminal_server_root = HKEY_CURRENT_USER;
  // Keeps the name alive in a local, since the seam stores only the c_str() pointer.
  std::string subkey = reg.name();
  s.terminal_server_subkey = subkey.c_str();

  remote_metric = 1;
  s.session_id = 0;
  os_version_seam_set(&s);
  EXPECT_TRUE(is_remote_session());

  remote_metric = 0;
  // Setting the seam again also discards the cached answer; without it the earlier result would be
  // returned once more.
  os_version_seam_set(&s);
  EXPECT_FALSE(is_remote_session());

  s.session_id = 1;
  os_version_seam_set(&s);
  EXPECT_FALSE(is_remote_session());

  s.session_id = 2;
  os_version_seam_set(&s);
  EXPECT_TRUE(is_remote_session());
  // Computed once: later changes are not seen.
  s.session_id = 1;
  remote_metric = 0;
  EXPECT_TRUE(is_remote_session());
}

}  // namespace

namespace {

// Works on the real key under HKEY_CURRENT_USER. `created` remembers whether the key is new, so
// the end of the test can leave an existing key in place.
TEST_F(OsVersionTest, TabletModeIsReadOnce) {
  const char* shell = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ImmersiveShell";
  HKEY k = nullptr;
  DWORD created = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, shell, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                           &created));
  DWORD on = 1;
  RegSetValueExA(k, "TabletMode", 0, REG_DWORD, reinterpret_cast<BYTE*>(&on), 4);
  // A null seam selects the real registry and drops any cached answer, so the next call reads the
  // value just written.
  os_version_seam_set(nullptr);
  EXPECT_TRUE(is_tablet_mode());
  RegDeleteValueA(k, "TabletMode");
  EXPECT_TRUE(is_tablet_mode());  // cached
  // After this reset the value is read afresh, and a missing value counts as off.
  os_version_seam_set(nullptr);
  EXPECT_FALSE(is_tablet_mode());
  RegCloseKey(k);
  if (created == REG_CREATED_NEW_KEY) RegDeleteKeyA(HKEY_CURRENT_USER, shell);
}

}  // namespace
