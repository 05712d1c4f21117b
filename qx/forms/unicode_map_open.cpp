// The Unicode map's openers (unicode_map.h): from the Interface menu and
// from an edit box, whose open maps are kept so that the box can close its
// own; the window's first size and place.
#include <algorithm>
#include <vector>

#include "qx/forms/unicode_map.h"
#include "qx/window/interface_commands.h"

namespace {

// The first client size in units of the control font's height.
constexpr int unicode_map_width_units = 34;
constexpr int unicode_map_height_units = 30;

// The maps edit boxes opened, while they run.
std::vector<UnicodeCharacterMapForBox*> unicode_open_maps;

}  // namespace

// Applies a saved placement if there is one, then makes sure of the least client size, 34 by 30
// units: a unit of 16 gives 544 by 480. A larger client area keeps its size.
void UnicodeCharacterMap::position_restore() {
  bool placed = placement.kind != WindowPlacement::kind_none;
  if (placed) placement.apply(*this);
  // The window may be gone after the placement is applied, so this is asked before its members are
  // used again.
  if (!is_alive(this) || !hwnd) return;
  int unit = control_font_height();
  RECT inner{};
  GetClientRect(hwnd, &inner);
  int width = std::max<int>(inner.right - inner.left, unicode_map_width_units * unit);
  int height = std::max<int>(inner.bottom - inner.top, unicode_map_height_units * unit);
  if (placed) {
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // SetWindowPos takes the outer size, so the frame is added back: 560 outside and 544 inside
    // make 16.
    int frame_x = (outer.right - outer.left) - (inner.right - inner.left);
    int frame_y = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    SetWindowPos(hwnd, nullptr, 0, 0, width + frame_x, height + frame_y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    client_size_set_centred(width, height);
  }
  arrange();
  if (is_alive(this) && !opener_rect.is_empty()) opener_place();
  // Comes last, so that it also corrects the place opener_place chose.
  if (is_alive(this)) keep_inside_desktop();
}

void unicode_map_run(WindowBase* parent, int character) {
  // The map lives on this stack frame, so no pointer to it may be kept once tool_run has returned.
  UnicodeCharacterMap map;
  map.setup(parent, character);
  map.tool_run();
}

void unicode_map_interface_run(WindowBase* parent) { unicode_map_run(parent, 0); }

UnicodeCharacterMapForBox* unicode_map_of_box(EditboxControl* box) {
  for (UnicodeCharacterMapForBox* map : unicode_open_maps)
    if (map->box == box && WindowBase::is_alive(map)) return map;
  return nullptr;
}

void unicode_map_editbox_run(EditboxControl* box, const Rect& place, const String& font_face, int character) {
  if (!box || !control_is_alive(box)) return;
  UnicodeCharacterMapForBox map;
  map.box = box;
  if (!font_face.is_empty()) {
    map.chars_grid.font_face = font_face;
    map.favorites_grid.font_face = font_face;
  }
  map.opener_rect_set(place);
  // Listed before setup, so the box can find its map from then on. The pointer is to a local
  // object and must leave the list before this function returns.
  unicode_open_maps.push_back(&map);
  map.setup(box->window, character);
  map.tool_run();
  // Removed by address, not from the end, so the order in which several maps finish doesn't
  // matter.
  unicode_open_maps.erase(std::remove(unicode_open_maps.begin(), unicode_open_maps.end(), &map), unicode_open_maps.end());
}

void unicode_map_editbox_end(EditboxControl* box, int result) {
  UnicodeCharacterMapForBox* map = unicode_map_of_box(box);
  if (!map) return;
  // The result is stored before the close, so it is in place when the map ends. Taking the map off
  // the list is left to unicode_map_editbox_run.
  map->end_result = result;
  if (map->hwnd) map->close(close_no_ask);
}

void unicode_map_install() {
  // One member is changed in the returned set before it is handed back, so the others keep their
  // values.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.run_unicode_character_map = unicode_map_interface_run;
  interface_command_entries_set(&entries);
  editbox_tool_hooks.unicode_character_map_run = unicode_map_editbox_run;
  editbox_tool_hooks.unicode_character_map_end = unicode_map_editbox_end;
}
