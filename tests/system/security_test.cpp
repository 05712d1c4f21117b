// Security and access rights: grants, their error codes, the administrator
// test and the degraded answers without the security functions.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <string>
#include <vector>

#include "qx/system/path_text.h"
#include "qx/system/security.h"
#include "registry_test_support.h"
#include "system_test_support.h"

namespace {

String path_from_wide_text(const std::wstring& w) { return path_from_wide(W(w.c_str()), 0); }

// The current user's SID, read directly from the token.
std::vector<BYTE> own_sid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  DWORD size = 0;
  // The first call has no buffer and only reports the size needed; the second fills a block of
  // that size.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> info(size);
  GetTokenInformation(token, TokenUser, info.data(), size, &size);
  CloseHandle(token);
  PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
  // The SID lies inside the info block, which goes away on return, so its bytes are copied out. A
  // SID holds no pointers, so the copy is valid by itself.
  return std::vector<BYTE>(static_cast<BYTE*>(sid), static_cast<BYTE*>(sid) + GetLengthSid(sid));
}

// A copy of one access entry that stays usable after the descriptor it was read from is gone. When
// own and everyone are both false, the entry belongs to some other account.
struct AceView {
  BYTE type;
  BYTE flags;
  DWORD mask;
  bool own;
  bool everyone;
};

// Reads the access list of a key in its stored order. The result is empty when the key cannot be
// opened or read, but also when it has no list at all, so callers have to check for entries first.
std::vector<AceView> key_aces(HKEY root, const std::string& name) {
  std::vector<AceView> out;
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, name.c_str(), 0, READ_CONTROL, &k) != ERROR_SUCCESS) return out;
  DWORD size = 0;
  RegGetKeySecurity(k, DACL_SECURITY_INFORMATION, nullptr, &size);
  // At least one byte, so that data() points to real storage even if the size query gave 0.
  std::vector<BYTE> sd(size ? size : 1);
  LONG error = RegGetKeySecurity(k, DACL_SECURITY_INFORMATION, sd.data(), &size);
  RegCloseKey(k);
  if (error != ERROR_SUCCESS) return out;
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(sd.data(), &present, &dacl, &defaulted);
  if (!present || !dacl) return out;
  std::vector<BYTE> me = own_sid();
  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD everyone_size = sizeof everyone;
  CreateWellKnownSid(WinWorldSid, nullptr, everyone, &everyone_size);
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    // Allowed and denied entries share one layout of header, mask and SID, so one structure reads
    // both. SidStart is the first part of the SID itself, hence its address is taken.
    ACCESS_ALLOWED_ACE* ace = nullptr;
    GetAce(dacl, i, reinterpret_cast<void**>(&ace));
    PSID sid = reinterpret_cast<PSID>(&ace->SidStart);
    out.push_back({ace->Header.AceType, ace->Header.AceFlags, ace->Mask, EqualSid(sid, me.data()) != 0,
                   EqualSid(sid, everyone) != 0});
  }
  return out;
}

// Gives the key a DACL that denies the current user writing and allows
// reading.
bool deny_current_user(HKEY root, const std::string& name) {
  std::vector<BYTE> me = own_sid();
  // Room for the header and two entries. With a SID of 28 bytes this is 8 + 2 * (12 + 28) = 88
  // bytes. The structure size already counts the first 4 bytes of the SID, so 80 are really used.
  DWORD acl_size = sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) + static_cast<DWORD>(me.size()));
  std::vector<BYTE> acl_block(acl_size);
  PACL acl = reinterpret_cast<PACL>(acl_block.data());
  if (!InitializeAcl(acl, acl_size, ACL_REVISION)) return false;
  // The denial goes in first, as Windows checks entries in order and the test looks for it at
  // index 0.
  if (!AddAccessDeniedAce(acl, ACL_REVISION, KEY_SET_VALUE, me.data())) return false;
  // WRITE_DAC stays among the allowed rights so that the grant under test can still replace this
  // list.
  if (!AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ | READ_CONTROL | WRITE_DAC | WRITE_OWNER, me.data()))
    return false;
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  // The descriptor only points to the list, so acl_block has to live until RegSetKeySecurity has
  // run.
  SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, name.c_str(), 0, WRITE_DAC, &k) != ERROR_SUCCESS) return false;
  LONG error = RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, &sd);
  RegCloseKey(k);
  return error == ERROR_SUCCESS;
}

// The codes are those of Windows: 2 for a missing file, 3 for a missing folder, 123 for an invalid
// name and 87 for an invalid parameter. The narrow and wide forms must agree.
TEST(Security, ErrorCodesOfTheFileGrants) {
  ScratchFolder folder;
  EXPECT_EQ(123u, grant_file_full_access(nullptr, nullptr));
  String missing = path_from_wide_text(folder.file(L"missing.txt"));
  EXPECT_EQ(2u, grant_file_full_access(&missing, nullptr));
  EXPECT_EQ(2u, grant_file_full_access_w(folder.file(L"missing.txt").c_str(), nullptr));
  EXPECT_EQ(3u, grant_folder_full_access_w(folder.file(L"nofolder").c_str(), nullptr));
  EXPECT_EQ(3u, grant_folder_full_access(path_from_wide_text(folder.file(L"nofolder")), nullptr));
  EXPECT_EQ(87u, grant_full_access(nullptr, SECURITY_OBJECT_FILE, nullptr));
  EXPECT_EQ(87u, copy_file_security_w(nullptr, L"x"));
}

// Puts a denial on a private key, grants full access, then reads the list back. The grant has to
// remove the denial, because one left in front would still block writing.
TEST(Security, GrantOnAKeyReplacesTheDenialOfTheUser) {
  PrivateRegistryKey reg;
  // create() hands over an open handle. Only the key is needed here, so the handle is closed at
  // once.
  RegCloseKey(reg.create());
  ASSERT_TRUE(deny_current_user(HKEY_CURRENT_USER, reg.name()));
  std::vector<AceView> before = key_aces(HKEY_CURRENT_USER, reg.name());
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(ACCESS_DENIED_ACE_TYPE, before[0].type);
  std::string object = "CURRENT_USER\\" + reg.name();
  // No account is named, and the entry looked for below has to carry the SID of the current user.
  EXPECT_EQ(0u, grant_registry_key_full_access(object.c_str(), nullptr));
  std::vector<AceView> after = key_aces(HKEY_CURRENT_USER, reg.name());
  bool denied = false, granted = false;
  for (const AceView& a : after) {
    if (a.type == ACCESS_DENIED_ACE_TYPE) denied = true;
    // The low two bits of the flags are object and container inheritance; other flags are ignored.
    // Full access may read back as the specific key rights or as GENERIC_ALL, and extra bits do no
    // harm.
    if (a.type == ACCESS_ALLOWED_ACE_TYPE && a.own && (a.flags & 3) == GRANT_INHERITANCE &&
        (a.mask == KEY_ALL_ACCESS || a.mask == GENERIC_ALL || (a.mask & KEY_ALL_ACCESS) == KEY_ALL_ACCESS))
      granted = true;
    EXPECT_FALSE(a.everyone);
  }
  EXPECT_FALSE(denied);
  EXPECT_TRUE(granted);
}

// The folder grant of the installer names the world group by its
// well-known SID, so it holds on a system whose group has another name.
TEST(Security, FolderGrantToTheWorldGroup) {
  ScratchFolder folder;
  std::wstring path = folder.file(L"shared");
  ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
  EXPECT_EQ(0u, grant_folder_full_access_world_w(path.c_str()));
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                                 nullptr, &dacl, nullptr, &sd));
  BYTE world[SECURITY_MAX_SID_SIZE];
  DWORD world_size = sizeof world;
  ASSERT_TRUE(CreateWellKnownSid(WinWorldSid, nullptr, world, &world_size));
  bool granted = false;
  // A missing list gives no turns of the loop, so granted stays false and the test fails below.
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    GetAce(dacl, i, reinterpret_cast<void**>(&ace));
    // Both inheritance flags are required, so that files and subfolders created later in the
    // folder receive the grant too.
    if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && EqualSid(reinterpret_cast<PSID>(&ace->SidStart), world) &&
        (ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ==
            (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE))
      granted = true;
  }
  // The list lies inside this block, so it is released only after the loop.
  if (sd) LocalFree(sd);
  EXPECT_TRUE(granted);
  EXPECT_EQ(3u, grant_folder_full_access_world_w(folder.file(L"nofolder").c_str()));
  EXPECT_EQ(123u, grant_folder_full_access_world_w(nullptr));
}

// The forgotten functions affect the whole process, so they are loaded again before the test ends.
// Only EXPECT checks stand in between, because a failing ASSERT would return early and leave later
// tests without them.
TEST(Security, MissingFunctionsDegradeToCodes) {
  security_functions_forget();
  // 1157 is the Windows code for a library that was not found. The helpers that return a bool
  // leave 120, call not implemented, as the last error.
  EXPECT_EQ(1157u, grant_full_access_w(L"C:\\x", SECURITY_OBJECT_FILE, nullptr));
  EXPECT_EQ(1157u, copy_file_security_w(L"C:\\a", L"C:\\b"));
  SID_Holder sid;
  EXPECT_FALSE(everyone_sid(sid));
  EXPECT_EQ(120u, GetLastError());
  EXPECT_FALSE(enable_privilege("SeRestorePrivilege", true, nullptr));
  EXPECT_EQ(120u, GetLastError());
  // Without the functions the answer cannot be worked out, so the argument comes back as the
  // result.
  EXPECT_TRUE(user_is_admin(true));
  EXPECT_FALSE(user_is_admin(false));
  security_functions_reload();
  EXPECT_TRUE(everyone_sid(sid));
}

// Wine runs the tests as an administrator: measured, not assumed from
// the default.
TEST(Security, CurrentUserIsAnAdministratorUnderWine) {
  EXPECT_TRUE(user_is_admin(false));
  SID_Holder me;
  EXPECT_TRUE(current_user_sid(me));
  SID_Holder admins;
  EXPECT_TRUE(administrators_sid(admins));
}

// File access lists need extended attributes on the host; without them the
// read-back shows no list and the case is skipped.
TEST(Security, FileGrantAndCopy) {
  ScratchFolder folder;
  std::wstring a = folder.file(L"a.txt"), b = folder.file(L"b.txt");
  ASSERT_TRUE(ScratchFolder::write(a, "a"));
  ASSERT_TRUE(ScratchFolder::write(b, "b"));
  // The result is kept and not checked yet, as it means something only once the host is known to
  // store access lists.
  DWORD granted = grant_file_full_access_w(a.c_str(), nullptr);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  DWORD read = GetNamedSecurityInfoW(a.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                     nullptr, &sd);
  // Worked out before the descriptor is released, because dacl points into it.
  bool has_list = read == ERROR_SUCCESS && dacl && dacl->AceCount > 0;
  if (sd) LocalFree(sd);
  if (!has_list) GTEST_SKIP() << "no file access lists on this host (grant gave " << granted << ")";
  EXPECT_EQ(0u, granted);
  EXPECT_EQ(0u, copy_file_security_w(a.c_str(), b.c_str()));
}

}  // namespace
