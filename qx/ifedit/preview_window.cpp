// PreviewWindow: what both preview windows share: the guarded window
// class, the swallowed mouse moves and right clicks, the fixed cursor, the
// non-client click mapping and the forwarding of the control mouse hooks to
// element_for_click (preview_windows.h).
#include <windows.h>

#include <algorithm>

#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/preview_windows.h"
#include "qx/window/skin_colors.h"
#include "qx/window/window_class.h"
#include "qx/window/window_commands.h"

namespace {

// System commands a preview never carries out: it stays where the editor
// put it, as it is.
bool preview_sys_command_refused(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_CLOSE:
    case SC_MOVE:
    case SC_SIZE:
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_RESTORE:
      return true;
    default:
      return false;
  }
}

// The shared window procedure behind a guard: a preview ignores the system's
// close, move, size, minimise and maximise requests (Alt+F4, the system
// menu) and its own WM_CLOSE.
LRESULT CALLBACK preview_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SYSCOMMAND && preview_sys_command_refused(wparam)) return 0;
  if (message == WM_CLOSE) return 0;
  return window_procedure(hwnd, message, wparam, lparam);
}

}  // namespace

const char* const preview_element_keys[pe_count] = {
    "WindowBackground",
    "WindowText",
    "WindowBorderActive",
    "WindowBorderInactive",
    "WindowCaptionBackgroundActive",
    "WindowCaptionTextActive",
    "WindowCaptionBackgroundInactive",
    "WindowCaptionTextInactive",
    "ExitBackground",
    "ExitForeground",
    "CaptionButtonBackground",
    "CaptionButtonText",
    "MenuBarBackground",
    "MenuBarText",
    "ButtonBackground",
    "ButtonText",
    "BalloonHelpBackground",
    "BalloonHelpText",
    "BalloonHotkey",
    "ControlBox",
    "ToolbarBackground",
    "ToolbarText",
    "ControlBackgroundWithFocus",
    "ControlTextWithFocus",
    "EditboxBackground",
    "EditboxText",
    "ScrollbarInterior",
    "ScrollArrowX",
    "ScrollButtonX",
    "HighlightBackground",
    "HighlightText",
    "Highlight2Background",
    "Highlight2Text",
    "MeterBG",
    "MeterFG",
    "RadioBackground",
    "RadioText",
    "CheckboxBackground",
    "CheckboxText",
    "DrawerBarBG",
    "DrawerBarFG",
    "DrawerBackground",
    "DrawerText",
    "TreeCaptionBackground",
    "TreeCaptionText",
    "TreeFurlerBG",
    "TreeBackground",
    "TreeText",
    "ListboxCaptionBackground",
    "ListboxCaptionText",
    "ListboxBackground",
    "ListboxText",
    "EditboxCaptionBG",
    "EditboxCaptionFG",
    "TableDividerFocusY",
    "TableDividerY",
    "TableBackground",
    "TableText",
    "ControlBackgroundDisabled",
    "ControlTextDisabled",
    "BreadcrumbBG",
    "BreadcrumbFG",
    "WindowFGHL",
    "Divider",
};

int preview_element(PreviewElement which) {
  static int indexes[pe_count];
  static bool resolved = false;
  if (!resolved) {
    resolved = true;
    for (int k = 0; k < pe_count; ++k) {
      indexes[k] = -1;
      for (int e = 0; e < skin_element_count; ++e) {
        const SkinColorElement* info = skin_element_info(e);
        if (info && info->key_name && lstrcmpA(info->key_name, preview_element_keys[k]) == 0) {
          indexes[k] = e;
          break;
        }
      }
    }
  }
  return which >= 0 && which < pe_count ? indexes[which] : -1;
}

PreviewWindow::PreviewWindow() {
  closes_only_by_release = true;
  fixed_cursor = LoadCursor(nullptr, IDC_ARROW);
}

PreviewWindow::~PreviewWindow() { child_close(); }

void PreviewWindow::window_class_ensure() {
  window_class_register_with(preview_window_procedure, class_name.c_str(), nullptr, -1);
}

void PreviewWindow::on_after_create() {
  FormWindow::on_after_create();
  state_set(preview_state_flags);
  if (!built) {
    built = true;
    build();
  } else {
    window_remade();
  }
  arrange();
}

// ---- selection through the editor ----

bool PreviewWindow::select(PreviewElement e) { return editor && editor->element_select(preview_element(e)); }

bool PreviewWindow::pair(PreviewElement a, PreviewElement b) {
  return editor && editor->element_select_pair(preview_element(a), preview_element(b));
}

bool PreviewWindow::cycle(PreviewElement a, PreviewElement b, PreviewElement c) {
  return editor && editor->element_select_cycle(preview_element(a), preview_element(b), preview_element(c));
}

bool PreviewWindow::group_frame_contains(GroupboxControl& box, const Point& p) {
  Rect frame = box.rect;
  if (!box.caption.is_empty()) frame.top += std::max(1, box.line_height / 2);
  return frame.contains(p);
}

bool PreviewWindow::on_subcontrol(Control& container, const Point& p) {
  return container.subcontrol_at_point(p) != nullptr;
}

// ---- the mouse ----

int PreviewWindow::on_set_cursor(const Point& screen_point) {
  SetCursor(fixed_cursor);
  return 0;
}

bool PreviewWindow::on_mouse_button(int button, int kind, const Point& p, int flags) {
  // Only the left button does anything in a preview.
  if (button != 0) return true;
  return FormWindow::on_mouse_button(button, kind, p, flags);
}

void PreviewWindow::on_resized(const Size& client) {
  FormWindow::on_resized(client);
  if (is_alive(this)) arrange();
}

bool PreviewWindow::on_left_down(const Point& p, int flags) {
  // Only a point no control claims is the window's own.
  for (Control* c = controls_head; c; c = c->window_next) {
    if (!c->is_visible() || (c->flags2 & control2_ignores_mouse)) continue;
    Point cp = p;
    control_point(c, cp);
    if (c->point_hit(cp.x, cp.y)) return true;
  }
  client_click(p);
  return true;
}

bool PreviewWindow::left_down_hook(Control* control, int x, int y, int flags) {
  ++sample_clicks;
  return element_for_click(control, Point(x, y));
}

bool PreviewWindow::left_up_hook(Control* control, int x, int y, int flags) {
  return element_for_click(control, Point(x, y));
}

bool PreviewWindow::left_click_hook(Control* control, int x, int y, int flags) {
  return element_for_click(control, Point(x, y));
}

bool PreviewWindow::left_double_hook(Control* control, int x, int y, int flags) {
  return element_for_click(control, Point(x, y));
}

// ---- the frame ----

bool PreviewWindow::frame_click(int hit, bool on_border) {
  if (on_border) {
    if (editor) editor->element_select(border_element());
    return false;
  }
  switch (hit) {
    case hit_caption: caption_pair(); return false;
    case hit_close: pair(pe_exit_background, pe_exit_foreground); return false;
    case hit_maximize:
    case hit_minimize: pair(pe_caption_button_background, pe_caption_button_text); return false;
    case hit_menu_bar: pair(pe_menu_bar_background, pe_menu_bar_text); return false;
    case hit_menu_left:
    case hit_menu_right: pair(pe_button_background, pe_button_text); return true;
    case hit_system_icon: return true;
    default: return false;
  }
}

bool PreviewWindow::on_nc_left_down(const Point& window_point) {
  int hit = nc_hit_test(window_point);
  if (!frame_click(hit, point_in_border(window_point))) return true;
  if (!is_alive(this)) return true;
  return WindowBase::on_nc_left_down(window_point);
}

bool PreviewWindow::on_nc_left_up(const Point& window_point) {
  // Only the icon's system menu and the menu bar's scroll parts act on a
  // release; the caption buttons were never pressed.
  pressed_part = 0;
  int hit = nc_hit_test(window_point);
  if (hit == hit_system_icon || hit == hit_menu_left || hit == hit_menu_right)
    return WindowBase::on_nc_left_up(window_point);
  return true;
}

bool PreviewWindow::on_command(int id, LPARAM source) {
  switch (id) {
    // The sample menu's options, and every standard command that would
    // close, hide, move or resize the preview: nothing happens.
    case preview_command_none:
    case command_exit:
    case command_maximize:
    case command_minimize:
    case command_minimize_tray:
    case command_unmaximize:
    case command_unminimize:
    case command_dock_left:
    case command_dock_right:
    case command_centre:
    case command_default_position:
    case command_inside_desktop:
    case command_primary_monitor:
      return true;
    default:
      return FormWindow::on_command(id, source);
  }
}
