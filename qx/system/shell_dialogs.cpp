// Folder-selection and open/save dialogs.
#include "qx/system/shell_dialogs.h"

#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_transform.h"
#include "qx/system/shell_wrappers.h"
#include "qx/system/system_detail.h"

namespace {

// Runs the system's folder and file dialogs and turns their results into String paths. Both public
// functions prepare a starting point and a request structure, call the dialog through a
// replaceable runner, and change the caller's text only after the runner reports success. The
// runner pointers are shared by all calls; setting one returns the previous runner, and null
// brings back the system dialog.
bool system_browse(BROWSEINFOW* info, String& chosen) {
  PIDLIST_ABSOLUTE list = nullptr;
  try {
    list = SHBrowseForFolderW(info);
  } catch (...) {
    list = nullptr;
  }
  if (!list) return false;
  wchar_t path[MAX_PATH + 1] = {};
  // A folder with no place in the file system has no path and counts as nothing chosen, though its
  // item list must still be freed.
  bool ok = SHGetPathFromIDListW(list, path) && path[0];
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
    allocator->Free(list);
    allocator->Release();
  } else {
    CoTaskMemFree(list);
  }
  if (!ok) return false;
  chosen.assign_w(path);
  return true;
}

BOOL system_file_dialog(OPENFILENAMEW* dialog, bool save) {
  return save ? GetSaveFileNameW(dialog) : GetOpenFileNameW(dialog);
}

BrowseFolderRunner browse_runner = system_browse;
FileDialogRunner dialog_runner = system_file_dialog;

// An empty path stays empty; a backslash alone would mean the root of the current drive.
void ensure_backslash(String& path) {
  int n = path.length_w();
  if (n > 0 && path.c_str_w()[n - 1] != L'\\') path.append_wchar(L'\\');
}

// Gives an empty text for a null root and for a virtual one such as My Computer, which switches
// off the relative-path handling in browse_for_folder.
String root_folder_path(PIDLIST_ABSOLUTE root) {
  String r;
  wchar_t path[MAX_PATH + 1] = {};
  if (root && SHGetPathFromIDListW(root, path)) r.assign_w(path);
  return r;
}

}  // namespace

BrowseFolderRunner browse_folder_runner_set(BrowseFolderRunner runner) {
  BrowseFolderRunner previous = browse_runner;
  browse_runner = runner ? runner : system_browse;
  return previous;
}

FileDialogRunner file_dialog_runner_set(FileDialogRunner runner) {
  FileDialogRunner previous = dialog_runner;
  dialog_runner = runner ? runner : system_file_dialog;
  return previous;
}

bool browse_for_folder(HWND owner, String& folder, const wchar_t* title, uint32_t flags) {
  int csidl = -1;
  switch (flags & BROWSE_ROOT_MASK) {
    case BROWSE_ROOT_MY_COMPUTER: csidl = CSIDL_DRIVES; break;
    case BROWSE_ROOT_PROGRAMS: csidl = CSIDL_PROGRAMS; break;
    case BROWSE_ROOT_COMMON_PROGRAMS: csidl = CSIDL_COMMON_PROGRAMS; break;
    default: break;
  }
  PIDLIST_ABSOLUTE root = nullptr;
  // A failed lookup leaves a null root, with which the dialog starts at the desktop.
  if (csidl >= 0 && FAILED(SHGetSpecialFolderLocation(owner, csidl, &root))) root = nullptr;
  String root_path = root_folder_path(root);
  // Works on a copy, so a cancelled dialog leaves the caller's folder as it was.
  String start = folder;
  if ((flags & BROWSE_RELATIVE_TO_ROOT) && !root_path.is_empty()) path_make_absolute_w(start, root_path);
  nearest_existing_folder_w(start);

  BrowseRequest request;
  request.selection = start;
  request.flags = BROWSE_REQUEST_WIDE;
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.pidlRoot = root;
  info.lpszTitle = title ? title : L"";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  if (!(flags & BROWSE_NOT_SHAREABLE)) info.ulFlags |= BIF_SHAREABLE;
  if (flags & BROWSE_EDIT_BOX) info.ulFlags |= BIF_EDITBOX;
  info.lpfn = browse_folder_callback;
  // The callback receives only this address, so request has to live until browse_runner returns.
  info.lParam = reinterpret_cast<LPARAM>(&request);
  String chosen;
  bool ok = browse_runner(&info, chosen);
  if (root) CoTaskMemFree(root);
  if (!ok) return false;
  if ((flags & BROWSE_RELATIVE_TO_ROOT) && !root_path.is_empty()) path_drop_folder_prefix_w(chosen, root_path);
  folder = chosen;
  return true;
}

bool file_open_save_dialog(HWND owner, uint32_t flags, String& file, const wchar_t* filter,
                           const wchar_t* default_extension, const wchar_t* title) {
  String text = file;
  // The split below cuts at the last backslash. For the existing folder "C:\data" the added one
  // gives folder "C:\data\" and no name; without it "data" would be offered as a file name.
  if (folder_exists_w(text)) ensure_backslash(text);
  String folder, name;
  int slash = -1;
  for (int i = 0; i < text.length_w(); i++)
    if (text.c_str_w()[i] == L'\\') slash = i;
  if (slash >= 0) {
    folder = text.substr_w(0, slash + 1);
    name = text.substr_w(slash + 1, text.length_w() - slash - 1);
  } else {
    name = text;
  }
  // The system dialog refuses to open with an invalid initial name, so such a name is dropped and
  // only the folder is kept.
  if (!name.is_empty() && !file_name_is_valid_w(name, 0)) name.clear();

  // Room for 65536 characters, because a multiple selection returns all its names in this one
  // buffer.
  const int kChars = 0x10000;
  String buffer;
  wchar_t* result = buffer.append_space_w(kChars + 1);
  for (int i = 0; i <= kChars; i++) result[i] = 0;
  if (name.length_w() < kChars) {
    for (int i = 0; i < name.length_w(); i++) result[i] = name.c_str_w()[i];
  }
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter;
  dialog.lpstrFile = result;
  dialog.nMaxFile = kChars;
  if (!folder.is_empty()) dialog.lpstrInitialDir = folder.c_str_w();
  // The system expects the extension without its dot: ".txt" is passed as "txt".
  if (default_extension) dialog.lpstrDefExt = default_extension[0] == L'.' ? default_extension + 1 : default_extension;
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (flags & FILE_DIALOG_MUST_EXIST) dialog.Flags |= OFN_FILEMUSTEXIST;
  if (flags & FILE_DIALOG_NOT_RECENT) dialog.Flags |= OFN_DONTADDTORECENT;

  if (flags & FILE_DIALOG_SAVE) {
    dialog.lpstrTitle = title ? title : L"Save";
    dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (!dialog_runner(&dialog, true)) return false;
    file.assign_w(result);
    // Only a missing file is created; one the user agreed to overwrite keeps its content here.
    if ((flags & FILE_DIALOG_CREATE_EMPTY) && !path_exists_w(file)) file_save_bytes_w(file, "", 0);
    return true;
  }
  dialog.lpstrTitle = title ? title : L"Open";
  if (flags & FILE_DIALOG_MULTI) dialog.Flags |= OFN_ALLOWMULTISELECT;
  if (!dialog_runner(&dialog, false)) return false;
  String first = wide_text(result);
  // A multiple selection comes back as folder, name, name, each ended by a zero, with an empty
  // text last. When nothing follows the first text, it is already the full path of a single file.
  const wchar_t* next = result + first.length_w() + 1;
  if (!(flags & FILE_DIALOG_MULTI) || !*next) {
    file = first;
    return true;
  }
  // Several files: the folder, then the names.
  String joined = path_join_w(first, wide_text(next));
  // Folder "C:\d" with a.txt and b.txt gives "C:\d\a.txt;b.txt", or "C:\d\a.txt;C:\d\b.txt" with
  // FILE_DIALOG_FULL_PATHS. The first file carries the folder either way.
  for (next += wcslen(next) + 1; *next; next += wcslen(next) + 1) {
    joined.append_w((flags & FILE_DIALOG_LINES) ? L"\r\n" : L";");
    if (flags & FILE_DIALOG_FULL_PATHS)
      joined.append(path_join_w(first, wide_text(next)));
    else
      joined.append_w(next);
  }
  file = joined;
  return true;
}
