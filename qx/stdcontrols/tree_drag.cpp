// TreeControl: dragging branches within and between trees and program
// instances: the start of a drag the window detected, what the tree takes
// while data is dragged over it, the auto-scroll and the drop
// (tree_control.h, tree_stream.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/stdcontrols/tree_stream.h"
#include "qx/system/clipboard.h"
#include "qx/system/ticks.h"
#include "qx/window/input_hooks.h"
#include "qx/window/ole_drag_drop.h"

namespace {

// The auto-scroll steps one branch at most this often.
constexpr uint32_t tree_autoscroll_ms = 250;

// The tree is still the one that began the operation.
struct TreeAlive {
  explicit TreeAlive(const TreeControl& t) : tree(t), serial(t.serial) {}
  bool operator()() const { return control_is_alive(&tree) && tree.serial == serial; }
  const TreeControl& tree;
  int32_t serial;
};

// The tree and each owner, then the window, may refuse a drag of the branch.
bool tree_drag_refused(TreeControl& t, TreeControlBranch* branch) {
  auto self = reinterpret_cast<ControlArg>(&t);
  auto arg = reinterpret_cast<ControlArg>(branch);
  TreeAlive alive(t);
  for (Control* c = &t; c; c = c->owner()) {
    if (c->tree_drop_target_query(self, arg)) return true;
    if (!alive()) return true;
  }
  return t.window && t.window->branch_drag_query(&t, arg);
}

// The name part of a path: what follows its last separator.
String tree_path_last_part(const String& path_w, wchar_t separator) {
  String out;
  int n = path_w.length_w();
  const wchar_t* p = n > 0 ? path_w.c_str_w() : L"";
  int start = n;
  while (start > 0 && p[start - 1] != separator) --start;
  out.append_w(p + start, n - start);
  return out;
}

// The effect of the drag event the window routes now: its drop target's
// record, when that carries this data (null otherwise).
DWORD* tree_drag_event_effect(WindowBase& window, IDataObject* data) {
  DropRecord& record = window.drop_target.record;
  return record.object == data ? record.effect : nullptr;
}

// The rows a pointer must rest on to scroll: the first branch in view and
// the last one wholly in view.
void tree_view_ends(TreeControl& t, TreeControlBranch*& first, TreeControlBranch*& last_full) {
  int top = t.scroll_y, bottom = t.scroll_y + t.inner_height() - 1;
  first = last_full = nullptr;
  for (TreeControlBranch* b = t.first_visible; b; b = b->next_visible) {
    if (b->rect.top > bottom) break;
    if (b->rect.bottom < top) continue;
    if (!first) first = b;
    if (b->rect.top >= top && b->rect.bottom <= bottom) last_full = b;
  }
}

}  // namespace

// ---- starting ----

bool TreeControl::drag_over(int press_x, int press_y, int button) {
  if (drag_mode == tree_drag_off || !window) return false;
  TreeControlBranch* branch = branch_at_point(press_x, press_y);
  if (!branch) return false;
  TreeAlive alive(*this);
  // Held through the queries: a hook deleting the branch clears it.
  drag_branch = branch;
  if (tree_drag_refused(*this, branch) || !alive() || !drag_branch) {
    if (alive()) drag_branch = nullptr;
    return false;
  }
  hot_set_branch(nullptr);
  if (input_hooks().balloon_hide_owned) input_hooks().balloon_hide_owned(window);
  drag_path = branch_path(branch, tree_path_two_separators);
  DataObjectHold data(new DataObject());
  data->allowed_effects = drag_mode == tree_drag_copy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  drag_data_fill(0, reinterpret_cast<ControlArg>(data.get()), branch);
  drag_started(reinterpret_cast<ControlArg>(data.get()));
  if (!alive() || !drag_branch) return true;
  last_autoscroll_tick = tick_now();
  dragging = 1;
  tick_join();
  DWORD effect = DROPEFFECT_NONE;
  drag_in_progress_set(true);
  HRESULT result = do_drag_drop(data.get(), &drop_source(), data->allowed_effects, &effect);
  drag_in_progress_set(false);
  // The loop ran nested: the tree may be gone.
  if (!alive()) return true;
  dragging = 0;
  TreeControlBranch* moved = drag_branch;
  drag_branch = nullptr;
  if (result == DRAGDROP_S_DROP && (effect & drop_effect_mask) == DROPEFFECT_MOVE && moved) branch_delete(moved);
  return true;
}

// ---- dragging over ----

bool TreeControl::drag_accept(IDataObject* data) {
  Point p;
  if (!window || !input_cursor_pos(&p)) return false;
  window->point_screen_to_logical_scaled(p);
  return drag_accept_at(data, p, tree_drag_event_effect(*window, data));
}

bool TreeControl::drag_accept_at(IDataObject* data, const Point& p, DWORD* effect) {
  if (!data || !is_visible_enabled()) return false;
  TreeControlBranch* branch = branch_at_point(p.x, p.y);
  if (!branch && !(tree_flags & tree_drop_on_empty)) return false;
  TreeAlive alive(*this);
  drag_autoscroll(p, tick_now());
  if (!alive()) return false;
  branch = branch_at_point(p.x, p.y);
  if (branch && auto_switch) {
    if (branch != current) select_branch(branch, tree_select_expand, tree_change_plain);
  } else {
    hot_set_branch(branch);
  }
  if (!alive()) return false;
  uint32_t format = clipboard_format_get();
  FORMATETC ours{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  if (format && data->QueryGetData(&ours) == S_OK) return true;
  // Data of another format: as the base takes it, and only ever copied.
  if (!Control::drag_accept(data)) return false;
  if (!effect) return true;
  if (!(*effect & DROPEFFECT_COPY)) return false;
  *effect = DROPEFFECT_COPY;
  return true;
}

bool TreeControl::drag_autoscroll(const Point& p, uint32_t now) {
  if (now - last_autoscroll_tick < tree_autoscroll_ms) return false;
  if (!layout_branches(tree_layout_no_scroll)) return false;
  TreeControlBranch* under = branch_at_point(p.x, p.y);
  if (!under) return false;
  TreeControlBranch *first = nullptr, *last_full = nullptr;
  tree_view_ends(*this, first, last_full);
  bool up = under == first && scroll_y > 0;
  bool down = under == last_full && scroll_y + inner_height() < content_height;
  if (!up && !down) return false;
  last_autoscroll_tick = now;
  return scroll_one_step(down);
}

void TreeControl::drag_tick(uint32_t now) {
  if (!dragging || !window) return;
  Point p;
  if (!input_cursor_pos(&p)) return;
  window->point_screen_to_logical_scaled(p);
  if (rect_contains(p)) drag_autoscroll(p, now);
}

// ---- dropping ----

// A drag of this tree's own branch may not land on itself, inside itself or
// on its own parent, nor a main branch on empty space.
bool TreeControl::own_drop_refused(TreeControlBranch* target) const {
  if (!drag_branch) return true;
  if (!target) return drag_branch->parent == nullptr;
  return target == drag_branch || is_ancestor(drag_branch, target) || target == drag_branch->parent;
}

bool TreeControl::data_drop(DropRecord& record) {
  uint32_t format = clipboard_format_get();
  String stream;
  if (!record.object || !format || !data_object_get(record.object, format, stream)) return false;
  DWORD none = DROPEFFECT_NONE;
  DWORD& effect = record.effect ? *record.effect : none;
  TreeControlBranch* target = branch_at_point(record.x, record.y);
  bool own = dragging != 0;
  if (own && own_drop_refused(target)) {
    drop_error_sound();
    effect = DROPEFFECT_NONE;
    return false;
  }
  if (effect & DROPEFFECT_LINK) effect = (effect & ~static_cast<DWORD>(DROPEFFECT_LINK)) | DROPEFFECT_COPY;
  TreeAlive alive(*this);
  if (record.button == DROP_BUTTON_RIGHT && window) {
    if (window->drop_menu_show(record, false)) return false;
    if (!alive()) return false;
    if (own && own_drop_refused(target)) return false;
  }
  // The paths the hooks hear (names may hold the separator: the paste
  // below never looks a path up).
  String source_path = own ? drag_path : String();
  String target_path = branch_path(target, tree_path_one_separator);
  target_path.append_wchar(static_cast<unsigned char>(separator));
  String name = tree_path_last_part(source_path, static_cast<unsigned char>(separator));
  target_path.append_w(name.c_str_w(), name.length_w());
  auto self = reinterpret_cast<ControlArg>(this);
  auto data_arg = reinterpret_cast<ControlArg>(record.object);
  auto source_arg = reinterpret_cast<ControlArg>(&source_path);
  auto target_arg = reinterpret_cast<ControlArg>(&target_path);
  for (Control* c = this; c; c = c->owner()) {
    if (c->tree_drop_query(self, data_arg, static_cast<ControlArg>(effect), source_arg, target_arg)) return false;
    if (!alive()) return false;
  }
  if (window && window->branch_drop_query(this, record.object, effect, source_path, target_path)) return false;
  if (!alive()) return false;
  // Pasted where it was dropped, made current.
  TreeControlBranch* pasted = nullptr;
  if (!paste_branch(target, stream, tree_paste_make_current, &pasted)) {
    effect = DROPEFFECT_NONE;
    return false;
  }
  // A partial read must not let the source delete the whole branch.
  if (!paste_complete) effect = (effect & ~drop_effect_mask) | DROPEFFECT_COPY;
  if (!alive()) return true;
  for (Control* c = this; c; c = c->owner()) {
    c->tree_dropped(self, data_arg, static_cast<ControlArg>(effect), source_arg, target_arg);
    if (!alive()) return true;
  }
  if (window) window->branch_dropped(this, record.object, effect, source_path, target_path);
  return true;
}
