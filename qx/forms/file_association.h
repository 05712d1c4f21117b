// File association: making a program the one Windows uses for a file
// extension, listing the extensions that name it, and putting their
// previous programs back.
//
// associate_file_type writes the extension's key and the program's own key
// under the classes root and clears the user's Explorer choice for the
// extension; the extension's previous program id is kept in a backup value.
// When the registry refuses with "access denied" and the process is not
// elevated, restart_elevated starts the program again with administrator
// rights and the request's restart switch.
//
// The extension text is checked before anything is built from it: it
// reaches registry key names and the elevated command line only when legal.
//
// Seams (tests): the two registry roots (classes and current user, with the
// name the access grant uses for the latter), the query of the command now
// associated, the last error and the OS family; elevation is
// process_is_elevated's seam (qx/system/security.h), the shell start is
// shell_execute_w's; boxes go through the box hook and the progress window
// through the global progress window.
// Main thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "qx/core/string.h"

class Picture;
class WindowBase;

// Flags of an association request.
constexpr int associate_open_verb = 0x1;    // the "open" verb (else "edit")
constexpr int associate_quiet = 0x2;        // no success box, no " /rs" on the restart switch
constexpr int associate_new_menu = 0x4;     // a "New" menu entry
constexpr int associate_no_question = 0x8;  // no question when another program owns the extension

// Flags of find_associations.
constexpr int find_associations_quiet = 0x20;        // no error messages
constexpr int find_associations_no_progress = 0x40;  // no progress window

// The access the writes open or create keys with.
constexpr REGSAM associate_key_access = 0x2000F;
// The longest extension accepted (sub-key names are read up to 199
// characters, the '.' included).
constexpr size_t associate_extension_max = 198;
// The associated command is read up to this many characters.
constexpr size_t associate_command_max = 4096;
// The abort check of the search, every so many keys.
constexpr int find_associations_abort_period = 16;
// The enumeration's share of the progress bar.
constexpr double find_associations_enumeration_share = 0.2;

struct AssociationRequest {
  WindowBase* owner = nullptr;
  Picture* picture = nullptr;
  std::wstring restart_switch;  // "%1" stands for the extension (with its '.')
  std::wstring program_id;
  std::wstring backup_value;
  std::wstring description;
  std::wstring product_name;  // in "Edit with <name>" and the success box
  int flags = 0;
  std::wstring extension;  // as typed or given
};

// Answers true when the caller should offer another association (the user
// chose "Another", declined a change, or an illegal extension was
// reported), false when it is done or failed.
bool associate_file_type(const AssociationRequest& request);

// Whether files of the extension (with its '.') already open with this
// program: the program of the command associated with it is this program's
// file (letter case ignored).
bool extension_opens_with_this_program(const std::wstring& extension);

// Step 1 of an association: the extension trimmed, one leading '.' dropped,
// ASCII lower case. False when it is not legal.
bool association_extension_normalize(const std::wstring& text, std::wstring& out);
// Whether the Open verb may not be taken for the (normalized) extension.
bool association_extension_reserved(const std::wstring& extension);

// Every extension (with its '.') whose default value is exactly program_id.
// False on failure or when the user aborted.
bool find_associations(WindowBase* owner, const char* title, Picture* picture, const std::wstring& program_id,
                       std::vector<std::wstring>& out, int flags);

// Puts the backed-up value of the extension's key (the given default when
// missing or blank) back as its default value, then deletes the backup
// value. Answers whether the default value was written.
bool restore_association(const std::wstring& extension, const std::wstring& backup_value,
                         const std::wstring& default_value);

// Starts the program again elevated with the restart switch (plus " /nc"),
// only when the last error is "access denied", the system is NT-family and
// the process is not elevated. Answers whether it started.
bool restart_elevated(const std::wstring& restart_switch);

// ---- seams ----
struct AssociationRoots {
  HKEY classes = HKEY_CLASSES_ROOT;
  HKEY current_user = HKEY_CURRENT_USER;
  // The current user root as the access grant names it.
  std::wstring current_user_name = L"CURRENT_USER";
};
// Sets the roots; returns the roots before.
AssociationRoots association_roots_set(const AssociationRoots& roots);
const AssociationRoots& association_roots();

// The command now associated with an extension (with its '.'), UTF-16.
using AssociationCommandQuery = std::wstring (*)(const std::wstring& extension);
AssociationCommandQuery association_command_query_set(AssociationCommandQuery query);  // null: the system's
using AssociationLastError = DWORD (*)();
AssociationLastError association_last_error_set(AssociationLastError query);  // null: GetLastError
using AssociationOsNt = bool (*)();
AssociationOsNt association_os_nt_set(AssociationOsNt query);  // null: os_is_nt

// Every key the module opens goes through this (tests make one refuse).
class RegistryKey;
using AssociationKeyOpen = int (*)(RegistryKey& key, HKEY root, const std::wstring& path, int flags, REGSAM access);
AssociationKeyOpen association_key_open_set(AssociationKeyOpen open);  // null: RegistryKey::open_w
int association_key_open(RegistryKey& key, HKEY root, const std::wstring& path, int flags, REGSAM access);

// The listing's progress step: sets the bar to the fraction and answers
// whether the user asked to abort (tests abort in a chosen phase).
using AssociationProgressStep = bool (*)(double fraction);
AssociationProgressStep association_progress_step_set(AssociationProgressStep step);  // null: the global progress
