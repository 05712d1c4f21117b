// System Restore points around an installation, the process's COM security
// that the System Restore interface needs, and the logged grant of full
// rights on a folder the installation creates.
//
// "srclient.dll" and its SRSetRestorePointW are loaded once and kept; a test
// replaces them (and the folder grant) through seams. Every failure is
// returned with its message; nothing is shown.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

// The system's restore-point request and answer (byte-packed as the system
// declares them).
#pragma pack(push, 1)
struct RestorePointRequest {
  DWORD event_type;
  DWORD restore_point_type;
  int64_t sequence_number;
  wchar_t description[256];
};
struct RestorePointStatus {
  DWORD status;
  int64_t sequence_number;
};
#pragma pack(pop)
static_assert(sizeof(RestorePointRequest) == 528, "RESTOREPOINTINFOW layout");
static_assert(sizeof(RestorePointStatus) == 12, "STATEMGRSTATUS layout");

inline constexpr DWORD RESTORE_EVENT_BEGIN = 100;
inline constexpr DWORD RESTORE_EVENT_END = 101;
inline constexpr DWORD RESTORE_TYPE_APPLICATION_INSTALL = 0;

using SetRestorePointFunction = BOOL(WINAPI*)(RestorePointRequest*, RestorePointStatus*);

// What a test puts in place of "srclient.dll": whether the library loads,
// and its function (null: missing).
struct RestorePointLibrary {
  bool present = false;
  SetRestorePointFunction set_restore_point = nullptr;
};
const RestorePointLibrary* restore_point_library_set(const RestorePointLibrary* library);

// COM security of the process: execute rights for Administrators, Local
// Service, Network Service, the principal self and Local System. "Already
// set" counts as success. On failure the message (UTF-16) says why.
bool com_security_init(String& message_w);

// What com_security_init creates its SIDs with (the system's unless a test
// replaces it; null restores it).
using AllocateSidFunction = BOOL(WINAPI*)(PSID_IDENTIFIER_AUTHORITY, BYTE, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                          DWORD, DWORD, PSID*);
AllocateSidFunction com_sid_allocator_set(AllocateSidFunction allocate);

// Begins a restore point with the description; on failure the message
// (UTF-16) gives the reason. A point that could not be begun is never ended.
bool restore_point_begin(const String& description_w, String& message_w);
// Ends the begun point; false (nothing called) when none was begun.
bool restore_point_end();
// Forgets a begun point without ending it (for tests).
void restore_point_forget();

// SetSecurityDescriptorDacl bound at run time from "advapi32.dll": 0 on
// success, 87 without a descriptor, 1157 when the function cannot be found,
// E_UNEXPECTED when it throws, else the last error.
DWORD set_descriptor_dacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl, BOOL defaulted);
// What set_descriptor_dacl calls; a test may replace it (null: the system's).
using SetDaclFunction = BOOL(WINAPI*)(PSECURITY_DESCRIPTOR, BOOL, PACL, BOOL);
void set_descriptor_dacl_function_set(SetDaclFunction function, bool replaced);

// ProductFlags bit: folders the installation creates get full rights for
// every user.
inline constexpr uint64_t PRODUCT_GRANT_FOLDER_RIGHTS = 1ull << 50;
// With PRODUCT_GRANT_FOLDER_RIGHTS: logs the grant, grants every user full
// access on the folder (UTF-16), logs "OK" or the failure.
void grant_folder_rights_logged(const String& folder_w);
// The grant itself (the system's unless a test replaces it): 0 or the code.
using FolderGrantFunction = DWORD (*)(const wchar_t* folder_w);
FolderGrantFunction folder_grant_set(FolderGrantFunction grant);
