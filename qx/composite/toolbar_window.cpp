// The Toolbar window's events: painting, mouse, cursor, wheel, right click
// and window menu, the hover timer, commands and keys, resizing, setting
// changes and the embedded controls' notifications, routed to the engine;
// and the saving and loading of the toolbar's settings.
#include <windows.h>

#include "qx/composite/toolbar.h"
#include "qx/system/settings_store.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu.h"

namespace {

// Framework key codes of F1 to F12.
constexpr int toolbar_key_f1 = key_f1;
// The range test in key_unhandled relies on the twelve codes following one another, F12 being
// eleven after F1.
constexpr int toolbar_key_f12 = key_f1 + 11;
// The characters that Alt makes menu keys.
constexpr int toolbar_menu_key_above = 32;
// Both limits are exclusive in key_first: codes 33 to 255 count as characters, so Alt with the
// space bar (32) does not.
constexpr int toolbar_menu_key_below = 256;
constexpr int toolbar_key_enter = 13;
// Mouse buttons and kinds of on_mouse_button.
constexpr int toolbar_left_button = 0;

}  // namespace

// The period comes from the engine; on_timer recognises the tick by the same id and hands it to
// timer_tick.
void Toolbar::timer_start() { timer_set(timer_period(), toolbar_timer_id); }

void Toolbar::timer_stop() { timer_kill(toolbar_timer_id); }

// The repaint is posted as a command, so the caller carries on before any painting happens, and a
// toolbar that is not showing posts nothing.
void Toolbar::redraw_request() {
  if (is_showing()) command_post(toolbar_command_repaint);
}

void Toolbar::command_run(int32_t command) {
  // Zero and negative numbers stand for no command and never reach the owner.
  if (command <= 0) return;
  owner_command_post(command);
}

void Toolbar::paint_content(Canvas& canvas) {
  // The engine paints within area, so it is refreshed from the window first.
  area = client_rect_get();
  ToolbarCore::paint(canvas);
  // The engine's painting may end with this window destroyed; the base class is called only if the
  // object still exists. The same test follows other engine calls below.
  if (is_alive(this)) FormWindow::paint_content(canvas);
}

bool Toolbar::on_mouse_button(int button, int kind, const Point& p, int flags) {
  if (button == toolbar_left_button) {
    // Only the release flag tells a release from a press; kind is not looked at here and is just
    // passed on to the base class when the engine declines the event.
    bool handled = (flags & input_release) ? mouse_up(p) : mouse_down(p);
    if (handled) return true;
  }
  return FormWindow::on_mouse_button(button, kind, p, flags);
}

void Toolbar::on_mouse_move(const Point& p, int flags) {
  ToolbarCore::mouse_move(p);
  if (is_alive(this)) FormWindow::on_mouse_move(p, flags);
}

void Toolbar::on_mouse_leave() {
  hot_clear();
  FormWindow::on_mouse_leave();
}

int Toolbar::on_set_cursor(const Point& screen_point) {
  // The engine works in client coordinates while the base class expects the screen point, so a
  // copy is converted and the original stays untouched.
  Point p = screen_point;
  point_screen_to_client(p);
  if (cursor_set(p)) return 0;
  return FormWindow::on_set_cursor(screen_point);
}

bool Toolbar::on_mouse_wheel(const Point& screen_point, double steps, int flags) {
  Point p = screen_point;
  point_screen_to_client(p);
  // The engine gets a direction only: 2.5 steps become 1, -0.5 becomes -1, and 0 counts as 1.
  if (mouse_wheel(p, steps >= 0 ? 1 : -1)) return true;
  return FormWindow::on_mouse_wheel(screen_point, steps, flags);
}

bool Toolbar::on_right_click(const Point& p, int flags) {
  if (right_click(p, flags)) return true;
  return FormWindow::on_right_click(p, flags);
}

void Toolbar::window_menu_extend(Menu* menu) {
  FormWindow::window_menu_extend(menu);
  if (!menu) return;
  // The toolbar's entries go to the top of the menu.
  int before = menu->count();
  context_menu_add(*menu);
  // The new entries were appended, so rotating by the old count brings them to the front. With A,
  // B present and X, Y added, before is 2 and A B X Y becomes X Y A B. An empty menu needs no
  // rotation.
  if (before > 0) menu->options.rotate_left(before);
  hot_clear();
}

void Toolbar::on_timer(UINT_PTR id) {
  if (id == toolbar_timer_id)
    timer_tick();
  else
    FormWindow::on_timer(id);
}

bool Toolbar::on_command(int id, LPARAM source) {
  if (command_handle(id)) return true;
  // These three are left to the owner. Without a live owner the result is false, and the base
  // class is not asked.
  if (id == toolbar_command_customize || id == toolbar_command_size_changed || id == toolbar_command_display) {
    if (owner && is_alive(owner)) return owner->on_command(id, source);
    return false;
  }
  return FormWindow::on_command(id, source);
}

bool Toolbar::key_first(int key, int flags) {
  if (FormWindow::key_first(key, flags)) return true;
  // The base class may have destroyed the window while handling the key; true then ends the
  // handling before any member is read.
  if (!is_alive(this)) return true;
  // The modifiers must be Alt and nothing else: with Alt and Shift held together the masked value
  // differs and the key stays here.
  const bool alt_character = (flags & static_cast<int>(input_modifier_mask)) == static_cast<int>(input_alt) &&
                             key > toolbar_menu_key_above && key < toolbar_menu_key_below;
  if (!alt_character || !owner || !is_alive(owner)) return false;
  return owner->key_dispatch(key, static_cast<uint32_t>(flags));
}

bool Toolbar::key_unhandled(int key, int flags) {
  // A function key that nothing here took goes to the owner, so its shortcuts work while the
  // toolbar has the focus. Without a live owner the base class gets it.
  if (key >= toolbar_key_f1 && key <= toolbar_key_f12 && owner && is_alive(owner))
    return owner->key_dispatch(key, static_cast<uint32_t>(flags));
  return FormWindow::key_unhandled(key, flags);
}

void Toolbar::on_resized(const Size& client) {
  // A new size can move the items, so the hot one is dropped and the layout is marked for
  // recalculation before the base class reacts.
  if (active) {
    hot_clear();
    layout_dirty = true;
  }
  FormWindow::on_resized(client);
}

void Toolbar::on_settings_notify(WPARAM code, LPARAM argument) {
  setting_changed(static_cast<uint32_t>(code), static_cast<int>(argument));
  if (is_alive(this)) FormWindow::on_settings_notify(code, argument);
}

bool Toolbar::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  // For this message lparam is the window gaining the capture. If that is the toolbar itself,
  // nothing has been lost.
  if (message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lparam) != hwnd) {
    // The owner's controls leave their hover state, then the held button
    // is released.
    if (auto* form = dynamic_cast<FormWindow*>(owner)) form->mouse_leave_all();
    mouse_capture_lost();
  }
  return FormWindow::on_message(message, wparam, lparam);
}

void Toolbar::check_changed_hook(Control* control, bool checked) { checkbox_toggled(control); }

void Toolbar::selection_changed_hook(Control* control, int code) {
  ToolItem* item = find_item_by_control(control);
  // Items marked tool_enter_runs do not run on a mere change of selection; combobox_enter posts
  // their command when Enter is pressed.
  if (item && !(item->flags & tool_enter_runs)) item_command_post(item);
  if (auto* form = dynamic_cast<FormWindow*>(owner)) form->selection_changed_hook(control, code);
}

void Toolbar::change_hook(Control* control, int code) { control_event(control, code); }

bool Toolbar::combobox_enter(Control* control, int key, int modifiers) {
  if (key != toolbar_key_enter || modifiers != 0 || !control || control->kind != control_kind_combobox) return false;
  ToolItem* item = find_item_by_control(control);
  if (!item || !(item->flags & tool_enter_runs)) return false;
  item_command_post(item);
  return true;
}

bool Toolbar::control_key_hook(Control* control, int key, int modifiers) {
  // Enter is tried on the combobox first, as a true result keeps the base class from also acting
  // on the key.
  if (combobox_enter(control, key, modifiers)) return true;
  return FormWindow::control_key_hook(control, key, modifiers);
}

void Toolbar::settings_exchange(SettingsStore& store, const char* prefix, uint32_t exchange_flags) {
  // Without a prefix the keys could not be told from those of other toolbars, so nothing is read
  // or written.
  if (!prefix || !*prefix) return;
  String base(prefix);
  // Builds a full key from the prefix: "Main" and "Size" give "MainSize".
  auto key = [&base](const char* word) {
    String k = base;
    k += word;
    return k;
  };
  // Step: size, appearance, balloon help and rows; a stored value outside
  // its range leaves the current one.
  int size = size_index;
  // One call serves both directions. The local copy is taken over only when reading, after the
  // value has been checked.
  if (store.exchange_int(key("Size").c_str(), &size) && !store.writing && toolbar_size_entry(size)) size_index = size;
  if (appearance_persisted) {
    int look = appearance;
    if (store.exchange_int(key("Appearance").c_str(), &look) && !store.writing &&
        (look == toolbar_icons_only || look == toolbar_icons_and_label))
      appearance = look;
  }
  if (no_tips_flag) store.exchange_bool(key("NoTips").c_str(), no_tips_flag);
  // A toolbar limited to one row has nothing to store. With max_rows 3, a stored 2 is taken, while
  // 0 or 4 leaves rows as it is.
  if (max_rows > 1) {
    int stored_rows = rows;
    if (store.exchange_int(key("Rows").c_str(), &stored_rows) && !store.writing && stored_rows >= 1 &&
        stored_rows <= max_rows)
      rows = stored_rows;
  }
  // Step: the custom order and visibility.
  if (!customize_off) {
    if (store.writing) {
      // For the order 2, 0, 1 with item 2 hidden and no group ends, the text is "2,1;0,0;1,0".
      String text = custom_order_text();
      store.exchange_string(key("Custm").c_str(), text);
    } else {
      String text;
      store.exchange_string(key("Custm").c_str(), text);
      custom_order_parse(text.c_str());
      // Parsing has already changed the items' flags. If the entries do not match the item count,
      // say five stored for six items, the order cannot be used, so the rows, flags and order all
      // return to their defaults.
      if (order.count != items.count) {
        rows = default_rows;
        defaults_restore();
      }
    }
  }
  layout_dirty = true;
  // Step: the embedded controls that keep a history.
  if (exchange_flags & toolbar_exchange_no_controls) return;
  for (ToolItem* item : items) {
    Control* control = item->control;
    if (!control || !control->history_kept()) continue;
    if (exchange_flags & toolbar_exchange_controls_here) {
      control->state_save(store);
    } else if (control->name.length > 0 && store.enter(control->name.c_str())) {
      control->state_save(store);
      // Pairs with the successful enter above; without it the next control's group would be looked
      // up inside this one.
      store.go_up();
    }
  }
}
