// Base behaviour of the control's virtual operations: name, default value,
// texts, help, hooks passed to owners and subcontrols, and the flag-level
// state changes (shown, hidden, enabled, ticks, mouse inside) that the
// window's focus and input code builds on.
#include <climits>

#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/window/stock_pictures.h"

// ---- name, default value and value ----

void Control::value_default_set(const Var& value) { default_value = value; }

// A null text empties the name. A nameless control then exchanges nothing with a settings store,
// since state_save and state_load both test for an empty name.
void Control::name_set(const char* text) {
  if (text)
    name.assign(text);
  else
    name = String();
}

void Control::value_get(Var& out) { out.string_set(text_get()); }

// Both sides are compared as text, so a default held as another Var type still matches when it
// reads the same.
bool Control::value_is_default() {
  Var current;
  value_get(current);
  String mine, wanted;
  current.text_get(mine);
  default_value.text_get(wanted);
  return mine == wanted;
}

bool Control::value_reset(int unused) { return value_set(default_value); }

bool Control::value_set(const Var& value) {
  String text;
  value.text_get(text);
  return text_set(text.c_str());
}

// With to_control true the control is overwritten and the result is that of value_set; otherwise
// value is overwritten and the result is true.
bool Control::value_exchange(Var& value, bool to_control) {
  if (to_control) return value_set(value);
  value_get(value);
  return true;
}

// The code goes into load_groups, which FormWindow::control_matches_state_mask searches: a control
// given code 3 here takes part when control_states_load runs with mask 3.
void Control::event_notify(int code) { *load_groups.add_new() = code; }

// ---- texts ----

bool Control::text_is_empty() { return text_get().length < 1; }

// A negative index means that no other character was found, so a text of two spaces is blank
// although text_is_empty returns false for it.
bool Control::text_is_blank() {
  String text = text_get();
  return text.length < 1 || text.find_first_not_of(" \r\n\t") < 0;
}

bool Control::text_equals(const char* text) {
  String mine = text_get();
  return mine.equals(text ? text : "");
}

bool Control::text_equals_nocase(const char* text) {
  String mine = text_get();
  return mine.compare_nocase(text ? text : "") == 0;
}

int Control::text_length_get() { return text_get().length; }

// ---- help ----

const char* Control::help_topic_get() { return help_topic.length > 0 ? help_topic.c_str() : ""; }

bool Control::help_open_default() { return help_open(String(help_topic_get())); }

bool Control::help_topic_resolve(String& file, String& topic) {
  if (topic.is_empty()) topic.assign(help_topic_get());
  return false;
}

void Control::help_menu_add(Menu& target, int reason, const Point& p, bool pictures) {
  target.item_add("Help\tF1", command_help_item, pictures ? &help_viewer_picture() : nullptr);
}

void Control::help_keywords_add(String& writer) {
  if (help_topic.is_empty()) return;
  writer.append(help_topic);
  writer.append("\r\n");
}

// ---- sizes ----

int Control::inner_height_get() { return inner_rect.height(); }

// A fixed width makes the preferred width the limit as well; INT_MAX stands for no limit.
int Control::width_maximum_get() {
  return (flags & control_fixed_width) ? width_preferred_get() : INT_MAX;
}

// ---- state changes at flag level ----

void Control::subcontrols_show(bool on) {
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) {
    // A hidden control hands its hiding down first, so the subcontrol is already hidden when
    // shown_set lays it out.
    if (on && is_hidden()) sub->hidden_set(true);
    sub->shown_set(on);
  }
}

// On the way out the subcontrols go first, while this control still has its shown flag. On the way
// in they wait for show_after, which shown_set calls once this control is laid out.
void Control::show_before(bool showing) {
  if (showing) return;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->shown_set(false);
}

// Hiding clears the inside flag without a mouse_leave call, so the next mouse_move_dispatch counts
// as a new entry.
void Control::show_after(bool showing) {
  if (showing)
    subcontrols_show(true);
  else
    mouse_inside_set(false);
}

// A control with control2_kept_hidden turns any request into hiding, so hidden_set(false) cannot
// reveal it. The result tells whether the state changed.
bool Control::hidden_set(bool hidden) {
  if (flags2 & control2_kept_hidden) hidden = true;
  if (hidden == is_hidden()) return false;
  hidden_apply(hidden);
  return true;
}

// The new state is passed down in both directions: revealing an owner also reveals subcontrols
// that were hidden on their own, except those kept hidden.
void Control::hide_before(bool hiding) {
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->hidden_set(hiding);
}

// enable returns early for a subcontrol already in the wanted state, so the walk goes deeper only
// below those that change.
void Control::enable_changed(bool enabled) {
  invalidate();
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->enable(enabled);
}

void Control::mouse_inside_set(bool inside) {
  if (inside) {
    flags |= control_mouse_inside;
    return;
  }
  flags &= ~control_mouse_inside;
  hover_link.destroy();
}

void Control::hot_set(int8_t value) {
  if (hot == value) return;
  hot = value;
  invalidate();
}

// ---- passed to subcontrols and owners ----

void Control::popups_close(ControlArg a, ControlArg b) {
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor)) sub->popups_close(a, b);
}

// Each of these menu hooks hands the menu to the next owner; at a control without an owner the
// base version adds nothing.
void Control::menu_hook_first(Menu& m) {
  if (Control* o = owner()) o->menu_hook_first(m);
}
void Control::menu_hook_middle(Menu& m) {
  if (Control* o = owner()) o->menu_hook_middle(m);
}
void Control::menu_hook_last(Menu& m) {
  if (Control* o = owner()) o->menu_hook_last(m);
}
void Control::table_menu_hook_begin(Menu& m) {
  if (Control* o = owner()) o->table_menu_hook_begin(m);
}
void Control::table_menu_hook_rows(Menu& m) {
  if (Control* o = owner()) o->table_menu_hook_rows(m);
}
void Control::table_menu_hook_tools(Menu& m) {
  if (Control* o = owner()) o->table_menu_hook_tools(m);
}
void Control::table_menu_hook_end(Menu& m) {
  if (Control* o = owner()) o->table_menu_hook_end(m);
}

// The source stays the control that asked while the question climbs. With no owner left the answer
// is true, whereas owner_query_186 ends in false.
bool Control::owner_query_185(Control* source, ControlArg value, ControlArg other, int query_flags) {
  Control* o = owner();
  return o ? o->owner_query_185(source, value, other, query_flags) : true;
}

bool Control::owner_query_186(Control* source, ControlArg value, ControlArg other, int query_flags) {
  Control* o = owner();
  return o ? o->owner_query_186(source, value, other, query_flags) : false;
}

// ---- commands, mouse and drops ----

// menu_command: control_commands.cpp.

bool Control::point_hit(int x, int y) {
  // Both edges count as inside: left 10 and right 20 accept x from 10 to 20, which is eleven
  // columns, so neighbours sharing an edge coordinate are both hit there.
  const Rect& area = (flags2 & control2_whole_rect_hits) ? rect : inner_rect;
  return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
}

bool Control::wheel_dispatch(const Point& p, double delta) {
  if (flags2 & (control2_no_wheel | control2_ignores_mouse)) return false;
  return wheel(p.x, p.y, delta);
}

// A control that refuses the horizontal wheel still offers it to its scroll bars. Otherwise its
// own hwheel comes first and the bars are asked only when that returns false.
bool Control::hwheel_dispatch(const Point& p, double delta, int keys) {
  if ((flags & control_no_hwheel) || (flags2 & control2_ignores_mouse)) return hwheel_to_subcontrols(p, delta, keys);
  return hwheel(p.x, p.y, delta, keys) || hwheel_to_subcontrols(p, delta, keys);
}

bool Control::hwheel_to_subcontrols(const Point& p, double delta, int keys) {
  // The first usable scroll bar among the subcontrols takes the turn.
  int cursor;
  // The point is not tested against the bar, and the answer of the first usable bar is final even
  // when it is false.
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor))
    if (sub->kind == control_kind_scrollbar && sub->is_visible_enabled()) return sub->hwheel(p.x, p.y, delta, keys);
  return false;
}

// Only files are accepted. QueryGetData asks whether the data could be delivered as CF_HDROP in
// global memory and transfers nothing.
bool Control::drag_accept(IDataObject* data) {
  if (!is_visible_enabled() || !(flags & control_accepts_drops) || !data) return false;
  FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return data->QueryGetData(&files) == S_OK;
}
