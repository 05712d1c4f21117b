// ImageControl (image_control.h): "Save image as". The save dialog starts at
// the path remembered in the globals file (else the documents folder), the
// chosen path is remembered, the DIB written by its extension's format; the
// export report on success, a warning box on failure.
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_folders.h"
#include "qx/window/dib_image.h"
#include "qx/window/image_file.h"

namespace {

constexpr const wchar_t* image_save_filter =
    L"Image Files (*.bmp;*.gif;*.jpg;*.png and others)\0*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.ico\0";
constexpr const wchar_t* image_save_extension = L"bmp";
constexpr const char* image_save_title = "Save Image As";
constexpr const char* image_saved_message = "The image was exported successfully.";
constexpr const char* image_save_failed = "Failed to save image file.\r\n\r\nFile:  %s";

String wide_of(const char* text) {
  String w;
  multibyte_to_wide_str(String(text), w, CP_ACP);
  return w;
}

}  // namespace

bool ImageControl::export_image() {
  DIB_Image* dib = image_dib();
  if (!window || !dib || dib->width() <= 0) return false;
  String path;
  globals_ini_read_path_w(image_save_section, image_save_key, path);
  if (path.is_empty()) {
    path = documents_folder_w();
    path.append_wchar(L'\\');
  }
  String title = wide_of(image_save_title);
  if (!file_open_save_dialog(window->hwnd, image_save_dialog_flags, path, image_save_filter, image_save_extension,
                             title.c_str_w()))
    return false;
  globals_ini_write_path_w(image_save_section, image_save_key, path);
  if (save_image_as(path, *dib, image_save_quality)) {
    if (dialog_hooks.export_result_report)
      dialog_hooks.export_result_report(window, path, title, wide_of(image_saved_message));
    return true;
  }
  String text = wide_of(image_save_failed);
  int at = text.find_w(L"%s");
  String message;
  message.append_w(text.c_str_w(), at);
  message.append_w(path.c_str_w(), path.length_w());
  message.append_w(text.c_str_w() + at + 2);
  message_box_w(title, message, box_icon_warning, window, nullptr);
  return false;
}
