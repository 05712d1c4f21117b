// The input box, the control-bound box, the convenience functions that run
// a local box, and the runner that the window system's box path calls.
#include <cwchar>
#include <string>

#include "qx/controls/control_error_box.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/window/error_box.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_timers.h"

namespace {

// Size modes of the input box: with a default answer its width is fixed.
constexpr int32_t input_size_with_answer = 0x200;
constexpr int32_t input_size_plain = 0x400;
constexpr int answer_preferred_lines = 4;
// Flags every message_box run adds.
constexpr uint32_t message_box_flags = 0x1014;

String wide_of(const char* text) {
  String out;
  // With -1 as the length the count includes the closing null, so "abc" gives 4. Null text and a
  // failed conversion give 0 and empty text gives 1; all three end as an empty wide string.
  int n = text ? MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0) : 0;
  if (n <= 1) {
    out.assign_w(L"");
    return out;
  }
  // The buffer has room for the closing null that the second call writes; taking c_str()
  // afterwards leaves it out of the result.
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), n);
  out.assign_w(w.c_str());
  return out;
}

}  // namespace

// ---- the input box ----

InputBoxWindow::InputBoxWindow() {
  maximizable = true;
  answer.multi_line_set(true);
  answer.preferred_lines = answer_preferred_lines;
}

void InputBoxWindow::arrange_hook(int which, ArrangeList& list) {
  // A blank answer is not arranged, so a box without default text shows its message and buttons
  // alone.
  if (which != 4 || answer.text_is_blank()) return;
  // The answer box joins the window only when it is first arranged; later passes find it attached.
  if (answer.window != this) answer.window_set(this);
  list.add(&answer, arrange_new_row | arrange_fills_height);
}

bool InputBoxWindow::control_key_hook(Control* control, int key, int modifiers) {
  // The answer keeps its arrow keys.
  bool arrow = key == key_arrow_up || key == key_arrow_down || key == key_arrow_left || key == key_arrow_right;
  // Returning here keeps the arrows from MessageBoxWindow, whose hook gets every other key and the
  // arrows of other controls.
  if (control == &answer && arrow) return false;
  return MessageBoxWindow::control_key_hook(control, key, modifiers);
}

int InputBoxWindow::run_input_w(WindowBase* owner_window, const String& title_w, const String& text_w,
                                const String& default_w, uint32_t flags) {
  prepare(owner_window, flags);
  // A caller may have added buttons already, as control_error_box_run does; OK is supplied only
  // when there are none.
  if (buttons.empty()) {
    button_ok_add(box_icon_picture);
    style |= box_escape_closes;
  }
  // Both tests are needed: a string can have a length and still begin with a null, which would
  // leave the edit box empty.
  if (default_w.length > 0 && default_w.c_str_w()[0] != 0) {
    // The mode is set before the text, so the UTF-16 text reaches an edit box that already expects
    // it.
    answer.text_mode_set(editbox_mode_utf16);
    answer.text_wcstr_set(default_w.c_str_w());
    style |= box_table_mode;
    size_mode = input_size_with_answer;
  } else {
    size_mode = input_size_plain;
  }
  texts_set_w(title_w, text_w);
  return run();
}

int InputBoxWindow::run_input(WindowBase* owner_window, const char* title, const char* text,
                              const char* default_answer, uint32_t flags) {
  // A null default answer becomes an empty wide string, which selects the plain size in
  // run_input_w.
  return run_input_w(owner_window, wide_of(title), wide_of(text), wide_of(default_answer), flags);
}

// ---- the box bound to a control ----

ControlBoundBoxWindow::ControlBoundBoxWindow(Control* control) : bound(control) {}

ControlBoundBoxWindow::~ControlBoundBoxWindow() {
  // The box may close while the blink has the highlight on, so it is switched off here. The
  // control can have been destroyed meanwhile, hence the liveness test before it is touched.
  if (bound && control_is_alive(bound)) bound->highlight_set(false, 0);
}

void ControlBoundBoxWindow::on_after_create() {
  InputBoxWindow::on_after_create();
  // The timer belongs to the window, so it starts only once the window exists and the base class
  // has done its part.
  window_timer_start(this, box_blink_timer, box_blink_period_ms);
}

void ControlBoundBoxWindow::on_timer(UINT_PTR id) {
  if (id != box_blink_timer) return InputBoxWindow::on_timer(id);
  // Once the control is gone there is nothing to blink, and stopping the timer ends the ticks
  // while the box stays open.
  if (!bound || !control_is_alive(bound)) {
    window_timer_stop(this, box_blink_timer);
    return;
  }
  // Each tick flips the highlight, so a full on and off cycle lasts two timer periods.
  highlight_on = !highlight_on;
  bound->highlight_set(highlight_on, 0);
}

// ---- convenience functions ----

int message_box_run_w(MessageBoxWindow& box, WindowBase* owner, const String& title_w, const String& text_w,
                      uint32_t flags) {
  // No button is added on this path, unlike message_box_w; the box passed in has to bring its own.
  box.prepare(owner, flags);
  box.texts_set_w(title_w, text_w);
  return box.run();
}

int message_box_run(MessageBoxWindow& box, WindowBase* owner, const char* title, const char* text,
                    uint32_t flags) {
  return message_box_run_w(box, owner, wide_of(title), wide_of(text), flags);
}

int message_box_w(const String& title_w, const String& text_w, uint32_t flags, WindowBase* owner,
                  Picture* picture) {
  MessageBoxWindow box;
  // A null picture leaves the box's own icon setting in place.
  if (picture) box.icon_picture = picture;
  box.prepare(owner, flags | message_box_flags);
  box.button_ok_add(box_icon_picture);
  box.texts_set_w(title_w, text_w);
  return box.run();
}

int message_box(const char* title, const char* text, uint32_t flags, WindowBase* owner, Picture* picture) {
  return message_box_w(wide_of(title), wide_of(text), flags, owner, picture);
}

namespace {

// The result is the index of the pressed button, so the order of adding matters: OK or Yes comes
// first as 0, No is 1, and Cancel is added last. The callers below rely on this.
int two_button_run(const String& title_w, const String& text_w, uint32_t flags, WindowBase* owner, bool yes_no,
                   bool with_cancel) {
  MessageBoxWindow box;
  box.prepare(owner, flags | box_first_default);
  if (yes_no) {
    box.buttons_yes_no_add(box_icon_picture);
  } else {
    box.button_ok_add(box_icon_picture);
  }
  if (with_cancel) box.button_cancel_add(box_icon_picture);
  box.texts_set_w(title_w, text_w);
  return box.run();
}

}  // namespace

bool message_box_ok_cancel_w(const String& title_w, const String& text_w, uint32_t flags, WindowBase* owner) {
  // Only OK gives true; Cancel and every other way of ending the box give false.
  return two_button_run(title_w, text_w, flags, owner, false, true) == 0;
}

bool message_box_ok_cancel(const char* title, const char* text, uint32_t flags, WindowBase* owner) {
  return message_box_ok_cancel_w(wide_of(title), wide_of(text), flags, owner);
}

bool message_box_yes_no(const char* title, const char* text, uint32_t flags, WindowBase* owner) {
  return two_button_run(wide_of(title), wide_of(text), flags, owner, true, false) == 0;
}

int message_box_yes_no_cancel_w(const String& title_w, const String& text_w, uint32_t flags, WindowBase* owner) {
  int pressed = two_button_run(title_w, text_w, flags, owner, true, true);
  // The button index is turned into a truth value: Yes, index 0, answers 1 and No, index 1,
  // answers 0. A cancelled box keeps box_cancelled and other results become -1. box_request_run
  // hands out the plain index instead.
  if (pressed == 0) return 1;
  if (pressed == 1) return 0;
  if (pressed == box_cancelled) return box_cancelled;
  return -1;
}

int message_box_choice(const char* title, const char* text, std::initializer_list<const char*> captions,
                       uint32_t flags, WindowBase* owner, Picture* picture) {
  MessageBoxWindow box;
  if (picture) box.icon_picture = picture;
  return box.run_with_buttons(title, text, captions, flags, owner);
}

// ---- the window system's box path ----

namespace {

// One button per line of the captions; a caption may carry its balloon
// after the marker.
void choice_buttons_add(MessageBoxWindow& box, const String& captions_w) {
  std::wstring all(captions_w.c_str_w(), captions_w.length_w());
  std::wstring marker(box_balloon_marker_w);
  size_t start = 0;
  // A start equal to the size is allowed, since find and substr accept it; it occurs for empty
  // captions or after a final line break and yields an empty line. For "Save\nDrop" the starts are
  // 0 and 5.
  while (start <= all.size()) {
    size_t end = all.find(L'\n', start);
    std::wstring line = all.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // Blank lines make no button and use up no index: in "A\n\nB" the button B answers 1.
    if (!line.empty()) {
      size_t split = line.find(marker);
      // Without a marker split is npos, and substr then takes the whole line as the caption.
      std::wstring caption = line.substr(0, split);
      std::wstring balloon = split == std::wstring::npos ? std::wstring() : line.substr(split + marker.size());
      box.button_add_w(caption.c_str(), balloon.empty() ? nullptr : balloon.c_str());
    }
    // This ends the loop after the last line; adding 1 to npos would wrap to 0 and start over.
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
}

// Kinds 0 to 3 are the OK, OK/Cancel, Yes/No and Yes/No/Cancel boxes and
// answer the pressed index; kind 4 is the long error text in a read-only
// input box under its heading.
int box_request_run(const MessageBoxRequest& r) {
  if (r.kind == box_kind_input) {
    InputBoxWindow box;
    if (r.picture) box.icon_picture = r.picture;
    // Read-only is set before run_input_w, because that call does not return until the box is
    // done.
    box.answer.options |= editbox_read_only;
    // With a heading, the heading is the message and the long text goes into the edit box. Without
    // one, the text serves as both.
    String text = r.heading.length > 0 ? r.heading : r.text;
    return box.run_input_w(r.owner, r.caption, text, r.text, r.style);
  }
  MessageBoxWindow box;
  if (r.picture) box.icon_picture = r.picture;
  box.message.area_width = r.area_width;
  box.message.area_height = r.area_height;
  uint32_t flags = r.style;
  // In each case prepare comes before the buttons, and the order of the buttons fixes the index
  // that is returned. Unknown kinds fall to the plain OK box.
  switch (r.kind) {
    case box_kind_ok_cancel:
      box.prepare(r.owner, flags | box_first_default);
      box.button_ok_add(box_icon_picture);
      box.button_cancel_add(box_icon_picture);
      break;
    case box_kind_yes_no:
      box.prepare(r.owner, flags | box_first_default);
      box.buttons_yes_no_add(box_icon_picture);
      break;
    case box_kind_yes_no_cancel:
      box.prepare(r.owner, flags | box_first_default);
      box.buttons_yes_no_add(box_icon_picture);
      box.button_cancel_add(box_icon_picture);
      break;
    case box_kind_choice:
      box.prepare(r.owner, flags | box_first_default);
      choice_buttons_add(box, r.buttons);
      break;
    default:
      box.prepare(r.owner, flags | message_box_flags);
      box.button_ok_add(box_icon_picture);
      break;
  }
  String text = r.text;
  if (r.heading.length > 0) {
    // The heading becomes the first line of the message, and box_heading_line is set only when
    // there is such a line.
    std::wstring joined = std::wstring(r.heading.c_str_w(), r.heading.length_w()) + L"\r\n" +
                          std::wstring(r.text.c_str_w(), r.text.length_w());
    text.assign_w(joined.c_str());
    box.style |= box_heading_line;
  }
  box.texts_set_w(r.caption, text);
  return box.run();
}

// The error at a control: the bound box with an OK button, the detail in
// its edit box.
int control_error_box_run(WindowBase* owner, Control* control, const String& title_w, const String& message_w,
                          const String& detail_w, Picture* picture, uint32_t style) {
  // The box lives on the stack, so its destructor switches the control's highlight off as soon as
  // the run has ended.
  ControlBoundBoxWindow box(control);
  if (picture) box.icon_picture = picture;
  box.prepare(owner, style);
  box.button_ok_add(box_icon_picture);
  box.answer.options |= editbox_read_only;
  // The OK button above keeps run_input_w from adding its own along with box_escape_closes. An
  // empty detail leaves the edit box out.
  return box.run_input_w(owner, title_w, message_w, detail_w, style);
}

}  // namespace

// Both runners have internal linkage, so the rest of the program reaches them only through the
// pointers stored here. This has to run before a box is requested by that path.
void message_box_windows_install() {
  message_box_windows_set(box_request_run);
  control_error_box_hooks.run = control_error_box_run;
}
