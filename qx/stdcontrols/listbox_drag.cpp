// ListboxControl: dragging the selected entries out as text or as a list
// of names, and what a drop on the list accepts (listbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/ole_drag_drop.h"

bool ListboxControl::drag_entry_text(int index, String& out) {
  out = drag_wide ? entry_text_w(index) : entry_text(index);
  return true;
}

// Format 1: each selected entry's text and a line break (UTF-16 text as
// CF_UNICODETEXT); format 15: each non-empty text and a NUL, a final NUL
// (the data object puts the DROPFILES header before it).
bool ListboxControl::drag_data_fill(DataObject& data) {
  String bytes;
  bool any = false;
  for (int i = 0; i < entries.count; ++i) {
    if (!is_entry_selected(i)) continue;
    String text;
    if (!drag_entry_text(i, text)) continue;
    if (drag_format == list_drag_format_file_list) {
      if (text.is_empty()) continue;
      bytes.append(text);
      if (drag_wide)
        bytes.append("\0\0", 2);
      else
        bytes.append("\0", 1);
    } else {
      bytes.append(text);
      if (drag_wide)
        bytes.append_w(L"\r\n");
      else
        bytes.append("\r\n", 2);
    }
    any = true;
  }
  if (!any) return false;
  if (drag_format == list_drag_format_file_list) {
    if (drag_wide)
      bytes.append("\0\0", 2);
    else
      bytes.append("\0", 1);
    data.format_add(CF_HDROP, bytes, drag_wide ? 1 : 0);
  } else if (drag_format == list_drag_format_text) {
    data.format_add(drag_wide ? CF_UNICODETEXT : CF_TEXT, bytes, 0);
  } else {
    data.format_add(static_cast<uint16_t>(drag_format), bytes, 0);
  }
  return true;
}

bool ListboxControl::drag_out(int button) {
  if (drag_format == list_drag_format_none) return false;
  DataObjectHold data(new DataObject());
  data->allowed_effects = static_cast<DWORD>(drag_effects);
  if (!drag_data_fill(*data) || drag_refuse_query()) return false;
  int32_t serial_before = serial;
  drag_started();
  if (!control_is_alive(this) || serial != serial_before) return false;
  DWORD effect = DROPEFFECT_NONE;
  HRESULT result = do_drag_drop(data.get(), &drop_source(), static_cast<DWORD>(drag_effects), &effect);
  if (!control_is_alive(this) || serial != serial_before) return true;
  if (result == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE) selection_delete();
  return true;
}

bool ListboxControl::drag_over(int press_x, int press_y, int button) { return drag_out(button); }

bool ListboxControl::drag_accept(IDataObject* data) { return Control::drag_accept(data); }
