// DrawerControl: adding, filling, comparing and deleting folders, and
// opening one (drawer.h).
#include <algorithm>
#include <cstdarg>

#include "qx/composite/drawer.h"
#include "qx/containers/value_helpers.h"
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/balloon_help.h"

// Each folder owns a group of controls, and current says which group is visible. Adding a folder
// creates its group with the drawer's font and window; controls put into the group take over its
// hidden state. Opening follows a fixed sequence: ask for vetoes, swap the groups, move the focus,
// lay out, then notify. Handlers called on the way may destroy the drawer, so it is checked before
// it is used again. Names are held both wide and in code page 1252, the narrow one left empty if
// the conversion fails.
void DrawerFolder::name_w_set(const String& text_w) {
  name_w = text_w;
  if (!wide_to_multibyte_str(text_w, name, CODEPAGE_WINDOWS_1252, "?", CODEPAGE_NO_BEST_FIT)) name = String();
}

// ---- adding ----

int DrawerControl::folder_add(const char* name_text, const char* help, Control* focus_control) {
  DrawerFolder* folder = folders.add_new();
  int index = folders.count - 1;
  String text(name_text ? name_text : "");
  String wide;
  multibyte_to_wide_str(text, wide, CODEPAGE_WINDOWS_1252);
  folder->name_w_set(wide);
  folder->help_topic = String(help && *help ? help : help_topic.c_str());
  folder->focus = focus_control;
  GroupboxControl* group = new GroupboxControl();
  folder->group = group;
  group->padding_clear();
  group->font_spec_apply(font);
  group->font_scale = font_scale;
  // Just the folder whose index equals current starts visible, so with current at 0 the first
  // folder added is open without a call to current_folder_set.
  group->hidden_set(index != current);
  subcontrol_add(group);
  if (window) group->window_set(window);
  layout_invalidate();
  if (is_shown()) {
    client_rect_calc();
    group->shown_set(true);
    invalidate();
  }
  return index;
}

int DrawerControl::folder_add_w(const wchar_t* name_w, const char* help, Control* focus_control) {
  int index = folder_add("", help, focus_control);
  String wide;
  wide.assign_w(name_w ? name_w : L"");
  folders.at(index)->name_w_set(wide);
  return index;
}

bool DrawerControl::folder_control_add(int i, Control* control, uint32_t layout_flags) {
  DrawerFolder* folder = folder_at(i);
  if (!folder || !control) return false;
  GroupboxControl* group = folder->group;
  // The first control of a group starts a row anyway, so the flag is dropped; folder_controls_sync
  // counts on this when it compares.
  if (group->items.count == 0) layout_flags &= ~drawer_item_new_row;
  // The control stays hidden until it has its place and window, then takes the group's state, so
  // it can't show up from a closed folder.
  control->hidden_set(true);
  group->item_add(control, layout_flags);
  if (window) control->window_set(window);
  control->hidden_set(group->is_hidden());
  if (group->is_shown()) {
    control->shown_set(true);
    group->relayout();
    clip_region_release();
  }
  return true;
}

// Reads pairs of control and flags up to a null control, so a call must end with a null Control
// pointer and pass the flags as 32-bit values. If a pair is refused, the ones before it stay
// added.
bool DrawerControl::folder_controls_add(int i, Control* control, ...) {
  if (!folder_at(i)) return false;
  va_list args;
  va_start(args, control);
  bool ok = true;
  for (Control* c = control; c; c = va_arg(args, Control*)) {
    uint32_t layout_flags = va_arg(args, uint32_t);
    if (!folder_control_add(i, c, layout_flags)) {
      ok = false;
      break;
    }
  }
  va_end(args);
  return ok;
}

bool DrawerControl::folder_controls_add_list(int i, ArrangeList& list) {
  if (!folder_at(i)) return false;
  for (const ArrangeEntry* e = list.entries(); e && e->control; ++e)
    if (!folder_control_add(i, e->control, e->flags)) return false;
  return true;
}

// The pairs that take part in a comparison: skipped ones left out.
static Throng<GroupboxItem> drawer_items_kept(const Throng<GroupboxItem>& list) {
  Throng<GroupboxItem> kept;
  for (int k = 0; k < list.count; ++k) {
    const GroupboxItem& item = *const_cast<Throng<GroupboxItem>&>(list).at(k);
    if (!(item.flags & drawer_item_skipped)) kept.add(item);
  }
  return kept;
}

// True means the group was rebuilt; false means either that there is no such folder or that
// nothing differed. Order counts, so the same controls in another order cause a rebuild.
bool DrawerControl::folder_controls_sync(int i, const Throng<GroupboxItem>& list) {
  DrawerFolder* folder = folder_at(i);
  if (!folder) return false;
  Throng<GroupboxItem> kept = drawer_items_kept(list);
  GroupboxControl* group = folder->group;
  bool same = kept.count == group->items.count;
  for (int k = 0; same && k < kept.count; ++k) {
    const GroupboxItem& wanted = *kept.at(k);
    const GroupboxItem& have = *group->items.at(k);
    // folder_control_add stores the first item without the new-row flag. Comparing that flag would
    // make a list that sets it look changed on each call.
    uint32_t ignored = k == 0 ? drawer_item_new_row : 0;
    same = wanted.control == have.control && ((wanted.flags ^ have.flags) & ~ignored) == 0;
  }
  if (same) return false;
  group->items_truncate(0);
  for (int k = 0; k < kept.count; ++k) folder_control_add(i, kept.at(k)->control, kept.at(k)->flags);
  return true;
}

// ---- deleting and folder settings ----

bool DrawerControl::folder_delete(int i) {
  DrawerFolder* folder = folder_at(i);
  if (!folder) return false;
  if (i == current) folder->group->hidden_set(true);
  group_release(*folder);
  folders.remove_at(i);
  layout_invalidate();
  // With no folder left, current stays 0 and every accessor answers none.
  current = folders.count ? std::min(std::max(current, 0), folders.count - 1) : 0;
  folder_groups_show(is_visible());
  if (is_shown()) client_rect_calc();
  invalidate();
  return true;
}

bool DrawerControl::folder_focus_set(int i, Control* control) {
  DrawerFolder* folder = folder_at(i);
  if (!folder) return false;
  folder->focus = control;
  return true;
}

bool DrawerControl::folder_help_set(int i, const char* text) {
  DrawerFolder* folder = folder_at(i);
  if (!folder) return false;
  folder->help_topic = String(text ? text : "");
  return true;
}

bool DrawerControl::folder_arrange(int i, uint32_t mode) {
  DrawerFolder* folder = folder_at(i);
  if (!folder) return false;
  folder->focus = nullptr;
  folder->group->item_flags = mode;
  layout_invalidate();
  if (is_shown()) client_rect_calc();
  folder->group->arrange();
  return true;
}

// Climbs the owner chain, so a control nested deep inside the group is found and the group itself
// counts as held.
static bool drawer_group_holds(const GroupboxControl* group, const Control* control) {
  for (const Control* c = control; c; c = c->owner())
    if (c == group) return true;
  return false;
}

int DrawerControl::folder_of_control(const Control* control) {
  if (!control) return -1;
  for (int i = 0; i < folders.count; ++i)
    if (drawer_group_holds(folders.at(i)->group, control)) return i;
  return -1;
}

// ---- opening ----

bool DrawerControl::folder_change_vetoed(int from, int to, uint32_t open_flags) {
  // A hook may destroy the drawer, and a new control could then sit at the same address; the
  // serial tells the two apart. A drawer that is gone answers as vetoed, so the caller touches
  // nothing more.
  int32_t me = serial;
  if (window && window->folder_change_hook(this, from, to, open_flags)) return true;
  if (!control_is_alive(this) || serial != me) return true;
  ControlArg self = reinterpret_cast<ControlArg>(this);
  for (Control* c = this; c; c = c->owner()) {
    if (c->folder_change_query(self, from, to, open_flags)) return true;
    if (!control_is_alive(this) || serial != me) return true;
  }
  return false;
}

void DrawerControl::folder_swap(int from, int to, uint32_t open_flags) {
  DrawerFolder* old = folder_at(from);
  Control* focused = window ? window->focus_control : nullptr;
  // The focus is noted before the group is hidden, so reopening the folder can return to it. A
  // focus outside the old folder leaves the stored one alone.
  if (old && focused && drawer_group_holds(old->group, focused)) old->focus = focused;
  if (old) old->group->hidden_set(true);
  current = to;
  folder_groups_show(is_visible());
}

void DrawerControl::folder_changed_notify(int from, int to, uint32_t open_flags) {
  int32_t me = serial;
  ControlArg self = reinterpret_cast<ControlArg>(this);
  if (window) window->spare_window_hook_e(self, from, to, open_flags);
  for (Control* c = this; c; c = c->owner()) {
    // Checked before each owner is told, because the window hook or the previous owner's handler
    // may have destroyed the drawer.
    if (!control_is_alive(this) || serial != me) return;
    c->folder_changed(self, from, to, open_flags);
  }
}

bool DrawerControl::current_folder_set(int i, uint32_t open_flags) {
  // Asking for the open folder succeeds without vetoes or notices. The count is tested too,
  // because current is 0 even when there are no folders.
  if (folders.count > 0 && i == current) return true;
  if (!folder_at(i)) return false;
  int from = current;
  if (folder_change_vetoed(from, i, open_flags)) return false;
  balloon_help_hide();
  folder_swap(from, i, open_flags);
  DrawerFolder* opened = folder_at(i);
  if (!(open_flags & drawer_open_keep_focus) && !has_focus() && opened && opened->focus &&
      control_is_alive(opened->focus) && opened->focus->can_take_focus())
    opened->focus->focus_set(true);
  if (!control_is_alive(this)) return false;
  // With several rows the newly opened one moves next to the content, so the tabs need new places.
  // In a single row their places don't depend on which folder is open.
  if (rows > 1) layout_invalidate();
  if (is_shown()) client_rect_calc();
  tab_reveal(i);
  clip_region_release();
  invalidate();
  folder_changed_notify(from, i, open_flags);
  return true;
}

bool DrawerControl::folder_step(int direction) {
  if (folders.count == 0) return false;
  int next = current + direction;
  int count = folders.count;
  index_wrap(&next, &count);
  return current_folder_set(next, 0);
}
