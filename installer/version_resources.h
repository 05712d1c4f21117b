// Resources of program files: rewriting resources through the system's
// resource update (ResourceUpdater), replacing the icon resources from the
// data of an icon file, and reading version texts out of version resources.
//
// The three update functions are looked up in the kernel library together
// on first use; when one is missing none is kept and every begin fails with
// ERROR_INVALID_DLL. A test replaces them through resource_update_set.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

struct ResourceUpdateFunctions {
  HANDLE(WINAPI* begin)(LPCWSTR, BOOL) = nullptr;
  BOOL(WINAPI* update)(HANDLE, LPCSTR, LPCSTR, WORD, LPVOID, DWORD) = nullptr;
  BOOL(WINAPI* end)(HANDLE, BOOL) = nullptr;
};

// Replaces the functions (null: the system's again); returns the previous.
const ResourceUpdateFunctions* resource_update_set(const ResourceUpdateFunctions* functions);

class ResourceUpdater {
 public:
  HANDLE handle = nullptr;  // null: no update open

  ResourceUpdater() = default;
  ResourceUpdater(const ResourceUpdater&) = delete;
  ResourceUpdater& operator=(const ResourceUpdater&) = delete;
  // An update still open is discarded.
  ~ResourceUpdater();

  // Discards an update still open, then begins one on the file (UTF-16
  // path, or framework path text for begin); true on success.
  bool begin_w(const wchar_t* path_w, bool delete_existing);
  bool begin(const String& path, bool delete_existing);
  // One resource with a numeric type and id; ERROR_INVALID_HANDLE when no
  // update is open.
  bool update(int type, int id, WORD language, const void* data, DWORD size);
  // Writes (or with discard drops) the changes; the update is closed.
  bool end(bool discard);
};

// Resource types and language of the icon replacement.
inline constexpr int RESOURCE_TYPE_ICON = 3;
inline constexpr int RESOURCE_TYPE_GROUP_ICON = 14;
inline constexpr WORD RESOURCE_LANGUAGE_US_ENGLISH = 1033;

// Writes each image of the icon file's data as icon resource 1, 2, 3 ... in
// directory order, then group icon 1. False (the update discarded) for data
// that is not a sound icon file (no images, a directory or image past the
// end) or when an update fails.
bool icon_resources_replace(const String& icon_file_data, ResourceUpdater& updater);

// The version resource of a file (UTF-16 path); empty when it has none.
String file_version_block(const String& path_w);
// "%04X%04X" of the block's first translation; "040904E4" without a
// translation of at least 4 bytes.
String version_translation_text(const String& block);
// The named value of the file's string table in its first translation,
// without its terminating zero; false when absent.
bool version_string(const String& path_w, const char* name, String& out);
// The "FileVersion" text with commas made dots and blanks, tabs and line
// breaks removed; padded: every dot-separated part left-padded with '0' to
// ten digits, so that texts compare in version order. Empty without one.
String file_version_text(const String& path_w, bool padded);
