// Skin files of the interface editor (skin_files.h).
#include "qx/ifedit/skin_files.h"

#include <windows.h>

#include "qx/forms/file_prompts.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/window/error_box.h"
#include "qx/window/window_base.h"

namespace {

// Saves, exports and imports skin files, and ties these operations to the editor's File menu. Each
// operation settles a path first, from the current skin name or from a file dialog that starts in
// the remembered folder, and then goes through skin_file_write or load_skin_colors. The outcome
// travels back to the InterfaceEditor members at the end, which update the caption or refresh the
// window. The remembered export path is passed by reference, and only export and import change it.
bool skin_blank_w(const String& text_w) {
  const wchar_t* p = text_w.c_str_w();
  for (int i = 0; i < text_w.length_w(); ++i)
    if (p[i] != L' ' && p[i] != L'\t') return false;
  return true;
}

String skin_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

void skin_ensure_backslash_w(String& folder_w) {
  int n = folder_w.length_w();
  if (n == 0 || folder_w.c_str_w()[n - 1] != L'\\') folder_w.append_w(L"\\");
}

// The folder part of a path compared with the shared folder, ignoring case.
bool skin_in_shared_folder_w(const String& path_w) {
  String folder = path_folder_part_w(path_w);
  String shared = shared_folder_w();
  // Trailing backslashes are dropped from both folders, so "C:\Skins\" and "C:\Skins" compare as
  // equal.
  for (String* f : {&folder, &shared}) {
    int n = f->length_w();
    while (n > 0 && f->c_str_w()[n - 1] == L'\\') --n;
    *f = f->substr_w(0, n);
  }
  // An empty shared folder matches nothing; without this test it would equal the empty folder part
  // of a bare file name.
  return !shared.is_empty() &&
         CompareStringOrdinal(folder.c_str_w(), -1, shared.c_str_w(), -1, TRUE) == CSTR_EQUAL;
}

bool skin_overwrite_asked(WindowBase* owner, const String& name_w) {
  MessageBoxRequest r;
  r.kind = box_kind_ok_cancel;
  r.owner = owner;
  r.caption = skin_wide(L"Save Skin");
  r.text = skin_wide(L"Overwrite the \"");
  r.text.append_w(path_name_without_extension_w(name_w).c_str_w());
  r.text.append_w(L"\" skin with the current settings?");
  r.style = skin_overwrite_box_style;
  return message_box_request_run(r) == box_button_first;
}

void skin_save_failed(WindowBase* owner, const String& path_w) {
  String text = path_to_wide(String(skin_save_failed_text));
  text.append_w(L"\r\n");
  text.append_w(path_w.c_str_w());
  WindowBase::error_show_w(owner, text.c_str_w());
}

}  // namespace

String skin_file_start_folder_w(const String& remembered_w) {
  if (remembered_w.is_empty() || skin_blank_w(remembered_w)) {
    String shared = shared_folder_w();
    // Created here so that the dialog has a folder to open in on first use.
    if (!folder_exists_w(shared)) create_folder_w(shared);
    return shared;
  }
  if (folder_exists_w(remembered_w)) return remembered_w;
  // A remembered export names the file that was written.
  return path_folder_part_w(remembered_w);
}

bool skin_file_write(const String& path_w, bool in_house) {
  String path = path_from_wide(path_w, 0);
  // Tests that the target can be written before the skin goes out: an existing file must open for
  // writing, and a missing one is first created empty.
  if (path_exists_w(path_w)) {
    if (!file_can_be_opened_for_writing(path)) return false;
  } else if (file_save_bytes_w(path_w, "", 0) != 0) {
    return false;
  }
  write_skin_to(path, true);
  bump_skin_file_version(path);
  // Runs after the bump and only lifts a version that is still zero or negative to 1; higher
  // versions stay as they are.
  if (in_house && skin_file_version(path) <= 0) set_skin_file_version(path, 1);
  return true;
}

SkinSaveOutcome skin_file_save(WindowBase* owner, String& export_skin_path_w) {
  // Only the name part: a name from globals.ini never leads out of the
  // shared folder.
  String name_w = path_name_part_w(skin_name_w());
  // Without a name there is no file to save over, so the user is asked for one.
  if (skin_blank_w(name_w)) return skin_file_save_as(owner, true, export_skin_path_w);
  String path_w = path_join_w(shared_folder_w(), name_w);
  path_add_default_extension_w(path_w, skin_file_extension);
  // Refusing the question gives the same outcome as cancelling a dialog: nothing is written and no
  // error is shown.
  if (path_exists_w(path_w) && !skin_overwrite_asked(owner, name_w)) return SkinSaveOutcome::nothing;
  if (!skin_file_write(path_w, false)) {
    skin_save_failed(owner, path_w);
    return SkinSaveOutcome::failed;
  }
  return SkinSaveOutcome::written;
}

SkinSaveOutcome skin_file_save_as(WindowBase* owner, bool save_as, String& export_skin_path_w) {
  String path_w = skin_file_start_folder_w(export_skin_path_w);
  // The separator must be there before the name is appended, or the folder and name would run
  // together. The joined path is the dialog's proposal, and path_w holds the chosen file
  // afterwards.
  skin_ensure_backslash_w(path_w);
  path_w.append_w(path_name_part_w(skin_name_w()).c_str_w());
  if (!choose_file(owner, skin_file_save_flags, path_w, skin_file_filter,
                   save_as ? skin_save_as_title : skin_export_title, skin_file_extension))
    return SkinSaveOutcome::nothing;
  if (!skin_file_write(path_w, at_orvantis_get())) {
    skin_save_failed(owner, path_w);
    return SkinSaveOutcome::failed;
  }
  // An export only remembers where it went; the current skin does not change, even if the file
  // landed in the shared folder.
  if (!save_as) {
    export_skin_path_w = path_w;
    return SkinSaveOutcome::written;
  }
  // Skins are looked up by name in the shared folder, as skin_file_save does, so a file saved
  // elsewhere does not become the current skin.
  if (!skin_in_shared_folder_w(path_w)) return SkinSaveOutcome::written;
  select_skin(path_from_wide(path_w, 0));
  return SkinSaveOutcome::made_current;
}

bool skin_file_import(WindowBase* owner, String& export_skin_path_w) {
  // A blank remembered path is replaced for good, even if the dialog is then cancelled. The file
  // chosen below is not remembered.
  if (export_skin_path_w.is_empty() || skin_blank_w(export_skin_path_w)) export_skin_path_w = shared_folder_w();
  String path_w = skin_file_start_folder_w(export_skin_path_w);
  skin_ensure_backslash_w(path_w);
  if (!choose_file(owner, skin_file_open_flags, path_w, skin_file_filter, skin_import_title, skin_file_extension))
    return false;
  return load_skin_colors(path_w, SKIN_PERSIST);
}

// ---- the editor's File menu ----

void InterfaceEditor::skin_save() {
  // made_current can only come from the Save As route taken when the skin has no name; a plain
  // save leaves the caption as it is.
  if (skin_file_save(this, export_skin_path) == SkinSaveOutcome::made_current) caption_update();
}

void InterfaceEditor::skin_save_as(bool save_as) {
  if (skin_file_save_as(this, save_as, export_skin_path) == SkinSaveOutcome::made_current) caption_update();
}

void InterfaceEditor::skin_import() {
  // The broadcast of the skin change refreshes the window too; this makes
  // it visible at once.
  if (skin_file_import(this, export_skin_path)) refresh_after_skin_change();
}
