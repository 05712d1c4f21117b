// The capture dialog of a control's image.
#include "qx/stdcontrols/control_capture_dialog.h"

#include <cstdlib>

#include "qx/controls/control_image_capture.h"
#include "qx/controls/window_command_common.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/ini_profile.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/message_pump.h"
#include "qx/system/sound.h"
#include "qx/window/print_window.h"
#include "qx/window/window_settings.h"

namespace {

// The three destination buttons share this group number, which makes them exclude one another.
constexpr int capture_radio_group = 1;
constexpr int capture_save_quality = 100;
// The factor box's step and range.
constexpr double capture_factor_step = 0.05;
// The range goes to the factor box's up and down steps. What the user typed is checked separately,
// by capture_choice_error in confirm.
constexpr double capture_factor_min = 0.05;
constexpr double capture_factor_max = 100.0;

// Both pointers are null until a higher layer sets them. The maker is used when a dialog is
// constructed and the reader when the choices are collected, so the reader must be able to handle
// the boxes the maker gives.
CapturePathBoxMaker path_box_maker = nullptr;
CapturePathReader path_reader = nullptr;

EditboxControl* path_box_make() {
  EditboxControl* box = path_box_maker ? path_box_maker() : nullptr;
  // A maker that answers null is treated like no maker. The result is thus an object in each case,
  // which the path_box reference depends on. The caller owns it.
  return box ? box : new EditboxControl();
}

void caption_of(CheckboxControl& box, const char* caption, const char* balloon_title, const char* balloon) {
  box.caption.assign(caption);
  box.balloon_help_set(balloon_title, balloon, nullptr, nullptr);
}

void sound_play(int id) {
  // The window commands' sound hook goes first when one is set; otherwise the resource is played
  // directly.
  if (window_command_hooks().resource_sound)
    window_command_hooks().resource_sound(id);
  else
    play_sound_resource(id, 0);
}

}  // namespace

// A caller that replaces the maker for a while can put the earlier one back with the returned
// pointer.
CapturePathBoxMaker capture_path_box_maker_set(CapturePathBoxMaker maker) {
  CapturePathBoxMaker before = path_box_maker;
  path_box_maker = maker;
  return before;
}

CapturePathReader capture_path_reader_set(CapturePathReader reader) {
  CapturePathReader before = path_reader;
  path_reader = reader;
  return before;
}

ControlCaptureDialog::ControlCaptureDialog(Control* control, const char* caption, const char* question_text)
    : target(control),
      target_serial(control ? control->serial : 0),
      path_box_holder(path_box_make()),
      path_box(*path_box_holder.get()) {
  // The serial taken above is compared in confirm, to tell this control from a new one at the same
  // address. The holder must also stay declared ahead of path_box in the class, since members are
  // initialised in that order and the reference binds to the holder's object.
  controls_set(caption, question_text, "control");
}

ControlCaptureDialog::ControlCaptureDialog(WindowBase* window, CaptureChoice* result)
    : target_window(window),
      window_choice(result),
      path_box_holder(path_box_make()),
      path_box(*path_box_holder.get()) {
  // This constructor leaves target null, and target_window is what the other methods test to tell
  // the two dialogs apart. The result structure must live until the dialog has ended, because
  // confirm writes through the pointer.
  controls_set(window_capture_caption, window_capture_question, "window");
  caption_of(client_only, "Client area only", "Client Area Only",
             "If checked, only the window's client area is captured, without its frame and caption.");
}

// Both constructors end here. The subject is put into the balloon texts, so "control" gives "the
// control's image is copied". Null captions and questions become empty strings.
void ControlCaptureDialog::controls_set(const char* caption, const char* question_text, const char* subject) {
  String s(subject);
  caption_text.assign(caption ? caption : "");
  caption_set(caption_text.c_str());
  String q;
  q.assign(question_text ? question_text : "");
  question.text_put(q, false);
  question.justification = justification_centre;
  question.font_scale = capture_question_scale;
  destination_group.caption.assign("Image Destination");
  // The formatted balloon text is a temporary that dies at the end of this statement, so nothing
  // may keep its pointer beyond the call.
  caption_of(to_clipboard, "Copy to clipboard", "Copy to Clipboard",
             String::from_format("If checked, the %s's image is copied to the clipboard, where it can be pasted "
                                 "into another application.",
                                 s.c_str())
                 .c_str());
  caption_of(to_printer, "Print", "Print", String::from_format("If checked, the %s's image will be printed.", s.c_str()).c_str());
  caption_of(to_file, "Save to file", "Save to File",
             String::from_format("If checked, the %s's image is saved to a file.", s.c_str()).c_str());
  for (RadioControl* r : {&to_clipboard, &to_printer, &to_file}) r->group = capture_radio_group;
  path_box.label.assign("Filepath: ");
  path_box.balloon_help_set("Filepath",
                            String::from_format("The filepath of the file where the %s's image will be saved.  The "
                                                "extension determines the image's type.  The following types are "
                                                "supported:  BMP, GIF, JPG, PNG, TGA, TIF, PBM, PGM, PPM, TARGA, "
                                                "WEBP, XPM, JNG, HTM",
                                                s.c_str())
                                .c_str(),
                            nullptr, nullptr);
  // The path offered is the one stored by the last successful save in confirm, or an empty text
  // when there is none.
  path_box.text_set(ini_read_string(capture_path_section, capture_path_key, "", ini_settings_default_file()));
  options_group.caption.assign("Options");
  caption_of(cleartype_off, "Disable ClearType anti-aliasing", "Disable ClearType",
             "If checked, the captured image will have ClearType anti-aliasing disabled.  This is recommended "
             "since the resulting image will most likely not be able to take advantage of sub-pixel rendering.  "
             "ClearType is always disabled when printing or rescaling.");
  caption_of(resize, "Resize by factor:", "Resize By Factor", "Check this box to reduce the size of the captured image.");
  factor_box.input_type_set(editbox_input_decimal);
  // Ticking the resize box without editing the factor therefore leaves the image at its full size.
  // One step up from here gives 1.05.
  factor_box.text_set("1.0");
  factor_box.number_step = capture_factor_step;
  factor_box.incdec_set(capture_factor_min, capture_factor_max);
  factor_box.balloon_help_set("Resize Factor",
                              "Enter the size factor of the captured image.  For example, \".5\" would reduce the "
                              "dimensions by 50%, making the image 1/4 its original size.",
                              nullptr, nullptr);
  ok_button.setup("`OK", nullptr, command_button_ok, nullptr);
  ok_button.default_set(true);
  cancel_button.setup("`Cancel", nullptr, command_button_cancel, nullptr);
  size_chars_set(capture_dialog_width_chars, capture_dialog_height_chars);
}

// The controls are members and are destroyed after this body has run, so detaching them here still
// meets whole objects.
ControlCaptureDialog::~ControlCaptureDialog() { controls_detach(); }

void ControlCaptureDialog::on_after_create() {
  FormWindow::on_after_create();
  question.window_set(this);
  destination_group.window_set(this);
  // The variable arguments come in pairs of control and arrangement flags, closed by a null
  // control. The cast gives the end mark the pointer type the callee reads; leaving it out would
  // let the callee run past the list.
  destination_group.items_add_va(&to_clipboard, arrange_new_row, &to_printer, arrange_new_row, &to_file,
                                 arrange_new_row, &path_box, arrange_new_row, static_cast<Control*>(nullptr));
  options_group.window_set(this);
  // The client area box joins the options for a window capture alone, as a control's image has no
  // frame to leave out.
  if (target_window)
    options_group.items_add_va(&cleartype_off, arrange_new_row, &client_only, arrange_new_row, &resize,
                               arrange_new_row, &factor_box, 0u, static_cast<Control*>(nullptr));
  else
    options_group.items_add_va(&cleartype_off, arrange_new_row, &resize, arrange_new_row, &factor_box, 0u,
                               static_cast<Control*>(nullptr));
  ok_button.window_set(this);
  cancel_button.window_set(this);
  // The starting choices are set silently, so the dependent boxes are brought up to date by the
  // explicit call that follows. It has to come last, because it reads these checks.
  to_clipboard.check_set(true, check_set_silent);
  cleartype_off.check_set(true, check_set_silent);
  control_dependencies_update();
}

int ControlCaptureDialog::arrange() {
  // There is nothing to lay out before the window exists.
  if (!hwnd) return 0;
  return controls_arrange_va(0, &question, arrange_new_row, &destination_group, arrange_new_row, &options_group,
                             arrange_new_row, &ok_button, arrange_button_row | arrange_new_row | arrange_fixed,
                             &cancel_button, arrange_fixed, static_cast<Control*>(nullptr));
}

// The path box can be used while saving to a file is chosen, the factor box while resizing is
// ticked. Both check hooks call this, and as it reads the controls afresh they can ignore their
// arguments.
void ControlCaptureDialog::control_dependencies_update() {
  path_box.enable(to_file.is_checked());
  factor_box.enable(resize.is_checked());
}

void ControlCaptureDialog::check_changed_hook(Control* control, bool checked) { control_dependencies_update(); }

void ControlCaptureDialog::radio_checked_hook(Control* radio, ControlArg argument) { control_dependencies_update(); }

CaptureChoice ControlCaptureDialog::choice_get() {
  CaptureChoice choice;
  // The file choice is tested first, then the printer. The clipboard is what remains, so there is
  // a destination even when no button is checked.
  choice.destination = to_file.is_checked()      ? CaptureChoice::file
                       : to_printer.is_checked() ? CaptureChoice::print
                                                 : CaptureChoice::clipboard;
  choice.cleartype_off = cleartype_off.is_checked();
  choice.client_only = target_window && client_only.is_checked();
  // With resizing unticked the factor text is ignored and the factor is exactly 1.0, which confirm
  // compares against. With it ticked, "0.5" gives 0.5, and text that is no number gives 0.
  choice.factor = resize.is_checked() ? std::atof(factor_box.text().c_str()) : 1.0;
  choice.path = path_reader ? path_reader(path_box) : path_box.text();
  return choice;
}

// A false answer keeps the dialog open so the user can correct the choice. True ends it, also when
// the target has gone and nothing was captured.
bool ControlCaptureDialog::confirm() {
  CaptureChoice choice = choice_get();
  if (const char* error = capture_choice_error(choice)) {
    ::message_box(caption_text.c_str(), error, 0, this, nullptr);
    return false;
  }
  if (target_window) {
    // The window's own capture carries the choices out once the dialog has
    // left the screen.
    if (window_choice) *window_choice = choice;
    return true;
  }
  // Resizing forces ClearType off whatever the box says: a factor of 0.5 sets image_no_cleartype
  // even with the box unticked.
  int options = (choice.cleartype_off || choice.factor != 1.0) ? image_no_cleartype : 0;
  // Other messages than input are handled for a moment, so waiting paints can finish before the
  // image is taken. Handlers run meanwhile, which is why the target is tested next.
  pump_messages_no_input_for(capture_settle_ms);
  // The alive test must come first, as reading the serial of a destroyed control would be invalid.
  // A different serial means the address now belongs to another control.
  if (!control_is_alive(target) || target->serial != target_serial) return true;
  switch (choice.destination) {
    // The sound tells of a successful copy and depends on the sound setting. The dialog ends
    // whether or not the copy worked.
    case CaptureChoice::clipboard:
      if (target->image_clipboard_copy(options, choice.factor) && window_setting_bool(setting_sound_enabled))
        sound_play(capture_sound_resource);
      return true;
    case CaptureChoice::print:
      target->image_print(print_kind_print, nullptr);
      return true;
    default:
      // A failed save leaves the dialog open with its path, and the path is stored for next time
      // after a save that worked.
      if (!target->image_save(choice.path, options + image_report_saved, capture_save_quality, choice.factor))
        return false;
      ini_write_string(capture_path_section, capture_path_key, choice.path.c_str(), ini_settings_default_file());
      return true;
  }
}

bool ControlCaptureDialog::on_command(int id, LPARAM source) {
  if (id == command_button_ok) {
    // confirm can handle messages and show boxes, during which this dialog may be destroyed, so it
    // is tested before its members are used. The confirmed flag is set before closing because
    // window_capture_dialog reads it after the loop.
    if (confirm() && is_alive(this)) {
      confirmed = true;
      close(close_no_ask);
    }
    return true;
  }
  if (id == command_button_cancel) {
    close(close_no_ask);
    return true;
  }
  return window_command_common(this, id);
}

void ControlCaptureDialog::run_dialog() {
  WindowBase* owner_window = target_window ? target_window : target ? target->window : nullptr;
  // The owner is set before the window is created. A control without a window leaves the dialog
  // unowned.
  if (owner_window) owner_set(owner_window);
  create_with_style(creation_caption | creation_sysmenu);
  if (!hwnd) return;
  show(true);
  activate();
  message_loop();
}

namespace {

void dialog_run(Control* control, const char* caption, const char* question) {
  if (!control) return;
  // The dialog lives on the stack, which works because run_dialog returns after its message loop
  // has ended.
  ControlCaptureDialog dialog(control, caption, question);
  dialog.run_dialog();
}

}  // namespace

bool window_capture_dialog(WindowBase* window, CaptureChoice& choice) {
  if (!window) return false;
  // The caller's choice is written by a successful confirm and stays as it was when the user
  // cancels or the window can't be created.
  ControlCaptureDialog dialog(window, &choice);
  dialog.run_dialog();
  return dialog.confirmed;
}

void control_capture_dialog_install() {
  // The current hooks are copied and one member replaced, so the others survive the installation.
  ControlImageCaptureHooks hooks = control_image_capture_hooks();
  hooks.dialog_run = dialog_run;
  control_image_capture_hooks_set(&hooks);
}
