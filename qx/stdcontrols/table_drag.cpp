// TableControl: dragging the selected rows out (as lines of text or as a
// list of names), and what a drop on the table does: text opens the cell's
// editor, which decides; files become new rows in file_drop_column.
#include <string>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_operation.h"
#include "qx/system/clipboard.h"
#include "qx/system/folder_listing.h"
#include "qx/window/input_hooks.h"
#include "qx/window/ole_drag_drop.h"

namespace {

constexpr int DRAG_FORMAT_TEXT = 1;
constexpr int DRAG_FORMAT_FILE_LIST = 15;
// The copy, move and link bits. Other bits in a drop effect, such as DROPEFFECT_SCROLL, are masked
// off before it is compared.
constexpr DWORD DRAG_EFFECT_MASK = 7;

// The part after the last folder separator.
template <typename Char>
std::basic_string<Char> name_part(const std::basic_string<Char>& path) {
  // Both slash kinds count as separators. For "C:\a\b.txt" the cut is 4 and the name starts at 5;
  // a path ending in a separator gives an empty name.
  size_t cut = path.find_last_of(std::basic_string<Char>{Char('\\'), Char('/')});
  return cut == std::basic_string<Char>::npos ? path : path.substr(cut + 1);
}

template <typename Char>
bool is_shell_file(const std::basic_string<Char>& name) {
  // Only ASCII letters are folded. A wide character above 0x7F becomes '?', which occurs in
  // neither name below, so such a name can't match by truncation.
  std::string lower;
  for (Char c : name) lower += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : (c > 0x7F ? '?' : c));
  return lower == "desktop.ini" || lower == "thumbs.db";
}

// The wide form reads up to the terminator, the narrow one takes exactly length bytes.
std::wstring path_wide(const String& s) { return s.length ? std::wstring(s.c_str_w()) : std::wstring(); }
std::string path_narrow(const String& s) { return s.length ? std::string(s.c_str(), s.length) : std::string(); }

// Only asks whether either text format is available; no data is fetched here.
bool offers_text(IDataObject* data) {
  for (CLIPFORMAT format : {static_cast<CLIPFORMAT>(CF_TEXT), static_cast<CLIPFORMAT>(CF_UNICODETEXT)}) {
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (data->QueryGetData(&f) == S_OK) return true;
  }
  return false;
}

}  // namespace

// ---- dragging rows out ----

bool TableControl::row_drag_text_get(int row, int column, String& out) {
  if (!is_valid_row(row) || (column >= 0 && !is_valid_column(column))) return false;
  // A negative column stands for the whole row and yields an empty text with true.
  // drag_data_collect turns that into a bare line break, or skips it in a file list.
  if (column < 0) {
    out = String();
    return true;
  }
  out = drag_utf16 ? cell_text_w(row, column) : cell_text(row, column);
  return true;
}

// Appends the selected rows to the String behind data, in display order because it walks
// positions. False means no row contributed, and rows_drag_out then starts no drag.
bool TableControl::drag_data_collect(ControlArg drag, ControlArg data) {
  String& bytes = *reinterpret_cast<String*>(data);
  bool any = false;
  for (int p = 0; p < static_cast<int>(positions.size()); ++p) {
    int row = positions[p];
    if (!is_selected(row, -1)) continue;
    String text;
    if (!row_drag_text_get(row, -1, text)) continue;
    if (drag_format == DRAG_FORMAT_FILE_LIST) {
      if (text.length == 0) continue;
      bytes.append(text);
      // One zero character ends each name: two bytes in UTF-16, one otherwise.
      bytes.append("\0\0", drag_utf16 ? 2 : 1);
    } else {
      bytes.append(text);
      if (drag_utf16)
        bytes.append_w(L"\r\n");
      else
        bytes.append("\r\n", 2);
    }
    any = true;
  }
  // A further zero character closes the list, as CF_HDROP requires. Narrow names "a" and "b"
  // become a 0 b 0 0.
  if (any && drag_format == DRAG_FORMAT_FILE_LIST) bytes.append("\0\0", drag_utf16 ? 2 : 1);
  return any;
}

bool TableControl::drag_over(int press_x, int press_y, int button) {
  if (drag_format == TABLE_DRAG_OFF) return false;
  // With a valid drag_column, only a press inside that column starts a drag; otherwise the press
  // point doesn't matter.
  if (is_valid_column(drag_column)) {
    int position, column;
    if (!cell_at_point(Point(press_x, press_y), position, column) || column != drag_column) return false;
  }
  return rows_drag_out(button);
}

bool TableControl::rows_drag_out(int button) {
  DataObjectHold data(new DataObject());
  data->allowed_effects = static_cast<DWORD>(drag_effects);
  auto drag = reinterpret_cast<ControlArg>(data.get());
  String bytes;
  // The rows are collected first, so the refusal query is asked only when there is something to
  // drag.
  if (!drag_data_collect(drag, reinterpret_cast<ControlArg>(&bytes)) || drag_refuse_query(drag)) return false;
  if (drag_format == DRAG_FORMAT_FILE_LIST)
    data->format_add(CF_HDROP, bytes, drag_utf16 ? 1 : 0);
  else if (drag_format == DRAG_FORMAT_TEXT)
    data->format_add(drag_utf16 ? CF_UNICODETEXT : CF_TEXT, bytes, 0);
  else
    data->format_add(static_cast<uint16_t>(drag_format), bytes, 0);
  // Handlers run from here on may destroy the table. Liveness is tested before serial because
  // reading serial touches the object, and the saved value must still match. After a failed test
  // no member may be used.
  int32_t serial_before = serial;
  drag_before(drag);
  if (!control_is_alive(this) || serial != serial_before) return true;
  // The drag image: the picture a derived table puts in the drag object,
  // shown by the shell's drag-image object.
  drag_picture_query(drag);
  drag_image_attach(data.get());
  // Stays DROPEFFECT_NONE unless the drag reports a drop, so drag_done then removes nothing.
  DWORD effect = DROPEFFECT_NONE;
  do_drag_drop(data.get(), &drop_source(), static_cast<DWORD>(drag_effects), &effect);
  // The drag ran nested: the table may be gone.
  if (!control_is_alive(this) || serial != serial_before) return true;
  drag_done(effect);
  return true;
}

// Completes a move by deleting the source rows; after a copy (1) or link (4) they stay.
void TableControl::drag_done(uint32_t effect) {
  if ((effect & DRAG_EFFECT_MASK) != DROPEFFECT_MOVE) return;
  TableOperation operation(*this);
  delete_selected_rows(0);
}

// ---- dropping text ----

bool TableControl::drag_accept(IDataObject* data) {
  Point p;
  if (!window || !input_cursor_pos(&p)) return Control::drag_accept(data);
  // The cursor position comes in screen coordinates, while cell_at_point needs the window's
  // logical ones.
  window->point_screen_to_logical_scaled(p);
  return drag_accept_at_point(data, p);
}

bool TableControl::drag_accept_at_point(IDataObject* data, const Point& p) {
  if (!data) return false;
  if (!is_visible_enabled() || !offers_text(data)) return Control::drag_accept(data);
  int32_t serial_before = serial;
  // Taking the focus can run handlers that end the table, hence the test before the cell lookup.
  if (window && !has_focus()) focus_set(true);
  if (!control_is_alive(this) || serial != serial_before) return false;
  int position, column;
  TableColumn* col = cell_at_point(p, position, column);
  if (!col || col->type != table_column_text || (col->flags & COLUMN_READ_ONLY)) return false;
  if (col->column_editor.present() && (col->flags & COLUMN_LIST_ONLY)) return false;
  // Focusing the cell is what opens its editor. If none opened, cell_editor_ is empty and the drop
  // is refused.
  focus_cell_set_at(position, column);
  if (!control_is_alive(this) || serial != serial_before || !cell_editor_) return false;
  return cell_editor_->drag_accept(data);
}

// ---- dropping files ----

bool TableControl::path_store(int& row_counter, const String& path, bool wide) {
  // The result means "stop", not success: true once the counter has left the rows, false to go on
  // with the next path.
  if (!is_valid_row(row_counter)) return true;
  bool names_only = (table_flags & TABLE_DROP_NAMES_ONLY) != 0;
  if (wide) {
    std::wstring full = path_wide(path);
    std::wstring name = name_part(full);
    // The counter isn't advanced for a skipped file, so the next path takes this row and no gap
    // appears.
    if (is_shell_file(name)) return false;
    String text;
    text.assign_w((names_only ? name : full).c_str());
    if (is_column_utf16(file_drop_column))
      cell_text_w_set(row_counter, file_drop_column, text);
    else
      cell_text_from_w_set(row_counter, file_drop_column, text);
  } else {
    std::string full = path_narrow(path);
    std::string name = name_part(full);
    if (is_shell_file(name)) return false;
    const std::string& kept = names_only ? name : full;
    String text;
    text.append(kept.data(), static_cast<int>(kept.size()));
    cell_text_set(row_counter, file_drop_column, text);
  }
  ++row_counter;
  return false;
}

bool TableControl::dropped_path_add(int& row_counter, const String& path) {
  return path_store(row_counter, path, false);
}

bool TableControl::dropped_path_add_w(int& row_counter, const String& path) {
  return path_store(row_counter, path, true);
}

template <typename List>
bool TableControl::file_list_take(List& paths, bool wide) {
  // The only case answered with false, meaning not handled; every later exit returns true, even
  // when no row is added.
  if (!window || !is_valid_column(file_drop_column)) return false;
  if (table_flags & TABLE_DROP_EXPANDS_FOLDERS) {
    uint32_t list_flags = (table_flags & TABLE_DROP_RECURSES) ? LIST_RECURSE : 0;
    if (wide)
      expand_folders_in_list_w(paths, list_flags);
    else
      expand_folders_in_list(paths, list_flags);
  }
  int32_t serial_before = serial;
  // The hook gets the list itself and may shorten it, so the count is read only afterwards.
  bool taken = wide ? files_drop_query_w(reinterpret_cast<ControlArg>(&paths))
                    : files_drop_query(reinterpret_cast<ControlArg>(&paths));
  if (taken || !control_is_alive(this) || serial != serial_before) return true;
  if (paths.count == 0) return true;
  TableOperation operation(*this);
  // One row per path is added up front. With 5 rows and 3 paths, one of them thumbs.db, first is 5
  // and counter ends at 7, so the eighth row is cut off below.
  int first = add_rows(paths.count, 0);
  if (first < 0) return true;
  int counter = first;
  for (int i = 0; i < paths.count; ++i) {
    bool stop = wide ? dropped_path_add_w(counter, *paths[i]) : dropped_path_add(counter, *paths[i]);
    if (!control_is_alive(this) || serial != serial_before) return true;
    if (stop) break;
  }
  // Only the rows filled stay.
  if (counter < row_count()) row_count_set(counter, 0, 0);
  // Sorting waits until the unfilled rows are gone, so they take no part in it.
  sort(0);
  if (counter > first) {
    focus_row_set(first);
    if (wide) scroll_to_row(first, 0);
  }
  return true;
}

// The flag must match the encoding of the strings in the list, since it selects the expansion,
// query and store functions.
bool TableControl::file_list_drop(Vector<String>& paths) { return file_list_take(paths, false); }
bool TableControl::file_list_drop_w(Vector<String>& paths_w) { return file_list_take(paths_w, true); }

// File drops arrive with UTF-16 names and folder drops with 8-bit ones; both end in
// file_list_take.
bool TableControl::files_drop(DropRecord& record, Vector<String>& names_w) { return file_list_drop_w(names_w); }
bool TableControl::folders_drop(DropRecord& record, Vector<String>& names) { return file_list_drop(names); }
