// PathBarControl (path_bar.h): filling, the drop-down, navigation and the
// layout of its buttons.
#include "qx/composite/path_bar.h"

#include <windows.h>

#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/folder_scan.h"
#include "qx/system/os_version.h"

// ---- the buttons ----

void PathBarButton::color_text_get(Color& out) {
  out = control_element_color((flags & path_bar_hot_flag) ? path_bar_hot_element : path_bar_element);
}

void PathBarButton::text_color_get(Color& out) { color_text_get(out); }

PathBarControl::PathBarControl() {
  kind = control_kind_path_bar;
  text_element = path_bar_element;
  // The buttons are transparent and the bar paints nothing of its own:
  // the window's ground shows through.
  flags |= control_transparent;
  // The list is a member that stays registered for the bar's lifetime; this flag keeps it hidden
  // until dropdown_open clears it.
  list.flags |= control_show_refused;
  subcontrol_add(&list);
}

PathBarControl::~PathBarControl() {
  // Closing comes first because it still touches the pressed arrow. Each button is then detached
  // from window and owner before it is deleted.
  dropdown_close();
  for (int i = 0; i < buttons.count; ++i) {
    ButtonControl* b = *buttons.at(i);
    b->window_release();
    b->owner_detach();
    delete b;
  }
  for (int i = 0; i < levels.count; ++i) delete *levels.at(i);
}

// The bar owns the button. One added before the bar has a window gets it later, from
// window_set_children.
ButtonControl* PathBarControl::button_add() {
  auto* b = new PathBarButton();
  buttons.add(b);
  if (window) b->window_set(window);
  b->flags |= control_transparent;
  b->padding_off_set(true);
  b->button_state |= path_bar_button_state;
  b->hot_mode = os_is_win2000_or_later() ? 2 : 0;
  subcontrol_add(b);
  if (window) client_rect_calc();
  return b;
}

ButtonControl* PathBarControl::arrow_add() {
  ButtonControl* b = button_add();
  b->glyph_set(path_bar_arrow_glyph);
  return b;
}

// Captions are kept as UTF-16 so that paths join in one encoding.
ButtonControl* PathBarControl::segment_add(const char* text) {
  String text_w;
  multibyte_to_wide_str(String(text ? text : ""), text_w, CP_ACP);
  return segment_add_w(text_w);
}

ButtonControl* PathBarControl::segment_add_w(const String& text_w) {
  ButtonControl* b = button_add();
  b->text_set_w(text_w.c_str_w());
  // button_add laid the row out while the caption was still empty; the width depends on the
  // caption, so the row is placed again.
  if (window) client_rect_calc();
  return b;
}

// Creates the missing levels up to the one asked for. The lists are separate heap objects, so a
// reference to one survives the growth of the table, but not entries_clear.
Deque<String>& PathBarControl::level_entries(int level) {
  while (levels.count <= level) levels.add(new Deque<String>());
  return **levels.at(level);
}

namespace {

// The sub-folders of a folder, in the order the system lists them.
void subfolders_of(const String& folder_w, Deque<String>& out) {
  // The search needs a wildcard: "C:" becomes "C:\*", and a folder that already ends in a
  // backslash gets no second one.
  String pattern = folder_w;
  if (!pattern.ends_with_w(L"\\")) pattern.append_w(L"\\");
  pattern.append_w(L"*");
  FolderScanner scanner;
  FileInfoW record;
  for (bool found = scanner.find_first_w(pattern, record); found; found = scanner.find_next_w(record)) {
    if (!record.is_folder()) continue;
    const String& name = record.name;
    if (name.equals_w(L".") || name.equals_w(L"..")) continue;
    out.add(name);
  }
}

}  // namespace

// Builds an arrow and a segment for each part, so even positions are arrows and odd ones segments;
// the paths and the drop-down rely on this. For "C:\Windows\System32" the buttons are arrow, "C:",
// arrow, "Windows", arrow, "System32".
void PathBarControl::path_set(const String& path_w) {
  entries_clear();
  String rest = path_w;
  String so_far;
  int level = 0;
  // The parts between backslashes, the drive first.
  while (rest.length_w() > 0) {
    int at = rest.find_w(L"\\");
    String part = at < 0 ? rest : rest.substr_w(0, at);
    rest = at < 0 ? String() : rest.substr_w(at + 1, rest.length_w() - at - 1);
    // Leading, doubled and trailing backslashes yield empty parts, which get no buttons.
    if (part.length_w() == 0) continue;
    if (!so_far.is_empty()) so_far.append_w(L"\\");
    so_far.append(part);
    // The entries of this level: the sub-folders of the path before it.
    if (level > 0) subfolders_of(path_before(2 * level), level_entries(level));
    else level_entries(0);
    arrow_add();
    segment_add_w(part);
    ++level;
  }
  if (window) {
    client_rect_calc();
    invalidate();
  }
}

// ---- paths and navigation ----

String PathBarControl::path_before(int position) {
  String path;
  // Only the segments are visited, at odd positions, and the bound is exclusive: with "C:" at 1
  // and "Windows" at 3, position 2 gives "C:" and position 4 gives "C:\Windows". Position 0 gives
  // an empty path.
  for (int i = 1; i < position && i < buttons.count; i += 2) {
    if (!path.is_empty() && !path.ends_with_w(L"\\")) path.append_w(L"\\");
    path.append((*buttons.at(i))->caption);
  }
  return path;
}

void PathBarControl::navigate(const String& path_w) {
  // The tree is not owned by the bar and may be gone, so it is checked before it is used.
  if (!tree || !control_is_alive(tree)) return;
  tree->deselect();
  tree->select_path_w(path_w, path_bar_tree_select_flags, 0);
}

bool PathBarControl::button_pressed(Control* button) {
  int position = -1;
  for (int i = 0; i < buttons.count; ++i)
    if (*buttons.at(i) == button) position = i;
  if (position < 0) return false;
  if (position % 2 == 1) {
    // A segment: the path up to and including it.
    dropdown_close();
    // One past the segment, because path_before leaves out the position it is given.
    navigate(path_before(position + 1));
  } else {
    arrow_pressed(position, path_before(position));
  }
  return true;
}

void PathBarControl::arrow_pressed(int position, const String& path_w) {
  dropdown_close();
  // Set before dropdown_open, which finds the arrow through it. Arrow and segment share a level:
  // position 4 belongs to level 2.
  open_position = position;
  open_level = position / 2;
  list.entries_clear();
  Deque<String>& entries = level_entries(open_level);
  int selected = -1;
  // The segment right of the arrow names the folder the current path goes through; its entry is
  // preselected, ignoring case. The last arrow pressed may have no such match.
  const ButtonControl* next = position + 1 < buttons.count ? *buttons.at(position + 1) : nullptr;
  for (int i = 0; i < entries.count; ++i) {
    list.entry_add(*entries.at(i), i, String(), path_bar_entry_flags);
    if (next && entries.at(i)->equals_w_nocase(next->caption)) selected = i;
  }
  if (selected >= 0) list.current_entry_set(selected, list_change_plain);
  // When opening is refused, the position goes back to -1, the state in which dropdown_close and
  // subcontrol_message do nothing.
  if (!dropdown_open()) {
    open_position = -1;
    open_level = -1;
  }
}

void PathBarControl::dropdown_chosen() {
  if (open_position < 0 || !list.has_current()) return;
  // The path is put together while the drop-down is open, since closing it forgets the position.
  // With the arrow at 2 and "Windows" chosen, "C:" becomes "C:\Windows".
  String path = path_before(open_position);
  if (!path.is_empty() && !path.ends_with_w(L"\\")) path.append_w(L"\\");
  path.append(list.entry_text_w(list.current));
  navigate(path);
  dropdown_close();
}

// ---- the drop-down ----

bool PathBarControl::dropdown_open() {
  if (popup_busy || list.is_shown() || open_position < 0 || !window) return false;
  ButtonControl* arrow = *buttons.at(open_position);
  // While this is set, dropdown_close returns at once, so a focus change or message during the
  // set-up cannot take the half-made popup down.
  popup_busy = 1;
  const int count = list.count();
  list_rows = std::min(count, path_bar_rows_most);
  // An empty level still gets the height of one row.
  list.preferred_rows = std::max(list_rows, 1);
  list.flags &= ~control_show_refused;
  list.window_set(window);
  // As wide as the widest entry, and a scroll bar beyond the most rows.
  int width = list.widest_entry_width() + 2 * list.padding;
  if (count > path_bar_rows_most) width += list.scrollbar_width_get();
  const int height = list.height_preferred_get(width);
  // Rectangles include their right and bottom edges, hence the -1: left 10 and width 100 end at
  // 109. The list starts one pixel below the arrow.
  list.rect_set(Rect(arrow->rect.left, arrow->rect.bottom + 1, arrow->rect.left + width - 1,
                     arrow->rect.bottom + height));
  list.enable(true);
  list.shown_set(true);
  list.unclipped_set(true);
  // The popup is made after the list was shown: show it too.
  if (list.unclipped_window) list.unclipped_window->show(true);
  list.focus_set(true);
  list.scroll_to_current();
  arrow->pressed_set(true, 0);
  popup_busy = 0;
  return true;
}

bool PathBarControl::dropdown_close() {
  // Returns false when nothing is open or a change is already under way, so callers may call it
  // without checking first.
  if (open_position < 0 || popup_busy) return false;
  popup_busy = 1;
  list.invalidate();
  list.shown_set(false);
  list.unclipped_set(false);
  list.enable(false);
  list.flags |= control_show_refused;
  // The arrow is looked up by position, so the drop-down must be closed before the buttons are
  // deleted.
  if (open_position < buttons.count) (*buttons.at(open_position))->pressed_set(false, 0);
  open_position = -1;
  open_level = -1;
  popup_busy = 0;
  return true;
}

bool PathBarControl::subcontrol_message(ControlArg source, ControlArg code) {
  if (source != reinterpret_cast<ControlArg>(&list)) return false;
  // Painting is forced now because the sleep below blocks the thread; the row just chosen is thus
  // visible during the pause.
  if (window && window->hwnd) UpdateWindow(window->hwnd);
  Sleep(path_bar_list_wait_ms);
  // The drop-down may have closed, or the bar left its window, meanwhile.
  if (open_position < 0 || popup_busy || !window) return true;
  if (code == list_change_left_mouse || code == list_change_enter) {
    dropdown_chosen();
  } else if (code == list_change_escape) {
    dropdown_close();
  }
  return true;
}

void PathBarControl::hide_before(bool hiding) {
  if (hiding) dropdown_close();
  Control::hide_before(hiding);
  // Repeated after the base class has run, so that a closed list stays hidden whatever happens to
  // the bar; enable_changed does the same for its enabled state.
  if (!is_open()) list.hidden_set(true);
}

void PathBarControl::enable_changed(bool enabled) {
  if (!enabled) dropdown_close();
  Control::enable_changed(enabled);
  if (!is_open()) list.enable(false);
}

void PathBarControl::popups_close(ControlArg a, ControlArg b) {
  dropdown_close();
  Control::popups_close(a, b);
}

void PathBarControl::popup_cancel() { dropdown_close(); }

void PathBarControl::entries_clear() {
  // Has to precede the deletions, as it releases the arrow. Buttons and levels are cleared
  // together because positions in one are turned into indexes of the other.
  dropdown_close();
  for (int i = 0; i < buttons.count; ++i) {
    ButtonControl* b = *buttons.at(i);
    b->window_release();
    b->owner_detach();
    delete b;
  }
  buttons.clear();
  for (int i = 0; i < levels.count; ++i) delete *levels.at(i);
  levels.clear();
  list.entries_clear();
  invalidate();
}

// ---- layout ----

void PathBarControl::buttons_place() {
  // Worked example: in a bar from 0 to 199, buttons of 260 pixels in total start at 199 + 1 - 260
  // = -60, so the last one ends exactly at 199.
  int total = 0;
  for (int i = 0; i < buttons.count; ++i) total += (*buttons.at(i))->width_preferred_get();
  // Too wide: the row starts left of the bar so that its end stays in view.
  int x = total > inner_rect.width() ? inner_rect.right + 1 - total : inner_rect.left;
  for (int i = 0; i < buttons.count; ++i) {
    ButtonControl* b = *buttons.at(i);
    const int w = b->width_preferred_get();
    b->rect_set(Rect(x, inner_rect.top, x + w - 1, inner_rect.bottom));
    // The buttons are the bar's whole face: shown with it.
    if (is_shown()) b->shown_set(true);
    x += w;
  }
}

void PathBarControl::client_rect_calc() {
  // The base class goes first because buttons_place works from the inner rectangle. Widths are
  // measured only with a window.
  Control::client_rect_calc();
  if (window) buttons_place();
}

void PathBarControl::window_set_children() {
  for (int i = 0; i < buttons.count; ++i) (*buttons.at(i))->window_set(window);
  // A closed list is left alone here; dropdown_open gives it the window when it is needed.
  if (is_open()) list.window_set(window);
}

void PathBarControl::subcontrols_register() {
  subcontrol_add(&list);
  for (int i = 0; i < buttons.count; ++i) subcontrol_add(*buttons.at(i));
}

int PathBarControl::height_preferred_get(int available_width) {
  int h = 0;
  for (int i = 0; i < buttons.count; ++i) h = std::max(h, (*buttons.at(i))->height_preferred_get(available_width));
  // With no buttons to measure, a temporary button with one letter gives the height, so an empty
  // bar does not collapse. It is released from the window before it goes out of scope.
  if (h == 0 && window) {
    ButtonControl probe;
    probe.window_set(window);
    probe.text_set("X");
    h = probe.height_preferred_get(available_width);
    probe.window_release();
  }
  return h + 2 * padding;
}

int PathBarControl::width_preferred_get() {
  int w = 0;
  for (int i = 0; i < buttons.count; ++i) w += (*buttons.at(i))->width_preferred_get();
  return w + 2 * padding;
}

Control* path_bar_make() { return new PathBarControl(); }
