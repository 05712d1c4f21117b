// DrawerControl: construction, metrics and the plain operations (drawer.h).
// Folders are in drawer_folders.cpp, the layout in drawer_layout.cpp, the
// mouse and keys in drawer_input.cpp and painting in drawer_draw.cpp.
#include "qx/composite/drawer.h"

#include <cmath>
#include <cstdio>

#include "qx/controls/form_window.h"
#include "qx/window/interface_metrics.h"

namespace {

// Keeps the tabbed container's measurements and its folder boxes in step with the control's life.
// metrics() derives the tab row height and gap from font and padding; metrics_update() then also
// drops the cached layout and clip region, so that calcs() works from the new numbers. Window
// changes, showing, hiding and destruction are passed on to the group box of each folder.
constexpr int drawer_preferred_lines = 6;
constexpr double drawer_row_height_factor = 1.12;

}  // namespace

DrawerControl::DrawerControl() {
  kind = control_kind_drawer;
  background_element = 17;
  text_element = 18;
  margins.left = margins.top = margins.right = margins.bottom = 1.0;
}

DrawerControl::~DrawerControl() {
  // The region is a GDI object, which no member destructor would free.
  clip_region_release();
  for (DrawerFolder& folder : folders) group_release(folder);
}

void DrawerControl::group_release(DrawerFolder& folder) {
  // A folder may have no box. The box leaves its window and owner before it is deleted, so neither
  // keeps a pointer to it.
  if (!folder.group) return;
  folder.group->window_release();
  folder.group->owner_detach();
  delete folder.group;
  folder.group = nullptr;
}

// ---- metrics ----

void DrawerControl::metrics() {
  if (!window) return;
  int border = padding;
  // The factor scales the text part only and the result is cut to whole pixels: line height 16 and
  // padding 2 give 21 * 1.12 = 23.52, so 23, plus the vertical tab padding.
  tab_row_height = static_cast<int>((line_height + 2 * border + 1) * drawer_row_height_factor) +
                   gap_pixels(tab_padding[1], window);
  double font_pixels = window->points_to_pixels(font.size);
  // A quarter of the font height, rounded, on top of the border: 12 pixels and padding 2 give 5.
  drawer_gap = border + static_cast<int>(std::lround(font_pixels / 4));
}

void DrawerControl::content_rect_adjust(Rect& r) {
  r.left += padding;
  r.right -= padding;
  r.bottom -= padding;
}

void DrawerControl::padding_update() {
  Control::padding_update();
  // Rounds an odd padding up to an even one: 3 becomes 4.
  if (padding & 1) ++padding;
}

int DrawerControl::height_preferred_get(int available_width) {
  // Before a line height is known 1 stands in, so the result is 6 rather than 0.
  return drawer_preferred_lines * (line_height > 0 ? line_height : 1);
}

void DrawerControl::metrics_update(int options) {
  Control::metrics_update(options);
  metrics();
  layout_invalidate();
}

void DrawerControl::client_rect_calc() {
  Control::client_rect_calc();
  metrics();
  // The tab rows are where the drawer itself answers the mouse.
  if (calcs()) inner_rect = tab_row_rect();
}

void DrawerControl::layout_invalidate() {
  layout_valid = false;
  clip_region_release();
}

void DrawerControl::clip_region_release() {
  if (!clip_region) return;
  DeleteObject(clip_region);
  clip_region = nullptr;
}

// ---- help, menus and the debug text ----

bool DrawerControl::context_menu_entries_add(Control* requester, int x, int y) {
  // Cleared first, so that help_topic_resolve() cannot pick up the tab of an earlier menu.
  menu_tab = -1;
  int i = tab_hit(Point(x, y));
  DrawerFolder* folder = folder_at(i);
  if (folder && !folder->help_topic.is_empty()) menu_tab = i;
  return false;
}

bool DrawerControl::help_topic_resolve(String& file, String& topic) {
  DrawerFolder* folder = folder_at(menu_tab);
  if (folder && !folder->help_topic.is_empty()) {
    topic = folder->help_topic;
    return false;
  }
  return Control::help_topic_resolve(file, topic);
}

void DrawerControl::help_keywords_add(String& writer) {
  Control::help_keywords_add(writer);
  for (DrawerFolder& folder : folders) {
    if (folder.help_topic.is_empty()) continue;
    writer.append(folder.help_topic);
    writer.append("\r\n");
  }
}

void DrawerControl::debug_info_append(String& out) {
  char line[96];
  std::snprintf(line, sizeof line, "Drawer gap: %d\r\n", drawer_gap);
  out.append(line);
  std::snprintf(line, sizeof line, "Tab row height: %d\r\n", tab_row_height);
  out.append(line);
  std::snprintf(line, sizeof line, "Tab padding: %.2f,%.2f\r\n", tab_padding[0], tab_padding[1]);
  out.append(line);
}

// ---- showing, hiding and the window ----

void DrawerControl::hide_before(bool hiding) {
  if (hiding) folder_groups_show(false);
}

void DrawerControl::hide_after(bool hiding) {
  if (!hiding) folder_groups_show(true);
}

void DrawerControl::show_after(bool showing) {
  // A drawer can be shown while it is itself marked hidden; its boxes then stay hidden too.
  if (showing) folder_groups_show(!is_hidden());
  Control::show_after(showing);
}

void DrawerControl::window_set_children() {
  for (DrawerFolder& folder : folders)
    if (folder.group) folder.group->window_set(window);
}

void DrawerControl::subcontrols_register() {
  for (DrawerFolder& folder : folders)
    if (folder.group) subcontrol_add(folder.group);
}

void DrawerControl::opaque_region_add(HRGN region) {
  if (!is_visible()) return;
  // A transparent drawer covers what is behind it only with its tab row.
  if (flags & control_transparent)
    region_add_rect(region, tab_row_rect());
  else
    region_add_opaque(region);
}

bool DrawerControl::focus_take(Control* control) {
  if (!control) return false;
  int i = folder_of_control(control);
  // Opening the folder can be refused, and then the focus does not move. The flag keeps the
  // folder's remembered control from taking the focus ahead of the requested one. A control in no
  // folder gives -1 and is focused directly.
  if (i >= 0 && i != current && !current_folder_set(i, drawer_open_keep_focus)) return false;
  return control->focus_set(true);
}
