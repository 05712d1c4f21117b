// Tray icons of framework windows: a static icon, or an animated one whose
// frames come from a picture, shown in the notification area with the
// window as the receiver of "Quillox Tray Message".
//
// The WindowBase operations (tray_icon_set, tray_icon_animate, ...) are
// declared with the window; this header offers what lies around them: the
// replaceable Shell_NotifyIconW call, the picture services that give an
// animated picture's frames, the animation timer's handler and the limits.
//
// Invariants:
// - A window's tray-animation list holds at most one record per icon id;
//   timer 11326 runs on the window exactly while the list is non-empty.
// - `WindowBase::tray_icon_id` is 0 (none), -1 (the static icon) or -2 (the
//   animated picture) and names an icon that was added successfully.
// Main thread only.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>

class Picture;
class WindowBase;

// Ids of the icon that tray_icon_restore shows.
constexpr int32_t tray_id_none = 0;
constexpr int32_t tray_id_static = -1;
constexpr int32_t tray_id_animated = -2;

// Longest tip the notification area takes (the terminator fills szTip).
constexpr int tray_tip_max = 127;
// Input-free pumping before the one retry of a failed NIM_ADD.
constexpr uint32_t tray_retry_wait_ms = 500;
// The animation period when no frame asks for a shorter one.
constexpr uint32_t tray_frame_period_default_ms = 1000;

// One animated tray icon: its id, the picture whose frames it shows and the
// frame shown now.
struct TrayAnimation {
  int32_t id = 0;
  Picture* picture = nullptr;
  int32_t frame = 0;
};

// Shell_NotifyIconW, or the stand-in a test installs (null restores the
// system's). Returns the function installed before.
using NotifyIconFunction = BOOL (*)(DWORD message, NOTIFYICONDATAW* data);
NotifyIconFunction tray_notify_function_set(NotifyIconFunction function);
BOOL tray_notify(DWORD message, NOTIFYICONDATAW* data);

// What the tray needs of a picture with frames. Pictures gain frames with
// the picture code; until it installs these (or a test does) a picture has
// no frames and no icon.
struct TrayPictureServices {
  int (*frame_count)(Picture* picture) = nullptr;
  // The frame's delay in milliseconds (0: none given).
  int (*frame_delay_ms)(Picture* picture, int frame) = nullptr;
  // A new icon of the frame at the size; the caller destroys it.
  HICON (*frame_icon)(Picture* picture, int frame, int cx, int cy) = nullptr;
};
TrayPictureServices tray_picture_services_set(const TrayPictureServices* services);
const TrayPictureServices& tray_picture_services();

// The handler of timer 11326 (entered into the timer table by the
// message-handler installation).
void tray_animation_timer(WindowBase* window);
