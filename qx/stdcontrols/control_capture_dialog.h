// The "Capture Control Image" dialog: where a control's image goes (the
// clipboard, the printer or a file), whether ClearType is switched off for
// the grab and by which factor the image is resized. Confirming checks the
// choices (the dialog stays open after an invalid factor, an empty path or
// a failed save) and carries them out.
//
// The same dialog over a window is the "Capture Window Image" dialog, with
// "Client area only" among the options: confirming checks the choices and
// hands them back to the window's image capture (WindowBase::image_capture),
// which carries them out.
// Main thread only.
#pragma once

#include <memory>

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/form_window.h"
#include "qx/controls/group_box.h"
#include "qx/controls/plain_control.h"
#include "qx/controls/radio.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/window_commands.h"

// The dialog's size in character units.
constexpr double capture_dialog_width_chars = 85;
constexpr double capture_dialog_height_chars = 19;
// The question's size against the font size.
constexpr double capture_question_scale = 1.175;
// The setting that switches the framework's sounds on ("SoundEnabled").
constexpr int setting_sound_enabled = 25;
// Where the last file path is kept (globals settings file).
constexpr const char* capture_path_section = "Capture";
constexpr const char* capture_path_key = "Filepath";

constexpr const char* window_capture_caption = "Capture Window Image";
constexpr const char* window_capture_question = "What should be done with the window's image?";

// The maker of the dialog's "Filepath:" box: a higher layer's file chooser
// (put in by composite_install); unset, a plain edit box. Answers the maker
// before.
using CapturePathBoxMaker = EditboxControl* (*)();
CapturePathBoxMaker capture_path_box_maker_set(CapturePathBoxMaker maker);
// Reads the path the box names (a file chooser's resolved path), put in
// with the maker; unset, the box's text. Answers the reader before.
using CapturePathReader = String (*)(EditboxControl& box);
CapturePathReader capture_path_reader_set(CapturePathReader reader);

class ControlCaptureDialog : public FormWindow {
 public:
  ControlCaptureDialog(Control* control, const char* caption, const char* question);
  // Over a window: the confirmed choices go to result.
  ControlCaptureDialog(WindowBase* window, CaptureChoice* result);
  ~ControlCaptureDialog() override;

  // Opens the dialog over the control's window and runs it until it ends.
  void run_dialog();
  // The choices as the controls hold them.
  CaptureChoice choice_get();
  // Checks and carries out the choices; true when the dialog ends.
  bool confirm();

  void on_after_create() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  void control_dependencies_update() override;
  void check_changed_hook(Control* control, bool checked) override;
  void radio_checked_hook(Control* radio, ControlArg argument) override;

  Control* target = nullptr;
  int32_t target_serial = 0;
  WindowBase* target_window = nullptr;
  CaptureChoice* window_choice = nullptr;
  String caption_text;
  BoxTextControl question;
  GroupboxControl destination_group;
  RadioControl to_clipboard;
  RadioControl to_printer;
  RadioControl to_file;
  // Made by the path box's maker; path_box names it.
  std::unique_ptr<EditboxControl> path_box_holder;
  EditboxControl& path_box;
  GroupboxControl options_group;
  CheckboxControl cleartype_off;
  CheckboxControl client_only;
  CheckboxControl resize;
  EditboxControl factor_box;
  ButtonControl ok_button;
  ButtonControl cancel_button;
  bool confirmed = false;

 private:
  void controls_set(const char* caption, const char* question, const char* subject);
};

// The window's capture dialog (WindowCommandHooks::capture_dialog, filled
// by window_capture_install): true with the choices when confirmed.
bool window_capture_dialog(WindowBase* window, CaptureChoice& choice);

// Installs the dialog as the controls' capture dialog
// (ControlImageCaptureHooks::dialog_run): a plug point the program fills,
// through stdcontrols_install. Calling it again changes nothing.
void control_capture_dialog_install();
