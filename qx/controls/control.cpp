// The control object's life: construction, copies, destruction, the live
// registry, joining and leaving a window, and the links between owners and
// subcontrols.
#include "qx/controls/control.h"

#include <cstdarg>

#include "qx/controls/form_window.h"
#include "qx/system/fatal.h"
#include "qx/window/live_objects.h"
#include "qx/window/window_seams.h"

namespace {

int32_t next_serial = 1;

}  // namespace

Control::Control() {
  cursor = window_cursor_load(reinterpret_cast<const char*>(IDC_ARROW));
  serial = next_serial++;
  live_object_enter(this, live_kind_control);
}

Control::Control(const Control& other) : Control() { copy_base_fields(other); }

Control::~Control() {
  window_release();
  live_mark = 0;
  live_object_leave(this, live_kind_control);
  // The members go next: owner_link leaves the owner's list, subcontrols
  // unlinks every subcontrol (which lives on, top-level), hover_link leaves
  // the window's list of controls under the mouse.
}

bool control_is_alive(const Control* control) {
  if (!control || !live_object_is(control, live_kind_control)) return false;
  return control->live_mark == control_live_mark;
}

int32_t control_serial_peek() { return next_serial; }

void Control::assign(const Control& other) {
  window_release();
  copy_base_fields(other);
}

void Control::copy_base_fields(const Control& o) {
  // The configuration.
  padding = o.padding;
  dependency_kind = o.dependency_kind;
  menu_flags = o.menu_flags;
  id = o.id;
  cursor = o.cursor;
  font_scale = o.font_scale;
  font_style = o.font_style;
  font_style_mask = o.font_style_mask;
  flags = o.flags;
  flags2 = o.flags2;
  inner_rect = o.inner_rect;
  justification = o.justification;
  rect = o.rect;
  font_step = o.font_step;
  color_elements_copy(&o);
  name = o.name;
  default_value = o.default_value;
  balloon_text = o.balloon_text;
  menu = o.menu;
  charset = o.charset;
  font_face = o.font_face;
  font = o.font;
  kind = o.kind;
  load_groups = o.load_groups;
  help_file = o.help_file;
  help_topic = o.help_topic;
  balloon_picture = o.balloon_picture;
  encrypted = o.encrypted;
  balloon_keep = o.balloon_keep;
  no_image_menu = o.no_image_menu;
  hot_mode = o.hot_mode;
  menu_anchor = o.menu_anchor;
  // The run-time state starts afresh: a copy is not on screen and holds no
  // focus, tick, caret, capture or mouse state.
  flags &= ~(control_shown | control_has_focus | control_in_tick_list | control_caret_shown |
             control_focus_change_running | control_mouse_inside);
  flags2 &= ~(control2_has_capture | control2_menu_open);
  live_mark = control_live_mark;
  painted = false;
  hot = 0;
  press_state = 0;
  repaint_pending = repaint_none;
  window_next = window_prev = nullptr;
  line_height = 0;
  window = nullptr;
  remembered_child = nullptr;
  active_child = nullptr;
  unclipped_window = nullptr;
  group_leader = nullptr;
  clip.visible_stale = true;
}

// ---- the window ----

void Control::window_set(FormWindow* new_window) {
  if (new_window == window) return;
  detach_window();
  window = new_window;
  if (!window) return;
  window->control_link(this);
  padding_update();
  window_set_children();
  window->control_attached(this);
  if (line_height <= 0) metrics_update(0);
  window_set_after();
}

void Control::detach_window() {
  if (!window) return;
  mouse_inside_set(false);
  window->control_unlink(this);
  window = nullptr;
  remembered_child = nullptr;
  active_child = nullptr;
}

void Control::window_release() {
  tick_leave();
  caret_hide();
  unclipped_set(false);
  shown_set(false);
  int cursor_index;
  for (Control* sub = subcontrol_first(cursor_index); sub; sub = subcontrol_next(cursor_index))
    sub->window_release();
  clip.clips.clear();
  clip.visible_stale = true;
  detach_window();
}

// ---- owners and subcontrols ----

SubcontrolMutuality* Control::subcontrol_add(Control* sub) {
  if (!sub) return nullptr;
  // Already one of this control's subcontrols: the record its owner link
  // shares with an entry of `subcontrols` names this control as the owner
  // (records are made below only, for entries of this list).
  if (sub->owner_link.object && sub->owner_link.partner && sub->owner_link.object->owner == this)
    return sub->owner_link.object;
  // The last empty entry is used again; there is one only when fewer
  // entries than the list holds have records.
  Mutuality<SubcontrolMutuality>* slot = nullptr;
  if (subcontrol_records < subcontrols.count) {
    for (int i = subcontrols.count - 1; i >= 0 && !slot; --i) {
      Mutuality<SubcontrolMutuality>* entry = subcontrols.get(i);
      if (entry && !entry->object) slot = entry;
    }
  }
  if (!slot) slot = subcontrols.add_new();
  SubcontrolMutuality* record = slot->pair_with(sub->owner_link);
  record->owner = this;
  record->subcontrol = sub;
  ++subcontrol_records;
  if (subcontrol_records > subcontrols.count) internal_fatal_error(__FILE__, __LINE__);
  return record;
}

SubcontrolMutuality::~SubcontrolMutuality() {
  if (owner) --owner->subcontrol_records;
}

void Control::owner_detach() {
  Control* o = owner();
  if (!o) return;
  clip_remove(o);
  owner_link.destroy();
}

Control* Control::subcontrol_first(int& cursor) {
  cursor = -1;
  return subcontrol_next(cursor);
}

Control* Control::subcontrol_next(int& cursor) {
  int i = cursor + 1;
  while (i < subcontrols.count) {
    Mutuality<SubcontrolMutuality>* entry = subcontrols.get(i);
    if (!entry || !entry->object || !entry->object->subcontrol) {
      subcontrols.remove_at(i);
      continue;
    }
    cursor = i;
    return entry->object->subcontrol;
  }
  cursor = subcontrols.count;
  return nullptr;
}

bool Control::is_subcontrol(const Control* control) {
  if (!control) return false;
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor))
    if (sub == control || sub->is_subcontrol(control)) return true;
  return false;
}

bool Control::is_owned_by(const void* control) const {
  if (!control) return false;
  for (Control* o = owner(); o; o = o->owner())
    if (o == control) return true;
  return false;
}

void Control::dependency_name_set(const String& text) {
  dependency_name = text;
  dependency_kind = text.is_empty() ? dependency_none : dependency_named;
}

void Control::subcontrols_register_all() {
  subcontrols_register();
  int cursor;
  for (Control* sub = subcontrol_first(cursor); sub; sub = subcontrol_next(cursor))
    sub->subcontrols_register_all();
}

// ---- font-size groups ----

void control_group_make(Control* leader, ...) {
  if (!leader) return;
  leader->flags2 |= control2_font_steps;
  leader->group_members.clear();
  va_list args;
  va_start(args, leader);
  for (;;) {
    Control* member = va_arg(args, Control*);
    if (!member) break;
    member->flags2 |= control2_font_steps;
    *leader->group_members.add_new() = member;
    member->group_leader = leader;
  }
  va_end(args);
}
