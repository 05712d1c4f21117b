// Control: the context menu: the control's own entries, building the menu
// from the control, its owners, its window and the standard entries,
// opening it and running the chosen option.
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/popup_menu.h"

// ---- the control's own entries ----

MenuOption* Control::menu_option_add(const char* text, int command, Picture* picture, uint32_t option_flags) {
  // An invalid command leaves the menu unchanged and gives null, so callers must test the result
  // before using the option. The other two variants do the same.
  if (!command_id_is_valid(command)) return nullptr;
  return menu.item_add(text, command, picture, option_flags);
}

MenuOption* Control::menu_option_add_value(const char* text, int command, int value, uint32_t option_flags) {
  if (!command_id_is_valid(command)) return nullptr;
  return menu.item_add_value(text, command, value, option_flags);
}

MenuOption* Control::menu_option_add_w(const wchar_t* text, int command, Picture* picture, uint32_t option_flags) {
  if (!command_id_is_valid(command)) return nullptr;
  return menu.item_add_w(text, command, picture, option_flags);
}

void Control::menu_separator_add() {
  int count = menu.count();
  // Two separators never follow each other, so a class can ask for one before each group without
  // knowing what came last.
  if (count > 0 && menu.is_separator(count - 1)) return;
  menu.separator_add();
}

Menu* Control::menu_submenu_add(const char* title, Picture* picture, int command) {
  return menu.submenu_add(title, picture, command);
}

// ---- building ----

namespace {

// Removes the options a class added for this opening.
void options_trim(Menu& m, int count) {
  // Removes from the end, so the first options, which belong to the control for good, stay. A
  // removal that fails ends the loop instead of repeating forever.
  while (m.count() > count && m.option_remove(m.count() - 1)) {
  }
}

// Whether an option of a control's own menu belongs in this opening.
bool option_offered(Control& current, const MenuOption& o) {
  // Tested against the control that holds the option, which may be an owner of the one the menu is
  // opened for.
  if ((o.flags & menu_option_not_disabled) && (current.flags & control_disabled)) return false;
  if ((o.flags & menu_option_needs_text) && current.text_is_empty()) return false;
  return true;
}

}  // namespace

bool Control::context_menu_build(Menu& target, int reason, const Point& p) {
  // Step 1: the window may build the menu itself.
  FormWindow* w = window;
  // A false answer means that there is no menu to show: no window, a hook that took over, a
  // control destroyed on the way or a blank result.
  if (!w) return false;
  menu_reason = reason;
  if (w->context_menu_begin_hook(this, target, p.x, p.y)) return false;
  if (!control_is_alive(this)) return false;
  // Step 2: this control and its owners.
  bool help = false;
  for (Control* current = this; current; current = current->owner()) {
    // context_menu_entries_add may append options for this opening only. The count taken here lets
    // options_trim remove them again, so they do not pile up from one opening to the next.
    int before = current->menu.count();
    const char* topic = current->help_topic_get();
    // One help topic anywhere along the visited owners is enough for the help entries.
    if (topic && *topic) help = true;
    bool alone = current->context_menu_entries_add(this, p.x, p.y);
    // The entries call can run arbitrary control code, so both the starting control and the
    // current one are checked before the loop reads them again.
    if (!control_is_alive(this) || !control_is_alive(current)) return false;
    // Ends the walk without copying this control's options. Those already collected from the
    // controls below it stay in the target.
    if (alone) {
      options_trim(current->menu, before);
      break;
    }
    // The options are copied because the trim below removes the temporary ones from the control's
    // menu.
    for (MenuOption& o : current->menu.options)
      if (option_offered(*current, o)) target.option_add_copy(o);
    options_trim(current->menu, before);
    if (current->flags & control_menu_without_owners) break;
  }
  // Step 3: the window's entries.
  w->context_menu_end_hook(this, target);
  if (!control_is_alive(this)) return false;
  // Steps 4 to 8: the standard entries.
  target.separator_add();
  // Worked out before the standard entries go in, as they would change what the menu reports about
  // itself.
  bool pictures = target.is_blank() || target.gutter_needed();
  if ((flags2 & control2_font_steps) && !(flags & control_no_font_size_menu)) font_size_menu_add(target, false);
  if (!(flags & control_disabled) && (flags2 & control2_load_default_offered))
    target.item_add("Load default value", command_load_default);
  if (!no_image_menu) target.item_add("Capture control image", command_image_capture);
  if (help) help_menu_add(target, reason, p, pictures);
  // Step 9.
  return !target.is_blank();
}

// ---- opening ----

bool Control::context_menu_popup(const Rect& anchor, int popup_flags) {
  // Step 1.
  FormWindow* w = window;
  if (!is_shown() || !w || w->state_has(state_menu_mode)) return false;
  // One menu at a time for each window.
  if (popup_menu_active() && popup_menu_owner_get() == w) return false;
  // Step 2.
  Menu built;
  if (!context_menu_build(built, 1, Point(anchor.left, anchor.top))) return false;
  // Building runs hooks that can destroy the control or move it to another window.
  if (!control_is_alive(this) || window != w) return false;
  // Step 3: the points.
  Point at(anchor.left, anchor.top);
  // INT_MIN stands for no given position, as with the menu keys; the point then comes from the
  // control's rectangle and menu_anchor.
  if (at.x == INT_MIN) {
    Rect r;
    rect_unscaled(r);
    at = r.anchor_point(menu_anchor);
  }
  // The anchor's right and bottom hold the place to open at, while left and top hold the point the
  // menu is built for. context_menu_open uses this to open at the lower right corner without
  // naming a point.
  Point screen(anchor.right, anchor.bottom);
  if (screen.x == INT_MIN && screen.y == INT_MIN) screen = at;
  w->point_logical_to_screen(screen);
  // Steps 4 and 5: the capture is given up for the run.
  bool had_capture = (flags2 & control2_has_capture) != 0;
  if (had_capture) window_capture_release();
  // Compared after the menu closes, so that another control now living at the same address is not
  // taken for this one.
  int32_t my_serial = serial;
  flags2 |= control2_menu_open;
  MenuOption* chosen = w->popup_menu_at_point(screen, &built, menu_flags | static_cast<uint32_t>(popup_flags), this);
  // Step 6.
  if (!control_is_alive(this) || serial != my_serial) return false;
  flags2 &= ~control2_menu_open;
  // The window is asked for again, since the control may have lost it while the menu was open.
  if (had_capture && window) window_capture_take();
  // Comes last because the command may destroy the control; built lives until it has returned.
  menu_option_run(chosen);
  return true;
}

void Control::context_menu_open() {
  Rect r;
  rect_unscaled(r);
  context_menu_popup(Rect(INT_MIN, INT_MIN, r.right, r.bottom), context_menu_open_flags);
}

// ---- running the chosen option ----

void Control::menu_option_run(MenuOption* option) {
  if (!option || !window) return;
  if (option->command_kind == menu_command_number) {
    command_run(option->command, command_run_post, this);
    return;
  }
  if (option->command_kind != menu_command_keystroke || option->command <= 0) return;
  // Key and modifiers are copied out first, and the option is not read again once the hooks and
  // handlers run.
  int key = option->command;
  int modifiers = static_cast<int>(option->keystroke);
  FormWindow* w = window;
  if (w->control_key_hook(this, key, modifiers)) return;
  if (!control_is_alive(this) || !WindowBase::is_alive(w)) return;
  // The keystroke travels as if typed: the window's hook, the control, its owners from the inside
  // out, and then the window itself. The first to handle it ends the journey.
  for (Control* c = this; c; c = c->owner()) {
    if (c->key_route(key, modifiers)) return;
    // Both must be alive before the loop reads the next owner from c.
    if (!control_is_alive(this) || !control_is_alive(c)) return;
  }
  if (WindowBase::is_alive(w)) w->on_key(key, modifiers);
}
