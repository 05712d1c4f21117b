// Security and access rights over the run-time table of advapi32 functions.
#include "qx/system/security.h"

#include <aclapi.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>

#include "qx/core/dynamic_library.h"
#include "qx/system/path_text.h"

namespace {

// The security functions, resolved at run time.
#define QX_SECURITY_FUNCTIONS(X)                                                   \
  X(OpenProcessToken) X(LookupPrivilegeValueA) X(AdjustTokenPrivileges)          \
  X(GetNamedSecurityInfoA) X(GetNamedSecurityInfoW) X(SetNamedSecurityInfoA)     \
  X(SetNamedSecurityInfoW) X(SetEntriesInAclA) X(InitializeAcl)                  \
  X(AllocateAndInitializeSid) X(InitializeSecurityDescriptor) X(GetLengthSid)    \
  X(AddAccessAllowedAce) X(SetSecurityDescriptorDacl) X(SetSecurityDescriptorGroup) \
  X(SetSecurityDescriptorOwner) X(IsValidSecurityDescriptor) X(AccessCheck)      \
  X(FreeSid) X(DuplicateToken) X(GetTokenInformation) X(CreateWellKnownSid)      \
  X(DeleteAce) X(GetAclInformation) X(GetAce) X(CopySid) X(OpenThreadToken)      \
  X(EqualSid) X(LookupAccountNameA)

// Changes owners and access lists of named objects and queries user tokens, through function
// pointers taken from advapi32.dll at run time. Everything shares the table fn, which
// load_advapi32 fills on first need; an entry may stay null, so each is tested before it is
// called. A grant runs in a fixed order: take ownership, read the access list, find the trustee's
// SID, drop its deny entries, merge in an allow entry, write the list back. The holder classes
// release SIDs and tokens on return, while descriptors and lists allocated by the system are freed
// by hand with LocalFree.
struct SecurityFunctions {
// decltype takes the pointer type, calling convention included, from the SDK prototype. Its
// operand is never evaluated, so naming the function here creates no import of it.
#define QX_DECLARE(name) decltype(&::name) name = nullptr;
  QX_SECURITY_FUNCTIONS(QX_DECLARE)
#undef QX_DECLARE
};

SecurityFunctions fn;
bool tried = false;
bool loaded = false;

// True tells only that the DLL was loaded. The single lookups are not checked here, which is why
// callers test the pointers they need as well.
bool resolve() {
  HMODULE module = load_library("advapi32.dll", LOAD_FROM_SYSTEM);
  if (!module) return false;
// The same list drives members and lookups, with #name supplying the export's text, so a function
// added to the list is declared and resolved together.
#define QX_RESOLVE(name) proc_get(module, #name, &fn.name);
  QX_SECURITY_FUNCTIONS(QX_RESOLVE)
#undef QX_RESOLVE
  return true;
}

constexpr DWORD kMissing = ERROR_MOD_NOT_FOUND + 1031;  // 1157: a library file is missing
static_assert(kMissing == 1157);

// Returns from the enclosing function, so it has to stand before anything there that must be
// released by hand. `missing` is evaluated only when the entry is null; missing_bool() therefore
// sets the last error just in that case.
#define QX_NEED(name, missing)      \
  do {                              \
    load_advapi32();                \
    if (!fn.name) return (missing); \
  } while (0)


bool missing_bool() {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}

// Token of the current process.
bool open_own_token(DWORD access, HandleHolder& token) {
  if (!load_advapi32() || !fn.OpenProcessToken) return missing_bool();
  return fn.OpenProcessToken(GetCurrentProcess(), access, &token.handle) != 0;
}

// The trustee of a grant: the named account, else the current user.
bool trustee_sid(const char* account, SID_Holder& out) {
  // A named account that cannot be looked up fails the call; there is no fallback to the current
  // user.
  if (account && *account) return account_sid(account, out);
  return current_user_sid(out);
}

// Removes the access-denied entries for sid; the number removed.
int remove_denials(PACL acl, PSID sid) {
  if (!acl || !fn.GetAclInformation || !fn.GetAce || !fn.DeleteAce || !fn.EqualSid) return 0;
  ACL_SIZE_INFORMATION info{};
  if (!fn.GetAclInformation(acl, &info, sizeof info, AclSizeInformation)) return 0;
  int removed = 0;
  // Runs from the last entry down because DeleteAce moves the later entries up one place: after
  // deleting index 2, indexes 1 and 0 still name the entries not yet seen. Testing before the
  // decrement also ends the unsigned count at zero and skips an empty list.
  for (DWORD i = info.AceCount; i-- > 0;) {
    void* ace = nullptr;
    if (!fn.GetAce(acl, i, &ace) || !ace) continue;
    auto* header = static_cast<ACE_HEADER*>(ace);
    // The cast below holds for this entry type. Deny entries of other types, such as the
    // object-specific one, have their own type value and stay in the list.
    if (header->AceType != ACCESS_DENIED_ACE_TYPE) continue;
    auto* denied = static_cast<ACCESS_DENIED_ACE*>(ace);
    // The SID lies inside the entry itself, and SidStart is its first DWORD, so the address of
    // that field serves as the SID pointer.
    if (!fn.EqualSid(reinterpret_cast<PSID>(&denied->SidStart), sid)) continue;
    if (fn.DeleteAce(acl, i)) ++removed;
  }
  return removed;
}

// On success *dacl points into *descriptor. The caller frees only the descriptor, with LocalFree,
// and only after its last use of the list. The character size picks the A or W function at compile
// time.
template <class Char>
DWORD get_dacl(const Char* name, int type, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) {
  if constexpr (sizeof(Char) == 1) {
    QX_NEED(GetNamedSecurityInfoA, kMissing);
    return fn.GetNamedSecurityInfoA(name, static_cast<SE_OBJECT_TYPE>(type), DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, dacl, nullptr, descriptor);
  } else {
    QX_NEED(GetNamedSecurityInfoW, kMissing);
    return fn.GetNamedSecurityInfoW(name, static_cast<SE_OBJECT_TYPE>(type), DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, dacl, nullptr, descriptor);
  }
}

// `what` decides which parts are written: with OWNER_SECURITY_INFORMATION the null dacl is
// ignored, with DACL_SECURITY_INFORMATION the null owner is. The const_cast is there because the
// system declares the name parameter as non-const.
template <class Char>
DWORD set_named(const Char* name, int type, SECURITY_INFORMATION what, PSID owner, PACL dacl) {
  if constexpr (sizeof(Char) == 1) {
    QX_NEED(SetNamedSecurityInfoA, kMissing);
    return fn.SetNamedSecurityInfoA(const_cast<char*>(name), static_cast<SE_OBJECT_TYPE>(type), what, owner,
                                    nullptr, dacl, nullptr);
  } else {
    QX_NEED(SetNamedSecurityInfoW, kMissing);
    return fn.SetNamedSecurityInfoW(const_cast<wchar_t*>(name), static_cast<SE_OBJECT_TYPE>(type), what, owner,
                                    nullptr, dacl, nullptr);
  }
}

template <class Char>
DWORD take_ownership_any(const Char* name, int type) {
  if (!name) return ERROR_INVALID_PARAMETER;
  SID_Holder user;
  if (!current_user_sid(user)) return ERROR_NO_TOKEN;
  // The results are ignored on purpose of the flow: a user who already may change the owner needs
  // neither privilege, so set_named alone decides the outcome. Both are switched off again whether
  // or not it succeeded.
  enable_privilege("SeTakeOwnershipPrivilege", true, nullptr);
  enable_privilege("SeRestorePrivilege", true, nullptr);
  DWORD result = set_named(name, type, OWNER_SECURITY_INFORMATION, user.sid, nullptr);
  enable_privilege("SeRestorePrivilege", false, nullptr);
  enable_privilege("SeTakeOwnershipPrivilege", false, nullptr);
  return result;
}

// The grant to the trustee that `resolve` fills in.
template <class Char, class Resolve>
DWORD grant_to(const Char* name, int type, Resolve resolve) {
  if (!name) return ERROR_INVALID_PARAMETER;
  // Comes first because an object's owner may read and change its access list even when the list
  // itself denies that. A failure is not returned; the object may still be open to the user, and
  // the calls below report it if not.
  take_ownership_any(name, type);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = get_dacl(name, type, &dacl, &descriptor);
  if (error != ERROR_SUCCESS) return error;
  SID_Holder trustee;
  if (!resolve(trustee)) {
    if (descriptor) LocalFree(descriptor);
    return ERROR_NONE_MAPPED;
  }
  // Denials go before the grant, since a deny entry standing ahead of the allow entry would win
  // over it. The list is edited in place, inside the descriptor's memory, and reaches the object
  // only through set_named.
  int removed = remove_denials(dacl, trustee.sid);
  DWORD result;
  if (!fn.SetEntriesInAclA) {
    // Without SetEntriesInAclA no allow entry can be built, but removed denials are still written
    // back. The result stays 1157, because the grant itself did not happen.
    if (removed) set_named(name, type, DACL_SECURITY_INFORMATION, nullptr, dacl);
    result = kMissing;
  } else {
    EXPLICIT_ACCESS_A entry{};
    entry.grfAccessPermissions = GENERIC_ALL;
    // GRANT_ACCESS merges the rights with those the trustee already has, where SET_ACCESS would
    // replace them.
    entry.grfAccessMode = GRANT_ACCESS;
    entry.grfInheritance = GRANT_INHERITANCE;
    entry.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    // With TRUSTEE_IS_SID the name field carries a SID pointer, not text. The trustee holder must
    // therefore live until SetEntriesInAclA returns.
    entry.Trustee.ptstrName = static_cast<char*>(trustee.sid);
    PACL changed = nullptr;
    result = fn.SetEntriesInAclA(1, &entry, dacl, &changed);
    if (result != ERROR_SUCCESS) {
      if (removed) set_named(name, type, DACL_SECURITY_INFORMATION, nullptr, dacl);
    } else {
      // `changed` is a new list from the system, separate from the descriptor, and so needs its
      // own LocalFree. Success without a list is turned into the nonzero code 1, so that it cannot
      // pass for a grant.
      result = changed ? set_named(name, type, DACL_SECURITY_INFORMATION, nullptr, changed) : 1;
    }
    if (changed) LocalFree(changed);
  }
  if (descriptor) LocalFree(descriptor);
  return result;
}

template <class Char>
DWORD grant_any(const Char* name, int type, const char* account) {
  return grant_to(name, type, [account](SID_Holder& trustee) { return trustee_sid(account, trustee); });
}

}  // namespace

bool load_advapi32() {
  if (!tried) {
    // Set before the attempt, so a failed load is remembered too and later calls return false
    // without trying again.
    tried = true;
    loaded = resolve();
  }
  return loaded;
}

void security_functions_forget() {
  fn = SecurityFunctions{};
  // Marks the load as already tried; otherwise the next wrapper would fill the table again through
  // load_advapi32.
  tried = true;
  loaded = false;
}

void security_functions_reload() {
  fn = SecurityFunctions{};
  tried = false;
  load_advapi32();
}

void SID_Holder::reset() {
  // The two kinds of memory must not be mixed: FreeSid for AllocateAndInitializeSid, free() for
  // malloc blocks. Clearing both fields makes a second reset do nothing and lets the next owner
  // start with `allocated` false.
  if (sid) {
    if (allocated) {
      if (fn.FreeSid) fn.FreeSid(sid);
    } else {
      std::free(sid);
    }
  }
  sid = nullptr;
  allocated = false;
}

bool SID_Holder::copy_from(PSID other) {
  // The old SID is freed before the copy, so `other` must not be the one this holder owns.
  reset();
  if (!other || !fn.GetLengthSid || !fn.CopySid) return missing_bool();
  DWORD length = fn.GetLengthSid(other);
  void* block = std::malloc(length);
  if (!block) return false;
  if (!fn.CopySid(length, block, other)) {
    std::free(block);
    return false;
  }
  sid = block;
  return true;
}

void HandleHolder::reset() {
  // Opening functions write straight into `handle`, so a holder that already owns one has to be
  // reset before it is passed to them again.
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

bool enable_privilege(const char* privilege, bool enable, HANDLE process) {
  load_advapi32();
  if (!fn.OpenProcessToken || !fn.LookupPrivilegeValueA || !fn.AdjustTokenPrivileges) return missing_bool();
  HandleHolder token;
  if (!fn.OpenProcessToken(process ? process : GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                           &token.handle)) {
    SetLastError(ERROR_NO_TOKEN);
    return false;
  }
  TOKEN_PRIVILEGES change{};
  change.PrivilegeCount = 1;
  if (!fn.LookupPrivilegeValueA(nullptr, privilege, &change.Privileges[0].Luid)) return false;
  // Zero disables the privilege but leaves it in the token, so that it can be enabled again later.
  change.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  return fn.AdjustTokenPrivileges(token.handle, FALSE, &change, sizeof change, nullptr, nullptr) != 0;
}

bool current_user_sid(SID_Holder& out) {
  out.reset();
  HandleHolder token;
  if (!open_own_token(TOKEN_QUERY, token)) return false;
  if (!fn.GetTokenInformation) return missing_bool();
  DWORD size = 0;
  // This call is meant to fail: with no buffer it only reports the size needed, which the second
  // call then uses.
  fn.GetTokenInformation(token.handle, TokenUser, nullptr, 0, &size);
  if (size < 8) return false;
  void* info = std::malloc(size);
  if (!info) return false;
  // User.Sid points into the info block, so the SID is copied out before the block is freed.
  bool ok = fn.GetTokenInformation(token.handle, TokenUser, info, size, &size) &&
            out.copy_from(static_cast<TOKEN_USER*>(info)->User.Sid);
  std::free(info);
  return ok;
}

bool everyone_sid(SID_Holder& out) {
  out.reset();
  QX_NEED(CreateWellKnownSid, missing_bool());
  // SECURITY_MAX_SID_SIZE has room for a SID of any length, which saves asking for the size first.
  DWORD size = SECURITY_MAX_SID_SIZE;
  void* block = std::malloc(size);
  if (!block) return false;
  if (!fn.CreateWellKnownSid(WinWorldSid, nullptr, block, &size)) {
    std::free(block);
    return false;
  }
  out.sid = block;
  return true;
}

bool administrators_sid(SID_Holder& out) {
  out.reset();
  QX_NEED(AllocateAndInitializeSid, missing_bool());
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  if (!fn.AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                   &out.sid))
    return false;
  // Set only after success, so that reset picks FreeSid for this SID instead of free().
  out.allocated = true;
  return true;
}

bool account_sid(const char* account, SID_Holder& out) {
  out.reset();
  QX_NEED(LookupAccountNameA, missing_bool());
  DWORD sid_size = 0, domain_size = 0;
  SID_NAME_USE use;
  // Asks for both sizes. An unknown account leaves sid_size at 0 and ends the search.
  fn.LookupAccountNameA(nullptr, account, nullptr, &sid_size, nullptr, &domain_size, &use);
  if (!sid_size) return false;
  void* block = std::malloc(sid_size);
  // The domain name is not used afterwards, but the lookup needs a buffer for it.
  char* domain = static_cast<char*>(std::malloc(domain_size + 1));
  bool ok = block && domain && fn.LookupAccountNameA(nullptr, account, block, &sid_size, domain, &domain_size, &use);
  std::free(domain);
  if (!ok) {
    std::free(block);
    return false;
  }
  out.sid = block;
  return true;
}

DWORD take_ownership(const char* name, int type) { return take_ownership_any(name, type); }
DWORD take_ownership_w(const wchar_t* name, int type) { return take_ownership_any(name, type); }

DWORD copy_file_security_w(const wchar_t* source, const wchar_t* destination) {
  if (!source || !destination) return ERROR_INVALID_PARAMETER;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = get_dacl(source, SECURITY_OBJECT_FILE, &dacl, &descriptor);
  if (error != ERROR_SUCCESS) return error;
  // dacl lies inside the source's descriptor, which is therefore freed only after this call. No
  // ownership is taken, so the user must already have the right to change the destination's list.
  error = set_named(destination, SECURITY_OBJECT_FILE, DACL_SECURITY_INFORMATION, nullptr, dacl);
  if (descriptor) LocalFree(descriptor);
  return error;
}

DWORD grant_full_access(const char* name, int type, const char* account) { return grant_any(name, type, account); }
DWORD grant_full_access_w(const wchar_t* name, int type, const char* account) {
  return grant_any(name, type, account);
}

DWORD grant_file_full_access(const String* path, const char* account) {
  if (!path || !path->data) return ERROR_INVALID_NAME;
  // A path starting with '|' is converted by path_to_wide and handled by the wide function; the
  // bar never reaches the ANSI calls below.
  if (path->data[0] == '|') {
    String w = path_to_wide(*path);
    return grant_file_full_access_w(w.c_str_w(), account);
  }
  DWORD attributes = GetFileAttributesA(path->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ERROR_FILE_NOT_FOUND;
  // Clears bits 1, 2 and 4 and keeps the rest: 0x23 (archive, hidden, read-only) becomes 0x20.
  SetFileAttributesA(path->c_str(),
                     attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  return grant_full_access(path->c_str(), SECURITY_OBJECT_FILE, account);
}

DWORD grant_file_full_access_w(const wchar_t* path, const char* account) {
  if (!path) return ERROR_INVALID_NAME;
  if (!PathFileExistsW(path)) return ERROR_FILE_NOT_FOUND;
  DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(path, attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  return grant_full_access_w(path, SECURITY_OBJECT_FILE, account);
}

DWORD grant_folder_full_access(const String& path, const char* account) {
  String w = path_to_wide(path);
  return grant_folder_full_access_w(w.c_str_w(), account);
}

DWORD grant_folder_full_access_w(const wchar_t* path, const char* account) {
  if (!path) return ERROR_INVALID_NAME;
  DWORD attributes = GetFileAttributesW(path);
  // An existing file fails this test as well, since it lacks the directory bit.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_PATH_NOT_FOUND;
  return grant_full_access_w(path, SECURITY_OBJECT_FILE, account);
}

DWORD grant_folder_full_access_world_w(const wchar_t* path) {
  if (!path) return ERROR_INVALID_NAME;
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_PATH_NOT_FOUND;
  // Goes to grant_to directly because the trustee is a well-known SID; grant_any accepts only an
  // account name.
  return grant_to(path, SECURITY_OBJECT_FILE, [](SID_Holder& trustee) { return everyone_sid(trustee); });
}

DWORD grant_registry_key_full_access(const char* name, const char* account) {
  return grant_full_access(name, SECURITY_OBJECT_REGISTRY_KEY, account);
}

bool user_is_admin(bool default_value) {
  load_advapi32();
  if (!fn.OpenThreadToken || !fn.OpenProcessToken || !fn.DuplicateToken || !fn.InitializeSecurityDescriptor ||
      !fn.InitializeAcl || !fn.AddAccessAllowedAce || !fn.SetSecurityDescriptorDacl ||
      !fn.SetSecurityDescriptorGroup || !fn.SetSecurityDescriptorOwner || !fn.IsValidSecurityDescriptor ||
      !fn.AccessCheck || !fn.GetLengthSid)
    return default_value;
  HandleHolder token;
  // An impersonating thread is judged by its own token. ERROR_NO_TOKEN means the thread has none,
  // and only then does the process token stand in; other errors give the default.
  if (!fn.OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_DUPLICATE, TRUE, &token.handle)) {
    if (GetLastError() != ERROR_NO_TOKEN) return default_value;
    if (!fn.OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token.handle)) return default_value;
  }
  HandleHolder impersonation;
  // AccessCheck accepts only an impersonation token, hence the duplicate and the TOKEN_DUPLICATE
  // right requested above.
  if (!fn.DuplicateToken(token.handle, SecurityImpersonation, &impersonation.handle)) return default_value;
  SID_Holder admins;
  if (!administrators_sid(admins)) return default_value;
  SECURITY_DESCRIPTOR descriptor;
  if (!fn.InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) return default_value;
  // ACCESS_ALLOWED_ACE already counts the SID's first DWORD, so this is 4 bytes more than needed:
  // 8 + 12 + 16 = 36 for the 16-byte administrators SID, where 32 would do.
  DWORD acl_size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + fn.GetLengthSid(admins.sid);
  PACL acl = static_cast<PACL>(std::calloc(1, acl_size));
  if (!acl) return default_value;
  bool answer = default_value;
  constexpr DWORD kProbeAccess = 1;
  // Builds a descriptor that allows administrators alone, then asks whether the token gets in.
  // Owner and group are set because AccessCheck rejects a descriptor without them. The descriptor
  // only points to acl and admins.sid, so both must outlive the check.
  if (fn.InitializeAcl(acl, acl_size, ACL_REVISION) &&
      fn.AddAccessAllowedAce(acl, ACL_REVISION, kProbeAccess | 2, admins.sid) &&
      fn.SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
      fn.SetSecurityDescriptorGroup(&descriptor, admins.sid, FALSE) &&
      fn.SetSecurityDescriptorOwner(&descriptor, admins.sid, FALSE) && fn.IsValidSecurityDescriptor(&descriptor)) {
    GENERIC_MAPPING mapping{1, 2, 8, 11};
    uint8_t privileges[sizeof(PRIVILEGE_SET) + 2 * sizeof(LUID_AND_ATTRIBUTES)];
    DWORD privileges_size = sizeof privileges;
    DWORD granted = 0;
    BOOL status = FALSE;
    // The return value tells whether the check ran, status whether access was granted. A failed
    // check keeps the default. Under UAC a filtered administrator token holds the group for denial
    // only and so yields false.
    if (fn.AccessCheck(&descriptor, impersonation.handle, kProbeAccess, &mapping,
                       reinterpret_cast<PPRIVILEGE_SET>(privileges), &privileges_size, &granted, &status))
      answer = status != 0;
  }
  std::free(acl);
  return answer;
}

namespace {

bool token_elevated() {
  HandleHolder token;
  // open_own_token has to come first: it loads the table in which GetTokenInformation is then
  // looked for.
  if (!open_own_token(TOKEN_QUERY, token) || !fn.GetTokenInformation) return true;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  if (!fn.GetTokenInformation(token.handle, TokenElevation, &elevation, sizeof elevation, &size)) return true;
  return elevation.TokenIsElevated != 0;
}

ElevationQuery elevation_query = token_elevated;

}  // namespace

bool process_is_elevated() { return elevation_query(); }

ElevationQuery process_elevation_query_set(ElevationQuery query) {
  ElevationQuery before = elevation_query;
  // Null restores the token query, so elevation_query is never null. Passing the returned value
  // back later undoes the replacement.
  elevation_query = query ? query : token_elevated;
  return before;
}
