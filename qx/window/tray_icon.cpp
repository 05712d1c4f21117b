// Tray icons: adding, replacing, animating and removing a window's icon in
// the notification area.
#include "qx/window/tray_icon.h"

#include <cstring>
#include <cwchar>

#include "qx/core/string.h"
#include "qx/system/message_pump.h"
#include "qx/system/window_wrappers.h"
#include "qx/window/message_handlers.h"
#include "qx/window/registered_messages.h"
#include "qx/window/window_base.h"
#include "qx/window/window_timers.h"

namespace {

// Builds notification records and sends them through one replaceable call. tray_icon_set removes
// an id before adding it; tray_icon_animate shows frame 0 that way, then files a record whose
// timer swaps later frames in with NIM_MODIFY. tray_icon_hide and tray_icon_restore sit on top and
// manage the window's own icon, named by tray_icon_id. Notifying and pumping can run messages that
// destroy the window, so is_alive is tested before members are used again.
BOOL system_notify(DWORD message, NOTIFYICONDATAW* data) { return Shell_NotifyIconW(message, data); }

NotifyIconFunction notify_function = system_notify;
TrayPictureServices picture_services;

// A zeroed record for the window and id, of the size this build's system
// headers give (the 32-bit size misleads the 64-bit shell).
void record_init(NOTIFYICONDATAW& data, HWND hwnd, int id) {
  std::memset(&data, 0, sizeof data);
  data.cbSize = sizeof data;
  data.hWnd = hwnd;
  data.uID = static_cast<UINT>(id);
}

int frame_count(Picture* picture) {
  // The 0 for a missing picture or service makes tray_icon_animate refuse and the timer skip the
  // record.
  if (!picture || !picture_services.frame_count) return 0;
  return picture_services.frame_count(picture);
}

// A new small-icon-sized icon of a picture's frame (null when none).
HICON frame_icon(Picture* picture, int frame) {
  if (!picture || !picture_services.frame_icon) return nullptr;
  return picture_services.frame_icon(picture, frame, GetSystemMetrics(SM_CXSMICON),
                                     GetSystemMetrics(SM_CYSMICON));
}

// The shortest frame delay of every animated icon of the window, at most the
// default period.
uint32_t animation_period(WindowBase* window) {
  uint32_t period = tray_frame_period_default_ms;
  for (TrayAnimation& a : window->tray_animations) {
    int frames = frame_count(a.picture);
    for (int i = 0; i < frames; ++i) {
      int delay = picture_services.frame_delay_ms ? picture_services.frame_delay_ms(a.picture, i) : 0;
      // Delays of 200, 0 and 80 give a period of 80, as 0 counts as no wish. One timer serves the
      // whole list, so a fast picture speeds up the others too.
      if (delay > 0 && static_cast<uint32_t>(delay) < period) period = static_cast<uint32_t>(delay);
    }
  }
  return period;
}

// Drops the id's record from the animation list; true when there was one.
bool animation_drop(WindowBase* window, int id) {
  CollectionPosition p;
  for (TrayAnimation* a = window->tray_animations.iterate_first(&p); a;
       a = window->tray_animations.iterate_next(&p)) {
    if (a->id == id) {
      window->tray_animations.remove_at_position(&p);
      return true;
    }
  }
  return false;
}

}  // namespace

NotifyIconFunction tray_notify_function_set(NotifyIconFunction function) {
  NotifyIconFunction old = notify_function;
  // Null falls back to the system call, so tray_notify can call the pointer unchecked.
  notify_function = function ? function : system_notify;
  return old;
}

BOOL tray_notify(DWORD message, NOTIFYICONDATAW* data) { return notify_function(message, data); }

TrayPictureServices tray_picture_services_set(const TrayPictureServices* services) {
  TrayPictureServices old = picture_services;
  picture_services = services ? *services : TrayPictureServices{};
  return old;
}

const TrayPictureServices& tray_picture_services() { return picture_services; }

bool WindowBase::tray_icon_set(int id, HICON icon, const String& tip_w) {
  if (!hwnd) return false;
  // The shell refuses to add an id twice, so an old icon goes first, along with its animation
  // record.
  tray_icon_remove(id);
  if (!is_alive(this) || !hwnd) return false;
  NOTIFYICONDATAW data;
  record_init(data, hwnd, id);
  // The callback message is needed by every record added here, so it is registered on first use.
  if (!tray_message()) register_config_messages();
  data.uCallbackMessage = tray_message();
  data.uFlags = NIF_MESSAGE;
  if (icon) {
    data.uFlags |= NIF_ICON;
    data.hIcon = icon;
  }
  int tip_length = tip_w.length_w();
  if (tip_length > 0) {
    // szTip holds 128 characters; cutting at 127 leaves the last one for the terminator.
    if (tip_length > tray_tip_max) tip_length = tray_tip_max;
    std::wmemcpy(data.szTip, tip_w.c_str_w(), static_cast<size_t>(tip_length));
    data.szTip[tip_length] = L'\0';
    data.uFlags |= NIF_TIP;
  }
  if (tray_notify(NIM_ADD, &data)) return true;
  // The shell may still be starting (or restarting): give it a moment.
  pump_messages_no_input_for(tray_retry_wait_ms);
  if (!is_alive(this) || !hwnd) return false;
  // The handle is filled in again because the pumped messages may have changed it.
  data.hWnd = hwnd;
  return tray_notify(NIM_ADD, &data) != FALSE;
}

bool WindowBase::tray_icon_animate(int id, Picture* picture, const String& tip_w) {
  // Refusing before the removal leaves an icon already shown under this id in place.
  if (!hwnd || frame_count(picture) <= 0) return false;
  tray_icon_remove(id);
  HICON first = frame_icon(picture, 0);
  bool shown = is_alive(this) && tray_icon_set(id, first, tip_w);
  // The shell keeps its own copy of the icon, so this one is destroyed whether or not the add
  // succeeded.
  if (first) DestroyIcon(first);
  if (!shown || !is_alive(this)) return false;
  // tray_icon_set has dropped any older record of this id, so the list keeps one per id.
  TrayAnimation* a = tray_animations.add(TrayAnimation{});
  a->id = id;
  a->picture = picture;
  a->frame = 0;
  // Restarted so that the period takes the new picture's delays into account.
  window_timer_stop(this, timer_tray_animation);
  window_timer_start(this, timer_tray_animation, animation_period(this));
  return true;
}

bool WindowBase::tray_icon_remove(int id) {
  animation_drop(this, id);
  if (tray_animations.count == 0) window_timer_stop(this, timer_tray_animation);
  // Sent even when no animation record was found, since a static icon has none.
  bool deleted = tray_icon_delete(id);
  if (id == tray_icon_id) tray_icon_id = tray_id_none;
  return deleted;
}

bool WindowBase::tray_icon_delete(int id) {
  if (!hwnd) return false;
  NOTIFYICONDATAW data;
  record_init(data, hwnd, id);
  return tray_notify(NIM_DELETE, &data) != FALSE;
}

bool WindowBase::tray_icon_modify(int id, HICON frame) {
  if (!hwnd) return false;
  NOTIFYICONDATAW data;
  record_init(data, hwnd, id);
  data.uFlags = NIF_ICON;
  data.hIcon = frame;
  return tray_notify(NIM_MODIFY, &data) != FALSE;
}

void WindowBase::tray_icon_hide() {
  // The animated icon needs the full removal, which also drops its record and may stop the timer;
  // the static one has only the shell's entry.
  if (tray_icon_id == tray_id_animated)
    tray_icon_remove(tray_id_animated);
  else if (tray_icon_id == tray_id_static)
    tray_icon_delete(tray_id_static);
  tray_icon_id = tray_id_none;
}

bool WindowBase::tray_icon_restore() {
  // The old icon goes first, so a change from static to animated does not leave both showing.
  tray_icon_hide();
  bool shown = false;
  // A static icon takes precedence over a picture. The id is recorded only after a successful add,
  // because tray_icon_hide relies on it.
  if (tray_icon.icon) {
    shown = tray_icon_set(tray_id_static, tray_icon.icon, tray_tip);
    if (shown && is_alive(this)) tray_icon_id = tray_id_static;
  } else if (tray_picture) {
    shown = tray_icon_animate(tray_id_animated, tray_picture, tray_tip);
    if (shown && is_alive(this)) tray_icon_id = tray_id_animated;
  }
  return shown;
}

void WindowBase::tray_static_icon_set(const TrayIconRecord& record) {
  if (record.icon == tray_icon.icon && record.flags == tray_icon.flags) return;
  // The visible icon is swapped at once only while the window sits minimized in the tray;
  // otherwise the record waits for the next tray_icon_restore.
  if (is_minimized() && tray_icon_id != tray_id_none) {
    tray_icon_hide();
    tray_icon = record;
    tray_picture = nullptr;
    tray_icon_restore();
    return;
  }
  tray_icon = record;
  tray_picture = nullptr;
}

void WindowBase::tray_settings_copy(const WindowBase* from) {
  if (!from) {
    // Without a source just the minimize setting is reset; icon and picture stay. With one, the
    // settings are copied but not tray_icon_id, which describes what this window itself shows.
    minimize_to_tray = 0;
    return;
  }
  minimize_to_tray = from->minimize_to_tray;
  tray_icon = from->tray_icon;
  tray_picture = from->tray_picture;
}

void WindowBase::small_icon_replace(HICON icon) {
  // The window gets the new icon before the old one is destroyed, so it never holds a dead handle.
  // The window owns small_icon from here on; passing the same handle again destroys nothing.
  if (hwnd) window_icon_set(hwnd, icon);
  if (small_icon && small_icon != icon) DestroyIcon(small_icon);
  small_icon = icon;
}

void tray_animation_timer(WindowBase* w) {
  if (w->tray_animations.count == 0) {
    window_timer_stop(w, timer_tray_animation);
    w->tray_icon_hide();
    return;
  }
  // The frames are set from a copy: setting one may run messages that
  // change the list.
  Throng<TrayAnimation> due;
  for (TrayAnimation& a : w->tray_animations) {
    int frames = frame_count(a.picture);
    if (frames <= 0) continue;
    // Three frames run 0, 1, 2, 0. The advance is stored in the list and then copied, so the next
    // tick continues from it.
    a.frame = a.frame + 1 < frames ? a.frame + 1 : 0;
    *due.add_new() = a;
  }
  for (int i = 0; i < due.count; ++i) {
    if (!WindowBase::is_alive(w)) return;
    const TrayAnimation a = *due.at(i);
    HICON icon = frame_icon(a.picture, a.frame);
    if (!icon) continue;
    w->tray_icon_modify(a.id, icon);
    // The frame also becomes the window's small icon, which takes over ownership and destroys the
    // previous frame. If the window died meanwhile, nobody else would free the icon.
    if (WindowBase::is_alive(w))
      w->small_icon_replace(icon);
    else
      DestroyIcon(icon);
  }
}
