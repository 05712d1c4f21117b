// Creating the Windows window of a window object from its creation-style
// flags.
#include <cstring>

#include "qx/core/codepage.h"
#include "qx/core/dynamic_library.h"
#include "qx/system/display_metrics.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"

namespace {

// DwmSetWindowAttribute, looked up once.
using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Asks the desktop window manager to stop drawing the frame of a window that draws its own. If the
// library or the function can't be found, set_attribute stays null and the call does nothing.
void dwm_nc_rendering_disable(HWND hwnd) {
  static bool looked_up = false;
  static DwmSetWindowAttributeFn set_attribute = nullptr;
  if (!looked_up) {
    // Set before the lookup, so a failed search isn't repeated for the next window.
    looked_up = true;
    if (HMODULE dwm = load_library("dwmapi.dll", LOAD_FROM_SYSTEM))
      proc_get(dwm, "DwmSetWindowAttribute", &set_attribute);
  }
  if (!set_attribute) return;
  DWORD policy = dwm_nc_rendering_disabled;
  set_attribute(hwnd, dwm_nc_rendering_policy, &policy, sizeof policy);
}

// Goes through code page 1252, not the system's code page, so a class name converts the same way
// on every machine.
bool to_wide_1252(const char* text, String& out) {
  return multibyte_to_wide(text, static_cast<int>(std::strlen(text)), out, CODEPAGE_WINDOWS_1252);
}

}  // namespace

bool WindowBase::create_with_style(uint32_t style) {
  // Stored, not passed on, because create() and create_window() both read the flags from the
  // field.
  creation_style = style;
  create();
  return hwnd != nullptr;
}

// Turns the creation flags into WS_ styles, lets create_window() make the window, then links it to
// its owner, shows, places and activates it. Handlers run along the way can end the object, hence
// the is_alive() checks between steps.
bool WindowBase::create() {
  if (hwnd) {
    // The owner is remembered across close() and set again, so a window created anew keeps it.
    WindowBase* kept = owner;
    close(close_no_ask);
    owner_set(kept);
  }
  // The owned-popup branch below uses owner without a null check, so the flag must go when there
  // is none.
  if (!owner) creation_style &= ~creation_owned_popup;
  uint32_t cs = creation_style;
  DWORD style = 0;
  if (cs & creation_caption) {
    style |= WS_CAPTION;
    if (cs & creation_sysmenu) style |= WS_SYSMENU;
    if (cs & creation_maximize_box) style |= WS_MAXIMIZEBOX;
    if (cs & creation_minimize_box) style |= WS_MINIMIZEBOX;
  }
  if (cs & creation_sizable) style |= WS_THICKFRAME | WS_BORDER;
  // Child wins over owned popup, and that over plain popup. Popup together with overlapped gives
  // neither style.
  if (cs & creation_child)
    style |= WS_CHILD;
  else if (cs & creation_owned_popup)
    style |= WS_POPUP;
  else if ((cs & creation_popup) && !(cs & creation_overlapped))
    style |= WS_POPUP;
  if (cs & creation_disabled) style |= WS_DISABLED;
  if (cs & creation_border) style |= WS_BORDER;
  DWORD ex_style = topmost ? WS_EX_TOPMOST : 0;

  if (cs & creation_owned_popup) {
    state_set(state_owned_popup);
    WindowBase* top = owner->modal_top();
    if (top != owner) owner_set(top);
    owner->on_activate_app();
    if (!is_alive(this)) return false;
    owner->menu_bar_hot = -1;
    tray_picture = owner->tray_picture;
    tray_tip = owner->tray_tip;
  }
  if (!create_window(style, ex_style)) return false;
  if (!owner) *top_level_windows().add_new() = this;
  // Set before the test below, so this flag also greys Close in the system menu.
  if (cs & creation_close_static) state_set(state_close_disabled_80 | state_close_disabled | state_high_close_static);
  if (state_has(state_close_disabled)) {
    if (HMENU menu = GetSystemMenu(hwnd, FALSE))
      EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  }
  if (cs & creation_no_maximize) state_set(state_no_maximize | state_no_maximize_800 | state_no_maximize_1000);
  if (cs & (creation_show | creation_show_activate)) show(true);
  if (!is_alive(this) || !hwnd) return false;
  // The owner is disabled only after the window exists and has survived show(); an earlier failure
  // thus leaves the owner usable.
  if (state_has(state_owned_popup) && owner) {
    owner_disable(true);
    owner->modal_child = this;
    owner->hot_part = owner->pressed_part = 0;
  }
  if (!(cs & creation_no_placement)) placement_apply();
  if (cs & creation_show_activate) activate_if_top();
  if (!is_alive(this)) return false;
  on_created();
  return true;
}

// Makes the window hidden and without a size, ties it to this object and runs the handlers before
// and after. It fails when the class isn't registered for this module or a child has no parent
// window.
bool WindowBase::create_window(DWORD style, DWORD ex_style) {
  if (hwnd) close(close_no_ask);
  created = 0;
  quit_posted = 0;
  state_clear(state_closing);
  state_set(state_high_creating);
  tray_icon_id = 0;
  bool visible = (style & WS_VISIBLE) != 0;
  // Visibility is held back until the object is fully set up; show(true) near the end restores it.
  style &= ~WS_VISIBLE;
  // WS_CAPTION is two bits, one of them WS_BORDER, so a test for nonzero would take a merely
  // bordered window for a captioned one.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    if (style & WS_MAXIMIZEBOX)
      state_clear(state_no_maximize);
    else
      state_set(state_no_maximize);
    if (style & WS_MINIMIZEBOX)
      state_clear(state_no_minimize);
    else
      state_set(state_no_minimize);
  }
  bool unicode = (creation_style & creation_unicode) != 0;
  const char* name = class_name.length > 0 ? class_name.c_str() : framework_class_name();
  HINSTANCE instance = window_module_instance();
  String wide_name;
  bool registered;
  if (unicode) {
    WNDCLASSW info{};
    registered = to_wide_1252(name, wide_name) && GetClassInfoW(instance, wide_name.c_str_w(), &info);
  } else {
    WNDCLASSA info{};
    registered = GetClassInfoA(instance, name, &info);
  }
  if (!registered) return false;
  if ((style & WS_CHILD) && !parent_hwnd) return false;
  on_before_create();
  if (!is_alive(this)) return false;
  draws_own_frame = own_frame_wanted();
  nc_border_width_set(style, ex_style);

  // For a child window this parameter carries the control id, not a menu.
  HMENU id = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<intptr_t>(child_id)) : nullptr;
  HWND made;
  if (unicode) {
    made = CreateWindowExW(ex_style, wide_name.c_str_w(), caption_w.c_str_w(), style, 0, 0, 0, 0,
                           parent_hwnd, id, instance, nullptr);
    // The caption may be held in either form. If the form that suits the window is empty, the
    // other one is set afterwards.
    if (made && caption_w.length == 0 && caption.length > 0) {
      String wide;
      if (multibyte_to_wide(caption.c_str(), caption.length, wide, CP_ACP))
        SetWindowTextW(made, wide.c_str_w());
    }
  } else {
    made = CreateWindowExA(ex_style, name, caption.c_str(), style, 0, 0, 0, 0, parent_hwnd, id,
                           instance, nullptr);
    if (made && caption.length == 0 && caption_w.length > 0) SetWindowTextW(made, caption_w.c_str_w());
  }
  if (!made) return false;
  hwnd = made;
  creation_tick = GetTickCount();
  is_unicode = IsWindowUnicode(made) ? 1 : 0;
  if (!window_main_handle()) {
    window_main_handle_set(made);
    window_last_active_set(this);
  }
  // Until here the handle doesn't lead back to the object, so messages sent during the
  // CreateWindowEx call can't find it this way.
  SetWindowLongPtrW(made, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (!(style & WS_CHILD) && !application_owner_handle()) application_owner_handle_set(parent_hwnd);
  if (GetClassLongPtrW(made, GCL_STYLE) & CS_OWNDC) {
    state_set(state_own_dc);
    window_dc_attach();
  } else {
    state_clear(state_own_dc);
  }
  topmost = (ex_style & WS_EX_TOPMOST) ? 1 : 0;
  if (ex_style & WS_EX_COMPOSITED) state_set(state_high_composited);
  icon_apply();
  background_load();
  if (draws_own_frame) {
    dwm_nc_rendering_disable(made);
    if (shape_kind != 4 && window_kind == 0) SetWindowRgn(made, nullptr, TRUE);
  }
  border_width_update();
  hook161();
  on_after_create();
  // A handler may have closed the window and created another, so the handle is compared as well.
  if (!is_alive(this) || hwnd != made) return false;
  if (!(creation_style & creation_no_restore)) position_restore_once();
  // Code run by show() sees post_create set while created is still 0 and the creating state still
  // on.
  post_create = 1;
  if (visible) show(true);
  if (!is_alive(this) || !hwnd) return false;
  created = 1;
  state_clear(state_high_creating);
  return true;
}
