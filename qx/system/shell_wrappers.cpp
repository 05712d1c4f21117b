// Shell and desktop wrappers.
#include "qx/system/shell_wrappers.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "qx/system/display_metrics.h"
#include "qx/system/os_version.h"
#include "qx/system/process.h"
#include "qx/system/window_wrappers.h"

namespace {

// Wraps separate desktop services: tray icons, the folder dialog's callback, font enumeration,
// minimizing windows, and user and session queries. Tray calls and the shell object are reached
// through function pointers whose setters return the previous one and take null to restore the
// system's. The two callbacks receive their settings through an LPARAM, so the object behind it
// must live as long as the dialog or the enumeration uses it.
TrayNotify tray_notify = Shell_NotifyIconA;


const CLSID kShellDispatchClass = {0x13709620, 0xC279, 0x11CE, {0xA4, 0x9E, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID kShellDispatch = {0xD8F015C0, 0xC278, 0x11CE, {0xA4, 0x9E, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

IShellDispatch* system_shell_dispatch() {
  // COM is initialized once, at the first call and on that call's thread. If it is not usable,
  // CoCreateInstance fails and the result is null.
  static bool com_ready = SUCCEEDED(CoInitialize(nullptr));
  (void)com_ready;
  IShellDispatch* dispatch = nullptr;
  if (FAILED(CoCreateInstance(kShellDispatchClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              kShellDispatch, reinterpret_cast<void**>(&dispatch))))
    return nullptr;
  return dispatch;
}

ShellDispatchFactory dispatch_factory = system_shell_dispatch;

bool tray_call(DWORD message, HWND window, UINT id, HICON icon) {
  if (!window) return false;
  NOTIFYICONDATAA data;
  ZeroMemory(&data, sizeof data);
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  // Without an icon no flag is set, which suits a delete: window and id are enough to identify the
  // entry.
  if (icon) {
    data.uFlags = NIF_ICON;
    data.hIcon = icon;
  }
  return tray_notify(message, &data);
}

}  // namespace

// ---- tray icons ----

bool tray_icon_delete(HWND window, UINT id) { return tray_call(NIM_DELETE, window, id, nullptr); }
bool tray_icon_set_icon(HWND window, UINT id, HICON icon) {
  if (!window) return false;
  NOTIFYICONDATAA data;
  ZeroMemory(&data, sizeof data);
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  // The flag is set even for a null icon, unlike in tray_call, so the null itself is sent as the
  // new icon.
  data.uFlags = NIF_ICON;
  data.hIcon = icon;
  return tray_notify(NIM_MODIFY, &data);
}

TrayNotify tray_notify_set(TrayNotify notify) {
  TrayNotify previous = tray_notify;
  tray_notify = notify ? notify : Shell_NotifyIconA;
  return previous;
}

// ---- folder-browse callback ----

int CALLBACK browse_folder_callback(HWND dialog, UINT message, LPARAM, LPARAM data) {
  // Only the dialog's first message matters, as its controls exist by then; the others are
  // answered with 0.
  if (message != BFFM_INITIALIZED || !dialog) return 0;
  const BrowseRequest* request = reinterpret_cast<const BrowseRequest*>(data);
  bool wide = request && (request->flags & BROWSE_REQUEST_WIDE);
  if (request && request->code_page && !wide && request->title.length > 0) {
    // The title control is found by its current text, with a default id when none matches, and is
    // then set again in the request's code page.
    HWND title = FindWindowExA(dialog, nullptr, nullptr, request->title.c_str());
    int id = title ? GetDlgCtrlID(title) : BROWSE_TITLE_ITEM_DEFAULT;
    dialog_item_text_cp_set(dialog, id, request->title.c_str(), request->code_page);
  }
  change_window_style(dialog, 0, DS_CONTEXTHELP);
  change_window_ex_style(dialog, 0, WS_EX_CONTEXTHELP);
  if (!request) return 0;
  // The message must match the width of the text. TRUE in the calls below says that a path is
  // passed, not an item list.
  UINT select = wide ? BFFM_SETSELECTIONW : BFFM_SETSELECTIONA;
  LPARAM text = wide ? reinterpret_cast<LPARAM>(request->selection.c_str_w())
                     : reinterpret_cast<LPARAM>(request->selection.c_str());
  SendMessageW(dialog, select, TRUE, text);
  if (os_is_windows7()) {
    sleep_ms(400);
    // A posted message is handled after this callback has returned, so the request's selection
    // text must still be alive then.
    PostMessageW(dialog, select, TRUE, text);
  }
  return 0;
}

// ---- font families ----

int CALLBACK font_family_filter(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
  const FontFamilyFilter* filter = reinterpret_cast<const FontFamilyFilter*>(data);
  // Every path returns 1, which continues the enumeration; a rejected font is merely left out.
  if (!font || !filter) return 1;
  uint32_t flags = filter->flags;
  // The filters combine, so a font must pass each flag that is set. With no flags every font is
  // taken.
  if ((flags & FONT_FILTER_TRUETYPE) && !(type & TRUETYPE_FONTTYPE)) return 1;
  if ((flags & FONT_FILTER_DEVICE) && !(type & DEVICE_FONTTYPE)) return 1;
  if ((flags & FONT_FILTER_RASTER) && !(type & RASTER_FONTTYPE)) return 1;
  // The low two bits hold the pitch and the rest the family: 0x31 & 3 is 1, FIXED_PITCH.
  int pitch = font->lfPitchAndFamily & 3;
  if ((flags & FONT_FILTER_FIXED) && pitch != FIXED_PITCH) return 1;
  if ((flags & FONT_FILTER_VARIABLE) && pitch != VARIABLE_PITCH) return 1;
  if (filter->names) filter->names->add(String(font->lfFaceName));
  return 1;
}

// ---- desktop ----

ShellDispatchFactory shell_dispatch_factory_set(ShellDispatchFactory factory) {
  ShellDispatchFactory previous = dispatch_factory;
  dispatch_factory = factory ? factory : system_shell_dispatch;
  return previous;
}

bool minimize_all_windows(bool minimize) {
  try {
    IShellDispatch* dispatch = dispatch_factory();
    if (!dispatch) return false;
    HRESULT hr = minimize ? dispatch->MinimizeAll() : dispatch->UndoMinimizeALL();
    // The factory hands over a reference, which is released here whether or not the call
    // succeeded.
    dispatch->Release();
    return SUCCEEDED(hr);
  } catch (...) {
    return false;
  }
}

String user_name_w() {
  wchar_t buffer[256];
  DWORD size = 255;
  String name;
  // On success size counts the terminator, so a four-letter name gives 5 and four characters are
  // kept. Failure returns an empty name.
  if (GetUserNameW(buffer, &size) && size > 0) name.assign_w(buffer, (int)size - 1);
  return name;
}

// Process id 0 stands for the calling process. Failure also returns 0, so it cannot be told apart
// from session 0.
DWORD process_session_id(DWORD process_id) {
  using SessionIdFn = BOOL(WINAPI*)(DWORD, DWORD*);
  static SessionIdFn session_id = reinterpret_cast<SessionIdFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "ProcessIdToSessionId")));
  if (!session_id) return 0;
  DWORD session = 0;
  if (!session_id(process_id ? process_id : GetCurrentProcessId(), &session)) return 0;
  return session;
}
