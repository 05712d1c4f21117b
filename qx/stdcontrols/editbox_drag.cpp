// EditboxControl: dragging the selected text out (copied or moved, with an
// image of its first line) and dropping text in: where it lands, the drop
// menu of a right-button drop, a move within the box as one undo step
// (editbox.h, editbox_drag.h).

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_drag.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/input_hooks.h"
#include "qx/window/mouse_input.h"
#include "qx/window/window_drawing.h"
#include "qx/window/ole_drag_drop.h"
#include "qx/window/window_settings.h"

namespace {

// The drag image is as wide as the text plus two thirds of its height.
int drag_image_margin(int height) { return height * 2 / 3; }

bool offers_format(IDataObject* data, CLIPFORMAT format) {
  FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return data && data->QueryGetData(&f) == S_OK;
}

// The text of the selection's first line as UTF-16, without the spaces
// around it.
String drag_image_text(EditboxControl& box) {
  String wide = box.selection_text_w();
  wide.trim_left_whitespace_w();
  wide.trim_right_whitespace_w();
  int n = wide.length_w();
  for (int i = 0; i < n; ++i) {
    wchar_t c = wide.wchar_at(i);
    if (c == L'\r' || c == L'\n') {
      wide.truncate_w(i);
      break;
    }
  }
  return wide;
}

// The text drawn in the highlight colours on a bitmap one font height high;
// null when it cannot be made.
HBITMAP text_image(EditboxControl& box, const String& text_w) {
  Canvas canvas;
  if (!canvas.memory_dc_create()) return nullptr;
  FontData* font = canvas.font_select(box.font);
  if (!font) return nullptr;
  HDC dc = canvas.hdc_get();
  int n = text_w.length_w();
  SIZE extent{};
  if (!GetTextExtentPoint32W(dc, text_w.c_str_w(), n, &extent)) return nullptr;
  int height = font->height > 0 ? font->height : static_cast<int>(extent.cy);
  int width = extent.cx + drag_image_margin(height);
  int screen = GetSystemMetrics(SM_CXSCREEN);
  if (screen > 0 && width > screen) width = screen;
  if (width < 1 || height < 1) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  HGDIOBJ old = SelectObject(dc, bitmap);
  Color back, fore;
  box.color_highlight_background_get(back);
  box.color_highlight_text_get(fore);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(back.value & color_max_drawable);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, fore.value & color_max_drawable);
  TextOutW(dc, drag_image_margin(height) / 2, 0, text_w.c_str_w(), n);
  SelectObject(dc, old);
  return bitmap;
}

// The drop position under a control point (clamped); -1 outside the text.
int drop_position_at(EditboxControl& box, int x, int y) {
  if (!box.layout.canvas) box.layout_attach();
  int line = 0;
  int p = box.hit_test(Point(x, y), line, true);
  if (p < 0 || line < 0) return -1;
  box.position_clamp(p);
  return p;
}

// A drop on its own dragged text: inside it nothing happens (true), at
// either end the text is copied (the effect changed).
bool drop_inside_own_drag(EditboxControl& box, DropRecord& record, int position) {
  if (!box.dragging_out) return false;
  if (box.drag_saved_selection.state == editbox_selection_block) {
    Rect block = box.block_rect(true);
    return block.contains(box.text_point(record.x, record.y));
  }
  if (position > box.drag_first && position < box.drag_last) return true;
  if ((position == box.drag_first || position == box.drag_last) && record.effect &&
      (*record.effect & drop_effect_mask) == DROPEFFECT_MOVE)
    drop_effect_set(record, (*record.effect & ~drop_effect_mask) | DROPEFFECT_COPY);
  return false;
}

// Moves the box's own dragged text to position (the snapshot is taken):
// the text goes in first, then the dragged range, shifted when it lay
// behind, comes out; the moved text ends selected.
bool own_text_move(EditboxControl& box, const String& text, bool wide, int position) {
  box.change_begin(false);
  int before = box.text_length();
  bool done = wide ? box.replace_range_w(text, position, 0, false) : box.replace_range(text, position, 0, false);
  int inserted = box.text_length() - before;
  if (!done || inserted <= 0) {
    box.change_end();
    return false;
  }
  int first = box.drag_first, last = box.drag_last;
  if (position < first) {
    first += inserted;
    last += inserted;
  }
  box.layout.text_delete(first, last - first);
  int start = position < box.drag_first ? position : position - (last - first);
  box.selection_record_set(EditboxSelection{start, editbox_selection_none, -1});
  box.layout.layout_drop();
  box.scrollbars_refresh();
  box.selection_set(start, start + inserted);
  box.invalidate();
  box.change_end();
  return true;
}

}  // namespace

// ---- dragging out ----

bool EditboxControl::drag_press_hit(int x, int y) {
  if (window_setting_int(setting_editbox_text_dragable) == editbox_drag_off || !has_selection()) return false;
  if (!layout.canvas) layout_attach();
  if (!layout.canvas || !text_rect.contains(Point(x, y))) return false;
  if (selection_state == editbox_selection_block) return block_rect(true).contains(text_point(x, y));
  int line = 0;
  if (hit_test(Point(x, y), line, false) < 0 || line < 0) return false;
  int xs = x - text_rect.left + layout.horizontal_scroll;
  if (xs >= position_point(line_visible_end(line)).x) return false;  // beside the text
  int start = selection_start(), end = selection_end();
  int first_line = line_of(start), last_line_of_end = line_of(end);
  if (line < first_line || line > last_line_of_end) return false;
  if (line == first_line && xs < position_point(start).x) return false;
  if (line == last_line_of_end && xs >= position_point(end).x) return false;
  return true;
}

void EditboxControl::drag_arm(int button) {
  if (!window || button < 0 || button > drag_button_max) return;
  Point press = window->clicks[button].press_point;
  int dx = GetSystemMetrics(SM_CXDRAG) / 2, dy = GetSystemMetrics(SM_CYDRAG) / 2;
  window->drag_start_set(button, Rect(press.x - dx, press.y - dy, press.x + dx, press.y + dy), this);
}

bool EditboxControl::drag_unstarted_end(int x, int y) {
  if (!window || window->drag_button != mouse_left || window->drag_payload != this) return false;
  window->drag_clear();
  int line = 0;
  int p = position_at_point(x, y, line);
  deselect();
  caret_to_line_column(line, p, true);
  if (control_is_alive(this) && can_take_focus() && !has_focus()) focus_set(true);
  return true;
}

void EditboxControl::drag_image_make(ControlArg drag) {
  auto* data = reinterpret_cast<DataObject*>(drag);
  if (!data) return;
  String text_w = drag_image_text(*this);
  HBITMAP bitmap = text_w.is_empty() ? nullptr : text_image(*this, text_w);
  if (bitmap) {
    data->drag_bitmap_set(bitmap, true);
    return;
  }
  data->drag_bitmap_set(drag_image_bitmap(), false);
  data->drag_fx = editbox_drag_default_fx;
  data->drag_fy = editbox_drag_default_fy;
}

bool EditboxControl::drag_over(int press_x, int press_y, int button) {
  int kind = window_setting_int(setting_editbox_text_dragable);
  if (kind == editbox_drag_off || !has_selection() || !window) return false;
  String bytes = selection_text();
  if (bytes.is_empty()) return false;
  DataObjectHold data(new DataObject());
  bool block = selection_state == editbox_selection_block;
  data->allowed_effects = (kind == editbox_drag_moves && !block) ? DROPEFFECT_COPY | DROPEFFECT_MOVE : DROPEFFECT_COPY;
  data->format_add(text_mode() == editbox_mode_utf16 ? CF_UNICODETEXT : CF_TEXT, bytes, 0);
  drag_image_make(reinterpret_cast<ControlArg>(data.get()));
  drag_first = block ? 0 : selection_start();
  drag_last = block ? 0 : selection_end();
  drag_saved_selection = selection_record();
  dragging_out = true;
  int32_t serial_before = serial;
  bool dropped = window->drag_image_start(data.get());
  DWORD effect = dropped ? drag_last_effect() : DROPEFFECT_NONE;
  // The drag ran nested: the box may be gone.
  if (!control_is_alive(this) || serial != serial_before) return true;
  if (dropped && (effect & drop_effect_mask) == DROPEFFECT_MOVE) {
    selection_record_set(drag_saved_selection);
    delete_selection();
  }
  caret_update(false);
  dragging_out = false;
  return true;
}

// ---- dropping in ----

bool EditboxControl::drag_accept(IDataObject* data) {
  if (is_read_only() || !is_visible() || (flags & control_disabled) || has_mask() || !data) return false;
  pending_caret = -1;
  if (!offers_format(data, CF_TEXT) && !offers_format(data, CF_HDROP) && !offers_format(data, CF_UNICODETEXT))
    return Control::drag_accept(data);
  int32_t serial_before = serial;
  if (can_take_focus() && !has_focus()) focus_set(true);
  if (!control_is_alive(this) || serial != serial_before) return false;
  Point p;
  if (window && input_cursor_pos(&p)) {
    window->point_screen_to_logical_scaled(p);
    int position = drop_position_at(*this, p.x, p.y);
    if (position >= 0) {
      if (has_selection()) {
        pending_caret = position;
        if (has_focus()) caret_place(position_point(position), false);
      } else {
        caret_set(position, true);
      }
    }
  }
  return true;
}

void EditboxControl::pending_caret_apply() {
  if (pending_caret < 0) return;
  int position = pending_caret;
  pending_caret = -1;
  if (!position_valid(position) || position_in_selection(position)) return;
  deselect();
  caret_set(position, true);
}

bool EditboxControl::text_drop(DropRecord& record, const String& text, const String& text_w) {
  // 1. What may drop here.
  if (is_read_only()) return false;
  pending_caret = -1;
  if (record.effect && (*record.effect & drop_effect_mask) == DROPEFFECT_LINK)
    drop_effect_set(record, (*record.effect & ~drop_effect_mask) | DROPEFFECT_COPY);
  // 2. Where it lands.
  int position = drop_position_at(*this, record.x, record.y);
  if (position < 0) return false;
  // 3. Onto its own dragged text.
  if (drop_inside_own_drag(*this, record, position)) return false;
  // 4. A right-button drop asks what to do.
  if (record.button == DROP_BUTTON_RIGHT && selection_state != editbox_selection_block && window) {
    int32_t serial_before = serial;
    bool cancelled = window->drop_menu_show(record, false);
    if (!control_is_alive(this) || serial != serial_before) return true;
    if (cancelled) {
      caret_update(false);
      return true;
    }
  }
  bool wide = text_mode() == editbox_mode_utf16;
  // An 8-bit box takes offered UTF-16 in its own code page, as paste does.
  String narrow = text;
  if (!wide && offers_format(record.object, CF_UNICODETEXT)) to_8bit(text_w, narrow);
  const String& dropped = wide ? text_w : narrow;
  // 5. One undo step; a move within the box is done here.
  EditboxUndo* snapshot = undo_push();
  if (snapshot && dragging_out) snapshot->selection = drag_saved_selection;
  bool moves = record.effect && (*record.effect & drop_effect_mask) == DROPEFFECT_MOVE;
  if (dragging_out && moves && drag_saved_selection.state != editbox_selection_block) {
    // The source must not delete the text again.
    drop_effect_set(record, (*record.effect & ~drop_effect_mask) | DROPEFFECT_COPY);
    if (own_text_move(*this, dropped, wide, position)) return true;
    if (snapshot) undo_drop_last();
    return false;
  }
  // 6. A drop into the selection replaces it (never into the own dragged
  // text, copied at its edge); elsewhere it goes in at the drop position.
  if (dragging_out || !position_in_selection(position)) {
    deselect();
    caret_set(position, true);
  }
  uint32_t insert_flags = editbox_insert_no_snapshot | (wide ? editbox_insert_wide : 0);
  if (insert_text(dropped, insert_flags, editbox_select_new)) return true;
  if (snapshot) undo_drop_last();
  return false;
}
