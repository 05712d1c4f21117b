// The install folder's checks.
#include "installer/install_folder_check.h"

#include <windows.h>

#include "installer/checked_format.h"
#include "installer/installer_boxes.h"
#include "installer/install_parents.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "qx/core/number_text.h"
#include "qx/system/busy_state.h"
#include "qx/system/drive_space.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/system_errors.h"

namespace {

// Decides whether a folder may become the install folder, and makes it when it is missing.
// install_folder_check first runs install_folder_refusal, which judges the text and the drive
// without creating anything, then compares the free space, asks the user where the product wants
// that, and only then creates the folder and tests it with a temporary file. The first failing
// step ends the check, so nothing is made on disk before the questions are answered. Facts about
// the drive come through the shared `drives` table, whose functions can be swapped.
constexpr int SHORTEST_FOLDER = 3;  // "C:\" and shorter are refused

// ---- the system's drive facts ----
bool system_drive_exists(const String& root_w) {
  return root_w.length_w() > 0 && drive_exists(path_from_wide(root_w));
}

int system_drive_kind(const String& root_w) { return drive_kind(path_from_wide(root_w)); }

// GetVolumeInformationW needs a root that ends in a backslash. When the call fails, as for a drive
// with no disk in it, the state is unknown, and install_folder_refusal treats that like a
// read-only volume.
int system_volume(const String& root_w) {
  DWORD flags = 0;
  if (!GetVolumeInformationW(root_w.c_str_w(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
    return VOLUME_UNKNOWN;
  return (flags & FILE_READ_ONLY_VOLUME) ? VOLUME_READ_ONLY : VOLUME_WRITABLE;
}

InstallFolderDrives system_drives() {
  InstallFolderDrives d;
  d.exists = system_drive_exists;
  d.kind = system_drive_kind;
  d.volume = system_volume;
  d.cluster_size = drive_cluster_size_w;
  d.free_space = drive_free_space_w;
  return d;
}

// The table in use by the checks. It starts with the system's functions, and
// install_folder_drives_set keeps each member non-null, so callers use them without testing.
InstallFolderDrives drives = system_drives();

bool is_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool starts_unc(const String& folder_w) {
  return folder_w.length_w() >= 2 && folder_w.wchar_at(0) == L'\\' && folder_w.wchar_at(1) == L'\\';
}

// An absolute path ("X:\..." or "\\...") without characters paths do not
// allow (control characters, < > " | ? *, and a colon past the drive).
bool valid_absolute_path(const String& folder_w) {
  int n = folder_w.length_w();
  bool drive_form = n >= 3 && is_letter(folder_w.wchar_at(0)) && folder_w.wchar_at(1) == L':' &&
                    folder_w.wchar_at(2) == L'\\';
  if (!drive_form && !starts_unc(folder_w)) return false;
  for (int i = 0; i < n; i++) {
    wchar_t c = folder_w.wchar_at(i);
    if (c < 32 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*') return false;
    // Index 1 is the colon of "C:\". In a share path index 1 is a backslash, so a colon anywhere
    // in it is refused.
    if (c == L':' && i != 1) return false;
  }
  return true;
}

bool has_non_ascii(const String& folder_w) {
  for (int i = 0; i < folder_w.length_w(); i++)
    if (folder_w.wchar_at(i) > 0x7F) return true;
  return false;
}

// The text without one trailing backslash, for comparing folders.
String without_trailing_backslash(const String& folder_w) {
  String r = folder_w;
  int n = r.length_w();
  // Removes one backslash only: "C:\Apps\" becomes "C:\Apps", and "C:\Apps\\" keeps one.
  if (n > 0 && r.wchar_at(n - 1) == L'\\') r.assign_w(folder_w.c_str_w(), n - 1);
  return r;
}

bool same_folder_text(const String& a_w, const String& b_w) {
  String a = without_trailing_backslash(a_w);
  String b = without_trailing_backslash(b_w);
  // An empty text equals nothing, not even another empty one, so a system folder that could not be
  // found never matches.
  if (a.length_w() == 0 || b.length_w() == 0) return false;
  // Compares ordinally and without regard to case, so the result does not depend on the user's
  // language.
  return CompareStringOrdinal(a.c_str_w(), a.length_w(), b.c_str_w(), b.length_w(), TRUE) == CSTR_EQUAL;
}

uint64_t product_flags() { return setup_script.built() ? setup_script->product_flags : 0; }

uint32_t header_flags() { return setup_payload.built() ? setup_payload->header.flags : 0; }

String text_with_folder(int text, const String& folder_w) {
  String message = installer_text(text);
  message.append_w(L"\r\n\r\n");
  message.append(folder_w);
  return message;
}

String text_with_letter(int text, wchar_t letter) {
  FormatArgument a = FormatArgument::of_char(letter);
  return installer_text_format(text, &a, 1);
}

String text_with_text(int text, const String& value_w) {
  FormatArgument a = FormatArgument::of(value_w);
  return installer_text_format(text, &a, 1);
}

bool ask_yes_no(const String& text_w, int caption) {
  String caption_w = installer_text(caption);
  // The leading :: reaches the global function, which takes the caption as text. Without it the
  // lookup would stop at this helper, which takes a text number.
  return ::ask_yes_no(text_w, caption_w);
}

// ---- after the refusals ----
// Free space: asked for a new installation outside automatic mode.
bool enough_space_or_accepted(const String& root_w, wchar_t letter, bool installed_copy) {
  if (installed_copy || installer_settings->automatic) return true;
  // A negative value means unknown. It has to be tested before the cast to unsigned, which would
  // turn -1 into a huge amount of space.
  int64_t free = drives.free_space(root_w);
  uint64_t needed = needed_space(drives.cluster_size(root_w));
  // An unknown free space is not asked about.
  if (free < 0 || static_cast<uint64_t>(free) >= needed) return true;
  String needed_text = format_size_short_w(static_cast<int64_t>(needed));
  String free_text = format_size_short_w(free);
  FormatArgument a[] = {FormatArgument::of(needed_text), FormatArgument::of_char(letter),
                        FormatArgument::of(free_text)};
  String question = installer_text_format(TEXT_FOLDER_LOW_SPACE, a, 3);
  return ask_yes_no(question, TEXT_QUESTION_CAPTION);
}

// The folder made when missing and written to once.
bool folder_made_and_writable(const String& folder_w, bool exists) {
  // Called while the folder is still missing, whereas install_folder_made follows only once
  // creation has succeeded. A folder that already existed is passed to neither.
  if (!exists) install_parents_note(folder_w);
  if (!exists && !create_folder_w(folder_w)) {
    // Read at once, because building the message may change the last error.
    DWORD error = GetLastError();
    String message = text_with_folder(TEXT_FOLDER_NOT_CREATED, folder_w);
    message.append_w(L"\r\n\r\n");
    message.append(system_error_text_w(error));
    installer_error_box(message);
    return false;
  }
  if (!exists) install_folder_made(folder_w);
  // Getting a temporary file in the folder is the write test; an empty name means it failed. No
  // fallback is allowed, since a file placed elsewhere would prove nothing about this folder. The
  // probe is deleted again below.
  String probe = temp_file_name_w(folder_w, String(), TEMP_NAME_NO_FALLBACK);
  if (probe.length_w() == 0) {
    installer_error_box(text_with_text(TEXT_FOLDER_NOT_WRITABLE, folder_w));
    return false;
  }
  file_delete_w(probe, 0);
  return true;
}

}  // namespace

// Fills null members with the system's functions, not with those set before. The returned table is
// complete, so passing it back restores the earlier state.
InstallFolderDrives install_folder_drives_set(const InstallFolderDrives& next) {
  InstallFolderDrives previous = drives;
  InstallFolderDrives system = system_drives();
  drives.exists = next.exists ? next.exists : system.exists;
  drives.kind = next.kind ? next.kind : system.kind;
  drives.volume = next.volume ? next.volume : system.volume;
  drives.cluster_size = next.cluster_size ? next.cluster_size : system.cluster_size;
  drives.free_space = next.free_space ? next.free_space : system.free_space;
  return previous;
}

uint64_t needed_space(int64_t cluster_size) {
  uint64_t cluster = static_cast<uint64_t>(cluster_size > 0 ? cluster_size : drive_cluster_size_assumed);
  uint64_t sum = 0;
  if (setup_payload.built()) {
    for (int32_t size : setup_payload->packed_sizes) {
      uint64_t bytes = size > 0 ? static_cast<uint64_t>(size) : 0;
      // Rounds up to whole clusters. With 4096-byte clusters, 1 byte takes 4096, 4096 bytes stay
      // 4096, 4097 take 8192 and an empty file takes none. The uninstaller's length and the
      // script's extra space are added without rounding.
      sum += (bytes + cluster - 1) / cluster * cluster;
    }
    sum += static_cast<uint64_t>(setup_payload->uninstaller.length);
  }
  if (setup_script.built()) sum += setup_script->extra_space;
  return sum;
}

// The order matters, since the first matching rule picks the message and later rules rely on
// earlier ones: the letter and root are taken only from a text already known to be an absolute
// path. A missing "Q:\" is thus reported as a missing drive, not as too short.
int install_folder_refusal(const String& folder_w, String& message_w) {
  message_w.clear();
  if (folder_w.length_w() == 0) return -1;
  if (!valid_absolute_path(folder_w)) {
    message_w = text_with_folder(TEXT_FOLDER_INVALID, folder_w);
    return TEXT_FOLDER_INVALID;
  }
  bool unc = starts_unc(folder_w);
  wchar_t letter = folder_w.wchar_at(0);
  String root = drive_root_w(folder_w);
  if (!unc && !drives.exists(root)) {
    message_w = text_with_letter(TEXT_FOLDER_NO_DRIVE, letter);
    return TEXT_FOLDER_NO_DRIVE;
  }
  // A share has no drive kind to ask for. Its 0 keeps it clear of the removable test below, while
  // the network rule names it explicitly.
  int kind = unc ? 0 : drives.kind(root);
  if ((product_flags() & PRODUCT_BROWSE_DRIVES_ONLY) && (unc || (kind & DRIVE_KIND_REMOTE))) {
    message_w = installer_text(TEXT_FOLDER_NETWORK);
    return TEXT_FOLDER_NETWORK;
  }
  if (folder_w.length_w() <= SHORTEST_FOLDER) {
    message_w = installer_text(TEXT_FOLDER_TOO_SHORT);
    return TEXT_FOLDER_TOO_SHORT;
  }
  for (int folder_kind : {FOLDER_KIND_X86, FOLDER_KIND_NATIVE}) {
    String program_files = program_files_folder_w(folder_kind);
    // Only the program files folder itself is refused, with or without a trailing backslash; a
    // folder inside it passes.
    if (!same_folder_text(folder_w, program_files)) continue;
    message_w = text_with_text(TEXT_FOLDER_PROGRAM_FILES, program_files);
    return TEXT_FOLDER_PROGRAM_FILES;
  }
  // An unknown state is refused as well, so a volume that cannot be queried never gets through.
  bool unusable = drives.volume(root) != VOLUME_WRITABLE;
  const int removable = DRIVE_KIND_REMOVABLE | DRIVE_KIND_CDROM | DRIVE_KIND_RAMDISK;
  if (!unusable && (product_flags() & PRODUCT_NO_REMOVABLE_FOLDER) && (kind & removable)) unusable = true;
  if (unusable) {
    message_w = text_with_letter(TEXT_FOLDER_BAD_VOLUME, letter);
    return TEXT_FOLDER_BAD_VOLUME;
  }
  if ((header_flags() & SETUP_HEADER_ASCII_FOLDER) && has_non_ascii(folder_w)) {
    message_w = installer_text(TEXT_FOLDER_NOT_ASCII);
    return TEXT_FOLDER_NOT_ASCII;
  }
  return 0;
}

bool install_folder_check(const String& folder_w, bool installed_copy) {
  String message;
  if (install_folder_refusal(folder_w, message) != 0) {
    installer_error_box(message);
    return false;
  }
  String root = drive_root_w(folder_w);
  if (!enough_space_or_accepted(root, folder_w.wchar_at(0), installed_copy)) return false;
  // The inner block ends the busy cursor's life before a question can appear. `exists` is kept for
  // the later steps, so the question and the creation act on the same finding.
  bool exists;
  {
    BusyCursor busy;
    busy.begin();
    exists = path_exists_w(folder_w);
  }
  // Asks in both cases, with a text that tells whether the folder is there already. Answering no
  // leaves a missing folder unmade.
  if (product_flags() & PRODUCT_ASK_FOLDER_EXISTS) {
    String question = text_with_text(exists ? TEXT_FOLDER_EXISTS : TEXT_FOLDER_WILL_BE_MADE, folder_w);
    if (!ask_yes_no(question, TEXT_FOLDER_QUESTION_CAPTION)) return false;
  }
  return folder_made_and_writable(folder_w, exists);
}
