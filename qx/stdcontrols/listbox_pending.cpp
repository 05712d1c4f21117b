// ListboxControl: operations whose own code comes later.
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/ole_drag_drop.h"

// Most members here have empty bodies or give a neutral answer: false for an event or operation
// not handled, nullptr for a button not made. Hit testing, drag acceptance and menu commands go on
// to the Control base class. The exception is entry_at_point, which turns a point into an entry
// index from the entries area, the row height and the first visible entry.
void ListboxControl::entries_draw(Canvas&, const Rect&) {}
void ListboxControl::entry_draw(Canvas&, int, const Rect&) {}
void ListboxControl::hot_frame_draw(Canvas&, int, const Rect&, uint32_t) {}
void ListboxControl::draw(Canvas&) {}
void ListboxControl::tick() {}
bool ListboxControl::key_down(int, int) { return false; }
bool ListboxControl::mouse_left_down(int, int, int) { return false; }
bool ListboxControl::mouse_left_up(int, int, int) { return false; }
bool ListboxControl::mouse_left_click(int, int, int) { return false; }
bool ListboxControl::mouse_left_double(int, int, int) { return false; }
void ListboxControl::mouse_enter(int, int, int) {}
void ListboxControl::mouse_leave() {}
bool ListboxControl::mouse_move(int, int, int) { return false; }
bool ListboxControl::mouse_right_down(int, int, int) { return false; }
bool ListboxControl::mouse_right_click(int, int, int) { return false; }
bool ListboxControl::point_hit(int x, int y) { return Control::point_hit(x, y); }
bool ListboxControl::drag_accept(IDataObject* data) { return Control::drag_accept(data); }
bool ListboxControl::drag_over(int, int, int) { return false; }
bool ListboxControl::drag_data_fill(DataObject&) { return false; }
bool ListboxControl::drag_entry_text(int, String&) { return false; }
bool ListboxControl::drag_out(int) { return false; }
int ListboxControl::entry_at_point(int x, int y) {
  Point p(x, y);
  map_point(p);
  // The area includes its right and bottom edges, so a point exactly on them still counts as
  // inside.
  Rect area = entries_area();
  if (p.x < area.left || p.x > area.right || p.y < area.top || p.y > area.bottom) return -1;
  // The cached height may not be set yet, so it is asked for when it is not positive. A height
  // that is still not positive gives -1 instead of a division by zero.
  int rh = row_height > 0 ? row_height : row_height_get();
  if (rh <= 0) return -1;
  // With top 5, rows of 20 and a point 47 pixels below the area's top, the answer is 2 + 5 = 7.
  // The result can lie past the last entry when the rows do not fill the area, so callers must
  // compare it with entries.count.
  return (p.y - area.top) / rh + top;
}
bool ListboxControl::current_entry_move(int, int) { return false; }
bool ListboxControl::rename_begin(int, int, int) { return false; }
bool ListboxControl::rename_end(bool) { return false; }
bool ListboxControl::insert_for_naming(int) { return false; }
bool ListboxControl::context_menu_entries_add(Control*, int, int) { return false; }
bool ListboxControl::menu_command(int command) { return Control::menu_command(command); }
void ListboxControl::statistics_show() {}
ListboxFeatureButton* ListboxControl::feature_button_add(const char*, int, const char*, uint32_t, Picture*) { return nullptr; }
ListboxFeatureButton* ListboxControl::feature_button_check_all_add() { return nullptr; }
ListboxFeatureButton* ListboxControl::feature_button_uncheck_all_add() { return nullptr; }
void ListboxControl::feature_buttons_update() {}
