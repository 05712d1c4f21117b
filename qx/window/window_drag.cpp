// Drag and drop from a window: drag detection after a press, the start of
// an OLE drag with its drag image, the drop-target registration and the
// drop-choice menu.
#include "qx/system/com_support.h"
#include "qx/window/gdi_bitmaps.h"
#include "qx/window/menu.h"
#include "qx/window/ole_drag_drop.h"
#include "qx/window/window_base.h"
#include "qx/window/window_drawing.h"
#include "qx/window/window_seams.h"

namespace {

// While a hook is null, the built-in behaviour is used. Each setter answers the previous hook so a
// caller can put it back.
DragButtonDownFunction button_down_function = nullptr;
PopupMenuChooser menu_chooser = nullptr;

bool button_down(int button) {
  if (button_down_function) return button_down_function(button);
  // Also the key tested for a number outside 0 to 2; drag_detect() rejects those beforehand.
  int key = VK_LBUTTON;
  bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  if (button == 0) key = swapped ? VK_RBUTTON : VK_LBUTTON;
  if (button == 1) key = swapped ? VK_LBUTTON : VK_RBUTTON;
  if (button == 2) key = VK_MBUTTON;
  // The high bit means the key is down; the low bit only toggles with each press.
  return (GetKeyState(key) & 0x8000) != 0;
}

// The framework's popup-menu run at the point.
int popup_menu_choose(WindowBase& owner, Menu& menu, const Point& p) {
  MenuOption* chosen = owner.popup_menu_at_point(p, &menu, 0);
  return chosen ? chosen->command : 0;
}

// OLE is initialised in this thread (by the framework or by anyone else).
bool ole_ready() {
  if (ole_initialized_by_framework()) return true;
  // Used as a probe: S_FALSE means the thread was already initialised, S_OK that this call was the
  // first. Both count as successes and must be balanced by OleUninitialize.
  HRESULT hr = OleInitialize(nullptr);
  if (SUCCEEDED(hr)) OleUninitialize();
  return hr == S_FALSE;
}

}  // namespace

DragButtonDownFunction drag_button_down_function_set(DragButtonDownFunction function) {
  DragButtonDownFunction old = button_down_function;
  button_down_function = function;
  return old;
}

PopupMenuChooser drop_menu_chooser_set(PopupMenuChooser chooser) {
  PopupMenuChooser old = menu_chooser;
  menu_chooser = chooser;
  return old;
}

// Arms a drag that drag_detect() may start later. Only the payload pointer is stored.
void WindowBase::drag_start_set(int button, const Rect& start, void* payload) {
  drag_button = button;
  drag_start_rect = start;
  drag_payload = payload;
  drag_armed_set(true);
}

void WindowBase::drag_clear() {
  // This is what disarms drag_detect(), which refuses a negative button; the start rectangle keeps
  // its old value.
  drag_button = drag_button_none;
  drag_payload = nullptr;
}

// Starts the armed drag once the pointer has left the start rectangle with the button still down
// and the press old enough. Most refusals leave the drag armed for a later call; a released button
// drops it.
bool WindowBase::drag_detect(const Point& p) {
  if (!is_alive(this)) return false;
  if (drag_button < 0 || drag_button > drag_button_max) return false;
  if (state_has(state_closing) || !hwnd || !IsWindowVisible(hwnd) || is_disabled()) return false;
  const Rect& r = drag_start_rect;
  // The edges count as inside: with right at 14, x = 14 doesn't start a drag and x = 15 can.
  if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return false;
  int button = drag_button;
  if (!button_down(button)) {
    drag_clear();
    return false;
  }
  // The unsigned difference survives a wrap of the tick count: pressed at 0xFFFFFFF0 and now at
  // 0x100 gives 272 ms, past the 200 ms delay.
  uint32_t pressed_for = window_tick_count() - clicks[button].press_time;
  if (pressed_for < drag_start_delay_ms) return false;
  // Payload and press point are read before drag_clear(), and the drag is disarmed before
  // drag_begin(), so a nested drag_detect() can't start it twice.
  void* payload = drag_payload;
  Point press = clicks[button].press_point;
  drag_clear();
  drag_begin(press, button, payload);
  return true;
}

// Gives the shell a picture to show during the drag. Without a bitmap or a helper the drag simply
// has no picture.
void drag_image_attach(DataObject* data) {
  IDragSourceHelper* helper = data && data->drag_bitmap ? drag_source_helper() : nullptr;
  if (helper) {
    SHDRAGIMAGE image{};
    image.sizeDragImage.cx = data->drag_bitmap_size.cx;
    image.sizeDragImage.cy = data->drag_bitmap_size.cy;
    // With no explicit offset, the grab point is a fraction of the bitmap: 64 pixels wide with
    // drag_fx 0.5 gives x = 32.
    if (data->drag_offset.x == DataObject::offset_unset && data->drag_offset.y == DataObject::offset_unset) {
      image.ptOffset.x = static_cast<LONG>(data->drag_bitmap_size.cx * data->drag_fx);
      image.ptOffset.y = static_cast<LONG>(data->drag_bitmap_size.cy * data->drag_fy);
    } else {
      image.ptOffset.x = data->drag_offset.x;
      image.ptOffset.y = data->drag_offset.y;
    }
    if (data->bitmap_owned) {
      // The object hands its bitmap over to the shell.
      image.hbmpDragImage = data->drag_bitmap;
      data->drag_bitmap = nullptr;
      data->bitmap_owned = false;
    } else {
      // The shell keeps the bitmap it is given, so one that the data object doesn't own is copied
      // first.
      image.hbmpDragImage = bitmap_copy(data->drag_bitmap);
    }
    image.crColorKey = drag_image_shell_key_color;
    // On failure the bitmap still belongs to this function. The data object has already let go of
    // it or has its own, so nothing is deleted twice.
    if (FAILED(helper->InitializeFromBitmap(&image, data)) && image.hbmpDragImage)
      DeleteObject(image.hbmpDragImage);
  }
}

// Runs the whole drag and returns when it ends, true only for a drop. It refuses to start without
// data, an allowed effect or OLE, or during another drag.
bool WindowBase::drag_image_start(DataObject* data) {
  if (!data || (data->allowed_effects & drop_effect_mask) == 0) return false;
  if (drag_in_progress() || data->format_count() == 0 || !ole_ready()) return false;
  // Keeps the object alive until the drag is over; paired with the Release() at the end.
  data->AddRef();
  drag_in_progress_set(true);
  drag_last_effect_set(DROPEFFECT_NONE);
  bool dropped = false;
  try {
    drop_source().cancelled = false;
    drag_image_attach(data);
    DWORD effect = DROPEFFECT_NONE;
    HRESULT hr = do_drag_drop(data, &drop_source(), data->allowed_effects, &effect);
    dropped = hr == DRAGDROP_S_DROP;
    drag_last_effect_set(dropped ? effect : DROPEFFECT_NONE);
  } catch (...) {
    // The exception stops here so that the in-progress flag and the reference are still given
    // back.
    dropped = false;
  }
  drag_in_progress_set(false);
  data->Release();
  return dropped;
}

bool WindowBase::drop_target_register(bool on) {
  if (!hwnd) return false;
  // The target is a member of this window, so the registration must be revoked before the object
  // goes.
  if (on) return register_drag_drop(hwnd, &drop_target);
  return revoke_drag_drop(hwnd);
}

// Answers false when an effect was chosen and true when none was.
bool WindowBase::drop_menu_show(const Point& screen_point, DWORD& effects, bool links) {
  Menu menu;
  menu.item_add("&Copy here", command_drop_copy);
  menu.item_add("&Move here", command_drop_move);
  if (links) menu.item_add("Create &shortcut", command_drop_link);
  menu.separator_add();
  menu.item_add("Cancel\tEsc", command_drop_cancel);
  int chosen = menu_chooser ? menu_chooser(*this, menu, screen_point) : popup_menu_choose(*this, menu, screen_point);
  DWORD low = 0;
  switch (chosen) {
    case command_drop_copy:
      low = DROPEFFECT_COPY;
      break;
    case command_drop_move:
      low = DROPEFFECT_MOVE;
      break;
    case command_drop_link:
      // An installed chooser could answer the link command although the menu didn't offer it; that
      // counts as no choice.
      low = links ? DROPEFFECT_LINK : 0;
      break;
    case command_drop_cancel:
      // 7 covers copy (1), move (2) and link (4). Cancel clears them, whereas closing the menu
      // without a choice leaves effects as it was.
      effects &= ~static_cast<DWORD>(7);
      return true;
    default:
      return true;
  }
  if (low == 0) return true;
  // Bits above the three choices are kept: 0x80000003 with move chosen becomes 0x80000002.
  effects = (effects & ~static_cast<DWORD>(7)) | low;
  return false;
}

bool WindowBase::drop_menu_show(DropRecord& record, bool links) {
  // Without an effect pointer the menu works on a local value, and only the return value reaches
  // the caller.
  DWORD effects = record.effect ? *record.effect : DROPEFFECT_NONE;
  bool result = drop_menu_show(Point(record.x, record.y), effects, links);
  if (record.effect) *record.effect = effects;
  return result;
}
