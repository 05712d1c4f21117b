// What printing a window's image needs from the parts of the framework that
// live above the window system or beside it: the capture of the window into
// a picture, the picture-print dialog and the print preview. Each hook is
// registered by the module that owns the behaviour; tests install their own.
//
// Without a capture hook nothing can be printed (print_window answers
// false).
//
// Kinds of entries: `capture` is a plug point the program fills
// (window_picture_grab, through window_capture_install in the standard
// controls' start-up); `picture_print_dialog` and `preview_run` too (the
// forms' print options window and picture preview, print_forms_install).
// Without a dialog hook, kind 1 prints at once (the printer dialog still
// asks for the printer) and kind 2 runs the preview hook first, when there
// is one.
#pragma once

class Picture;
class PicturePrintJob;
class WindowBase;

// Print kinds of WindowBase::print_window and of the picture-print dialog.
constexpr int print_kind_print = 1;
constexpr int print_kind_preview = 2;

struct PrintWindowHooks {
  // The window's image with the capture flags into the picture.
  bool (*capture)(WindowBase* window, Picture& picture, int flags) = nullptr;
  // The picture-print dialog (caption, kind, document name); prints with
  // print_picture_page when confirmed; true when printed.
  bool (*picture_print_dialog)(WindowBase* window, PicturePrintJob& job, const char* title, int kind,
                               const char* document_name) = nullptr;
  // The print preview of the job over the owner; runs until it closes.
  void (*preview_run)(PicturePrintJob& job, WindowBase* owner) = nullptr;
};

// Installs the hooks (null removes them all); returns those installed before.
PrintWindowHooks print_window_hooks_set(const PrintWindowHooks* hooks);
const PrintWindowHooks& print_window_hooks();

// Prints the job's picture (already in it) under the dialog's title: the
// picture-print dialog when there is one, else the preview for kind 2 and
// then one page. The document name defaults to the product's name.
bool picture_print_run(WindowBase* window, PicturePrintJob& job, const char* title, int kind,
                       const char* document_name);

// The caption of the picture-print dialog of a window.
extern const char* const print_window_title;
