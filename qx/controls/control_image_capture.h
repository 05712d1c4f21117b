// The image-capture entry points of a control's context menu: copying the
// control's image to the clipboard (command 11312) and the capture dialog
// (11372). Installed hooks take the commands; without them the copy grabs
// the control itself (Control::image_clipboard_copy) and the dialog is the
// dialog_run hook of the standard controls.
#pragma once

class Control;

struct ControlImageCaptureHooks {
  // Copies the control's image at the factor with the options.
  bool (*copy_to_clipboard)(Control* control, double factor, int options) = nullptr;
  // Opens the "Capture Control Image" dialog for the control.
  bool (*dialog_open)(Control* control) = nullptr;
  // The capture dialog with its caption and question (the standard
  // controls install it).
  void (*dialog_run)(Control* control, const char* caption, const char* question) = nullptr;
};

// Grab options.
enum ControlImageOption : int {
  image_report_saved = 0x1,     // the file-created report after a save
  image_no_failure_box = 0x2,   // no message when a save fails
  image_no_cleartype = 0x4,     // drawn without ClearType for the grab
};
// The font quality of a grab without ClearType (ANTIALIASED_QUALITY).
constexpr int image_plain_font_quality = 4;
// The setting that holds the framework windows' font quality ("Antialias3").
constexpr int image_font_quality_setting = 100;
constexpr const char* image_print_title = "Print Control";
constexpr const char* image_save_title = "Save Control Image";
constexpr const char* image_capture_caption = "Capture Control Image";
constexpr const char* image_capture_question = "What should be done with the control's image?";

// Installs the hooks (null: none); returns the ones before.
ControlImageCaptureHooks control_image_capture_hooks_set(const ControlImageCaptureHooks* hooks);
const ControlImageCaptureHooks& control_image_capture_hooks();
