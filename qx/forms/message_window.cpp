// MessageWindow (message_window.h): showing, the size, the text, the abort
// check, the delayed show and the global message window.
#include "qx/forms/message_window.h"

#include <algorithm>
#include <cmath>

#include "qx/controls/control_flags.h"
#include "qx/forms/shared_prompts.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/system/display_metrics.h"
#include "qx/system/message_pump.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

// Shows a text, with an optional Abort button, in a window that stays up while the caller works.
// show creates, sizes and displays it, at once or from a timer; called again on a live window, it
// changes only the flags, caption and text. The Abort command and a close request both lead to
// abort_check, which at most sets message_aborted in flags_word: the window stays open, and the
// caller has to look at the flag and act. One window can also be kept as the global message,
// replaced at each show_global_message.
constexpr int message_screen_share = 12;  // at least a twelfth of the screen
constexpr int message_text_gaps = 3;
constexpr int message_button_gaps = 2;
constexpr uint32_t message_text_arrange = arrange_row_stretches | arrange_fills_height;
constexpr uint32_t message_button_arrange = arrange_fixed | arrange_new_row | arrange_shift_half;

// Owns the global window: created in show_global_message and deleted in close_global_message.
MessageWindow* message_global = nullptr;

int message_screen_metric(int index) {
  // A display source may supply its own metrics function; the system call is used only when it has
  // none.
  const DisplaySource& source = display_source();
  return source.get_system_metrics ? source.get_system_metrics(index) : GetSystemMetrics(index);
}

WindowBase* message_top_parent(WindowBase* parent) {
  // Climbs from owner to owner and stops below one that is no longer alive. A null or dead parent
  // gives null, and the message then has no owner.
  WindowBase* top = parent;
  while (top && WindowBase::is_alive(top) && top->owner && WindowBase::is_alive(top->owner)) top = top->owner;
  return top && WindowBase::is_alive(top) ? top : nullptr;
}

String message_wide(const wchar_t* text) {
  String s;
  s.assign_w(text ? text : L"");
  return s;
}

}  // namespace

MessageWindow::MessageWindow() { maximizable_set(false); }

MessageWindow::~MessageWindow() {
  // Ends the busy cursor of a delayed show whose timer has not fired yet.
  pending_cursor.reset();
  if (hwnd) close_now(close_no_ask | close_no_animation);
}

void MessageWindow::show(WindowBase* parent, const wchar_t* caption_text, const wchar_t* text,
                         uint32_t show_flags) {
  // 1, 2. The owner, its focus, the flags and the caption.
  WindowBase* top = message_top_parent(parent);
  // Read before the new window exists, since creating and showing it can move the focus. Without a
  // parent the message counts as having had the focus.
  bool had_focus = !top || (top->hwnd && (top->has_focus() || GetActiveWindow() == top->hwnd));
  // Replaces the whole word, so a message_aborted left from before is cleared, on a live window
  // too.
  flags_word = show_flags;
  if (caption_text) caption_set_w(caption_text);
  // 3. A live window only changes its text.
  if (hwnd) {
    text_set(text);
    return;
  }
  // 4. Text, state, button, balloon, Escape.
  text_control.text_put(message_wide(text), true);
  if (!(flags_word & message_no_close_flag)) state_set(state_close_disabled);
  abort_button.reset();
  if (flags_word & message_abort_button) {
    // Made before the window, because on_after_create attaches the button only if it exists by
    // then.
    abort_button = std::make_unique<ButtonControl>();
    abort_button->setup("Abort", stock_picture_named("Abort"), message_window_command_abort, "Abort the operation.");
    abort_button->default_set(true);
  }
  if (!(flags_word & message_keep_balloon)) balloon_help_hide();
  if (flags_word & message_escape_aborts) accelerator_add(key_escape, 0, message_window_command_abort);
  // 5. The window.
  if (top) {
    owner_set(top);
    parent_hwnd = top->hwnd;
  }
  uint32_t style = message_window_style;
  if (!caption_text) style &= ~message_window_caption_bits;
  if (flags_word & message_not_sizable) style &= ~creation_sizable;
  // When creation fails, show ends here: no timer is set and nothing is pumped.
  if (!create_with_style(style)) return;
  // 6. The text centred unless left-aligned.
  if (!(flags_word & message_left_aligned)) text_control.justification = justification_centre;
  size_apply(false);
  arrange();
  // 7. Showing.
  if (flags_word & message_delayed) {
    // The window exists but stays hidden; the busy cursor stands in for it until on_timer shows
    // it.
    pending_cursor = std::make_unique<BusyCursor>();
    pending_cursor->begin();
    timer_set(message_delay_ms, timer_message_delay);
  } else {
    show_now(top, had_focus);
  }
  // 8. One pump.
  if (!(flags_word & message_no_pump)) pump_messages_no_input();
}

void MessageWindow::show_now(WindowBase* top, bool had_focus) {
  // The first case that applies decides: activating or restoring wins over minimized, which wins
  // over staying hidden. A minimized parent makes the message start minimized as well.
  if (flags_word & message_activate_or_restore) {
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    activate_or_restore();
    return;
  }
  bool parent_minimised = top && top->hwnd && IsIconic(top->hwnd);
  if ((flags_word & message_minimized) || parent_minimised) {
    ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
    return;
  }
  if (flags_word & message_create_hidden) return;
  ShowWindow(hwnd, had_focus ? SW_SHOW : SW_SHOWNOACTIVATE);
  if (had_focus) activate();
  if (abort_button) focus_to(abort_button.get(), false);
}

void MessageWindow::on_timer(UINT_PTR id) {
  if (id != timer_message_delay) {
    FormWindow::on_timer(id);
    return;
  }
  // A window already visible and not minimized is left alone. The focus is judged afresh, since
  // the user may have gone elsewhere during the delay.
  if ((flags_word & message_delayed) && (!IsWindowVisible(hwnd) || IsIconic(hwnd)))
    show_now(owner, owner ? owner->hwnd && GetActiveWindow() == owner->hwnd : true);
  // The delay is meant for one show, so the timer is removed whether or not the window was shown.
  timer_kill(timer_message_delay);
  pending_cursor.reset();
}

void MessageWindow::on_after_create() {
  FormWindow::on_after_create();
  text_control.window_set(this);
  text_control.shown_set(true);
  if (abort_button) {
    abort_button->window_set(this);
    abort_button->shown_set(true);
  }
}

int MessageWindow::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  list.add(&text_control, message_text_arrange);
  if (abort_button) list.add(abort_button.get(), message_button_arrange);
  return controls_arrange_list(arrange_window_grow, list);
}

Size MessageWindow::size_wanted() {
  int gap = gap_pixels_font();
  int natural_width = text_control.width_preferred_get();
  int natural_height = text_control.text_height_at(std::max(1, natural_width));
  // The gaps count for both sides. With a factor of 1, a gap of 8 and a text 200 wide the width is
  // 200 + 48 = 248. On a 1920-pixel screen the minimum is 160, so a text 40 wide, giving 88, is
  // raised to 160.
  int width = static_cast<int>(std::ceil(natural_width * width_factor)) + 2 * message_text_gaps * gap;
  int height = static_cast<int>(std::ceil(natural_height * height_factor)) + 2 * message_text_gaps * gap;
  width = std::max(width, message_screen_metric(SM_CXSCREEN) / message_screen_share);
  height = std::max(height, message_screen_metric(SM_CYSCREEN) / message_screen_share);
  // Added after the minimum is applied, so the button gets its own height and takes none from the
  // text.
  if (abort_button) height += abort_button->height_preferred_get(width) + message_button_gaps * gap;
  width = std::max(width, caption_min_width());
  return Size(width, height);
}

void MessageWindow::size_apply(bool grow_only) {
  Size wanted = size_wanted();
  if (grow_only) {
    Size now = client_size_get();
    // Each direction is compared by itself: 300 x 80 now and 250 x 120 wanted gives 300 x 120. The
    // window never shrinks on a text change, so a changing message does not make it jump.
    wanted = Size(std::max(wanted.cx, now.cx), std::max(wanted.cy, now.cy));
  }
  client_size_set(wanted);
}

void MessageWindow::text_set(const wchar_t* text) {
  String wanted = message_wide(text);
  // The same text again costs no resizing or repainting, so a caller may repeat its message
  // freely.
  if (text_control.text_w().equals_w(wanted)) return;
  text_control.text_put(wanted, true);
  if (!hwnd) return;
  size_apply(true);
  arrange();
  invalidate();
  // Paints at once, because a caller busy with its work may not return to a message loop soon.
  update_now();
}

void MessageWindow::abort_disable(bool disable) {
  if (abort_button) abort_button->enable(!disable);
  // Disabling also withdraws an abort already noted; enabling again does not bring it back.
  if (disable) flags_word &= ~message_aborted;
}

void MessageWindow::abort_check() {
  // The question can let further commands in while it is open; busy keeps a second Abort or close
  // from asking again on top of it.
  if (busy) return;
  busy = 1;
  if ((flags_word & message_abort_at_once) || confirm_abort(owner ? owner : this, String()))
    flags_word |= message_aborted;
  busy = 0;
}

bool MessageWindow::on_command(int id, LPARAM source) {
  if (id == message_window_command_abort) {
    abort_check();
    return true;
  }
  return FormWindow::on_command(id, source);
}

bool MessageWindow::close_query(int flags) {
  // A close request counts as a wish to abort and is always refused; the window goes only through
  // a close that does not ask, as in the destructor.
  abort_check();
  return false;
}

// ---- the global message window ----

MessageWindow* global_message_window() { return message_global; }

MessageWindow* show_global_message(WindowBase* parent, const wchar_t* caption, const wchar_t* text,
                                   uint32_t show_flags, Picture* icon) {
  // The previous window is deleted first, so a pointer returned by an earlier call is no longer
  // valid.
  close_global_message();
  message_global = new MessageWindow();
  message_global->icon_set(icon);
  // The pointer is set before this call because show may pump messages, and code run from there
  // already finds the new window through global_message_window.
  message_global->show(parent, caption, text, show_flags);
  return message_global;
}

void close_global_message() {
  MessageWindow* window = message_global;
  // Cleared before the deletion, so code running while the window closes finds no global message,
  // and a nested call returns at once.
  message_global = nullptr;
  if (!window) return;
  if (window->hwnd) ShowWindow(window->hwnd, SW_HIDE);
  delete window;
}
