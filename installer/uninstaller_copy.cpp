// The uninstaller put into the uninstall data folder.
#include "installer/uninstaller_copy.h"

#include <windows.h>

#include "installer/crash_guard.h"
#include "installer/install_file_write.h"
#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/version_resources.h"
#include "qx/core/codepage.h"
#include "qx/system/file_transfer.h"
#include "qx/system/system_errors.h"

namespace {

// Puts the uninstaller at its target path, either by copying the running installer's file or by
// writing a given image through install_file_write. When the plain copy fails, a temporary copy
// beside the target is registered to replace it at the next restart. Errors on the way are
// appended to the failure text in 8-bit form, while a successful registration is only logged. The
// icon is replaced only in a written image, and trouble there does not change the result.
String folder_of(const String& path_w) {
  int n = path_w.length_w();
  while (n > 0 && path_w.wchar_at(n - 1) != L'\\') n--;
  return n > 1 ? path_w.substr_w(0, n - 1) : String();
}

void append_8(String& failures, const String& text_w) {
  String text;
  // Characters the system code page lacks appear as "?" in the failure text.
  wide_to_multibyte_str(text_w, text, CP_ACP, "?");
  failures.append(text);
}

void no_temporary_file(const String& target_w, DWORD error, String& failures) {
  // The caller's error code is put back because last_error_text_w reads the thread's last error,
  // which a clean-up call may have changed.
  SetLastError(error);
  String message;
  message.concat_set_w(L"Failed to register '", target_w.c_str_w(),
                       L"' for replacement because no temporary file could be created.\r\n",
                       last_error_text_w().c_str_w(), L"\r\n\r\n", nullptr);
  append_8(failures, message);
}

// The copy failed (in use): a copy beside it replaces it at the next restart.
void copy_for_restart(const String& target_w, const String& own_path_w, String& failures) {
  // The temporary file is made in the target's own folder, and so on the same volume: a rename
  // left for the restart cannot move a file to another one.
  String temporary = temp_file_name_w(folder_of(target_w), String(), TEMP_NAME_NO_FALLBACK);
  if (temporary.is_empty()) {
    no_temporary_file(target_w, GetLastError(), failures);
    return;
  }
  if (!CopyFileW(own_path_w.c_str_w(), temporary.c_str_w(), FALSE)) {
    // The code is saved before DeleteFileW, which can overwrite it.
    DWORD error = GetLastError();
    DeleteFileW(temporary.c_str_w());
    no_temporary_file(target_w, error, failures);
    return;
  }
  if (!reboot_replace_register(temporary, target_w)) {
    String message;
    message.concat_set_w(L"Failed to register '", target_w.c_str_w(), L"' for replacement with temporary file '",
                         temporary.c_str_w(), L"'\r\n", last_error_text_w().c_str_w(), L"\r\n\r\n", nullptr);
    append_8(failures, message);
    // Deleted only after the message is built, so that the message still holds the registration's
    // error.
    DeleteFileW(temporary.c_str_w());
    return;
  }
  // The flag is noted only when a setup script exists; the registration itself stands either way.
  if (setup_script.built()) setup_script->product_flags |= PRODUCT_RESTART_PENDING;
  String message;
  message.concat_set_w(L"\"", target_w.c_str_w(),
                       L"\" was successfully registered for replacement.\r\nTemporary file is \"", temporary.c_str_w(),
                       L"\"\r\nReboot will be required.\r\n\r\n", nullptr);
  log_write_string_w(message);
}

void replace_icon(const String& target_w, const String& icon_data) {
  ResourceUpdater updater;
  if (!updater.begin_w(target_w.c_str_w(), false)) {
    log_write_cstring("Failed to open uninstaller for icon replacement.\r\n");
    return;
  }
  if (!icon_resources_replace(icon_data, updater)) {
    log_write_cstring("Failed to replace uninstaller icon.\r\n");
    return;
  }
  updater.end(false);
}

}  // namespace

bool install_uninstaller(const String& target_w, const UninstallerSource& source, String& failures) {
  if (!source.from_image) {
    // FALSE lets the copy overwrite an uninstaller left by an earlier install.
    if (CopyFileW(source.own_path_w.c_str_w(), target_w.c_str_w(), FALSE)) return true;
    copy_for_restart(target_w, source.own_path_w, failures);
    return false;
  }
  InstallFileRequest request;
  request.path_w = target_w;
  // Without an image the request carries a null pointer and size 0.
  request.data = source.image ? source.image->data : nullptr;
  request.size = source.image ? source.image->length : 0;
  request.time = source.time;
  request.attributes = 0;
  request.replace_allowed = true;
  bool registered = false;
  if (!install_file_write(request, failures, registered)) return false;
  // Reached only once the image is written. The icon work runs guarded, and its outcome is not
  // passed on: the uninstaller is in place even with its old icon.
  if (source.icon_data != nullptr && !source.icon_data->is_empty())
    crash_guarded([&] { replace_icon(target_w, *source.icon_data); });
  return true;
}
