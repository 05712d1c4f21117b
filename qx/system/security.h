// Security and access rights: full control for the program's own files,
// folders and registry keys, copying a file's access list to its
// replacement, privileges, and whether the user is an administrator.
//
// The security functions of advapi32.dll are looked up once, at first need,
// from a table; a missing one degrades to a code (1157, "a library file is
// missing"; or false with last error 120 for those that answer with a bool)
// instead of a failure to start. Nothing here shows a message.
//
// Granting access names one trustee: the account the caller gives, or the
// current user when none is given. Only access-denied entries for that
// trustee are removed; no group (and never Everyone) is granted anything.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

// Object types of the system's named-object functions.
enum : int {
  SECURITY_OBJECT_FILE = 1,          // SE_FILE_OBJECT: file or folder
  SECURITY_OBJECT_REGISTRY_KEY = 4,  // SE_REGISTRY_KEY: "CURRENT_USER\..."
};
// Inheritance of the allow entry a grant adds: objects and sub-containers.
constexpr DWORD GRANT_INHERITANCE = 3;  // SUB_CONTAINERS_AND_OBJECTS_INHERIT

// Loads advapi32.dll once and resolves the table; true when it loaded.
bool load_advapi32();
// Test seam: forget every resolved function (each wrapper then answers as
// for a missing entry) or look them up again.
void security_functions_forget();
void security_functions_reload();

// Owns a SID: FreeSid for one from AllocateAndInitializeSid, else free().
class SID_Holder {
 public:
  PSID sid = nullptr;
  bool allocated = false;
  SID_Holder() = default;
  SID_Holder(const SID_Holder&) = delete;
  SID_Holder& operator=(const SID_Holder&) = delete;
  ~SID_Holder() { reset(); }
  void reset();
  // Takes a copy of another SID (heap).
  bool copy_from(PSID other);
};

// Owns a kernel handle (a token).
class HandleHolder {
 public:
  HANDLE handle = nullptr;
  HandleHolder() = default;
  HandleHolder(const HandleHolder&) = delete;
  HandleHolder& operator=(const HandleHolder&) = delete;
  ~HandleHolder() { reset(); }
  void reset();
};

// Enables or disables a privilege of a process (the current one for null).
bool enable_privilege(const char* privilege, bool enable, HANDLE process);
bool current_user_sid(SID_Holder& out);
bool everyone_sid(SID_Holder& out);
bool administrators_sid(SID_Holder& out);
// The SID of an account name (LookupAccountNameA).
bool account_sid(const char* account, SID_Holder& out);

// Makes the current user the owner; the system's error code, 1008 when the
// user's SID cannot be had.
DWORD take_ownership(const char* name, int type);
DWORD take_ownership_w(const wchar_t* name, int type);
// The source file's access list set on the destination; 87 for a null name.
DWORD copy_file_security_w(const wchar_t* source, const wchar_t* destination);

// Full control for the trustee (account, or the current user for null or
// ""): ownership taken, the trustee's deny entries removed, an allow entry
// with GENERIC_ALL and GRANT_INHERITANCE added. 0 or the error code.
DWORD grant_full_access(const char* name, int type, const char* account);
DWORD grant_full_access_w(const wchar_t* name, int type, const char* account);
// 123 for a null name, 2 for a missing file; read-only, hidden and system
// attributes are removed first.
DWORD grant_file_full_access(const String* path, const char* account);
DWORD grant_file_full_access_w(const wchar_t* path, const char* account);
// 3 for a missing folder.
DWORD grant_folder_full_access(const String& path, const char* account);
DWORD grant_folder_full_access_w(const wchar_t* path, const char* account);
// The same for the well-known world group, whatever its name is in the
// system's language.
DWORD grant_folder_full_access_world_w(const wchar_t* path);
DWORD grant_registry_key_full_access(const char* name, const char* account);

// Member of the local Administrators group; the default when the test
// cannot be made.
bool user_is_admin(bool default_value);

// Whether the process runs elevated (its token's elevation); a token that
// cannot be read counts as elevated.
bool process_is_elevated();
// Test seam: answers in place of the token (null: the token).
using ElevationQuery = bool (*)();
ElevationQuery process_elevation_query_set(ElevationQuery query);
