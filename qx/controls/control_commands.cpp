// Control: the command route (window, control, owners, then a post), the
// base menu commands, opening help for the control's topic and its balloon
// texts.
#include "qx/controls/balloon_texts.h"
#include "qx/controls/control.h"
#include "qx/controls/control_image_capture.h"
#include "qx/controls/form_window.h"

namespace {

// Carries a command from the control outward until something takes it, runs the base commands and
// opens help along the same owner chain. Handlers may destroy controls, so both walks test the
// starting control and the current one before moving to the next owner. The balloon setters store
// plain bytes or marked UTF-16 in the same String fields, and balloon_texts_collect tells them
// apart by that mark.
ControlImageCaptureHooks image_hooks;

// A text held as UTF-16 starts with the bytes FF FE.
bool is_wide_marked(const String& s) {
  const char* p = s.c_str();
  // The casts matter where char is signed: 0xFF would read as -1 there and never match. The length
  // test comes first, so shorter texts are not indexed.
  return s.length >= 2 && static_cast<unsigned char>(p[0]) == 0xFF && static_cast<unsigned char>(p[1]) == 0xFE;
}

void wide_marked_set(String& field, const wchar_t* text) {
  field.assign("\xFF\xFE", 2);
  field.append_w(text);
}

}  // namespace

// Hands back the old table so that a caller can restore it later; null installs a default-built
// one.
ControlImageCaptureHooks control_image_capture_hooks_set(const ControlImageCaptureHooks* hooks) {
  ControlImageCaptureHooks previous = image_hooks;
  image_hooks = hooks ? *hooks : ControlImageCaptureHooks{};
  return previous;
}

const ControlImageCaptureHooks& control_image_capture_hooks() { return image_hooks; }

// ---- the command route ----

bool Control::command_run(int command, int run_flags, Control* source) {
  // Step 1.
  if (command <= 0 || command == command_not_running) return false;
  FormWindow* w = window;
  // Steps 2 and 3: the window records the source and may take the command.
  if (w) {
    // Recorded even when command_run_not_window skips the hook below.
    w->command_source = source;
    if (!(run_flags & command_run_not_window)) {
      if (w->command_hook(this, command)) return true;
      if (!control_is_alive(this)) return false;
    }
  }
  // Step 4: the control and its owners.
  for (Control* c = this; c; c = c->owner()) {
    if (c->menu_command(command)) return true;
    // Once either control is gone, c->owner() may not be read, so the route ends here as not
    // taken.
    if (!control_is_alive(this) || !control_is_alive(c)) return false;
  }
  // Step 5: help, or a post to the window.
  if (command == command_help_item && help_open_default()) return true;
  if (!control_is_alive(this)) return false;
  if (run_flags & command_run_post) {
    command_send(command, source);
    return true;
  }
  return false;
}

bool Control::command_send(int command, Control* source) {
  if (command <= 0 || !window) return false;
  return window->command_post(command, reinterpret_cast<LPARAM>(source));
}

bool Control::menu_command(int command) {
  switch (command) {
    case command_context_menu_at_control:
      context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0);
      return true;
    case command_load_default:
      value_reset(0);
      return true;
    case command_context_menu_open:
      context_menu_open();
      return true;
    case command_image_copy:
      // A filled hook replaces the built-in copy; it does not run in addition to it.
      if (image_hooks.copy_to_clipboard)
        image_hooks.copy_to_clipboard(this, 1.0, 0);
      else
        image_clipboard_copy(0, 1.0);
      return true;
    case command_image_capture:
      if (image_hooks.dialog_open)
        image_hooks.dialog_open(this);
      else
        image_capture_command();
      return true;
    default:
      // This result tells command_run whether the font step took the command or the next owner
      // should be asked.
      return font_step_command(command);
  }
}

// ---- help ----

void Control::help_file_get(String& out) {
  if (!help_file.is_empty())
    out.assign(help_file);
  else if (window)
    out.assign(window->texts[0]);
  else
    out.clear();
}

bool Control::help_open(const String& topic) {
  FormWindow* w = window;
  if (!w) return false;
  String file;
  help_file_get(file);
  // The walk works on a copy, as topic is const; the file was settled once, from the starting
  // control.
  String wanted(topic);
  for (Control* c = this; c; c = c->owner()) {
    // A true result stops the walk, and the window's help is then not opened from here.
    if (c->help_topic_resolve(file, wanted)) return false;
    if (!control_is_alive(this) || !control_is_alive(c)) return false;
  }
  if (wanted.is_empty()) wanted.assign(w->texts[1]);
  return w->control_help_open(this, file, wanted);
}

// ---- balloon texts ----

void Control::balloon_help_set(const char* title, const char* text, const char* hint, Picture* picture) {
  if (title) balloon_title.assign(title);
  // A null text empties the field, while a null title, hint or picture leaves the old value in
  // place.
  balloon_text.assign(text ? text : "");
  if (hint) balloon_hint.assign(hint);
  if (picture) balloon_picture = picture;
}

void Control::balloon_help_w_set(const wchar_t* title, const wchar_t* text, const wchar_t* hint, Picture* picture) {
  if (title) wide_marked_set(balloon_title, title);
  if (text)
    wide_marked_set(balloon_text, text);
  else
    balloon_text.clear();
  if (hint) wide_marked_set(balloon_hint, hint);
  if (picture) balloon_picture = picture;
}

void Control::balloon_texts_collect(BalloonTextCollector* collector) {
  if (!collector) return;
  String text;
  // Marked texts are left out, since UTF-16 bytes cannot be joined to a plain byte text. A title
  // "Save" with the text "Writes the file" gives both, parted by a line break; a title alone still
  // ends with the break.
  if (!balloon_title.is_empty() && !is_wide_marked(balloon_title)) {
    text.append(balloon_title);
    text.append("\r\n");
  }
  if (!balloon_text.is_empty() && !is_wide_marked(balloon_text)) text.append(balloon_text);
  if (text.is_empty()) return;
  BalloonTextEntry* entry = collector->entries.add_new();
  entry->text = text;
  // The entry takes the nearest name: the control's own, or else that of the first owner that has
  // one.
  for (Control* c = this; c; c = c->owner())
    if (!c->name.is_empty()) {
      entry->name = c->name;
      break;
    }
}
