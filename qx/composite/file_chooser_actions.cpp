// FileChooserControl: validation and the file actions of the context menu
// (file_chooser.h).
#include <windows.h>

#include "qx/composite/chooser_hooks.h"
#include "qx/composite/chooser_text.h"
#include "qx/composite/file_chooser.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox_link_target.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/system/clipboard.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/image_codec.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/sound.h"
#include "qx/system/system_errors.h"
#include "qx/window/stock_pictures.h"

namespace {

// The bits of validate's flags that path_is_valid_w reads (wildcards,
// trimming, a trailing backslash); absoluteness has a message of its own.
constexpr uint32_t path_check_bits = PATH_WILDCARDS_MASK | PATH_TRIM_BLANKS | PATH_TRAILING_BACKSLASH_OK;

// The text view's flag of a previewed file.
constexpr uint32_t preview_text_flags = text_window_control_flag_10;

// The shell's answer to a verb, with the system's error text on failure.
bool shell_verb_run(const String& path_w, const wchar_t* verb, String& error_w) {
  String folder_w = program_folder_w();
  // Cleared first, so that a failed call that sets no code of its own does not report an older
  // error.
  SetLastError(0);
  if (shell_execute_w(path_w.c_str_w(), nullptr, folder_w.c_str_w(), verb, SW_SHOWNORMAL)) return true;
  error_w = last_error_text_w();
  return false;
}

// Head brings its own line break, so the box reads "Unable to open file:", the path on the next
// line, a blank line, then the system's text.
String failure_text(const wchar_t* head, const String& path_w, const String& error_w) {
  String text = chooser_wide(head);
  text.append(path_w);
  text.append_w(L"\r\n\r\n");
  text.append(error_w);
  return text;
}

}  // namespace

// The box is modal and may close the window, so the actions here return right after it without
// touching the control again.
void FileChooserControl::error_box(const String& caption_w, const String& text_w) {
  message_box_w(caption_w, text_w, 0, window, nullptr);
}

// ---- validate ----

bool FileChooserControl::validate(uint32_t flags_in, Picture* picture) {
  // Without a window there is nowhere to show a message, so the check fails silently, even for a
  // blank field that file_validate_blank_ok would pass.
  if (!window) return false;
  // Stays null while the checks pass. They form one chain from syntax to disk, so the user sees
  // only the first failure.
  const wchar_t* message = nullptr;
  if (text_is_blank()) {
    if (flags_in & file_validate_blank_ok) return true;
    message = L"The filepath cannot be left blank.";
  } else {
    // The resolved path is judged, not the typed text: the default folder and extension are
    // already in it when the checks below run.
    String path = path_w();
    if (!path_is_valid_w(path, static_cast<int>(flags_in & path_check_bits)))
      message = L"The filepath is not legal syntax.";
    else if ((flags_in & file_validate_absolute) && !path_is_absolute_w(path))
      message = L"The filepath must specify a drive and folder.";
    else if ((flags_in & file_validate_known_extension) &&
             !path_has_extension_w(path, default_extension_w.c_str_w())) {
      // This message holds the extension and so cannot be one of the fixed texts; it is shown
      // here, and the branch returns by itself.
      String text = chooser_format_w(L"The filepath must specify the \"%s\" extension.", default_extension_w);
      window->control_error_show_w(picture, this, text, String());
      return false;
    } else if (!(flags_in & file_validate_folder_ok) && folder_exists_w(path))
      message = L"You must specify a file, not a folder.";
    else if ((flags_in & file_validate_must_exist) && !path_exists_w(path))
      message = L"The file does not exist.";
  }
  if (!message) return true;
  window->control_error_show_w(picture, this, chooser_wide(message), String());
  return false;
}

// ---- explore, copy, delete ----

bool FileChooserControl::explore_folder() {
  String folder = path_folder_part_w(path_w());
  // A blank field has no folder part and opens the default folder. The file itself need not exist,
  // as nothing is validated here.
  if (folder.is_empty()) folder = default_folder_w;
  // The hook's answer is final: when it fails, the shell is not tried as well.
  if (chooser_hooks.open_folder) return chooser_hooks.open_folder(window, folder, 0);
  return shell_explore_folder_w(folder, 0);
}

bool FileChooserControl::copy_file() {
  // The validation shows its own message for a blank field, a folder or a missing file, so a
  // refusal needs no further box.
  if (!validate(file_validate_must_exist, stock_picture_named("Copy"))) return false;
  Deque<String> names;
  names.add(path_w());
  return clipboard_set_file_list(names);
}

bool FileChooserControl::delete_file() {
  if (is_hidden() || (flags & control_disabled)) return false;
  if (text_is_blank()) {
    sound_play_error();
    return false;
  }
  // Resolved once, before the question: the file named in the box is the one deleted, even if the
  // text changes while the box is up.
  String path = path_w();
  int32_t own_serial = serial;
  if (chooser_hooks.confirm_delete_file) {
    // The hook answers true to refuse, while the message box answers true for OK; hence only the
    // box's answer is negated.
    if (chooser_hooks.confirm_delete_file(window, path, chooser_wide(L"Delete File"), nullptr, 0)) return false;
  } else if (!message_box_ok_cancel_w(chooser_wide(L"Delete File"),
                                      chooser_format_w(L"Do you want to delete this file?\r\n\r\n%s", path), 0,
                                      window)) {
    return false;
  }
  // If the question closed the window, the deletion is dropped, although the user may have agreed
  // to it.
  if (!alive(own_serial)) return false;
  if (file_delete_w(path, 0)) return true;
  // Fetched before the box texts are built, since later system calls may overwrite the error.
  String error = last_error_text_w();
  error_box(chooser_wide(L"Delete File"), chooser_format_w(L"Failed to delete file:\r\n%s\r\n\r\n%s", path, error));
  return false;
}

// ---- edit, open ----

bool FileChooserControl::edit_file() {
  String caption_edit = chooser_wide(L"Edit File");
  String path = path_w();
  if (path.is_empty()) {
    error_box(caption_edit, chooser_wide(L"Please specify a filename."));
    return false;
  }
  if (!path_exists_w(path)) {
    if (!(chooser_options & file_chooser_edit_creates)) {
      error_box(caption_edit, chooser_wide(L"The file does not exist."));
      return false;
    }
    // Writes zero bytes to create an empty file, which is reached only when the path was just
    // found missing. Any result but 0 is a failure.
    if (file_save_bytes_w(path, "", 0) != 0) {
      String error = last_error_text_w();
      error_box(caption_edit, failure_text(L"Unable to create file:\r\n", path, error));
      return false;
    }
  }
  String error;
  if (shell_verb_run(path, L"edit", error)) return true;
  // The default verb of a program starts it: a program is never opened in
  // place of editing it.
  if (!link_targets_program_w(path) && shell_verb_run(path, nullptr, error)) return true;
  // Error holds the text of the last attempt: that of the default verb if it was tried, or that of
  // "edit" when the path targets a program.
  error_box(caption_edit, failure_text(L"Unable to edit file:\r\n", path, error));
  return false;
}

bool FileChooserControl::open_file(const char* caption_text, Picture* picture) {
  String path = path_w();
  int32_t own_serial = serial;
  if (chooser_options & file_chooser_open_matches) {
    // With wildcard matching switched on but no hook installed, nothing is opened and no box
    // appears.
    if (!chooser_hooks.choose_matching_file) return false;
    if (!chooser_hooks.choose_matching_file(window, path, caption_text, nullptr, picture, match_flags)) return false;
    // The choice may have closed the window, which the error box below would need as its owner.
    if (!alive(own_serial)) return false;
  }
  String error;
  // Existence is not tested first; a missing file or a blank field shows up as the shell's own
  // error text.
  if (shell_verb_run(path, nullptr, error)) return true;
  String caption_open;
  to_wide(String(caption_text ? caption_text : ""), caption_open);
  error_box(caption_open, failure_text(L"Unable to open file:\r\n", path, error));
  return false;
}

// ---- preview ----

bool FileChooserControl::preview_file() {
  String caption_preview = chooser_wide(L"Preview");
  String path = path_w();
  // A folder does exist, but it has no content to preview, so it gets the same message as a
  // missing file.
  if (!path_exists_w(path) || folder_exists_w(path)) {
    error_box(caption_preview, chooser_format_w(L"The file \"%s\" does not exist.", path));
    return false;
  }
  String extension = path_from_wide(path_extension_no_dot_w(path), CP_ACP);
  if (is_image_file_extension(extension)) {
    // Images are shown by the hook alone. Without one, or when it fails, the error box follows; an
    // image is never loaded as text.
    if (chooser_hooks.preview_image_run && chooser_hooks.preview_image_run(window, path)) return true;
    error_box(caption_preview, chooser_format_w(L"Failed to preview image \"%s\".", path));
    return false;
  }
  String bytes;
  // The load reports by its return code, 0 for success, so the message is made from that code and
  // not from the system's last error.
  int code = file_load_w(path, bytes);
  if (code != 0) {
    error_box(caption_preview,
              chooser_format_w(L"Failed to open file \"%s\": %s", path, chooser_wide(file_error_text_w(code))));
    return false;
  }
  // A hook of the caller's own (the tests') takes the text; else the text
  // view itself.
  if (dialog_hooks.text_view_show && dialog_hooks.text_view_show != dialog_text_view_run)
    dialog_hooks.text_view_show(window, String("Preview"), bytes);
  else
    text_view_show(window, "Preview", bytes, nullptr, preview_text_flags);
  return true;
}
