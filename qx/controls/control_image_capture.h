// The image-capture entry points of a control's context menu: copying the
// control's image to the clipboard (command 11312) and the capture dialog
// (11372). The image-capture module installs them; until then both answer
// false.
#pragma once

class Control;

struct ControlImageCaptureHooks {
  // Copies the control's image at the factor with the options.
  bool (*copy_to_clipboard)(Control* control, double factor, int options) = nullptr;
  // Opens the "Capture Control Image" dialog for the control.
  bool (*dialog_open)(Control* control) = nullptr;
};

// Installs the hooks (null: none); returns the ones before.
ControlImageCaptureHooks control_image_capture_hooks_set(const ControlImageCaptureHooks* hooks);
const ControlImageCaptureHooks& control_image_capture_hooks();
