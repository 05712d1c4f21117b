// Every user's hive at once: the hive names (the system's profile list, else
// the loaded hives below HKEY_USERS), and keys created or deleted below each
// of them (the "\HKAU\" pseudo-root of the install and uninstall records).
//
// Where the names come from and which root holds the hives is read from one
// UserHiveSource, which a test points at keys of its own.
#pragma once

#include <windows.h>

#include "qx/containers/list.h"
#include "qx/core/string.h"

struct UserHiveSource {
  HKEY profile_list_root = HKEY_LOCAL_MACHINE;
  const wchar_t* profile_list_key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
  HKEY users_root = HKEY_USERS;
};

// Replaces the source (null restores the system's); returns the previous.
const UserHiveSource* user_hive_source_set(const UserHiveSource* source);

// The root that holds the hives (HKEY_USERS unless a test chose another).
HKEY user_hives_root();

// The hive names (UTF-16): the subkeys of the profile list when it can be
// opened, else the subkeys of HKEY_USERS without ".DEFAULT" and the names
// ending in "_Classes". True when any were found.
bool user_hives_list(List<String>& hives_w);

// Creates key_path (UTF-16) below every hive; false when one creation failed.
bool all_users_key_create(const String& key_path_w, REGSAM view);
// Deletes key_path below every hive with the deletion flags (0: with its
// subkeys; RK_DELETE_ONLY_EMPTY: only when empty); false when one deletion
// failed. An empty path does nothing.
bool all_users_key_delete(const String& key_path_w, int flags, REGSAM view);

// Writes one value (type and bytes as stored) into key_path below every
// hive, creating the key; false when one write failed.
bool all_users_value_set(const String& key_path_w, const String& name_w, DWORD type, const String& bytes,
                         REGSAM view);
// Deletes one value of key_path below every hive (creating the key when it
// is missing); false when one deletion of a present value failed.
bool all_users_value_delete(const String& key_path_w, const String& name_w, REGSAM view);
