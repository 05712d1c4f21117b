// Restore points, COM security and the logged folder grant.
#include "installer/restore_point.h"

#include <aclapi.h>

#include <cstdarg>
#include <cwchar>

#include "installer/install_log_writer.h"
#include "installer/installer_globals.h"
#include "qx/core/dynamic_library.h"
#include "qx/system/com_support.h"
#include "qx/system/security.h"
#include "qx/system/system_errors.h"

namespace {

// Opens and closes a System Restore point, sets the COM security needed before that, and grants
// rights on a folder with a log entry. A begin call builds a security descriptor from five SIDs,
// hands it to COM, and then calls the restore library; success leaves a sequence number in module
// state, which the end call consumes. System calls go through replaceable function pointers that
// are plain module variables without locking. Exceptions from the restore, DACL and grant calls
// are turned into messages, codes or a false result.
String text_format(const wchar_t* format, ...) {
  wchar_t buffer[1024];
  va_list arguments;
  va_start(arguments, format);
  int n = _vsnwprintf(buffer, 1023, format, arguments);
  va_end(arguments);
  buffer[1023] = 0;
  String out;
  // _vsnwprintf returns a negative number when the text does not fit. The zero stored at index
  // 1023 then ends the buffer, and the cut text of up to 1023 characters is used.
  out.assign_w(buffer, n < 0 ? static_cast<int>(wcslen(buffer)) : n);
  return out;
}

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// ---- the System Restore library ----

const RestorePointLibrary* replaced_library = nullptr;

const RestorePointLibrary& restore_library() {
  // Checked on every call, so a replacement works even after the system library was loaded. The
  // pointer is borrowed: the replacement must outlive its use.
  if (replaced_library) return *replaced_library;
  // Loaded on first use and kept for the process.
  static const RestorePointLibrary system = [] {
    RestorePointLibrary r;
    HMODULE library = load_library("srclient.dll", LOAD_FROM_SYSTEM);
    // Kept apart from the function pointer so that restore_point_begin can tell a missing library
    // from a library without the function. A failed load is remembered too and not tried again.
    r.present = library != nullptr;
    if (library)
      r.set_restore_point = reinterpret_cast<SetRestorePointFunction>(
          reinterpret_cast<void*>(GetProcAddress(library, "SRSetRestorePointW")));
    return r;
  }();
  return system;
}

// Set together when a point is begun and cleared together when it is ended or forgotten. The
// sequence number means something only while point_open is true.
int64_t open_sequence = 0;
bool point_open = false;

// ---- COM security ----

struct SidRow {
  // How many of the two numbers below form the SID. Administrators needs both, the built-in domain
  // and the group's alias; the other rows use only the first, and their second is 0.
  BYTE count;
  DWORD first;
  DWORD second;
  const wchar_t* failure;
};

// In this order: Administrators, Local Service, Network Service, self,
// Local System.
const SidRow com_sids[] = {
    {2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, L"Unable to create admin SID."},
    {1, SECURITY_LOCAL_SERVICE_RID, 0, L"Unable to create local service SID."},
    {1, SECURITY_NETWORK_SERVICE_RID, 0, L"Unable to create network service SID."},
    {1, SECURITY_PRINCIPAL_SELF_RID, 0, L"Unable to create self SID."},
    {1, SECURITY_LOCAL_SYSTEM_RID, 0, L"Unable to create local system SID."},
};
// Must match the rows of com_sids, because the SID array and the access entries are sized and
// walked with it.
constexpr int COM_SID_COUNT = 5;
constexpr DWORD COM_EXECUTE_RIGHTS = 3;  // execute, locally and remotely

// What com_security_init builds and frees in every case.
struct ComSecurityParts {
  PSID sids[COM_SID_COUNT] = {};
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Runs on each way out of com_security_init, including a half-finished build, which is why every
  // member starts null. The descriptor only points at the SIDs and the ACL, so they must live as
  // long as it is used. SIDs are released with FreeSid, the other two with LocalFree.
  ~ComSecurityParts() {
    if (descriptor) LocalFree(descriptor);
    if (acl) LocalFree(acl);
    for (PSID sid : sids)
      if (sid) FreeSid(sid);
  }
};

AllocateSidFunction sid_allocator = AllocateAndInitializeSid;

bool com_sids_create(ComSecurityParts& parts, String& message_w) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  // Stops at the first failure. The SIDs made before it stay in `parts` and are freed by its
  // destructor.
  for (int i = 0; i < COM_SID_COUNT; ++i) {
    const SidRow& r = com_sids[i];
    if (!sid_allocator(&nt, r.count, r.first, r.second, 0, 0, 0, 0, 0, 0, &parts.sids[i])) {
      message_w = wide(r.failure);
      return false;
    }
  }
  return true;
}

bool com_descriptor_build(ComSecurityParts& parts, String& message_w) {
  EXPLICIT_ACCESS_W entries[COM_SID_COUNT] = {};
  for (int i = 0; i < COM_SID_COUNT; ++i) {
    entries[i].grfAccessPermissions = COM_EXECUTE_RIGHTS;
    entries[i].grfAccessMode = SET_ACCESS;
    entries[i].grfInheritance = NO_INHERITANCE;
    entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[i].Trustee.TrusteeType = TRUSTEE_IS_GROUP;
    // With TRUSTEE_IS_SID the name field carries a SID pointer, not text, hence the cast.
    entries[i].Trustee.ptstrName = static_cast<LPWSTR>(parts.sids[i]);
  }
  // No existing ACL is merged in, so the new one holds just these five entries. SetEntriesInAclW
  // returns its error code directly.
  if (SetEntriesInAclW(COM_SID_COUNT, entries, nullptr, &parts.acl) != ERROR_SUCCESS) {
    message_w = wide(L"Unable to create ACL.");
    return false;
  }
  parts.descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
  if (!parts.descriptor || !InitializeSecurityDescriptor(parts.descriptor, SECURITY_DESCRIPTOR_REVISION)) {
    message_w = wide(L"Unable to create security descriptor.");
    return false;
  }
  // Row 0, Administrators, serves as owner here and as group below; reordering com_sids would
  // change both. An access check needs a descriptor that has an owner and a group.
  if (!SetSecurityDescriptorOwner(parts.descriptor, parts.sids[0], FALSE)) {
    message_w = wide(L"Unable to set owner.");
    return false;
  }
  if (!SetSecurityDescriptorGroup(parts.descriptor, parts.sids[0], FALSE)) {
    message_w = wide(L"Unable to set group.");
    return false;
  }
  if (set_descriptor_dacl(parts.descriptor, TRUE, parts.acl, FALSE) != 0) {
    message_w = wide(L"Unable to set ACL.");
    return false;
  }
  return true;
}

// ---- the DACL call and the folder grant ----

SetDaclFunction replaced_dacl = nullptr;
// Separate from the pointer so that a null function can itself be the replacement:
// set_descriptor_dacl then returns ERROR_DLL_NOT_FOUND without looking up the system's function.
bool dacl_replaced = false;

SetDaclFunction system_dacl_function() {
  static SetDaclFunction function = reinterpret_cast<SetDaclFunction>(reinterpret_cast<void*>(
      GetProcAddress(load_library("advapi32.dll", LOAD_FROM_SYSTEM), "SetSecurityDescriptorDacl")));
  return function;
}

DWORD system_folder_grant(const wchar_t* folder_w) { return grant_folder_full_access_world_w(folder_w); }

FolderGrantFunction folder_grant = system_folder_grant;

}  // namespace

// Hands back the former allocator so that the caller can restore it. Whatever a replacement stores
// is later released with FreeSid, so its SIDs must suit that call.
AllocateSidFunction com_sid_allocator_set(AllocateSidFunction allocate) {
  AllocateSidFunction previous = sid_allocator;
  sid_allocator = allocate ? allocate : AllocateAndInitializeSid;
  return previous;
}

const RestorePointLibrary* restore_point_library_set(const RestorePointLibrary* library) {
  const RestorePointLibrary* previous = replaced_library;
  replaced_library = library;
  return previous;
}

bool com_security_init(String& message_w) {
  message_w.clear();
  ComSecurityParts parts;
  if (!com_sids_create(parts, message_w) || !com_descriptor_build(parts, message_w)) return false;
  // COM must be initialised first; security set earlier (a second restore
  // point) is what the process needs already.
  ole_initialize_once();
  HRESULT hr = CoInitializeSecurity(parts.descriptor, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                    RPC_C_IMP_LEVEL_IDENTIFY, nullptr, EOAC_NO_CUSTOM_MARSHAL | EOAC_DISABLE_AAA,
                                    nullptr);
  // RPC_E_TOO_LATE means that COM security was already set for the process, which can be done only
  // once.
  if (SUCCEEDED(hr) || hr == RPC_E_TOO_LATE) return true;
  String reason = system_error_text_w(static_cast<uint32_t>(hr));
  // E_INVALIDARG, for example, gives "Error 0x80070057: " followed by the system's text.
  message_w = text_format(L"Error 0x%08X: %ls", static_cast<unsigned>(hr), reason.c_str_w());
  return false;
}

bool restore_point_begin(const String& description_w, String& message_w) {
  message_w.clear();
  // Step 1: COM security.
  String reason;
  // Comes before the library is looked up, so a security failure is reported even where System
  // Restore is missing.
  if (!com_security_init(reason)) {
    message_w = wide(L"Failed to initialize COM security: ");
    message_w.append(reason);
    return false;
  }
  try {
    // Step 2: the library and its function.
    const RestorePointLibrary& library = restore_library();
    if (!library.present) {
      message_w = wide(L"System Restore is not present.");
      return false;
    }
    if (!library.set_restore_point) {
      message_w = wide(L"SRSetRestorePointW is not present.");
      return false;
    }
    // Step 3: the call.
    RestorePointRequest request = {};
    request.event_type = RESTORE_EVENT_BEGIN;
    request.restore_point_type = RESTORE_TYPE_APPLICATION_INSTALL;
    // The request is zeroed and its description has 256 places, so copying at most 255 keeps a
    // terminating zero. A text of 300 characters loses its last 45.
    int n = description_w.length_w() < 255 ? description_w.length_w() : 255;
    if (n > 0) wmemcpy(request.description, description_w.c_str_w(), static_cast<size_t>(n));
    RestorePointStatus status = {};
    if (library.set_restore_point(&request, &status)) {
      // The system's number for this point; restore_point_end sends it back to name the point it
      // closes.
      open_sequence = status.sequence_number;
      point_open = true;
      return true;
    }
    // Step 4: the reason.
    if (status.status == ERROR_SERVICE_DISABLED) {
      message_w = wide(L"System Restore is turned off.");
    } else {
      String text = system_error_text_w(status.status);
      message_w = text_format(L"Failed, code %u: %ls", static_cast<unsigned>(status.status), text.c_str_w());
    }
  } catch (...) {
    message_w = wide(L"Crashed");
  }
  return false;
}

bool restore_point_end() {
  if (!point_open) return false;
  const RestorePointLibrary& library = restore_library();
  int64_t sequence = open_sequence;
  // Cleared before the call, so a point gets one attempt at ending: after a failure or an
  // exception, a second call returns false without reaching the library.
  point_open = false;
  open_sequence = 0;
  if (!library.set_restore_point) return false;
  try {
    RestorePointRequest request = {};
    request.event_type = RESTORE_EVENT_END;
    request.restore_point_type = RESTORE_TYPE_APPLICATION_INSTALL;
    request.sequence_number = sequence;
    RestorePointStatus status = {};
    return library.set_restore_point(&request, &status) != FALSE;
  } catch (...) {
    return false;
  }
}

void restore_point_forget() {
  point_open = false;
  open_sequence = 0;
}

void set_descriptor_dacl_function_set(SetDaclFunction function, bool replaced) {
  replaced_dacl = function;
  dacl_replaced = replaced;
}

DWORD set_descriptor_dacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl, BOOL defaulted) {
  if (!descriptor) return ERROR_INVALID_PARAMETER;
  SetDaclFunction function = dacl_replaced ? replaced_dacl : system_dacl_function();
  if (!function) return ERROR_DLL_NOT_FOUND;
  try {
    if (function(descriptor, present, acl, defaulted)) return 0;
    // Read straight after the failed call, before another call can overwrite it.
    return GetLastError();
  } catch (...) {
    return static_cast<DWORD>(E_UNEXPECTED);
  }
}

FolderGrantFunction folder_grant_set(FolderGrantFunction grant) {
  FolderGrantFunction previous = folder_grant;
  // Null puts the system's grant back, so folder_grant can be called without a null check.
  folder_grant = grant ? grant : system_folder_grant;
  return previous;
}

void grant_folder_rights_logged(const String& folder_w) {
  // Without a built script there are no product flags to consult, so nothing is granted or logged.
  if (!setup_script.built() || !(setup_script->product_flags & PRODUCT_GRANT_FOLDER_RIGHTS)) return;
  String line = wide(L"Granting rights to directory \"");
  line.append(folder_w);
  line.append_w(L"\"...");
  // Written without a line break before the grant starts. The result follows on the same line, as
  // in: Granting rights to directory "C:\A"...OK
  install_log_append(line);
  DWORD code;
  try {
    code = folder_grant(folder_w.c_str_w());
  } catch (...) {
    code = static_cast<DWORD>(E_UNEXPECTED);
  }
  if (code == 0) {
    install_log_append_w(L"OK\r\n");
  } else {
    String text = system_error_text_w(code);
    // The code is printed as a signed number: 5 stays 5, while E_UNEXPECTED after an exception
    // appears as -2147418113.
    install_log_append(text_format(L"FAILED code %d: %ls\r\n\r\n", static_cast<int>(code), text.c_str_w()));
  }
}
